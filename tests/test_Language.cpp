// Which language a locale name asks for, and where it comes from: LC_ALL, LC_MESSAGES and
// LANG in POSIX's order, handed in.

#include "filesystem/UserLocale.h"
#include "i18n/Language.h"

#include <gtest/gtest.h>

#include <map>

TEST(Language, OfLocaleNames) {
    const struct {
        const char* Name;
        TLanguage Language;
    } Cases[] = {
        {"de_DE.UTF-8", TLanguage::German},
        {"de-AT", TLanguage::German},
        {"DE_ch", TLanguage::German},
        {"fr_CA.utf8", TLanguage::French},
        {"fr", TLanguage::French},
        {"es_MX", TLanguage::Spanish},
        {"ja_JP.eucJP", TLanguage::Japanese},
        {"ja-JP", TLanguage::Japanese},
        {"de@euro", TLanguage::German},
        {"qps-ploc", TLanguage::Pseudo},
        {"en_GB.UTF-8", TLanguage::English},
        {"C", TLanguage::English},
        {"C.UTF-8", TLanguage::English},
        {"POSIX", TLanguage::English},
        {"", TLanguage::English},
        {"nl_NL", TLanguage::English}, // no catalogue
        {"dE", TLanguage::German},
        {"den_DK", TLanguage::English},
        {"esperanto", TLanguage::English},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(LanguageOfLocaleName(Case.Name), Case.Language) << Case.Name;
}

TEST(Language, LocaleNameFromTheEnvironmentInPosixOrder) {
    const struct {
        std::map<std::string, std::string> Environment;
        const char* Name;
    } Cases[] = {
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "es_ES"}}, "fr_FR"},
        {{{"LC_MESSAGES", "de_DE"}, {"LANG", "es_ES"}}, "de_DE"},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja_JP.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "es_ES"}}, "es_ES"}, // empty: not set
        {{{"LC_CTYPE", "de_DE"}, {"LC_TIME", "fr_FR"}}, ""}, // not the language of messages
        {{}, ""},
    };
    for (const auto& Case : Cases) {
        const auto Variable = [&Case](const std::string& Name) -> std::optional<std::string> {
            const auto Found = Case.Environment.find(Name);
            if (Found == Case.Environment.end())
                return std::nullopt;
            return Found->second;
        };
        EXPECT_EQ(LocaleNameFromEnvironment(Variable), Case.Name);
    }
}
