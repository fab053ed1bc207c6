// The build run over trees of other saved mail than .eml files: Maildir (Maildir++ and
// mbsync's layout), Apple Mail (library folders and exported bundles) and mbox files (mboxo,
// mboxrd, Google Takeout), each source's flags as an X-Mozilla-Status line, the files passed
// over, the clash rule, both stores, the progress through a large mbox file.

#include "builder/walk/SourceTree.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/FileSystem.h"
#include "tests/BuilderTestSupport.h"
#include "tests/ZipBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace BuilderTest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

namespace {

// What stands before a Maildir file name's flags: ":" as the format has it, "!" where file
// names cannot hold a colon (as mbsync and offlineimap write them on Windows).
#ifdef _WIN32
const std::string Info = "!";
#else
const std::string Info = ":";
#endif

// A message whose Date: line is its own (the separator then carries the time of writing).
std::string Mail(const std::string& Subject, const std::string& Extra = "") {
    return Extra +
           "From: a@example.com\r\nDate: Sat, 31 Jan 2026 08:00:00 +0000\r\nSubject: " + Subject +
           "\r\n\r\nBody of " + Subject + "\r\n";
}

// An .emlx file: the length line, the message, Mail's property list with the flags.
std::string Emlx(const std::string& Message, unsigned long long Flags) {
    return std::to_string(Message.size()) + "\n" + Message +
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
           "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
           "version=\"1.0\">\n<dict>\n\t<key>flags</key>\n\t<integer>" +
           std::to_string(Flags) + "</integer>\n</dict>\n</plist>\n";
}

// A partial message: its second part's body is kept as a file of its own.
const std::string PartialMessage =
    "From: a@example.com\r\nDate: Sat, 31 Jan 2026 08:00:00 +0000\r\nSubject: partial\r\n"
    "Content-Type: multipart/mixed; boundary=\"BB\"\r\n\r\n--BB\r\nContent-Type: text/plain\r\n"
    "\r\nhello\r\n--BB\r\nContent-Type: application/octet-stream\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\n\r\n--BB--\r\n";

// The entry of Subject in Mailbox: from its separator line to the next.
std::string EntryWith(const std::string& Mailbox, const std::string& Subject) {
    const std::size_t At = Mailbox.find("Subject: " + Subject + "\r\n");
    if (At == std::string::npos)
        return {};
    const std::size_t Start = Mailbox.rfind("From - ", At);
    const std::size_t End = Mailbox.find("\r\nFrom - ", At);
    return Mailbox.substr(Start, End == std::string::npos ? std::string::npos : End + 2 - Start);
}

// The line after the separator of Subject's entry.
std::string StatusOf(const std::string& Mailbox, const std::string& Subject) {
    const std::string Entry = EntryWith(Mailbox, Subject);
    if (Entry.empty())
        return "(no entry with the subject \"" + Subject + "\")";
    const std::size_t First = Entry.find("\r\n") + 2;
    return Entry.substr(First, Entry.find("\r\n", First) - First);
}

class SourceKinds : public ::testing::Test {
protected:
    TTempDir FDir;
    const std::string FSrc = FDir / "src";
    const std::string FOut = FDir / "out";

    void Write(const std::string& Relative, const std::string& Bytes) {
        WriteBytes(FDir / ("src/" + Relative), Bytes);
    }
    std::string Read(const std::string& Relative) const {
        return ReadBytes(FDir / ("out/" + Relative));
    }

    // A Maildir++ root (Dovecot's layout), an mbsync tree, an Apple Mail library folder and
    // an exported bundle, a Takeout mbox file and an mboxrd one, .eml files and files that
    // are no mail.
    void WriteMixedTree() {
        Write("Mail/cur/1000.M1.host,S=100" + Info + "2,S", Mail("seen"));
        Write("Mail/new/1001.M2.host", Mail("new"));
        Write("Mail/cur/1002.M3.host" + Info + "2,FR", Mail("flagged and replied"));
        Write("Mail/cur/1003.M4.host" + Info + "2,", Mail("unseen in cur"));
        Write("Mail/cur/1004.M5.host", Mail("no info", "Status: RO\r\n"));
        for (const char* Server : {"dovecot-uidlist", "dovecot.index.log", "subscriptions",
                                   "maildirfolder", "courierimapkeywords"})
            Write(std::string("Mail/") + Server, "server data");
        Write("Mail/.Entw&APw-rfe/cur/1.M1.host" + Info + "2,DS", Mail("draft"));
        Write("Mail/.Entw&APw-rfe/maildirfolder", "");
        Write("Mail/.Archive.2019/cur/2.M1.host" + Info + "2,P", Mail("forwarded"));
        Write("mbsync/Inbox/cur/3.M1.host;2,S", Mail("mbsync seen"));
        Write("mbsync/Inbox/.mbsyncstate", "state");
        Write("mbsync/Inbox/.uidvalidity", "1");
        Write("mbsync/Inbox/2019/new/4.M1.host", Mail("mbsync 2019"));
        Write("Library/INBOX.mbox/Info.plist", "<plist/>");
        Write("Library/INBOX.mbox/U1/Data/1/Messages/5.emlx", Emlx(Mail("apple read"), 1 | 16));
        Write("Library/INBOX.mbox/U1/Data/1/Messages/6.partial.emlx", Emlx(PartialMessage, 0));
        Write("Library/INBOX.mbox/U1/Data/1/Attachments/6/2/f.bin", "ATTACHMENT BYTES");
        Write("Library/INBOX.mbox/Work.mbox/U2/Data/Messages/7.emlx", Emlx(Mail("nested"), 4));
        Write("Export.mbox/Info.plist", "<plist/>");
        Write("Export.mbox/mbox", "From x@y Sat Jan 31 08:00:00 2026\n" + Mail("exported"));
        Write("Takeout.mbox",
              "From 1234@xxx Mon Jan 05 08:41:30 +0000 2026\n"
              "X-Gmail-Labels: Inbox,Opened,Starred\nFrom: a@example.com\nSubject: opened\n\n"
              "From the body, no separator\n>From quoted\n\n"
              "From 1235@xxx Mon Jan 05 09:41:30 +0000 2026\n"
              "X-Gmail-Labels: Inbox,Non lus\nFrom: a@example.com\n"
              "Date: Mon, 5 Jan 2026 09:41:30 +0000\nSubject: unread\n\nbody\n\n"
              "From 1236@xxx Mon Jan 05 10:41:30 +0000 2026\nStatus: O\nFrom: a@example.com\n"
              "Date: Mon, 5 Jan 2026 10:41:30 +0000\nSubject: old\n\nbody\n");
        Write("a.eml", Mail("plain"));
        Write("._a.eml", "AppleDouble");
        Write("notes.msg", "x");
        Write("archive.pst", "x");
        Write(".DS_Store", "x");
        Write("__MACOSX/._Takeout.mbox", "x");
    }
};

} // namespace

TEST_F(SourceKinds, EachKindBecomesItsFoldersWithItsFlags) {
    WriteMixedTree();
    const TRecordedRun R = RecordRun(FSrc, TreeOptions(FOut, "R"));
    ASSERT_EQ(R.Error, "");

    EXPECT_THAT(TreeNames(FOut),
                IsSupersetOf(std::vector<std::string>{
                    "R", "R.sbd/Export", "R.sbd/Library.sbd/INBOX",
                    "R.sbd/Library.sbd/INBOX.sbd/Work", "R.sbd/Mail", "R.sbd/Mail.sbd/Archive",
                    "R.sbd/Mail.sbd/Archive.sbd/2019", "R.sbd/Mail.sbd/Entw\xC3\xBCrfe",
                    "R.sbd/Takeout", "R.sbd/mbsync.sbd/Inbox", "R.sbd/mbsync.sbd/Inbox.sbd/2019"}));
    EXPECT_EQ(R.Log.front(), "Starting Thunderbird mailbox build. Root=\"R\", Total EML=1, "
                             "Maildir=9, AppleMail=3, Mbox=2 files");
    EXPECT_THAT(
        R.Log,
        IsSupersetOf(std::vector<std::string>{
            "Creating mailbox \"" + (FDir / "out/R.sbd/Mail") +
                "\" from 5 Maildir message(s) in \"" + CombinePath(FSrc, "Mail") + "\"",
            "Creating mailbox \"" + (FDir / "out/R.sbd/Takeout") + "\" from mbox file \"" +
                CombinePath(FSrc, "Takeout.mbox") + "\"",
            "Read 3 message(s) from mbox file: " + CombinePath(FSrc, "Takeout.mbox"),
            "Creating mailbox \"" + (FDir / "out/R.sbd/Library.sbd/INBOX") +
                "\" from 2 Apple Mail message(s) in \"" + (FDir / "src/Library/INBOX.mbox") + "\"",
            "Not converted: 1 .msg, 1 .pst, 3 other files"}));
    EXPECT_EQ(R.Log[R.Log.size() - 3],
              "Summary: Folders=13, Mailboxes=10, EML=1, MalformedRead=0, MalformedHeaders=1, "
              "Maildir=9, AppleMail=3, Mbox=2 files/4 messages");

    // Maildir: S Read, R Replied, F Marked, P Forwarded; new/ unread; no info: as it came.
    const std::string Maildir = Read("R.sbd/Mail");
    EXPECT_EQ(StatusOf(Maildir, "seen"), "X-Mozilla-Status: 0001");
    EXPECT_EQ(StatusOf(Maildir, "new"), "X-Mozilla-Status: 0000");
    EXPECT_EQ(StatusOf(Maildir, "flagged and replied"), "X-Mozilla-Status: 0006");
    EXPECT_EQ(StatusOf(Maildir, "unseen in cur"), "X-Mozilla-Status: 0000");
    EXPECT_EQ(StatusOf(Maildir, "no info"), "Status: RO");
    // In name order, which is the order of arrival.
    EXPECT_LT(Maildir.find("Subject: seen"), Maildir.find("Subject: new"));
    EXPECT_LT(Maildir.find("Subject: new"), Maildir.find("Subject: flagged"));
    EXPECT_EQ(StatusOf(Read("R.sbd/Mail.sbd/Entw\xC3\xBCrfe"), "draft"), "X-Mozilla-Status: 0001");
    EXPECT_EQ(StatusOf(Read("R.sbd/Mail.sbd/Archive.sbd/2019"), "forwarded"),
              "X-Mozilla-Status: 1000");
    EXPECT_EQ(StatusOf(Read("R.sbd/mbsync.sbd/Inbox"), "mbsync seen"), "X-Mozilla-Status: 0001");

    // Apple Mail: bit 0 read, 2 answered, 4 flagged; the list never in the message; the
    // partial message whole again, its part's file encoded as its header says.
    const std::string Apple = Read("R.sbd/Library.sbd/INBOX");
    EXPECT_EQ(StatusOf(Apple, "apple read"), "X-Mozilla-Status: 0005");
    EXPECT_THAT(Apple, ::testing::Not(HasSubstr("plist")));
    EXPECT_THAT(EntryWith(Apple, "partial"),
                HasSubstr("Content-Transfer-Encoding: base64\r\n\r\nQVRUQUNITUVOVCBCWVRFUw==\r\n"
                          "--BB--\r\n"));
    EXPECT_EQ(StatusOf(Read("R.sbd/Library.sbd/INBOX.sbd/Work"), "nested"),
              "X-Mozilla-Status: 0002");

    // mbox: the labels and Status: lines; the envelope line dates a message without Date:;
    // mboxrd's ">From" loses one ">" and the writer escapes both lines again for Thunderbird.
    const std::string Takeout = Read("R.sbd/Takeout");
    EXPECT_EQ(EntryWith(Takeout, "opened"),
              "From - Mon Jan 05 08:41:30 2026\r\nX-Mozilla-Status: 0005\r\n"
              "X-Gmail-Labels: Inbox,Opened,Starred\r\nFrom: a@example.com\r\n"
              "Subject: opened\r\n\r\n>From the body, no separator\r\n>From quoted\r\n\r\n");
    EXPECT_EQ(StatusOf(Takeout, "unread"), "X-Mozilla-Status: 0000");
    EXPECT_EQ(StatusOf(Takeout, "old"), "X-Mozilla-Status: 0000"); // Status: O alone: unread
    EXPECT_EQ(EntryWith(Read("R.sbd/Export"), "exported"), EntryOf(Mail("exported")));
    // A saved .eml file as it came.
    EXPECT_EQ(Read("R"), EntryOf(Mail("plain")));
}

TEST_F(SourceKinds, TheMaildirStoreTakesTheSameFlags) {
    Write("Mail/cur/1002.M3.host" + Info + "2,FR", Mail("flagged and replied"));
    Write("Takeout.mbox", "From 1@x Mon Jan 05 08:41:30 +0000 2026\nX-Gmail-Labels: Opened\n"
                          "From: a@example.com\nSubject: opened\n\nbody\n");
    const TRecordedRun R = RecordRun(FSrc, TreeOptions(FOut, "R", TMailStore::Maildir));
    ASSERT_EQ(R.Error, "");
    std::vector<std::string> Messages;
    for (const auto& [Name, What] : TreeContents(FOut))
        if (Name.find("/cur/") != std::string::npos)
            Messages.push_back(What);
    EXPECT_THAT(Messages, Contains(HasSubstr("X-Mozilla-Status: 0006\r\nFrom: a@example.com")));
    EXPECT_THAT(Messages, Contains(HasSubstr("X-Mozilla-Status: 0001\r\nX-Gmail-Labels")));
}

TEST_F(SourceKinds, MarkReadStillMarksEveryMessageRead) {
    Write("Mail/new/1.M1.host", Mail("new"));
    Write("Takeout.mbox", "From 1@x Mon Jan 05 08:41:30 2026\nX-Gmail-Labels: Unread\n"
                          "From: a@example.com\nDate: Mon, 5 Jan 2026 08:41:30 +0000\n"
                          "Subject: unread\n\nbody\n");
    TMailboxOptions Options = TreeOptions(FOut, "R");
    Options.ReadMark = TReadMark::MarkRead;
    ASSERT_EQ(RecordRun(FSrc, Options).Error, "");
    EXPECT_EQ(StatusOf(Read("R.sbd/Mail"), "new"), "X-Mozilla-Status: 0001");
    EXPECT_EQ(StatusOf(Read("R.sbd/Takeout"), "unread"), "X-Mozilla-Status: 0001");
}

TEST_F(SourceKinds, FoldersOfOneNameAreNamedApart) {
    // A folder of .eml files, a Maildir folder and an mbox file, all "Work".
    Write("Work/a.eml", Mail("eml"));
    Write("Work.mbox", "From x@y Sat Jan 31 08:00:00 2026\n" + Mail("mbox"));
    Write("Other/Work/cur/1.M1.host" + Info + "2,S", Mail("maildir"));
    Write("Other/Work.mbox", "From x@y Sat Jan 31 08:00:00 2026\n" + Mail("mbox 2"));
    const TRecordedRun R = RecordRun(FSrc, TreeOptions(FOut, "R"));
    ASSERT_EQ(R.Error, "");
    EXPECT_THAT(TreeNames(FOut), IsSupersetOf(std::vector<std::string>{
                                     "R.sbd/Work", "R.sbd/Work (2)", "R.sbd/Other.sbd/Work",
                                     "R.sbd/Other.sbd/Work (2)"}));
    EXPECT_THAT(Read("R.sbd/Work") + Read("R.sbd/Work (2)"),
                ::testing::AllOf(HasSubstr("Subject: eml"), HasSubstr("Subject: mbox")));
    EXPECT_THAT(R.Log, Contains(HasSubstr("to \"Work (2)\" for Thunderbird")));
}

TEST_F(SourceKinds, FaultsOfAppleMailAreLoggedAndCounted) {
    // A partial message whose part has no file, and a length that ends inside the message.
    Write("INBOX.mbox/Messages/6.partial.emlx", Emlx(PartialMessage, 1));
    const std::string Short = Mail("short length");
    Write("INBOX.mbox/Messages/7.emlx",
          "12\n" + Short + "<?xml version=\"1.0\"?>\n<plist><dict></dict></plist>\n");
    const TRecordedRun R = RecordRun(FSrc, TreeOptions(FOut, "R"));
    ASSERT_EQ(R.Error, "");
    const std::string Partial = (FDir / "src/INBOX.mbox/Messages/6.partial.emlx");
    EXPECT_THAT(R.Log, IsSupersetOf(std::vector<std::string>{
                           "Attachment file missing, part 2 of the partial Apple Mail "
                           "message left empty: " +
                               Partial,
                           "Apple Mail message length does not fit (the length its "
                           "first line gives ends inside the message; read up to its "
                           "property list): " +
                               (FDir / "src/INBOX.mbox/Messages/7.emlx")}));
    EXPECT_THAT(R.Log[R.Log.size() - 3], HasSubstr(", AppleMail=2, EmlxLengthFaults=1, "
                                                   "MissingParts=1"));
    // Both messages kept; the one whose length did not fit up to its list.
    const std::string Mailbox = Read("R.sbd/INBOX");
    EXPECT_THAT(EntryWith(Mailbox, "partial"), HasSubstr("X-Mozilla-Status: 0001\r\n"));
    EXPECT_THAT(EntryWith(Mailbox, "short length"), HasSubstr("Body of short length\r\n"));
    EXPECT_THAT(Mailbox, ::testing::Not(HasSubstr("plist")));
}

TEST_F(SourceKinds, TheProgressMovesThroughALargeMboxFile) {
    std::string Mbox;
    // Appended piece by piece: "literal" + std::string makes mingw-w64's GCC 12 warn of a
    // false overlap (-Wrestrict).
    for (int I = 0; Mbox.size() < 2 * MboxBytesPerProgressStep + 1000; ++I) {
        Mbox += "From x@y Sat Jan 31 08:00:00 2026\n";
        std::string Subject = "m";
        Subject += std::to_string(I);
        Mbox += MessageText(Subject, 20000);
        Mbox += "\n";
    }
    Write("Big.mbox", Mbox);
    Write("a.eml", Mail("plain"));
    const TRecordedRun R = RecordRun(FSrc, TreeOptions(FOut, "R"));
    ASSERT_EQ(R.Error, "");
    // One step for the .eml file, three for the mbox file's MiB.
    std::vector<std::int32_t> Currents;
    for (const auto& [Current, Total, Path, Bytes] : R.Progress) {
        EXPECT_EQ(Total, 4);
        if (Currents.empty() || Currents.back() != Current)
            Currents.push_back(Current);
    }
    EXPECT_EQ(Currents, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_GT(R.Progress.size(), 50u); // each block and message of the mbox file
    // The bytes read move on with them.
    for (std::size_t I = 1; I < R.Progress.size(); ++I)
        EXPECT_GE(std::get<3>(R.Progress[I]), std::get<3>(R.Progress[I - 1]));
    EXPECT_GT(std::get<3>(R.Progress.back()), 2 * MboxBytesPerProgressStep);
}

TEST(SourceTreeKinds, FilesPassedOverAreCountedByKind) {
    EXPECT_EQ(PassedOverKind("a.MSG"), ".msg");
    EXPECT_EQ(PassedOverKind("old.eml.bak"), ".bak");
    for (const char* Other : {"README", ".DS_Store", "._a.eml", "Thumbs.db", "desktop.ini", "x."})
        EXPECT_EQ(PassedOverKind(Other), "") << Other;
    const auto English = [](const std::map<std::string, std::int32_t>& PassedOver) {
        return NotConvertedLine(PassedOver).In(TLanguage::English);
    };
    EXPECT_TRUE(NotConvertedLine({}).Parts.empty());
    EXPECT_EQ(English({{".pst", 1}, {"", 2}, {".msg", 3}}),
              "Not converted: 3 .msg, 1 .pst, 2 other files");
    EXPECT_EQ(English({{"", 1}}), "Not converted: 1 other file");
    EXPECT_EQ(English({{".b", 2}, {".a", 2}}), "Not converted: 2 .a, 2 .b");
    // The kinds are values, never translated; the words and the counts are the language's.
    EXPECT_EQ(NotConvertedLine({{".pst", 1200}, {"", 1}}).In(TLanguage::German),
              "Nicht konvertiert: 1.200 .pst, 1 andere Datei");
}

// The same tree packed into a zip archive (as a Mac packs it: "__MACOSX" and "._" twins
// beside) converts as the folder it stands for: the same folders and entries, the same
// counts, the same files passed over.
TEST_F(SourceKinds, AZipArchiveOfTheTreeConvertsAsTheTreeDoes) {
    WriteMixedTree();
    Write("__MACOSX/Mail/cur/._1000.M1.host,S=100" + Info + "2,S", "AppleDouble");
    TLibzipArchive Packed;
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(PathOf(FSrc)))
        if (Entry.is_regular_file())
            Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    for (const std::filesystem::path& File : Files) {
        const std::u8string Name = File.lexically_relative(PathOf(FSrc)).generic_u8string();
        Packed.Add(std::string(Name.begin(), Name.end()), ReadBytes(Utf8Of(File)));
    }
    const std::string Zip = FDir / "src.zip";
    WriteBytes(Zip, Packed.Bytes());

    const TRecordedRun Tree = RecordRun(FSrc, TreeOptions(FOut, "R"));
    const TRecordedRun Archive = RecordRun(Zip, TreeOptions(FDir / "zipped", "R"));
    ASSERT_EQ(Tree.Error, "");
    ASSERT_EQ(Archive.Error, "");
    EXPECT_EQ(TreeContents(FDir / "zipped"), TreeContents(FOut));
    EXPECT_EQ(Archive.Log.front(), Tree.Log.front());
    EXPECT_EQ(Archive.Log[Archive.Log.size() - 3], Tree.Log[Tree.Log.size() - 3]); // summary
    EXPECT_THAT(Archive.Log, Contains("Not converted: 1 .msg, 1 .pst, 4 other files"));
}
