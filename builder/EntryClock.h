#pragma once
// The time stamps the mailbox writer puts on each entry: the "From - " separator line in
// the user's local time and day / month names, and the Date: header of a placeholder entry.

#include "filesystem/Platform.h"

#include <chrono>
#include <functional>
#include <string>

// One reading of the clock, in local calendar time and as a UTC instant.
struct TTimeStamp {
    TLocalTime Local;
    std::chrono::sys_seconds Utc;
};

// Where the writer takes its names and its time from; tests put fixed ones in place.
struct TEntryClock {
    TLocaleNames Names = EnglishLocaleNames();
    // Reads the clock once.
    std::function<std::chrono::sys_seconds()> Read;
    // The local calendar time of an instant.
    std::function<TLocalTime(std::chrono::sys_seconds)> ToLocal;

    // Both forms come from the same reading, so that a separator line and a Date: line
    // written together never straddle a change of second.
    TTimeStamp Now() const {
        const std::chrono::sys_seconds Instant = Read();
        return {ToLocal(Instant), Instant};
    }

    // The user's locale names, read once now, the system clock and the local time zone.
    static TEntryClock System();
};

// "From - Sat Jan 31 08:41:30 2026": day, month, two-digit day of month, the time joined by
// the locale's time separator, four-digit year.
std::string FormatSeparatorLine(const TLocalTime& Time, const TLocaleNames& Names);

// "Sat, 31 Jan 2026 08:41:30 +0000" (RFC 5322, always in English and UTC).
std::string FormatRfc5322Date(std::chrono::sys_seconds Utc);
