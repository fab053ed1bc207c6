// Splitting an mbox file as Thunderbird 153 splits it when it opens the file as a mailbox.
// Each expected text is what Thunderbird served for that message (folder.getMsgInputStream)
// when the same bytes were its mailbox file, except where a case says otherwise.

#include "builder/message/MboxSplitter.h"
#include "filesystem/FileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string Sep = "From - Sat Jan 31 08:41:30 2026";

struct TSplit {
    bool HasSeparator = true;
    std::string Text;
    bool HeaderEnded = true;
    friend bool operator==(const TSplit&, const TSplit&) = default;
};

std::ostream& operator<<(std::ostream& Out, const TSplit& Message) {
    return Out << (Message.HasSeparator ? "" : "[no separator] ")
               << (Message.HeaderEnded ? "" : "[header open] ") << '"' << Message.Text << '"';
}

struct TSizes {
    std::size_t Buffer = TMboxSplitter::DefaultBufferSize;
    std::size_t Chunk = 1 << 20;  // the most the source gives per call
    std::size_t Read = 64 * 1024; // the consumer's buffer
    std::size_t LookAhead = TMboxSplitter::LookAheadLimit;
};

std::vector<TSplit> Split(const std::string& Input, TSizes Sizes = {}) {
    TMboxSplitter Splitter(Sizes.Buffer, Sizes.LookAhead);
    std::size_t Pos = 0;
    Splitter.Start([&](char* Into, std::size_t Size) {
        const std::size_t N = std::min({Size, Sizes.Chunk, Input.size() - Pos});
        Input.copy(Into, N, Pos);
        Pos += N;
        return N;
    });
    std::vector<TSplit> Messages;
    std::vector<char> Buffer(Sizes.Read);
    while (Splitter.NextMessage()) {
        TSplit Message;
        Message.HasSeparator = Splitter.Envelope().HasSeparator;
        while (const std::size_t N = Splitter.Read(Buffer.data(), Buffer.size()))
            Message.Text.append(Buffer.data(), N);
        Message.HeaderEnded = Splitter.HeaderEnded();
        Messages.push_back(Message);
    }
    EXPECT_EQ(Pos, Input.size()) << "the whole file is read";
    return Messages;
}

// Lines joined with CR LF, each ended by it.
std::string CrLf(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& Line : Lines)
        Text += Line + "\r\n";
    return Text;
}

struct TCase {
    const char* Name;
    std::string Input;
    std::vector<TSplit> Expected;
};

const std::string Head1 = CrLf({"From: A <a@example.com>", "Subject: one", ""});
const std::string Head2 = CrLf({"From: B <b@example.com>", "Subject: two", ""});

// A message whose body holds "From " lines that are no separators: fewer than two field lines
// follow each of them.
const std::vector<std::string> BodyFromLines = {"Subject: one",
                                                "",
                                                "a",
                                                "",
                                                Sep,
                                                "Subject: x",
                                                "",
                                                "b",
                                                "",
                                                Sep,
                                                "Subject: x",
                                                " folded",
                                                "",
                                                "c",
                                                "",
                                                Sep,
                                                "Not A Field: y",
                                                "X: z",
                                                "",
                                                "d",
                                                "",
                                                Sep,
                                                "X\tA: 1",
                                                "B: 2",
                                                "",
                                                "e",
                                                "",
                                                Sep,
                                                "X-A : 1",
                                                "B: 2",
                                                "",
                                                "f",
                                                "",
                                                Sep,
                                                "A\x7F"
                                                "B: 1",
                                                "B: 2",
                                                "",
                                                "g",
                                                "",
                                                Sep,
                                                "\xC3\xA4: 1",
                                                "B: 2",
                                                "",
                                                "h"};

std::vector<std::string> WithSeparator(std::vector<std::string> Lines) {
    Lines.insert(Lines.begin(), Sep);
    return Lines;
}

std::vector<TCase> Cases() {
    return {
        {"two messages, CR LF",
         CrLf({Sep}) + Head1 + CrLf({"Body 1.", "", Sep}) + Head2 + CrLf({"Body 2.", ""}),
         {{true, Head1 + "Body 1.\r\n"}, {true, Head2 + "Body 2.\r\n"}}},
        {"two messages, LF",
         Sep + "\nSubject: one\n\nBody 1.\n\n" + Sep + "\nSubject: two\nX: 2\n\nBody 2.\n\n",
         {{true, "Subject: one\n\nBody 1.\n"}, {true, "Subject: two\nX: 2\n\nBody 2.\n"}}},
        {"body lines of mboxrd and mboxo",
         CrLf({Sep, "Subject: esc", ">From x y", "", ">From one", ">>>From three", ">Fromage",
               ">From\ttab", "From plain", ">From", ">From ", " >From lead", ">", ""}),
         // the header keeps its ">From" lines, as Thunderbird keeps them
         {{true, CrLf({"Subject: esc", ">From x y", "", "From one", ">>From three", ">Fromage",
                       ">From\ttab", "From plain", ">From", "From ", " >From lead", ">"})}}},
        {"a separator needs no empty line before it",
         CrLf({Sep, "Subject: one", "", "Line.", Sep, "Subject: injected", "X-Injected: yes", "",
               "Last."}),
         {{true, CrLf({"Subject: one", "", "Line."})},
          {true, CrLf({"Subject: injected", "X-Injected: yes", "", "Last."})}}},
        {"a From line followed by fewer than two field lines is body text",
         CrLf(WithSeparator(BodyFromLines)),
         {{true, CrLf(BodyFromLines)}}},
        {"what counts as a field line after a From line: an empty name too",
         CrLf({Sep,         "Subject: one",
               "",          "a",
               "",          "From ",
               "Subject:x", "X-A:b",
               "",          "b",
               "",          Sep,
               ":",         "(x): 1",
               "",          "c",
               "",          "From someone@example.com Sat Jan 31 08:41:30 2026",
               "From: a@b", "To: c@d",
               "",          "d"}),
         {{true, CrLf({"Subject: one", "", "a"})},
          {true, CrLf({"Subject:x", "X-A:b", "", "b"})},
          {true, CrLf({":", "(x): 1", "", "c"})},
          {true, CrLf({"From: a@b", "To: c@d", "", "d"})}}},
        {"not From: in other letter cases or without its blank",
         CrLf({Sep, "Subject: one", "", "a", "from x", "A: 1", "B: 2", "From", "A: 1", "B: 2",
               "From\tx", "A: 1", "B: 2"}),
         {{true, CrLf({"Subject: one", "", "a", "from x", "A: 1", "B: 2", "From", "A: 1", "B: 2",
                       "From\tx", "A: 1", "B: 2"})}}},
        {"one empty line before a separator or the end is the mailbox's",
         CrLf({Sep, "Subject: one", "", "a", "", "", Sep, "Subject: two", "X: 1", "", "b", "", "",
               ""}),
         {{true, CrLf({"Subject: one", "", "a", ""})},
          {true, CrLf({"Subject: two", "X: 1", "", "b", "", ""})}}},
        {"an LF-only empty line in a CR LF file, and lines of blanks or a CR, are no empty lines",
         CrLf({Sep, "Subject: one", "", "a"}) + "\n" +
             CrLf(
                 {Sep, "Subject: two", "X: 1", "", "b", "  ", Sep, "Subject: 3", "X: 1", "", "c"}) +
             "\r\r\n" + CrLf({Sep, "Subject: 4", "X: 1", "", "d"}),
         {{true, CrLf({"Subject: one", "", "a"})},
          {true, CrLf({"Subject: two", "X: 1", "", "b", "  "})},
          {true, CrLf({"Subject: 3", "X: 1", "", "c"}) + "\r\r\n"},
          {true, CrLf({"Subject: 4", "X: 1", "", "d"})}}},
        {"the empty line that ends a header stays before a separator",
         CrLf({Sep, "Subject: one", "", Sep, "Subject: two", "X: 1", "", "b"}),
         {{true, CrLf({"Subject: one", ""})}, {true, CrLf({"Subject: two", "X: 1", "", "b"})}}},
        {"no separator inside a header; a line of blanks does not end it",
         CrLf({Sep, "Subject: one", "From someone Sat Jan 31 08:41:30 2026", "X-A: 1", "X-B: 2",
               " ", Sep, "A: 1", "B: 2", "", ">From body"}),
         {{true, CrLf({"Subject: one", "From someone Sat Jan 31 08:41:30 2026", "X-A: 1", "X-B: 2",
                       " ", Sep, "A: 1", "B: 2", "", "From body"})}}},
        {"a lone CR ends no line",
         CrLf({Sep, "Subject: one", ""}) + "line\r" + CrLf({Sep, "Subject: x", "X-A: 1", "", "z"}),
         {{true,
           CrLf({"Subject: one", ""}) + "line\r" + CrLf({Sep, "Subject: x", "X-A: 1", "", "z"})}}},
        {"the last line without a line break",
         CrLf({Sep, "Subject: one", ""}) + "Body without break",
         {{true, CrLf({"Subject: one", ""}) + "Body without break"}}},
        {"the file ends after the From line or its next line: still a separator",
         CrLf({Sep, "Subject: one", "", "a", "", Sep, "Subject: x"}),
         // Thunderbird leaves the second message out: its header never ends
         {{true, CrLf({"Subject: one", "", "a"})}, {true, CrLf({"Subject: x"}), false}}},
        {"the file ends inside a From line's next line",
         CrLf({Sep, "Subject: one", "", "a", "", Sep, "Subject: x", "X-A: 1"}),
         {{true, CrLf({"Subject: one", "", "a"})}, {true, CrLf({"Subject: x", "X-A: 1"}), false}}},
        {"the file ends inside the name of a From line's next line",
         CrLf({Sep, "Subject: one", "", "a", "", Sep, "Subject: x"}) + "X-Tr",
         {{true, CrLf({"Subject: one", "", "a"})}, {true, CrLf({"Subject: x"}) + "X-Tr", false}}},
        {"the file ends with a separator line",
         CrLf({Sep, "Subject: one", "", "a", "", Sep}),
         {{true, CrLf({"Subject: one", "", "a"})}, {true, "", false}}},
        {"a header that never ends is kept",
         CrLf({Sep, "Subject: one", "X-A: b"}) + "To: c@d",
         {{true, CrLf({"Subject: one", "X-A: b"}) + "To: c@d", false}}},
        // Thunderbird shows no message at all for these: nothing is lost here.
        {"a byte-order mark and empty lines before the first separator are passed over",
         "\xEF\xBB\xBF\r\n\n" + CrLf({Sep, "Subject: one", "", "a"}),
         {{true, CrLf({"Subject: one", "", "a"})}}},
        {"text before the first separator is a message of its own",
         CrLf({"Subject: lead-in", "", "body", "", Sep, "Subject: two", "X: 1", "", "b"}),
         {{false, CrLf({"Subject: lead-in", "", "body"})},
          {true, CrLf({"Subject: two", "X: 1", "", "b"})}}},
        {"a file without a separator is one message",
         CrLf({"From: a@b", "Subject: no separator", "", ">From body", "From x", "end"}),
         {{false, CrLf({"From: a@b", "Subject: no separator", "", "From body", "From x", "end"})}}},
        {"the first line needs only to begin with From",
         CrLf({"From x", ">Malformed", "", "b", "", Sep, "A: 1", "B: 2", "", "c"}),
         {{true, CrLf({">Malformed", "", "b"})}, {true, CrLf({"A: 1", "B: 2", "", "c"})}}},
        {"an empty file, and one of empty lines", "", {}},
        {"only empty lines", "\r\n\n\r\n", {}},
    };
}

TEST(MboxSplitter, SplitsAsThunderbirdDoes) {
    for (const TCase& Case : Cases()) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Split(Case.Input), Case.Expected);
    }
}

TEST(MboxSplitter, GivesTheSameAtEveryBlockBoundary) {
    // Small blocks, sources that give a byte at a time, a consumer that takes one: every line
    // break, "From " and ">" run lands on a boundary somewhere.
    const std::vector<TSizes> Sizes = {{1, 1, 1}, {2, 3, 1},    {3, 1, 2},
                                       {7, 5, 3}, {16, 16, 16}, {5, 2, 4096}};
    for (const TCase& Case : Cases())
        for (const TSizes& Size : Sizes) {
            SCOPED_TRACE(std::string(Case.Name) + ", buffer " + std::to_string(Size.Buffer) +
                         ", chunk " + std::to_string(Size.Chunk) + ", read " +
                         std::to_string(Size.Read));
            EXPECT_EQ(Split(Case.Input, Size), Case.Expected);
        }
}

TEST(MboxSplitter, AFromLineWhoseNextLinesDoNotFitTheLookAheadIsBodyText) {
    // The From line and the next two lines' names must lie within the look-ahead: 64 bytes
    // here. "From x\r\n" is 8, "A: 1\r\n" 6, the name of the third line 1 more.
    const std::string Head = CrLf({Sep, "Subject: one", "", "a"});
    auto Input = [&](std::size_t FromLength) {
        return Head + CrLf({"From " + std::string(FromLength - 5, 'x'), "A: 1", "B: 2", "", "b"});
    };
    TSizes Small;
    Small.LookAhead = 64;
    // The colon of the third line stands 2 + 6 + 1 bytes after the From line's text, which
    // may then be 54 bytes long.
    EXPECT_EQ(Split(Input(54), Small).size(), 2u);
    EXPECT_EQ(Split(Input(55), Small).size(), 1u);
    Small.Buffer = 3;
    EXPECT_EQ(Split(Input(54), Small).size(), 2u);
    EXPECT_EQ(Split(Input(55), Small).size(), 1u);
    // Thunderbird split before a field line of 5 MB; here the bound is the look-ahead.
    const std::string Long =
        Head + CrLf({Sep, "X-Long: " + std::string(TMboxSplitter::LookAheadLimit, 'a'), "B: 2"});
    EXPECT_EQ(Split(Long).size(), 1u) << "more than the look-ahead: body text";
    const std::string Fits = Head + CrLf({Sep, "X-Long: " + std::string(70000, 'a'), "B: 2"});
    EXPECT_EQ(Split(Fits).size(), 2u);
}

TEST(MboxSplitter, ReadsTheEnvelopeDateOffsetAndNumber) {
    const std::string First = "From someone@example.com Sat Jan 31 08:41:30 2026\r\n";
    const std::string Text =
        First + CrLf({"Subject: one", "", "a", "", "From - ", "Subject: x", "X: 1", "", "b", "",
                      "From - Mon Jun  3 14:05:09 2019", "A: 1", "B: 2"});
    TTempDir Dir;
    const std::string Path = Dir / "Inbox.mbox";
    std::ofstream(Path, std::ios::binary) << Text;
    TFileStream File(Path, TFileStream::TMode::OpenRead);
    TMboxSplitter Splitter(7);
    std::vector<std::uint64_t> Progress;
    Splitter.SetProgress([&](std::uint64_t Bytes, std::uint64_t) { Progress.push_back(Bytes); });
    Splitter.Start(File);

    ASSERT_TRUE(Splitter.NextMessage());
    EXPECT_EQ(Splitter.Envelope().Number, 1u);
    EXPECT_EQ(Splitter.Envelope().Offset, First.size());
    ASSERT_TRUE(Splitter.Envelope().Date);
    const TLocalTime Date = *Splitter.Envelope().Date;
    EXPECT_EQ(std::vector<int>({Date.Year, Date.Month, Date.Day, Date.Hour, Date.Minute,
                                Date.Second, Date.DayOfWeek}),
              std::vector<int>({2026, 1, 31, 8, 41, 30, 6}));
    // Left unread: the next message still comes right.
    ASSERT_TRUE(Splitter.NextMessage());
    EXPECT_EQ(Splitter.Envelope().Number, 2u);
    EXPECT_FALSE(Splitter.Envelope().Date) << "\"From - \" has no date";
    ASSERT_TRUE(Splitter.NextMessage());
    ASSERT_TRUE(Splitter.Envelope().Date);
    EXPECT_EQ(Splitter.Envelope().Date->Year, 2019);
    EXPECT_EQ(Splitter.Envelope().Offset, Text.size() - CrLf({"A: 1", "B: 2"}).size());
    EXPECT_FALSE(Splitter.NextMessage());
    EXPECT_EQ(Splitter.Messages(), 3u);
    EXPECT_EQ(Splitter.FileBytesRead(), Text.size());
    // Every block is told, in order.
    ASSERT_FALSE(Progress.empty());
    EXPECT_EQ(Progress.back(), Text.size());
    EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
    EXPECT_GE(Progress.size(), Text.size() / 7);
}

TEST(MboxSplitter, CountsTheBytesPassedOverBeforeTheFirstMessage) {
    TMboxSplitter Splitter;
    const std::string Input = "\xEF\xBB\xBF\r\n\n" + CrLf({Sep, "Subject: x", "", "a"});
    std::size_t Pos = 0;
    Splitter.Start([&](char* Into, std::size_t Size) {
        const std::size_t N = Input.copy(Into, Size, Pos);
        Pos += N;
        return N;
    });
    ASSERT_TRUE(Splitter.NextMessage());
    EXPECT_EQ(Splitter.SkippedLeadIn(), 6u);
}

} // namespace
