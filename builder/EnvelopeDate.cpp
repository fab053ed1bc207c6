/*
 * Reads the date out of an mbox separator line by splitting it into words and checking each one by
 * its place. Words cuts the text after "From " at blanks, and Number and IndexOf turn the parts
 * into integers or nothing. Any part that fails makes the whole result empty, so a caller never
 * gets a half-filled date.
 */
#include "builder/EnvelopeDate.h"

#include "builder/EntryClock.h"

#include <chrono>
#include <vector>

namespace {

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// The words of Text between runs of blanks.
std::vector<std::string_view> Words(std::string_view Text) {
    std::vector<std::string_view> Result;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        while (Pos < Text.size() && IsBlank(Text[Pos]))
            ++Pos;
        const std::size_t Start = Pos;
        while (Pos < Text.size() && !IsBlank(Text[Pos]))
            ++Pos;
        // Blanks at the end of Text leave Pos equal to Start, so they add no empty word and do not
        // upset the count of parts.
        if (Pos > Start)
            Result.push_back(Text.substr(Start, Pos - Start));
    }
    return Result;
}

// The number written in Text, which must be all digits and Digits long (or 1 to Digits
// long when Exact is false); nothing otherwise.
enum class TDigits { Exact, UpTo };
std::optional<int> Number(std::string_view Text, std::size_t Digits, TDigits Kind) {
    // The limit on the length also keeps Value small: the callers ask for at most 4 digits, so it
    // stays within 9999. A sign is refused as a non-digit.
    if (Text.empty() || Text.size() > Digits || (Kind == TDigits::Exact && Text.size() != Digits))
        return std::nullopt;
    int Value = 0;
    for (char C : Text) {
        if (!IsDigit(C))
            return std::nullopt;
        Value = Value * 10 + (C - '0');
    }
    return Value;
}

template <std::size_t N>
std::optional<int> IndexOf(std::string_view Name, const std::array<const char*, N>& Names) {
    for (std::size_t I = 0; I < N; ++I)
        if (Name == Names[I])
            return static_cast<int>(I);
    return std::nullopt;
}

} // namespace

std::optional<TLocalTime> EnvelopeLineDate(std::string_view Line) {
    constexpr std::string_view Envelope = "From ";
    if (Line.substr(0, Envelope.size()) != Envelope)
        return std::nullopt;
    // The sender, then the five parts of the date.
    const std::vector<std::string_view> Parts = Words(Line.substr(Envelope.size()));
    // The size of 8 is tested before the colons are looked at, and it keeps the substr calls on
    // the time below in range.
    if (Parts.size() != 6 || Parts[4].size() != 8 || Parts[4][2] != ':' || Parts[4][5] != ':')
        return std::nullopt;
    const std::optional<int> Month = IndexOf(Parts[2], EnglishMonthNames);
    const std::optional<int> Day = Number(Parts[3], 2, TDigits::UpTo);
    const std::optional<int> Hour = Number(Parts[4].substr(0, 2), 2, TDigits::Exact);
    const std::optional<int> Minute = Number(Parts[4].substr(3, 2), 2, TDigits::Exact);
    const std::optional<int> Second = Number(Parts[4].substr(6, 2), 2, TDigits::Exact);
    const std::optional<int> Year = Number(Parts[5], 4, TDigits::Exact);
    if (!IndexOf(Parts[1], EnglishDayNames) || !Month || !Day || !Hour || !Minute || !Second ||
        !Year || *Hour > 23 || *Minute > 59 || *Second > 59)
        return std::nullopt;
    using namespace std::chrono;
    // IndexOf counts from 0 and chrono months from 1, hence the added 1. The ok() test then
    // refuses day 0 and days the month lacks, such as 30 Feb.
    const year_month_day Date{year{*Year}, month{static_cast<unsigned>(*Month + 1)},
                              day{static_cast<unsigned>(*Day)}};
    if (!Date.ok())
        return std::nullopt;
    // The day name in the line only has to be a known one; the weekday stored comes from the date,
    // with Sunday as 0. "Thu Feb 29 12:00:00 2024" gives month 2, day 29 and weekday 4.
    return TLocalTime{*Year,
                      *Month + 1,
                      *Day,
                      *Hour,
                      *Minute,
                      *Second,
                      static_cast<int>(weekday{sys_days{Date}}.c_encoding())};
}
