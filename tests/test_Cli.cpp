// quillmere-convert end to end: the executable is run on a small tree made here.

#include "BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

using namespace BuilderTest;

namespace {

struct TResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with Args (each quoted), standard output and error into files of Dir.
TResult Convert(const TTempDir& Dir, const std::vector<std::string>& Args) {
    std::string Command = "\"" + std::string(QUILLMERE_CONVERT_PATH) + "\"";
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
    Result.Out = ReadBytes(Dir / "stdout.txt");
    Result.Err = ReadBytes(Dir / "stderr.txt");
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
    EXPECT_EQ(Help.Out.rfind("Usage: quillmere-convert SOURCE TARGET [--name NAME]\n", 0), 0u);

    for (const std::vector<std::string>& Wrong : {std::vector<std::string>{Dir / "x"},
                                                  {Dir / "x", Dir / "y", "--nme", "z"},
                                                  {Dir / "x", Dir / "y", "--name"}}) {
        const TResult Usage = Convert(Dir, Wrong);
        EXPECT_EQ(Usage.ExitCode, 2);
        EXPECT_NE(Usage.Err.find("--help"), std::string::npos) << Usage.Err;
    }
}
