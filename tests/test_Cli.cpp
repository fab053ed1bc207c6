// quillmere-convert end to end: the executable is run on a small tree made here. What the
// program does with its arguments is tested in process (test_ConvertRun); these tests show
// what only the real process shows: the exit status, the console, a closed pipe, a terminal.

#include "profile/FileVersion.h"
#include "tests/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif
#ifdef __linux__
#include "profile/ThunderbirdLock.h"
#include "tests/CliTestConsole.h"
#include "tests/HeldProfileLock.h"

#include <cctype>
#include <optional>
#include <pty.h>
#include <regex>
#include <unistd.h>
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
    WriteBytes(Dir / "My Mail/a.eml", MessageText("Hello"));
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
    EXPECT_NE(ReadBytes(Dir / "out/Conv").find("\r\nBody of Hello\r\n"), std::string::npos);
    EXPECT_TRUE(Exists(Dir / "out/Conv.msf"));
    EXPECT_TRUE(Exists(Dir / "out/Conv.sbd/Sub"));

    // Without --name the top mailbox is named after the source folder.
    const TResult Unnamed = Convert(Dir, {Dir / "My Mail", Dir / "out2"});
    EXPECT_EQ(Unnamed.ExitCode, 0) << Unnamed.Err;
    EXPECT_TRUE(Exists(Dir / "out2/My Mail"));
}

// --dry-run in the real program: the real run's lines between its own first and last line,
// and a target that was missing is missing still.
TEST(Cli, DryRunPrintsTheRunAndWritesNothing) {
    TTempDir Dir;
    WriteBytes(Dir / "My Mail/a.eml", MessageText("Hello"));
    WriteBytes(Dir / "My Mail/Sub/b.eml", "no headers\r\n");

    const TResult Dry = Convert(Dir, {Dir / "My Mail", Dir / "out", "--dry-run"});
    EXPECT_EQ(Dry.ExitCode, 0) << Dry.Err;
    EXPECT_EQ(Dry.Err, "");
    EXPECT_FALSE(Exists(Dir / "out"));

    const TResult Real = Convert(Dir, {Dir / "My Mail", Dir / "out"});
    ASSERT_EQ(Real.ExitCode, 0) << Real.Err;
    const std::string Completion = "Thunderbird mailbox build completed.\n";
    ASSERT_EQ(Real.Out.substr(Real.Out.size() - Completion.size()), Completion);
    EXPECT_EQ(Dry.Out, "Dry run: nothing will be written.\n" +
                           Real.Out.substr(0, Real.Out.size() - Completion.size()) +
                           "Dry run: nothing was written.\n");
}

TEST(Cli, ReportsFailuresAndUsage) {
    TTempDir Dir;
    const TResult Missing = Convert(Dir, {Dir / "missing", Dir / "out"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_EQ(Missing.Out, "");
    EXPECT_EQ(Missing.Err, "Source directory does not exist: " + (Dir / "missing") + "\n");

    const TResult Help = Convert(Dir, {"--help"});
    EXPECT_EQ(Help.ExitCode, 0);
    EXPECT_EQ(Help.Out.rfind("Usage: quillmere-convert SOURCE [TARGET] [--name NAME] [--quiet] "
                             "[--dry-run]\n                         [--mark-read] [--format "
                             "mbox|maildir] [--add-local-folders]\n",
                             0),
              0u);

    for (const std::vector<std::string>& Wrong : {std::vector<std::string>{},
                                                  {Dir / "x", Dir / "y", Dir / "z"},
                                                  {Dir / "x", Dir / "y", "--nme", "z"},
                                                  {Dir / "x", Dir / "y", "--name"},
                                                  {Dir / "x", ""}}) {
        const TResult Usage = Convert(Dir, Wrong);
        EXPECT_EQ(Usage.ExitCode, 2);
        EXPECT_NE(Usage.Err.find("--help"), std::string::npos) << Usage.Err;
    }
}

// --version shows what the window's About panel shows: the version information of the
// executable, read the same way.
TEST(Cli, ShowsTheVersionOfItsExecutable) {
    TTempDir Dir;
    const TResult R = Convert(Dir, {"--version"});
    EXPECT_EQ(R.ExitCode, 0);
    EXPECT_EQ(GetFileVersionString(QUILLMERE_CONVERT_PATH), QUILLMERE_PROJECT_VERSION);
    EXPECT_EQ(R.Out, std::string("quillmere-convert ") + QUILLMERE_PROJECT_VERSION + "\n");
}

#ifdef __linux__
// Without TARGET the Local Folders of the default Thunderbird profile are the target; when a
// Thunderbird holds that profile, the user is told to restart it.
TEST(Cli, DefaultsToThunderbirdsLocalFolders) {
    TTempDir Dir;
    WriteBytes(Dir / "src/a.eml", MessageText("Hello"));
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

#ifndef _WIN32
// "quillmere-convert SOURCE TARGET | head -2": the reader goes away after two lines, long
// before the run ends. The run goes on to the end and leaves a whole tree, with exit 0.
TEST(Cli, ClosedPipeDoesNotStopTheRun) {
    TTempDir Dir;
    constexpr int Files = 3000; // far more log lines than a pipe holds
    for (int I = 0; I < Files; ++I)
        WriteBytes(Dir / ("src/message number " + std::to_string(I) + ".eml"), "no headers\r\n");
    const std::string Command = "( \"" + std::string(QUILLMERE_CONVERT_PATH) + "\" \"" +
                                (Dir / "src") + "\" \"" + (Dir / "out") + "\"; echo $? > \"" +
                                (Dir / "status.txt") + "\" ) | head -2 > \"" + (Dir / "head.txt") +
                                "\"";
    ASSERT_EQ(std::system(Command.c_str()), 0);

    EXPECT_EQ(ReadBytes(Dir / "status.txt"), "0\n"); // 141 when SIGPIPE ended it
    EXPECT_EQ(ReadBytes(Dir / "head.txt").rfind("Starting Thunderbird mailbox build.", 0), 0u);
    const std::string Mailbox = ReadBytes(Dir / "out/src");
    std::size_t Entries = 0;
    for (std::size_t At = Mailbox.find("Subject: Malformed EML"); At != std::string::npos;
         At = Mailbox.find("Subject: Malformed EML", At + 1))
        ++Entries;
    EXPECT_EQ(Entries, static_cast<std::size_t>(Files));
    EXPECT_TRUE(Exists(Dir / "out/src.msf"));
    EXPECT_FALSE(Exists(Dir / "out/src.tmp"));
}
#endif

#ifdef __linux__
// The real program on an 80-column pseudo-terminal, standard output and standard error
// both on it: every drawing of the progress line starts with the count and share, the log
// lines stand whole, and when the run is over the screen holds the log and nothing else.
TEST(Cli, ProgressLineOnAPseudoTerminal) {
    TTempDir Dir;
    constexpr int Folders = 3;
    constexpr int PerFolder = 400;
    for (int F = 0; F < Folders; ++F)
        for (int I = 0; I < PerFolder; ++I)
            WriteBytes(Dir / ("src/Folder " + std::to_string(F) +
                              "/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E message " + std::to_string(I) +
                              ".eml"),
                       MessageText("Hello"));
    // Relative paths keep the log lines within the 80 columns.
    const std::string WorkingDir = Dir / "";

    winsize Size{};
    Size.ws_row = 24;
    Size.ws_col = 80;
    int Master = -1;
    const pid_t Child = ::forkpty(&Master, nullptr, nullptr, &Size);
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        if (::chdir(WorkingDir.c_str()) == 0)
            ::execl(QUILLMERE_CONVERT_PATH, QUILLMERE_CONVERT_PATH, "src", "out",
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string Stream;
    char Buffer[4096];
    for (ssize_t Got; (Got = ::read(Master, Buffer, sizeof Buffer)) > 0;)
        Stream.append(Buffer, static_cast<std::size_t>(Got));
    ::close(Master);
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0) << Stream;

    // A drawing begins at a '\r' with a digit; a log line never does.
    const std::regex Drawing(R"(^\d+/1200 files \(\d+%\)  .*)");
    std::size_t Drawings = 0;
    for (std::size_t At = Stream.find('\r'); At != std::string::npos;
         At = Stream.find('\r', At + 1)) {
        if (At + 1 < Stream.size() && std::isdigit(static_cast<unsigned char>(Stream[At + 1]))) {
            const std::size_t End = Stream.find('\r', At + 1);
            const std::string Text = Stream.substr(At + 1, End - At - 1);
            ++Drawings;
            EXPECT_TRUE(std::regex_match(Text, Drawing)) << Text;
            EXPECT_LT(DisplayColumns(Text), 80u) << Text;
        }
    }
    EXPECT_GE(Drawings, 1u);

    CliTest::TScreen Screen(80);
    Screen.Write(Stream);
    const std::vector<std::string> Rows = Screen.Rows();
    ASSERT_GE(Rows.size(), 3u);
    EXPECT_EQ(Rows.front(), "Starting Thunderbird mailbox build. Root=\"src\", Total EML=1200");
    EXPECT_EQ(Rows[Rows.size() - 3], "Summary: Folders=4, Mailboxes=3, EML=1200, "
                                     "MalformedRead=0, MalformedHeaders=0");
    EXPECT_EQ(Rows.back(), "Thunderbird mailbox build completed.");
    const std::regex LogLine("(Starting Thunderbird mailbox build|No EML files in: |Creating "
                             "mailbox \"|Created mailbox and MSF: |Summary: |Thunderbird "
                             "mailbox build completed\\.$|$).*");
    for (const std::string& Row : Rows) {
        EXPECT_TRUE(std::regex_match(Row, LogLine)) << Row;
        EXPECT_EQ(Row.find(" files ("), std::string::npos) << Row;
    }
}
#endif

#ifndef _WIN32
// Scripts read the command line's output: it is the same bytes whatever the user's locale,
// the window's language (German here) included. The German locale is made for the test
// where glibc's localedef is at hand (into the test's own folder, LOCPATH), so that a
// library that followed the locale would show it; without it LANG still names German.
TEST(Cli, OutputIsTheSameBytesInEveryLocale) {
    TTempDir Locales;
    const bool German = std::system(("localedef -i de_DE -f UTF-8 \"" + (Locales / "de_DE.UTF-8") +
                                     "\" >/dev/null 2>&1")
                                        .c_str()) == 0;
    const std::string InGerman =
        "env LC_ALL= LC_MESSAGES= LANGUAGE=de LANG=de_DE.UTF-8 " +
        (German ? "LOCPATH=\"" + Locales.Path().string() + "\" " : std::string());
    const std::string InC = "env LC_ALL= LC_MESSAGES= LANGUAGE= LANG=C ";
    const std::vector<std::vector<std::string>> Runs = {
        {"Mail", "out"},
        {"Mail", "out", "--dry-run", "--name", "Zweite"},
        {"Mail", "out", "--name", "a:b"},
        {"missing", "out"},
        {"--help"},
        {"--unknown"},
    };
    // The same tree in two folders, run by relative paths: the outputs may not differ by a
    // byte.
    const auto RunAll = [&Runs](const TTempDir& Dir, const std::string& Environment) {
        for (int I = 1; I <= 1200; ++I)
            WriteBytes(Dir / ("Mail/Caf\u00e9/" + std::to_string(I) + ".eml"),
                       MessageText("note " + std::to_string(I)));
        WriteBytes(Dir / "Mail/broken.eml", "no headers\r\n");
        std::vector<TResult> Results;
        for (const std::vector<std::string>& Args : Runs) {
            std::string Command = "cd \"" + Dir.Path().string() + "\" && " + Environment + "\"" +
                                  QUILLMERE_CONVERT_PATH + "\"";
            for (const std::string& Arg : Args)
                Command += " \"" + Arg + "\"";
            Command += " > stdout.txt 2> stderr.txt";
            const int Status = std::system(Command.c_str());
            Results.push_back({WIFEXITED(Status) ? WEXITSTATUS(Status) : -1,
                               ReadBytes(Dir / "stdout.txt"), ReadBytes(Dir / "stderr.txt")});
        }
        return Results;
    };
    TTempDir GermanDir;
    TTempDir CDir;
    const std::vector<TResult> Deutsch = RunAll(GermanDir, InGerman);
    const std::vector<TResult> C = RunAll(CDir, InC);
    for (std::size_t I = 0; I < Runs.size(); ++I) {
        EXPECT_EQ(Deutsch[I].ExitCode, C[I].ExitCode) << Runs[I][0];
        EXPECT_EQ(Deutsch[I].Out, C[I].Out) << Runs[I][0];
        EXPECT_EQ(Deutsch[I].Err, C[I].Err) << Runs[I][0];
    }
    // What the runs show is there: counts past a thousand, an error, a refused name.
    EXPECT_NE(C[0].Out.find("Total EML=1201"), std::string::npos) << C[0].Out;
    EXPECT_NE(C[2].Err.find("Root Folder name is invalid: Character \":\" is not allowed."),
              std::string::npos)
        << C[2].Err;
    EXPECT_NE(C[3].ExitCode, 0);
    EXPECT_FALSE(C[3].Err.empty());
}
#endif
