// The time stamps of the entries: one reading of the clock for both forms, the "From - "
// separator line in the locale's names and time separator, the Date: line in English and UTC.

#include "builder/EntryClock.h"
#include "builder/MailboxWriter.h"
#include "tests/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace BuilderTest;

TEST(EntryClock, APlaceholderTakesItsSeparatorAndDateFromOneReading) {
    // A clock that moves on by a second at every reading, one hour ahead in local time.
    TEntryClock Ticking = FixedClock();
    auto Readings = std::make_shared<int>(0);
    Ticking.Read = [Readings] { return FixedInstant + std::chrono::seconds{(*Readings)++}; };
    Ticking.ToLocal = [](std::chrono::sys_seconds Instant) {
        return UtcCalendarTime(Instant + std::chrono::hours{1});
    };
    TTempDir Dir;
    {
        TMailboxWriter Writer(Dir / "Box", Ticking);
        Writer.WriteMalformed("R", "a.eml");
        Writer.WriteMalformed("R", "b.eml");
    }
    EXPECT_EQ(*Readings, 2);
    EXPECT_EQ(ReadBytes(Dir / "Box.tmp"),
              "From - Sat Jan 31 09:41:30 2026\r\nSubject: R (a.eml)\r\n"
              "Date: Sat, 31 Jan 2026 08:41:30 +0000\r\n\r\n>R\r\n\r\n"
              "From - Sat Jan 31 09:41:31 2026\r\nSubject: R (b.eml)\r\n"
              "Date: Sat, 31 Jan 2026 08:41:31 +0000\r\n\r\n>R\r\n\r\n");

    // The system clock: the local time is that of the instant read.
    const TEntryClock System = TEntryClock::System();
    const TTimeStamp Stamp = System.Now();
    const TLocalTime Expected = LocalTimeAt(Stamp.Utc);
    EXPECT_EQ(std::tie(Stamp.Local.Year, Stamp.Local.Month, Stamp.Local.Day, Stamp.Local.Hour,
                       Stamp.Local.Minute, Stamp.Local.Second, Stamp.Local.DayOfWeek),
              std::tie(Expected.Year, Expected.Month, Expected.Day, Expected.Hour, Expected.Minute,
                       Expected.Second, Expected.DayOfWeek));
}

TEST(EntryClock, FormatsSeparatorAndDateLines) {
    TLocaleNames English = EnglishLocaleNames();
    EXPECT_EQ(FormatSeparatorLine({2026, 1, 31, 8, 41, 30, 6}, English),
              "From - Sat Jan 31 08:41:30 2026");
    EXPECT_EQ(FormatSeparatorLine({2026, 2, 2, 9, 5, 7, 1}, English),
              "From - Mon Feb 02 09:05:07 2026");
    TLocaleNames French = English;
    French.ShortDayNames[0] = "dim.";
    French.ShortMonthNames[11] = "d\xC3\xA9"
                                 "c.";
    French.TimeSeparator = ".";
    EXPECT_EQ(FormatSeparatorLine({2026, 12, 27, 23, 0, 9, 0}, French), "From - dim. d\xC3\xA9"
                                                                        "c. 27 23.00.09 2026");

    using namespace std::chrono;
    EXPECT_EQ(FormatRfc5322Date(sys_days{year{2026} / 2 / 2} + hours{9} + minutes{5} + seconds{7}),
              "Mon, 02 Feb 2026 09:05:07 +0000");
    EXPECT_EQ(
        FormatRfc5322Date(sys_days{year{1999} / 12 / 31} + hours{23} + minutes{59} + seconds{59}),
        "Fri, 31 Dec 1999 23:59:59 +0000");
}
