#include "builder/walk/ZipFolders.h"

#include "builder/walk/ZipArchive.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* NothingWritten = "Access is denied";

bool IsAscii(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

// An entry's name split into its folder names and its own, without empty and "." names;
// nothing for one that climbs out with "..", which no folder of the tree can hold.
std::optional<std::vector<std::string>> NameLevels(std::string_view Name) {
    std::vector<std::string> Levels;
    std::size_t At = 0;
    while (At <= Name.size()) {
        // Both separators: archives made on Windows may hold '\'.
        std::size_t End = Name.find_first_of("/\\", At);
        if (End == std::string_view::npos)
            End = Name.size();
        const std::string_view Level = Name.substr(At, End - At);
        if (Level == "..")
            return std::nullopt;
        if (!Level.empty() && Level != ".")
            Levels.emplace_back(Level);
        At = End + 1;
    }
    return Levels;
}

std::string Joined(const std::vector<std::string>& Levels, std::size_t Count) {
    std::string Text;
    for (std::size_t I = 0; I < Count; ++I) {
        if (I > 0)
            Text += '/';
        Text += Levels[I];
    }
    return Text;
}

// Whether ".zip" occurs in Path in any case: else no level of it can be an archive.
bool MentionsZip(std::string_view Path) {
    for (std::size_t At = Path.find('.'); At != std::string_view::npos && At + 4 <= Path.size();
         At = Path.find('.', At + 1))
        if (EqualsIgnoringAsciiCase(Path.substr(At, 4), ".zip"))
            return true;
    return false;
}

} // namespace

bool IsZipName(const std::string& Name) {
    return Name.size() > 4 &&
           EqualsIgnoringAsciiCase(std::string_view(Name).substr(Name.size() - 4), ".zip");
}

TZipFolders::TZipFolders(TOsFileSystem& Inner, std::string SourceDir, const TStopRequest* Stop)
    : TForwardingOsFileSystem(Inner), FSourceDir(std::move(SourceDir)), FStop(Stop) {}

TZipFolders::~TZipFolders() {
    // Archives inside archives read from the ones holding them: they close first.
    for (auto It = FMounts.begin(); It != FMounts.end(); ++It)
        if (It->second->Depth > 0)
            It->second->Archive.reset();
}

bool TZipFolders::UnderSource(const std::string& Path) const {
    if (!Path.starts_with(FSourceDir))
        return false;
    return Path.size() == FSourceDir.size() ||
           (!FSourceDir.empty() && NativePathRules::IsDelimiter(FSourceDir.back())) ||
           NativePathRules::IsDelimiter(Path[FSourceDir.size()]);
}

TZipFolders::TMount* TZipFolders::FindMount(const std::string& Path, std::string* Rest) const {
    TMount* Found = nullptr;
    for (const auto& [Key, Mount] : FMounts) {
        if (!Path.starts_with(Key))
            continue;
        if (Path.size() != Key.size() && !NativePathRules::IsDelimiter(Path[Key.size()]))
            continue;
        if (!Found || Key.size() > Found->Path.size())
            Found = Mount.get();
    }
    if (Found && Rest)
        *Rest = Path.size() > Found->Path.size() ? Path.substr(Found->Path.size() + 1) : "";
    return Found;
}

void TZipFolders::MountArchivesOnTheWay(const std::string& Path) {
    if (!UnderSource(Path) || Path.size() <= FSourceDir.size())
        return;
    // The folders between the source and Path: a path reached without listing its way down.
    for (std::size_t At = FSourceDir.size(); At <= Path.size(); ++At) {
        if (At != Path.size() && !NativePathRules::IsDelimiter(Path[At]))
            continue;
        const std::string Level = Path.substr(0, At);
        if (IsZipName(Level) && !FMounts.contains(Level) && !FindMount(Level, nullptr) &&
            Inner().Kind(Level) == TOsEntryKind::File)
            AddMount(Level, nullptr, 0);
    }
}

std::optional<TZipFolders::TInside> TZipFolders::Inside(const std::string& Path) {
    std::string Rest;
    TMount* Mount = FMounts.empty() ? nullptr : FindMount(Path, &Rest);
    if (!Mount && !MentionsZip(Path))
        return std::nullopt;
    if (!Mount) {
        MountArchivesOnTheWay(Path);
        Mount = FindMount(Path, &Rest);
    }
    if (!Mount)
        return std::nullopt;
    const std::optional<std::vector<std::string>> Levels = NameLevels(Rest);
    if (!Levels)
        return TInside{Mount, ".."}; // names nothing in the tree
    return TInside{Mount, Joined(*Levels, Levels->size())};
}

bool TZipFolders::IsArchive(const std::string& Path) const {
    return FMounts.contains(Path);
}

bool TZipFolders::IsInsideArchive(const std::string& Path) {
    const std::optional<TInside> Where = Inside(Path);
    return Where && !Where->Name.empty();
}

std::vector<std::string> TZipFolders::TakeNameNotes() {
    return std::exchange(FNameNotes, {});
}

TZipFolders::TMount& TZipFolders::AddMount(const std::string& Path, TMount* Outer,
                                           std::uint64_t OuterIndex) {
    std::unique_ptr<TMount>& Mount = FMounts[Path];
    if (!Mount) {
        Mount = std::make_unique<TMount>();
        Mount->Path = Path;
        Mount->Outer = Outer;
        Mount->OuterIndex = OuterIndex;
        Mount->Depth = Outer ? Outer->Depth + 1 : 0;
    }
    return *Mount;
}

bool TZipFolders::Open(TMount& Mount) {
    if (Mount.Opened)
        return !Mount.Failure;
    Mount.Opened = true;
    try {
        if (Mount.Outer) {
            if (!Open(*Mount.Outer))
                throw EQuillmereError(*Mount.Outer->Failure);
            Mount.Archive = Mount.Outer->Archive->OpenInnerArchive(Mount.OuterIndex);
        } else {
            Mount.Archive = std::make_unique<TZipArchive>(
                Inner().OpenFile(Mount.Path, TFileStream::TMode::OpenRead));
        }
        ReadTree(Mount);
    } catch (const EQuillmereError& Error) {
        Mount.Failure = Error.what();
        Mount.Archive.reset();
        Mount.Directories.clear();
        Mount.DirectoryAt.clear();
        Mount.FileAt.clear();
        return false;
    }
    return true;
}

void TZipFolders::ReadTree(TMount& Mount) {
    Mount.Directories.assign(1, TDirectory());
    Mount.DirectoryAt.emplace(std::string(), 0);
    const std::uint64_t Count = Mount.Archive->EntryCount();
    for (std::uint64_t Index = 0; Index < Count; ++Index) {
        const TZipEntryName Entry = Mount.Archive->EntryName(Index);
        const std::optional<std::vector<std::string>> Levels = NameLevels(Entry.Name);
        if (!Levels || Levels->empty())
            continue;
        const bool IsDirectory = Entry.Name.back() == '/' || Entry.Name.back() == '\\';
        const std::size_t Folders = IsDirectory ? Levels->size() : Levels->size() - 1;
        std::size_t Parent = 0;
        // Each folder the name implies, made once; a name not plain ASCII noted once.
        for (std::size_t Level = 0; Level < Folders; ++Level) {
            std::string Key = Joined(*Levels, Level + 1);
            const auto Found = Mount.DirectoryAt.find(Key);
            if (Found != Mount.DirectoryAt.end()) {
                Parent = Found->second;
                continue;
            }
            if (Mount.FileAt.contains(Key)) // a file of that name came first
                break;
            const std::size_t Made = Mount.Directories.size();
            Mount.Directories[Parent].Entries.push_back(
                {(*Levels)[Level], TOsEntryKind::Directory});
            Mount.Directories.emplace_back();
            if (!IsAscii((*Levels)[Level]))
                FNameNotes.push_back("Read the name \"" + Key + "\" as " +
                                     std::string(ZipNameReadingText(Entry.Reading)) + ": " +
                                     Mount.Path);
            Mount.DirectoryAt.emplace(std::move(Key), Made);
            Parent = Made;
        }
        if (IsDirectory)
            continue;
        std::string Key = Joined(*Levels, Levels->size());
        if (Mount.DirectoryAt.contains(Key) || Mount.FileAt.contains(Key))
            continue; // the first entry of a name is the one read
        const std::string& Name = Levels->back();
        // One level of archives inside archives is read as folders; deeper ones are files.
        const bool Nested = Mount.Depth == 0 && IsZipName(Name);
        Mount.Directories[Parent].Entries.push_back(
            {Name, Nested ? TOsEntryKind::Directory : TOsEntryKind::File});
        if (!IsAscii(Name))
            FNameNotes.push_back("Read the name \"" + Key + "\" as " +
                                 std::string(ZipNameReadingText(Entry.Reading)) + ": " +
                                 Mount.Path);
        Mount.FileAt.emplace(std::move(Key), Index);
    }
}

TOsEntryKind TZipFolders::KindInside(const TInside& Where) {
    if (Where.Name.empty())
        return TOsEntryKind::Directory; // the archive itself, readable or not
    if (!Open(*Where.Mount))
        return TOsEntryKind::Missing;
    if (Where.Mount->DirectoryAt.contains(Where.Name))
        return TOsEntryKind::Directory;
    const auto File = Where.Mount->FileAt.find(Where.Name);
    if (File == Where.Mount->FileAt.end())
        return TOsEntryKind::Missing;
    if (Where.Mount->Depth == 0 && IsZipName(Where.Name)) {
        AddMount(CombinePath(Where.Mount->Path, Where.Name), Where.Mount, File->second);
        return TOsEntryKind::Directory;
    }
    return TOsEntryKind::File;
}

TOsEntryKind TZipFolders::Kind(const std::string& Path) {
    if (const std::optional<TInside> Where = Inside(Path))
        return KindInside(*Where);
    const TOsEntryKind Kind = Inner().Kind(Path);
    if (Kind == TOsEntryKind::File && IsZipName(Path) && UnderSource(Path)) {
        AddMount(Path, nullptr, 0);
        return TOsEntryKind::Directory;
    }
    return Kind;
}

TOsEntryKind TZipFolders::OwnKind(const std::string& Path) {
    if (const std::optional<TInside> Where = Inside(Path))
        return KindInside(*Where);
    const TOsEntryKind Kind = Inner().OwnKind(Path);
    if (Kind == TOsEntryKind::File && IsZipName(Path) && UnderSource(Path)) {
        AddMount(Path, nullptr, 0);
        return TOsEntryKind::Directory;
    }
    return Kind;
}

std::vector<TOsDirEntry> TZipFolders::ListDirectory(const std::string& Dir) {
    if (const std::optional<TInside> Where = Inside(Dir)) {
        TMount& Mount = *Where->Mount;
        if (!Open(Mount))
            throw EQuillmereError(*Mount.Failure);
        const auto Found = Mount.DirectoryAt.find(Where->Name);
        if (Found == Mount.DirectoryAt.end())
            throw EQuillmereError("The specified path was not found");
        std::vector<TOsDirEntry> Entries = Mount.Directories[Found->second].Entries;
        for (const TOsDirEntry& Entry : Entries) {
            if (Entry.Kind != TOsEntryKind::Directory || !IsZipName(Entry.Name))
                continue;
            const std::string Name =
                Where->Name.empty() ? Entry.Name : Where->Name + "/" + Entry.Name;
            if (const auto File = Mount.FileAt.find(Name); File != Mount.FileAt.end())
                AddMount(CombinePath(Dir, Entry.Name), &Mount, File->second);
        }
        return Entries;
    }
    std::vector<TOsDirEntry> Entries = Inner().ListDirectory(Dir);
    if (UnderSource(Dir))
        for (TOsDirEntry& Entry : Entries)
            if (Entry.Kind == TOsEntryKind::File && IsZipName(Entry.Name)) {
                Entry.Kind = TOsEntryKind::Directory;
                AddMount(CombinePath(Dir, Entry.Name), nullptr, 0);
            }
    return Entries;
}

std::unique_ptr<TOsFile> TZipFolders::OpenFile(const std::string& Path, TFileStream::TMode Mode) {
    const std::optional<TInside> Where = Inside(Path);
    if (!Where)
        return Inner().OpenFile(Path, Mode);
    if (Mode != TFileStream::TMode::OpenRead)
        throw EQuillmereError(NothingWritten);
    TMount& Mount = *Where->Mount;
    if (!Open(Mount))
        throw EQuillmereError(*Mount.Failure);
    const auto File = Mount.FileAt.find(Where->Name);
    if (File == Mount.FileAt.end())
        throw EQuillmereError("The system cannot find the file specified");
    return Mount.Archive->OpenEntry(File->second, FStop);
}

std::optional<TFileIdentity> TZipFolders::Identity(const std::string& Path) {
    // Inside an archive there are no links, so no loops to tell by identity.
    if (const std::optional<TInside> Where = Inside(Path); Where && !Where->Name.empty())
        return std::nullopt;
    return Inner().Identity(Path);
}

bool TZipFolders::IsLocked(const std::string& Path) {
    return IsInsideArchive(Path) ? false : Inner().IsLocked(Path);
}

void TZipFolders::RefuseInside(const std::string& Path) {
    if (Inside(Path))
        throw EQuillmereError(NothingWritten);
}

void TZipFolders::CreateDirectory(const std::string& Path) {
    RefuseInside(Path);
    Inner().CreateDirectory(Path);
}

void TZipFolders::DeleteFile(const std::string& Path) {
    RefuseInside(Path);
    Inner().DeleteFile(Path);
}

void TZipFolders::MoveFile(const std::string& Source, const std::string& Dest) {
    RefuseInside(Source);
    RefuseInside(Dest);
    Inner().MoveFile(Source, Dest);
}

void TZipFolders::ReplaceFile(const std::string& Source, const std::string& Dest) {
    RefuseInside(Source);
    RefuseInside(Dest);
    Inner().ReplaceFile(Source, Dest);
}

void TZipFolders::Rename(const std::string& Source, const std::string& Dest) {
    RefuseInside(Source);
    RefuseInside(Dest);
    Inner().Rename(Source, Dest);
}

void TZipFolders::RemoveDirectory(const std::string& Path) {
    RefuseInside(Path);
    Inner().RemoveDirectory(Path);
}

void TZipFolders::StartFlush(const std::string& Path) {
    if (!Inside(Path))
        Inner().StartFlush(Path);
}

void TZipFolders::FlushToDisk(const std::string& Path) {
    if (!Inside(Path))
        Inner().FlushToDisk(Path);
}
