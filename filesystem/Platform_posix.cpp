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

bool IsValidUtf8(std::string_view S) {
    std::size_t I = 0;
    while (I < S.size()) {
        const auto C = static_cast<unsigned char>(S[I]);
        std::size_t Len = 0;
        unsigned char Lo = 0x80, Hi = 0xBF; // allowed range of the second byte
        if (C < 0x80)
            Len = 1;
        else if (C >= 0xC2 && C <= 0xDF)
            Len = 2;
        else if (C >= 0xE0 && C <= 0xEF) {
            Len = 3;
            if (C == 0xE0)
                Lo = 0xA0;
            if (C == 0xED)
                Hi = 0x9F;
        } else if (C >= 0xF0 && C <= 0xF4) {
            Len = 4;
            if (C == 0xF0)
                Lo = 0x90;
            if (C == 0xF4)
                Hi = 0x8F;
        } else
            return false;
        if (I + Len > S.size())
            return false;
        for (std::size_t K = 1; K < Len; ++K) {
            const auto B = static_cast<unsigned char>(S[I + K]);
            if (K == 1 ? (B < Lo || B > Hi) : (B & 0xC0) != 0x80)
                return false;
        }
        I += Len;
    }
    return true;
}

bool IsUtf8Codeset(const std::string& Codeset) {
    std::string Folded;
    for (char C : Codeset)
        if (C != '-' && C != '_')
            Folded += UpperAscii(C);
    return Folded == "UTF8";
}

// Converts text from the locale's codeset to UTF-8; nothing when that cannot be done.
std::optional<std::string> ToUtf8(const std::string& Text, const std::string& Codeset) {
    const bool Ascii = std::all_of(Text.begin(), Text.end(),
                                   [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    if (Ascii || IsUtf8Codeset(Codeset))
        return IsValidUtf8(Text) ? std::optional<std::string>(Text) : std::nullopt;
    iconv_t Cd = ::iconv_open("UTF-8", Codeset.c_str());
    if (Cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string In = Text;
    std::string Out(In.size() * 4 + 8, '\0');
    char* InPtr = In.data();
    std::size_t InLeft = In.size();
    char* OutPtr = Out.data();
    std::size_t OutLeft = Out.size();
    const std::size_t Rc = ::iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
    ::iconv_close(Cd);
    if (Rc == static_cast<std::size_t>(-1) || InLeft != 0)
        return std::nullopt;
    Out.resize(Out.size() - OutLeft);
    if (!IsValidUtf8(Out))
        return std::nullopt;
    return Out;
}

// The text between the hour and the minute of a time format ("%H:%M:%S" gives ":"), when
// it is a single punctuation character; nothing otherwise.
std::optional<std::string> SeparatorFromTimeFormat(std::string_view Format) {
    for (std::size_t I = 0; I + 1 < Format.size(); ++I) {
        if (Format[I] != '%')
            continue;
        char Conv = Format[I + 1];
        std::size_t Next = I + 2;
        // Skip a glibc flag or a modifier such as "%-H", "%OH" or "%EH".
        if ((Conv == '-' || Conv == '_' || Conv == '0' || Conv == 'O' || Conv == 'E') &&
            Next < Format.size()) {
            Conv = Format[Next];
            ++Next;
        }
        if (Conv == 'T' || Conv == 'R' || Conv == 'r')
            return std::string(":");
        if (Conv == 'H' || Conv == 'I' || Conv == 'k' || Conv == 'l') {
            if (Next < Format.size() && (Next + 1 == Format.size() || Format[Next + 1] == '%')) {
                const char C = Format[Next];
                if (C > 0x20 && C < 0x7F && !(C >= '0' && C <= '9') &&
                    !((C | 0x20) >= 'a' && (C | 0x20) <= 'z') && C != '%')
                    return std::string(1, C);
            }
            return std::nullopt;
        }
        ++I; // "%%" and other conversions
    }
    return std::nullopt;
}

// The LC_TIME locale name the environment selects: LC_ALL, then LC_TIME, then LANG.
std::string EnvironmentTimeLocaleName() {
    for (const char* Name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* Value = std::getenv(Name);
        if (Value && *Value)
            return Value;
    }
    return "C";
}

TLocaleNames NamesOfLocale(const std::string& LocaleName) {
    TLocaleNames Names = EnglishLocaleNames();
    // The character set of the names is that of the LC_TIME locale, so LC_CTYPE is taken
    // from the same locale to learn it.
    locale_t Loc = ::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, LocaleName.c_str(), locale_t{});
    if (Loc == locale_t{})
        return Names;
    struct TLocaleFreer {
        locale_t L;
        ~TLocaleFreer() { ::freelocale(L); }
    } Freer{Loc};
    const std::string Codeset = ::nl_langinfo_l(CODESET, Loc);
    auto Take = [&](nl_item Item, std::string& Target) {
        const char* Raw = ::nl_langinfo_l(Item, Loc);
        if (!Raw || !*Raw)
            return;
        if (auto Text = ToUtf8(Raw, Codeset))
            Target = *Text;
    };
    for (int I = 0; I < 7; ++I)
        Take(static_cast<nl_item>(ABDAY_1 + I), Names.ShortDayNames[static_cast<std::size_t>(I)]);
    for (int I = 0; I < 12; ++I)
        Take(static_cast<nl_item>(ABMON_1 + I), Names.ShortMonthNames[static_cast<std::size_t>(I)]);
    if (const char* Format = ::nl_langinfo_l(T_FMT, Loc))
        if (auto Separator = SeparatorFromTimeFormat(Format))
            Names.TimeSeparator = *Separator;
    return Names;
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
    const char* Value = std::getenv(Name.c_str());
    if (!Value)
        return std::nullopt;
    return std::string(Value);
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
    std::string Path(256, '\0');
    for (;;) {
        const ssize_t N = ::readlink("/proc/self/exe", Path.data(), Path.size());
        if (N < 0)
            return {};
        if (static_cast<std::size_t>(N) < Path.size()) {
            Path.resize(static_cast<std::size_t>(N));
            return Path;
        }
        Path.resize(Path.size() * 2);
    }
#endif
}

TLocalTime LocalNow() {
    return LocalTimeAt(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

TLocalTime LocalTimeAt(std::chrono::sys_seconds Instant) {
    const auto Now = static_cast<std::time_t>(Instant.time_since_epoch().count());
    std::tm Tm{};
    ::localtime_r(&Now, &Tm);
    return TLocalTime{Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour,
                      Tm.tm_min,         Tm.tm_sec,     Tm.tm_wday};
}

namespace {
// strerror_r comes in two forms; these overloads take whichever the C library declares.
[[maybe_unused]] const char* ErrorTextResult(int Rc, const char* Buffer) {
    return Rc == 0 ? Buffer : nullptr;
}
[[maybe_unused]] const char* ErrorTextResult(const char* Text, const char*) {
    return Text;
}
} // namespace

std::string SystemErrorText(int Code) {
    char Buffer[512] = {};
    const char* Text = ErrorTextResult(::strerror_r(Code, Buffer, sizeof Buffer), Buffer);
    std::string Result = Text && *Text ? Text : "Unknown error " + std::to_string(Code);
    while (!Result.empty() &&
           (Result.back() == ' ' || Result.back() == '\n' || Result.back() == '\r'))
        Result.pop_back();
    if (!Result.empty() && Result.back() == '.')
        Result.pop_back();
    return Result;
}
