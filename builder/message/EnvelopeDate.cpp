#include "builder/message/EnvelopeDate.h"

#include "builder/store/EntryClock.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::string_view Envelope = "From ";

bool IsBlank(char C) {
    return C == ' ' || C == '\t';
}

// The number written in Text, which must be all digits and Digits long (or 1 to Digits
// long when Exact is false); nothing otherwise.
enum class TDigits { Exact, UpTo };
std::optional<int> Number(std::string_view Text, std::size_t Digits, TDigits Kind) {
    if (Text.empty() || Text.size() > Digits || (Kind == TDigits::Exact && Text.size() != Digits))
        return std::nullopt;
    const std::optional<std::uint64_t> Value = AsciiDecimalValue(Text);
    if (!Value)
        return std::nullopt;
    return static_cast<int>(*Value);
}

template <std::size_t N>
std::optional<int> IndexOf(std::string_view Name, const std::array<const char*, N>& Names) {
    for (std::size_t I = 0; I < N; ++I)
        if (Name == Names[I])
            return static_cast<int>(I);
    return std::nullopt;
}

} // namespace

void TEnvelopeDateScan::Feed(std::string_view Piece) {
    if (FStart.size() < Envelope.size()) {
        const std::size_t Take = std::min(Piece.size(), Envelope.size() - FStart.size());
        FStart.append(Piece.substr(0, Take));
        Piece.remove_prefix(Take);
    }
    if (FStart != Envelope)
        return;
    for (const char C : Piece) {
        if (IsBlank(C)) {
            FInWord = false;
            continue;
        }
        if (!FInWord) {
            FInWord = true;
            ++FWords;
            FLast[FWords % KeptWords].clear();
        }
        std::string& Current = FLast[FWords % KeptWords];
        if (Current.size() < WordCap)
            Current.push_back(C);
    }
}

std::optional<TLocalTime> TEnvelopeDateScan::Date() const {
    // The sender, then the five parts of the date, a zone before the year or not.
    if (FStart != Envelope || FWords < 6 || FWords > 7)
        return std::nullopt;
    // FLast holds the last words at their number modulo six.
    const auto Part = [this](std::size_t Word) -> std::string_view {
        return FLast[Word % KeptWords];
    };
    int ZoneMinutes = 0; // east of UTC
    if (FWords == 7) {
        const std::string_view Zone = Part(6);
        const std::optional<int> Digits =
            Zone.size() == 5 ? Number(Zone.substr(1), 4, TDigits::Exact) : std::nullopt;
        if (!Digits || (Zone[0] != '+' && Zone[0] != '-') || *Digits % 100 > 59)
            return std::nullopt;
        ZoneMinutes = (Zone[0] == '-' ? -1 : 1) * (*Digits / 100 * 60 + *Digits % 100);
    }
    const std::string_view DayName = Part(2), MonthName = Part(3), DayText = Part(4),
                           Time = Part(5), YearText = Part(FWords);
    if (Time.size() != 8 || Time[2] != ':' || Time[5] != ':')
        return std::nullopt;
    const std::optional<int> Month = IndexOf(MonthName, EnglishMonthNames);
    const std::optional<int> Day = Number(DayText, 2, TDigits::UpTo);
    const std::optional<int> Hour = Number(Time.substr(0, 2), 2, TDigits::Exact);
    const std::optional<int> Minute = Number(Time.substr(3, 2), 2, TDigits::Exact);
    const std::optional<int> Second = Number(Time.substr(6, 2), 2, TDigits::Exact);
    const std::optional<int> Year = Number(YearText, 4, TDigits::Exact);
    if (!IndexOf(DayName, EnglishDayNames) || !Month || !Day || !Hour || !Minute || !Second ||
        !Year || *Hour > 23 || *Minute > 59 || *Second > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day Date{year{*Year}, month{static_cast<unsigned>(*Month + 1)},
                              day{static_cast<unsigned>(*Day)}};
    if (!Date.ok())
        return std::nullopt;
    // With a zone, the same time in UTC: Thunderbird reads the zone, and reads a separator
    // line without one as UTC.
    const sys_seconds Utc =
        sys_days{Date} + hours{*Hour} + minutes{*Minute - ZoneMinutes} + seconds{*Second};
    const sys_days UtcDay = floor<days>(Utc);
    const year_month_day UtcDate{UtcDay};
    const hh_mm_ss Clock{Utc - UtcDay};
    return TLocalTime{static_cast<int>(UtcDate.year()),
                      static_cast<int>(static_cast<unsigned>(UtcDate.month())),
                      static_cast<int>(static_cast<unsigned>(UtcDate.day())),
                      static_cast<int>(Clock.hours().count()),
                      static_cast<int>(Clock.minutes().count()),
                      static_cast<int>(Clock.seconds().count()),
                      static_cast<int>(weekday{UtcDay}.c_encoding())};
}

std::optional<TLocalTime> EnvelopeLineDate(std::string_view Line) {
    TEnvelopeDateScan Scan;
    Scan.Feed(Line);
    return Scan.Date();
}
