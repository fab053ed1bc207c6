// The build run under faults: a target file system that fills up, a target without write
// permission, source files and folders that vanish or change while the run is under way, and
// failures injected through the file layer's seam where the machine cannot make them for
// real. Whatever happens, no committed mailbox is lost and no existing mailbox is replaced
// by a partial one.

#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/Platform.h"
#include "tests/BuilderTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <climits>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

using namespace BuilderTest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

const std::string Unreadable = "Malformed EML: unable to read file";
const std::string MissingHeaders = "Malformed EML: missing required headers";

bool EndsWith(const std::string& Text, const std::string& Tail) {
    return Text.size() >= Tail.size() &&
           Text.compare(Text.size() - Tail.size(), Tail.size(), Tail) == 0;
}

bool HasSummary(const TRecordedRun& Run) {
    for (const std::string& Line : Run.Log)
        if (Line.rfind("Summary:", 0) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Faults injected through the file layer's seam: each hits the folder B. The run is
// written out of sight and published only at its end, so the target comes through as it
// was, an old mailbox of the same name included.

enum class TSeamFault { ReadFailsMidFile, WriteFails, ReplaceFails, MsfCannotBeCreated };

class TFaultOnFolderB : public TForwardingOsFileSystem {
public:
    explicit TFaultOnFolderB(TSeamFault Fault) : FFault(Fault) {}

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        if (FFault == TSeamFault::MsfCannotBeCreated && EndsWith(Path, "B.msf"))
            throw EQuillmereError(SystemErrorText(EACCES));
        auto File = TForwardingOsFileSystem::OpenFile(Path, Mode);
        if (FFault == TSeamFault::ReadFailsMidFile && EndsWith(Path, "b.eml"))
            return std::make_unique<TReadFailsAfterFirst>(std::move(File));
        if (FFault == TSeamFault::WriteFails && EndsWith(Path, "B.tmp"))
            return std::make_unique<TWriteFails>(std::move(File));
        return File;
    }
    void ReplaceFile(const std::string& Source, const std::string& Dest) override {
        if (FFault == TSeamFault::ReplaceFails && EndsWith(Dest, "B"))
            throw EQuillmereError(SystemErrorText(EIO));
        TForwardingOsFileSystem::ReplaceFile(Source, Dest);
    }

private:
    struct TReadFailsAfterFirst : TForwardingOsFile {
        using TForwardingOsFile::TForwardingOsFile;
        std::size_t Read(void* Buffer, std::size_t Size) override {
            if (FReads++ > 0)
                throw EQuillmereError(SystemErrorText(EIO));
            return TForwardingOsFile::Read(Buffer, Size);
        }
        int FReads = 0;
    };
    struct TWriteFails : TForwardingOsFile {
        using TForwardingOsFile::TForwardingOsFile;
        std::size_t Write(const void*, std::size_t) override {
            throw EQuillmereError(SystemErrorText(ENOSPC));
        }
    };
    TSeamFault FFault;
};

TEST(Faults, SeamFaultsEndTheRunWithoutCostingAMailbox) {
    struct TCase {
        TSeamFault Fault;
        std::size_t MessageSize; // of b.eml: large enough to need more than one read
        std::string Error;       // empty: the message for the .msf below
    };
    const std::vector<TCase> Cases = {
        {TSeamFault::ReadFailsMidFile, 700 * 1024, SystemErrorText(EIO)},
        {TSeamFault::WriteFails, 100, "@write"},
        {TSeamFault::ReplaceFails, 100, "@replace"},
        {TSeamFault::MsfCannotBeCreated, 100, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(static_cast<int>(Case.Fault));
        TTempDir Dir;
        WriteBytes(Dir / "src/a.eml", MessageText("a"));
        WriteBytes(Dir / "src/B/b.eml", MessageText("b", Case.MessageSize));
        WriteBytes(Dir / "out/Root.sbd/B", "old mailbox of B\r\n");
        const auto Before = TreeContents(Dir / "out");
        TFaultOnFolderB Faulty(Case.Fault);

        const TRecordedRun Run =
            RecordRun(Dir / "src", TreeOptions(Dir / "out", "Root", TMailStore::Mbox, Faulty));

        const std::string Msf = Dir / "out/Root.sbd/B.msf";
        const std::string Mailbox = Dir / "out/Root.sbd/B";
        std::string Expected = Case.Error;
        if (Case.Error.empty())
            Expected = MessageWithPath(
                "Cannot create file \"" + Msf + "\". " + SystemErrorText(EACCES), Msf);
        else if (Case.Error == "@write") // which file, and why
            Expected = MessageWithPath("Stream write error: " + SystemErrorText(ENOSPC),
                                       Dir / "out/Root.sbd/B.tmp");
        else if (Case.Error == "@replace")
            Expected = MessageWithPath(
                "Cannot replace file \"" + Mailbox + "\". " + SystemErrorText(EIO), Mailbox);
        EXPECT_EQ(Run.Error, Expected); // naming the path the user knows
        EXPECT_FALSE(HasSummary(Run));
        // Nothing new, no scratch file (Thunderbird would list it), nothing staged left.
        EXPECT_EQ(TreeContents(Dir / "out"), Before);
    }
}

// In maildir form each message file is written in tmp/ and moved into cur/: a fault on the
// way ends the run, and the target holds nothing of it, in tmp/ or anywhere.
enum class TMaildirFault { MoveFails, CloseFails, WriteFails };

// Path with "/" between its parts, as on Windows it may have "\\" too.
std::string Slashed(std::string Path) {
    std::replace(Path.begin(), Path.end(), '\\', '/');
    return Path;
}

class TFaultOnSecondMessageOfB : public TForwardingOsFileSystem {
public:
    explicit TFaultOnSecondMessageOfB(TMaildirFault Fault) : FFault(Fault) {}

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        auto File = TForwardingOsFileSystem::OpenFile(Path, Mode);
        if (!EndsWith(Slashed(Path), "B/tmp/00000002.eml"))
            return File;
        if (FFault == TMaildirFault::CloseFails)
            return std::make_unique<TCloseFails>(std::move(File));
        if (FFault == TMaildirFault::WriteFails)
            return std::make_unique<TWriteFails>(std::move(File));
        return File;
    }
    void MoveFile(const std::string& Source, const std::string& Dest) override {
        if (FFault == TMaildirFault::MoveFails && EndsWith(Slashed(Dest), "B/cur/00000002.eml"))
            throw EQuillmereError(SystemErrorText(EIO));
        TForwardingOsFileSystem::MoveFile(Source, Dest);
    }

private:
    struct TCloseFails : TForwardingOsFile {
        using TForwardingOsFile::TForwardingOsFile;
        void Close() override {
            TForwardingOsFile::Close();
            throw EQuillmereError(SystemErrorText(EIO));
        }
    };
    struct TWriteFails : TForwardingOsFile {
        using TForwardingOsFile::TForwardingOsFile;
        std::size_t Write(const void*, std::size_t) override { return 0; }
    };
    TMaildirFault FFault;
};

TEST(Faults, InMaildirFormAFailedRunLeavesNothingInTmp) {
    for (const TMaildirFault Fault :
         {TMaildirFault::MoveFails, TMaildirFault::CloseFails, TMaildirFault::WriteFails}) {
        SCOPED_TRACE(static_cast<int>(Fault));
        TTempDir Dir;
        WriteBytes(Dir / "src/a.eml", MessageText("a"));
        WriteBytes(Dir / "src/B/b1.eml", MessageText("b1"));
        WriteBytes(Dir / "src/B/b2.eml", MessageText("b2"));
        std::filesystem::create_directories(Dir / "out");
        TFaultOnSecondMessageOfB Faulty(Fault);

        const TRecordedRun Run =
            RecordRun(Dir / "src", TreeOptions(Dir / "out", "Root", TMailStore::Maildir, Faulty));

        const std::string Moved = Dir / "out/Root.sbd/B/cur/00000002.eml";
        const std::string Written = Dir / "out/Root.sbd/B/tmp/00000002.eml";
        // A write or close that fails names the file, and the reason when the system gives one.
        EXPECT_EQ(Run.Error,
                  Fault == TMaildirFault::MoveFails
                      ? MessageWithPath(
                            "Cannot create file \"" + Moved + "\". " + SystemErrorText(EIO), Moved)
                  : Fault == TMaildirFault::CloseFails
                      ? MessageWithPath("Stream write error: " + SystemErrorText(EIO), Written)
                      : MessageWithPath("Stream write error", Written));
        EXPECT_FALSE(HasSummary(Run));
        EXPECT_TRUE(fs::is_empty(Dir / "out"));
    }
}

// ---------------------------------------------------------------------------------------
// The source changes under the run: a file that vanishes or turns into something else
// between the count and its turn, files and folders added while the run is under way.

TEST(Faults, FileThatChangesBeforeItsTurnIsCountedAndTheRunGoesOn) {
    struct TCase {
        std::string Name;
        std::function<void(const std::string&)> Change;
        std::string Reason;
        std::string LogLine;
        std::string Summary;
    };
    std::vector<TCase> Cases = {
        {"deleted", [](const std::string& Path) { fs::remove(Path); }, Unreadable,
         "Malformed EML (cannot read): ",
         "Folders=2, Mailboxes=2, EML=3, MalformedRead=1, MalformedHeaders=0"},
        {"replaced by a directory",
         [](const std::string& Path) {
             fs::remove(Path);
             fs::create_directory(Path);
         },
         // The tree was listed before the run: the new directory is not walked.
         Unreadable, "Malformed EML (cannot read): ",
         "Folders=2, Mailboxes=2, EML=3, MalformedRead=1, MalformedHeaders=0"},
    };
#ifndef _WIN32
    // A pipe with no writer must neither hang the open nor the read: it reads as empty.
    Cases.push_back({"replaced by a pipe",
                     [](const std::string& Path) {
                         fs::remove(Path);
                         ASSERT_EQ(::mkfifo(Path.c_str(), 0644), 0) << std::strerror(errno);
                     },
                     MissingHeaders, "Malformed EML (missing headers): ",
                     "Folders=2, Mailboxes=2, EML=3, MalformedRead=0, MalformedHeaders=1"});
#endif
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        WriteBytes(Dir / "src/keep.eml", MessageText("keep"));
        WriteBytes(Dir / "src/victim.eml", MessageText("victim"));
        WriteBytes(Dir / "src/Sub/later.eml", MessageText("later"));
        const std::string Victim = Dir / "src/victim.eml";

        const TRecordedRun Run =
            RecordRun(Dir / "src", TreeOptions(Dir / "out"), [&](const std::string& Path) {
                if (Path == Victim)
                    Case.Change(Path);
            });

        EXPECT_EQ(Run.Error, "");
        const std::string Kept = EntryOf(MessageText("keep"));
        const std::string Placeholder = PlaceholderEntry(Case.Reason, "victim.eml");
        EXPECT_EQ(ReadBytes(Dir / "out/Root"), Kept + Placeholder);
        EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/Sub"), EntryOf(MessageText("later")));
        EXPECT_THAT(Run.Log, Contains(Case.LogLine + Victim));
        EXPECT_THAT(Run.Log, Contains("Summary: " + Case.Summary));
        EXPECT_EQ(Run.Progress.size(), 3u);
    }
}

// A folder the system does not let the run list: its mail is passed over, and the run says
// so, counts it and ends as an incomplete one; every other folder is converted.
class TListingRefused : public TForwardingOsFileSystem {
public:
    explicit TListingRefused(std::vector<std::string> Refused) : FRefused(std::move(Refused)) {}
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
        if (std::find(FRefused.begin(), FRefused.end(), Dir) != FRefused.end())
            throw EQuillmereError(SystemErrorText(EACCES));
        return TForwardingOsFileSystem::ListDirectory(Dir);
    }

private:
    std::vector<std::string> FRefused;
};

// Dir and the folders of Relative ("C/D") below it, joined as the walk joins them.
std::string Below(const std::string& Dir, const std::string& Relative) {
    std::string Path = Dir;
    for (std::size_t At = 0; At <= Relative.size();) {
        const std::size_t End = std::min(Relative.find('/', At), Relative.size());
        Path = CombinePath(Path, Relative.substr(At, End - At));
        At = End + 1;
    }
    return Path;
}

TEST(Faults, FolderThatCannotBeListedIsLoggedCountedAndTheRunIsIncomplete) {
    const std::string Denied = SystemErrorText(EACCES);
    struct TCase {
        std::string Name;
        std::vector<std::string> Refused; // relative to src
        std::vector<std::string> Lines;   // expected in the log, in order; {} = path of Refused
        std::string Last;
    };
    const std::vector<TCase> Cases = {
        {"one folder",
         {"B"},
         {"Skipped folder that could not be read (" + Denied + "): @B",
          "Summary: Folders=5, Mailboxes=4, EML=4, MalformedRead=0, MalformedHeaders=0, "
          "Unreadable=1"},
         "Thunderbird mailbox build completed, but 1 folder could not be read: the conversion "
         "is incomplete."},
        // E holds no mail it could show: left out, its refused child is told by the top.
        {"below a folder without mail",
         {"E/Locked", "C/D"},
         {"Skipped folder that could not be read (" + Denied + "): @E/Locked",
          "Skipped folder that could not be read (" + Denied + "): @C/D",
          "Summary: Folders=3, Mailboxes=3, EML=3, MalformedRead=0, MalformedHeaders=0, "
          "Unreadable=2"},
         "Thunderbird mailbox build completed, but 2 folders could not be read: the conversion "
         "is incomplete."},
        {"every folder with mail",
         {"B", "C", "E"},
         {"Skipped folder that could not be read (" + Denied + "): @B",
          "Skipped folder that could not be read (" + Denied + "): @C",
          "Skipped folder that could not be read (" + Denied + "): @E"},
         "No EML files found in source (including subfolders), but 3 folders could not be "
         "read: the conversion is incomplete."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Src = Dir / "src";
        if (Case.Name != "every folder with mail")
            WriteBytes(Dir / "src/a.eml", MessageText("a"));
        WriteBytes(Dir / "src/B/b.eml", MessageText("b"));
        WriteBytes(Dir / "src/C/c.eml", MessageText("c"));
        WriteBytes(Dir / "src/C/D/d.eml", MessageText("d"));
        WriteBytes(Dir / "src/E/Locked/l.eml", MessageText("l"));
        std::vector<std::string> Refused;
        for (const std::string& Folder : Case.Refused)
            Refused.push_back(Below(Src, Folder));
        TListingRefused Refusing(Refused);

        const TRecordedRun Run =
            RecordRun(Src, TreeOptions(Dir / "out", "Root", TMailStore::Mbox, Refusing));

        ASSERT_EQ(Run.Error, "");
        std::vector<std::string> Expected;
        for (std::string Line : Case.Lines) {
            if (const std::size_t At = Line.find('@'); At != std::string::npos)
                Line = Line.substr(0, At) + Below(Src, Line.substr(At + 1));
            Expected.push_back(Line);
        }
        std::vector<std::string> Logged;
        for (const std::string& Line : Run.Log)
            if (Line.starts_with("Skipped") || Line.starts_with("Summary"))
                Logged.push_back(Line);
        EXPECT_EQ(Logged, Expected);
        EXPECT_EQ(Run.Log.back(), Case.Last);
        EXPECT_EQ(Exists(Dir / "out/Root.sbd/B"), Case.Name == "below a folder without mail");
    }
}

TEST(Faults, SourceFolderThatCannotBeListedIsAnError) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    TListingRefused Refusing({Dir / "src"});

    const TRecordedRun Run =
        RecordRun(Dir / "src", TreeOptions(Dir / "out", "Root", TMailStore::Mbox, Refusing));

    const std::string Full = AbsolutePath(Dir / "src");
    EXPECT_EQ(
        Run.Error,
        MessageWithPath("Cannot read folder \"" + Full + "\". " + SystemErrorText(EACCES), Full));
    EXPECT_TRUE(Run.Log.empty());
}

TEST(Faults, TreeThatGrowsDuringTheRunGivesASaneResult) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    WriteBytes(Dir / "src/B/b.eml", MessageText("b"));
    bool Changed = false;

    const TRecordedRun Run =
        RecordRun(Dir / "src", TreeOptions(Dir / "out"), [&](const std::string&) {
            if (Changed)
                return;
            Changed = true; // on the first file, in the top folder:
            WriteBytes(Dir / "src/a2.eml", MessageText("a2"));     // a folder already listed
            WriteBytes(Dir / "src/B/b2.eml", MessageText("b2"));   // a folder not listed yet
            WriteBytes(Dir / "src/B/New/n.eml", MessageText("n")); // a new folder
            WriteBytes(Dir / "src/Late/l.eml", MessageText("l"));  // a new sibling of B
        });

    ASSERT_EQ(Run.Error, "");
    // The folders walked are those listed before the run, each with the messages it holds
    // at its turn: B's new file is converted, the top folder's (listed already) and the new
    // folders wait for the next run. The total grows by B's new file at B's turn, so the
    // count never passes it and ends on it.
    EXPECT_EQ(ReadBytes(Dir / "out/Root"), EntryOf(MessageText("a")));
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/B"),
              EntryOf(MessageText("b")) + EntryOf(MessageText("b2")));
    EXPECT_FALSE(Exists(Dir / "out/Root.sbd/B.sbd"));
    EXPECT_FALSE(Exists(Dir / "out/Root.sbd/Late"));
    EXPECT_THAT(Run.Log, Contains("Summary: Folders=2, Mailboxes=2, EML=3, MalformedRead=0, "
                                  "MalformedHeaders=0"));
    using TStep = std::pair<std::int32_t, std::int32_t>; // file number, total
    std::vector<TStep> Steps;
    for (const auto& Progress : Run.Progress)
        Steps.emplace_back(std::get<0>(Progress), std::get<1>(Progress));
    EXPECT_EQ(Steps, (std::vector<TStep>{{1, 2}, {2, 3}, {3, 3}})); // a; b, b2
}

// A folder with fewer messages at its turn than it was counted with: the total shrinks by
// them then, and the run ends on it.
TEST(Faults, FolderThatLosesFilesBeforeItsTurnLowersTheTotal) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    WriteBytes(Dir / "src/B/b.eml", MessageText("b"));
    WriteBytes(Dir / "src/B/c.eml", MessageText("c"));

    const TRecordedRun Run =
        RecordRun(Dir / "src", TreeOptions(Dir / "out"), [&](const std::string& Path) {
            if (Path == Dir / "src/a.eml")
                fs::remove(Dir / "src/B/c.eml");
        });

    ASSERT_EQ(Run.Error, "");
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/B"), EntryOf(MessageText("b")));
    EXPECT_THAT(Run.Log, Contains("Creating mailbox \"" +
                                  CombinePath(CombinePath(Dir / "out", "Root.sbd"), "B") +
                                  "\" from 1 EML file(s) in \"" + (Dir / "src/B") + "\""));
    EXPECT_THAT(Run.Log, Contains("Summary: Folders=2, Mailboxes=2, EML=2, MalformedRead=0, "
                                  "MalformedHeaders=0"));
    ASSERT_EQ(Run.Progress.size(), 2u);
    EXPECT_EQ(std::get<1>(Run.Progress[0]), 3);
    EXPECT_EQ(std::get<0>(Run.Progress[1]), 2);
    EXPECT_EQ(std::get<1>(Run.Progress[1]), 2);
}

TEST(Faults, FolderThatVanishesBeforeItsTurnEndsTheRunAndLeavesNothing) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    WriteBytes(Dir / "src/X/x.eml", MessageText("x"));
    WriteBytes(Dir / "src/Y/y.eml", MessageText("y"));
    std::string Removed;

    // Whichever of X and Y comes first takes the other away, after both were listed.
    const TRecordedRun Run =
        RecordRun(Dir / "src", TreeOptions(Dir / "out"), [&](const std::string& Path) {
            if (!Removed.empty() || EndsWith(Path, "a.eml"))
                return;
            Removed = EndsWith(Path, "x.eml") ? "Y" : "X";
            fs::remove_all(Dir / ("src/" + Removed));
        });

    ASSERT_FALSE(Removed.empty());
    EXPECT_EQ(Run.Error, "The specified path was not found");
    EXPECT_FALSE(HasSummary(Run));
    EXPECT_TRUE(fs::is_empty(Dir / "out"));
}

// ---------------------------------------------------------------------------------------
// Something other than a file of ours stands where the run must write: a link that leads out
// of the target, a pipe, a folder. Nothing outside the target may change, and a pipe must
// neither swallow the mail nor hang the run.

// The run of Source into Output, in a child process on POSIX systems with an alarm set,
// so that a run that hangs fails the test instead of hanging it. Run.Log holds only whether
// the summary was logged.
TRecordedRun BuildWithinSeconds(const std::string& Source, const std::string& Output,
                                unsigned Seconds) {
#ifdef _WIN32
    (void)Seconds;
    return RecordRun(Source, TreeOptions(Output));
#else
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return {{}, {}, std::string("pipe: ") + std::strerror(errno)};
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::close(Pipe[0]);
        ::alarm(Seconds);
        const TRecordedRun Run = RecordRun(Source, TreeOptions(Output));
        const std::string Report = (HasSummary(Run) ? "S" : "-") + Run.Error;
        for (std::size_t Done = 0; Done < Report.size();) {
            const ssize_t N = ::write(Pipe[1], Report.data() + Done, Report.size() - Done);
            if (N <= 0)
                break;
            Done += static_cast<std::size_t>(N);
        }
        ::_exit(0);
    }
    ::close(Pipe[1]);
    std::string Report;
    char Buffer[4096];
    for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) != 0;) {
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            break;
        Report.append(Buffer, static_cast<std::size_t>(N));
    }
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TRecordedRun Run;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || Report.empty()) {
        Run.Error = WIFSIGNALED(Status) && WTERMSIG(Status) == SIGALRM
                        ? "(the run hung)"
                        : "(the run ended abnormally)";
        return Run;
    }
    if (Report[0] == 'S')
        Run.Log.push_back("Summary:");
    Run.Error = Report.substr(1);
    return Run;
#endif
}

std::string CannotCreate(const std::string& What, const std::string& Path,
                         const std::string& Reason) {
    return MessageWithPath("Cannot " + What + " \"" + Path + "\". " + Reason, Path);
}

const std::string FolderInTheWay = "A folder stands at that path";

// What stands in the target under the main folder's names (a folder, a file, a link, a
// pipe, where the run would put its mailbox, .msf, .sbd or scratch file) makes the name
// taken: the tree goes under the stamped name, and nothing that stood there is followed,
// opened or replaced. What stands where the staging directory goes is a dead run's: it is
// removed, never followed.
TEST(Faults, WhatStandsInTheWayIsNeverFollowedOrOpened) {
    const std::string Stamped = "Root-20260131-084130"; // the fixed clock's time
    struct TCase {
        std::string Name;
        // Puts the obstacle into the target Out; Outside is a directory beside it.
        std::function<void(const std::string& Out, const std::string& Outside)> Place;
        std::string Published; // the name the tree goes under
    };
    const auto Folder = [](const std::string& Path) {
        return [Path](const std::string& Out, const std::string&) {
            fs::create_directories(Out + Path);
        };
    };
    const auto File = [](const std::string& Path) {
        return [Path](const std::string& Out, const std::string&) { WriteBytes(Out + Path, "x"); };
    };
    std::vector<TCase> Cases = {
        {"folder at the temporary file", Folder("/Root.tmp"), Stamped},
        {"folder at the mailbox of a child", Folder("/Root.sbd/B/x"), Stamped},
        {"folder at the .msf", Folder("/Root.msf"), Stamped},
        {"file at the .sbd", File("/Root.sbd"), Stamped},
        {"an earlier run's files",
         [](const std::string& Out, const std::string&) {
             WriteBytes(Out + "/Root", "old");
             WriteBytes(Out + "/Root.msf", "old index");
             WriteBytes(Out + "/Root.tmp", "left over");
         },
         Stamped},
        {"a dead run's staging directory", File("/.quillmere-staging-Root/Root.sbd/B"), "Root"},
        {"a file where the staging directory goes", File("/.quillmere-staging-Root"), "Root"},
    };
#ifndef _WIN32
    const auto Link = [](const std::string& Target, const std::string& At) {
        return [=](const std::string& Out, const std::string& Outside) {
            fs::create_directories(fs::path(Out + At).parent_path());
            fs::create_symlink(Target.empty() ? Outside : Outside + Target, Out + At);
        };
    };
    const auto Fifo = [](const std::string& At) {
        return [=](const std::string& Out, const std::string&) {
            fs::create_directories(fs::path(Out + At).parent_path());
            ASSERT_EQ(::mkfifo((Out + At).c_str(), 0644), 0) << std::strerror(errno);
        };
    };
    const std::vector<TCase> PosixCases = {
        {"link at the temporary file", Link("/victim", "/Root.tmp"), Stamped},
        {"dangling link at the temporary file", Link("/new", "/Root.tmp"), Stamped},
        {"pipe at the temporary file", Fifo("/Root.tmp"), Stamped},
        {"pipe at the final mailbox", Fifo("/Root"), Stamped},
        {"pipe at the .msf", Fifo("/Root.msf"), Stamped},
        {"link at the final mailbox", Link("/victim", "/Root"), Stamped},
        {"dangling link at the .msf", Link("/new.msf", "/Root.msf"), Stamped},
        {"link at the .sbd", Link("", "/Root.sbd"), Stamped},
        {"link at a .sbd further down", Link("", "/Root.sbd/B.sbd"), Stamped},
        {"dangling link at an empty mailbox", Link("/new", "/Root.sbd/E"), Stamped},
        {"link where the staging directory goes", Link("", "/.quillmere-staging-Root"), "Root"},
        {"pipe where the staging directory goes", Fifo("/.quillmere-staging-Root"), "Root"},
    };
    Cases.insert(Cases.end(), PosixCases.begin(), PosixCases.end());
#endif
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Out = Dir / "out";
        const std::string Outside = Dir / "outside";
        WriteBytes(Dir / "src/a.eml", MessageText("a"));
        WriteBytes(Dir / "src/B/b.eml", MessageText("b", 256 * 1024));
        WriteBytes(Dir / "src/B/C/c.eml", MessageText("c"));
        WriteBytes(Dir / "src/E/F/f.eml", MessageText("f")); // E holds no messages of its own
        WriteBytes(Outside + "/victim", "precious");
        fs::create_directories(Out);
        Case.Place(Out, Outside);
        const auto OutsideBefore = TreeContents(Outside);
        auto OutBefore = TreeContents(Out);

        const TRecordedRun Run = BuildWithinSeconds(Dir / "src", Out, 20);

        EXPECT_EQ(Run.Error, "");
        EXPECT_TRUE(HasSummary(Run));
        EXPECT_EQ(TreeContents(Outside), OutsideBefore);
        // What stood there stays (a dead run's staging directory goes); the tree is beside it.
        auto OutAfter = TreeContents(Out);
        std::erase_if(OutBefore, [](const auto& Entry) {
            return Entry.first.starts_with(".quillmere-staging-");
        });
        for (const auto& Entry : OutBefore)
            EXPECT_EQ(OutAfter[Entry.first], Entry.second) << Entry.first;
        EXPECT_EQ(ReadBytes(Out + "/" + Case.Published), EntryOf(MessageText("a")));
        EXPECT_EQ(ReadBytes(Out + "/" + Case.Published + ".sbd/B.sbd/C"),
                  EntryOf(MessageText("c")));
        EXPECT_EQ(ReadBytes(Out + "/" + Case.Published + ".msf"), "");
        for (const auto& Entry : OutAfter)
            EXPECT_FALSE(Entry.first.starts_with(".quillmere-staging-")) << Entry.first;
    }
}

// The error names the file by its absolute path, and where the user will find it (not in
// the staged tree), even when the target was given relative to the current directory.
TEST(Faults, CannotCreateNamesTheAbsolutePath) {
    class TNoScratchFile : public TForwardingOsFileSystem {
    public:
        std::unique_ptr<TOsFile> OpenFile(const std::string& Path,
                                          TFileStream::TMode Mode) override {
            if (EndsWith(Path, "Root.tmp"))
                throw EQuillmereError(InTheWayText(TOsEntryKind::Directory));
            return TForwardingOsFileSystem::OpenFile(Path, Mode);
        }
    } Faulty;
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    const fs::path Before = fs::current_path();
    fs::current_path(Dir / "");
    const TRecordedRun Run = RecordRun("src", TreeOptions("out", "Root", TMailStore::Mbox, Faulty));
    fs::current_path(Before);
    const std::string Tmp = Dir / "out/Root.tmp";
    EXPECT_EQ(Run.Error, CannotCreate("create file", Tmp, FolderInTheWay));
}

#ifdef __linux__

// ---------------------------------------------------------------------------------------
// A target on a tmpfs of 2 MiB that fills up. Needs root (mount); skipped otherwise.

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        fs::create_directories(FTarget);
        if (::mount("tmpfs", FTarget.c_str(), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        FMounted = true;
    }
    void TearDown() override {
        if (FMounted)
            ::umount2(FTarget.c_str(), MNT_DETACH);
    }
    void Grow() { // more room, the content kept
        ASSERT_EQ(::mount("tmpfs", FTarget.c_str(), "tmpfs", MS_REMOUNT, "size=16m"), 0)
            << std::strerror(errno);
    }
    // Fills the target with one file until only Left bytes stay free.
    void FillLeaving(std::size_t Left) {
        struct statvfs Info {};
        ASSERT_EQ(::statvfs(FTarget.c_str(), &Info), 0);
        const std::size_t Free = Info.f_bavail * Info.f_frsize;
        ASSERT_GT(Free, Left);
        WriteBytes(FTarget + "/filler", std::string(Free - Left, 'f'));
        ASSERT_EQ(fs::file_size(FTarget + "/filler"), Free - Left);
    }

    TTempDir FDir;
    std::string FSource = FDir / "src";
    std::string FTarget = FDir / "target";
    bool FMounted = false;
};

// The file that could not be written is named, and the system's reason given.
bool IsDiskFullError(const std::string& Error, const std::string& File) {
    return Error == MessageWithPath("Stream write error: " + SystemErrorText(ENOSPC), File);
}

// The third folder's message does not fit: the target stays as it was, an old mailbox of
// the same name included, and with room again a second run completes all, beside it.
TEST_F(FullDisk, MidFolderLeavesTheTargetAsItWas) {
    const std::string Big = MessageText("c", 3 * 1024 * 1024);
    WriteBytes(FSource + "/a.eml", MessageText("a"));
    WriteBytes(FSource + "/B/b.eml", MessageText("b", 300 * 1024));
    WriteBytes(FSource + "/B/C/c.eml", Big);
    WriteBytes(FTarget + "/Root.sbd/B.sbd/C", "old mailbox of C\r\n");
    WriteBytes(FTarget + "/Root.sbd/B.sbd/C.msf", "");
    const auto Before = TreeContents(FTarget);

    const TRecordedRun Failed = RecordRun(FSource, TreeOptions(FTarget));

    EXPECT_TRUE(IsDiskFullError(Failed.Error, FTarget + "/Root.sbd/B.sbd/C.tmp")) << Failed.Error;
    EXPECT_FALSE(HasSummary(Failed));
    EXPECT_EQ(TreeContents(FTarget), Before);

    Grow();
    const TRecordedRun Again = RecordRun(FSource, TreeOptions(FTarget));
    ASSERT_EQ(Again.Error, "");
    const std::string Root = FTarget + "/Root-20260131-084130"; // Root.sbd is there
    EXPECT_EQ(ReadBytes(Root), EntryOf(MessageText("a")));
    EXPECT_EQ(ReadBytes(Root + ".sbd/B"), EntryOf(MessageText("b", 300 * 1024)));
    EXPECT_EQ(ReadBytes(Root + ".sbd/B.sbd/C"), EntryOf(Big));
    EXPECT_EQ(ReadBytes(FTarget + "/Root.sbd/B.sbd/C"), "old mailbox of C\r\n");
}

// A folder small enough to stay in the writer's buffer meets the full disk only when the
// buffer goes to the file: the target keeps its old mailbox, and nothing else is there.
TEST_F(FullDisk, AtCommitLeavesTheOldMailbox) {
    WriteBytes(FSource + "/a.eml", MessageText("a", 150 * 1024));
    WriteBytes(FTarget + "/Root", "old mailbox\r\n");
    WriteBytes(FTarget + "/Root.msf", "");
    FillLeaving(64 * 1024);
    const auto Before = TreeContents(FTarget);

    const TRecordedRun Failed = RecordRun(FSource, TreeOptions(FTarget));

    EXPECT_TRUE(IsDiskFullError(Failed.Error, FTarget + "/Root.tmp")) << Failed.Error;
    EXPECT_EQ(TreeContents(FTarget), Before);

    fs::remove(FTarget + "/filler");
    const TRecordedRun Again = RecordRun(FSource, TreeOptions(FTarget));
    ASSERT_EQ(Again.Error, "");
    EXPECT_EQ(ReadBytes(FTarget + "/Root"), "old mailbox\r\n");
    EXPECT_EQ(ReadBytes(FTarget + "/Root-20260131-084130"), EntryOf(MessageText("a", 150 * 1024)));
}

// ---------------------------------------------------------------------------------------
// A target the user may not write to, a real permission fault: quillmere-convert runs as
// nobody (as root, whom permissions do not stop) or as the user (otherwise).

struct TCommandResult {
    int ExitCode = -1;
    std::string Out, Err;
};

TCommandResult RunConvertWithoutPrivileges(const TTempDir& Dir, const std::string& Source,
                                           const std::string& Target) {
    // A copy beside the fixture, so that nobody can run it whatever the checkout's rights.
    const std::string Program = Dir / "quillmere-convert";
    fs::copy_file(QUILLMERE_CONVERT_PATH, Program, fs::copy_options::overwrite_existing);
    fs::permissions(Program, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    std::string Command = "\"" + Program + "\" \"" + Source + "\" \"" + Target + "\" --name Root";
    if (::geteuid() == 0)
        Command = "setpriv --reuid=65534 --regid=65534 --clear-groups -- " + Command;
    Command += " > \"" + (Dir / "stdout.txt") + "\" 2> \"" + (Dir / "stderr.txt") + "\"";
    TCommandResult Result;
    const int Status = std::system(Command.c_str());
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Result.Out = ReadBytes(Dir / "stdout.txt");
    Result.Err = ReadBytes(Dir / "stderr.txt");
    return Result;
}

// A chain of folders below Top, each named Level, made through open folders: deeper than
// any path the system takes. Each level's descriptor, the top first; removed bottom-up.
class TDeepChain {
public:
    TDeepChain(const std::string& Top, const std::string& Level, std::size_t Levels)
        : FLevel(Level) {
        FFolders.push_back(::open(Top.c_str(), O_RDONLY | O_DIRECTORY));
        for (std::size_t I = 0; I < Levels; ++I) {
            EXPECT_EQ(::mkdirat(FFolders.back(), Level.c_str(), 0755), 0) << std::strerror(errno);
            FFolders.push_back(::openat(FFolders.back(), Level.c_str(), O_RDONLY | O_DIRECTORY));
        }
    }
    ~TDeepChain() {
        ::unlinkat(FFolders.back(), FileName, 0);
        for (std::size_t I = FFolders.size() - 1; I > 0; --I) {
            ::close(FFolders[I]);
            ::unlinkat(FFolders[I - 1], FLevel.c_str(), AT_REMOVEDIR);
        }
        ::close(FFolders[0]);
    }
    // Text as a message file in the deepest folder.
    void WriteDeepest(const std::string& Text) {
        const int Fd = ::openat(FFolders.back(), FileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(Fd, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
        ::close(Fd);
    }

private:
    static constexpr const char* FileName = "deep.eml";
    std::string FLevel;
    std::vector<int> FFolders;
};

// A source folder whose path the system refuses as too long is passed over, named, with
// the system's reason, and counted; the rest is converted.
TEST(Faults, FolderWhosePathIsTooLongIsSkippedByName) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    const std::string Level(200, 'L');
    TDeepChain Chain(Dir / "src", Level, 25); // some 5,000 characters
    Chain.WriteDeepest(MessageText("deep"));

    const TRecordedRun Run = RecordRun(Dir / "src", TreeOptions(Dir / "out"));

    ASSERT_EQ(Run.Error, "");
    // The first level the system does not reach.
    std::string TooLong = Dir / "src";
    while (TooLong.size() < PATH_MAX - 1)
        TooLong += "/" + Level;
    EXPECT_THAT(Run.Log, Contains("Skipped folder that could not be read (" +
                                  SystemErrorText(ENAMETOOLONG) + "): " + TooLong));
    EXPECT_EQ(Run.Log.back(), "Thunderbird mailbox build completed, but 1 folder could not be "
                              "read: the conversion is incomplete.");
    EXPECT_EQ(ReadBytes(Dir / "out/Root"), EntryOf(MessageText("a")));
}

// For real, without the rights to read a folder: the command line says so as the engine
// does, and ends with its own exit status for a conversion that is not complete.
TEST(Faults, FolderWithoutReadPermissionGivesAnIncompleteRun) {
    if (::geteuid() == 0 && std::system("setpriv --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv (util-linux) is needed to drop root's rights";
    TTempDir Dir;
    fs::permissions(Dir / "", fs::perms::all);
    WriteBytes(Dir / "src/a.eml", MessageText("a"));
    WriteBytes(Dir / "src/Locked/b.eml", MessageText("b"));
    fs::create_directories(Dir / "out");
    for (const std::string& Path : {Dir / "src", Dir / "src/a.eml", Dir / "out"})
        fs::permissions(Path, fs::perms::all);
    fs::permissions(Dir / "src/Locked", fs::perms::owner_all);

    const TCommandResult R = RunConvertWithoutPrivileges(Dir, Dir / "src", Dir / "out");

    EXPECT_EQ(R.ExitCode, 3) << R.Out << R.Err;
    EXPECT_THAT(R.Out, HasSubstr("Skipped folder that could not be read (" +
                                 SystemErrorText(EACCES) + "): " + (Dir / "src/Locked") + "\n"));
    EXPECT_THAT(R.Out, HasSubstr(", MalformedHeaders=0, Unreadable=1\n\nThunderbird mailbox "
                                 "build completed, but 1 folder could not be read: the "
                                 "conversion is incomplete.\n"));
    EXPECT_EQ(R.Err, "");
}

TEST(Faults, TargetWithoutWritePermissionFailsCleanly) {
    if (::geteuid() == 0 && std::system("setpriv --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv (util-linux) is needed to drop root's rights";
    struct TCase {
        std::string Name;
        std::string Target;  // relative to the locked directory
        std::string Kind;    // of what the run fails to create
        std::string Refused; // its path relative to the locked directory
    };
    // A folder that cannot be made is reported at once, not the first file in it: the
    // staging directory, or the target itself.
    const std::vector<TCase> Cases = {
        {"target itself", "", "folder", ".quillmere-staging-Root"},
        {"target inside it", "new", "folder", "new"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        fs::permissions(Dir / "", fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        WriteBytes(Dir / "src/a.eml", MessageText("a"));
        fs::create_directories(Dir / "locked");
        for (const std::string& Path : {Dir / "src", Dir / "src/a.eml"})
            fs::permissions(Path, fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::add);
        fs::permissions(Dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        const std::string Target =
            Case.Target.empty() ? Dir / "locked" : Dir / ("locked/" + Case.Target);

        const TCommandResult R = RunConvertWithoutPrivileges(Dir, Dir / "src", Target);

        EXPECT_EQ(R.ExitCode, 1) << R.Out << R.Err;
        EXPECT_THAT(R.Err, HasSubstr("Cannot create " + Case.Kind + " \"" +
                                     (Dir / ("locked/" + Case.Refused)) + "\". " +
                                     SystemErrorText(EACCES)));
        EXPECT_THAT(R.Out, Not(HasSubstr("Summary:")));
        EXPECT_TRUE(fs::is_empty(Dir / "locked"));
        fs::permissions(Dir / "locked", fs::perms::owner_write, fs::perm_options::add);
    }
}

#endif // __linux__

} // namespace
