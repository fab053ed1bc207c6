// A run written out of Thunderbird's sight and published at its end: what a run that died
// left is removed, a live run's staging directory never is, a name taken during the run is
// never replaced, and a fault at any step of the flush or the publish leaves the target as it
// was. Thunderbird finds a folder by its mailbox file (or maildir folder), so "as it was"
// and "complete" are the only two states it may ever find.

#include "builder/walk/StagedTree.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "tests/BuilderTestSupport.h"
#include "tests/RecordingFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

using namespace BuilderTest;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

const std::string Stamped = "Root-20260131-084130"; // the fixed clock's stamp

// A run over the whole tree into Output, through System; OnFile, when set, is told the
// 1-based number of each file as the run reaches it.
TRecordedRun Build(const std::string& Source, const std::string& Output,
                   TMailStore Store = TMailStore::Mbox,
                   const std::function<void(std::int32_t)>& OnFile = {},
                   TOsFileSystem& System = NativeOsFileSystem()) {
    std::int32_t Files = 0;
    return RecordRun(Source, TreeOptions(Output, "Root", Store, System), [&](const std::string&) {
        if (OnFile)
            OnFile(++Files);
    });
}

// A source of three folders, two levels deep.
void WriteSource(const std::string& Src) {
    WriteBytes(Src + "/a.eml", MessageText("a"));
    WriteBytes(Src + "/B/b.eml", MessageText("b"));
    WriteBytes(Src + "/B/C/c.eml", MessageText("c"));
}

// What a completed run of WriteSource's tree put into a target that was empty before.
std::map<std::string, std::string> Converted(const std::string& Src, TMailStore Store) {
    TTempDir Dir;
    const TRecordedRun Run = Build(Src, Dir / "out", Store);
    EXPECT_EQ(Run.Error, "");
    return TreeContents(Dir / "out");
}

// Holds the lock of a staging directory, as a running conversion does.
class THeldStaging {
public:
    explicit THeldStaging(const std::string& Dir) {
        fs::create_directories(Dir);
        FLock.emplace(CombinePath(Dir, ".lock"), TFileStream::TMode::CreateWrite);
        EXPECT_TRUE(FLock->TryLock());
    }

private:
    std::optional<TFileStream> FLock;
};

} // namespace

// A staging directory whose run died is removed, with one line, and the run converts under
// the plain name; one held by a running conversion is left alone, and its name counts as
// taken.
TEST(StagedTree, LeftoversOfDeadRunsGoAndThoseOfLiveRunsStay) {
    TTempDir Dir;
    const std::string Src = Dir / "src", Out = Dir / "out";
    WriteSource(Src);
    WriteBytes(Out + "/.quillmere-staging-Root/Root.sbd/B", "half of B");
    WriteBytes(Out + "/.quillmere-staging-Root/.lock", "");
    WriteBytes(Out + "/.quillmere-staging-Other/Other", "half");
    WriteBytes(Out + "/.hidden", "not ours");

    const TRecordedRun Run = Build(Src, Out);

    ASSERT_EQ(Run.Error, "");
    EXPECT_THAT(Run.Log, Contains("Removed what an unfinished earlier conversion left: " +
                                  CombinePath(Out, ".quillmere-staging-Root")));
    EXPECT_THAT(Run.Log, Contains("Removed what an unfinished earlier conversion left: " +
                                  CombinePath(Out, ".quillmere-staging-Other")));
    EXPECT_EQ(TreeContents(Out), [&] {
        auto Expected = Converted(Src, TMailStore::Mbox);
        Expected[".hidden"] = "not ours";
        return Expected;
    }());

    // Now a live run holds the staging directory of "Root": the run stages beside it and
    // publishes under the stamped name, and the live run's files are untouched.
    TTempDir Second;
    const std::string Live = Second / "out/.quillmere-staging-Root";
    const THeldStaging Held(Live);
    WriteBytes(Live + "/Root", "being written");
    const TRecordedRun Beside = Build(Src, Second / "out");
    ASSERT_EQ(Beside.Error, "");
    EXPECT_THAT(Beside.Log, Not(Contains(HasSubstr("Removed what"))));
    EXPECT_EQ(ReadBytes(Live + "/Root"), "being written");
    EXPECT_EQ(ReadBytes(Second / ("out/" + Stamped + ".sbd/B.sbd/C")),
              ReadBytes(Out + "/Root.sbd/B.sbd/C"));
    EXPECT_FALSE(Exists(Second / "out/Root"));
    EXPECT_FALSE(Exists(Second / "out/.quillmere-staging-Root (2)"));
}

// A run that died between the moves of its publish left some entries in the target and the
// rest, with its list of moves, in its staging directory. Thunderbird shows nothing of it (the
// main folder's entry is missing); the next run takes the moved entries back and removes it
// all, then converts under the plain name. Where the main folder's entry had moved, the
// publish was complete: that tree stays.
TEST(StagedTree, AnUnfinishedPublishIsTakenBack) {
    for (const bool MainMoved : {false, true}) {
        SCOPED_TRACE(MainMoved);
        TTempDir Dir;
        const std::string Src = Dir / "src", Out = Dir / "out";
        WriteSource(Src);
        const std::string Staging = Out + "/.quillmere-staging-Root";
        WriteBytes(Staging + "/.lock", "");
        WriteBytes(Staging + "/.publish", "Root.msf\nRoot.msf\nRoot.sbd\nRoot.sbd\nRoot\nRoot\n");
        WriteBytes(Out + "/Root.msf", "");
        WriteBytes(Out + "/Root.sbd/B", "moved before the power cut");
        WriteBytes((MainMoved ? Out : Staging) + "/Root", "the main mailbox");

        const TRecordedRun Run = Build(Src, Out);

        ASSERT_EQ(Run.Error, "");
        EXPECT_THAT(Run.Log, Contains("Removed what an unfinished earlier conversion left: " +
                                      CombinePath(Out, ".quillmere-staging-Root")));
        const std::string Converted = MainMoved ? Stamped : "Root";
        EXPECT_EQ(ReadBytes(Out + "/" + Converted), FixedSeparator + MessageText("a") + "\r\n");
        EXPECT_EQ(Exists(Out + "/Root.sbd/B"), true);
        EXPECT_EQ(ReadBytes(Out + "/Root.sbd/B") == "moved before the power cut", MainMoved);
        EXPECT_FALSE(Exists(Staging));
    }
}

// A name taken while the run goes on (another program, another run) is never replaced: the
// tree goes under the stamped name, and the run says so.
TEST(StagedTree, NameTakenDuringTheRunIsNeverReplaced) {
    for (const std::string Taken : {"Root", "Root.msf", "Root.sbd"}) {
        SCOPED_TRACE(Taken);
        TTempDir Dir;
        const std::string Src = Dir / "src", Out = Dir / "out";
        WriteSource(Src);
        const TRecordedRun Run = Build(Src, Out, TMailStore::Mbox, [&](std::int32_t File) {
            if (File == 2)
                WriteBytes(Out + "/" + Taken, "another program's");
        });
        ASSERT_EQ(Run.Error, "");
        EXPECT_EQ(ReadBytes(Out + "/" + Taken), "another program's");
        EXPECT_THAT(Run.Log, Contains("\"Root\" was taken in the target during the run: the "
                                      "converted folders are in \"" +
                                      Stamped + "\" instead."));
        EXPECT_EQ(ReadBytes(Out + "/" + Stamped), FixedSeparator + MessageText("a") + "\r\n");
        EXPECT_TRUE(Exists(Out + "/" + Stamped + ".sbd/B.sbd/C"));
        EXPECT_EQ(Run.Log.back(), "Thunderbird mailbox build completed.");
    }
}

// The log names the paths the user will find; nothing of the staging directory shows.
TEST(StagedTree, TheLogNamesTheFinalPaths) {
    TTempDir Dir;
    WriteSource(Dir / "src");
    const TRecordedRun Run = Build(Dir / "src", Dir / "out");
    ASSERT_EQ(Run.Error, "");
    EXPECT_THAT(Run.Log, Contains("Created mailbox and MSF: " +
                                  CombinePath(CombinePath(Dir / "out", "Root.sbd"), "B")));
    EXPECT_THAT(Run.Log, Not(Contains(HasSubstr(".quillmere-staging"))));
}

// ---------------------------------------------------------------------------------------
// Faults at every step of the end of a run: each flush of a batch, each rename of the
// publish, the flush of the target. Whichever fails, the target is as it was before the
// run, with nothing staged left; without a fault it holds the complete conversion.

// Counts the flushes and renames, and fails the one numbered FailAt (from 1; 0: none).
class TEndOfRunFaults : public TForwardingOsFileSystem {
public:
    explicit TEndOfRunFaults(int FailAt) : FFailAt(FailAt) {}

    void FlushToDisk(const std::string& Path) override {
        Step("flush " + Path);
        TForwardingOsFileSystem::FlushToDisk(Path);
    }
    void Rename(const std::string& Source, const std::string& Dest) override {
        Step("rename " + Dest);
        TForwardingOsFileSystem::Rename(Source, Dest);
    }
    std::vector<std::string> Steps;

private:
    void Step(const std::string& What) {
        Steps.push_back(What);
        if (static_cast<int>(Steps.size()) == FFailAt)
            throw EQuillmereError(SystemErrorText(EIO));
    }
    int FFailAt;
};

TEST(StagedTree, FaultAtAnyStepOfTheEndLeavesTheTargetAsItWas) {
    for (const TMailStore Store : {TMailStore::Mbox, TMailStore::Maildir}) {
        SCOPED_TRACE(Store == TMailStore::Mbox ? "mbox" : "maildir");
        TTempDir Dir;
        const std::string Src = Dir / "src";
        WriteSource(Src);
        const auto Complete = Converted(Src, Store);

        // The steps a run takes, counted once without a fault.
        std::vector<std::string> Steps;
        {
            TTempDir Clean;
            TEndOfRunFaults Counter(0);
            ASSERT_EQ(Build(Src, Clean / "out", Store, {}, Counter).Error, "");
            Steps = Counter.Steps;
        }
        // Every file and folder is flushed before the first rename; the main folder's entry
        // moves last, and the target is flushed after it.
        ASSERT_GE(Steps.size(), 5u);
        EXPECT_THAT(Steps[Steps.size() - 2], HasSubstr("rename "));
        EXPECT_TRUE(Steps[Steps.size() - 2].ends_with("Root")) << Steps[Steps.size() - 2];
        EXPECT_EQ(Steps.back().rfind("flush ", 0), 0u);
        EXPECT_EQ(std::count_if(Steps.begin(), Steps.end(),
                                [](const std::string& S) { return S.starts_with("rename "); }),
                  3); // Root.msf, Root.sbd, Root

        for (std::size_t FailAt = 1; FailAt <= Steps.size(); ++FailAt) {
            SCOPED_TRACE(Steps[FailAt - 1]);
            TTempDir Target;
            const std::string Out = Target / "out";
            WriteBytes(Out + "/Earlier", "an earlier mailbox");
            const auto Before = TreeContents(Out);
            TEndOfRunFaults Faulty(static_cast<int>(FailAt));
            const TRecordedRun Run = Build(Src, Out, Store, {}, Faulty);
            EXPECT_THAT(Run.Error, HasSubstr(SystemErrorText(EIO)));
            EXPECT_THAT(Run.Log, Not(Contains(HasSubstr("Summary:"))));
            EXPECT_EQ(TreeContents(Out), Before);
        }
    }
}

// Offers a flush of the whole file system, which Flushed counts (and which fails with EIO
// when Fails), whatever the host offers: both ways of the flush before the publish are
// taken on every host.
class TVolumeOffered : public TForwardingOsFileSystem {
public:
    TVolumeOffered(bool Offered, bool Fails) : FOffered(Offered), FFails(Fails) {}
    std::unique_ptr<TOsVolumeFlush> WatchVolume(const std::string&) override {
        if (!FOffered)
            return nullptr;
        return std::make_unique<TFlush>(*this);
    }
    int Flushed = 0;

private:
    struct TFlush : TOsVolumeFlush {
        explicit TFlush(TVolumeOffered& Owner) : FOwner(Owner) {}
        void Flush() override {
            ++FOwner.Flushed;
            if (FOwner.FFails)
                throw EQuillmereError(SystemErrorText(EIO));
        }
        TVolumeOffered& FOwner;
    };
    bool FOffered;
    bool FFails;
};

// Before the first entry moves into the target, everything staged is on disk: with one
// flush of the file system, made before the first file was written and flushed after the
// last was closed, in a run large enough for it, or else every file and folder flushed one
// by one. Either way each file with content was begun on its way to the disk as it was
// closed (no second open for it), and a flush that fails leaves the target as it was.
TEST(StagedTree, EveryStagedFileIsOnDiskBeforeThePublish) {
    struct TCase {
        const char* Name;
        TMailStore Store;
        int Messages;
        bool Offered;
        bool ByVolume; // the run flushes the file system, not each file
    };
    const int Many = static_cast<int>(TStagedTree::VolumeFlushEntries);
    for (const TCase& Case : {
             TCase{"mbox, volume", TMailStore::Mbox, Many, true, true},
             TCase{"maildir, volume", TMailStore::Maildir, Many, true, true},
             TCase{"mbox, small run", TMailStore::Mbox, 3, true, false},
             TCase{"maildir, small run", TMailStore::Maildir, 3, true, false},
             TCase{"maildir, no volume flush", TMailStore::Maildir, Many, false, false},
         }) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Src = Dir / "src", Out = Dir / "out";
        for (int I = 0; I < Case.Messages; ++I)
            WriteBytes(Src + (I % 2 ? "/B/" : "/") + std::to_string(I) + ".eml",
                       MessageText(std::to_string(I)));
        TVolumeOffered Volume(Case.Offered, false);
        TRecordingOsFileSystem Recording(Volume);
        ASSERT_EQ(Build(Src, Out, Case.Store, {}, Recording).Error, "");

        const auto& Calls = Recording.Calls();
        const auto Index = [&](const char* Name) {
            return std::find_if(Calls.begin(), Calls.end(),
                                [&](const auto& Call) { return Call.Name == Name; }) -
                   Calls.begin();
        };
        const auto FirstRename = Index("Rename");
        ASSERT_LT(FirstRename, static_cast<std::ptrdiff_t>(Calls.size()));
        std::set<std::string> Started, Flushed;
        std::ptrdiff_t LastStart = -1;
        for (std::ptrdiff_t I = 0; I < static_cast<std::ptrdiff_t>(Calls.size()); ++I) {
            if (Calls[I].Name == "StartFlush") {
                Started.insert(Calls[I].Path);
                LastStart = I;
            }
            if (Calls[I].Name == "FlushToDisk" && I < FirstRename)
                Flushed.insert(Calls[I].Path);
        }
        // Every message file of maildir, every mailbox of mbox.
        const std::size_t WithContent =
            Case.Store == TMailStore::Maildir ? static_cast<std::size_t>(Case.Messages) : 2;
        EXPECT_EQ(Started.size(), WithContent);
        EXPECT_LT(LastStart, FirstRename);
        EXPECT_EQ(Volume.Flushed, Case.ByVolume ? 1 : 0);
        const std::string Staging = CombinePath(Out, StagingName("Root"));
        if (Case.ByVolume) {
            const auto FlushedVolume = Index("FlushVolume");
            EXPECT_LT(Index("WatchVolume"), Index("StartFlush"));
            EXPECT_LT(LastStart, FlushedVolume);
            EXPECT_LT(FlushedVolume, FirstRename);
            // One by one only the list of the moves, and the folder that holds it.
            EXPECT_THAT(Flushed, Each(AnyOf(Staging, CombinePath(Staging, ".publish"))));
        } else {
            for (const std::string& Name : TreeNames(Out)) {
                std::string Staged = Staging;
                for (std::size_t At = 0; At < Name.size();) {
                    const std::size_t End = std::min(Name.find('/', At), Name.size());
                    Staged = CombinePath(Staged, Name.substr(At, End - At));
                    At = End + 1;
                }
                EXPECT_THAT(Flushed, Contains(Staged)) << Name;
            }
        }
    }
    // The flush of the file system fails: nothing shows.
    for (const TMailStore Store : {TMailStore::Mbox, TMailStore::Maildir}) {
        TTempDir Dir;
        const std::string Src = Dir / "src", Out = Dir / "out";
        for (int I = 0; I < static_cast<int>(TStagedTree::VolumeFlushEntries); ++I)
            WriteBytes(Src + "/" + std::to_string(I) + ".eml", MessageText(std::to_string(I)));
        WriteBytes(Out + "/Earlier", "an earlier mailbox");
        const auto Before = TreeContents(Out);
        TVolumeOffered Failing(true, true);
        const TRecordedRun Run = Build(Src, Out, Store, {}, Failing);
        EXPECT_THAT(Run.Error, HasSubstr("to disk. " + SystemErrorText(EIO)));
        EXPECT_EQ(Failing.Flushed, 1);
        EXPECT_EQ(TreeContents(Out), Before);
    }
}

// A stop request ends the run at the next file, or at the next block of a large file, and
// leaves nothing; without one the run completes.
TEST(StagedTree, StopLeavesTheTargetAsItWas) {
    TTempDir Dir;
    const std::string Src = Dir / "src", Out = Dir / "out";
    WriteSource(Src);
    std::string Large = MessageText("large");
    while (Large.size() < 3 * 1024 * 1024)
        Large += std::string(76, 'x') + "\r\n";
    WriteBytes(Src + "/B/C/large.eml", Large);
    WriteBytes(Out + "/Earlier", "an earlier mailbox");
    const auto Before = TreeContents(Out);
    for (const std::int32_t StopAt : {1, 2, 3, 4}) {
        SCOPED_TRACE(StopAt);
        TStopRequest Stop;
        TMailboxOptions Options;
        Options.Recursive = true;
        Options.OutputDir = Out;
        Options.RootMailboxName = "Root";
        Options.Stop = &Stop;
        std::vector<std::string> Log;
        // The fourth file is the large one: the stop comes while it is read.
        EXPECT_THROW(
            RunMailboxBuild(
                Src, Options,
                [&](const TUserLine& Line) { Log.push_back(Line.In(TLanguage::English)); },
                [&](std::int32_t Current, std::int32_t, const std::string&, std::uint64_t) {
                    if (Current == StopAt)
                        Stop.Request();
                },
                FixedClock()),
            ERunStopped);
        EXPECT_THAT(Log, Not(Contains(HasSubstr("Summary:"))));
        EXPECT_EQ(TreeContents(Out), Before);
    }
}
