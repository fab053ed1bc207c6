// The build run over small trees made in a temporary directory: layout, counters, log lines,
// progress numbers, the header rule, rejected files, names, errors in the middle of a run.

#include "builder/message/MessageReader.h"
#include "builder/message/MessageTransfer.h"
#include "builder/store/MailboxWriter.h"
#include "builder/store/MaildirWriter.h"
#include "builder/walk/MailboxNames.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/DryRunFileSystem.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "tests/BuilderTestSupport.h"
#include "tests/RecordingFileSystem.h"
#include "tests/ZipBytes.h"
#include "text/Utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

using namespace BuilderTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

const std::string MissingHeaders = "Malformed EML: missing required headers";
const std::string Unreadable = "Malformed EML: unable to read file";

// A run over Source with the given options, its files last changed at FileInstant.
TRecordedRun BuildTree(const std::string& Source, const std::string& Output,
                       const std::string& RootName = "Root", bool Recursive = true,
                       TMailStore Store = TMailStore::Mbox,
                       TOsFileSystem& System = NativeOsFileSystem()) {
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(PathOf(Source)))
        if (Entry.is_regular_file())
            SetModifiedTime(Utf8Of(Entry.path()), FileInstant);
    TMailboxOptions Options = TreeOptions(Output, RootName, Store, System);
    Options.Recursive = Recursive;
    TRecordedRun Run = RecordRun(Source, Options);
    EXPECT_EQ(Run.Error, "");
    return Run;
}

const std::string Message = MessageText("s");

// An entry whose header has no Date:, dated by its file.
std::string FileDatedEntryOf(const std::string& Lines) {
    return FileTimeSeparator + Lines + "\r\n";
}

// Passes every call through, except that the files whose names end in FailName fail as the
// flag says: on opening, or on the first read.
class TFailingFiles : public TForwardingOsFileSystem {
public:
    TFailingFiles(std::string FailName, bool FailOnOpen)
        : FFailName(std::move(FailName)), FFailOnOpen(FailOnOpen) {}

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        const bool Hit =
            Path.size() >= FFailName.size() &&
            Path.compare(Path.size() - FFailName.size(), FFailName.size(), FFailName) == 0;
        if (Hit && FFailOnOpen)
            throw EQuillmereError("The process cannot access the file");
        auto File = TForwardingOsFileSystem::OpenFile(Path, Mode);
        return Hit ? std::make_unique<TBrokenRead>(std::move(File)) : std::move(File);
    }

private:
    class TBrokenRead : public TForwardingOsFile {
    public:
        using TForwardingOsFile::TForwardingOsFile;
        std::size_t Read(void*, std::size_t) override {
            throw EQuillmereError("The device is not ready");
        }
    };
    std::string FFailName;
    bool FFailOnOpen;
};

} // namespace

TEST(ThunderbirdMailboxBuilder, BuildsTheFolderLayoutAndLogsEveryStep) {
    TTempDir Dir;
    const std::string Src = Dir / "src";
    const std::string Out = Dir / "out";
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "src/Inbox/b.eml", Message);
    const std::string NoSender = "A note\r\nof two lines\r\nSubject: no sender\r\n";
    WriteBytes(Dir / "src/Inbox/Old/c.eml", NoSender);
    WriteBytes(Dir / "src/Years/2019/d.eml", Message);
    // No .eml anywhere below Empty: no folder for it, nor for anything in it.
    WriteBytes(Dir / "src/Empty/Deeper/Deepest/report.pdf", "not a message");
    std::filesystem::create_directories(Dir / "src/Empty/Deeper/Bare");
    WriteBytes(Dir / "src/notes.txt", "not a message");

    const TRecordedRun R = BuildTree(Src, Out, "Root");

    // Paths as the run forms them, with the host's separator.
    const std::string Root = CombinePath(Out, "Root");
    const std::string Inbox = CombinePath(Root + ".sbd", "Inbox");
    const std::string Old = CombinePath(Inbox + ".sbd", "Old");
    const std::string Y2019 = CombinePath(CombinePath(Root + ".sbd", "Years") + ".sbd", "2019");
    const std::string SrcInbox = CombinePath(Src, "Inbox");
    const std::string SrcYears = CombinePath(Src, "Years");
    EXPECT_EQ(R.Log.front(), "Starting Thunderbird mailbox build. Root=\"Root\", Total EML=4");
    EXPECT_EQ(std::vector<std::string>(R.Log.end() - 3, R.Log.end()),
              (std::vector<std::string>{"Summary: Folders=5, Mailboxes=4, EML=4, MalformedRead=0, "
                                        "MalformedHeaders=1",
                                        "", "Thunderbird mailbox build completed."}));
    // Parent before children; siblings in name order.
    const std::string SrcOld = CombinePath(SrcInbox, "Old");
    EXPECT_EQ(std::vector<std::string>(R.Log.begin() + 1, R.Log.end() - 3),
              (std::vector<std::string>{
                  "Creating mailbox \"" + Root + "\" from 1 EML file(s) in \"" + Src + "\"",
                  "Created mailbox and MSF: " + Root,
                  "Creating mailbox \"" + Inbox + "\" from 1 EML file(s) in \"" + SrcInbox + "\"",
                  "Created mailbox and MSF: " + Inbox,
                  "Creating mailbox \"" + Old + "\" from 1 EML file(s) in \"" + SrcOld + "\"",
                  "Malformed EML (missing headers): " + CombinePath(SrcOld, "c.eml"),
                  "Created mailbox and MSF: " + Old, "No EML files in: " + SrcYears,
                  "Creating mailbox \"" + Y2019 + "\" from 1 EML file(s) in \"" +
                      CombinePath(SrcYears, "2019") + "\"",
                  "Created mailbox and MSF: " + Y2019,
                  // The files that are no mail, said once, so that the count is explained.
                  "Not converted: 1 .pdf, 1 .txt"}));

    // Every folder with a .sbd directory has a mailbox file, an empty one where it had no
    // messages: Thunderbird shows nothing below a .sbd without one.
    EXPECT_EQ(TreeNames(Out),
              (std::vector<std::string>{
                  "Root", "Root.msf", "Root.sbd/", "Root.sbd/Inbox", "Root.sbd/Inbox.msf",
                  "Root.sbd/Inbox.sbd/", "Root.sbd/Inbox.sbd/Old", "Root.sbd/Inbox.sbd/Old.msf",
                  "Root.sbd/Years", "Root.sbd/Years.msf", "Root.sbd/Years.sbd/",
                  "Root.sbd/Years.sbd/2019", "Root.sbd/Years.sbd/2019.msf"}));
    EXPECT_EQ(ReadBytes(Root), EntryOf(Message));
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/Years"), "");
    EXPECT_EQ(ReadBytes(Old), PlaceholderEntry(MissingHeaders, "c.eml"));

    // Each file with the bytes read from the files before it.
    const std::uint64_t Size = Message.size();
    EXPECT_THAT(
        R.Progress,
        ElementsAre(std::make_tuple(1, 4, CombinePath(Src, "a.eml"), 0),
                    std::make_tuple(2, 4, CombinePath(SrcInbox, "b.eml"), Size),
                    std::make_tuple(3, 4, CombinePath(SrcOld, "c.eml"), 2 * Size),
                    std::make_tuple(4, 4, CombinePath(CombinePath(SrcYears, "2019"), "d.eml"),
                                    2 * Size + NoSender.size())));
}

// In maildir form the same walk writes one file per message, as it came, with the same log
// lines and summary; a folder with only subfolders gets its empty "cur".
TEST(ThunderbirdMailboxBuilder, MaildirFormWritesOneFilePerMessageWithTheSameLog) {
    TTempDir Dir;
    const std::string Src = Dir / "src";
    const std::string Body = "From: a@example.com\r\nDate: Sat, 31 Jan 2026 08:00:00 +0000\r\n\r\n"
                             "From here\r\n>From there\r\n";
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "src/b.eml", "From a@example.com Sat Jan 31 08:00:00 2026\n" + Body);
    WriteBytes(Dir / "src/Inbox/c.eml", "no header at all\r\n");
    WriteBytes(Dir / "src/Parent/Child/d.eml", Message);
    std::filesystem::create_directories(Dir / "src/Empty");

    const TRecordedRun Mbox = BuildTree(Src, Dir / "mbox");
    const TRecordedRun Maildir = BuildTree(Src, Dir / "maildir", "Root", true, TMailStore::Maildir);
    std::vector<std::string> MboxLog;
    for (std::string Line : Mbox.Log) {
        if (const std::size_t At = Line.find(Dir / "mbox"); At != std::string::npos)
            Line.replace(At, (Dir / "mbox").size(), Dir / "maildir");
        MboxLog.push_back(Line);
    }
    EXPECT_EQ(Maildir.Log, MboxLog);
    EXPECT_EQ(Maildir.Progress.size(), 4u);

    std::vector<std::string> Expected = {"Root/",
                                         "Root/cur/",
                                         "Root/cur/00000001.eml",
                                         "Root/cur/00000002.eml",
                                         "Root/tmp/",
                                         "Root.msf",
                                         "Root.sbd/",
                                         "Root.sbd/Inbox/",
                                         "Root.sbd/Inbox/cur/",
                                         "Root.sbd/Inbox/cur/00000001.eml",
                                         "Root.sbd/Inbox/tmp/",
                                         "Root.sbd/Inbox.msf",
                                         "Root.sbd/Parent/",
                                         "Root.sbd/Parent/cur/",
                                         "Root.sbd/Parent/tmp/",
                                         "Root.sbd/Parent.msf",
                                         "Root.sbd/Parent.sbd/",
                                         "Root.sbd/Parent.sbd/Child/",
                                         "Root.sbd/Parent.sbd/Child/cur/",
                                         "Root.sbd/Parent.sbd/Child/cur/00000001.eml",
                                         "Root.sbd/Parent.sbd/Child/tmp/",
                                         "Root.sbd/Parent.sbd/Child.msf"};
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(TreeNames(Dir / "maildir"), Expected);
    // Conversion order is the listing's; the envelope line is left out, "From " lines stay.
    const bool AFirst = ReadBytes(Dir / "maildir/Root/cur/00000001.eml") == Message;
    EXPECT_EQ(ReadBytes(Dir / (AFirst ? "maildir/Root/cur/00000002.eml"
                                      : "maildir/Root/cur/00000001.eml")),
              Body);
    const std::string Placeholder = PlaceholderEntry(MissingHeaders, "c.eml");
    EXPECT_EQ(
        ReadBytes(Dir / "maildir/Root.sbd/Inbox/cur/00000001.eml"),
        Placeholder.substr(FixedSeparator.size(), Placeholder.size() - FixedSeparator.size() - 2));
}

TEST(ThunderbirdMailboxBuilder, TransfersEachFileByTheHeaderRule) {
    // The log lines of a file without both "From:" and "Date:" (each counted): a placeholder,
    // or a message written whole that lacks one, dated as its separator is.
    const std::string Placeholder = "Malformed EML (missing headers): ";
    const std::string NoDateFile = "Converted without a Date: line, dated by the file: ";
    const std::string NoDateEnvelope =
        "Converted without a Date: line, dated by the envelope line: ";
    const std::string NoFrom = "Converted without a From: line: ";
    const std::string Neither = "Converted without a From: or Date: line, dated by the file: ";
    struct TCase {
        const char* Name;
        std::string File;
        std::string Mailbox;     // empty: the missing-headers placeholder
        std::string Logged = {}; // the line that names the file, if any
    };
    // Thunderbird needs two header field lines after a separator: a header of one gets a
    // status line that changes nothing.
    const std::string Added = "X-Mozilla-Status: 0000\r\n";
    const std::vector<TCase> Cases = {
        {"Date before From", "Date: d\nX: 1\nFrom: f\nbody",
         EntryOf("Date: d\r\nX: 1\r\nFrom: f\r\nbody\r\n")},
        {"any letter case", "DATE: d\r\nfrom: f\r\n", EntryOf("DATE: d\r\nfrom: f\r\n")},
        {"Date only in the body: dated by the file", "From: f\n\nbody\nDate: late\nend\n",
         FileDatedEntryOf(Added + "From: f\r\n\r\nbody\r\nDate: late\r\nend\r\n")},
        {"lines held before both are escaped", "X: 1\nFrom x\nFrom: f\nDate: d\n",
         EntryOf("X: 1\r\n>From x\r\nFrom: f\r\nDate: d\r\n")},
        {"mbox envelope line is left out", "From f@x Sat Jan 31 2026\nFrom: f\nDate: d\nFrom x\n",
         EntryOf("From: f\r\nDate: d\r\n>From x\r\n")},
        {"lone CR and CR CR LF", "From: f\rDate: d\r\r\nb",
         EntryOf("From: f\r\nDate: d\r\n\r\nb\r\n")},
        {"byte-order mark before From:",
         "\xEF\xBB\xBF"
         "From: f\nDate: d\n",
         EntryOf("From: f\r\nDate: d\r\n")},
        {"8-bit text byte for byte", "From: f\nDate: d\n\nCaf\xE9 \xFC\n",
         EntryOf("From: f\r\nDate: d\r\n\r\nCaf\xE9 \xFC\r\n")},
        {"UTF-16 decoded to UTF-8", Utf16LE(u"From: f\r\nDate: d\r\n\r\n\u00E9\xD800"),
         EntryOf("From: f\r\nDate: d\r\n\r\n\xC3\xA9\xEF\xBF\xBD\r\n")},
        // A header at the top of the file is written whole without one of the two lines.
        {"a draft without Date:", "From: f\nSubject: draft\n\ntext\n",
         FileDatedEntryOf("From: f\r\nSubject: draft\r\n\r\ntext\r\n"), NoDateFile},
        {"empty and blank lines before a draft's header", "\n \t\n\r\nFrom: f\nSubject: draft\n",
         FileDatedEntryOf("From: f\r\nSubject: draft\r\n"), NoDateFile},
        {"a bounce without From:", "Date: d\nSubject: bounce\n\ntext\n",
         EntryOf("Date: d\r\nSubject: bounce\r\n\r\ntext\r\n"), NoFrom},
        {"a note with neither", "Subject: note\n\ntext\n",
         FileDatedEntryOf(Added + "Subject: note\r\n\r\ntext\r\n"), Neither},
        {"Dated: is no Date:", "Dated: d\nFrom: f\n", FileDatedEntryOf("Dated: d\r\nFrom: f\r\n"),
         NoDateFile},
        {"From-Name: is no From:", "From-Name: f\nDate: d\n",
         EntryOf("From-Name: f\r\nDate: d\r\n"), NoFrom},
        {"blank before the name", " From: f\nDate: d\n", EntryOf(Added + "Date: d\r\n"), NoFrom},
        {"blank before the colon", "From : f\nDate: d\n", EntryOf(Added + "Date: d\r\n"), NoFrom},
        {"mbox envelope line is no From:", "From f@x Sat Jan 31 2026\nDate: d\n",
         EntryOf(Added + "Date: d\r\n"), NoFrom},
        {"dated by its envelope line", "From f@x  Tue Mar  5 09:08:07 2002\nFrom: f\n\nb\n",
         "From - Tue Mar 05 09:08:07 2002\r\n" + Added + "From: f\r\n\r\nb\r\n\r\n",
         NoDateEnvelope},
        {"an envelope line without a date of that form", "From f@x Sat Jan 31 2026\nFrom: f\n",
         FileDatedEntryOf(Added + "From: f\r\n"), NoDateFile},
        {"one line of text before the header", "Preamble\r\nSubject: s\r\n",
         FileDatedEntryOf(Added + "Subject: s\r\n"), Neither},
        // Two lines of other text: a note, whose first line like "name:" comes later.
        {"a note", "Shopping\nfor the weekend\nremember: milk\n", "", Placeholder},
        {"a note with both lines later on", "Shopping\nfor the weekend\nFrom: me\nDate: now\n",
         EntryOf("From: me\r\nDate: now\r\n")},
        {"empty file", "", "", Placeholder},
        {"no header field line", "just text\n", "", Placeholder},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        WriteBytes(Dir / "src/m.eml", Case.File);
        const TRecordedRun R = BuildTree(Dir / "src", Dir / "out");
        const std::string Expected =
            Case.Mailbox.empty() ? PlaceholderEntry(MissingHeaders, "m.eml") : Case.Mailbox;
        EXPECT_EQ(ReadBytes(Dir / "out/Root"), Expected);
        const bool Counted = !Case.Logged.empty();
        EXPECT_THAT(R.Log[R.Log.size() - 3],
                    HasSubstr(Counted ? "MalformedHeaders=1" : "MalformedHeaders=0"));
        std::vector<std::string> Named; // the lines that say what the file lacks
        for (const std::string& Line : R.Log)
            if (Line.starts_with("Malformed") || Line.starts_with("Converted"))
                Named.push_back(Line);
        EXPECT_EQ(Named, Counted ? std::vector<std::string>{Case.Logged + (Dir / "src/m.eml")}
                                 : std::vector<std::string>{});
    }
}

TEST(ThunderbirdMailboxBuilder, HeaderBufferPastItsLimitReadsTheFileAgain) {
    // A bounded buffer must give the same mailbox as an unbounded one, also when the limit
    // falls inside a line that comes in pieces.
    TTempDir Dir;
    std::string File = "From f@example.com Sat Jan 31 08:41:30 2026\r\nFrom: f\r\n";
    for (int I = 0; I < 50; ++I)
        File += "X-Line-" + std::to_string(I) + ": " + std::string(I * 7, 'v') + "\r\n";
    File += "From x\r\nDate: d\r\nbody\r\n";
    WriteBytes(Dir / "m.eml", File);
    const std::string Never = "From: only\r\nSubject: s\r\n" + std::string(5000, 'z') + "\r\n";
    WriteBytes(Dir / "never.eml", Never);
    WriteBytes(Dir / "note.eml", "A note\r\nof two lines\r\n" + Never);
    SetModifiedTime(Dir / "never.eml", FileInstant);

    auto Transfer = [&](const std::string& Name, std::size_t Limit) {
        const std::string Box = Dir / ("box-" + std::to_string(Limit));
        TTransferResult Result;
        {
            TMailboxWriter Writer(NativeOsFileSystem(), Box, FixedClock());
            TFileStream Stream(Dir / Name, TFileStream::TMode::OpenRead);
            TMessageReader Reader(64);
            Reader.Start(Stream);
            TMessageTransfer Transfer(Limit);
            Result = Transfer.Run(Reader, Writer);
        }
        return std::make_pair(Result, ReadBytes(Box + ".tmp"));
    };
    const auto Unbounded = Transfer("m.eml", 1 << 20);
    EXPECT_EQ(Unbounded.first, TTransferResult::Transferred);
    std::string Expected = FixedSeparator + File.substr(File.find("From: f")) + "\r\n";
    Expected.replace(Expected.find("\r\nFrom x"), 2, "\r\n>");
    EXPECT_EQ(Unbounded.second, Expected);
    for (std::size_t Limit : {0, 10, 100, 1000}) {
        SCOPED_TRACE(Limit);
        EXPECT_EQ(Transfer("m.eml", Limit), Unbounded);
        // Written whole, the header block past the limit: dated by the time of writing.
        EXPECT_EQ(Transfer("never.eml", Limit), std::make_pair(TTransferResult::WrittenWithoutLines,
                                                               FixedSeparator + Never + "\r\n"));
        EXPECT_EQ(Transfer("note.eml", Limit),
                  std::make_pair(TTransferResult::MissingHeaders, std::string()));
    }
    EXPECT_EQ(Transfer("never.eml", 1 << 20), std::make_pair(TTransferResult::WrittenWithoutLines,
                                                             FileTimeSeparator + Never + "\r\n"));
}

TEST(ThunderbirdMailboxBuilder, LogsLinesLeftOutBeforeTheHeaderAndAClearedDeletedFlag) {
    TTempDir Dir;
    WriteBytes(Dir / "src/1-preamble.eml",
               "From s@x Tue Jan  2 10:00:00 2024\r\nMicrosoft Mail Internet Headers Version "
               "2.0\r\n\r\n" +
                   Message);
    WriteBytes(Dir / "src/2-envelope.eml", "From s@x Tue Jan  2 10:00:00 2024\r\n\r\n" + Message);
    WriteBytes(Dir / "src/3-deleted.eml", "X-Mozilla-Status: 0009\r\n" + Message);
    WriteBytes(Dir / "src/4-both.eml", "Note\r\nX-Mozilla-Status: 000F\r\n" + Message);
    WriteBytes(Dir / "src/5-no-header.eml", "Note\r\nFrom and Date, but no header\r\n");

    const TRecordedRun R = BuildTree(Dir / "src", Dir / "out");

    std::vector<std::string> FileLines;
    for (const std::string& Line : R.Log)
        if (Line.find(".eml") != std::string::npos && Line.find("EML file(s)") == std::string::npos)
            FileLines.push_back(Line);
    EXPECT_THAT(FileLines,
                UnorderedElementsAre(
                    "Skipped 3 line(s) before the header: " + (Dir / "src/1-preamble.eml"),
                    "Cleared deleted flag (X-Mozilla-Status): " + (Dir / "src/3-deleted.eml"),
                    "Skipped 1 line(s) before the header: " + (Dir / "src/4-both.eml"),
                    "Cleared deleted flag (X-Mozilla-Status): " + (Dir / "src/4-both.eml"),
                    "Malformed EML (missing headers): " + (Dir / "src/5-no-header.eml")));
    EXPECT_THAT(R.Log, ::testing::Contains("Summary: Folders=1, Mailboxes=1, EML=5, "
                                           "MalformedRead=0, MalformedHeaders=1"));
    const std::string Mailbox = ReadBytes(Dir / "out/Root");
    EXPECT_THAT(Mailbox, HasSubstr(FixedSeparator + "X-Mozilla-Status: 0001\r\n" + Message));
    EXPECT_THAT(Mailbox, HasSubstr(FixedSeparator + "X-Mozilla-Status: 0007\r\n" + Message));
    EXPECT_EQ(Mailbox.find("Microsoft"), std::string::npos);
}

TEST(ThunderbirdMailboxBuilder, UnreadableFilesAreCountedAndTheRunGoesOn) {
    TTempDir Dir;
    WriteBytes(Dir / "src/locked.eml", Message);
    WriteBytes(Dir / "src/Sub/ok.eml", Message);
    TFailingFiles Failing("locked.eml", true);

    const TRecordedRun R =
        BuildTree(Dir / "src", Dir / "out", "Root", true, TMailStore::Mbox, Failing);

    EXPECT_EQ(ReadBytes(Dir / "out/Root"), PlaceholderEntry(Unreadable, "locked.eml"));
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/Sub"), EntryOf(Message));
    EXPECT_THAT(R.Log,
                ::testing::Contains("Malformed EML (cannot read): " + (Dir / "src/locked.eml")));
    EXPECT_THAT(R.Log, ::testing::Contains("Summary: Folders=2, Mailboxes=2, EML=2, "
                                           "MalformedRead=1, MalformedHeaders=0"));
    ASSERT_EQ(R.Progress.size(), 2u);
    EXPECT_EQ(std::get<3>(R.Progress[1]), 0u); // nothing was read from the locked file
}

// The run is staged out of sight: an error leaves the target as it was, an old mailbox of the
// same name included, and no scratch file (Thunderbird would list "Sub.tmp" as a folder).
TEST(ThunderbirdMailboxBuilder, AnErrorMidRunLeavesTheTargetAsItWas) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "src/Sub/1-good.eml", Message);
    WriteBytes(Dir / "src/Sub/2-good.eml", Message);
    WriteBytes(Dir / "src/Sub/broken.eml", Message);
    WriteBytes(Dir / "out/Root.sbd/Sub", "old mailbox");
    const auto Before = TreeContents(Dir / "out");
    TFailingFiles Failing("broken.eml", false);

    const TRecordedRun Run =
        RecordRun(Dir / "src", TreeOptions(Dir / "out", "Root", TMailStore::Mbox, Failing));
    EXPECT_EQ(Run.Error, "The device is not ready");
    EXPECT_EQ(TreeContents(Dir / "out"), Before);
    ASSERT_FALSE(Run.Log.empty());
    EXPECT_EQ(Run.Log.back().rfind("Creating mailbox", 0), 0u) << Run.Log.back(); // no summary
}

// Thunderbird cannot open a file whose full path is longer than 259 UTF-16 units: one log
// line for such a mailbox. Names of two-byte characters (one unit each) and an emoji (four
// bytes, two units) show that the length is counted in UTF-16 units, not bytes.
TEST(ThunderbirdMailboxBuilder, LogsAMailboxWhosePathIsTooLongForThunderbird) {
    const std::string U = "\xC3\xBC";             // one unit, two bytes
    const std::string Emoji = "\xF0\x9F\x93\xA7"; // two units, four bytes
    for (const std::size_t Units : {std::size_t{259}, std::size_t{260}}) {
        SCOPED_TRACE(Units);
        TTempDir Dir;
        const std::string Output = AbsolutePath(Dir / "out");
        // Output/Root.sbd/N1.sbd/.../Nk with names short enough for the name rules; the
        // last one ends in the emoji.
        std::size_t Left = Units - Utf16Length(CombinePath(Output, "Root.sbd")) - 1;
        std::vector<std::size_t> Lengths;
        for (; Left > 45; Left -= 35)
            Lengths.push_back(30);
        Lengths.push_back(Left);
        std::string Source = Dir / "src";
        std::string Mailbox = CombinePath(Output, "Root.sbd");
        for (std::size_t I = 0; I < Lengths.size(); ++I) {
            const bool Last = I + 1 == Lengths.size();
            std::string Name;
            for (std::size_t K = 0; K < Lengths[I] - (Last ? 2 : 0); ++K)
                Name += U;
            if (Last)
                Name += Emoji;
            Source = CombinePath(Source, Name);
            Mailbox = CombinePath(Mailbox, Last ? Name : Name + ".sbd");
        }
        WriteBytes(Dir / "src/a.eml", Message);
        // Through the file layer: its paths are UTF-8 on every platform.
        EnsureDirectory(Source);
        TFileStream File(CombinePath(Source, "b.eml"), TFileStream::TMode::CreateWrite);
        File.Write(Message.data(), Message.size());
        File.Close();

        const TRecordedRun Run = BuildTree(Dir / "src", Output);

        ASSERT_EQ(Utf16Length(Mailbox), Units);
        ASSERT_TRUE(FileExists(Mailbox)) << ::testing::PrintToString(Run.Log);
        std::vector<std::string> Noted;
        for (const std::string& Line : Run.Log)
            if (Line.starts_with("Path longer"))
                Noted.push_back(Line);
        if (Units == 259)
            EXPECT_THAT(Noted, ElementsAre());
        else
            // It is Windows that limits it: on Linux Thunderbird opens such a folder.
            EXPECT_THAT(Noted, ElementsAre("Path longer than 259 characters, Thunderbird on "
                                           "Windows may not open this folder: " +
                                           Mailbox));
    }
}

// A long path is noted once per folder, in either store, also for a folder that has mail
// and subfolders (whose empty folder beside its ".sbd" stands already).
TEST(ThunderbirdMailboxBuilder, NotesEachLongPathOnceInEitherStore) {
    for (const TMailStore Store : {TMailStore::Mbox, TMailStore::Maildir}) {
        SCOPED_TRACE(Store == TMailStore::Mbox ? "mbox" : "maildir");
        TTempDir Dir;
        const std::string Output = AbsolutePath(Dir / "out");
        const std::string Name(30, 'n');
        std::string Source = Dir / "src";
        std::string Mailbox = CombinePath(Output, "Root");
        while (Utf16Length(CombinePath(Mailbox + ".sbd", Name)) <= 259) {
            Source = CombinePath(Source, Name);
            Mailbox = CombinePath(Mailbox + ".sbd", Name);
        }
        const std::string Long = CombinePath(Mailbox + ".sbd", Name);
        const std::string Child = CombinePath(Long + ".sbd", "Child");
        EnsureDirectory(CombinePath(CombinePath(Source, Name), "Child"));
        for (const std::string& File :
             {CombinePath(Source, "a.eml"), CombinePath(CombinePath(Source, Name), "b.eml"),
              CombinePath(CombinePath(Source, Name), "Child/c.eml")}) {
            TFileStream Stream(File, TFileStream::TMode::CreateWrite);
            Stream.Write(Message.data(), Message.size());
            Stream.Close();
        }

        const TRecordedRun Run = BuildTree(Dir / "src", Output, "Root", true, Store);

        std::vector<std::string> Noted;
        for (const std::string& Line : Run.Log)
            if (Line.starts_with("Path longer"))
                Noted.push_back(Line);
        const std::string Note =
            "Path longer than 259 characters, Thunderbird on Windows may not open this folder: ";
        EXPECT_THAT(Noted, ElementsAre(Note + Long, Note + Child));
    }
}

TEST(ThunderbirdMailboxBuilder, RefusesBadArgumentsBeforeDoingAnything) {
    TTempDir Dir;
    WriteBytes(Dir / "src/Sub/a.eml", Message);
    struct TCase {
        std::string Source, Output, Error;
    };
    const std::vector<TCase> Cases = {
        {Dir / "missing", "", "Source directory does not exist: " + (Dir / "missing")},
        {Dir / "src/Sub/a.eml", Dir / "out",
         "The source is a file, not a folder: " + (Dir / "src/Sub/a.eml")},
        {" ", Dir / "out", "No source folder given: choose the folder that holds your saved mail."},
        {"", Dir / "out", "No source folder given: choose the folder that holds your saved mail."},
        {Dir / "src", " \t ", "Output directory must be specified."},
    };
    for (const TCase& Case : Cases) {
        const TRecordedRun Run = RecordRun(Case.Source, TreeOptions(Case.Output));
        EXPECT_EQ(Run.Error, Case.Error);
        EXPECT_TRUE(Run.Log.empty());
    }
    EXPECT_FALSE(Exists(Dir / "out"));

    // Nothing to convert: one line, the output directory exists, nothing else is made.
    const TRecordedRun R = BuildTree(Dir / "src", Dir / "out", "Root", false);
    EXPECT_EQ(R.Log, std::vector<std::string>{
                         "No EML files found in source (including subfolders). Nothing to do."});
    EXPECT_TRUE(TreeNames(Dir / "out").empty());
}

TEST(ThunderbirdMailboxBuilder, SiblingsWithTheSameMailboxNameStayApart) {
    TTempDir Dir;
    WriteBytes(Dir / "src/Inbox/a.eml", "From: one\nDate: d\n");
    WriteBytes(Dir / "src/ Inbox/a.eml", "From: two\nDate: d\n");
    WriteBytes(Dir / "src/ Inbox/Child/a.eml", "From: child\nDate: d\n");
    WriteBytes(Dir / "src/Inbox.sbd/a.eml", "From: three\nDate: d\n"); // Inbox's .sbd

    BuildTree(Dir / "src", Dir / "out");

    // Whatever the listing order, each folder has a mailbox of its own.
    std::vector<std::string> Mailboxes;
    std::vector<std::string> Children;
    for (const std::string& Entry : TreeNames(Dir / "out/Root.sbd")) {
        if (Entry.find('/') == std::string::npos && Entry.find(".msf") == std::string::npos)
            Mailboxes.push_back(ReadBytes(Dir / ("out/Root.sbd/" + Entry)));
        if (Entry.size() > 6 && Entry.compare(Entry.size() - 6, 6, "/Child") == 0)
            Children.push_back(ReadBytes(Dir / ("out/Root.sbd/" + Entry)));
    }
    EXPECT_THAT(Mailboxes, UnorderedElementsAre(EntryOf("From: one\r\nDate: d\r\n"),
                                                EntryOf("From: two\r\nDate: d\r\n"),
                                                EntryOf("From: three\r\nDate: d\r\n")));
    EXPECT_THAT(Children, ElementsAre(EntryOf("From: child\r\nDate: d\r\n")));
}

// Folder names that Thunderbird would hide, cut or number are adjusted, with one line each;
// the silent trims get none. Names that differ only in letter case clash, and so do names
// that differ only in Unicode normalisation (NFC and NFD), which look the same.
TEST(ThunderbirdMailboxBuilder, FolderNamesThunderbirdWouldHideAreRenamedAndLogged) {
    TTempDir Dir;
    const std::string Src = Dir / "src";
    const std::string Long(60, 'L');
    const std::string Nfc = "Entw\xC3\xBCrfe";  // ü precomposed
    const std::string Nfd = "Entwu\xCC\x88rfe"; // u and a combining diaeresis
    for (const std::string Folder : {"C# Projects", "Notes.msf", "Archive", "ARCHIVE", " Inbox"})
        WriteBytes(Dir / ("src/" + Folder + "/a.eml"), Message);
#ifndef _WIN32 // the tests' narrow paths are no UTF-8 there
    for (const std::string& Folder : {Nfc, Nfd})
        WriteBytes(Src + "/" + Folder + "/a.eml", Message);
#endif
    WriteBytes(Dir / ("src/" + Long + "/Child/a.eml"), Message);

    const TRecordedRun R = BuildTree(Src, Dir / "out", "Root#1");

    // Where the file system ignores letter case (as on Windows), "ARCHIVE" opened the folder
    // "Archive" and the source holds only that one: there is no clash to number then.
    const std::vector<std::string> Sources = TreeNames(Src);
    const bool CaseKeptApart =
        std::find(Sources.begin(), Sources.end(), "ARCHIVE/") != Sources.end() &&
        std::find(Sources.begin(), Sources.end(), "Archive/") != Sources.end();

    const std::string Cut(55, 'L');
    EXPECT_THAT(TreeNames(Dir / "out"),
                ::testing::IsSupersetOf(std::vector<std::string>{
                    "Root_1", "Root_1.sbd/", "Root_1.sbd/C_ Projects", "Root_1.sbd/Notes_msf",
                    "Root_1.sbd/Inbox", "Root_1.sbd/" + Cut, "Root_1.sbd/" + Cut + ".sbd/Child"}));
    const auto Line = [&](const std::string& From, const std::string& To, const std::string& Path) {
        return "Renamed folder \"" + From + "\" to \"" + To + "\" for Thunderbird: " + Path;
    };
    std::vector<std::string> Expected = {
        Line("Root#1", "Root_1", Src),
        Line("C# Projects", "C_ Projects", CombinePath(Src, "C# Projects")),
        Line("Notes.msf", "Notes_msf", CombinePath(Src, "Notes.msf")),
        Line(Long, Cut, CombinePath(Src, Long))};
    if (CaseKeptApart) {
        // Whichever comes first in the listing keeps its name; the other gets a number.
        const bool ArchiveFirst = Exists(Dir / "out/Root_1.sbd/Archive");
        const std::string Second = ArchiveFirst ? "ARCHIVE" : "Archive";
        EXPECT_TRUE(Exists(Dir / ("out/Root_1.sbd/" + Second + " (2)")));
        Expected.push_back(Line(Second, Second + " (2)", CombinePath(Src, Second)));
    } else {
        EXPECT_THAT(TreeNames(Dir / "out/Root_1.sbd"), ::testing::Contains("Archive"));
        EXPECT_FALSE(Exists(Dir / "out/Root_1.sbd/Archive (2)"));
    }
    // Where the file system takes both forms as one name (as macOS does), the source holds one.
    if (std::find(Sources.begin(), Sources.end(), Nfd + "/") != Sources.end() &&
        std::find(Sources.begin(), Sources.end(), Nfc + "/") != Sources.end()) {
        const bool NfcFirst = Exists(Dir / ("out/Root_1.sbd/" + Nfc));
        const std::string Second = NfcFirst ? Nfd : Nfc;
        EXPECT_TRUE(Exists(Dir / ("out/Root_1.sbd/" + Second + " (2)")));
        Expected.push_back(Line(Second, Second + " (2)", CombinePath(Src, Second)));
    }

    std::vector<std::string> Renamed;
    for (const std::string& Logged : R.Log)
        if (Logged.rfind("Renamed folder", 0) == 0)
            Renamed.push_back(Logged);
    EXPECT_THAT(Renamed, UnorderedElementsAreArray(Expected));
    EXPECT_EQ(R.Log[1], Line("Root#1", "Root_1", Src)); // right after the start line
}

// The files of a folder and its subfolders come in the order NTFS lists them, whatever the
// file system's own order: Linux and Windows give the same mailboxes, byte for byte apart
// from the separator times. The digests below are checked by both test lanes (Linux, and
// the Windows build under wine), so a difference between them fails one of the two.
TEST(ThunderbirdMailboxBuilder, OneOrderOnEveryPlatform) {
    TTempDir Dir;
    const std::string Src = Dir / "src";
    // Upper-cased before comparing: "b" before "_x" (B is 0x42, _ 0x5F), "A.eml" before
    // "a1.eml" ("." before "1"); "z" before "é" (É U+00C9) before "ß" (no capital of its own);
    // UTF-16 units: U+1F4E7 (D83D DCE7) before U+FB00, which code points would swap.
    const std::vector<std::string> Files = {"A.eml",
                                            "a1.eml",
                                            "b.eml",
                                            "h.eml",
                                            "\xC4\xB1.eml",
                                            "j.eml",
                                            "z.eml",
                                            "_x.eml",
                                            "\xC3\xA9.eml",
                                            "\xC3\x9F.eml",
                                            "\xF0\x9F\x93\xA7.eml",
                                            "\xEF\xAC\x80.eml"};
    const std::vector<std::string> Folders = {"Alpha", "beta", "Zeta", "_under"};
    // Written in reverse, so that a file system that lists in creation order lists them
    // backwards.
    for (auto Folder = Folders.rbegin(); Folder != Folders.rend(); ++Folder)
        WriteBytes(CombinePath(CombinePath(Src, *Folder), "m.eml"), MessageText(*Folder));
    for (std::size_t I = Files.size(); I-- > 0;)
        WriteBytes(CombinePath(Src, Files[I]), MessageText(std::to_string(I)));

    const TRecordedRun R = BuildTree(Src, Dir / "out");

    std::vector<std::string> Expected;
    for (const std::string& File : Files)
        Expected.push_back(CombinePath(Src, File));
    for (const std::string& Folder : Folders)
        Expected.push_back(CombinePath(CombinePath(Src, Folder), "m.eml"));
    std::vector<std::string> Walked;
    for (const auto& Call : R.Progress)
        Walked.push_back(std::get<2>(Call));
    EXPECT_EQ(Walked, Expected);

    // FNV-1a over each mailbox with its separator lines masked.
    const auto MaskedDigest = [](const std::string& Path) {
        std::string Text = ReadBytes(Path);
        for (std::size_t At = 0; (At = Text.find("From - ", At)) != std::string::npos;) {
            const std::size_t End = Text.find("\r\n", At);
            Text.replace(At, End - At, "From -");
            At += 6;
        }
        std::uint64_t Hash = 14695981039346656037ull;
        for (unsigned char C : Text)
            Hash = (Hash ^ C) * 1099511628211ull;
        char Hex[17];
        std::snprintf(Hex, sizeof Hex, "%016llx", static_cast<unsigned long long>(Hash));
        return std::string(Hex) + " " + std::to_string(Text.size());
    };
    const std::vector<std::pair<std::string, std::string>> Digests = {
        {"Root", "4b48b75ffc850377 1144"},           {"Root.sbd/Alpha", "ad28665bfd15ecaa 103"},
        {"Root.sbd/beta", "20e85b887807451c 101"},   {"Root.sbd/Zeta", "cabf06e12a3e8dfc 101"},
        {"Root.sbd/_under", "8604d59cc43c98f8 105"},
    };
    for (const auto& [Mailbox, Digest] : Digests)
        EXPECT_EQ(MaskedDigest(Dir / ("out/" + Mailbox)), Digest)
            << Mailbox << ":\n"
            << ReadBytes(Dir / ("out/" + Mailbox));
}

// Each source folder is listed once for the count, and one with mail once more at its turn,
// for the names of its messages: never more, however the tree is nested.
TEST(ThunderbirdMailboxBuilder, EachFolderIsListedOnce) {
    class TListingCounter : public TForwardingOsFileSystem {
    public:
        std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
            ++Listed[Dir];
            return TForwardingOsFileSystem::ListDirectory(Dir);
        }
        std::map<std::string, int> Listed;
    } Counter;
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "src/Sub/b.eml", Message);
    std::filesystem::create_directories(Dir / "src/Sub/Empty");
    BuildTree(Dir / "src", Dir / "out", "Root", true, TMailStore::Mbox, Counter);
    const std::string Src = Dir / "src";
    const std::string Sub = CombinePath(Src, "Sub");
    std::erase_if(Counter.Listed, [&](const auto& Entry) { return !Entry.first.starts_with(Src); });
    EXPECT_EQ(Counter.Listed,
              (std::map<std::string, int>{{Src, 2}, {Sub, 2}, {CombinePath(Sub, "Empty"), 1}}));
}

// The output is checked from where the walk stands, each level once: a folder deep in the
// tree costs as many file system calls as one near the top, in either store. Checked from
// the target again for every folder, the calls per folder grew with the depth. The tree is
// in memory: the run touches nothing but the file system it is handed.
TEST(ThunderbirdMailboxBuilder, FileSystemCallsPerFolderDoNotGrowWithDepth) {
    for (const TMailStore Store : {TMailStore::Mbox, TMailStore::Maildir}) {
        SCOPED_TRACE(Store == TMailStore::Mbox ? "mbox" : "maildir");
        std::map<int, std::size_t> Calls; // of a run over a chain of folders, by its depth
        for (const int Depth : {5, 20, 80}) {
            TMemoryOsFileSystem Memory;
            const std::string Src = CombinePath(TMemoryOsFileSystem::Root, "src");
            const std::string Out = CombinePath(TMemoryOsFileSystem::Root, "out");
            std::string Folder = Src;
            std::string Mailbox = CombinePath(Out, "Root");
            for (int Level = 0; Level < Depth; ++Level) {
                Folder = CombinePath(Folder, "f");
                Mailbox = CombinePath(Mailbox + ".sbd", "f");
                EnsureDirectory(Memory, Folder);
                TFileStream File(Memory, CombinePath(Folder, "m.eml"),
                                 TFileStream::TMode::CreateWrite);
                File.Write(Message.data(), Message.size());
                File.Close();
            }
            TRecordingOsFileSystem Recording(Memory);
            TMailboxOptions Options;
            Options.Recursive = true;
            Options.OutputDir = Out;
            Options.RootMailboxName = "Root";
            Options.Store = Store;
            Options.FileSystem = &Recording;
            RunMailboxBuild(Src, Options, {}, {}, FixedClock());
            Calls[Depth] = Recording.Calls().size();
            const std::string Deepest =
                Store == TMailStore::Mbox
                    ? Mailbox
                    : CombinePath(CombinePath(Mailbox, "cur"), TMaildirWriter::MessageFileName(1));
            ASSERT_TRUE(FileExists(Memory, Deepest)) << Depth;
            EXPECT_FALSE(std::filesystem::exists(Src));
        }
        const std::size_t PerFolder = (Calls[20] - Calls[5]) / 15;
        EXPECT_EQ(Calls[20] - Calls[5], 15 * PerFolder);
        EXPECT_EQ(Calls[80] - Calls[20], 60 * PerFolder) << PerFolder << " calls per folder";
    }
}

#ifndef _WIN32 // neither kind of name can be made on Windows
// A folder name of bytes that are no UTF-8 (Latin-1, CP437) would show as an empty folder
// in Thunderbird, with everything below it; a device name opens the device on Windows.
// Both are adjusted and logged. Every log line is UTF-8 that shows as it is: a bad byte or
// a control character (which would colour the terminal or split the line) as an escape,
// a backslash that would read as one doubled, so that no name is taken for an escape.
TEST(ThunderbirdMailboxBuilder, NamesThatAreNoUtf8OrDevicesAreAdjusted) {
    TTempDir Dir;
    const std::string Src = Dir / "R\x82sum\x82s";
    for (const char* Folder :
         {"Br\xE9sil", "Aux", "Con.old", "nul.d\xFF", "Esc\x1B[31mRed\nLine", "back\\x1bslash"})
        WriteBytes(Src + "/" + Folder + "/a.eml", Message);
    WriteBytes(Src + "/Br\xE9sil/Child/a.eml", Message);

    const TRecordedRun R = BuildTree(Src, Dir / "out", "");

    EXPECT_EQ(
        TreeNames(Dir / "out"),
        (std::vector<std::string>{
            "R_sum_s", "R_sum_s.msf", "R_sum_s.sbd/", "R_sum_s.sbd/Aux_", "R_sum_s.sbd/Aux_.msf",
            "R_sum_s.sbd/Br_sil", "R_sum_s.sbd/Br_sil.msf", "R_sum_s.sbd/Br_sil.sbd/",
            "R_sum_s.sbd/Br_sil.sbd/Child", "R_sum_s.sbd/Br_sil.sbd/Child.msf",
            "R_sum_s.sbd/Con_.old", "R_sum_s.sbd/Con_.old.msf", "R_sum_s.sbd/Esc_[31mRed_Line",
            "R_sum_s.sbd/Esc_[31mRed_Line.msf", "R_sum_s.sbd/back_x1bslash",
            "R_sum_s.sbd/back_x1bslash.msf", "R_sum_s.sbd/nul_.d_", "R_sum_s.sbd/nul_.d_.msf"}));
    const std::string Shown = Dir / "R\\x82sum\\x82s";
    std::vector<std::string> Renamed;
    for (const std::string& Line : R.Log) {
        if (Line.rfind("Renamed folder", 0) == 0)
            Renamed.push_back(Line);
        EXPECT_EQ(Line.find_first_of("\x82\xE9\xFF\x1B\n"), std::string::npos) << Line;
    }
    // The backslash is no character Thunderbird refuses; the line that names its folder shows
    // it doubled.
    EXPECT_THAT(R.Log, ::testing::Contains("Creating mailbox \"" + (Dir / "out") +
                                           "/R_sum_s.sbd/back_x1bslash\" from 1 EML file(s) in \"" +
                                           Shown + "/back\\\\x1bslash\""));
    const auto Line = [&](const std::string& From, const std::string& To, const std::string& Path) {
        return "Renamed folder \"" + From + "\" to \"" + To + "\" for Thunderbird: " + Path;
    };
    EXPECT_EQ(Renamed, (std::vector<std::string>{
                           Line("R\\x82sum\\x82s", "R_sum_s", Shown),
                           Line("Aux", "Aux_", Shown + "/Aux"),
                           Line("Br\\xe9sil", "Br_sil", Shown + "/Br\\xe9sil"),
                           Line("Con.old", "Con_.old", Shown + "/Con.old"),
                           Line("Esc\\x1b[31mRed\\x0aLine", "Esc_[31mRed_Line",
                                Shown + "/Esc\\x1b[31mRed\\x0aLine"),
                           Line("nul.d\\xff", "nul_.d_", Shown + "/nul.d\\xff"),
                       }));
}
#endif

// A zip archive is the folder it stands for, named without ".zip", in the tree or as the
// source itself; names read as the archive marks them, each noted; an entry that cannot
// be read is a placeholder with its reason; an archive that cannot be read is a folder
// that could not be read, and the rest converts.
TEST(ThunderbirdMailboxBuilder, AZipArchiveIsTheFolderItStandsFor) {
    TTempDir Dir;
    WriteBytes(Dir / "src/Inbox/1.eml", MessageText("disk"));
    const std::string Locked = "\x12\x34\x56\x78\x9a\xbc\xde\xf0\x11\x22\x33\x44secret";
    WriteBytes(Dir / "src/Export.zip",
               ZipBytes({{"Inbox/2.eml", MessageText("zipped")},
                         {"Entw\x81rfe/3.eml", MessageText("draft")}, // CP437, unmarked
                         {"locked.eml", Locked, 0x0001},
                         {"Inbox/notes.txt", "not mail"}}));
    const std::string Cut = ZipBytes({{"4.eml", MessageText("lost")}});
    WriteBytes(Dir / "src/Cut.zip", Cut.substr(0, Cut.size() - 8));

    const TRecordedRun R = BuildTree(Dir / "src", Dir / "out");
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/Inbox"), EntryOf(MessageText("disk")));
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/Export.sbd/Inbox"), EntryOf(MessageText("zipped")));
    // Joined by the file layer: the temporary directory's "/" takes text in the code page.
    EXPECT_EQ(ReadBytes(CombinePath(Dir / "out/Root.sbd/Export.sbd", "Entwürfe")),
              EntryOf(MessageText("draft")));
    EXPECT_EQ(ReadBytes(Dir / "out/Root.sbd/Export"),
              PlaceholderEntry("Malformed EML: unable to read zip entry, encrypted", "locked.eml"));
    EXPECT_FALSE(Exists(Dir / "out/Root.sbd/Cut"));
    const std::string Zip = Dir / "src/Export.zip";
    EXPECT_THAT(R.Log, ::testing::Contains("Read the name \"Entwürfe\" as CP437 (not marked, not "
                                           "UTF-8): " +
                                           Zip));
    EXPECT_THAT(R.Log, ::testing::Contains("Malformed EML (cannot read, encrypted): " +
                                           CombinePath(Zip, "locked.eml")));
    EXPECT_THAT(R.Log, ::testing::Contains("Skipped folder that could not be read (Not a zip "
                                           "archive, or cut short: its directory at the end is "
                                           "missing): " +
                                           (Dir / "src/Cut.zip")));
    EXPECT_THAT(R.Log, ::testing::Contains("Summary: Folders=5, Mailboxes=4, EML=4, "
                                           "MalformedRead=1, MalformedHeaders=0, Unreadable=1"));

    // The archive as the source: the tree it holds, the main folder named after it.
    TMailboxOptions Options = TreeOptions(Dir / "out2", "");
    const TRecordedRun Alone = RecordRun(Zip, Options);
    EXPECT_EQ(Alone.Error, "");
    EXPECT_EQ(ReadBytes(Dir / "out2/Export.sbd/Inbox"), EntryOf(MessageText("zipped")));
    EXPECT_TRUE(Exists(Dir / "out2/Export"));
}
