// The message reader: encodings chosen by the byte-order mark, UTF-16 decoding, line breaks
// (also where a block boundary cuts a CR LF or a surrogate pair), long lines in pieces.

#include "builder/message/MessageReader.h"
#include "builder/message/StopRequest.h"
#include "builder/store/LineRuns.h"
#include "filesystem/DryRunFileSystem.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "tests/BuilderTestSupport.h"
#include "tests/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BuilderTest;

namespace {

using TLines = std::vector<std::string>;

// Reads every line of the file, joining its pieces and checking that only the last piece of
// a line is ever empty and no piece is longer than the decoded form of one block can be.
// With UseRuns, whole lines are taken in runs wherever the reader offers them, and each run
// is checked to hold only lines that need no change in a mailbox.
TLines ReadLines(TMessageReader& Reader, std::size_t BufferSize, bool UseRuns = false) {
    // Line gathers the pieces of the line being read; Lines takes it once a piece ends it.
    TLines Lines;
    std::string Line;
    TLinePiece Piece;
    for (;;) {
        // A run may start only at the beginning of a line. With part of a line already in Line,
        // the rest of the block would start in its middle and be recorded as a line of its own.
        std::string_view Run = UseRuns && Line.empty() ? Reader.RestOfBlock() : "";
        // Cuts the rest of the block down to the leading whole lines that can be copied as they
        // are; a length of 0 sends the loop on to NextPiece.
        Run = Run.substr(0, CrLfLinesLength(Run));
        if (!Run.empty()) {
            // The reader moves past the run at once, while the loop below still looks at the run's
            // bytes, so Skip must leave the block in place.
            Reader.Skip(Run.size());
            while (!Run.empty()) {
                const std::size_t End = Run.find("\r\n");
                EXPECT_NE(End, std::string_view::npos);
                const std::string_view RunLine = Run.substr(0, End);
                EXPECT_EQ(RunLine.find_first_of("\r\n"), std::string_view::npos);
                const std::size_t Marks = RunLine.find_first_not_of('>');
                // The npos test has to come first: for a line of only ">" or an empty one, substr
                // would throw. For ">>From x" Marks is 2 and the rest starts with "From ", so such
                // a line fails the check.
                EXPECT_TRUE(Marks == std::string_view::npos ||
                            RunLine.substr(Marks).rfind("From ", 0) != 0);
                Lines.emplace_back(RunLine);
                Run.remove_prefix(End + 2);
            }
            // Back to the top without reading a piece, since another run may follow; when none
            // does, NextPiece takes the next line or block.
            continue;
        }
        if (!Reader.NextPiece(Piece))
            break;
        // Two bytes of UTF-16 become at most three of UTF-8, hence three times half the block,
        // with some room for what is carried over from the block before. A block of 4096 allows
        // 6166 bytes, a block of 1 allows 22.
        EXPECT_LE(Piece.Text.size(), 3 * (BufferSize / 2 + 2) + 16);
        if (!Piece.EndsLine()) {
            EXPECT_FALSE(Piece.Text.empty());
        }
        Line.append(Piece.Text);
        if (Piece.EndsLine()) {
            Lines.push_back(Line);
            Line.clear();
        }
    }
    // A last line without a break must still arrive with a piece that ends it, so nothing may be
    // left over here.
    EXPECT_TRUE(Line.empty());
    return Lines;
}

TLines ReadFileLines(const std::string& Path, std::size_t BufferSize, bool UseRuns) {
    TFileStream File(Path, TFileStream::TMode::OpenRead);
    TMessageReader Reader(BufferSize);
    Reader.Start(File);
    return ReadLines(Reader, BufferSize, UseRuns);
}

const std::string Replacement = "\xEF\xBF\xBD"; // U+FFFD

// Bytes is a std::string and not a C string because some cases contain NUL, which the cases then
// give with an explicit length.
struct TReadCase {
    const char* Name;
    std::string Bytes;
    TLines Lines;
};

} // namespace

TEST(MessageReader, SplitsAndDecodesAtEveryBlockSize) {
    // Some literals are split after a hex escape because the escape would swallow a following
    // letter such as "b" as another digit. In "a\r\r\nb" the first CR ends "a" on its own and the
    // CR LF after it ends an empty line. A lone high surrogate followed by an odd byte gives two
    // replacement characters, one for each broken unit.
    const std::vector<TReadCase> Cases = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR LF runs broken by lines to escape or to mend",
         "a\r\n\r\nFrom x\r\nb\r\n>c\r\nd\ne\r\nf\rg\r\nh",
         {"a", "", "From x", "b", ">c", "d", "e", "f", "g", "h"}},
        {"LF, no final break", "a\nb", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"CR CR LF is one empty line", "a\r\r\nb", {"a", "", "b"}},
        {"blank lines", "\n\r\n\r", {"", "", ""}},
        {"empty file", "", {}},
        {"only a UTF-8 mark", "\xEF\xBB\xBF", {}},
        {"UTF-8 mark is not part of the first line",
         "\xEF\xBB\xBF"
         "From: x\r\n",
         {"From: x"}},
        {"half a mark is text", "\xEF\xBB", {"\xEF\xBB"}},
        {"8-bit bytes pass unchanged",
         "b\xE9"
         "b\n\xFF\xFE",
         {"b\xE9"
          "b",
          "\xFF\xFE"}},
        {"NUL, NEL and U+2028 are line content",
         std::string("a\0b\xC2\x85"
                     "c\xE2\x80\xA8"
                     "d\n",
                     11),
         {std::string("a\0b\xC2\x85"
                      "c\xE2\x80\xA8"
                      "d",
                      10)}},
        {"UTF-16LE with a surrogate pair",
         Utf16LE(u"From: \u00E9\r\n\U0001F600x"),
         {"From: \xC3\xA9", "\xF0\x9F\x98\x80x"}},
        {"UTF-16BE, CR CR LF", Utf16BE(u"a\r\r\nb\u20AC"), {"a", "", "b\xE2\x82\xAC"}},
        {"UTF-16 only a mark", "\xFF\xFE", {}},
        {"UTF-16 lone high surrogate",
         Utf16LE(u"a\xD83D"
                 u"b"),
         {"a" + Replacement + "b"}},
        {"UTF-16 lone low surrogate",
         Utf16LE(u"a\xDE00"
                 u"b"),
         {"a" + Replacement + "b"}},
        {"UTF-16 high surrogate at the end", Utf16LE(u"a\xD83D"), {"a" + Replacement}},
        {"UTF-16 odd trailing byte", Utf16LE(u"ab") + "c", {"ab" + Replacement}},
        {"UTF-16 surrogate then odd byte", Utf16BE(u"\xD83D") + "c", {Replacement + Replacement}},
    };
    TTempDir Dir;
    for (const TReadCase& Case : Cases) {
        const std::string Path = Dir / "m.eml";
        WriteBytes(Path, Case.Bytes);
        // A block of 1 separates each CR from its LF and the two bytes of each UTF-16 unit; the
        // other small sizes move the cuts around, and 4096 holds each of these files whole. The
        // expected lines are the same throughout, with and without runs.
        for (std::size_t BufferSize : {1, 2, 3, 4, 5, 7, 4096})
            for (bool UseRuns : {false, true}) {
                SCOPED_TRACE(std::string(Case.Name) + ", block " + std::to_string(BufferSize) +
                             (UseRuns ? ", in runs" : ""));
                EXPECT_EQ(ReadFileLines(Path, BufferSize, UseRuns), Case.Lines);
            }
    }
}

TEST(MessageReader, ReportsTheEncodingOfTheMark) {
    TTempDir Dir;
    const std::vector<std::pair<std::string, TTextEncoding>> Cases = {
        {"From: x\n", TTextEncoding::Bytes},
        {"\xEF\xBB\xBF"
         "From: x\n",
         TTextEncoding::Utf8WithMark},
        {Utf16LE(u"x\n"), TTextEncoding::Utf16LE},
        {Utf16BE(u"x\n"), TTextEncoding::Utf16BE},
    };
    for (const auto& [Bytes, Encoding] : Cases) {
        WriteBytes(Dir / "m.eml", Bytes);
        TFileStream File(Dir / "m.eml", TFileStream::TMode::OpenRead);
        TMessageReader Reader;
        Reader.Start(File);
        TLinePiece Piece;
        // A piece is fetched before the encoding is asked for, so the check does not depend on
        // whether Start already looks at the mark.
        ASSERT_TRUE(Reader.NextPiece(Piece));
        EXPECT_EQ(Reader.Encoding(), Encoding);
    }
}

TEST(MessageReader, StreamsALongLineInPiecesOfOneBlock) {
    TTempDir Dir;
    const std::string Long(100000, 'x');
    WriteBytes(Dir / "m.eml", "a\r\n" + Long + "\r\nb");
    TFileStream File(Dir / "m.eml", TFileStream::TMode::OpenRead);
    TMessageReader Reader(4096);
    Reader.Start(File);
    std::size_t Pieces = 0;
    std::size_t Longest = 0;
    TLinePiece Piece;
    while (Reader.NextPiece(Piece)) {
        ++Pieces;
        Longest = std::max(Longest, Piece.Text.size());
    }
    // These bytes are not decoded, so a piece cannot outgrow the block it came from.
    EXPECT_LE(Longest, 4096u);
    // The division gives 24, a lower bound that a reader collecting the whole line first would
    // miss.
    EXPECT_GE(Pieces, 100000u / 4096);
}

// A stop request is noticed at the next block a large file needs, not only once the file is
// done: the read raises ERunStopped.
TEST(MessageReader, StopsAtTheNextBlock) {
    TTempDir Dir;
    WriteBytes(Dir / "m.eml", std::string(100000, 'x'));
    TFileStream File(Dir / "m.eml", TFileStream::TMode::OpenRead);
    TMessageReader Reader(4096);
    TStopRequest Stop;
    Reader.SetStopRequest(&Stop);
    Reader.Start(File);
    TLinePiece Piece;
    ASSERT_TRUE(Reader.NextPiece(Piece));
    Stop.Request();
    EXPECT_THROW(Reader.NextPiece(Piece), ERunStopped);
    EXPECT_LT(Reader.FileBytesRead(), 2 * 4096u);
}

TEST(MessageReader, RewindStartsAgainAfterTheMark) {
    TTempDir Dir;
    const std::string Path = Dir / "m.eml";
    WriteBytes(Path, Utf16LE(u"one\r\ntwo\r\nthree"));
    TFileStream File(Path, TFileStream::TMode::OpenRead);
    // With an odd block size, blocks can end between the two bytes of a UTF-16 unit, so Rewind
    // also has to drop a half unit carried over.
    TMessageReader Reader(3);
    Reader.Start(File);
    TLinePiece Piece;
    for (int I = 0; I < 3; ++I) // stop inside the second line
        ASSERT_TRUE(Reader.NextPiece(Piece));
    Reader.Rewind();
    // The first line must be "one" without the mark in front, still decoded as UTF-16.
    EXPECT_EQ(ReadLines(Reader, 3), (TLines{"one", "two", "three"}));
}

TEST(MessageReader, OneReaderServesFilesInTurn) {
    TTempDir Dir;
    WriteBytes(Dir / "a.eml", Utf16LE(u"a\r")); // ends with CR and a UTF-16 state
    // Starts with LF on purpose. If the reader still remembered the CR that ended a.eml, it would
    // take this LF as the second half of a CR LF and lose the empty first line.
    WriteBytes(Dir / "b.eml", "\nb\n");
    TMessageReader Reader(2);
    {
        TFileStream File(Dir / "a.eml", TFileStream::TMode::OpenRead);
        Reader.Start(File);
        EXPECT_EQ(ReadLines(Reader, 2), TLines{"a"});
    }
    TFileStream File(Dir / "b.eml", TFileStream::TMode::OpenRead);
    // Start has to forget the previous file's encoding, pending CR and unread bytes; otherwise
    // this plain file would be decoded as UTF-16.
    Reader.Start(File);
    EXPECT_EQ(ReadLines(Reader, 2), (TLines{"", "b"}));
}

namespace {

// Each read of a file moves the fake clock on: the first by FirstRead, every later one by
// LaterRead, as a disk and then the cache would take.
class TTimedReads : public TForwardingOsFileSystem {
public:
    TTimedReads(TOsFileSystem& Inner, TFakeClock& Clock)
        : TForwardingOsFileSystem(Inner), FClock(Clock) {}
    std::chrono::microseconds FirstRead{40}, LaterRead{2};
    int Reads = 0;

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        struct TFile : TForwardingOsFile {
            TFile(std::unique_ptr<TOsFile> Inner, TTimedReads& Owner)
                : TForwardingOsFile(std::move(Inner)), FOwner(Owner) {}
            std::size_t Read(void* Buffer, std::size_t Size) override {
                FOwner.FClock.Steady += FOwner.Reads++ == 0 ? FOwner.FirstRead : FOwner.LaterRead;
                return TForwardingOsFile::Read(Buffer, Size);
            }
            TTimedReads& FOwner;
        };
        return std::make_unique<TFile>(TForwardingOsFileSystem::OpenFile(Path, Mode), *this);
    }

private:
    TFakeClock& FClock;
};

} // namespace

// The time of a file's first block, by the clock handed in, and of the same bytes read again:
// what tells a read from the disk from one from the cache (TDiskWaits). Later blocks and a
// rewind are not timed; without a clock nothing is.
TEST(MessageReader, TimesTheFirstBlockAndTheSameBytesReadAgain) {
    TMemoryOsFileSystem Memory;
    TFakeClock Clock;
    TTimedReads System(Memory, Clock);
    const std::string Path = CombinePath(TMemoryOsFileSystem::Root, "m.eml");
    {
        TFileStream Out(Memory, Path, TFileStream::TMode::CreateWrite);
        Out.Write("one\r\ntwo\r\nthree\r\n", 17);
        Out.Close();
    }
    TFileStream File(System, Path, TFileStream::TMode::OpenRead);
    TMessageReader Reader(8);
    Reader.SetClock(&Clock);
    Reader.Start(File);
    EXPECT_EQ(ReadLines(Reader, 8), (TLines{"one", "two", "three"}));
    EXPECT_EQ(Reader.FirstBlockBytes(), 8u);
    EXPECT_EQ(Reader.FirstBlockTime(), std::chrono::microseconds(40));
    Reader.Rewind();
    EXPECT_EQ(ReadLines(Reader, 8), (TLines{"one", "two", "three"}));
    EXPECT_EQ(Reader.FirstBlockTime(), std::chrono::microseconds(40));
    EXPECT_EQ(Reader.TimeFirstBlockAgain(), std::chrono::microseconds(2));

    TMessageReader Untimed(8);
    TFileStream Again(System, Path, TFileStream::TMode::OpenRead);
    Untimed.Start(Again);
    EXPECT_EQ(ReadLines(Untimed, 8), (TLines{"one", "two", "three"}));
    EXPECT_EQ(Untimed.FirstBlockBytes(), 8u);
    EXPECT_EQ(Untimed.FirstBlockTime(), std::chrono::nanoseconds(0));
}
