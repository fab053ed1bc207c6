// The main folder name rules: which names are refused with which message, and when the time
// stamp is appended.
#include "app/FolderNameRules.h"
#include "builder/walk/MailboxNames.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "filesystem/Error.h"
#include "tests/FakeClock.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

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
    void TearDown() override { fs::current_path(Previous); }

    std::string Unique(const std::string& Name) { return Unique(Name, Target); }
    std::string Unique(const std::string& Name, const fs::path& Dir) {
        return MakeUniqueRootName(Dir.string(), Name, Clock);
    }

    // Every file under Dir with its bytes.
    static std::map<fs::path, std::string> Contents(const fs::path& Dir) {
        std::map<fs::path, std::string> Files;
        if (!fs::exists(Dir))
            return Files;
        for (const auto& Entry : fs::recursive_directory_iterator(Dir))
            if (Entry.is_regular_file()) {
                std::ifstream In(Entry.path(), std::ios::binary);
                Files[Entry.path()] = std::string(std::istreambuf_iterator<char>(In), {});
            }
        return Files;
    }

    const fs::path Previous = fs::current_path();
    TTempDir Temp;
    const fs::path& Target = Temp.Path();
    // Friday 5 March 2027, 07:09:03.
    const TFakeClock Clock{std::chrono::sys_days{std::chrono::year{2027} / 3 / 5} +
                           std::chrono::hours{7} + std::chrono::minutes{9} +
                           std::chrono::seconds{3}};
    const int& ClockReads = Clock.WallReadings;
};

TEST_F(MakeUniqueRootNameTest, KeepsAFreeNameAndLeavesTheClockAlone) {
    fs::create_directories(Target / "Other");
    EXPECT_EQ(Unique("Converted"), "Converted");
    EXPECT_EQ(ClockReads, 0);
}

TEST_F(MakeUniqueRootNameTest, StampsANameThatIsTakenByAnyKindOfEntry) {
    // Any kind of entry at any of the paths a run writes for the name, also where a listing
    // does not show it: the run would fail there, or write through it.
    enum class TKind { Directory, File, Pipe, Socket, DanglingLink };
    std::vector<TKind> Kinds = {TKind::Directory, TKind::File};
#ifndef _WIN32
    Kinds.insert(Kinds.end(), {TKind::Pipe, TKind::Socket, TKind::DanglingLink});
#endif
    for (const char* Entry :
         {"Converted", "Converted.sbd", "Converted.msf", "Converted.tmp", "CONVERTED"}) {
        for (TKind Kind : Kinds) {
            // Where the file system keeps letter cases apart, a pipe or socket of another
            // case is in no one's way: Thunderbird shows no folder for it.
            if (std::string(Entry) == "CONVERTED" && (Kind == TKind::Pipe || Kind == TKind::Socket))
                continue;
            fs::remove_all(Target);
            fs::create_directories(Target);
            const fs::path At = Target / Entry;
            switch (Kind) {
            case TKind::Directory:
                fs::create_directories(At);
                break;
            case TKind::File:
                std::ofstream(At) << "x";
                break;
#ifndef _WIN32
            case TKind::Pipe:
                ASSERT_EQ(::mkfifo(At.c_str(), 0600), 0);
                break;
            case TKind::Socket: {
                const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un Address{};
                Address.sun_family = AF_UNIX;
                ASSERT_LT(At.string().size(), sizeof Address.sun_path);
                std::strcpy(Address.sun_path, At.c_str());
                ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
                ::close(Socket);
                break;
            }
            case TKind::DanglingLink:
                fs::create_symlink(Target / "gone", At);
                break;
#endif
            default:
                break;
            }
            EXPECT_EQ(Unique("Converted"), "Converted-20270305-070903")
                << Entry << ", kind " << static_cast<int>(Kind);
        }
    }
}

TEST_F(MakeUniqueRootNameTest, TestsTheNameTheBuilderWrites) {
    fs::create_directories(Target / "Keep");
    fs::create_directories(Target / "Projects.sbd");
    std::ofstream(Target / "NOTES.msf") << "";
    const std::string Long(300, 'x');
    std::ofstream(Target / std::string(55, 'x')) << "x"; // the 300-byte name as written
    struct TCase {
        std::string Name, Expected;
    };
    const TCase Cases[] = {
        {" Keep", "Keep-20270305-070903"},
        {"Keep\t", "Keep-20270305-070903"},
        {"keep", "keep-20270305-070903"},         // Thunderbird ignores letter case
        {"projects", "projects-20270305-070903"}, // its .sbd is there
        {"Notes", "Notes-20270305-070903"},       // its .msf is there
        {"Notes2", "Notes2"},
        {"C# Notes", "C_ Notes"}, // free, as it will be written
        {Long, std::string(39, 'x') + "-20270305-070903"},
        {std::string(50, 'y'), std::string(50, 'y')},
    };
    for (const TCase& Case : Cases) {
        const std::string Result = Unique(Case.Name);
        EXPECT_EQ(Result, Case.Expected) << "\"" << Case.Name << "\"";
        EXPECT_EQ(SanitizeMailboxName(Result), Result) << "written otherwise: " << Result;
    }
}

// As Thunderbird 153 reads the top of Local Folders (mbox and maildir): these names, in any
// case of A to Z, are its own folders; the others are ordinary ones.
TEST(SpecialFolderName, OnlyThunderbirdsOwnNamesInAnyAsciiCase) {
    for (const char* Name :
         {"Inbox",           "INBOX",           "inbox",    "iNbOx",     "Trash",
          "TRASH",           "trash",           "Sent",     "SENT",      "sent",
          "Drafts",          "DRAFTS",          "drafts",   "Templates", "TEMPLATES",
          "templates",       "Archives",        "ARCHIVES", "archives",  "Unsent Messages",
          "UNSENT MESSAGES", "unsent messages", "Junk",     "JUNK",      "junk"})
        EXPECT_TRUE(IsThunderbirdSpecialFolderName(Name)) << Name;
    for (const char* Name : {"",
                             "Outbox",
                             "OUTBOX",
                             "Spam",
                             "spam",
                             "Archive",
                             "Draft",
                             "Template",
                             "Sent Messages",
                             "Sent Items",
                             "Deleted Items",
                             "Queue",
                             "Local Folders",
                             "UnsentMessages",
                             "Unsent  Messages",
                             "Inbox2",
                             "Inbox ",
                             " Inbox",
                             "Inbox.sbd",
                             "Inbox-20270305-070903",
                             "\xC5\xBF"
                             "ent" /* long s */,
                             "\xEF\xBC\xA9nbox" /* full-width I */,
                             "\xC4\xB0nbox" /* dotted capital I */})
        EXPECT_FALSE(IsThunderbirdSpecialFolderName(Name)) << Name;
}

// A special name is taken even where the target holds nothing: Thunderbird would show its own
// folder instead, or the mail inside it. The test is on the name as written.
TEST_F(MakeUniqueRootNameTest, StampsTheNamesOfThunderbirdsOwnFolders) {
    struct TCase {
        std::string Name, Expected;
    };
    const TCase Cases[] = {
        {"INBOX", "INBOX-20270305-070903"},
        {"Inbox", "Inbox-20270305-070903"},
        {" trash\t", "trash-20270305-070903"},
        {"Unsent Messages", "Unsent Messages-20270305-070903"},
        {"junk", "junk-20270305-070903"},
        {"Outbox", "Outbox"},
        {"Sent Items", "Sent Items"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Unique(Case.Name), Case.Expected) << "\"" << Case.Name << "\"";
    // Beside an earlier run under the stamped name, numbered as any other taken name.
    fs::create_directories(Target / "Sent-20270305-070903.sbd");
    EXPECT_EQ(Unique("Sent"), "Sent-20270305-070903 (2)");
}

TEST_F(MakeUniqueRootNameTest, NumbersAStampedNameThatIsTakenToo) {
    // Two runs in the same second: the second one must not replace the first.
    fs::create_directories(Target / "Converted");
    fs::create_directories(Target / "Converted-20270305-070903.sbd");
    EXPECT_EQ(Unique("Converted"), "Converted-20270305-070903 (2)");
    std::ofstream(Target / "converted-20270305-070903 (2)") << "";
    EXPECT_EQ(Unique("Converted"), "Converted-20270305-070903 (3)");
    EXPECT_EQ(ClockReads, 2); // once per call
    // A long name makes room for the stamp and the number.
    const std::string Long(60, 'z');
    fs::create_directories(Target / std::string(55, 'z'));
    fs::create_directories(Target / (std::string(39, 'z') + "-20270305-070903"));
    EXPECT_EQ(Unique(Long), std::string(35, 'z') + "-20270305-070903 (2)");
}

// Convert pressed again after a stamped run: the stamp is replaced, not stamped again.
TEST_F(MakeUniqueRootNameTest, AStampedNameGetsTheNewStampInPlaceOfTheOld) {
    for (const std::string Taken : {"Converted-20261231-030008", "Converted-20261231-030008 (2)"}) {
        SCOPED_TRACE(Taken);
        fs::create_directories(Target / Taken);
        EXPECT_EQ(Unique(Taken), "Converted-20270305-070903");
        fs::remove(Target / Taken);
    }
    // Only a stamp of that form, at the end, and never the whole name.
    const std::vector<std::pair<std::string, std::string>> Kept = {
        {"Report-2026123-030008", "Report-2026123-030008-20270305-070903"},
        {"Report-20261231-03000x", "Report-20261231-03000x-20270305-070903"},
        {"Report-20261231-030008 (x)", "Report-20261231-030008 (x)-20270305-070903"},
        {"Report-20261231-030008 ()", "Report-20261231-030008 ()-20270305-070903"},
        {"-20261231-030008", "-20261231-030008-20270305-070903"},
    };
    for (const auto& [Taken, Used] : Kept) {
        fs::create_directories(Target / Taken);
        EXPECT_EQ(Unique(Taken), Used);
    }
    // The new stamp taken as well: numbered, as always.
    fs::create_directories(Target / "Mail-20261231-030008");
    fs::create_directories(Target / "Mail-20270305-070903");
    EXPECT_EQ(Unique("Mail-20261231-030008"), "Mail-20270305-070903 (2)");
}

TEST_F(MakeUniqueRootNameTest, NamesTheValidationRefusesComeBackAsTyped) {
    fs::create_directories(Target / "Mailbox");
    for (const std::string& Name :
         {std::string(), std::string(" \t"), std::string("a:b"), std::string("Name."),
          std::string("CON"), std::string("a\0b", 3)}) {
        EXPECT_EQ(Unique(Name), Name);
        std::string Message;
        EXPECT_FALSE(ValidateFolderName(Name, Message)) << Name;
    }
    // A typed device name is cleaned first, then refused: written, " CON" would be "CON".
    for (const char* Name : {" CON", "CON\t", "NUL\x1e", "\tlpt1 \x01"}) {
        const std::string Cleaned = Unique(Name);
        std::string Message;
        EXPECT_FALSE(ValidateFolderName(Cleaned, Message)) << Name;
        EXPECT_EQ(Message, Reserved) << Name;
    }
    EXPECT_EQ(ClockReads, 0);
}

TEST_F(MakeUniqueRootNameTest, EmptyTargetTestsTheNameAsARelativePath) {
    fs::current_path(Target); // put back by TearDown
    fs::create_directories("Taken");
    EXPECT_EQ(MakeUniqueRootName("", "Taken", Clock), "Taken-20270305-070903");
    EXPECT_EQ(MakeUniqueRootName("", "TAKEN", Clock), "TAKEN-20270305-070903");
    EXPECT_EQ(MakeUniqueRootName("", "Free", Clock), "Free");
}

TEST_F(MakeUniqueRootNameTest, AMissingTargetHoldsNothing) {
    EXPECT_EQ(MakeUniqueRootName((Target / "not yet").string(), "Keep", SystemClock()), "Keep");
}

TEST_F(MakeUniqueRootNameTest, TargetsThePathLayerRefusesRaiseItsError) {
    EXPECT_THROW(MakeUniqueRootName(std::string("a\0b", 3), "Keep"), EQuillmereError);
}

// The promise of both front ends: a second conversion under the same name, made unique
// first, writes beside the first one and changes none of its files.
TEST_F(MakeUniqueRootNameTest, ASecondRunUnderTheSameNameReplacesNothing) {
    const fs::path Source = Target / "src";
    const fs::path Output = Target / "out";
    fs::create_directories(Source / "Sub");
    std::ofstream(Source / "a.eml") << "From: a\r\nDate: d\r\n\r\nfirst\r\n";
    std::ofstream(Source / "Sub" / "b.eml") << "From: b\r\nDate: d\r\n\r\nfirst\r\n";
    std::set<std::string> Keys;
    for (const std::string& Wanted : {std::string(300, 'w'), std::string(" Keep"),
                                      std::string("Keep\t"), std::string("Keep")}) {
        for (int Run = 0; Run < 3; ++Run) { // the clock gives the same second every time
            const std::map<fs::path, std::string> Before = Contents(Output);
            TMailboxOptions Options;
            Options.Recursive = true;
            Options.OutputDir = Output.string();
            Options.RootMailboxName = Unique(Wanted, Output);
            EXPECT_TRUE(Keys.insert(ThunderbirdNameKey(Options.RootMailboxName)).second)
                << Options.RootMailboxName;
            std::vector<std::string> Log;
            BuildThunderbirdMailboxes(
                Source.string(), Options,
                [&](const TUserLine& Line) { Log.push_back(Line.In(TLanguage::English)); }, {});
            EXPECT_EQ(Log.front(), "Starting Thunderbird mailbox build. Root=\"" +
                                       Options.RootMailboxName + "\", Total EML=2");
            EXPECT_TRUE(fs::is_regular_file(Output / Options.RootMailboxName));
            const std::map<fs::path, std::string> After = Contents(Output);
            for (const auto& [Path, Bytes] : Before)
                EXPECT_EQ(After.at(Path), Bytes) << Path;
        }
    }
}

TEST(FormatTimeStamp, PadsEveryFieldWithZeros) {
    EXPECT_EQ(FormatTimeStamp({2027, 3, 5, 7, 9, 3, 5}), "20270305-070903");
    EXPECT_EQ(FormatTimeStamp({999, 12, 31, 23, 59, 59, 0}), "09991231-235959");
}

} // namespace
