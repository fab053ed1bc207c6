// Our reader of Thunderbird's prefs.js: what it takes, and the files it refuses as a whole.
#include "app/PrefsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(PrefsFile, ReadsTheGrammarThunderbirdWrites) {
    struct TCase {
        const char* Text;
        std::optional<std::string> Value; // of the preference "a"
    };
    const TCase Cases[] = {
        {"user_pref(\"a\", \"x\");", "x"},
        {"  user_pref ( 'a' ,\t'x' ) ;\r\n", "x"},
        {"// user_pref(\"a\", \"comment\");\nuser_pref(\"a\", \"x\");", "x"},
        {"# hash comment\nuser_pref(\"a\", \"x\"); # after", "x"},
        {"/* a\n block */ user_pref(/* in */\"a\", \"x\");", "x"},
        {"user_pref(\"a\", \"first\");\nuser_pref(\"a\", \"second\");", "second"},
        {"user_pref(\"a\", \"user\");\npref(\"a\", \"default\");", "user"},
        {"pref(\"a\", \"default\");\nuser_pref(\"a\", \"user\");", "user"},
        {"pref(\"a\", \"x\", locked, sticky);", "x"},
        {"sticky_pref(\"a\", \"x\");", "x"},
        {"user_pref(\"a\", \"q\\\"\\'\\\\ \\n\\x41\\u00e9\\ud83d\\ude00\");",
         "q\"'\\ \nA\xC3\xA9\xF0\x9F\x98\x80"},
        {"user_pref(\"a\", \"\");", ""},
        {"user_pref(\"a\", 42);", std::nullopt},   // a number is no string
        {"user_pref(\"a\", true);", std::nullopt}, // nor is a Boolean
        {"user_pref(\"b\", -7); user_pref(\"b\", +7); user_pref(\"b\", false);", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& Case : Cases) {
        const std::optional<TPrefsFile> Prefs = TPrefsFile::FromText(Case.Text);
        ASSERT_TRUE(Prefs) << Case.Text;
        EXPECT_EQ(Prefs->String("a"), Case.Value) << Case.Text;
    }
}

TEST(PrefsFile, RefusesAFileThatBreaksTheGrammarAnywhere) {
    const char* const Cases[] = {
        "user_pref(\"a\", \"x\")",          // no ";"
        "user_pref(\"a\" \"x\");",          // no ","
        "user_pref(a, \"x\");",             // unquoted name
        "user_pref(\"a\", \"x);",           // a string that never ends
        "user_pref(\"a\", 'x\");",          // quotes that do not match
        "user_pref(\"a\", \"\\q\");",       // an unknown escape
        "user_pref(\"a\", \"\\x4\");",      // a short escape
        "user_pref(\"a\", \"\\ud83d\");",   // half a surrogate pair
        "user_pref(\"a\", \"\\ude00\");",   // the other half alone
        "user_pref(\"a\", \"\\u0000\");",   // no NUL in a value
        "user_pref(\"a\", yes);",           // no such literal
        "user_pref(\"a\", -);",             // a sign without digits
        "user_pref(\"a\", \"x\", locked);", // attributes only on "pref"
        "pref(\"a\", \"x\", frozen);",      // no such attribute
        "setpref(\"a\", \"x\");",           // no such statement
        "/* never closed",                  //
        "user_pref(\"a\", \"x\"); garbage", // good lines before do not save it
        "\xEF\xBB\xBFuser_pref(\"a\", \"x\");",
    };
    for (const char* Text : Cases)
        EXPECT_FALSE(TPrefsFile::FromText(Text)) << Text;
}

TEST(PrefsFile, LoadGivesNothingForAMissingOrOversizedFile) {
    const fs::path Dir =
        fs::temp_directory_path() / ("quillmere-prefs-" + std::to_string(std::random_device{}()));
    fs::create_directories(Dir);
    const fs::path Good = Dir / "prefs.js";
    std::ofstream(Good, std::ios::binary) << "user_pref(\"a\", \"x\");\n";
    const fs::path Huge = Dir / "huge.js";
    {
        std::ofstream Out(Huge, std::ios::binary);
        const std::string Line = "// " + std::string(1021, 'x') + "\n";
        for (std::size_t Size = 0; Size <= TPrefsFile::MaxBytes; Size += Line.size())
            Out << Line;
    }
    EXPECT_EQ(TPrefsFile::Load(Good.string())->String("a"), "x");
    EXPECT_FALSE(TPrefsFile::Load(Huge.string()));
    EXPECT_FALSE(TPrefsFile::Load((Dir / "missing.js").string()));
    EXPECT_FALSE(TPrefsFile::Load(Dir.string())); // a directory cannot be read as one
#ifndef _WIN32
    EXPECT_FALSE(TPrefsFile::Load("/dev/zero")); // no end: stops at the cap
#endif
    fs::remove_all(Dir);
}

} // namespace
