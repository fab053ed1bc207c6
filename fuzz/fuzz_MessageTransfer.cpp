// libFuzzer target: arbitrary bytes as one .eml file, converted twice and held against the
// plain model in MailboxEntryModel.cpp.
//   1. A whole build run (RunMailboxBuild over a one-file source tree, as the program runs
//      it): the mailbox bytes, the empty .msf, no .tmp left, and the log lines.
//   2. The reader, the transfer and the writer alone, with a read buffer of a few bytes and
//      a small header limit, both picked from the input, so that every line break, UTF-16
//      unit, surrogate pair and "From " prefix lands on a buffer boundary somewhere, a header
//      block goes past its limit at every size, and the re-read of a file whose header lines
//      come late is taken.
// Any difference is printed and aborts, which libFuzzer records as a crash.

#include "builder/message/HeaderBlock.h"
#include "builder/message/HeaderMending.h"
#include "builder/message/MessageReader.h"
#include "builder/message/MessageTransfer.h"
#include "builder/store/MailboxWriter.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "fuzz/MailboxEntryModel.h"
#include "tests/FixedClock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

static_assert(MailboxModel::BlockLimit == THeaderBlock::DefaultLimit &&
                  MailboxModel::MaxBoundaries == TBoundaries::MaxCount &&
                  MailboxModel::MaxBoundaryLength == TBoundaries::MaxLength,
              "the model bounds what it holds as the engine does");

// The file on disk, the model and the placeholder entry share this name, so an entry that quotes
// it can be compared byte for byte.
const std::string FileName = "m.eml";
const std::string RootName = "Box";
// The times of the fixed clock (FixedClock) and of the file (FileInstant), spelled out.
const MailboxModel::TEntryStamp Stamp{"From - Sat Jan 31 08:41:30 2026",
                                      "Sat, 31 Jan 2026 08:41:30 +0000",
                                      "From - Mon Jun 03 14:05:09 2019"};

// A scratch tree in memory-backed storage where there is one, removed at exit.
struct TScratch {
    // Source holds the one input file and both checks read it; the build run writes below Output
    // and the small-buffer check into Direct, so neither sees the other's mailbox.
    fs::path Root, Source, Output, Direct;

    TScratch() {
        const fs::path Base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp replaces the six X in place, so it needs a writable string, and Root may take
        // the path only after the call. The unique name keeps fuzzing processes that run side by
        // side apart.
        std::string Template = (Base / "quillmere-fuzz-XXXXXX").string();
        if (mkdtemp(Template.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        Root = Template;
        Source = Root / "src";
        Output = Root / "out";
        Direct = Root / "direct";
        fs::create_directories(Source);
        fs::create_directories(Direct);
    }
    ~TScratch() {
        // The error_code overload reports a failed removal instead of throwing, which inside a
        // destructor would end the process.
        std::error_code Ignored;
        fs::remove_all(Root, Ignored);
    }
};

TScratch& Scratch() {
    // Built at the first call and then shared by every input of the process, so each input finds
    // the files the one before it left.
    static TScratch Instance;
    return Instance;
}

// A file that cannot be opened reads as an empty string, so a missing mailbox shows up as a
// mismatch whenever the model expects any bytes.
std::string ReadAll(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::string Printable(const std::string& Bytes, std::size_t From, std::size_t Count) {
    std::string Out;
    for (std::size_t I = From; I < Bytes.size() && I < From + Count; ++I) {
        // Without the cast a byte from 0x80 up could be negative and print as \xFFFFFFC3 instead
        // of \xC3.
        const auto C = static_cast<unsigned char>(Bytes[I]);
        char Hex[8];
        // The backslash is escaped too, as \x5C, so an escape in the output can't be confused with
        // the same characters in the data. The longest result is four characters and the
        // terminator.
        std::snprintf(Hex, sizeof Hex, C >= 0x20 && C < 0x7F && C != '\\' ? "%c" : "\\x%02X", C);
        Out += Hex;
    }
    return Out;
}

// Finds the first differing byte and prints up to 120 bytes of both sides from 40 before it: a
// difference at 100 shows bytes 60 to 179. If one side is a prefix of the other, the difference is
// at the shorter one's end.
[[noreturn]] void Fail(const char* What, const std::string& Expected, const std::string& Actual) {
    std::size_t At = 0;
    while (At < Expected.size() && At < Actual.size() && Expected[At] == Actual[At])
        ++At;
    // The sizes are unsigned, so subtracting 40 from a smaller offset would wrap round to a huge
    // one.
    const std::size_t From = At > 40 ? At - 40 : 0;
    std::fprintf(stderr,
                 "MISMATCH (%s): expected %zu bytes, got %zu; first difference at %zu\n"
                 "  expected: ...%s\n  actual:   ...%s\n",
                 What, Expected.size(), Actual.size(), At, Printable(Expected, From, 120).c_str(),
                 Printable(Actual, From, 120).c_str());
    std::abort();
}

// Unlike assert, this still runs when NDEBUG is defined.
void Check(bool Condition, const char* What) {
    if (!Condition) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", What);
        std::abort();
    }
}

std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string Out;
    for (const std::string& Line : Lines)
        Out += Line + "\n";
    return Out;
}

void CheckWholeRun(const MailboxModel::TExpectedEntry& Expected) {
    const TScratch& Dirs = Scratch();
    const std::string Source = Dirs.Source.string();
    const std::string Output = Dirs.Output.string();
    // The main folder of the input before is gone: taken, it would have the run publish under
    // a stamped name.
    std::error_code Ignored;
    fs::remove_all(Dirs.Output, Ignored);
    TMailboxOptions Options;
    Options.Recursive = true;
    Options.OutputDir = Output;
    Options.RootMailboxName = RootName;
    std::vector<std::string> Log;
    RunMailboxBuild(
        Source, Options, [&](const TUserLine& Line) { Log.push_back(Line.In(TLanguage::English)); },
        nullptr, BuilderTest::FixedClock());

    const fs::path Mailbox = Dirs.Output / RootName;
    const std::string MailboxPath = Mailbox.string();
    const std::string Actual = ReadAll(Mailbox);
    if (Actual != Expected.Bytes)
        Fail("whole run", Expected.Bytes, Actual);
    Check(fs::is_regular_file(MailboxPath + ".msf") && fs::file_size(MailboxPath + ".msf") == 0,
          "empty .msf beside the mailbox");
    Check(!fs::exists(MailboxPath + ".tmp"), "no .tmp left after the commit");

    std::vector<std::string> ExpectedLog{
        "Starting Thunderbird mailbox build. Root=\"" + RootName + "\", Total EML=1",
        "Creating mailbox \"" + MailboxPath + "\" from 1 EML file(s) in \"" + Source + "\""};
    const std::string FilePath = (Dirs.Source / FileName).string();
    if (Expected.Placeholder) {
        ExpectedLog.push_back("Malformed EML (missing headers): " + FilePath);
    } else if (Expected.MissingLines) {
        const std::string Lacking = !Expected.SeenFrom && !Expected.SeenDate ? "From: or Date:"
                                    : !Expected.SeenFrom                     ? "From:"
                                                                             : "Date:";
        ExpectedLog.push_back("Converted without a " + Lacking + " line" +
                              (Expected.SeenDate ? "" : ", dated by " + Expected.DatedBy) + ": " +
                              FilePath);
    }
    if (Expected.SkippedText)
        ExpectedLog.push_back("Skipped " + std::to_string(Expected.SkippedLines) +
                              " line(s) before the header: " + FilePath);
    if (Expected.ClearedExpunged)
        ExpectedLog.push_back("Cleared deleted flag (X-Mozilla-Status): " + FilePath);
    ExpectedLog.push_back("Created mailbox and MSF: " + MailboxPath);
    ExpectedLog.push_back("Summary: Folders=1, Mailboxes=1, EML=1, MalformedRead=0, "
                          "MalformedHeaders=" +
                          std::string(Expected.MissingLines ? "1" : "0"));
    ExpectedLog.push_back("");
    ExpectedLog.push_back("Thunderbird mailbox build completed.");
    if (Log != ExpectedLog)
        Fail("log lines", JoinLines(ExpectedLog), JoinLines(Log));
}

// FNV-1a: picks the sizes from the input itself, so that a crash reproduces from its file.
std::uint32_t Hash(const std::uint8_t* Data, std::size_t Size) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. An
    // empty input returns the start value.
    std::uint32_t H = 2166136261u;
    for (std::size_t I = 0; I < Size; ++I)
        H = (H ^ Data[I]) * 16777619u;
    return H;
}

void CheckSmallBuffers(std::string_view Bytes, std::uint32_t Choice) {
    // Up to a few hundred bytes: blocks long enough for the 16-byte line break search.
    static constexpr std::array<std::size_t, 12> BufferSizes{1, 2, 3,  4,  5,  6,
                                                             7, 8, 13, 64, 97, 300};
    static constexpr std::array<std::size_t, 6> HeaderLimits{0, 1, 6, 17, 100, 1024 * 1024};
    const std::size_t BufferSize = BufferSizes[Choice % BufferSizes.size()];
    const std::size_t HeaderLimit = HeaderLimits[(Choice / 16) % HeaderLimits.size()];
    const MailboxModel::TExpectedEntry Expected =
        MailboxModel::ExpectedEntry(Bytes, FileName, Stamp, HeaderLimit);

    const TScratch& Dirs = Scratch();
    const fs::path Mailbox = Dirs.Direct / RootName;
    {
        TFileStream File((Dirs.Source / FileName).string(), TFileStream::TMode::OpenRead);
        TMessageReader Reader(BufferSize);
        Reader.Start(File);
        TMessageTransfer Transfer(HeaderLimit);
        TMailboxWriter Writer(NativeOsFileSystem(), Mailbox.string(), BuilderTest::FixedClock());
        const TTransferResult Result = Transfer.Run(Reader, Writer);
        Check((Result != TTransferResult::Transferred) == Expected.MissingLines,
              "the two lines seen or not, as the transfer reports it");
        if (Result == TTransferResult::MissingHeaders)
            Writer.WriteMalformed("Malformed EML: missing required headers", FileName);
        else
            Check(Transfer.SkippedLines() == Expected.SkippedLines &&
                      Transfer.SkippedText() == Expected.SkippedText &&
                      Transfer.ClearedExpunged() == Expected.ClearedExpunged,
                  "lines left out and flag cleared, as the transfer reports them");
        Writer.Commit();
    }
    const std::string Actual = ReadAll(Mailbox);
    if (Actual != Expected.Bytes) {
        std::fprintf(stderr, "read buffer %zu bytes, header limit %zu bytes\n", BufferSize,
                     HeaderLimit);
        Fail("small buffers", Expected.Bytes, Actual);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    {
        std::ofstream Out(Scratch().Source / FileName, std::ios::binary | std::ios::trunc);
        Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        Check(static_cast<bool>(Out.flush()), "write the .eml file");
    }
    fs::last_write_time(Scratch().Source / FileName,
                        std::chrono::file_clock::from_sys(BuilderTest::FileInstant));
    CheckWholeRun(
        MailboxModel::ExpectedEntry(Bytes, FileName, Stamp, TMessageTransfer::DefaultHeaderLimit));
    CheckSmallBuffers(Bytes, Hash(Data, Size));
    return 0;
}
