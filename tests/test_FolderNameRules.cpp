// The main folder name rules: which names are refused with which message, and when the time
// stamp is appended.
#include "Error.h"
#include "FolderNameRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

struct TNameCase {
    std::string Name;
    bool Accepted;
    std::string Message;
};

const std::string Empty = "Folder name cannot be empty.";
const std::string TrailingDot = "Folder name cannot end with a dot or space.";
const std::string Reserved = "This name is reserved by Windows.";
std::string Refused(const std::string& Character) {
    return "Character \"" + Character + "\" is not allowed.";
}

const TNameCase NameCases[] = {
    {"", false, Empty},
    {" \t \t", false, Empty},
    {std::string("\x01\x1F \x7F", 4), true, ""}, // DEL is above U+0020: not trimmed
    {"Converted", true, ""},
    {" leading space", true, ""},
    {"tab at end\t", true, ""},
    {"Gr\xC3\xBC\xC3\x9F"
     "e",
     true, ""}, // UTF-8 letters
    // Each forbidden character on its own.
    {"a\\b", false, Refused("\\")},
    {"a/b", false, Refused("/")},
    {"a:b", false, Refused(":")},
    {"a*b", false, Refused("*")},
    {"a?b", false, Refused("?")},
    {"a\"b", false, Refused("\"")},
    {"a<b", false, Refused("<")},
    {"a>b", false, Refused(">")},
    {"a|b", false, Refused("|")},
    {"a;b", false, Refused(";")},
    {std::string("a\0b", 3), false, Refused(std::string(1, '\0'))},
    // The table order decides, not the position in the name.
    {"a|b/c\\d", false, Refused("\\")},
    {"a;b\"c", false, Refused("\"")},
    {std::string("a\0b;", 4), false, Refused(";")},
    // A forbidden character is reported before a trailing dot.
    {"a:.", false, Refused(":")},
    {"name.", false, TrailingDot},
    {"...", false, TrailingDot},
    {"name ", false, TrailingDot},
    // Reserved device names, compared after upper-casing a to z only.
    {"con", false, Reserved},
    {"Con", false, Reserved},
    {"CON", false, Reserved},
    {"prn", false, Reserved},
    {"Aux", false, Reserved},
    {"nul", false, Reserved},
    {"COM1", false, Reserved},
    {"com9", false, Reserved},
    {"Lpt3", false, Reserved},
    {"COM0", true, ""},
    {"COM10", true, ""},
    {"LPT", true, ""},
    {"AUX1", true, ""},
    {"CONIN", true, ""},
    {"COMa", true, ""},
    {"CON.", false, TrailingDot},
    {" CON", true, ""},
    {"\xEF\xBC\xA3\xEF\xBC\xAF\xEF\xBC\xAE", true, ""}, // CON in full-width letters
    {"COM\xC2\xB9", true, ""},                          // superscript one is not a digit 1 to 9
};

TEST(ValidateFolderName, AcceptsOrRefusesWithTheMessageOfTheFirstFailedRule) {
    for (const TNameCase& Case : NameCases) {
        std::string Message = "stale text";
        EXPECT_EQ(ValidateFolderName(Case.Name, Message), Case.Accepted) << "name: " << Case.Name;
        EXPECT_EQ(Message, Case.Message) << "name: " << Case.Name;
    }
}

// A clean temporary target directory per test, removed afterwards.
class MakeUniqueRootNameTest : public testing::Test {
protected:
    void SetUp() override {
        Target = fs::temp_directory_path() /
                 ("quillmere-names-" + std::to_string(std::random_device{}()));
        fs::create_directories(Target);
    }
    void TearDown() override {
        fs::current_path(Previous);
        fs::remove_all(Target);
    }

    std::string Unique(const std::string& Name) {
        return MakeUniqueRootName(Target.string(), Name, [this] {
            ++ClockReads;
            return TLocalTime{2027, 3, 5, 7, 9, 3, 5};
        });
    }

    const fs::path Previous = fs::current_path();
    fs::path Target;
    int ClockReads = 0;
};

TEST_F(MakeUniqueRootNameTest, KeepsAFreeNameAndLeavesTheClockAlone) {
    fs::create_directories(Target / "Other");
    EXPECT_EQ(Unique("Converted"), "Converted");
    EXPECT_EQ(ClockReads, 0);
}

TEST_F(MakeUniqueRootNameTest, StampsANameThatIsTakenByAnyKindOfEntry) {
    struct TCase {
        std::string Entry;
        bool IsDirectory;
    };
    const TCase Cases[] = {
        {"Converted", true},      // the root mailbox's child directory layout of a former run
        {"Converted.sbd", true},  // only the .sbd directory
        {"Converted", false},     // a mailbox file of an earlier run without subfolders
        {"Converted.sbd", false}, // a stray file of that name
    };
    for (const TCase& Case : Cases) {
        fs::remove_all(Target);
        fs::create_directories(Target);
        if (Case.IsDirectory)
            fs::create_directories(Target / Case.Entry);
        else
            std::ofstream(Target / Case.Entry) << "x";
        EXPECT_EQ(Unique("Converted"), "Converted-20270305-070903") << Case.Entry;
    }
}

TEST_F(MakeUniqueRootNameTest, StampsOnceEvenWhenTheStampedNameIsTakenToo) {
    fs::create_directories(Target / "Converted");
    fs::create_directories(Target / "Converted-20270305-070903");
    EXPECT_EQ(Unique("Converted"), "Converted-20270305-070903");
    EXPECT_EQ(ClockReads, 1);
}

TEST_F(MakeUniqueRootNameTest, EmptyNameJoinsToTheTargetItselfWhichExists) {
    EXPECT_EQ(Unique(""), "-20270305-070903");
}

TEST_F(MakeUniqueRootNameTest, EmptyTargetTestsTheNameAsARelativePath) {
    fs::current_path(Target); // put back by TearDown
    fs::create_directories("Taken");
    const auto Clock = [] { return TLocalTime{2027, 3, 5, 7, 9, 3, 5}; };
    EXPECT_EQ(MakeUniqueRootName("", "Taken", Clock), "Taken-20270305-070903");
    EXPECT_EQ(MakeUniqueRootName("", "Free", Clock), "Free");
    // With no target, no character of the name is refused by the joining.
    EXPECT_NO_THROW(MakeUniqueRootName("", std::string("a\0|b", 4), Clock));
}

TEST_F(MakeUniqueRootNameTest, CharactersThePathLayerRefusesRaiseItsError) {
    // NUL is refused everywhere; "|" as well where paths follow the Windows rules.
    EXPECT_THROW(Unique(std::string("a\0b", 3)), EQuillmereError);
#ifdef _WIN32
    EXPECT_THROW(Unique("a|b"), EQuillmereError);
#endif
}

TEST(FormatTimeStamp, PadsEveryFieldWithZeros) {
    EXPECT_EQ(FormatTimeStamp({2027, 3, 5, 7, 9, 3, 5}), "20270305-070903");
    EXPECT_EQ(FormatTimeStamp({999, 12, 31, 23, 59, 59, 0}), "09991231-235959");
}

} // namespace
