// quillmere-convert end to end: the executable is run on a small tree made here.

#include "BuilderTestSupport.h"
#include "FileVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif
#ifdef __linux__
#include "HeldProfileLock.h"
#include "ThunderbirdLock.h"

#include <optional>
#endif

using namespace BuilderTest;

namespace {

struct TResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Console text as written on Windows has CR LF line ends.
std::string WithoutCr(std::string Text) {
    for (std::size_t At; (At = Text.find("\r\n")) != std::string::npos;)
        Text.erase(At, 1);
    return Text;
}

// Runs the program with Args (each quoted), standard output and error into files of Dir.
TResult Convert(const TTempDir& Dir, const std::vector<std::string>& Args) {
    std::string Command = "\"";
    Command += QUILLMERE_CONVERT_PATH;
    Command += "\"";
    for (const std::string& Arg : Args)
        Command += " \"" + Arg + "\"";
    Command += " > \"" + (Dir / "stdout.txt") + "\" 2> \"" + (Dir / "stderr.txt") + "\"";
    TResult Result;
#ifdef _WIN32
    Result.ExitCode = std::system(("\"" + Command + "\"").c_str()); // cmd strips one pair
#else
    const int Status = std::system(Command.c_str());
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
#endif
    Result.Out = WithoutCr(ReadBytes(Dir / "stdout.txt"));
    Result.Err = WithoutCr(ReadBytes(Dir / "stderr.txt"));
    return Result;
}

} // namespace

TEST(Cli, ConvertsATreeAndPrintsTheLog) {
    TTempDir Dir;
    WriteBytes(Dir / "My Mail/a.eml", "From: a@example.com\r\nDate: d\r\n\r\nHello\r\n");
    WriteBytes(Dir / "My Mail/Sub/b.eml", "no headers\r\n");

    const TResult R = Convert(Dir, {Dir / "My Mail", Dir / "out", "--name", "Conv"});

    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(R.Err, ""); // no progress line when standard error is not a terminal
    EXPECT_EQ(R.Out.rfind("Starting Thunderbird mailbox build. Root=\"Conv\", Total EML=2\n", 0),
              0u)
        << R.Out;
    EXPECT_NE(R.Out.find("Summary: Folders=2, Mailboxes=2, EML=2, MalformedRead=0, "
                         "MalformedHeaders=1\n\nThunderbird mailbox build completed.\n"),
              std::string::npos)
        << R.Out;
    EXPECT_NE(ReadBytes(Dir / "out/Conv").find("\r\nHello\r\n"), std::string::npos);
    EXPECT_TRUE(Exists(Dir / "out/Conv.msf"));
    EXPECT_TRUE(Exists(Dir / "out/Conv.sbd/Sub"));

    // Without --name the top mailbox is named after the source folder.
    const TResult Unnamed = Convert(Dir, {Dir / "My Mail", Dir / "out2"});
    EXPECT_EQ(Unnamed.ExitCode, 0) << Unnamed.Err;
    EXPECT_TRUE(Exists(Dir / "out2/My Mail"));
}

TEST(Cli, ReportsFailuresAndUsage) {
    TTempDir Dir;
    const TResult Missing = Convert(Dir, {Dir / "missing", Dir / "out"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out, "");
    EXPECT_EQ(Missing.Err, "Source directory does not exist: " + (Dir / "missing") + "\n");

    const TResult Help = Convert(Dir, {"--help"});
    EXPECT_EQ(Help.ExitCode, 0);
    EXPECT_EQ(Help.Out.rfind("Usage: quillmere-convert SOURCE [TARGET] [--name NAME]\n", 0), 0u);

    for (const std::vector<std::string>& Wrong : {std::vector<std::string>{},
                                                  {Dir / "x", Dir / "y", Dir / "z"},
                                                  {Dir / "x", Dir / "y", "--nme", "z"},
                                                  {Dir / "x", Dir / "y", "--name"}}) {
        const TResult Usage = Convert(Dir, Wrong);
        EXPECT_EQ(Usage.ExitCode, 2);
        EXPECT_NE(Usage.Err.find("--help"), std::string::npos) << Usage.Err;
    }
}

// --version prints the version that the executable's version information carries, which has
// four numbers: "1.0.0.0" for version 1.0.0.
TEST(Cli, PrintsTheVersionOfItsVersionInformation) {
    TTempDir Dir;
    const TResult R = Convert(Dir, {"--version"});
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    const std::string Prefix = "quillmere-convert ";
    ASSERT_EQ(R.Out.rfind(Prefix, 0), 0u) << R.Out;
    ASSERT_EQ(R.Out.back(), '\n');
    const std::string Printed = R.Out.substr(Prefix.size(), R.Out.size() - Prefix.size() - 1);
    const std::string FileVersion = GetFileVersionString(QUILLMERE_CONVERT_PATH);
    ASSERT_FALSE(FileVersion.empty());
    EXPECT_TRUE(FileVersion == Printed || FileVersion == Printed + ".0")
        << "--version: " << Printed << ", version information: " << FileVersion;
}

// The root name goes through the window's rules: made unique against the target, then
// validated; a refused name converts nothing.
TEST(Cli, AppliesTheRootFolderNameRules) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", "From: a@example.com\r\nDate: d\r\n\r\nHello\r\n");

    const TResult First = Convert(Dir, {Dir / "src", Dir / "out", "--name", "Conv"});
    ASSERT_EQ(First.ExitCode, 0) << First.Err;
    const std::string Before = ReadBytes(Dir / "out/Conv");

    // A mailbox file of that name is there now: the second run gets a stamped name and
    // leaves the first one's mail alone.
    const TResult Second = Convert(Dir, {Dir / "src", Dir / "out", "--name", "Conv"});
    ASSERT_EQ(Second.ExitCode, 0) << Second.Err;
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
          TRefused{"Mail.", "Folder name cannot end with a dot or space."}}) {
        const TResult R = Convert(Dir, {Dir / "src", Dir / "refused", "--name", Case.Name});
        EXPECT_EQ(R.ExitCode, 2) << Case.Name;
        EXPECT_EQ(R.Err, "Root Folder name is invalid: " + Case.Reason + "\n");
        EXPECT_EQ(R.Out, "");
        EXPECT_FALSE(Exists(Dir / "refused"));
    }
}

#ifdef __linux__
// Without TARGET the Local Folders of the default Thunderbird profile are the target; when a
// Thunderbird holds that profile, the user is told to restart it.
TEST(Cli, DefaultsToThunderbirdsLocalFolders) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", "From: a@example.com\r\nDate: d\r\n\r\nHello\r\n");
    WriteBytes(Dir / "home/.thunderbird/profiles.ini",
               "[Profile0]\nName=default\nIsRelative=1\nPath=p.default\nDefault=1\n");
    const std::string LocalFolders = Dir / "home/.thunderbird/p.default/Mail/Local Folders";
    WriteBytes(LocalFolders + "/keep", "");

    const std::string Home = Dir / "home";
    const char* OldHome = std::getenv("HOME");
    const std::string Saved = OldHome ? OldHome : "";
    ::setenv("HOME", Home.c_str(), 1);
    const TResult R = Convert(Dir, {Dir / "src", "--name", "Conv"});
    std::optional<TResult> WhileRunning;
    {
        const std::string Profile = Dir / "home/.thunderbird/p.default";
        ASSERT_EQ(::symlink(("127.0.0.1:+" + std::to_string(::getpid())).c_str(),
                            (Profile + "/lock").c_str()),
                  0);
        THeldLock Held(Profile + "/.parentlock");
        ASSERT_TRUE(Held.Held());
        WhileRunning = Convert(Dir, {Dir / "src", "--name", "Conv"});
    }
    ::setenv("HOME", Saved.c_str(), 1);

    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    EXPECT_TRUE(Exists(LocalFolders + "/Conv"));
    EXPECT_EQ(WhileRunning->ExitCode, 0) << WhileRunning->Err;
    EXPECT_EQ(WhileRunning->Err, std::string(ThunderbirdRunningMessage) + "\n");

    ::setenv("HOME", (Dir / "nowhere").c_str(), 1);
    const TResult None = Convert(Dir, {Dir / "src"});
    ::setenv("HOME", Saved.c_str(), 1);
    EXPECT_EQ(None.ExitCode, 2);
    EXPECT_NE(None.Err.find("no TARGET given"), std::string::npos) << None.Err;
}
#endif
