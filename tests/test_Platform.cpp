// Locale names, case-insensitive prefixes and the other small platform services.

#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>

#ifdef _WIN32
#include <windows.h>
#undef DeleteFile
#undef MoveFile
#undef ReplaceFile
#endif

#ifndef _WIN32
// glibc's newlocale does not free the search list it builds from LOCPATH; only these tests
// set LOCPATH, so the leak checker is told to ignore that allocation.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:argz_add_sep\n";
}

#endif

namespace {

void ExpectEnglish(const TLocaleNames& Names) {
    const TLocaleNames English = EnglishLocaleNames();
    EXPECT_EQ(Names.ShortDayNames, English.ShortDayNames);
    EXPECT_EQ(Names.ShortMonthNames, English.ShortMonthNames);
    EXPECT_EQ(Names.TimeSeparator, English.TimeSeparator);
}

TEST(LocaleNames, EnglishSetStartsWithSunday) {
    const TLocaleNames English = EnglishLocaleNames();
    EXPECT_EQ(English.ShortDayNames[0], "Sun");
    EXPECT_EQ(English.ShortDayNames[6], "Sat");
    EXPECT_EQ(English.ShortMonthNames[0], "Jan");
    EXPECT_EQ(English.ShortMonthNames[11], "Dec");
    EXPECT_EQ(English.TimeSeparator, ":");
}

TEST(LocaleNames, UnknownLocaleFallsBackToEnglish) {
    ExpectEnglish(LocaleNamesFor("xx_NOWHERE.UTF-8"));
    ExpectEnglish(LocaleNamesFor(""));
}

#ifdef _WIN32

void SetVariable(const char* Name, const char* Value) {
    const std::wstring WideName(Name, Name + std::strlen(Name));
    if (!Value) {
        ::SetEnvironmentVariableW(WideName.c_str(), nullptr);
        return;
    }
    // The UTF-8 value is widened by hand so that no ANSI code page takes part.
    const int N = ::MultiByteToWideChar(CP_UTF8, 0, Value, -1, nullptr, 0);
    std::wstring WideValue(static_cast<std::size_t>(N), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Value, -1, WideValue.data(), N);
    ::SetEnvironmentVariableW(WideName.c_str(), WideValue.c_str());
}

TEST(LocaleNames, WindowsDaysAreMappedToSundayFirst) {
    // Windows counts from Monday; en-US gives the English set only when that is mapped.
    ExpectEnglish(LocaleNamesFor("en-US"));
    const TLocaleNames German = LocaleNamesFor("de-DE");
    EXPECT_EQ(German.ShortDayNames[0].substr(0, 2), "So");
    EXPECT_EQ(German.ShortDayNames[1].substr(0, 2), "Mo");
    EXPECT_EQ(German.ShortMonthNames[0], "Jan");
}

#else

void SetVariable(const char* Name, const char* Value) {
    if (Value)
        ::setenv(Name, Value, 1);
    else
        ::unsetenv(Name);
}

TEST(LocaleNames, CLocaleGivesEnglishNames) {
    ExpectEnglish(LocaleNamesFor("C"));
    ExpectEnglish(LocaleNamesFor("POSIX"));
}

// Restores an environment variable when the test is done.
class TEnvironmentOverride {
public:
    TEnvironmentOverride(const char* Name, const char* Value) : FName(Name) {
        if (const char* Old = std::getenv(Name))
            FOld = Old;
        SetVariable(Name, Value);
    }
    ~TEnvironmentOverride() { SetVariable(FName, FOld ? FOld->c_str() : nullptr); }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Localised locales compiled with localedef into a private directory (LOCPATH), since
// the machine may have none installed; the tests skip when that cannot be done.
class LocalisedLocales : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FDir = std::filesystem::temp_directory_path() /
               ("quillmere-locales-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(FDir);
    }
    static void TearDownTestSuite() {
        std::error_code Ec;
        std::filesystem::remove_all(FDir, Ec);
    }
    void SetUp() override {
        FLocPath = std::make_unique<TEnvironmentOverride>("LOCPATH", FDir.c_str());
    }
    // Compiles "de_DE.UTF-8" from its source and charmap on first use; false when it cannot.
    static bool Have(const std::string& Name) {
        const auto Target = FDir / Name;
        if (!std::filesystem::exists(Target)) {
            const std::string Input = Name.substr(0, Name.find('.'));
            const std::string Charmap = Name.substr(Name.find('.') + 1);
            const std::string Command = "localedef -i " + Input + " -f " + Charmap + " '" +
                                        Target.string() + "' >/dev/null 2>&1";
            (void)std::system(Command.c_str());
        }
        return std::filesystem::exists(Target);
    }

    static inline std::filesystem::path FDir;
    std::unique_ptr<TEnvironmentOverride> FLocPath;
};

TEST_F(LocalisedLocales, NamesComeFromTheLocaleAsUtf8) {
    for (const char* Name : {"de_DE.UTF-8", "de_DE.ISO-8859-1"}) {
        if (!Have(Name))
            GTEST_SKIP() << "localedef could not make " << Name;
        const TLocaleNames German = LocaleNamesFor(Name);
        EXPECT_EQ(German.ShortDayNames[0], "So") << Name;
        EXPECT_EQ(German.ShortDayNames[1], "Mo") << Name;
        EXPECT_EQ(German.ShortMonthNames[2], "Mär") << Name; // converted from Latin-1 too
        EXPECT_EQ(German.ShortMonthNames[9], "Okt") << Name;
        EXPECT_EQ(German.TimeSeparator, ":") << Name; // "%T"
    }
}

TEST_F(LocalisedLocales, TimeSeparatorFollowsTheTimeFormat) {
    if (!Have("fi_FI.UTF-8"))
        GTEST_SKIP() << "localedef could not make fi_FI.UTF-8";
    EXPECT_EQ(LocaleNamesFor("fi_FI.UTF-8").TimeSeparator, "."); // "%H.%M.%S"
}

TEST_F(LocalisedLocales, UserNamesFollowLcTimeOfTheEnvironment) {
    if (!Have("de_DE.UTF-8"))
        GTEST_SKIP() << "localedef could not make de_DE.UTF-8";
    TEnvironmentOverride All("LC_ALL", nullptr);
    TEnvironmentOverride Lang("LANG", "C");
    {
        TEnvironmentOverride Time("LC_TIME", "de_DE.UTF-8");
        EXPECT_EQ(UserLocaleNames().ShortDayNames[0], "So");
    }
    {
        TEnvironmentOverride Time("LC_TIME", nullptr);
        ExpectEnglish(UserLocaleNames());
    }
    TEnvironmentOverride Overrides("LC_ALL", "C"); // LC_ALL wins over LC_TIME
    TEnvironmentOverride Time("LC_TIME", "de_DE.UTF-8");
    ExpectEnglish(UserLocaleNames());
}

#endif

TEST(StartsTextIgnoreCase, ComparesPrefixWithoutLetterCase) {
    struct TCase {
        const char* Text;
        const char* Prefix;
        bool Expected;
    };
    const TCase Cases[] = {
        {"From: a@b", "from:", true}, {"FROM:x", "From:", true},  {"date: x", "Date:", true},
        {"Fro", "From:", false},      {"From:", "", true},        {"", "", true},
        {"Xrom:", "From:", false},    {"From -", "from:", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(StartsTextIgnoreCase(C.Text, C.Prefix), C.Expected)
            << C.Text << " / " << C.Prefix;
}

TEST(Environment, ReadsSetAndMissingVariables) {
    SetVariable("QUILLMERE_TEST_VAR", "Grüße C:\\x");
    EXPECT_EQ(ReadEnvironmentVariable("QUILLMERE_TEST_VAR"), "Grüße C:\\x");
    SetVariable("QUILLMERE_TEST_VAR", nullptr);
    EXPECT_EQ(ReadEnvironmentVariable("QUILLMERE_TEST_VAR"), std::nullopt);
}

TEST(RunningExecutablePath, NamesThisTestProgram) {
    const std::string Path = RunningExecutablePath();
    EXPECT_TRUE(FileExists(Path)) << Path;
    EXPECT_EQ(ExtractFileName(Path).rfind("test_Platform", 0), 0u) << Path;
}

TEST(LocalNow, FieldsFormAConsistentDate) {
    const TLocalTime Now = LocalNow();
    EXPECT_GE(Now.Year, 2020);
    EXPECT_TRUE(Now.Month >= 1 && Now.Month <= 12);
    EXPECT_TRUE(Now.Hour >= 0 && Now.Hour <= 23 && Now.Minute >= 0 && Now.Minute <= 59);
    using namespace std::chrono;
    const year_month_day Date{year{Now.Year}, month{static_cast<unsigned>(Now.Month)},
                              day{static_cast<unsigned>(Now.Day)}};
    ASSERT_TRUE(Date.ok());
    EXPECT_EQ(weekday{sys_days{Date}}.c_encoding(), static_cast<unsigned>(Now.DayOfWeek));
}

TEST(LocalNow, LocalTimeAtGivesTheCalendarOfAnInstant) {
    using namespace std::chrono;
    // Around now: the same as LocalNow, unless the second changed in between.
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        const sys_seconds Before = floor<seconds>(system_clock::now());
        const TLocalTime Now = LocalNow();
        if (floor<seconds>(system_clock::now()) != Before)
            continue;
        const TLocalTime At = LocalTimeAt(Before);
        EXPECT_EQ(std::tie(At.Year, At.Month, At.Day, At.Hour, At.Minute, At.Second, At.DayOfWeek),
                  std::tie(Now.Year, Now.Month, Now.Day, Now.Hour, Now.Minute, Now.Second,
                           Now.DayOfWeek));
        break;
    }
    // Half a year apart, across any change of summer time: minutes and seconds stay (every
    // zone's offsets here are whole quarter hours), the weekday fits the date.
    for (const sys_seconds Instant :
         {sys_seconds{sys_days{year{2026} / 1 / 31} + hours{8} + minutes{41} + seconds{30}},
          sys_seconds{sys_days{year{2026} / 7 / 31} + hours{8} + minutes{41} + seconds{30}}}) {
        const TLocalTime At = LocalTimeAt(Instant);
        EXPECT_EQ(At.Second, 30);
        EXPECT_EQ(At.Minute % 15, 41 % 15);
        const year_month_day Date{year{At.Year}, month{static_cast<unsigned>(At.Month)},
                                  day{static_cast<unsigned>(At.Day)}};
        ASSERT_TRUE(Date.ok());
        EXPECT_EQ(weekday{sys_days{Date}}.c_encoding(), static_cast<unsigned>(At.DayOfWeek));
    }
}

} // namespace

TEST(FileNameCase, KeysFollowTheFileSystemsRule) {
    EXPECT_EQ(FileNameCaseKey("Inbox"), FileNameCaseKey("INBOX"));
    EXPECT_NE(FileNameCaseKey("Inbox"), FileNameCaseKey("Inbox2"));
#ifdef _WIN32
    EXPECT_TRUE(FileNamesIgnoreCase());
    EXPECT_EQ(FileNameCaseKey("\xC3\x84rger"), FileNameCaseKey("\xC3\xA4RGER")); // Ärger, äRGER
#elif defined(__linux__)
    EXPECT_FALSE(FileNamesIgnoreCase());
#endif
}
