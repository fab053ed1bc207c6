// quillmere-convert run in process: exit status, what goes to standard output and standard
// error, and what is written, for the forms of its command line.

#include "app/FolderNameRules.h"
#include "cli/ConvertRun.h"
#include "cli/TerminalText.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"
#include "profile/FileVersion.h"
#include "profile/LocalFoldersAccount.h"
#include "profile/ThunderbirdProfile.h"
#include "tests/BuilderTestSupport.h"
#include "tests/CliTestConsole.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

using namespace BuilderTest;
using namespace CliTest;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string MaildirLine =
    "Thunderbird keeps one file per message in this profile (maildir): writing one file per "
    "message.";

const std::string Message = MessageText("Hello");

// Services that fail the test when the default target is asked for.
TConversionServices NoDefaultTarget() {
    TConversionServices Services;
    Services.DefaultTargetDir = []() -> std::optional<std::string> {
        ADD_FAILURE() << "the default target was looked up";
        return std::nullopt;
    };
    Services.RestartHint = [](const std::string&) { return std::optional<TUserText>(); };
    Services.DefaultProfileWithoutLocalFolders = [] { return std::optional<std::string>(); };
    return Services;
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Result.push_back(Line);
    return Result;
}

std::size_t Count(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
        ++N;
    return N;
}

// The current directory of the process for a scope.
class TWorkingDirectory {
public:
    explicit TWorkingDirectory(const std::string& Path) : FSaved(std::filesystem::current_path()) {
        std::filesystem::current_path(Path);
    }
    ~TWorkingDirectory() { std::filesystem::current_path(FSaved); }

private:
    std::filesystem::path FSaved;
};

} // namespace

// A stop (Ctrl-C, SIGTERM, SIGHUP, a closed console: main turns them into the request) ends
// the run with exit status 130 and one line, and the target is as it was, entry for entry,
// byte for byte and time for time; only the target folder's own time tells that the staged
// tree came and went. With --dry-run the frame's first line stands, and the stop line ends it.
TEST(ConvertRun, StopLeavesTheTargetAsItWas) {
    TTempDir Dir;
    for (const char* File : {"src/a.eml", "src/b.eml", "src/Sub/c.eml"})
        WriteBytes(Dir / File, Message);
    WriteBytes(Dir / "out/Earlier", "an earlier mailbox");
    const auto Below = [](auto Snapshot) { // without the entry of the folder itself
        Snapshot.erase(".");
        return Snapshot;
    };
    for (const bool DryRun : {false, true}) {
        SCOPED_TRACE(DryRun);
        const auto Before = TreeSnapshot(Dir / "out");
        TStopRequest Stop;
        TConversionServices Services = NoDefaultTarget();
        Services.BuildMailboxes = [&Stop](const std::string& Source, const TMailboxOptions& Options,
                                          const TLogCallback& Log, const TProgressCallback&) {
            BuildThunderbirdMailboxes(
                Source, Options, Log,
                [&Stop](std::int32_t Current, std::int32_t, const std::string&, std::uint64_t) {
                    if (Current == 2)
                        Stop.Request(); // as the signal handler does
                });
        };
        std::vector<std::string> Args = {Dir / "src", Dir / "out", "--name", "Conv"};
        if (DryRun)
            Args.push_back("--dry-run");
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert(Args, Console, Services, &Stop), ExitStopped);
        EXPECT_EQ(ExitStopped, 130);
        EXPECT_EQ(Console.Err, "Stopped: nothing was written.\n");
        EXPECT_THAT(Console.Out, Not(HasSubstr("Summary:")));
        EXPECT_EQ(Lines(Console.Out).front(), DryRun ? "Dry run: nothing will be written."
                                                     : "Starting Thunderbird mailbox "
                                                       "build. Root=\"Conv\", Total EML=3");
        EXPECT_EQ(Below(TreeSnapshot(Dir / "out")), Below(Before));
        if (DryRun) {
            EXPECT_EQ(TreeSnapshot(Dir / "out"), Before);
        }
    }
}

// A usage error writes nothing anywhere, and never falls back to the Thunderbird profile.
TEST(ConvertRun, UsageErrorsConvertNothing) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    const std::string Src = Dir / "src";
    const std::string Out = Dir / "out";
    struct TCase {
        std::vector<std::string> Args;
        std::string FirstLine;
    };
    for (const TCase& Case : {
             TCase{{}, "quillmere-convert: expected SOURCE and an optional TARGET"},
             TCase{{Src, Out, Dir / "z"},
                   "quillmere-convert: expected SOURCE and an optional "
                   "TARGET"},
             TCase{{Src, ""},
                   "quillmere-convert: TARGET is empty (leave it out to use the "
                   "Thunderbird profile's Local Folders)"},
             TCase{{Src, "", "--name", "N"},
                   "quillmere-convert: TARGET is empty (leave it out "
                   "to use the Thunderbird profile's Local Folders)"},
             TCase{{Src, Out, "--name", ""}, "Folder name cannot be empty."},
             TCase{{Src, Out, "--name="}, "Folder name cannot be empty."},
             TCase{{Src, Out, "--name", "A", "--name", "B"},
                   "quillmere-convert: --name given more than once"},
             TCase{{Src, Out, "--nme", "z"}, "quillmere-convert: unknown option --nme"},
             TCase{{Src, Out, "--name"}, "quillmere-convert: --name needs a value"},
         }) {
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert(Case.Args, Console, NoDefaultTarget()), ExitUsage);
        EXPECT_EQ(Console.Err,
                  Case.FirstLine + "\nTry 'quillmere-convert --help' for more information.\n");
        EXPECT_EQ(Console.Out, "");
        EXPECT_FALSE(Exists(Out));
    }
}

TEST(ConvertRun, HelpAndVersion) {
    TFakeConsole Help;
    EXPECT_EQ(RunQuillmereConvert({"--help"}, Help), ExitSuccess);
    EXPECT_EQ(Lines(Help.Out).at(0),
              "Usage: quillmere-convert SOURCE [TARGET] [--name NAME] [--quiet] [--dry-run]");

    // The version is what the window's About panel shows: the version information of the
    // running executable (this test carries the program's).
    TFakeConsole Version;
    EXPECT_EQ(RunQuillmereConvert({"--version"}, Version), ExitSuccess);
    EXPECT_EQ(GetFileVersionString(RunningExecutablePath()), QUILLMERE_PROJECT_VERSION);
    EXPECT_EQ(Version.Out, std::string("quillmere-convert ") + QUILLMERE_PROJECT_VERSION + "\n");
    EXPECT_EQ(Version.Err, "");
}

// Without --name the main folder is named after the folder SOURCE stands for, however it is
// written.
TEST(ConvertRun, DefaultNameIsTheRealFolderName) {
    TTempDir Dir;
    WriteBytes(Dir / "My Mail/a.eml", Message);
    WriteBytes(Dir / "My Mail/Sub/b.eml", Message);
    struct TCase {
        std::string WorkingDir;
        std::string Source;
    };
    int Number = 0;
    for (const TCase& Case : {
             TCase{"My Mail", "."},
             TCase{"My Mail", "./"},
             TCase{"", "My Mail/"},
             TCase{"", "My Mail//"},
             TCase{"", "My Mail/./"},
             TCase{"My Mail/Sub", ".."},
             TCase{"My Mail/Sub", "../."},
         }) {
        const std::string Target = Dir / ("out" + std::to_string(++Number));
        TFakeConsole Console;
        int Exit = -1;
        {
            const TWorkingDirectory Here(Dir / Case.WorkingDir);
            Exit = RunQuillmereConvert({Case.Source, Target}, Console, NoDefaultTarget());
        }
        EXPECT_EQ(Exit, ExitSuccess) << Console.Err;
        EXPECT_EQ(Lines(Console.Out).at(0),
                  "Starting Thunderbird mailbox build. Root=\"My Mail\", Total EML=2")
            << Case.WorkingDir << " " << Case.Source;
        EXPECT_TRUE(Exists(Target + "/My Mail.sbd/Sub")) << Case.Source;
    }
}

// A name taken from the source folder gets the adjustments a child folder's name gets, with
// the same log line, and is never refused; only a typed name is.
TEST(ConvertRun, DefaultNameFollowsTheFolderRules) {
    struct TCase {
        std::string Folder, Root, Shown;
    };
    std::vector<TCase> Cases = {
        {"C# Mail", "C_ Mail", "C# Mail"},
        {"Plain", "Plain", ""},
    };
#ifndef _WIN32 // names Windows keeps for devices, or that are no UTF-8, cannot be made there
    Cases.push_back({"aux", "aux_", "aux"});
    Cases.push_back({"Con.old", "Con_.old", "Con.old"});
    Cases.push_back({"LPT1", "LPT1_", "LPT1"});
    Cases.push_back({"Br\xE9sil", "Br_sil", "Br\\xe9sil"});
#endif
    for (const TCase& Case : Cases) {
        TTempDir Dir;
        const std::string Source = Dir / Case.Folder;
        WriteBytes(Dir / (Case.Folder + "/a.eml"), Message);
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert({Source, Dir / "out"}, Console, NoDefaultTarget()),
                  ExitSuccess)
            << Case.Folder << ": " << Console.Err;
        const std::vector<std::string> Out = Lines(Console.Out);
        ASSERT_GE(Out.size(), 2u);
        EXPECT_EQ(Out[0],
                  "Starting Thunderbird mailbox build. Root=\"" + Case.Root + "\", Total EML=1");
        if (Case.Shown.empty()) {
            EXPECT_EQ(Out[1].rfind("Renamed folder", 0), std::string::npos) << Out[1];
        } else {
            std::string ShownSource = Source;
            ShownSource.replace(ShownSource.size() - Case.Folder.size(), Case.Folder.size(),
                                Case.Shown);
            EXPECT_EQ(Out[1], "Renamed folder \"" + Case.Shown + "\" to \"" + Case.Root +
                                  "\" for Thunderbird: " + ShownSource);
        }
        EXPECT_TRUE(Exists(Dir / ("out/" + Case.Root))) << Case.Folder;
    }
}

// A typed name that the folder rules change, cut to Thunderbird's 55 units or with a
// character it refuses, gets the line every adjusted name gets.
TEST(ConvertRun, TypedNameThatTheRulesChangeIsSaidSo) {
    const std::string Long(60, 'n');
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {Long, std::string(55, 'n')},
        {"C# Mail", "C_ Mail"},
    };
    for (const auto& [Typed, Used] : Cases) {
        TTempDir Dir;
        WriteBytes(Dir / "src/a.eml", Message);
        TFakeConsole Console;
        ASSERT_EQ(RunQuillmereConvert({Dir / "src", Dir / "out", "--name", Typed}, Console,
                                      NoDefaultTarget()),
                  ExitSuccess)
            << Console.Err;
        const std::vector<std::string> Out = Lines(Console.Out);
        ASSERT_GE(Out.size(), 2u);
        EXPECT_EQ(Out[1], "Renamed folder \"" + Typed + "\" to \"" + Used +
                              "\" for Thunderbird: " + (Dir / "src"));
        EXPECT_TRUE(Exists(Dir / ("out/" + Used)));
    }
}

// A main folder named like one of Thunderbird's own folders, typed or taken from the source
// folder, goes under the stamped name, and the first line says why; the folders inside keep
// their names, special or not. The dry run says it too.
TEST(ConvertRun, SpecialFolderNamesAreStampedAndSaidSo) {
    struct TCase {
        std::string Folder;
        std::vector<std::string> Options;
        std::string Written; // the name asked for, as written; "" for a name kept as it is
    };
    const TCase Cases[] = {
        {"INBOX", {}, "INBOX"},
        {"trash", {}, "trash"},
        {"Unsent Messages", {}, "Unsent Messages"},
        {"Mail", {"--name", "Sent"}, "Sent"},
        {"Mail", {"--name", " junk\t"}, "junk"},
        {"Outbox", {}, ""},
        {"Mail", {"--name", "Spam"}, ""},
    };
    for (const TCase& Case : Cases) {
        TTempDir Dir;
        WriteBytes(Dir / (Case.Folder + "/a.eml"), Message);
        WriteBytes(Dir / (Case.Folder + "/Sent/b.eml"), Message);
        std::vector<std::string> Args = {Dir / Case.Folder, Dir / "out"};
        Args.insert(Args.end(), Case.Options.begin(), Case.Options.end());
        TFakeConsole Console;
        ASSERT_EQ(RunQuillmereConvert(Args, Console, NoDefaultTarget()), ExitSuccess)
            << Case.Folder << ": " << Console.Err;
        const std::vector<std::string> Out = Lines(Console.Out);
        ASSERT_GE(Out.size(), 2u);
        // An ordinary name is kept; a stamped one is read from the line that explains it.
        std::string Used = Case.Options.empty() ? Case.Folder : Case.Options.back();
        const std::string Said = "\"" + Case.Written +
                                 "\" is the name of one of Thunderbird's own folders: converting "
                                 "into \"";
        if (!Case.Written.empty()) {
            std::smatch Match;
            ASSERT_TRUE(std::regex_match(
                Out[0], Match,
                std::regex(Said + "(" + Case.Written + "-\\d{8}-\\d{6})\" instead\\.")))
                << Out[0];
            Used = Match[1];
        }
        EXPECT_EQ(Out[Case.Written.empty() ? 0 : 1],
                  "Starting Thunderbird mailbox build. Root=\"" + Used + "\", Total EML=2");
        EXPECT_TRUE(Exists(Dir / ("out/" + Used + ".sbd/Sent"))) << Used;

        Args.push_back("--dry-run");
        TFakeConsole Dry;
        ASSERT_EQ(RunQuillmereConvert(Args, Dry, NoDefaultTarget()), ExitSuccess) << Dry.Err;
        const std::vector<std::string> DryOut = Lines(Dry.Out);
        ASSERT_GE(DryOut.size(), 2u);
        EXPECT_EQ(DryOut[1].rfind(Case.Written.empty() ? "Starting" : Said, 0), 0u) << DryOut[1];
    }
}

// Without TARGET the default target is used; when finding it fails, the run has failed
// (exit 1); when there is none, the user has to name one (exit 2).
TEST(ConvertRun, DefaultTargetAndItsFailures) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "lf/keep", "");
    TConversionServices Services = NoDefaultTarget();
    std::string Hinted;
    Services.DefaultTargetDir = [&Dir] { return std::optional<std::string>(Dir / "lf"); };
    Services.RestartHint = [&Hinted](const std::string& Target) {
        Hinted = Target;
        return std::optional(TUserText{TTextId::ThunderbirdRunning, {}});
    };
    TFakeConsole Found;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", "--name", "Conv"}, Found, Services), ExitSuccess);
    EXPECT_TRUE(Exists(Dir / "lf/Conv"));
    EXPECT_EQ(Hinted, Dir / "lf");
    EXPECT_EQ(Found.Err, "Thunderbird is running: restart it to see the new folders.\n");

    Services.DefaultTargetDir = []() -> std::optional<std::string> {
        throw EQuillmereError("Invalid characters in path");
    };
    TFakeConsole Broken;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src"}, Broken, Services), ExitRunFailed);
    EXPECT_EQ(Broken.Err, "Invalid characters in path\n");
    EXPECT_EQ(Broken.Out, "");

    Services.DefaultTargetDir = [] { return std::optional<std::string>(); };
    TFakeConsole None;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src"}, None, Services), ExitUsage);
    EXPECT_EQ(Lines(None.Err).at(0), "quillmere-convert: no TARGET given and no Thunderbird Local "
                                     "Folders directory found");
}

// A target in a Thunderbird profile without Local Folders (a fresh Thunderbird): without
// --add-local-folders nothing is written and the line says what to do; with it they are
// added first and the run goes on; a dry run says what would be added and adds nothing.
TEST(ConvertRun, ProfileWithoutLocalFolders) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "p/times.json", "{}"); // as "thunderbird -CreateProfile" leaves it
    const std::string Target = Dir / "p/Mail/Local Folders";
    const std::string Missing =
        "quillmere-convert: Thunderbird's profile \"" + (Dir / "p") +
        "\" has no Local Folders, so Thunderbird would not show the converted folders: close "
        "Thunderbird and add them with --add-local-folders\n";

    TFakeConsole Refused;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Target}, Refused, NoDefaultTarget()), ExitUsage);
    EXPECT_EQ(Refused.Err, Missing);
    EXPECT_EQ(Refused.Out, "");
    EXPECT_FALSE(Exists(Dir / "p/Mail"));

    const auto Before = TreeSnapshot(Dir / "p");
    TFakeConsole DryRun;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Target, "--add-local-folders", "--dry-run"}, DryRun,
                                  NoDefaultTarget()),
              ExitSuccess)
        << DryRun.Err;
    EXPECT_EQ(Lines(DryRun.Out).at(1),
              "Dry run: Local Folders would be added to Thunderbird's profile: " + (Dir / "p"));
    EXPECT_EQ(TreeSnapshot(Dir / "p"), Before);

    TConversionServices Failing = NoDefaultTarget();
    Failing.AddLocalFolders = [](const std::string&) -> TAddedLocalFolders {
        throw EQuillmereError(std::string(ThunderbirdHoldsProfileText));
    };
    TFakeConsole Held;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Target, "--add-local-folders"}, Held, Failing),
              ExitRunFailed);
    EXPECT_EQ(Held.Err, std::string(ThunderbirdHoldsProfileText) + "\n");
    EXPECT_EQ(TreeSnapshot(Dir / "p"), Before);

    TFakeConsole Added;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Target, "--add-local-folders", "-q"}, Added,
                                  NoDefaultTarget()),
              ExitSuccess)
        << Added.Err;
    EXPECT_EQ(Lines(Added.Out).at(0),
              "Local Folders added to Thunderbird's profile: " +
                  CombinePath(AbsolutePath(Dir / "p"), LocalFoldersSubPath()));
    EXPECT_TRUE(Exists(Target + "/src"));
    EXPECT_FALSE(ProfileWithoutLocalFolders(Target));

    // Once they are there the option does nothing more.
    TFakeConsole Again;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Target, "--add-local-folders", "-q"}, Again,
                                  NoDefaultTarget()),
              ExitSuccess);
    EXPECT_EQ(Again.Out.find("Local Folders added"), std::string::npos);
}

// Without TARGET, a default profile without Local Folders is named in the same line; with
// --add-local-folders its Local Folders become the target.
TEST(ConvertRun, DefaultProfileWithoutLocalFolders) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "p/prefs.js", "user_pref(\"mail.rights.version\", 1);\n");
    TConversionServices Services = NoDefaultTarget();
    Services.DefaultTargetDir = [] { return std::optional<std::string>(); };
    Services.DefaultProfileWithoutLocalFolders = [&Dir] {
        return std::optional<std::string>(Dir / "p");
    };

    TFakeConsole Refused;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src"}, Refused, Services), ExitUsage);
    EXPECT_EQ(Refused.Err.rfind("quillmere-convert: Thunderbird's profile \"" + (Dir / "p") +
                                    "\" has no Local Folders",
                                0),
              0u)
        << Refused.Err;

    TFakeConsole Added;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", "--add-local-folders"}, Added, Services),
              ExitSuccess)
        << Added.Err;
    EXPECT_TRUE(Exists(Dir / "p/Mail/Local Folders/src"));
    EXPECT_EQ(Count(Added.Out, "(the earlier prefs.js is kept as prefs.js.quillmere-backup-"), 1u);
}

// The root name goes through the window's rules: made unique against the target, then
// validated; a refused name converts nothing.
TEST(ConvertRun, AppliesTheRootFolderNameRules) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);

    TFakeConsole First;
    ASSERT_EQ(
        RunQuillmereConvert({Dir / "src", Dir / "out", "--name", "Conv"}, First, NoDefaultTarget()),
        ExitSuccess)
        << First.Err;
    const std::string Before = ReadBytes(Dir / "out/Conv");

    // A mailbox file of that name is there now: the second run gets a stamped name and
    // leaves the first one's mail alone.
    TFakeConsole Second;
    ASSERT_EQ(RunQuillmereConvert({Dir / "src", Dir / "out", "--name", "Conv"}, Second,
                                  NoDefaultTarget()),
              ExitSuccess)
        << Second.Err;
    EXPECT_EQ(Second.Out.rfind("Starting Thunderbird mailbox build. Root=\"Conv-", 0), 0u)
        << Second.Out;
    EXPECT_EQ(ReadBytes(Dir / "out/Conv"), Before);

    struct TRefused {
        std::string Name;
        std::string Reason;
    };
    for (const TRefused& Case :
         {TRefused{"a;b", "Character \";\" is not allowed."},
          TRefused{"CON", "This name is reserved by Windows."},
          TRefused{"Mail.", "Folder name cannot end with a dot or space."},
          TRefused{"a|b", "Character \"|\" is not allowed."}, // not even in a Windows path
          TRefused{"  ", "Folder name cannot be empty."},
          // Cleaned first, then refused: written, the name would be the device's.
          TRefused{" CON", "This name is reserved by Windows."},
          TRefused{"CON\t", "This name is reserved by Windows."},
          TRefused{"NUL\x1e", "This name is reserved by Windows."}}) {
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert({Dir / "src", Dir / "refused", "--name", Case.Name}, Console,
                                      NoDefaultTarget()),
                  ExitUsage)
            << Case.Name;
        EXPECT_EQ(Console.Err, "Root Folder name is invalid: " + Case.Reason + "\n");
        EXPECT_EQ(Console.Out, "");
        EXPECT_FALSE(Exists(Dir / "refused"));
    }
}

// The store written is the one the target's profile uses, unless --format names one; the log
// says so when the profile's store is maildir.
TEST(ConvertRun, WritesTheStoreOfTheTargetOrTheOneAskedFor) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    struct TCase {
        std::vector<std::string> Options;
        TMailStore ProfileStore;
        TMailStore Written;
        bool Announced;
    };
    const TCase Cases[] = {
        {{}, TMailStore::Maildir, TMailStore::Maildir, true},
        {{}, TMailStore::Mbox, TMailStore::Mbox, false},
        {{"--format", "mbox"}, TMailStore::Maildir, TMailStore::Mbox, false},
        {{"--format=maildir"}, TMailStore::Mbox, TMailStore::Maildir, false},
    };
    int Number = 0;
    for (const TCase& Case : Cases) {
        const std::string Target = Dir / ("out" + std::to_string(++Number));
        SCOPED_TRACE(Target);
        std::vector<std::string> AskedFor;
        TConversionServices Steps = NoDefaultTarget();
        Steps.MailStore = [&](const std::string& Asked) {
            AskedFor.push_back(Asked);
            return Case.ProfileStore;
        };
        std::vector<std::string> Args = {Dir / "src", Target, "--name", "Conv"};
        Args.insert(Args.end(), Case.Options.begin(), Case.Options.end());
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert(Args, Console, Steps), ExitSuccess);
        const bool Maildir = Case.Written == TMailStore::Maildir;
        EXPECT_EQ(ReadBytes(Target + "/Conv/cur/00000001.eml"), Maildir ? Message : "");
        EXPECT_EQ(std::filesystem::is_regular_file(Target + "/Conv"), !Maildir);
        EXPECT_EQ(Lines(Console.Out).at(0) == MaildirLine, Case.Announced);
        EXPECT_EQ(AskedFor.size(), Case.Options.empty() ? 1u : 0u);
    }
}

// --quiet: only how the run ended goes to standard output; failures still reach standard
// error.
TEST(ConvertRun, QuietPrintsOnlyTheSummaryAndTheCompletionLine) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "src/Sub/b.eml", "no headers\r\n");
    std::filesystem::create_directories(Dir / "empty");

    TFakeConsole Quiet;
    EXPECT_EQ(RunQuillmereConvert({"--quiet", Dir / "src", Dir / "out"}, Quiet, NoDefaultTarget()),
              ExitSuccess);
    EXPECT_EQ(Quiet.Out, "Summary: Folders=2, Mailboxes=2, EML=2, MalformedRead=0, "
                         "MalformedHeaders=1\nThunderbird mailbox build completed.\n");
    EXPECT_EQ(Quiet.Err, "");
    EXPECT_TRUE(Exists(Dir / "out/src.sbd/Sub"));

    TFakeConsole Nothing;
    EXPECT_EQ(RunQuillmereConvert({"-q", Dir / "empty", Dir / "out"}, Nothing, NoDefaultTarget()),
              ExitSuccess);
    EXPECT_EQ(Nothing.Out, "No EML files found in source (including subfolders). Nothing to do.\n");

    TFakeConsole Failed;
    EXPECT_EQ(RunQuillmereConvert({"-q", Dir / "missing", Dir / "out"}, Failed, NoDefaultTarget()),
              ExitRunFailed);
    EXPECT_EQ(Failed.Out, "");
    EXPECT_EQ(Failed.Err, "Source directory does not exist: " + (Dir / "missing") + "\n");
}

// A run that passed over folders it could not read ends with its own exit status, also with
// --quiet (which keeps the line that says so) and --dry-run; the window shows the same line.
TEST(ConvertRun, IncompleteRunHasItsOwnExitStatus) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    const std::string Incomplete = "Thunderbird mailbox build completed, but 1 folder could not "
                                   "be read: the conversion is incomplete.";
    TConversionServices Services = NoDefaultTarget();
    Services.BuildMailboxes = [&](const std::string&, const TMailboxOptions&,
                                  const TLogCallback& Log, const TProgressCallback&) {
        Log(TUserText{TTextId::SkippedUnreadableFolder, {"Permission denied", "src/Locked"}});
        TUserLine Summary(TUserText{TTextId::Summary, {1, 1, 1, 0, 0}});
        Summary.Parts.push_back({TTextId::FieldUnreadable, {1}});
        Log(Summary);
        Log(VerbatimText(""));
        Log(TUserText{TTextId::RunCompletedButUnreadableOne, {1}});
    };
    for (const std::vector<std::string>& Options :
         {std::vector<std::string>{}, {"--quiet"}, {"--dry-run"}}) {
        SCOPED_TRACE(Options.empty() ? "" : Options[0]);
        std::vector<std::string> Args = {Dir / "src", Dir / "out"};
        Args.insert(Args.end(), Options.begin(), Options.end());
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert(Args, Console, Services), ExitIncomplete);
        EXPECT_THAT(Lines(Console.Out), Contains(Incomplete));
        EXPECT_EQ(Console.Err, "");
    }
    // A path that ends like the line is no such line.
    Services.BuildMailboxes = [&](const std::string&, const TMailboxOptions&,
                                  const TLogCallback& Log, const TProgressCallback&) {
        Log(TUserText{TTextId::CreatedMailbox, {"/t/: the conversion is incomplete."}});
        Log(TUserText{TTextId::RunCompleted, {}});
    };
    TFakeConsole Complete;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Dir / "out"}, Complete, Services), ExitSuccess);
}

// --mark-read reaches the engine: the messages are marked read, a placeholder is not; the
// log is the same as without it.
TEST(ConvertRun, MarkReadMarksEveryMessage) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "src/b.eml", "X-Mozilla-Status: 0000\r\n" + Message);
    WriteBytes(Dir / "src/c.eml", "not a message\r\n");
    TFakeConsole Plain;
    TFakeConsole Marked;
    ASSERT_EQ(RunQuillmereConvert({Dir / "src", Dir / "plain"}, Plain, NoDefaultTarget()),
              ExitSuccess);
    ASSERT_EQ(RunQuillmereConvert({"--mark-read", Dir / "src", Dir / "marked"}, Marked,
                                  NoDefaultTarget()),
              ExitSuccess);
    const std::string Box = ReadBytes(Dir / "marked/src");
    EXPECT_EQ(Count(Box, "X-Mozilla-Status: 0001\r\n"), 2u) << Box;
    EXPECT_EQ(Count(Box, "X-Mozilla-Status: 0000"), 0u) << Box;
    EXPECT_EQ(Count(ReadBytes(Dir / "plain/src"), "X-Mozilla-Status: 0001"), 0u);
    EXPECT_EQ(Count(Box, "Subject: Malformed EML"), 1u) << Box;
    std::string PlainLog = Plain.Out;
    std::string MarkedLog = Marked.Out;
    for (std::string* Log : {&PlainLog, &MarkedLog})
        for (const std::string& Out : {Dir / "plain", Dir / "marked"})
            for (std::size_t At; (At = Log->find(Out)) != std::string::npos;)
                Log->replace(At, Out.size(), "OUT");
    EXPECT_EQ(MarkedLog, PlainLog);
}

// Standard output closes after two lines (a reader such as "head -2" has gone): the run goes
// on to the end, writes no more log lines, and the tree is whole.
TEST(ConvertRun, ClosedOutputDoesNotStopTheRun) {
    TTempDir Dir;
    for (const char* Folder : {"A", "B", "C"})
        for (int I = 0; I < 5; ++I)
            WriteBytes(Dir / ("src/" + std::string(Folder) + "/m" + std::to_string(I) + ".eml"),
                       Message);
    TFakeConsole Console;
    Console.OutputWritesBeforeClose = 2;
    EXPECT_EQ(RunQuillmereConvert({Dir / "src", Dir / "out"}, Console, NoDefaultTarget()),
              ExitSuccess);
    EXPECT_EQ(Console.WritesAfterClose, 0u);
    EXPECT_EQ(Lines(Console.Out).size(), 2u);
    EXPECT_EQ(Console.Err, "");
    for (const char* Folder : {"A", "B", "C"}) {
        const std::string Mailbox = Dir / ("out/src.sbd/" + std::string(Folder));
        EXPECT_EQ(Count(ReadBytes(Mailbox), "\r\nBody of Hello\r\n"), 5u) << Folder;
        EXPECT_TRUE(Exists(Mailbox + ".msf"));
        EXPECT_FALSE(Exists(Mailbox + ".tmp"));
    }
}

// Log lines and the progress line on one 80-column terminal: the log lines stand whole, the
// progress line shows the count on every drawing and is gone at the end.
TEST(ConvertRun, ProgressLineAndLogShareTheTerminal) {
    TTempDir Dir;
    for (int Folder = 0; Folder < 3; ++Folder)
        for (int I = 0; I < 20; ++I)
            WriteBytes(Dir / ("src/F" + std::to_string(Folder) + "/\xE6\x97\xA5\xE6\x9C\xAC " +
                              std::to_string(I) + ".eml"),
                       Message);
    TFakeConsole Console;
    Console.OutputTerminal = true;
    Console.ErrorTerminal = true;
    Console.Columns = 80;
    TFakeClock Clock;
    Clock.SteadyTick = std::chrono::milliseconds(30);
    TConversionServices Services = NoDefaultTarget();
    Services.Clock = &Clock;
    Services.RestartHint = [](const std::string&) {
        return std::optional(VerbatimText("restart hint"));
    };
    {
        const TWorkingDirectory Here(Dir / ""); // short paths: each log line fits in a row
        EXPECT_EQ(RunQuillmereConvert({"src", "out"}, Console, Services), ExitSuccess);
    }

    // Every drawing starts at the line's start with the count and share of the moment.
    std::size_t Drawings = 0;
    const std::string& Err = Console.Err;
    for (std::size_t At = Err.find('\r'), Next; At != std::string::npos; At = Next) {
        Next = Err.find('\r', At + 1);
        const std::string Drawing = Err.substr(At + 1, Next - At - 1);
        if (Next == std::string::npos || Drawing.find_first_not_of(' ') == std::string::npos)
            continue; // an erasure, or what follows the last one
        ++Drawings;
        EXPECT_NE(Drawing.find("/60 files ("), std::string::npos) << Drawing;
        EXPECT_LT(DisplayColumns(Drawing), 80u) << Drawing;
    }
    EXPECT_GE(Drawings, 3u);

    TScreen Screen(80);
    Screen.Write(Console.Both);
    std::vector<std::string> Expected = Lines(Console.Out);
    Expected.push_back("restart hint");
    EXPECT_EQ(Screen.Rows(), Expected);
}

// --dry-run is the real run over a file layer that writes nothing. Between its own first and
// last line it prints what the real run prints (a rename, a name clash, a malformed file, a
// link loop, the stamped name beside an earlier conversion), and it leaves the target as it
// was: absent, or entry for entry, byte for byte and time for time. The real run comes
// second: a trace left by the dry run would change its name or its lines.
TEST(ConvertRun, DryRunPrintsWhatTheRunPrintsAndWritesNothing) {
    TTempDir Dir;
    const std::string Src = Dir / "src";
    WriteBytes(Src + "/a.eml", Message);
    WriteBytes(Src + "/News;Old/b.eml", Message); // renamed for Thunderbird
    WriteBytes(Src + "/Work/c.eml", Message);
    WriteBytes(Src + "/Work/Sub/bad.eml", "no headers\r\n");
    WriteBytes(Src + "/Work_/d.eml", Message);
    WriteBytes(Src + "/Work;/e.eml", Message); // "Work_" for Thunderbird: a clash
    if (!FileNamesIgnoreCase())
        WriteBytes(Src + "/WORK/f.eml", Message); // one folder to Thunderbird with "Work"
#ifndef _WIN32
    std::filesystem::create_directory_symlink("../..", Src + "/Work/Sub/Up");
#endif
    // The main folder's name is stamped beside an earlier conversion: the same stamp for both.
    TConversionServices Services = NoDefaultTarget();
    Services.RootName = [](const std::string& Target, const std::string& Wanted) {
        return TRootNameStep{MakeUniqueRootName(Target, Wanted, FixedClock()), std::nullopt,
                             std::nullopt};
    };
    TFakeConsole Earlier;
    ASSERT_EQ(RunQuillmereConvert({Src, Dir / "existing", "--name", "Conv"}, Earlier, Services),
              ExitSuccess)
        << Earlier.Err;

    struct TCase {
        std::string Top; // the target's top folder, compared before and after
        std::string Target;
    };
    for (const TCase& Case : {TCase{Dir / "absent", Dir / "absent/deeper"},
                              TCase{Dir / "existing", Dir / "existing"}}) {
        const std::string& Target = Case.Target;
        const auto Before = TreeSnapshot(Case.Top);
        TFakeConsole Dry;
        EXPECT_EQ(RunQuillmereConvert({Src, Target, "--name", "Conv", "--dry-run"}, Dry, Services),
                  ExitSuccess)
            << Dry.Err;
        EXPECT_EQ(TreeSnapshot(Case.Top), Before);
        EXPECT_EQ(Dry.Err, "");

        TFakeConsole Real;
        ASSERT_EQ(RunQuillmereConvert({Src, Target, "--name", "Conv"}, Real, Services), ExitSuccess)
            << Real.Err;
        const std::vector<std::string> DryLines = Lines(Dry.Out);
        const std::vector<std::string> RealLines = Lines(Real.Out);
        ASSERT_GE(DryLines.size(), 2u);
        EXPECT_EQ(DryLines.front(), "Dry run: nothing will be written.");
        EXPECT_EQ(DryLines.back(), "Dry run: nothing was written.");
        EXPECT_EQ(RealLines.back(), "Thunderbird mailbox build completed.");
        EXPECT_EQ(std::vector<std::string>(DryLines.begin() + 1, DryLines.end() - 1),
                  std::vector<std::string>(RealLines.begin(), RealLines.end() - 1))
            << Target;
        for (const char* Part :
             {"Renamed folder \"News;Old\" to \"News_Old\"", "Work_ (2)\" from 1 EML",
              "Malformed EML (missing headers)", "Created mailbox and MSF: "})
            EXPECT_THAT(RealLines, Contains(HasSubstr(Part)));
#ifndef _WIN32
        EXPECT_THAT(RealLines, Contains(HasSubstr("Skipped folder (link loop): ")));
#endif
        if (!FileNamesIgnoreCase()) {
            EXPECT_THAT(RealLines, Contains(AnyOf(HasSubstr("/Work (2)\" from 1 EML"),
                                                  HasSubstr("/WORK (2)\" from 1 EML"))));
        }
    }
    EXPECT_THAT(Lines(Earlier.Out), Contains(HasSubstr("Root=\"Conv\"")));
    EXPECT_TRUE(Exists(Dir / "existing/Conv-20260131-084130"));
}

// Where a file or a link stands at the target, or at a level of its path, the dry run fails
// with the real run's words, which name what stands there, on every system alike.
TEST(ConvertRun, DryRunFailsAsTheRunFailsOnAnObstacleInTheTarget) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    WriteBytes(Dir / "file", "not a folder");
    const std::string File = "A file stands at that path";
    const std::string Link = "A link stands at that path; links are not followed";
    struct TCase {
        std::string Target;
        std::string Level; // where the obstacle stands
        std::string Reason;
    };
    std::vector<TCase> Cases = {
        {Dir / "file", Dir / "file", File},
        {Dir / "file/sub/deeper", Dir / "file", File},
    };
#ifndef _WIN32
    std::filesystem::create_symlink(Dir / "file", Dir / "link");
    std::filesystem::create_symlink(Dir / "nowhere", Dir / "dangling");
    for (const char* Name : {"link", "dangling"}) {
        Cases.push_back({Dir / Name, Dir / Name, Link});
        Cases.push_back({Dir / (std::string(Name) + "/sub"), Dir / Name, Link});
    }
#endif
    for (const TCase& Case : Cases) {
        const auto Before = TreeSnapshot(Dir / "");
        TFakeConsole Dry;
        EXPECT_EQ(
            RunQuillmereConvert({Dir / "src", Case.Target, "--dry-run"}, Dry, NoDefaultTarget()),
            ExitRunFailed)
            << Case.Target;
        TFakeConsole Real;
        EXPECT_EQ(RunQuillmereConvert({Dir / "src", Case.Target}, Real, NoDefaultTarget()),
                  ExitRunFailed)
            << Case.Target;
        EXPECT_EQ(TreeSnapshot(Dir / ""), Before) << Case.Target;
        EXPECT_THAT(Real.Err,
                    HasSubstr("Cannot create folder \"" + Case.Level + "\". " + Case.Reason + "\n"))
            << Case.Target;
        EXPECT_EQ(Dry.Err, Real.Err) << Case.Target;
    }
}

// The frame of a dry run stands also when --quiet keeps only the summary, when there is
// nothing to convert and when the run fails; the exit status is the real run's.
TEST(ConvertRun, DryRunFramesEveryOutcome) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", Message);
    std::filesystem::create_directories(Dir / "empty");
    struct TCase {
        std::vector<std::string> Args;
        int Exit;
        std::string Out;
        std::string Err;
    };
    for (const TCase& Case : {
             TCase{{"--dry-run", "-q", Dir / "src", Dir / "out"},
                   ExitSuccess,
                   "Dry run: nothing will be written.\nSummary: Folders=1, Mailboxes=1, EML=1, "
                   "MalformedRead=0, MalformedHeaders=0\nDry run: nothing was written.\n",
                   ""},
             TCase{{Dir / "empty", Dir / "out", "--dry-run"},
                   ExitSuccess,
                   "Dry run: nothing will be written.\nNo EML files found in source (including "
                   "subfolders). Nothing to do.\nDry run: nothing was written.\n",
                   ""},
             TCase{{Dir / "missing", Dir / "out", "--dry-run"},
                   ExitRunFailed,
                   "Dry run: nothing will be written.\nDry run: nothing was written.\n",
                   "Source directory does not exist: " + (Dir / "missing") + "\n"},
             TCase{{Dir / "src", Dir / "out", "--dry-run", "--name", "a;b"},
                   ExitUsage,
                   "",
                   "Root Folder name is invalid: Character \";\" is not allowed.\n"},
         }) {
        TFakeConsole Console;
        EXPECT_EQ(RunQuillmereConvert(Case.Args, Console, NoDefaultTarget()), Case.Exit);
        EXPECT_EQ(Console.Out, Case.Out);
        EXPECT_EQ(Console.Err, Case.Err);
        EXPECT_FALSE(Exists(Dir / "out"));
    }
}
