// The maildir writer: one file per message with the exact bytes, written in tmp/ and moved
// into cur/ when complete, running numbers that never replace a file, the empty .msf.

#include "builder/store/MaildirWriter.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "tests/BuilderTestSupport.h"
#include "tests/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

using namespace BuilderTest;

namespace {

std::vector<std::string> Names(const std::string& Dir) {
    std::vector<std::string> Found;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir))
        Found.push_back(Entry.path().filename().string());
    std::sort(Found.begin(), Found.end());
    return Found;
}

// The placeholder as a message file: the mailbox entry without separator and closing line.
std::string PlaceholderFile(const std::string& Reason, const std::string& FileName) {
    const std::string Entry = PlaceholderEntry(Reason, FileName);
    return Entry.substr(FixedSeparator.size(), Entry.size() - FixedSeparator.size() - 2);
}

} // namespace

TEST(MaildirWriter, WritesEachMessageAsItCameIntoAFileOfItsOwn) {
    TTempDir Dir;
    {
        TMaildirWriter Writer(NativeOsFileSystem(), Dir / "", "Root.sbd/Inbox", FixedClock());
        Writer.BeginEntry(THeaderDate::Present);
        Writer.WriteLine("From: a@example.com");
        Writer.WriteLine("");
        Writer.WriteLinePiece(">Fr", TPieceEnd::Continues); // no ">From " escaping
        Writer.WriteLinePiece("om here", TPieceEnd::EndsLine);
        // Whole lines in runs; LF alone becomes CR LF, a "From " line goes with the rest.
        EXPECT_EQ(Writer.WritePlainLines("one\ntwo\r\nFrom x\r\n>From y\nlast"), 25u);
        Writer.WriteLine("last");
        Writer.EndEntry();
        Writer.WriteMalformed("Malformed EML: unable to read file", "bad\n.eml");
        EXPECT_FALSE(Exists(Dir / "Root.sbd/Inbox.msf")); // only the complete folder has one
        Writer.Commit();
    }
    const std::string Cur = Dir / "Root.sbd/Inbox/cur";
    EXPECT_EQ(Names(Cur), (std::vector<std::string>{"00000001.eml", "00000002.eml"}));
    EXPECT_EQ(
        ReadBytes(Cur + "/00000001.eml"),
        "From: a@example.com\r\n\r\n>From here\r\none\r\ntwo\r\nFrom x\r\n>From y\r\nlast\r\n");
    EXPECT_EQ(ReadBytes(Cur + "/00000002.eml"),
              PlaceholderFile("Malformed EML: unable to read file", "bad?.eml"));
    EXPECT_TRUE(Names(Dir / "Root.sbd/Inbox/tmp").empty());
    EXPECT_TRUE(Exists(Dir / "Root.sbd/Inbox.msf"));
    EXPECT_EQ(ReadBytes(Dir / "Root.sbd/Inbox.msf"), "");
}

TEST(MaildirWriter, AFolderWithoutMessagesStillGetsCurAndItsMsf) {
    TTempDir Dir;
    TMaildirWriter(NativeOsFileSystem(), Dir / "", "Parent", FixedClock()).Commit();
    EXPECT_TRUE(Names(Dir / "Parent/cur").empty());
    EXPECT_EQ(Names(Dir / ""), (std::vector<std::string>{"Parent", "Parent.msf"}));
}

TEST(MaildirWriter, AMessageLeftUnfinishedNeverReachesCur) {
    TTempDir Dir;
    {
        TMaildirWriter Writer(NativeOsFileSystem(), Dir / "", "Box", FixedClock());
        Writer.BeginEntry(THeaderDate::Present);
        Writer.WriteLine("Subject: half");
    } // as when a run ends with an error in the middle of a message
    EXPECT_TRUE(Names(Dir / "Box/cur").empty());
    EXPECT_EQ(ReadBytes(Dir / "Box/tmp/00000001.eml"), "Subject: half\r\n");

    // A run that fails discards the message it was writing; the complete ones stay.
    {
        TMaildirWriter Writer(NativeOsFileSystem(), Dir / "", "Other", FixedClock());
        Writer.WriteMalformed("complete");
        Writer.BeginEntry(THeaderDate::Present);
        Writer.WriteLine("Subject: half");
        Writer.Discard();
    }
    EXPECT_EQ(Names(Dir / "Other/cur"), std::vector<std::string>{"00000001.eml"});
    EXPECT_TRUE(Names(Dir / "Other/tmp").empty());
}

TEST(MaildirWriter, NumbersGoOnAfterTheFilesAlreadyInCur) {
    TTempDir Dir;
    WriteBytes(Dir / "Box/cur/00000007.eml", "seven");
    WriteBytes(Dir / "Box/cur/00000012.eml", "twelve");
    WriteBytes(Dir / "Box/cur/9.eml", "nine, listed last");
    WriteBytes(Dir / "Box/cur/00000700.txt", "other");
    {
        TMaildirWriter Writer(NativeOsFileSystem(), Dir / "", "Box", FixedClock());
        Writer.WriteMalformed("x");
        Writer.Commit();
    }
    // After the highest number, not after the last name listed.
    EXPECT_EQ(Names(Dir / "Box/cur"),
              (std::vector<std::string>{"00000007.eml", "00000012.eml", "00000013.eml",
                                        "00000700.txt", "9.eml"}));
    EXPECT_EQ(ReadBytes(Dir / "Box/cur/00000007.eml"), "seven");
    EXPECT_EQ(TMaildirWriter::MessageFileName(123456789), "123456789.eml");
}

namespace {

// Runs What just before the system's move of a message file into cur/.
class TBeforeTheMove : public TForwardingOsFileSystem {
public:
    std::function<void()> What;
    void MoveFile(const std::string& Source, const std::string& Dest) override {
        if (What)
            What();
        TForwardingOsFileSystem::MoveFile(Source, Dest);
    }
};

} // namespace

// The file is made and moved first and what stands in the way is looked at only after a
// failure: the message still names the file and the cause, as a look beforehand would.
TEST(MaildirWriter, NamesTheFileAndTheCauseOfAFailure) {
    enum class TStep { Create, Move };
    struct TCase {
        const char* Name;
        TStep Step;
        std::function<void(const TTempDir&)> Fault;
        std::string Reason; // empty: the system's own text for a missing folder
    };
    const std::vector<TCase> Cases = {
        {"a folder where the file is made", TStep::Create,
         [](const TTempDir& Dir) {
             std::filesystem::create_directories(Dir / "Box/tmp/00000001.eml");
         },
         "A folder stands at that path"},
        {"tmp gone", TStep::Create,
         [](const TTempDir& Dir) { std::filesystem::remove_all(Dir / "Box/tmp"); }, ""},
        {"a folder of its name in cur", TStep::Move,
         [](const TTempDir& Dir) {
             std::filesystem::create_directories(Dir / "Box/cur/00000001.eml");
         },
         "The specified file already exists"},
        {"the file gone from tmp", TStep::Move,
         [](const TTempDir& Dir) { std::filesystem::remove(Dir / "Box/tmp/00000001.eml"); },
         "The specified file was not found"},
        {"cur gone", TStep::Move,
         [](const TTempDir& Dir) { std::filesystem::remove_all(Dir / "Box/cur"); },
         "The specified path was not found"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        TBeforeTheMove System;
        TMaildirWriter Writer(System, Dir / "", "Box", FixedClock());
        const std::string Path =
            Dir / (Case.Step == TStep::Create ? "Box/tmp/00000001.eml" : "Box/cur/00000001.eml");
        std::string Reason = Case.Reason;
        if (Case.Step == TStep::Create) {
            Case.Fault(Dir);
            if (Reason.empty())
                Reason = ErrorOf([&] {
                    NativeOsFileSystem().OpenFile(Path, TFileStream::TMode::CreateScratch);
                });
        } else {
            Writer.BeginEntry(THeaderDate::Present);
            Writer.WriteLine("Subject: s");
            System.What = [&] { Case.Fault(Dir); };
        }
        EXPECT_EQ(ErrorOf([&] {
                      if (Case.Step == TStep::Create)
                          Writer.BeginEntry(THeaderDate::Present);
                      else
                          Writer.EndEntry();
                  }),
                  MessageWithPath("Cannot create file \"" + Path + "\". " + Reason, Path));
        Writer.Discard();
    }
}

// Thunderbird lists a message file only once its header has ended: one that is all header
// gets the empty line its mailbox entry would have had from the closing line.
TEST(MaildirWriter, EndsAHeaderThatReachesTheEndOfTheFile) {
    struct TCase {
        const char* Name;
        std::function<void(TMaildirWriter&)> Write;
        std::string File;
    };
    const std::vector<TCase> Cases = {
        {"header lines only",
         [](TMaildirWriter& W) {
             W.WriteLine("From: a");
             W.WriteLine("Subject: s");
         },
         "From: a\r\nSubject: s\r\n\r\n"},
        {"header lines only, in a run", [](TMaildirWriter& W) { W.WritePlainLines("From: a\n"); },
         "From: a\r\n\r\n"},
        {"a line of an empty piece and text is no empty line",
         [](TMaildirWriter& W) {
             W.WriteLinePiece("", TPieceEnd::Continues);
             W.WriteLinePiece("From: a", TPieceEnd::EndsLine);
         },
         "From: a\r\n\r\n"},
        {"an empty line ends the header",
         [](TMaildirWriter& W) {
             W.WriteLine("From: a");
             W.WriteLine("");
         },
         "From: a\r\n\r\n"},
        {"an empty line in a run", [](TMaildirWriter& W) { W.WritePlainLines("From: a\n\nb\n"); },
         "From: a\r\n\r\nb\r\n"},
        {"an empty line in a run with CR LF",
         [](TMaildirWriter& W) { W.WritePlainLines("From: a\r\n\r\nb\r\n"); },
         "From: a\r\n\r\nb\r\n"},
        {"an empty line opening a run",
         [](TMaildirWriter& W) {
             W.WriteLine("From: a");
             W.WritePlainLines("\r\nb\n");
         },
         "From: a\r\n\r\nb\r\n"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        {
            TMaildirWriter Writer(NativeOsFileSystem(), Dir / "", "Box", FixedClock());
            Writer.BeginEntry(THeaderDate::Present);
            Case.Write(Writer);
            Writer.EndEntry();
            // The next message starts afresh.
            Writer.BeginEntry(THeaderDate::Present);
            Writer.WriteLine("Subject: next");
            Writer.Commit();
        }
        EXPECT_EQ(ReadBytes(Dir / "Box/cur/00000001.eml"), Case.File);
        EXPECT_EQ(ReadBytes(Dir / "Box/cur/00000002.eml"), "Subject: next\r\n\r\n");
    }
}

// A header without Date: gets the entry's date at its top, in the clock's local time with
// its offset; one with Date: is left alone, as is the placeholder, which has its own.
TEST(MaildirWriter, PutsTheEntrysDateAtTheTopOfAHeaderWithoutOne) {
    using namespace std::chrono;
    TFakeClock Clock(FixedInstant);
    Clock.Zone = [](sys_seconds Instant) { return UtcCalendarTime(Instant - minutes{210}); };
    const TLocalTime Envelope{2002, 3, 5, 9, 8, 7, 2};
    struct TCase {
        const char* Name;
        std::function<void(TMaildirWriter&)> Begin;
        std::string DateLine; // empty: none
    };
    const std::vector<TCase> Cases = {
        {"the time of writing", [](TMaildirWriter& W) { W.BeginEntry(THeaderDate::Missing); },
         "Date: Sat, 31 Jan 2026 05:11:30 -0330\r\n"},
        {"a local time", [&](TMaildirWriter& W) { W.BeginEntry(Envelope, THeaderDate::Missing); },
         "Date: Tue, 05 Mar 2002 09:08:07 -0330\r\n"},
        {"an instant", [](TMaildirWriter& W) { W.BeginEntry(FileInstant, THeaderDate::Missing); },
         "Date: Mon, 03 Jun 2019 10:35:09 -0330\r\n"},
        {"a header with Date:",
         [](TMaildirWriter& W) { W.BeginEntry(FileInstant, THeaderDate::Present); }, ""},
        {"a header with Date:, dated by a local time",
         [&](TMaildirWriter& W) { W.BeginEntry(Envelope, THeaderDate::Present); }, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        {
            TMaildirWriter Writer(NativeOsFileSystem(), Dir / "", "Box", Clock);
            Case.Begin(Writer);
            Writer.WriteLine("Subject: s");
            Writer.Commit();
        }
        EXPECT_EQ(ReadBytes(Dir / "Box/cur/00000001.eml"), Case.DateLine + "Subject: s\r\n\r\n");
    }
}

namespace {

// A file of the name the writer moves to turns up in cur/ just before the system's move,
// after every check the writer or the file layer could make.
class TFileAppearsAtTheMove : public TForwardingOsFileSystem {
public:
    bool Armed = false;
    void MoveFile(const std::string& Source, const std::string& Dest) override {
        if (Armed)
            WriteBytes(Dest, "appeared meanwhile");
        TForwardingOsFileSystem::MoveFile(Source, Dest);
    }
};

} // namespace

// The move into cur/ never replaces a file, whenever it came; the message that did not get
// there leaves nothing behind in tmp/ once the failed run discards it.
TEST(MaildirWriter, TheMoveIntoCurNeverReplacesAFile) {
    for (const bool DuringTheMove : {false, true}) {
        SCOPED_TRACE(DuringTheMove ? "during the move" : "before the move");
        TTempDir Dir;
        TFileAppearsAtTheMove Appearing;
        TMaildirWriter Writer(Appearing, Dir / "", "Box", FixedClock());
        Writer.BeginEntry(THeaderDate::Present);
        Writer.WriteLine("Subject: mine");
        if (DuringTheMove)
            Appearing.Armed = true;
        else
            WriteBytes(Dir / "Box/cur/00000001.eml", "appeared meanwhile");
        const std::string Final = Dir / "Box/cur/00000001.eml";
        try {
            Writer.EndEntry();
            FAIL() << "no error";
        } catch (const EQuillmereError& Error) {
            EXPECT_EQ(std::string(Error.what()).rfind("Cannot create file \"" + Final + "\"", 0),
                      0u)
                << Error.what();
        }
        EXPECT_EQ(ReadBytes(Final), "appeared meanwhile");
        EXPECT_EQ(Names(Dir / "Box/tmp"), std::vector<std::string>{"00000001.eml"});
        Writer.Discard();
        EXPECT_TRUE(Names(Dir / "Box/tmp").empty());
        EXPECT_EQ(Names(Dir / "Box/cur"), std::vector<std::string>{"00000001.eml"});
    }
}
