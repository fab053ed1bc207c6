// Locale, environment, clock and error texts on POSIX systems. The locale is read through a
// locale object of its own; the process-wide locale (setlocale) is never touched.

#include "filesystem/AsciiText.h"
#include "filesystem/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#ifdef __APPLE__
#include <cstdint>
#include <mach-o/dyld.h>
#include <xlocale.h>
#endif

namespace {

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c < 0x80)
            len = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;
        } else
            return false;
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80)
                return false;
        }
        i += len;
    }
    return true;
}

bool IsUtf8Codeset(const std::string& codeset) {
    std::string folded;
    for (char c : codeset)
        if (c != '-' && c != '_')
            folded += UpperAscii(c);
    return folded == "UTF8";
}

// Converts text from the locale's codeset to UTF-8; nothing when that cannot be done.
std::optional<std::string> ToUtf8(const std::string& text, const std::string& codeset) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || IsUtf8Codeset(codeset))
        return IsValidUtf8(text) ? std::optional<std::string>(text) : std::nullopt;
    iconv_t cd = ::iconv_open("UTF-8", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = text;
    std::string out(in.size() * 4 + 8, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    if (!IsValidUtf8(out))
        return std::nullopt;
    return out;
}

// The text between the hour and the minute of a time format ("%H:%M:%S" gives ":"), when
// it is a single punctuation character; nothing otherwise.
std::optional<std::string> SeparatorFromTimeFormat(std::string_view format) {
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        char conv = format[i + 1];
        std::size_t next = i + 2;
        // Skip a glibc flag or a modifier such as "%-H", "%OH" or "%EH".
        if ((conv == '-' || conv == '_' || conv == '0' || conv == 'O' || conv == 'E') &&
            next < format.size()) {
            conv = format[next];
            ++next;
        }
        if (conv == 'T' || conv == 'R' || conv == 'r')
            return std::string(":");
        if (conv == 'H' || conv == 'I' || conv == 'k' || conv == 'l') {
            if (next < format.size() && (next + 1 == format.size() || format[next + 1] == '%')) {
                const char c = format[next];
                if (c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9') &&
                    !((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && c != '%')
                    return std::string(1, c);
            }
            return std::nullopt;
        }
        ++i; // "%%" and other conversions
    }
    return std::nullopt;
}

// The LC_TIME locale name the environment selects: LC_ALL, then LC_TIME, then LANG.
std::string EnvironmentTimeLocaleName() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

TLocaleNames NamesOfLocale(const std::string& localeName) {
    TLocaleNames names = EnglishLocaleNames();
    // The character set of the names is that of the LC_TIME locale, so LC_CTYPE is taken
    // from the same locale to learn it.
    locale_t loc = ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName.c_str(), locale_t{});
    if (loc == locale_t{})
        return names;
    struct TLocaleFreer {
        locale_t L;
        ~TLocaleFreer() { ::freelocale(L); }
    } freer{loc};
    const std::string codeset = ::nl_langinfo_l(CODESET, loc);
    auto take = [&](nl_item item, std::string& target) {
        const char* raw = ::nl_langinfo_l(item, loc);
        if (!raw || !*raw)
            return;
        if (auto text = ToUtf8(raw, codeset))
            target = *text;
    };
    for (int i = 0; i < 7; ++i)
        take(static_cast<nl_item>(ABDAY_1 + i), names.ShortDayNames[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 12; ++i)
        take(static_cast<nl_item>(ABMON_1 + i), names.ShortMonthNames[static_cast<std::size_t>(i)]);
    if (const char* format = ::nl_langinfo_l(T_FMT, loc))
        if (auto separator = SeparatorFromTimeFormat(format))
            names.TimeSeparator = *separator;
    return names;
}

} // namespace

TLocaleNames UserLocaleNames() {
    return NamesOfLocale(EnvironmentTimeLocaleName());
}

TLocaleNames LocaleNamesFor(const std::string& LocaleName) {
    if (LocaleName.empty())
        return EnglishLocaleNames(); // "" would mean "from the environment" to newlocale
    return NamesOfLocale(LocaleName);
}

bool StartsTextIgnoreCase(std::string_view Text, std::string_view Prefix) {
    return StartsWithIgnoringAsciiCase(Text, Prefix);
}

bool FileNamesIgnoreCase() {
#ifdef __APPLE__
    return true; // APFS and HFS+ ignore case unless formatted otherwise
#else
    return false;
#endif
}

std::string FileNameCaseKey(const std::string& Name) {
    return UpperAsciiText(Name);
}

std::optional<std::string> ReadEnvironmentVariable(const std::string& Name) {
    const char* value = std::getenv(Name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::string RunningExecutablePath() {
#ifdef __APPLE__
    std::uint32_t size = 0;
    ::_NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (::_NSGetExecutablePath(path.data(), &size) != 0)
        return {};
    path.resize(std::strlen(path.c_str()));
    return path;
#else
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
#endif
}

TLocalTime LocalNow() {
    return LocalTimeAt(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

TLocalTime LocalTimeAt(std::chrono::sys_seconds Instant) {
    const auto now = static_cast<std::time_t>(Instant.time_since_epoch().count());
    std::tm tm{};
    ::localtime_r(&now, &tm);
    return TLocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

namespace {
// strerror_r comes in two forms; these overloads take whichever the C library declares.
[[maybe_unused]] const char* ErrorTextResult(int rc, const char* buffer) {
    return rc == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* ErrorTextResult(const char* text, const char*) {
    return text;
}
} // namespace

std::string SystemErrorText(int Code) {
    char buffer[512] = {};
    const char* text = ErrorTextResult(::strerror_r(Code, buffer, sizeof buffer), buffer);
    std::string result = text && *text ? text : "Unknown error " + std::to_string(Code);
    while (!result.empty() &&
           (result.back() == ' ' || result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    return result;
}
