// The rules of the file layer: checks, masks and messages. Every call to the operating
// system goes through the TOsFileSystem the caller hands in.

#include "filesystem/FileSystem.h"
#include "text/Utf8.h"

#include "filesystem/Error.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/PathRules.h"
#include "text/AsciiText.h"
#include "text/NameOrder.h"

namespace {

const char* const PathNotFound = "The specified path was not found";
const char* const FileNotFound = "The specified file was not found";
const char* const FileAlreadyExists = "The specified file already exists";

// Where the character at Pos ends: one '?' of a mask stands for it.
std::size_t NextCharacter(const std::string& S, std::size_t Pos) {
    return Pos + DecodeWtf8At(S, Pos).Length;
}

// The directory a path lies in must exist, else PathNotFound.
void RequireParentDirectory(TOsFileSystem& System, const std::string& Path) {
    const std::optional<std::string> Parent = NativePathRules::ParentDirectory(Path);
    if (Parent && !DirectoryExists(System, *Parent))
        throw EQuillmereError(PathNotFound);
}

// Creates one level. A failure is reported at once, with the path and the system's reason
// (Controlled Folder Access, for one, refuses a folder in Documents), unless the folder is
// there after all (made at the same moment by another program). Where something else stands
// in the way, the reason names it, as every other level gets it, in the same words on every
// system and in a dry run.
void CreateLevel(TOsFileSystem& System, const std::string& Dir) {
    try {
        System.CreateDirectory(Dir);
    } catch (const EQuillmereError& Error) {
        if (DirectoryExists(System, Dir))
            return;
        const TOsEntryKind Kind = System.OwnKind(Dir);
        const std::string Full = AbsolutePathOrAsGiven(System, Dir);
        throw EQuillmereError(MessageWithPath(
            "Cannot create folder \"" + Full + "\". " +
                (Kind == TOsEntryKind::Missing ? std::string(Error.what()) : InTheWayText(Kind)),
            Full));
    }
}

void CreateMissingLevels(TOsFileSystem& System, const std::string& Path) {
    const std::string Dir = NativePathRules::ExcludeTrailingPathDelimiter(Path);
    if (Dir.empty() || DirectoryExists(System, Dir))
        return;
    const std::optional<std::string> Parent = NativePathRules::ParentDirectory(Dir);
    if (Parent && *Parent != Dir)
        CreateMissingLevels(System, *Parent);
    CreateLevel(System, Dir);
}

// Makes room for a new file at Path after an attempt to create it failed: an earlier
// regular file goes (a new one is made rather than this one emptied, which would also empty
// every other name it has), and so does a link when Mode is CreateScratch (unlinking removes
// the link, never what it names). Anything else stays where it is and is reported. False
// when nothing stands there: the attempt failed for a reason of its own.
bool ClearWayForNewFile(TOsFileSystem& System, const std::string& Path, TFileStream::TMode Mode) {
    const TOsEntryKind Kind = System.OwnKind(Path);
    if (Kind == TOsEntryKind::Missing)
        return false;
    if (Kind == TOsEntryKind::File ||
        (Kind == TOsEntryKind::Link && Mode == TFileStream::TMode::CreateScratch))
        System.DeleteFile(Path);
    else
        throw EQuillmereError(InTheWayText(Kind));
    return true;
}

// A new file at Path. It is created first and what stands there is looked at only when that
// fails: nearly always nothing does, and the file then costs the one call.
std::unique_ptr<TOsFile> CreateNewFile(TOsFileSystem& System, const std::string& Path,
                                       TFileStream::TMode Mode) {
    try {
        return System.OpenFile(Path, Mode);
    } catch (const EQuillmereError&) {
        if (!ClearWayForNewFile(System, Path, Mode))
            throw; // the system's reason: no such folder, no permission, no room
    }
    return System.OpenFile(Path, Mode);
}

std::vector<std::string> WithDirectory(const std::string& Dir,
                                       const std::vector<std::string>& Names) {
    std::vector<std::string> Paths;
    Paths.reserve(Names.size());
    for (const std::string& Name : Names)
        Paths.push_back(CombinePath(Dir, Name));
    return Paths;
}

} // namespace

std::string InTheWayText(TOsEntryKind Kind) {
    switch (Kind) {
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

std::string CombinePath(const std::string& Base, const std::string& Name) {
    return NativePathRules::CombinePath(Base, Name);
}

std::string ExtractFileName(const std::string& Path) {
    return NativePathRules::ExtractFileName(Path);
}

std::string ExcludeTrailingPathDelimiter(const std::string& Path) {
    return NativePathRules::ExcludeTrailingPathDelimiter(Path);
}

bool DirectoryExists(TOsFileSystem& System, const std::string& Path) {
    return !Path.empty() && System.Kind(Path) == TOsEntryKind::Directory;
}

bool FileExists(TOsFileSystem& System, const std::string& Path) {
    if (Path.empty())
        return false;
    const TOsEntryKind Kind = System.Kind(Path);
    return Kind == TOsEntryKind::File || Kind == TOsEntryKind::Other;
}

bool AnyEntryAt(TOsFileSystem& System, const std::string& Path) {
    return !Path.empty() && System.OwnKind(Path) != TOsEntryKind::Missing;
}

void EnsureDirectory(TOsFileSystem& System, const std::string& Path) {
    if (DirectoryExists(System, Path))
        return;
    NativePathRules::CheckDirectoryPath(Path);
    const char Drive = NativePathRules::DriveLetter(Path);
    if (Drive != 0 && !System.DriveExists(Drive))
        throw EQuillmereError("The drive cannot be found");
    CreateMissingLevels(System, System.AbsolutePath(Path));
}

void EnsureDirectoryInside(TOsFileSystem& System, const std::string& Base,
                           const std::string& Relative) {
    NativePathRules::CheckDirectoryPath(CombinePath(Base, Relative));
    EnsureDirectory(System, Base);
    std::string Level = Base;
    for (const std::string& Name : NativePathRules::PathLevels(Relative, TDotNames::Kept).Names) {
        if (Name == "." || Name == "..") // would lead out of Base, or back to a level checked
            throw EQuillmereError("The path format is not supported");
        Level = CombinePath(Level, Name);
        const TOsEntryKind Kind = System.OwnKind(Level);
        if (Kind == TOsEntryKind::Missing) {
            CreateLevel(System, Level);
        } else if (Kind != TOsEntryKind::Directory) {
            const std::string Full = AbsolutePathOrAsGiven(System, Level);
            throw EQuillmereError(MessageWithPath(
                "Cannot create folder \"" + Full + "\". " + InTheWayText(Kind), Full));
        }
    }
}

bool MatchesMask(const std::string& Name, const std::string& Mask) {
    // Greedy match with one backtrack point: the last '*' seen and where it started.
    std::size_t N = 0, M = 0;
    std::size_t StarMask = std::string::npos, StarName = 0;
    while (N < Name.size()) {
        if (M < Mask.size() && Mask[M] == '*') {
            StarMask = M++;
            StarName = N;
        } else if (M < Mask.size() && Mask[M] == '?') {
            N = NextCharacter(Name, N);
            ++M;
        } else if (M < Mask.size() && LowerAscii(Mask[M]) == LowerAscii(Name[N])) {
            ++N;
            ++M;
        } else if (StarMask != std::string::npos) {
            M = StarMask + 1;
            N = StarName = NextCharacter(Name, StarName);
        } else {
            return false;
        }
    }
    while (M < Mask.size() && Mask[M] == '*')
        ++M;
    return M == Mask.size();
}

void RequireDirectory(TOsFileSystem& System, const std::string& Dir) {
    if (!DirectoryExists(System, Dir))
        throw EQuillmereError(PathNotFound);
}

TFolderListing ListFolder(TOsFileSystem& System, const std::string& Dir, const std::string& Mask) {
    TFolderListing Listing;
    std::vector<TOsDirEntry> Entries;
    try {
        Entries = System.ListDirectory(Dir);
    } catch (const EQuillmereError& Error) {
        Listing.Unreadable = Error.what();
        return Listing;
    }
    for (auto& Entry : Entries) {
        if (Entry.Name == "." || Entry.Name == "..")
            continue;
        if (Entry.Kind == TOsEntryKind::Directory)
            Listing.SubdirectoryNames.push_back(std::move(Entry.Name));
        else if (Entry.Kind == TOsEntryKind::File && MatchesMask(Entry.Name, Mask))
            Listing.FileNames.push_back(std::move(Entry.Name));
    }
    SortByName(Listing.FileNames);
    SortByName(Listing.SubdirectoryNames);
    return Listing;
}

std::vector<std::string> ListFiles(TOsFileSystem& System, const std::string& Dir,
                                   const std::string& Mask) {
    RequireDirectory(System, Dir);
    return WithDirectory(Dir, ListFolder(System, Dir, Mask).FileNames);
}

std::vector<std::string> ListSubdirectories(TOsFileSystem& System, const std::string& Dir) {
    RequireDirectory(System, Dir);
    return WithDirectory(Dir, ListFolder(System, Dir, "*").SubdirectoryNames);
}

void DeleteFile(TOsFileSystem& System, const std::string& Path) {
    RequireParentDirectory(System, Path);
    System.DeleteFile(Path);
}

void MoveFile(TOsFileSystem& System, const std::string& Source, const std::string& Dest) {
    // The move itself refuses an existing Dest; the checks run only to name a failure.
    try {
        System.MoveFile(Source, Dest);
    } catch (const EQuillmereError&) {
        if (!FileExists(System, Source))
            throw EQuillmereError(FileNotFound);
        if (System.OwnKind(Dest) != TOsEntryKind::Missing) // a dangling link too
            throw EQuillmereError(FileAlreadyExists);
        RequireParentDirectory(System, Dest);
        throw;
    }
}

void ReplaceFile(TOsFileSystem& System, const std::string& Source, const std::string& Dest) {
    if (!FileExists(System, Source))
        throw EQuillmereError(FileNotFound);
    RequireParentDirectory(System, Dest);
    // A rename takes the place of a link or file without looking behind it; a directory is
    // no place for a file, and a pipe or device there is not one of ours to replace.
    const TOsEntryKind DestKind = System.OwnKind(Dest);
    if (DestKind == TOsEntryKind::Directory || DestKind == TOsEntryKind::Other) {
        const std::string Full = AbsolutePathOrAsGiven(System, Dest);
        throw EQuillmereError(MessageWithPath(
            "Cannot replace file \"" + Full + "\". " + InTheWayText(DestKind), Full));
    }
    try {
        System.ReplaceFile(Source, Dest);
    } catch (const EQuillmereError& Error) {
        const std::string Full = AbsolutePathOrAsGiven(System, Dest);
        throw EQuillmereError(
            MessageWithPath("Cannot replace file \"" + Full + "\". " + Error.what(), Full));
    }
}

std::optional<TFileIdentity> DirectoryIdentity(TOsFileSystem& System, const std::string& Path) {
    if (!DirectoryExists(System, Path))
        return std::nullopt;
    std::optional<TFileIdentity> Identity = System.Identity(Path);
    if (Identity && Identity->Index == 0 && Identity->IndexHigh == 0)
        return std::nullopt; // unknown: taken as the same, every such folder would be one
    return Identity;
}

std::string AbsolutePath(TOsFileSystem& System, const std::string& Path) {
    return System.AbsolutePath(Path);
}

std::string AbsolutePathOrAsGiven(TOsFileSystem& System, const std::string& Path) {
    try {
        return System.AbsolutePath(Path);
    } catch (const EQuillmereError&) {
        return Path;
    }
}

// ---- the same on the host's own file system ----

bool DirectoryExists(const std::string& Path) {
    return DirectoryExists(NativeOsFileSystem(), Path);
}

bool FileExists(const std::string& Path) {
    return FileExists(NativeOsFileSystem(), Path);
}

bool AnyEntryAt(const std::string& Path) {
    return AnyEntryAt(NativeOsFileSystem(), Path);
}

void EnsureDirectory(const std::string& Path) {
    EnsureDirectory(NativeOsFileSystem(), Path);
}

void EnsureDirectoryInside(const std::string& Base, const std::string& Relative) {
    EnsureDirectoryInside(NativeOsFileSystem(), Base, Relative);
}

TFolderListing ListFolder(const std::string& Dir, const std::string& Mask) {
    return ListFolder(NativeOsFileSystem(), Dir, Mask);
}

void RequireDirectory(const std::string& Dir) {
    RequireDirectory(NativeOsFileSystem(), Dir);
}

std::vector<std::string> ListFiles(const std::string& Dir, const std::string& Mask) {
    return ListFiles(NativeOsFileSystem(), Dir, Mask);
}

std::vector<std::string> ListSubdirectories(const std::string& Dir) {
    return ListSubdirectories(NativeOsFileSystem(), Dir);
}

void DeleteFile(const std::string& Path) {
    DeleteFile(NativeOsFileSystem(), Path);
}

void MoveFile(const std::string& Source, const std::string& Dest) {
    MoveFile(NativeOsFileSystem(), Source, Dest);
}

void ReplaceFile(const std::string& Source, const std::string& Dest) {
    ReplaceFile(NativeOsFileSystem(), Source, Dest);
}

std::optional<TFileIdentity> DirectoryIdentity(const std::string& Path) {
    return DirectoryIdentity(NativeOsFileSystem(), Path);
}

std::string AbsolutePath(const std::string& Path) {
    return AbsolutePath(NativeOsFileSystem(), Path);
}

std::string AbsolutePathOrAsGiven(const std::string& Path) {
    return AbsolutePathOrAsGiven(NativeOsFileSystem(), Path);
}

void RenameEntry(TOsFileSystem& System, const std::string& Source, const std::string& Dest) {
    if (System.OwnKind(Source) == TOsEntryKind::Missing)
        throw EQuillmereError(FileNotFound);
    if (System.OwnKind(Dest) != TOsEntryKind::Missing) // a dangling link too
        throw EQuillmereError(FileAlreadyExists);
    try {
        System.Rename(Source, Dest);
    } catch (const EQuillmereError& Error) {
        const std::string Full = AbsolutePathOrAsGiven(System, Source);
        throw EQuillmereError(
            MessageWithPath("Cannot rename \"" + Full + "\". " + Error.what(), Full));
    }
}

void RemoveTree(TOsFileSystem& System, const std::string& Path) {
    const TOsEntryKind Kind = System.OwnKind(Path);
    if (Kind == TOsEntryKind::Missing)
        return;
    if (Kind == TOsEntryKind::Directory) // a link, to a folder too, goes by itself
        for (const TOsDirEntry& Entry : System.ListDirectory(Path))
            RemoveTree(System, CombinePath(Path, Entry.Name));
    try {
        if (Kind == TOsEntryKind::Directory)
            System.RemoveDirectory(Path);
        else
            System.DeleteFile(Path);
    } catch (const EQuillmereError& Error) {
        const std::string Full = AbsolutePathOrAsGiven(System, Path);
        throw EQuillmereError(
            MessageWithPath("Cannot delete \"" + Full + "\". " + Error.what(), Full));
    }
}

bool IsFileLocked(TOsFileSystem& System, const std::string& Path) {
    return System.IsLocked(Path);
}

namespace {

EQuillmereError CannotWriteToDisk(TOsFileSystem& System, const std::string& Path,
                                  const EQuillmereError& Error) {
    const std::string Full = AbsolutePathOrAsGiven(System, Path);
    return EQuillmereError(
        MessageWithPath("Cannot write \"" + Full + "\" to disk. " + Error.what(), Full));
}

} // namespace

void FlushToDisk(TOsFileSystem& System, const std::vector<std::string>& Paths) {
    for (const std::string& Path : Paths) {
        try {
            System.FlushToDisk(Path);
        } catch (const EQuillmereError& Error) {
            throw CannotWriteToDisk(System, Path, Error);
        }
    }
}

void FlushVolume(TOsFileSystem& System, TOsVolumeFlush& Volume, const std::string& Dir) {
    try {
        Volume.Flush();
    } catch (const EQuillmereError& Error) {
        throw CannotWriteToDisk(System, Dir, Error);
    }
}

void RenameEntry(const std::string& Source, const std::string& Dest) {
    RenameEntry(NativeOsFileSystem(), Source, Dest);
}

void RemoveTree(const std::string& Path) {
    RemoveTree(NativeOsFileSystem(), Path);
}

bool IsFileLocked(const std::string& Path) {
    return IsFileLocked(NativeOsFileSystem(), Path);
}

void FlushToDisk(const std::vector<std::string>& Paths) {
    FlushToDisk(NativeOsFileSystem(), Paths);
}

// ---- TFileStream ----

class TFileStream::TImpl {
public:
    explicit TImpl(TOsFileSystem& Layer) : System(Layer) {}
    TOsFileSystem& System;
    std::unique_ptr<TOsFile> File;
    std::string Path; // as given, for the messages
};

namespace {

// "Stream write error: <reason>", CR LF, "[<absolute path>]": which file could not be
// written, and why when the system tells.
std::string WriteErrorText(TOsFileSystem& System, const std::string& Path,
                           const std::optional<std::string>& Reason) {
    return MessageWithPath(Reason ? "Stream write error: " + *Reason : "Stream write error",
                           AbsolutePathOrAsGiven(System, Path));
}

} // namespace

TFileStream::TFileStream(TOsFileSystem& System, const std::string& Path, TMode Mode)
    : FImpl(std::make_unique<TImpl>(System)) {
    FImpl->Path = Path;
    FImpl->File =
        Mode == TMode::OpenRead ? System.OpenFile(Path, Mode) : CreateNewFile(System, Path, Mode);
}

TFileStream::TFileStream(const std::string& Path, TMode Mode)
    : TFileStream(NativeOsFileSystem(), Path, Mode) {}

TFileStream::~TFileStream() = default; // the open file, if any, is released by its owner

std::size_t TFileStream::Read(void* Buffer, std::size_t Size) {
    if (!FImpl->File)
        throw EQuillmereError("Stream read error");
    return FImpl->File->Read(Buffer, Size);
}

void TFileStream::Write(const void* Data, std::size_t Size) {
    if (!FImpl->File)
        throw EQuillmereError("Stream write error");
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    while (Size > 0) {
        std::size_t Written = 0;
        try {
            Written = FImpl->File->Write(Bytes, Size);
        } catch (const EQuillmereError& Error) {
            throw EQuillmereError(WriteErrorText(FImpl->System, FImpl->Path, Error.what()));
        }
        if (Written == 0 || Written > Size)
            throw EQuillmereError(WriteErrorText(FImpl->System, FImpl->Path, std::nullopt));
        Bytes += Written;
        Size -= Written;
    }
}

void TFileStream::SeekToStart() {
    if (FImpl->File)
        FImpl->File->SeekToStart();
}

bool TFileStream::TryLock() {
    if (!FImpl->File)
        throw EQuillmereError("Stream read error");
    return FImpl->File->TryLock();
}

void TFileStream::StartFlush() noexcept {
    if (!FImpl->File)
        return;
    try {
        FImpl->File->StartFlush();
    } catch (const std::exception&) { // a hint: the flush that waits reports what fails
    }
}

std::optional<std::chrono::sys_seconds> TFileStream::ModifiedTime() {
    if (!FImpl->File)
        return std::nullopt;
    return FImpl->File->ModifiedTime();
}

void TFileStream::Close() {
    if (!FImpl->File)
        return;
    auto File = std::move(FImpl->File); // closed once, even when Close raises
    try {
        File->Close();
    } catch (const EQuillmereError& Error) {
        // What the system kept back until the close (a network share's, a quota's) did not
        // reach the file either.
        throw EQuillmereError(WriteErrorText(FImpl->System, FImpl->Path, Error.what()));
    }
}
