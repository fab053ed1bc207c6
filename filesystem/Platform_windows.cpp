// Locale, environment, clock and error texts on Windows, through the wide-character API.

#include "filesystem/Platform.h"
#include "filesystem/WideText_windows.h"

#include <windows.h>

#include <vector>

namespace {

// One locale string (GetLocaleInfoEx); empty when the locale does not supply it.
std::string LocaleString(const wchar_t* localeName, LCTYPE type) {
    const int size = ::GetLocaleInfoEx(localeName, type, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    const int n = ::GetLocaleInfoEx(localeName, type, text.data(), size);
    if (n <= 0)
        return {};
    text.resize(static_cast<std::size_t>(n - 1)); // less the final NUL
    return Utf8FromWide(text);
}

TLocaleNames NamesOfLocale(const wchar_t* localeName) {
    TLocaleNames names = EnglishLocaleNames();
    auto take = [&](LCTYPE type, std::string& target) {
        std::string text = LocaleString(localeName, type);
        if (!text.empty())
            target = std::move(text);
    };
    // Windows counts the days from Monday (SABBREVDAYNAME1); ours start with Sunday.
    take(LOCALE_SABBREVDAYNAME7, names.ShortDayNames[0]);
    const LCTYPE days[] = {LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2, LOCALE_SABBREVDAYNAME3,
                           LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5, LOCALE_SABBREVDAYNAME6};
    for (std::size_t i = 0; i < 6; ++i)
        take(days[i], names.ShortDayNames[i + 1]);
    const LCTYPE months[] = {
        LOCALE_SABBREVMONTHNAME1,  LOCALE_SABBREVMONTHNAME2,  LOCALE_SABBREVMONTHNAME3,
        LOCALE_SABBREVMONTHNAME4,  LOCALE_SABBREVMONTHNAME5,  LOCALE_SABBREVMONTHNAME6,
        LOCALE_SABBREVMONTHNAME7,  LOCALE_SABBREVMONTHNAME8,  LOCALE_SABBREVMONTHNAME9,
        LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12};
    for (std::size_t i = 0; i < 12; ++i)
        take(months[i], names.ShortMonthNames[i]);
    take(LOCALE_STIME, names.TimeSeparator);
    return names;
}

} // namespace

TLocaleNames UserLocaleNames() {
    return NamesOfLocale(LOCALE_NAME_USER_DEFAULT);
}

TLocaleNames LocaleNamesFor(const std::string& LocaleName) {
    const std::wstring name = WideFromUtf8(LocaleName);
    if (name.empty() || !::IsValidLocaleName(name.c_str()))
        return EnglishLocaleNames();
    return NamesOfLocale(name.c_str());
}

bool StartsTextIgnoreCase(std::string_view Text, std::string_view Prefix) {
    const std::wstring WideText = WideFromUtf8(Text);
    const std::wstring WidePrefix = WideFromUtf8(Prefix);
    if (WidePrefix.empty())
        return true;
    if (WideText.size() < WidePrefix.size())
        return false;
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, WideText.c_str(),
                            static_cast<int>(WidePrefix.size()), WidePrefix.c_str(),
                            static_cast<int>(WidePrefix.size())) == CSTR_EQUAL;
}

bool FileNamesIgnoreCase() {
    return true;
}

std::string FileNameCaseKey(const std::string& Name) {
    // NTFS compares names after an invariant upper-casing of each UTF-16 unit.
    std::wstring Wide = WideFromUtf8(Name);
    if (Wide.empty())
        return std::string();
    std::wstring Upper(Wide.size(), L'\0');
    const int N = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, Wide.c_str(),
                                  static_cast<int>(Wide.size()), Upper.data(),
                                  static_cast<int>(Upper.size()), nullptr, nullptr, 0);
    if (N <= 0)
        return Name;
    Upper.resize(static_cast<std::size_t>(N));
    return Utf8FromWide(Upper);
}

std::optional<std::string> ReadEnvironmentVariable(const std::string& Name) {
    const std::wstring WideName = WideFromUtf8(Name);
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(WideName.c_str(), value.data(),
                                                  static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            return Utf8FromWide(value);
        }
        value.resize(n); // n is the size needed, the final NUL included
    }
}

std::string RunningExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return Utf8FromWide(path);
        }
        path.resize(path.size() * 2); // truncated: try a larger buffer
    }
}

TLocalTime LocalNow() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return TLocalTime{st.wYear,   st.wMonth,  st.wDay,      st.wHour,
                      st.wMinute, st.wSecond, st.wDayOfWeek};
}

TLocalTime LocalTimeAt(std::chrono::sys_seconds Instant) {
    // FILETIME counts 100 ns steps from 1601-01-01, 11644473600 s before the Unix epoch.
    const auto Ticks =
        static_cast<ULONGLONG>(Instant.time_since_epoch().count() + 11644473600LL) * 10000000ULL;
    const FILETIME Utc{static_cast<DWORD>(Ticks & 0xFFFFFFFFULL), static_cast<DWORD>(Ticks >> 32)};
    SYSTEMTIME UtcTime{};
    SYSTEMTIME st{};
    ::FileTimeToSystemTime(&Utc, &UtcTime);
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &UtcTime, &st))
        st = UtcTime; // no zone to be had: the time in UTC rather than none
    // The day of the week from the local date itself.
    const std::chrono::weekday Day{std::chrono::sys_days{
        std::chrono::year{st.wYear} / std::chrono::month{st.wMonth} / std::chrono::day{st.wDay}}};
    return TLocalTime{st.wYear,
                      st.wMonth,
                      st.wDay,
                      st.wHour,
                      st.wMinute,
                      st.wSecond,
                      static_cast<int>(Day.c_encoding())};
}

std::string SystemErrorText(int Code) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n == 0 || !buffer)
        return "System error " + std::to_string(Code);
    std::wstring text(buffer, n);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (!text.empty() && text.back() == L'.')
        text.pop_back();
    return Utf8FromWide(text);
}
