// Read-ahead: the hints run a bounded number of files ahead of the file being read, skip
// what cannot be hinted, and stop with the folder and the run; a hint fetches the file.

#include "builder/walk/DiskWaits.h"
#include "builder/walk/ReadAhead.h"
#include "filesystem/ReadHint.h"
#include "tests/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace BuilderTest;

TEST(ReadHint, HintsOnlyPlainFilesUpToTheLimit) {
    TTempDir Dir;
    WriteBytes(Dir / "a.eml", std::string(10000, 'a'));
    if (HintFileRead(Dir / "a.eml", 1 << 20) == 0)
        GTEST_SKIP() << "this system takes no read-ahead hints";
    EXPECT_EQ(HintFileRead(Dir / "a.eml", 4096), 4096u);
    EXPECT_EQ(HintFileRead(Dir / "missing.eml", 4096), 0u);
    EXPECT_EQ(HintFileRead(Dir / "", 4096), 0u) << "a directory";
    WriteBytes(Dir / "empty.eml", "");
    EXPECT_EQ(HintFileRead(Dir / "empty.eml", 4096), 0u);
}

#ifdef __linux__
// The point of the hint: the file is in the cache without anyone reading it. Each page is
// then touched through a mapping: a page the hint is still fetching is waited for, one it
// never asked for would be read by the touch itself, a major fault. No clock and no sleep:
// no major fault, every page was the hint's.
TEST(ReadHint, BringsTheFileIntoTheCache) {
    TTempDir Dir;
    const std::string Path = Dir / "a.eml";
    constexpr std::size_t Pages = 64;
    const auto PageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    WriteBytes(Path, std::string(Pages * PageSize, 'a'));
    const int Fd = ::open(Path.c_str(), O_RDONLY);
    ASSERT_GE(Fd, 0);
    ::fdatasync(Fd);
    ::posix_fadvise(Fd, 0, 0, POSIX_FADV_DONTNEED);
    void* Map = ::mmap(nullptr, Pages * PageSize, PROT_READ, MAP_SHARED, Fd, 0);
    ASSERT_NE(Map, MAP_FAILED);
    ::madvise(Map, Pages * PageSize, MADV_RANDOM); // a touch reads its own page alone
    const auto Resident = [&] {
        std::vector<unsigned char> InCore(Pages);
        if (::mincore(Map, Pages * PageSize, InCore.data()) != 0)
            return std::size_t{0};
        std::size_t Count = 0;
        for (unsigned char Page : InCore)
            Count += Page & 1;
        return Count;
    };
    const auto MajorFaults = [] {
        rusage Usage{};
        ::getrusage(RUSAGE_THREAD, &Usage);
        return Usage.ru_majflt;
    };
    if (Resident() == Pages) {
        ::munmap(Map, Pages * PageSize);
        ::close(Fd);
        GTEST_SKIP() << "the file system keeps the file in memory";
    }
    EXPECT_EQ(HintFileRead(Path, Pages * PageSize), Pages * PageSize);
    const long Before = MajorFaults();
    const volatile char* Bytes = static_cast<const char*>(Map);
    for (std::size_t Page = 0; Page < Pages; ++Page)
        (void)Bytes[Page * PageSize];
    EXPECT_EQ(MajorFaults() - Before, 0) << "pages the hint did not fetch";
    EXPECT_EQ(Resident(), Pages);
    ::munmap(Map, Pages * PageSize);
    ::close(Fd);
}
#endif

TEST(ReadAhead, StaysTheGivenNumberOfFilesAheadOfTheReader) {
    TTempDir Dir;
    std::vector<std::string> Files;
    for (int I = 0; I < 12; ++I) {
        Files.push_back(Dir / (std::to_string(I) + ".eml"));
        WriteBytes(Files.back(), "From: a\r\n");
    }
    TReadAhead ReadAhead(3);
    {
        TReadAhead::TFolder Folder(ReadAhead, Files);
        Folder.Reached(0);
        // Files 1 to 3; the first is read at once, hinting it would be too late.
        ReadAhead.WaitUntilSettled();
        EXPECT_EQ(ReadAhead.HintedFiles(), 3u) << "ran past the window";
        Folder.Reached(2); // files 4 and 5
        ReadAhead.WaitUntilSettled();
        EXPECT_EQ(ReadAhead.HintedFiles(), 5u);
        Folder.Reached(10); // it fell behind: 11, the last
        ReadAhead.WaitUntilSettled();
        EXPECT_EQ(ReadAhead.HintedFiles(), 6u);
    }
    ReadAhead.WaitUntilSettled();
    EXPECT_EQ(ReadAhead.HintedFiles(), 6u);
}

TEST(ReadAhead, GoesOnPastFilesItCannotHint) {
    TTempDir Dir;
    std::vector<std::string> Files = {Dir / "0.eml", Dir / "missing.eml", Dir / "", Dir / "3.eml"};
    WriteBytes(Files[0], "x");
    WriteBytes(Files[3], "x");
    TReadAhead ReadAhead(8);
    TReadAhead::TFolder Folder(ReadAhead, Files);
    Folder.Reached(0);
    ReadAhead.WaitUntilSettled();
    EXPECT_EQ(ReadAhead.HintedFiles(), 3u);
}

// A folder of many files: the folder's end does not wait for the hint under way, and the
// run stops with it, long before the files could all be hinted. The hint of the test holds
// the thread inside the first file until the folder has ended. (How long the end of a run
// takes is measured by the benchmark, quillmere-readahead-end.)
TEST(ReadAhead, StopsWithTheFolderAndTheRun) {
    TTempDir Dir;
    const std::vector<std::string> Many(100000, Dir / "3.eml");
    std::promise<void> Entered;
    std::promise<void> Release;
    std::shared_future<void> Released = Release.get_future().share();
    std::atomic<std::size_t> Calls{0};
    const auto Hint = [&](const std::string&, std::uint64_t) -> std::uint64_t {
        if (Calls++ == 0) {
            Entered.set_value();
            Released.wait();
        }
        return 1;
    };
    {
        TReadAhead Run(1000000, ~std::uint64_t{0}, Hint);
        {
            TReadAhead::TFolder Big(Run, Many);
            Big.Reached(0);
            Entered.get_future().wait();
        }
        Release.set_value();
        Run.WaitUntilSettled();
    }
    EXPECT_EQ(Calls.load(), 1u);
}

// Told not to hint, the thread hints nothing; hinting, it leaves the probes of TDiskWaits to
// be read unhinted.
TEST(ReadAhead, HintsOnlyWhenToldAndLeavesTheProbesAlone) {
    const std::vector<std::string> Files(40, "m.eml");
    std::mutex Guard;
    std::size_t Calls = 0;
    const auto Hint = [&](const std::string&, std::uint64_t) -> std::uint64_t {
        const std::lock_guard<std::mutex> Lock(Guard);
        ++Calls;
        return 1;
    };
    TReadAhead ReadAhead(100, ~std::uint64_t{0}, Hint);
    TReadAhead::TFolder Folder(ReadAhead, Files);
    Folder.Reached(0, false);
    ReadAhead.WaitUntilSettled();
    EXPECT_EQ(ReadAhead.HintedFiles(), 0u);
    Folder.Reached(1, true);
    ReadAhead.WaitUntilSettled();
    std::size_t Probes = 0;
    for (std::size_t I = 2; I < Files.size(); ++I)
        Probes += TDiskWaits::IsProbe(I);
    EXPECT_EQ(Calls, Files.size() - 2 - Probes);
}
