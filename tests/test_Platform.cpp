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

void ExpectEnglish(const TLocaleNames& names) {
    const TLocaleNames english = EnglishLocaleNames();
    EXPECT_EQ(names.ShortDayNames, english.ShortDayNames);
    EXPECT_EQ(names.ShortMonthNames, english.ShortMonthNames);
    EXPECT_EQ(names.TimeSeparator, english.TimeSeparator);
}

TEST(LocaleNames, EnglishSetStartsWithSunday) {
    const TLocaleNames english = EnglishLocaleNames();
    EXPECT_EQ(english.ShortDayNames[0], "Sun");
    EXPECT_EQ(english.ShortDayNames[6], "Sat");
    EXPECT_EQ(english.ShortMonthNames[0], "Jan");
    EXPECT_EQ(english.ShortMonthNames[11], "Dec");
    EXPECT_EQ(english.TimeSeparator, ":");
}

TEST(LocaleNames, UnknownLocaleFallsBackToEnglish) {
    ExpectEnglish(LocaleNamesFor("xx_NOWHERE.UTF-8"));
    ExpectEnglish(LocaleNamesFor(""));
}

#ifdef _WIN32

void SetVariable(const char* name, const char* value) {
    const std::wstring wideName(name, name + std::strlen(name));
    if (!value) {
        ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
        return;
    }
    // The UTF-8 value is widened by hand so that no ANSI code page takes part.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, value, -1, nullptr, 0);
    std::wstring wideValue(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, value, -1, wideValue.data(), n);
    ::SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str());
}

TEST(LocaleNames, WindowsDaysAreMappedToSundayFirst) {
    // Windows counts from Monday; en-US gives the English set only when that is mapped.
    ExpectEnglish(LocaleNamesFor("en-US"));
    const TLocaleNames german = LocaleNamesFor("de-DE");
    EXPECT_EQ(german.ShortDayNames[0].substr(0, 2), "So");
    EXPECT_EQ(german.ShortDayNames[1].substr(0, 2), "Mo");
    EXPECT_EQ(german.ShortMonthNames[0], "Jan");
}

#else

void SetVariable(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

TEST(LocaleNames, CLocaleGivesEnglishNames) {
    ExpectEnglish(LocaleNamesFor("C"));
    ExpectEnglish(LocaleNamesFor("POSIX"));
}

// Restores an environment variable when the test is done.
class TEnvironmentOverride {
public:
    TEnvironmentOverride(const char* name, const char* value) : FName(name) {
        if (const char* old = std::getenv(name))
            FOld = old;
        SetVariable(name, value);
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
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    void SetUp() override {
        FLocPath = std::make_unique<TEnvironmentOverride>("LOCPATH", FDir.c_str());
    }
    // Compiles "de_DE.UTF-8" from its source and charmap on first use; false when it cannot.
    static bool Have(const std::string& name) {
        const auto target = FDir / name;
        if (!std::filesystem::exists(target)) {
            const std::string input = name.substr(0, name.find('.'));
            const std::string charmap = name.substr(name.find('.') + 1);
            const std::string command = "localedef -i " + input + " -f " + charmap + " '" +
                                        target.string() + "' >/dev/null 2>&1";
            (void)std::system(command.c_str());
        }
        return std::filesystem::exists(target);
    }

    static inline std::filesystem::path FDir;
    std::unique_ptr<TEnvironmentOverride> FLocPath;
};

TEST_F(LocalisedLocales, NamesComeFromTheLocaleAsUtf8) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.ISO-8859-1"}) {
        if (!Have(name))
            GTEST_SKIP() << "localedef could not make " << name;
        const TLocaleNames german = LocaleNamesFor(name);
        EXPECT_EQ(german.ShortDayNames[0], "So") << name;
        EXPECT_EQ(german.ShortDayNames[1], "Mo") << name;
        EXPECT_EQ(german.ShortMonthNames[2], "Mär") << name; // converted from Latin-1 too
        EXPECT_EQ(german.ShortMonthNames[9], "Okt") << name;
        EXPECT_EQ(german.TimeSeparator, ":") << name; // "%T"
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
    TEnvironmentOverride all("LC_ALL", nullptr);
    TEnvironmentOverride lang("LANG", "C");
    {
        TEnvironmentOverride time("LC_TIME", "de_DE.UTF-8");
        EXPECT_EQ(UserLocaleNames().ShortDayNames[0], "So");
    }
    {
        TEnvironmentOverride time("LC_TIME", nullptr);
        ExpectEnglish(UserLocaleNames());
    }
    TEnvironmentOverride overrides("LC_ALL", "C"); // LC_ALL wins over LC_TIME
    TEnvironmentOverride time("LC_TIME", "de_DE.UTF-8");
    ExpectEnglish(UserLocaleNames());
}

#endif

TEST(StartsTextIgnoreCase, ComparesPrefixWithoutLetterCase) {
    struct TCase {
        const char* Text;
        const char* Prefix;
        bool Expected;
    };
    const TCase cases[] = {
        {"From: a@b", "from:", true}, {"FROM:x", "From:", true},  {"date: x", "Date:", true},
        {"Fro", "From:", false},      {"From:", "", true},        {"", "", true},
        {"Xrom:", "From:", false},    {"From -", "from:", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsTextIgnoreCase(c.Text, c.Prefix), c.Expected)
            << c.Text << " / " << c.Prefix;
}

TEST(Environment, ReadsSetAndMissingVariables) {
    SetVariable("QUILLMERE_TEST_VAR", "Grüße C:\\x");
    EXPECT_EQ(ReadEnvironmentVariable("QUILLMERE_TEST_VAR"), "Grüße C:\\x");
    SetVariable("QUILLMERE_TEST_VAR", nullptr);
    EXPECT_EQ(ReadEnvironmentVariable("QUILLMERE_TEST_VAR"), std::nullopt);
}

TEST(RunningExecutablePath, NamesThisTestProgram) {
    const std::string path = RunningExecutablePath();
    EXPECT_TRUE(FileExists(path)) << path;
    EXPECT_EQ(ExtractFileName(path).rfind("test_Platform", 0), 0u) << path;
}

TEST(LocalNow, FieldsFormAConsistentDate) {
    const TLocalTime now = LocalNow();
    EXPECT_GE(now.Year, 2020);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12);
    EXPECT_TRUE(now.Hour >= 0 && now.Hour <= 23 && now.Minute >= 0 && now.Minute <= 59);
    using namespace std::chrono;
    const year_month_day date{year{now.Year}, month{static_cast<unsigned>(now.Month)},
                              day{static_cast<unsigned>(now.Day)}};
    ASSERT_TRUE(date.ok());
    EXPECT_EQ(weekday{sys_days{date}}.c_encoding(), static_cast<unsigned>(now.DayOfWeek));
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
