#pragma once
// The date of an mbox envelope line, "From sender Www Mmm DD HH:MM:SS YYYY": the time the
// message was stored, in the form the separator line takes. Google Takeout writes a zone
// before the year ("From 1234@xxx Mon Jan 05 08:41:30 +0000 2026"), which Thunderbird reads
// too, zone and all ("11:12:13 +0100" shows 10:12:13 UTC): the date is then that time in
// UTC, as a separator line without a zone is read.

#include "filesystem/Platform.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Reads a line handed over in pieces, of any length, and keeps only what its date needs:
// the words after "From ", counted, and the last six of them.
class TEnvelopeDateScan {
public:
    void Feed(std::string_view Piece);
    // The date of the line fed so far when it is an envelope line ending in that date (the
    // day of the month in one or two digits, any run of blanks between the parts, a zone
    // "+hhmm" or "-hhmm" before the year or not, blanks after the year); nothing otherwise,
    // or when the date does not exist. The day of the week is worked out from the date; a
    // date with a zone is given in UTC.
    std::optional<TLocalTime> Date() const;

private:
    static constexpr std::size_t KeptWords = 6; // the date's five, and a zone
    // Longer than any part of a date, so that a longer word is kept as one that is none.
    static constexpr std::size_t WordCap = 9;

    std::string FStart;     // the first bytes, up to "From "
    std::size_t FWords = 0; // after "From ", the one in progress included
    bool FInWord = false;
    std::array<std::string, KeptWords> FLast; // the word in progress at FWords % KeptWords
};

// The same for a whole line.
std::optional<TLocalTime> EnvelopeLineDate(std::string_view Line);
