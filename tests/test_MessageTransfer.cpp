// The transfer of one message file into a mailbox entry: the lines left out before the
// header, the deleted flag of Thunderbird's status line, the charset labels of a file
// decoded from UTF-16, the header limit. Every case runs with tiny and large read blocks.

#include "builder/message/EnvelopeDate.h"
#include "builder/message/HeaderBlock.h"
#include "builder/message/HeaderFields.h"
#include "builder/message/MessageReader.h"
#include "builder/message/MessageTransfer.h"
#include "builder/store/EntryClock.h"
#include "builder/store/MailboxWriter.h"
#include "builder/store/MaildirWriter.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "tests/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace BuilderTest;

namespace {

struct TOutcome {
    TTransferResult Result = TTransferResult::MissingHeaders;
    std::string Entry; // what the mailbox holds, the separator included
    std::size_t SkippedLines = 0;
    bool SkippedText = false;
    bool ClearedExpunged = false;

    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TOutcome& O) {
    return Out << (O.Result == TTransferResult::Transferred           ? "Transferred"
                   : O.Result == TTransferResult::WrittenWithoutLines ? "WrittenWithoutLines"
                                                                      : "MissingHeaders")
               << ", skipped " << O.SkippedLines << (O.SkippedText ? " with text" : "")
               << (O.ClearedExpunged ? ", flag cleared" : "") << ", entry:\n"
               << O.Entry;
}

// The file is dated as the clock reads, so that an entry without Date: looks the same
// whatever the header limit.
TOutcome Transfer(const std::string& FileBytes, std::size_t BufferSize, std::size_t HeaderLimit,
                  TReadMark ReadMark = TReadMark::AsInSource) {
    TTempDir Dir;
    WriteBytes(Dir / "m.eml", FileBytes);
    SetModifiedTime(Dir / "m.eml", FixedInstant);
    TOutcome Outcome;
    {
        TMailboxWriter Writer(NativeOsFileSystem(), Dir / "Box", FixedClock());
        TFileStream File(Dir / "m.eml", TFileStream::TMode::OpenRead);
        TMessageReader Reader(BufferSize);
        Reader.Start(File);
        TMessageTransfer Transfer(HeaderLimit, ReadMark);
        Outcome.Result = Transfer.Run(Reader, Writer);
        Outcome.SkippedLines = Transfer.SkippedLines();
        Outcome.SkippedText = Transfer.SkippedText();
        Outcome.ClearedExpunged = Transfer.ClearedExpunged();
    }
    Outcome.Entry = ReadBytes(Dir / "Box.tmp");
    if (Outcome.Result == TTransferResult::MissingHeaders)
        Outcome.SkippedLines = 0, Outcome.SkippedText = false; // meaningless then
    return Outcome;
}

// The same outcome with every read block size; returns it.
TOutcome TransferEveryWay(const std::string& FileBytes,
                          TReadMark ReadMark = TReadMark::AsInSource) {
    const TOutcome Reference =
        Transfer(FileBytes, TMessageReader::DefaultBufferSize, 1 << 20, ReadMark);
    for (std::size_t BufferSize : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE("read block " + std::to_string(BufferSize));
        EXPECT_EQ(Transfer(FileBytes, BufferSize, 1 << 20, ReadMark), Reference);
    }
    return Reference;
}

std::string Entry(const std::string& Lines) {
    return FixedSeparator + Lines + "\r\n";
}

std::u16string Widen(const std::string& Ascii) {
    return std::u16string(Ascii.begin(), Ascii.end());
}

const std::string Header = "From: a@example.com\r\nDate: d\r\nSubject: s\r\n\r\nbody\r\n";

} // namespace

TEST(MessageTransfer, TheEntryStartsWithTheFirstHeaderFieldLine) {
    struct TCase {
        const char* Name;
        std::string Before; // the lines in front of Header
        std::size_t Skipped;
        bool Text; // reported in the log
    };
    const std::vector<TCase> Cases = {
        {"nothing", "", 0, false},
        {"Received first is a header field", "Received: from x\r\n", 0, false},
        {"a name of any printable characters", "X-[Odd]!~: y\r\n", 0, false},
        {"an empty line", "\r\n", 1, false},
        {"mbox envelope", "From sender@example.com Tue Jan  2 10:00:00 2024\r\n", 1, false},
        {"envelope and empty lines", "From s@x Tue Jan  2 10:00:00 2024\n\n\r\n", 3, false},
        {"blanks only", " \t \r\n", 1, false},
        {"Outlook preamble", "Microsoft Mail Internet Headers Version 2.0\r\n", 1, true},
        {"escaped envelope", ">From sender@example.com Tue Jan  2 10:00:00 2024\r\n", 1, true},
        {"indented field", "  X-Foo: bar\r\n", 1, true},
        {"tab continuation", "\tcontinued\r\n", 1, true},
        {"a note", "Hello this is a note\r\n", 1, true},
        {"a blank in the name", "X-Bad Header: x\r\n", 1, true},
        {"a colon without a name", ": x\r\n", 1, true},
        {"a control character in the name", "X\x01Y: z\r\n", 1, true},
        {"an envelope after an empty line", "\r\nFrom s@x Tue Jan  2 10:00:00 2024\r\n", 2, true},
        {"several", "From s@x Tue Jan 2 2024\r\nline one\r\n\r\nline two\r\n", 4, true},
        {"a long line in pieces", std::string(300, 'x') + " y\r\n", 1, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TOutcome Outcome = TransferEveryWay(Case.Before + Header);
        EXPECT_EQ(Outcome.Result, TTransferResult::Transferred);
        const std::string Kept = Case.Skipped == 0 ? Case.Before : "";
        EXPECT_EQ(Outcome.Entry, Entry(Kept + Header));
        EXPECT_EQ(Outcome.SkippedLines, Case.Skipped);
        EXPECT_EQ(Outcome.SkippedText, Case.Text);
    }
}

TEST(MessageTransfer, ATextWithoutHeaderFieldLinesGetsNoEntry) {
    for (const std::string File : {"Just a note,\r\nwith From: inside.\r\nDate: x\r\n",
                                   "From s@x Tue Jan 2 2024\r\n\r\nFrom and Date\r\n"}) {
        const TOutcome Outcome = TransferEveryWay(File);
        EXPECT_EQ(Outcome.Result, TTransferResult::MissingHeaders);
        EXPECT_EQ(Outcome.Entry, "");
    }
}

TEST(MessageTransfer, ClearsTheDeletedFlagInTheMessagesOwnHeader) {
    struct TCase {
        std::string Line;
        std::string Written; // empty: as it came
    };
    const std::vector<TCase> Cases = {
        {"X-Mozilla-Status: 0009", "X-Mozilla-Status: 0001"},
        {"X-Mozilla-Status: 0008", "X-Mozilla-Status: 0000"},
        {"X-Mozilla-Status: 000F", "X-Mozilla-Status: 0007"},
        {"X-Mozilla-Status: 800d", "X-Mozilla-Status: 8005"},
        {"x-mozilla-status:\t\t0009 ", "x-mozilla-status:\t\t0001 "},
        // Thunderbird reads flags only from four digits: these hide nothing.
        {"X-Mozilla-Status: 9", ""},
        {"X-Mozilla-Status: 00090", ""},
        {"X-Mozilla-Status: 0009x", ""},
        {"X-Mozilla-Status: 0001", ""},
        {"X-Mozilla-Status: 0080", ""},
        {"X-Mozilla-Status: 0x08", ""},
        {"X-Mozilla-Status:", ""},
        {"X-Mozilla-Status2: 00000008", ""},
        {"X-Mozilla-Statuses: 0008", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Line);
        const std::string Written = Case.Written.empty() ? Case.Line : Case.Written;
        // First, and after the two lines that complete the header, where the file streams.
        for (const auto& [Before, After] :
             {std::pair<std::string, std::string>{"", "From: f\r\nDate: d\r\n"},
              std::pair<std::string, std::string>{"From: f\r\nDate: d\r\n", ""}}) {
            const TOutcome Outcome =
                TransferEveryWay(Before + Case.Line + "\r\n" + After + "\r\n" + Case.Line + "\r\n");
            EXPECT_EQ(Outcome.Entry,
                      Entry(Before + Written + "\r\n" + After + "\r\n" + Case.Line + "\r\n"));
            EXPECT_EQ(Outcome.ClearedExpunged, !Case.Written.empty());
        }
    }
    // In the body, and in the header of an attached message or of a MIME part, it stays:
    // the part's header is read (for its charset) only in a file decoded from UTF-16.
    const std::string Body = "From: f\r\nDate: d\r\n\r\nX-Mozilla-Status: 0009\r\n";
    EXPECT_EQ(TransferEveryWay(Body), (TOutcome{TTransferResult::Transferred, Entry(Body)}));
    const std::string Part = "From: f\r\nDate: d\r\nContent-Type: multipart/mixed; boundary=b\r\n"
                             "\r\n--b\r\nX-Mozilla-Status: 0009\r\n\r\ntext\r\n--b--\r\n";
    EXPECT_EQ(TransferEveryWay(Utf16LE(Widen(Part))),
              (TOutcome{TTransferResult::Transferred, Entry(Part)}));
}

TEST(MessageTransfer, MarksTheMessageReadInItsOwnHeaderOnly) {
    const std::string Rest = "From: f\r\nDate: d\r\nContent-Type: multipart/mixed; boundary=b\r\n"
                             "\r\nX-Mozilla-Status: 0000\r\n--b\r\n";
    struct TCase {
        const char* Name;
        std::string Status; // the message's own status line, if any, and the part's
        std::string PartStatus;
        std::string Marked; // what the entry starts with (before Rest)
        std::string PartMarked;
    };
    const std::vector<TCase> Cases = {
        {"none: one is put first", "", "", "X-Mozilla-Status: 0001\r\n", ""},
        {"0000", "X-Mozilla-Status: 0000\r\n", "", "X-Mozilla-Status: 0001\r\n", ""},
        {"0009: read stays, Expunged goes", "X-Mozilla-Status: 0009\r\n", "",
         "X-Mozilla-Status: 0001\r\n", ""},
        {"other flags stay", "x-mozilla-status:\t800c \r\n", "", "x-mozilla-status:\t8005 \r\n",
         ""},
        {"no digits", "X-Mozilla-Status: \r\n", "", "X-Mozilla-Status: 0001\r\n", ""},
        // Thunderbird reads flags only from four hex digits: a value of another form is
        // written so, with the flags it names, but Expunged, which never hid the message.
        {"0", "X-Mozilla-Status: 0\r\n", "", "X-Mozilla-Status: 0001\r\n", ""},
        {"1", "X-Mozilla-Status: 1\r\n", "", "X-Mozilla-Status: 0001\r\n", ""},
        {"8", "X-Mozilla-Status: 8\r\n", "", "X-Mozilla-Status: 0001\r\n", ""},
        {"12", "X-Mozilla-Status: 12\r\n", "", "X-Mozilla-Status: 0013\r\n", ""},
        {"00000", "X-Mozilla-Status:  00000 \r\n", "", "X-Mozilla-Status:  0001 \r\n", ""},
        {"1C0: the digits before other text", "X-Mozilla-Status: 1C0;x\r\n", "",
         "X-Mozilla-Status: 01c1\r\n", ""},
        {"zz", "X-Mozilla-Status: zz\r\n", "", "X-Mozilla-Status: 0001\r\n", ""},
        {"a number past four digits", "X-Mozilla-Status: 10002\r\n", "",
         "X-Mozilla-Status: 0001\r\n", ""},
        {"0001 only in a MIME part", "", "X-Mozilla-Status: 0001\r\n", "X-Mozilla-Status: 0001\r\n",
         "X-Mozilla-Status: 0001\r\n"},
        {"a part's 0000 stays", "X-Mozilla-Status: 0001\r\n", "X-Mozilla-Status: 0000\r\n",
         "X-Mozilla-Status: 0001\r\n", "X-Mozilla-Status: 0000\r\n"},
        {"X-Mozilla-Status2 is another field", "X-Mozilla-Status2: 00000000\r\n", "",
         "X-Mozilla-Status: 0001\r\nX-Mozilla-Status2: 00000000\r\n", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Part = Case.PartStatus + "\r\ntext\r\n--b--\r\n";
        const std::string Expected =
            Entry(Case.Marked + Rest + Case.PartMarked + "\r\ntext\r\n--b--\r\n");
        // The first line of the file, or none; in a file decoded from UTF-16 too, where the
        // part's header is read.
        for (const std::string& File :
             {Case.Status + Rest + Part, Utf16LE(Widen(Case.Status + Rest + Part))})
            EXPECT_EQ(TransferEveryWay(File, TReadMark::MarkRead).Entry, Expected);
        // Without the mark, nothing changes but the Expunged flag.
        std::string Unmarked = Case.Status + Rest + Part;
        for (const auto& [Flags, Cleared] : {std::pair{"0009", "0001"}, std::pair{"800c", "8004"}})
            if (const std::size_t At = Unmarked.find(Flags); At != std::string::npos)
                Unmarked.replace(At, 4, Cleared);
        EXPECT_EQ(TransferEveryWay(Case.Status + Rest + Part).Entry, Entry(Unmarked));
    }
    // A header without its end, and a file written whole without Date:, are marked too.
    EXPECT_EQ(TransferEveryWay("Subject: s", TReadMark::MarkRead).Entry,
              Entry("X-Mozilla-Status: 0001\r\nSubject: s\r\n"));
    // A header block past its limit: the line still comes first.
    const std::string Padding(THeaderBlock::DefaultLimit, 'x');
    const std::string Large = "From: f\r\nDate: d\r\nX-Pad: " + Padding + "\r\n\r\nbody\r\n";
    EXPECT_EQ(
        Transfer(Large, TMessageReader::DefaultBufferSize, 1 << 20, TReadMark::MarkRead).Entry,
        Entry("X-Mozilla-Status: 0001\r\n" + Large));
    // A MIME part's header block past its limit, read only in a file decoded from UTF-16,
    // keeps its status.
    const std::string LargePart = "From: f\r\nDate: d\r\nContent-Type: multipart/mixed; "
                                  "boundary=b\r\n\r\n--b\r\nX-Mozilla-Status: 0000\r\nX-Pad: " +
                                  Padding + "\r\n\r\ntext\r\n--b--\r\n";
    EXPECT_EQ(Transfer(Utf16LE(Widen(LargePart)), TMessageReader::DefaultBufferSize, 1 << 20,
                       TReadMark::MarkRead)
                  .Entry,
              Entry("X-Mozilla-Status: 0001\r\n" + LargePart));
}

TEST(MessageTransfer, RelabelsUtf16CharsetsOfAFileDecodedFromUtf16) {
    const std::string Message =
        "From: f\r\nDate: d\r\n"
        "Content-Type: multipart/mixed;\r\n\tboundary=\"outer b\"\r\n"
        "\r\n"
        "Preamble: charset=utf-16\r\n"
        "--outer b\r\n"
        "Content-Type: text/plain; charset=UTF-16\r\n"
        "Content-Transfer-Encoding: 8bit\r\n"
        "\r\n"
        "Text; charset=utf-16\r\n"
        "--outer b  \t\r\n"
        "Content-Type: text/html;\r\n charset=\"Unicode\"; name=\"x;charset=utf-16\"\r\n"
        "\r\n"
        "--outer b\r\n"
        "Content-Type: text/plain; charset=utf-16le\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "\r\n"
        "//5oAGkA\r\n"
        "--outer b\r\n"
        "Content-Type: multipart/alternative; boundary=inner\r\n"
        "\r\n"
        "--inner\r\n"
        "content-type: text/plain; CHARSET=utf-16BE; format=flowed\r\n"
        "\r\n"
        "--inner--\r\n"
        "--outer b--\r\n"
        "Content-Type: text/plain; charset=utf-16\r\n"
        "--unknown\r\n"
        "Content-Type: text/plain; charset=utf-16\r\n";
    std::string Relabelled = Message;
    for (const auto& [From, To] : std::vector<std::pair<std::string, std::string>>{
             {"charset=UTF-16\r\n", "charset=utf-8\r\n"},
             {"charset=\"Unicode\"", "charset=\"utf-8\""},
             {"CHARSET=utf-16BE", "CHARSET=utf-8"}})
        Relabelled.replace(Relabelled.find(From), From.size(), To);

    const TOutcome Decoded = TransferEveryWay(Utf16LE(Widen(Message)));
    EXPECT_EQ(Decoded, (TOutcome{TTransferResult::Transferred, Entry(Relabelled)}));
    // Only a file decoded from UTF-16 carries a wrong label.
    EXPECT_EQ(TransferEveryWay(Message), (TOutcome{TTransferResult::Transferred, Entry(Message)}));

    // A single-part message, its charset on a folded line; the Expunged flag too.
    const std::string Single = "X-Mozilla-Status: 0009\r\nFrom: f\r\nDate: d\r\n"
                               "Content-Type: text/plain;\r\n charset=utf-16\r\n\r\nText\r\n";
    EXPECT_EQ(TransferEveryWay(Utf16LE(Widen(Single))),
              (TOutcome{TTransferResult::Transferred,
                        Entry("X-Mozilla-Status: 0001\r\nFrom: f\r\nDate: d\r\n"
                              "Content-Type: text/plain;\r\n charset=utf-8\r\n\r\nText\r\n"),
                        0, false, true}));
}

TEST(MessageTransfer, AHeaderBlockPastItsLimitIsWrittenAsItCame) {
    const std::string Padding(THeaderBlock::DefaultLimit, 'x');
    const std::string File =
        "From: f\r\nDate: d\r\nX-Mozilla-Status: 0009\r\nX-Pad: " + Padding + "\r\n\r\nbody\r\n";
    const TOutcome Outcome = Transfer(File, TMessageReader::DefaultBufferSize, 1 << 20);
    EXPECT_EQ(Outcome.Entry, Entry(File));
    EXPECT_FALSE(Outcome.ClearedExpunged);
}

TEST(MessageTransfer, OneLimitTellsAHeaderBlockMendedFromOneWrittenAsItCame) {
    // 42 bytes, each line counted with one more.
    const std::string Head = "X-Mozilla-Status: 0009\r\nFrom: f\r\nSubject: s\r\n";
    const std::string Mended = "X-Mozilla-Status: 0001\r\nFrom: f\r\nSubject: s\r\n";
    const std::string Pad = "X-Pad: " + std::string(40, 'x') + "\r\n";
    const std::string Notes = "Note one\r\nNote two\r\n"; // the header not at the top
    const std::string Late = "body\r\nFrom: f\r\nDate: d\r\n";
    struct TCase {
        const char* Name;
        std::string File;
        std::size_t Limit;
        TReadMark ReadMark;
        std::string Written; // from the first header field line on
        bool Cleared;
    };
    const std::vector<TCase> Cases = {
        {"at the limit: mended", Head + "\r\nb\r\n", 42, TReadMark::AsInSource,
         Mended + "\r\nb\r\n", true},
        {"one byte past it: as it came", Head + "\r\nb\r\n", 41, TReadMark::AsInSource,
         Head + "\r\nb\r\n", false},
        {"no limit at all", Head + "\r\nb\r\n", 0, TReadMark::AsInSource, Head + "\r\nb\r\n",
         false},
        {"the end of the file ends the block", Head, 42, TReadMark::AsInSource, Mended, true},
        // Past the limit, the read mark is still made in the lines held.
        {"a status line held is marked, one after the limit is not",
         "From: f\r\nX-Mozilla-Status: 0000\r\n" + Pad + "X-Mozilla-Status: 0000\r\n\r\nb\r\n", 60,
         TReadMark::MarkRead,
         "From: f\r\nX-Mozilla-Status: 0001\r\n" + Pad + "X-Mozilla-Status: 0000\r\n\r\nb\r\n",
         false},
        {"none held: one is put first", "From: f\r\n" + Pad + "X-Mozilla-Status: 0000\r\n\r\nb\r\n",
         20, TReadMark::MarkRead,
         "X-Mozilla-Status: 0001\r\nFrom: f\r\n" + Pad + "X-Mozilla-Status: 0000\r\n\r\nb\r\n",
         false},
        // Both lines only in the body of a header not at the top: the file is read on, then
        // its header block again, held and mended as the first time.
        {"read again", Notes + Head + "\r\n" + Late, 42, TReadMark::AsInSource,
         Mended + "\r\n" + Late, true},
        {"read again past the limit", Notes + Head + "\r\n" + Late, 20, TReadMark::AsInSource,
         Head + "\r\n" + Late, false},
        // A field name longer than the limit: the file is read again for the bytes not held.
        {"a name past the limit", "X" + std::string(50, 'y') + ": v\r\n" + Head + "\r\nb\r\n", 20,
         TReadMark::AsInSource, "X" + std::string(50, 'y') + ": v\r\n" + Head + "\r\nb\r\n", false},
    };
    for (const TCase& Case : Cases)
        for (std::size_t BufferSize : {1, 2, 3, 7, 64, 262144}) {
            SCOPED_TRACE(std::string(Case.Name) + ", read block " + std::to_string(BufferSize));
            const TOutcome Outcome = Transfer(Case.File, BufferSize, Case.Limit, Case.ReadMark);
            EXPECT_EQ(Outcome.Entry, Entry(Case.Written));
            EXPECT_EQ(Outcome.ClearedExpunged, Case.Cleared);
        }
}

namespace {

// The body as a mailbox must hold it, worked out line by line: each line (ended by CR LF,
// LF or a lone CR) with CR LF, and one more ">" before a line that matches ^>*From .
std::string MailboxBody(std::string_view Text) {
    std::string Out;
    while (!Text.empty()) {
        const std::size_t Break = std::min(Text.find_first_of("\r\n"), Text.size());
        const std::string_view Line = Text.substr(0, Break);
        const std::size_t Marks = std::min(Line.find_first_not_of('>'), Line.size());
        if (Line.substr(Marks).rfind("From ", 0) == 0)
            Out += ">";
        Out.append(Line).append("\r\n");
        const bool CrLf = Text.substr(Break, 2) == "\r\n";
        Text.remove_prefix(std::min(Text.size(), Break + (CrLf ? 2 : 1)));
    }
    return Out;
}

} // namespace

TEST(MessageTransfer, TheBodyComesOutAsItWouldLineByLine) {
    // Lines of every kind in a fixed pseudo-random order, so that runs of lines in mailbox
    // form, LF lines and lines to escape meet at every block boundary; one run of CR LF
    // lines is longer than a write of its own takes.
    const std::vector<std::string> Kinds = {std::string(76, 'Q') + "\r\n",
                                            "Fa\r\n",
                                            "F\r\n",
                                            "From here\r\n",
                                            ">From there\r\n",
                                            ">>>Fro\r\n",
                                            "From\r\n",
                                            ">\r\n",
                                            "\r\n",
                                            "plain LF\n",
                                            "From LF\n",
                                            "Frog LF\n",
                                            "lone\rCR\r\n",
                                            "CR CR LF\r\r\n",
                                            "\n",
                                            ">>From LF\n"};
    std::string Body;
    unsigned Seed = 7;
    for (int I = 0; I < 1500; ++I) {
        Seed = Seed * 1103515245 + 12345;
        Body += Kinds[(Seed >> 16) % Kinds.size()];
        if (I == 700)
            for (int J = 0; J < 1000; ++J)
                Body += std::string(76, J % 2 == 0 ? 'A' : 'z') + "\r\n";
    }
    Body += "From the end, no break";
    const std::string Head = "From: f\r\nDate: d\r\n\r\n";
    for (const std::string& Text : {Body, "y\n" + Body})
        for (std::size_t BufferSize : {3, 7, 64, 1000, 65536, 262144}) {
            SCOPED_TRACE("read block " + std::to_string(BufferSize));
            EXPECT_EQ(Transfer(Head + Text, BufferSize, 1 << 20).Entry,
                      Entry(Head + MailboxBody(Text)));
        }
}

TEST(MessageTransfer, ReadsTheDateOfAnEnvelopeLine) {
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"From a@b Tue Mar  5 09:08:07 2002", "From - Tue Mar 05 09:08:07 2002"},
        {"From a@b Tue Mar 5 09:08:07 2002", "From - Tue Mar 05 09:08:07 2002"},
        {"From MAILER-DAEMON\tFri Jul 08 12:08:34 2011  ", "From - Fri Jul 08 12:08:34 2011"},
        // The day of the week is the date's own.
        {"From a@b Mon Feb 29 23:59:59 2000", "From - Tue Feb 29 23:59:59 2000"},
        {"From a@b Mon Feb 29 10:00:00 2001", ""}, // no such day
        {"From a@b Mon Jan  1 24:00:00 2001", ""},
        {"From a@b Mon Jan  1 10:60:00 2001", ""},
        {"From a@b Mon Jan  1 10:00:60 2001", ""},
        {"From a@b Mon Jan  1 10:00 2001", ""},
        {"From a@b Mon Jan  1 10:00:00 01", ""},
        {"From a@b Mon Jan  1 10:00:00 2001 +0100", ""},
        {"From a@b Mon Jan  1 10:00:00 PST 2001", ""},
        // Google Takeout's zone before the year: the same time in UTC, as Thunderbird reads
        // it, across the day, the month and the year.
        {"From 1234@xxx Mon Jan 05 08:41:30 +0000 2026", "From - Mon Jan 05 08:41:30 2026"},
        {"From a@b Mon Jan  5 08:41:30  -0530 2026", "From - Mon Jan 05 14:11:30 2026"},
        {"From a@b Thu Jan  1 00:10:00 +0100 2026", "From - Wed Dec 31 23:10:00 2025"},
        {"From a@b Sat Feb 28 23:30:00 -0045 2026", "From - Sun Mar 01 00:15:00 2026"},
        {"From a@b Mon Jan 05 08:41:30 +0160 2026", ""},
        {"From a@b Mon Jan 05 08:41:30 +000 2026", ""},
        {"From a@b Mon Jan 05 08:41:30 0000 2026", ""},
        {"From a@b Mon Jan 05 08:41:30 +00:0 2026", ""},
        {"From Mon Jan  1 10:00:00 2001", ""}, // no sender
        {"From a@b Mon Janu 1 10:00:00 2001", ""},
        {"From a@b mon jan 1 10:00:00 2001", ""},
        {">From a@b Mon Jan  1 10:00:00 2001", ""},
        {"From a@b Monday Jan  1 10:00:00 2001", ""},
        {"From a@b Mon Jan 001 10:00:00 2001", ""},
        {"From a@b c Mon Jan  1 10:00:00 2001", ""}, // a blank in the sender
        // However long the line: a sender of any length, blanks of any length.
        {"From " + std::string(70000, 's') + " Tue Mar  5 09:08:07 2002",
         "From - Tue Mar 05 09:08:07 2002"},
        {"From a@b" + std::string(300, ' ') + "Tue Mar 5 09:08:07 2002" + std::string(300, '\t'),
         "From - Tue Mar 05 09:08:07 2002"},
        {"From a@b Tue Mar 5 09:08:07 2002 " + std::string(300, 'x'), ""},
    };
    for (const auto& [Line, Separator] : Cases) {
        SCOPED_TRACE(Line.substr(0, 80));
        const std::optional<TLocalTime> Date = EnvelopeLineDate(Line);
        EXPECT_EQ(Date ? FormatSeparatorLine(*Date) : "", Separator);
        // The same, handed over in pieces.
        for (const std::size_t Size : {1, 3, 7}) {
            TEnvelopeDateScan Scan;
            for (std::size_t At = 0; At < Line.size(); At += Size)
                Scan.Feed(std::string_view(Line).substr(At, Size));
            const std::optional<TLocalTime> Pieces = Scan.Date();
            EXPECT_EQ(Pieces ? FormatSeparatorLine(*Pieces) : "", Separator) << Size;
        }
    }
}

namespace {

// Files whose last change the system does not tell.
class TUndatedFiles : public TForwardingOsFileSystem {
    class TUndated : public TForwardingOsFile {
    public:
        using TForwardingOsFile::TForwardingOsFile;
        std::optional<std::chrono::sys_seconds> ModifiedTime() override { return std::nullopt; }
    };

public:
    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        return std::make_unique<TUndated>(TForwardingOsFileSystem::OpenFile(Path, Mode));
    }
};

} // namespace

// A mailbox entry carries the date in its separator line; a message file, which has none,
// in a Date: line at the top of a header without one: the same date, with the zone's offset.
TEST(MessageTransfer, DatesAnEntryWithoutDateByItsEnvelopeOrItsFile) {
    TFakeClock Clock(FixedInstant);
    Clock.Zone = [](std::chrono::sys_seconds Instant) { // two hours ahead of UTC
        return UtcCalendarTime(Instant + std::chrono::hours{2});
    };
    const std::string Envelope = "From a@b Tue Mar  5 09:08:07 2002\r\n";
    const std::string Writing = "From - Sat Jan 31 10:41:30 2026\r\n";
    const std::string FileTime = "From - Mon Jun 03 16:05:09 2019\r\n";
    struct TCase {
        const char* Name;
        std::string File;
        std::string Separator;
        std::string FirstLine; // of the message file
        std::chrono::sys_seconds FileTime = FileInstant;
    };
    const std::vector<TCase> Cases = {
        {"Date: in the header: the time of writing", "From: f\r\nDate: d\r\n\r\nb\r\n", Writing,
         "From: f"},
        {"Date: only in the body: the file's time", "From: f\r\n\r\nDate: d\r\n", FileTime,
         "Date: Mon, 03 Jun 2019 16:05:09 +0200"},
        {"no Date: at all", "Subject: s\r\n", FileTime, "Date: Mon, 03 Jun 2019 16:05:09 +0200"},
        {"an envelope line's date comes first", Envelope + "From: f\r\n",
         "From - Tue Mar 05 09:08:07 2002\r\n", "Date: Tue, 05 Mar 2002 09:08:07 +0200"},
        {"an envelope line with Date: in the header", Envelope + "Date: d\r\nFrom: f\r\n", Writing,
         "Date: d"},
        {"an envelope line after an empty line is not the file's start",
         "\r\n" + Envelope + "From: f\r\n", FileTime, "Date: Mon, 03 Jun 2019 16:05:09 +0200"},
        {"an envelope line of any length",
         "From " + std::string(300000, 's') + " Tue Mar  5 09:08:07 2002\r\nFrom: f\r\n",
         "From - Tue Mar 05 09:08:07 2002\r\n", "Date: Tue, 05 Mar 2002 09:08:07 +0200"},
        // A date Thunderbird would misread is passed over.
        {"an envelope of the year 0000", "From a@b Sat Jan  1 10:00:00 0000\r\nFrom: f\r\n",
         FileTime, "Date: Mon, 03 Jun 2019 16:05:09 +0200"},
        {"an envelope of 1969", "From a@b Wed Dec 31 23:59:59 1969\r\nFrom: f\r\n", FileTime,
         "Date: Mon, 03 Jun 2019 16:05:09 +0200"},
        {"an envelope of 2200", "From a@b Wed Jan  1 00:00:00 2200\r\nFrom: f\r\n", FileTime,
         "Date: Mon, 03 Jun 2019 16:05:09 +0200"},
        {"a file time of 0", "Subject: s\r\n", Writing, "Date: Sat, 31 Jan 2026 10:41:30 +0200",
         std::chrono::sys_seconds{}},
        {"an envelope of 2200 and a file time of 0",
         "From a@b Wed Jan  1 00:00:00 2200\r\nFrom: f\r\n", Writing,
         "Date: Sat, 31 Jan 2026 10:41:30 +0200", std::chrono::sys_seconds{}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        WriteBytes(Dir / "m.eml", Case.File);
        SetModifiedTime(Dir / "m.eml", Case.FileTime);
        for (const bool Undated : {false, true}) {
            SCOPED_TRACE(Undated ? "undated" : "dated");
            TUndatedFiles NoTimes;
            TOsFileSystem& System = Undated ? NoTimes : NativeOsFileSystem();
            std::optional<TSeparatorDate> Dated; // what the transfer says dated the entry
            const auto Run = [&](TEntrySink& Writer) {
                TFileStream File(System, Dir / "m.eml", TFileStream::TMode::OpenRead);
                TMessageReader Reader;
                Reader.Start(File);
                TMessageTransfer Transfer;
                Transfer.Run(Reader, Writer);
                Dated = Transfer.SeparatorDate();
            };
            {
                TMailboxWriter Writer(System, Dir / "Box", Clock);
                Run(Writer);
            }
            {
                TMaildirWriter Writer(System, Dir / "", "Dir", Clock);
                Run(Writer);
                Writer.Commit();
            }
            const std::string Entry = ReadBytes(Dir / "Box.tmp");
            const std::string Message = ReadBytes(Dir / "Dir/cur/00000001.eml");
            // Without the file's time, the time of writing.
            const bool ByFile = Case.Separator == FileTime;
            EXPECT_EQ(Entry.substr(0, Entry.find('\n') + 1),
                      Undated && ByFile ? Writing : Case.Separator);
            EXPECT_EQ(Message.substr(0, Message.find("\r\n")),
                      Undated && ByFile ? "Date: Sat, 31 Jan 2026 10:41:30 +0200" : Case.FirstLine);
            std::filesystem::remove_all(Dir / "Dir");
            // What the log tells of it.
            const TSeparatorDate Source = Case.Separator == Writing || (Undated && ByFile)
                                              ? TSeparatorDate::TimeOfWriting
                                          : ByFile ? TSeparatorDate::FileTime
                                                   : TSeparatorDate::EnvelopeLine;
            EXPECT_EQ(Dated, Source) << (Undated ? "undated" : "dated");
        }
    }
}

// Thunderbird takes a separator for the start of a message only when two header field lines
// follow it; an entry with one would be glued onto the one before.
TEST(MessageTransfer, AHeaderOfOneFieldLineGetsASecondThatChangesNothing) {
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"Subject: s\r\n\r\nb\r\n", "X-Mozilla-Status: 0000\r\nSubject: s\r\n\r\nb\r\n"},
        {"Subject: s\r\n folded\r\n", "X-Mozilla-Status: 0000\r\nSubject: s\r\n folded\r\n"},
        {"X-Mozilla-Status: 0009\r\n\r\nb\r\n",
         "X-Mozilla-Status2: 00000000\r\nX-Mozilla-Status: 0001\r\n\r\nb\r\n"},
        {"Subject: s\r\nX: y\r\n\r\nb\r\n", ""},
        {"From: f\r\n\r\nDate: d\r\nX: y\r\n",
         "X-Mozilla-Status: 0000\r\nFrom: f\r\n\r\nDate: d\r\nX: y\r\n"},
    };
    for (const auto& [File, Written] : Cases) {
        SCOPED_TRACE(File);
        EXPECT_EQ(TransferEveryWay(File).Entry, Entry(Written.empty() ? File : Written));
    }
}
