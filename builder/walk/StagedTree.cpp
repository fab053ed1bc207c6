#include "builder/walk/StagedTree.h"

#include "builder/walk/TargetNames.h"
#include "filesystem/Error.h"
#include "filesystem/OsFileSystem.h"

#include <algorithm>
#include <vector>

namespace {

// The lock file in a staging directory, and the list of the moves a publish makes, written
// before the first of them. Names with a leading full stop are no folder names the run
// writes (those never begin with one).
constexpr const char* LockName = ".lock";
constexpr const char* JournalName = ".publish";

// The journal: for each entry, in the order of the moves, its staged name and its name in
// the target, one line each (folder names hold no line breaks).
void WriteJournal(TOsFileSystem& System, const std::string& StagingDir,
                  const std::vector<std::pair<std::string, std::string>>& Moves) {
    std::string Text;
    for (const auto& [Staged, Final] : Moves)
        Text += Staged + "\n" + Final + "\n";
    const std::string Path = CombinePath(StagingDir, JournalName);
    try {
        TFileStream Journal(System, Path, TFileStream::TMode::CreateScratch);
        Journal.Write(Text.data(), Text.size());
        Journal.Close();
    } catch (const EQuillmereError& Error) {
        throw EQuillmereError(
            MessageWithPath("Cannot create file \"" + Path + "\". " + Error.what(), Path));
    }
    FlushToDisk(System, {Path, StagingDir}); // a power cut after the first move finds it
}

std::vector<std::pair<std::string, std::string>> ReadJournal(TOsFileSystem& System,
                                                             const std::string& StagingDir) {
    std::vector<std::pair<std::string, std::string>> Moves;
    const std::string Path = CombinePath(StagingDir, JournalName);
    if (!FileExists(System, Path))
        return Moves;
    std::string Text;
    TFileStream Journal(System, Path, TFileStream::TMode::OpenRead);
    char Buffer[4096];
    for (std::size_t N; (N = Journal.Read(Buffer, sizeof Buffer)) != 0;)
        Text.append(Buffer, N);
    std::vector<std::string> Lines;
    for (std::size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos;
         Start = End + 1)
        Lines.push_back(Text.substr(Start, End - Start));
    for (std::size_t I = 0; I + 1 < Lines.size(); I += 2)
        Moves.emplace_back(Lines[I], Lines[I + 1]);
    return Moves;
}

// A run that died while it published: when the main folder's entry (the last move) did not
// reach the target, the entries that did are taken back, so that what is left goes with the
// staging directory; when it did, the publish was complete. An entry counts as moved only
// when it is gone from the staging directory and its final name is taken.
void TakeBackUnfinishedPublish(TOsFileSystem& System, const std::string& TargetDir,
                               const std::string& StagingDir) {
    const auto Moves = ReadJournal(System, StagingDir);
    const auto Moved = [&](const std::pair<std::string, std::string>& Move) {
        return !AnyEntryAt(System, CombinePath(StagingDir, Move.first)) &&
               AnyEntryAt(System, CombinePath(TargetDir, Move.second));
    };
    if (Moves.empty() || Moved(Moves.back()))
        return;
    for (const auto& Move : Moves)
        if (Moved(Move))
            RenameEntry(System, CombinePath(TargetDir, Move.second),
                        CombinePath(StagingDir, Move.first));
}

// Every staged path of one folder and below: its files and then the folder, folder by folder.
void FlushFolder(TOsFileSystem& System, const std::string& Dir, const TStopRequest* Stop) {
    StopIfRequested(Stop);
    const TFolderListing Listing = ListFolder(System, Dir, "*");
    for (const std::string& Name : Listing.SubdirectoryNames)
        FlushFolder(System, CombinePath(Dir, Name), Stop);
    std::vector<std::string> Paths;
    Paths.reserve(Listing.FileNames.size() + 1);
    for (const std::string& Name : Listing.FileNames)
        if (Name != LockName && Name != JournalName)
            Paths.push_back(CombinePath(Dir, Name));
    Paths.push_back(Dir);
    FlushToDisk(System, Paths);
}

// The entries of a staged tree as they go into the target: the main folder's own entry
// (RootName itself) last.
std::vector<std::string> PublishOrder(TOsFileSystem& System, const std::string& StagingDir,
                                      const std::string& RootName) {
    const TFolderListing Listing = ListFolder(System, StagingDir, "*");
    std::vector<std::string> Names;
    for (const auto* List : {&Listing.FileNames, &Listing.SubdirectoryNames})
        for (const std::string& Name : *List)
            if (Name != RootName && Name.starts_with(RootName))
                Names.push_back(Name);
    std::sort(Names.begin(), Names.end());
    if (AnyEntryAt(System, CombinePath(StagingDir, RootName)))
        Names.push_back(RootName);
    return Names;
}

} // namespace

std::string StagingName(const std::string& RootName) {
    return std::string(StagingPrefix) + RootName;
}

bool IsHeldByLiveRun(TOsFileSystem& System, const std::string& Path) {
    return IsFileLocked(System, CombinePath(Path, LockName));
}

void RemoveDeadStagings(TOsFileSystem& System, const std::string& TargetDir,
                        const std::function<void(const std::string&)>& Removed) {
    const TFolderListing Listing = ListFolder(System, TargetDir, "*");
    for (const auto* List : {&Listing.SubdirectoryNames, &Listing.FileNames})
        for (const std::string& Name : *List) {
            if (!Name.starts_with(StagingPrefix))
                continue;
            const std::string Path = CombinePath(TargetDir, Name);
            if (IsHeldByLiveRun(System, Path))
                continue;
            if (System.OwnKind(Path) == TOsEntryKind::Directory) // never through a link
                TakeBackUnfinishedPublish(System, TargetDir, Path);
            RemoveTree(System, Path);
            Removed(Path);
        }
}

TStagedTree::TStagedTree(TOsFileSystem& System, const std::string& TargetDir,
                         const std::string& RootName)
    : FSystem(System), FTargetDir(TargetDir) {
    for (int Number = 1;; ++Number) {
        std::string Name = StagingName(RootName);
        if (Number > 1)
            Name += " (" + std::to_string(Number) + ")";
        const std::string Path = CombinePath(TargetDir, Name);
        if (IsHeldByLiveRun(FSystem, Path))
            continue;
        RemoveTree(FSystem,
                   Path); // what a run that died left: after RemoveDeadStagings, only a race
        EnsureDirectoryInside(FSystem, TargetDir, Name);
        FDir = Path;
        const std::string LockPath = CombinePath(Path, LockName);
        try {
            FLock.emplace(FSystem, LockPath, TFileStream::TMode::CreateScratch);
        } catch (const EQuillmereError& Error) {
            throw EQuillmereError(MessageWithPath(
                "Cannot create file \"" + LockPath + "\". " + Error.what(), LockPath));
        }
        if (FLock->TryLock()) {
            FVolume = FSystem.WatchVolume(FDir);
            return;
        }
        FLock.reset(); // another run took it in the same moment
        FDir.clear();
    }
}

TStagedTree::~TStagedTree() {
    if (FPublished || FDir.empty())
        return;
    try {
        FLock.reset(); // on Windows a file held open cannot be deleted
        RemoveTree(FSystem, FDir);
    } catch (const std::exception&) {
        // Left for the next run to remove; Thunderbird does not show it meanwhile.
    }
}

void TStagedTree::FlushToDisk(const TStopRequest* Stop, std::uint64_t Entries) {
    if (FVolume && Entries >= VolumeFlushEntries) {
        StopIfRequested(Stop);
        FlushVolume(FSystem, *FVolume, FDir);
        return;
    }
    FlushFolder(FSystem, FDir, Stop);
}

std::string TStagedTree::Publish(const std::string& RootName, const TLocalTime& Now) {
    const std::vector<std::string> Entries = PublishOrder(FSystem, FDir, RootName);
    std::string Name = RootName;
    std::vector<std::string> Moved; // final paths, in the order they were placed
    // Taken back in the reverse order: the main folder's entry, if it was placed, goes
    // first, and what Thunderbird would find is as it was.
    const auto TakeBack = [&] {
        for (std::size_t I = Moved.size(); I-- > 0;) {
            try {
                RenameEntry(FSystem, Moved[I], CombinePath(FDir, Entries[I]));
            } catch (const EQuillmereError&) {
            }
        }
        Moved.clear();
    };
    for (;;) {
        const TTargetNames Names(FSystem, FTargetDir, FDir);
        if (!Names.IsFree(Name))
            Name = Names.Stamped(RootName, Now);
        const auto FinalPath = [&](const std::string& Entry) {
            return CombinePath(FTargetDir, Name + Entry.substr(RootName.size()));
        };
        std::vector<std::pair<std::string, std::string>> Moves;
        for (const std::string& Entry : Entries)
            Moves.emplace_back(Entry, Name + Entry.substr(RootName.size()));
        WriteJournal(FSystem, FDir, Moves);
        try {
            for (const std::string& Entry : Entries) {
                RenameEntry(FSystem, CombinePath(FDir, Entry), FinalPath(Entry));
                Moved.push_back(FinalPath(Entry));
            }
            break;
        } catch (const EQuillmereError&) {
            const std::string Clash = FinalPath(Entries[Moved.size()]);
            TakeBack();
            if (!AnyEntryAt(FSystem, Clash))
                throw; // not a name taken in between: the rename itself failed
        }
    }
    try {
        ::FlushToDisk(FSystem, {FTargetDir}); // the new entries of the target
    } catch (const EQuillmereError&) {
        TakeBack(); // the run fails: it shows nothing
        throw;
    }
    FPublished = true;
    try {
        FLock.reset();
        RemoveTree(FSystem, FDir);
    } catch (const std::exception&) {
        // Empty but for the lock file: left for the next run to remove, unseen meanwhile.
    }
    return Name;
}
