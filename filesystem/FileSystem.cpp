// The rules of the file layer: checks, masks and messages. Every call to the operating
// system goes through OsFileSystem(), so tests can replace it.

#include "filesystem/FileSystem.h"
#include "filesystem/Utf8.h"

#include "filesystem/AsciiText.h"
#include "filesystem/Error.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/PathRules.h"

namespace {

const char* const PathNotFound = "The specified path was not found";
const char* const FileNotFound = "The specified file was not found";
const char* const FileAlreadyExists = "The specified file already exists";

TOsFileSystem* InstalledOsFileSystem = nullptr;

std::size_t NextCharacter(const std::string& s, std::size_t pos) {
    const std::size_t len = Utf8SequenceLength(static_cast<unsigned char>(s[pos]));
    std::size_t next = pos + 1;
    while (next < s.size() && next < pos + len &&
           (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80)
        ++next;
    return next;
}

// The directory a path lies in must exist, else PathNotFound.
void RequireParentDirectory(const std::string& path) {
    const std::string parent = NativePathRules::ParentDirectory(path);
    if (!parent.empty() && !DirectoryExists(parent))
        throw EQuillmereError(PathNotFound);
}

void CreateMissingLevels(const std::string& path) {
    const std::string dir = NativePathRules::ExcludeTrailingPathDelimiter(path);
    if (dir.empty() || DirectoryExists(dir))
        return;
    const std::string parent = NativePathRules::ParentDirectory(dir);
    if (!parent.empty() && parent != dir)
        CreateMissingLevels(parent);
    OsFileSystem().CreateDirectory(dir); // a failure shows when the first file is created
}

// The absolute form of a path for a message; the path as it is when even that fails.
std::string FullPathForMessage(const std::string& path) {
    try {
        return OsFileSystem().AbsolutePath(path);
    } catch (const EQuillmereError&) {
        return path;
    }
}

// Makes room for a new file at path: an earlier regular file goes (a new one is made rather
// than this one emptied, which would also empty every other name it has), and so does a
// link when removeLink is set (unlinking removes the link, never what it names). Anything
// else stays where it is and is reported.
void ClearWayForNewFile(const std::string& path, bool removeLink) {
    const TOsEntryKind kind = OsFileSystem().OwnKind(path);
    if (kind == TOsEntryKind::Missing)
        return;
    if (kind == TOsEntryKind::File || (kind == TOsEntryKind::Link && removeLink))
        OsFileSystem().DeleteFile(path);
    else
        throw EQuillmereError(InTheWayText(kind));
}

std::vector<std::string> ListEntries(const std::string& dir, TOsEntryKind kind,
                                     const std::string* mask) {
    if (!DirectoryExists(dir))
        throw EQuillmereError(PathNotFound);
    std::vector<std::string> result;
    for (const auto& entry : OsFileSystem().ListDirectory(dir)) {
        if (entry.Kind != kind || entry.Name == "." || entry.Name == "..")
            continue;
        if (mask && !MatchesMask(entry.Name, *mask))
            continue;
        result.push_back(CombinePath(dir, entry.Name));
    }
    return result;
}

} // namespace

std::string InTheWayText(TOsEntryKind kind) {
    switch (kind) {
    case TOsEntryKind::Link:
        return "A link stands at that path; links are not followed";
    case TOsEntryKind::Directory:
        return "A folder stands at that path";
    case TOsEntryKind::File:
        return "A file stands at that path";
    default:
        return "A pipe, socket or device stands at that path";
    }
}

TOsFileSystem& OsFileSystem() {
    return InstalledOsFileSystem ? *InstalledOsFileSystem : NativeOsFileSystem();
}

TScopedOsFileSystem::TScopedOsFileSystem(TOsFileSystem& replacement)
    : FPrevious(InstalledOsFileSystem) {
    InstalledOsFileSystem = &replacement;
}

TScopedOsFileSystem::~TScopedOsFileSystem() {
    InstalledOsFileSystem = FPrevious;
}

std::string CombinePath(const std::string& Base, const std::string& Name) {
    return NativePathRules::CombinePath(Base, Name);
}

std::string ExtractFileName(const std::string& Path) {
    return NativePathRules::ExtractFileName(Path);
}

std::string ExcludeTrailingPathDelimiter(const std::string& Path) {
    return NativePathRules::ExcludeTrailingPathDelimiter(Path);
}

bool DirectoryExists(const std::string& Path) {
    return !Path.empty() && OsFileSystem().Kind(Path) == TOsEntryKind::Directory;
}

bool FileExists(const std::string& Path) {
    if (Path.empty())
        return false;
    const TOsEntryKind kind = OsFileSystem().Kind(Path);
    return kind == TOsEntryKind::File || kind == TOsEntryKind::Other;
}

void EnsureDirectory(const std::string& Path) {
    if (DirectoryExists(Path))
        return;
    NativePathRules::CheckDirectoryPath(Path);
    const char drive = NativePathRules::DriveLetter(Path);
    if (drive != 0 && !OsFileSystem().DriveExists(drive))
        throw EQuillmereError("The drive cannot be found");
    CreateMissingLevels(OsFileSystem().AbsolutePath(Path));
}

void EnsureDirectoryInside(const std::string& Base, const std::string& Relative) {
    NativePathRules::CheckDirectoryPath(CombinePath(Base, Relative));
    EnsureDirectory(Base);
    std::string level = Base;
    std::size_t start = 0;
    while (start < Relative.size()) {
        std::size_t end = start;
        while (end < Relative.size() && !NativePathRules::IsDelimiter(Relative[end]))
            ++end;
        const std::string name = Relative.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        if (name == "." || name == "..") // would lead out of Base, or back to a level checked
            throw EQuillmereError("The path format is not supported");
        level = CombinePath(level, name);
        const TOsEntryKind kind = OsFileSystem().OwnKind(level);
        if (kind == TOsEntryKind::Missing) {
            OsFileSystem().CreateDirectory(level); // a failure shows when the first file is created
        } else if (kind != TOsEntryKind::Directory) {
            const std::string full = FullPathForMessage(level);
            throw EQuillmereError(MessageWithPath(
                "Cannot create folder \"" + full + "\". " + InTheWayText(kind), full));
        }
    }
}

bool MatchesMask(const std::string& Name, const std::string& Mask) {
    // Greedy match with one backtrack point: the last '*' seen and where it started.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string::npos, starName = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && Mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < Mask.size() && Mask[m] == '?') {
            n = NextCharacter(Name, n);
            ++m;
        } else if (m < Mask.size() && LowerAscii(Mask[m]) == LowerAscii(Name[n])) {
            ++n;
            ++m;
        } else if (starMask != std::string::npos) {
            m = starMask + 1;
            n = starName = NextCharacter(Name, starName);
        } else {
            return false;
        }
    }
    while (m < Mask.size() && Mask[m] == '*')
        ++m;
    return m == Mask.size();
}

std::vector<std::string> ListFiles(const std::string& Dir, const std::string& Mask) {
    return ListEntries(Dir, TOsEntryKind::File, &Mask);
}

std::vector<std::string> ListSubdirectories(const std::string& Dir) {
    return ListEntries(Dir, TOsEntryKind::Directory, nullptr);
}

void DeleteFile(const std::string& Path) {
    RequireParentDirectory(Path);
    OsFileSystem().DeleteFile(Path);
}

void MoveFile(const std::string& Source, const std::string& Dest) {
    if (!FileExists(Source))
        throw EQuillmereError(FileNotFound);
    if (OsFileSystem().OwnKind(Dest) != TOsEntryKind::Missing) // a dangling link too
        throw EQuillmereError(FileAlreadyExists);
    RequireParentDirectory(Dest);
    OsFileSystem().MoveFile(Source, Dest);
}

void ReplaceFile(const std::string& Source, const std::string& Dest) {
    if (!FileExists(Source))
        throw EQuillmereError(FileNotFound);
    RequireParentDirectory(Dest);
    // A rename takes the place of a link or file without looking behind it; a directory is
    // no place for a file, and a pipe or device there is not one of ours to replace.
    const TOsEntryKind destKind = OsFileSystem().OwnKind(Dest);
    if (destKind == TOsEntryKind::Directory || destKind == TOsEntryKind::Other) {
        const std::string full = FullPathForMessage(Dest);
        throw EQuillmereError(MessageWithPath(
            "Cannot replace file \"" + full + "\". " + InTheWayText(destKind), full));
    }
    OsFileSystem().ReplaceFile(Source, Dest);
}

std::optional<TFileIdentity> DirectoryIdentity(const std::string& Path) {
    if (!DirectoryExists(Path))
        return std::nullopt;
    return OsFileSystem().Identity(Path);
}

std::string AbsolutePath(const std::string& Path) {
    return OsFileSystem().AbsolutePath(Path);
}

// ---- TFileStream ----

class TFileStream::TImpl {
public:
    std::unique_ptr<TOsFile> File;
};

TFileStream::TFileStream(const std::string& Path, TMode Mode) : FImpl(std::make_unique<TImpl>()) {
    if (Mode != TMode::OpenRead)
        ClearWayForNewFile(Path, Mode == TMode::CreateScratch);
    FImpl->File = OsFileSystem().OpenFile(Path, Mode);
}

TFileStream::~TFileStream() = default; // the open file, if any, is released by its owner

std::size_t TFileStream::Read(void* Buffer, std::size_t Size) {
    if (!FImpl->File)
        throw EQuillmereError("Stream read error");
    return FImpl->File->Read(Buffer, Size);
}

void TFileStream::Write(const void* Data, std::size_t Size) {
    if (!FImpl->File)
        throw EQuillmereError("Stream write error");
    const auto* bytes = static_cast<const unsigned char*>(Data);
    while (Size > 0) {
        const std::size_t written = FImpl->File->Write(bytes, Size);
        if (written == 0 || written > Size)
            throw EQuillmereError("Stream write error");
        bytes += written;
        Size -= written;
    }
}

void TFileStream::SeekToStart() {
    if (FImpl->File)
        FImpl->File->SeekToStart();
}

void TFileStream::Close() {
    if (!FImpl->File)
        return;
    auto file = std::move(FImpl->File); // closed once, even when Close raises
    file->Close();
}
