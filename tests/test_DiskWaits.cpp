// Whether the reading waits for the disk: a first read several times slower than the same
// bytes read again, twice within a window of unhinted reads, turns the hints on; probes left
// unhinted keep them on while they wait and turn them off once they stop waiting. Times are
// given, never measured.

#include "builder/walk/DiskWaits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TDuration = TDiskWaits::TDuration;

constexpr std::uint64_t Small = 4000;

// Feeds files From..To-1 of a folder, each read first in FirstRead and again in Again;
// returns how often the read again was asked for.
int Feed(TDiskWaits& Waits, std::size_t From, std::size_t To, TDuration FirstRead, TDuration Again,
         std::uint64_t Bytes = Small) {
    int Asked = 0;
    for (std::size_t I = From; I < To; ++I)
        Waits.Note(I, Bytes, FirstRead, [&] {
            ++Asked;
            return Again;
        });
    return Asked;
}

} // namespace

TEST(DiskWaits, ReadsFromTheCacheNeverTurnTheHintsOnAndSeldomReadAgain) {
    TDiskWaits Waits;
    // A jitter of up to the factor, and a file of another size, read again once each.
    EXPECT_EQ(Feed(Waits, 0, 500, 2us, 2us), 1);
    EXPECT_EQ(Feed(Waits, 500, 1000, 7us, 2us), 0);
    EXPECT_EQ(Feed(Waits, 1000, 1001, 30us, 25us, 200000), 1) << "a large file read from the cache";
    EXPECT_FALSE(Waits.Hinting());
    // A machine slowed down as a whole (load, a tracer): slow first reads, as slow again.
    EXPECT_EQ(Feed(Waits, 1001, 1100, 200us, 150us), 1);
    EXPECT_FALSE(Waits.Hinting());
}

TEST(DiskWaits, TwoWaitsCloseTogetherTurnTheHintsOn) {
    struct TCase {
        const char* Name;
        std::vector<std::size_t> Waiting; // the files whose first read waits
        bool Hinting;
    } Cases[] = {
        {"none", {}, false},
        {"one alone: a pause of the machine", {10}, false},
        {"two far apart", {10, 10 + TDiskWaits::MissWindow + 1}, false},
        {"two within the window", {10, 10 + TDiskWaits::MissWindow - 1}, true},
        {"the first two", {0, 1}, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TDiskWaits Waits;
        bool TurnedOn = false;
        for (std::size_t I = 0; I < 200 && !TurnedOn; ++I) {
            const bool Slow =
                std::find(Case.Waiting.begin(), Case.Waiting.end(), I) != Case.Waiting.end();
            Feed(Waits, I, I + 1, Slow ? 40us : 2us, 2us);
            TurnedOn = Waits.Hinting();
        }
        EXPECT_EQ(TurnedOn, Case.Hinting);
    }
}

TEST(DiskWaits, ProbesKeepTheHintsOnWhileTheyWaitAndTurnThemOffWhenTheyStop) {
    TDiskWaits Waits;
    Feed(Waits, 0, 2, 40us, 2us);
    ASSERT_TRUE(Waits.Hinting());
    // Hinted files read from the cache say nothing: the hint put them there.
    for (std::size_t I = 2; I < 400; ++I)
        if (!TDiskWaits::IsProbe(I))
            EXPECT_EQ(Feed(Waits, I, I + 1, 2us, 2us), 0) << "a hinted file read again";
        else
            Feed(Waits, I, I + 1, 40us, 2us); // the disk is still waited for
    EXPECT_TRUE(Waits.Hinting());
    // The probes stop waiting (the files are cached now): off after QuietProbes of them.
    std::size_t Probes = 0;
    std::size_t I = 400;
    for (; Waits.Hinting() && I < 1000; ++I) {
        Probes += TDiskWaits::IsProbe(I);
        Feed(Waits, I, I + 1, 2us, 2us);
    }
    EXPECT_FALSE(Waits.Hinting());
    EXPECT_EQ(Probes, TDiskWaits::QuietProbes);
    // And on again when the disk is waited for again.
    Feed(Waits, I, I + 2, 40us, 2us);
    EXPECT_TRUE(Waits.Hinting());
}

TEST(DiskWaits, AnEmptyFileSaysNothing) {
    TDiskWaits Waits;
    for (std::size_t I = 0; I < 10; ++I)
        EXPECT_EQ(Feed(Waits, I, I + 1, 40us, 2us, 0), 0);
    EXPECT_FALSE(Waits.Hinting());
}
