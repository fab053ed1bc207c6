/*
 * Presents each zip archive under the source folder as a directory on top of the wrapped file
 * system. Every path first goes through Inside, which splits it into a mounted archive and a name
 * within it, or yields nothing, and then the call goes on to Inner(). Mounts are recorded cheaply
 * when a listing or a kind query meets an archive. Open reads the directory of one on first need
 * and remembers success or failure. ReadTree then builds folders from the entry names, and FileAt
 * finds files in them by binary search, so the children must be sorted before any look-up.
 */
#include "builder/walk/ZipFolders.h"

#include "builder/walk/ZipArchive.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// Raised for any change inside an archive, by RefuseInside and by OpenFile for a mode other than
// reading.
constexpr const char* NothingWritten = "Access is denied";

bool IsAscii(std::string_view Text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

// A name of an archive as a name of the tree: what the file layer refuses in a path on
// Windows (a control character, '"', '<', '>', '|') becomes '_', on every system alike, so
// that the paths of the tree are paths of the file layer everywhere and the same archive
// gives the same folders and lines everywhere. ':' stays, as it carries a Maildir message's
// flags ("1000.M1.host:2,S"), but not as the second character, where a Windows path reads a
// drive ("C:x"). Folder names lose all of these to Thunderbird's rules anyway.
std::string TreeName(std::string_view Name) {
    // One byte is replaced by one byte and those from 0x80 up are left alone, so UTF-8 sequences
    // stay whole.
    std::string Safe(Name);
    for (char& C : Safe)
        if (static_cast<unsigned char>(C) < 0x20 ||
            std::string_view("\"<>|").find(C) != std::string_view::npos)
            C = '_';
    // "C:x" becomes "C_x", while "1000.M1.host:2,S" keeps its colon, which stands further on.
    if (Safe.size() > 1 && Safe[1] == ':')
        Safe[1] = '_';
    return Safe;
}

// Name with " (N)" before its extension: "a.eml" as "a (2).eml".
std::string Numbered(const std::string& Name, int N) {
    const std::size_t Dot = Name.rfind('.');
    // A leading dot starts no extension: ".eml" becomes ".eml (2)", not " (2).eml".
    const std::size_t At = Dot == std::string::npos || Dot == 0 ? Name.size() : Dot;
    return Name.substr(0, At) + " (" + std::to_string(N) + ")" + Name.substr(At);
}

// An entry's name split into its folder names and its own, as names of the tree, without
// empty and "." names; nothing for one that climbs out with "..", which no folder of the
// tree can hold.
std::optional<std::vector<std::string>> NameLevels(std::string_view Name) {
    std::vector<std::string> Levels;
    std::size_t At = 0;
    // At may equal the size, which gives one last empty level that is dropped: "a/b/" yields "a",
    // "b" and "", and then At passes the end.
    while (At <= Name.size()) {
        // Both separators: archives made on Windows may hold '\'.
        std::size_t End = Name.find_first_of("/\\", At);
        if (End == std::string_view::npos)
            End = Name.size();
        const std::string_view Level = Name.substr(At, End - At);
        // One ".." refuses the whole name. It is not resolved against the level before, so
        // "a/../b" gives nothing either.
        if (Level == "..")
            return std::nullopt;
        if (!Level.empty() && Level != ".")
            Levels.push_back(TreeName(Level));
        At = End + 1;
    }
    return Levels;
}

// Builds the keys of TMount::DirectoryAt from the first Count levels. A Count of 0 gives the empty
// key, which is the archive's top.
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
    // Goes from dot to dot, so "a.b.ZIP" is found at its second dot. The bound ends the search
    // once fewer than four characters are left.
    for (std::size_t At = Path.find('.'); At != std::string_view::npos && At + 4 <= Path.size();
         At = Path.find('.', At + 1))
        if (EqualsIgnoringAsciiCase(Path.substr(At, 4), ".zip"))
            return true;
    return false;
}

} // namespace

bool IsZipName(const std::string& Name) {
    // The length is tested first because Size - 4 would wrap round for a shorter name. The bare
    // text ".zip" does not count.
    return Name.size() > 4 &&
           EqualsIgnoringAsciiCase(std::string_view(Name).substr(Name.size() - 4), ".zip");
}

// Stop is kept as a pointer and handed on whenever an entry is opened, so it has to outlive this
// object.
TZipFolders::TZipFolders(TOsFileSystem& Inner, std::string SourceDir, const TStopRequest* Stop)
    : TForwardingOsFileSystem(Inner), FSourceDir(std::move(SourceDir)), FStop(Stop) {}

// Only archives at Depth 0 get others mounted inside them, so Depth is at most 1 and a single pass
// closes every inner archive before the map frees the outer ones.
TZipFolders::~TZipFolders() {
    // Archives inside archives read from the ones holding them: they close first.
    for (auto It = FMounts.begin(); It != FMounts.end(); ++It)
        if (It->second->Depth > 0)
            It->second->Archive.reset();
}

bool TZipFolders::UnderSource(const std::string& Path) const {
    if (!Path.starts_with(FSourceDir))
        return false;
    // A shared beginning is not enough: with the source "/mail", "/mail" and "/mail/a" are under
    // it and "/mailbox" is not. A source that ends in a delimiter, such as "/", has already
    // consumed it, so the next character may be anything.
    return Path.size() == FSourceDir.size() ||
           (!FSourceDir.empty() && NativePathRules::IsDelimiter(FSourceDir.back())) ||
           NativePathRules::IsDelimiter(Path[FSourceDir.size()]);
}

TZipFolders::TMount* TZipFolders::FindMount(const std::string& Path, std::string* Rest) const {
    TMount* Found = nullptr;
    for (const auto& [Key, Mount] : FMounts) {
        if (!Path.starts_with(Key))
            continue;
        // The match must end at a level's end, or "a.zipped" would count as lying in "a.zip".
        if (Path.size() != Key.size() && !NativePathRules::IsDelimiter(Path[Key.size()]))
            continue;
        // The longest match wins. For "/s/a.zip/b.zip/m.eml" both archives match once mounted, and
        // the path belongs to "b.zip".
        if (!Found || Key.size() > Found->Path.size())
            Found = Mount.get();
    }
    // Rest leaves out the delimiter after the archive's path. It is written only when a mount is
    // found.
    if (Found && Rest)
        *Rest = Path.size() > Found->Path.size() ? Path.substr(Found->Path.size() + 1) : "";
    return Found;
}

void TZipFolders::MountArchivesOnTheWay(const std::string& Path) {
    // Keeps ".zip" files outside the source plain files. The source's own path is left to Kind and
    // OwnKind.
    if (!UnderSource(Path) || Path.size() <= FSourceDir.size())
        return;
    // The folders between the source and Path: a path reached without listing its way down.
    for (std::size_t At = FSourceDir.size(); At <= Path.size(); ++At) {
        if (At != Path.size() && !NativePathRules::IsDelimiter(Path[At]))
            continue;
        // Levels go from the top down, so once "/s/a.zip" is mounted, FindMount claims
        // "/s/a.zip/b.zip" and the disk is not asked about a path it does not hold. Inner() comes
        // last in the test, after the checks that need no file system.
        const std::string Level = Path.substr(0, At);
        if (IsZipName(Level) && !FMounts.contains(Level) && !FindMount(Level, nullptr) &&
            Inner().Kind(Level) == TOsEntryKind::File)
            AddMount(Level, nullptr, 0);
    }
}

std::optional<TZipFolders::TInside> TZipFolders::Inside(const std::string& Path) {
    std::string Rest;
    TMount* Mount = FMounts.empty() ? nullptr : FindMount(Path, &Rest);
    // Spares ordinary paths the walk over their levels, with a query to Inner() for each
    // candidate.
    if (!Mount && !MentionsZip(Path))
        return std::nullopt;
    if (!Mount) {
        MountArchivesOnTheWay(Path);
        Mount = FindMount(Path, &Rest);
    }
    if (!Mount)
        return std::nullopt;
    const std::optional<std::vector<std::string>> Levels = NameLevels(Rest);
    // NameLevels lets no ".." into a tree, so this name matches neither a folder nor a file and
    // comes out as missing.
    if (!Levels)
        return TInside{Mount, ".."}; // names nothing in the tree
    // The path is cut by the same rules as the entry names, so that the two agree: "a//b" and
    // "a/./b" both look up "a/b".
    return TInside{Mount, Joined(*Levels, Levels->size())};
}

bool TZipFolders::IsArchive(const std::string& Path) const {
    // Looks only at the mounts known so far and adds none, so the archive must have been met
    // before, by a listing or a kind query for instance.
    return FMounts.contains(Path);
}

bool TZipFolders::IsInsideArchive(const std::string& Path) {
    const std::optional<TInside> Where = Inside(Path);
    // An empty Name is the path of the mounted archive itself, which does not count as inside.
    return Where && !Where->Name.empty();
}

std::vector<TUserText> TZipFolders::TakeNameNotes() {
    return std::exchange(FNameNotes, {});
}

TZipFolders::TMount& TZipFolders::AddMount(const std::string& Path, TMount* Outer,
                                           std::uint64_t OuterIndex) {
    // A path already mounted keeps its state, so listing a folder again does not reopen its
    // archives. The mounts are held by pointer and do not move as the map grows, which the Outer
    // pointers and the references held by callers rely on.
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
    // Set before the attempt, so that an archive that failed is not tried again at each query;
    // later calls answer from Failure.
    Mount.Opened = true;
    try {
        if (Mount.Outer) {
            // An inner archive is read through its outer one, which must be open first. If that
            // failed, its reason becomes the inner one's too.
            if (!Open(*Mount.Outer))
                throw EQuillmereError(*Mount.Outer->Failure);
            Mount.Archive = Mount.Outer->Archive->OpenInnerArchive(Mount.OuterIndex);
        } else {
            Mount.Archive = std::make_unique<TZipArchive>(
                Inner().OpenFile(Mount.Path, TFileStream::TMode::OpenRead));
        }
        ReadTree(Mount);
    } catch (const EQuillmereError& Error) {
        // ReadTree may have failed midway, so the partial tree goes as well, and the kept reason
        // is what ListDirectory and OpenFile raise.
        Mount.Failure = Error.what();
        Mount.Archive.reset();
        Mount.Directories.clear();
        Mount.DirectoryAt.clear();
        return false;
    }
    return true;
}

void TZipFolders::ReadTree(TMount& Mount) {
    // The top has to be index 0 under the empty key: ReadTree starts each entry there, and FileAt
    // looks it up for names without a slash.
    Mount.Directories.assign(1, TDirectory());
    Mount.DirectoryAt.emplace(std::string(), 0);
    const std::uint64_t Count = Mount.Archive->EntryCount();
    for (std::uint64_t Index = 0; Index < Count; ++Index) {
        const TZipEntryName Entry = Mount.Archive->EntryName(Index);
        const std::optional<std::vector<std::string>> Levels = NameLevels(Entry.Name);
        // Leaves out names that climb out and names with no level at all, such as "/". Past this
        // point Entry.Name is not empty, so back() may be called.
        if (!Levels || Levels->empty())
            continue;
        const bool IsDirectory = Entry.Name.back() == '/' || Entry.Name.back() == '\\';
        // "a/b/c.eml" has three levels, two of them folders, so "a" and "a/b" are made and "c.eml"
        // goes into the second. For "a/b/" both levels are folders.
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
            // Folders refer to each other by index because emplace_back may move the whole vector,
            // which would leave references or pointers dangling.
            const std::size_t Made = Mount.Directories.size();
            Mount.Directories[Parent].Children.push_back({(*Levels)[Level], 0, Made});
            Mount.Directories.emplace_back();
            if (!IsAscii((*Levels)[Level]))
                NoteName(Mount, Key, Entry.Reading);
            // Key is moved from here, so NoteName has to come before.
            Mount.DirectoryAt.emplace(std::move(Key), Made);
            Parent = Made;
        }
        // The loop has made the folder already, or found it made by an earlier entry's path, so a
        // directory entry adds nothing more.
        if (IsDirectory)
            continue;
        Mount.Directories[Parent].Children.push_back({Levels->back(), Index, NoDirectory});
        if (!IsAscii(Levels->back()))
            NoteName(Mount, Joined(*Levels, Levels->size()), Entry.Reading);
    }
    // Done once all entries are in, as a later entry may still add to any folder. Sorting children
    // is harmless to the tree, since folders are known by their index in Directories, not by their
    // place among the children.
    for (TDirectory& Directory : Mount.Directories)
        SortAndSeparate(Directory.Children);
}

// By name, for the look-up of a file. No entry is lost to another of the same name (an
// archive may hold a name twice, or two that became one as names of the tree): a file whose
// name a folder or an earlier file has gets " (2)", " (3)" and so on, in archive order.
void TZipFolders::SortAndSeparate(std::vector<TChild>& Children) {
    const auto ByName = [](const TChild& A, const TChild& B) { return A.Name < B.Name; };
    // Folders first among equal names, then files in archive order.
    std::stable_sort(Children.begin(), Children.end(), [](const TChild& A, const TChild& B) {
        return A.Name < B.Name ||
               (A.Name == B.Name && A.Directory != NoDirectory && B.Directory == NoDirectory);
    });
    bool Renamed = false;
    std::unordered_set<std::string> Taken;
    // All names are taken before any is given out, so a new name cannot collide with one further
    // on. With "a (2).eml" and two of "a.eml", the second "a.eml" finds " (2)" taken and becomes
    // "a (3).eml".
    for (const TChild& Child : Children)
        Taken.insert(Child.Name);
    for (std::size_t I = 1; I < Children.size(); ++I) {
        // The first of a run of equal names keeps its name. A folder is never renamed: ReadTree
        // makes each only once, and the sort puts it ahead of files of the same name.
        if (Children[I].Name != Children[I - 1].Name || Children[I].Directory != NoDirectory)
            continue;
        const std::string Base = Children[I].Name;
        std::size_t Next = I;
        for (int N = 2; Next < Children.size() && Children[Next].Name == Base; ++N) {
            std::string Name = Numbered(Base, N);
            while (Taken.contains(Name))
                Name = Numbered(Base, ++N);
            Taken.insert(Name);
            Children[Next++].Name = std::move(Name);
        }
        // Continues after the run, at the first child with another name.
        I = Next - 1;
        Renamed = true;
    }
    // New names can be out of place: "a (2).eml" sorts before "a.eml", as a space comes before a
    // dot. FileAt's binary search would miss them without this.
    if (Renamed)
        std::stable_sort(Children.begin(), Children.end(), ByName);
    Children.shrink_to_fit();
}

void TZipFolders::NoteName(const TMount& Mount, const std::string& Name, TZipNameReading Reading) {
    // Runs before SortAndSeparate, so the line shows the name without any number it gets there,
    // with its folders in front.
    FNameNotes.push_back({TTextId::ZipNameRead, {Name, ZipNameReadingText(Reading), Mount.Path}});
}

const TZipFolders::TChild* TZipFolders::FileAt(const TMount& Mount, const std::string& Name) {
    const std::size_t Slash = Name.rfind('/');
    const auto Parent =
        Mount.DirectoryAt.find(Slash == std::string::npos ? std::string() : Name.substr(0, Slash));
    if (Parent == Mount.DirectoryAt.end())
        return nullptr;
    const std::string_view Own = Slash == std::string::npos
                                     ? std::string_view(Name)
                                     : std::string_view(Name).substr(Slash + 1);
    const std::vector<TChild>& Children = Mount.Directories[Parent->second].Children;
    // Must compare as SortAndSeparate sorts, byte by byte and with regard to case.
    const auto Found = std::lower_bound(
        Children.begin(), Children.end(), Own,
        [](const TChild& Child, std::string_view Wanted) { return Child.Name < Wanted; });
    // lower_bound gives the first name not less than the wanted one, so equality is still to be
    // tested. A folder of that name is no file and gives null.
    if (Found == Children.end() || Found->Name != Own || Found->Directory != NoDirectory)
        return nullptr;
    return &*Found;
}

TOsEntryKind TZipFolders::KindInside(const TInside& Where) {
    if (Where.Name.empty())
        return TOsEntryKind::Directory; // the archive itself, readable or not
    // Below an unreadable archive everything is missing, while the archive itself stays a
    // directory, and listing it raises the reason.
    if (!Open(*Where.Mount))
        return TOsEntryKind::Missing;
    if (Where.Mount->DirectoryAt.contains(Where.Name))
        return TOsEntryKind::Directory;
    const TChild* File = FileAt(*Where.Mount, Where.Name);
    if (!File)
        return TOsEntryKind::Missing;
    // One level of archives inside archives is read as folders; deeper ones are files.
    if (Where.Mount->Depth == 0 && IsZipName(Where.Name)) {
        // Mounted at once, so that paths below the inner archive resolve to it from now on. It is
        // not opened yet.
        AddMount(CombinePath(Where.Mount->Path, Where.Name), Where.Mount, File->Entry);
        return TOsEntryKind::Directory;
    }
    return TOsEntryKind::File;
}

TOsEntryKind TZipFolders::Kind(const std::string& Path) {
    if (const std::optional<TInside> Where = Inside(Path))
        return KindInside(*Where);
    const TOsEntryKind Kind = Inner().Kind(Path);
    // Reached when the source folder's own path is a zip file, which MountArchivesOnTheWay passes
    // over.
    if (Kind == TOsEntryKind::File && IsZipName(Path) && UnderSource(Path)) {
        AddMount(Path, nullptr, 0);
        return TOsEntryKind::Directory;
    }
    return Kind;
}

TOsEntryKind TZipFolders::OwnKind(const std::string& Path) {
    // Works as Kind does; only the question put to Inner() differs.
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
        // AddMount below adds to FMounts while this reference is in use. That is sound because it
        // changes neither this mount nor its tree.
        const std::vector<TChild>& Children = Mount.Directories[Found->second].Children;
        std::vector<TOsDirEntry> Entries;
        Entries.reserve(Children.size());
        for (const TChild& Child : Children) {
            // The same test as in KindInside; the two must agree, or an entry would be listed as
            // one kind and queried as another.
            const bool Nested =
                Child.Directory == NoDirectory && Mount.Depth == 0 && IsZipName(Child.Name);
            if (Nested)
                AddMount(CombinePath(Dir, Child.Name), &Mount, Child.Entry);
            Entries.push_back({Child.Name, Child.Directory != NoDirectory || Nested
                                               ? TOsEntryKind::Directory
                                               : TOsEntryKind::File});
        }
        return Entries;
    }
    std::vector<TOsDirEntry> Entries = Inner().ListDirectory(Dir);
    if (UnderSource(Dir))
        for (TOsDirEntry& Entry : Entries)
            if (Entry.Kind == TOsEntryKind::File && IsZipName(Entry.Name)) {
                // Only files are turned: a real folder named "x.zip" stays as it is and is not
                // mounted. The archive is not opened here, so a listing reads none of them.
                Entry.Kind = TOsEntryKind::Directory;
                AddMount(CombinePath(Dir, Entry.Name), nullptr, 0);
            }
    return Entries;
}

std::unique_ptr<TOsFile> TZipFolders::OpenFile(const std::string& Path, TFileStream::TMode Mode) {
    const std::optional<TInside> Where = Inside(Path);
    if (!Where)
        return Inner().OpenFile(Path, Mode);
    // Refused before Open, so a try at writing does not cause the archive to be read.
    if (Mode != TFileStream::TMode::OpenRead)
        throw EQuillmereError(NothingWritten);
    TMount& Mount = *Where->Mount;
    if (!Open(Mount))
        throw EQuillmereError(*Mount.Failure);
    const TChild* File = FileAt(Mount, Where->Name);
    // The archive's own path ends here too: its Name is empty, and no child has an empty name.
    if (!File)
        throw EQuillmereError("The system cannot find the file specified");
    return Mount.Archive->OpenEntry(File->Entry, FStop);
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
    // Inside also answers for the path of a mounted archive itself, so the zip file cannot be
    // deleted, moved or replaced through this class either.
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
    // Both ends are checked before Inner() is called, so a refused move leaves the disk untouched.
    // ReplaceFile and Rename keep the same order.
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

void TZipFolders::FlushToDisk(const std::string& Path) {
    // Skipped instead of refused: nothing can be written inside an archive, so there is nothing to
    // flush and no reason to fail.
    if (!Inside(Path))
        Inner().FlushToDisk(Path);
}
