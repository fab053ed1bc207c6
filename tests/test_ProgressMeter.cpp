// The speed meter of the progress line: rate and time left from samples at given times.

#include "cli/ProgressMeter.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Rate and time left come from the samples of the last five seconds.
TEST(ProgressMeter, TakesRateAndTimeLeftFromTheLastSeconds) {
    const TProgressMeter::TClock::time_point T0{};
    TProgressMeter Meter;
    Meter.Record(T0, 0, 0);
    EXPECT_FALSE(Meter.BytesPerSecond());
    EXPECT_FALSE(Meter.SecondsLeft(100));
    Meter.Record(T0 + 400ms, 4, 4'000'000); // too short a time to tell
    EXPECT_FALSE(Meter.BytesPerSecond());

    Meter.Record(T0 + 1s, 10, 10'000'000);
    ASSERT_TRUE(Meter.BytesPerSecond());
    EXPECT_DOUBLE_EQ(*Meter.BytesPerSecond(), 10'000'000);
    ASSERT_TRUE(Meter.SecondsLeft(100));
    EXPECT_DOUBLE_EQ(*Meter.SecondsLeft(100), 9); // 90 files at 10 a second

    // Five slow seconds, then five fast ones: only the fast ones count now.
    TProgressMeter Changing;
    for (int Second = 0; Second <= 10; ++Second) {
        const int Files = Second <= 5 ? Second : 5 + 3 * (Second - 5);
        Changing.Record(T0 + std::chrono::seconds(Second), Files, Files * 1'000'000ULL);
    }
    EXPECT_DOUBLE_EQ(*Changing.BytesPerSecond(), 3'000'000);
    EXPECT_DOUBLE_EQ(*Changing.SecondsLeft(50), 10); // 30 files at 3 a second

    // No file done within the window: no estimate rather than an endless one.
    TProgressMeter Stalled;
    Stalled.Record(T0, 7, 700);
    Stalled.Record(T0 + 2s, 7, 700);
    EXPECT_DOUBLE_EQ(*Stalled.BytesPerSecond(), 0);
    EXPECT_FALSE(Stalled.SecondsLeft(10));
}
