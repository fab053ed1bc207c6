// quillmere-convert SOURCE [TARGET] [--name NAME]: converts a tree of .eml files into
// Thunderbird local mail folders with the same engine and name rules as the window program.

#include "Console.h"
#include "Error.h"
#include "FileSystem.h"
#include "FolderNameRules.h"
#include "MailboxNames.h"
#include "ThunderbirdLock.h"
#include "ThunderbirdMailboxBuilder.h"
#include "ThunderbirdProfile.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitRunFailed = 1;
constexpr int ExitUsage = 2;

const char* const UsageText =
    "Usage: quillmere-convert SOURCE [TARGET] [--name NAME]\n"
    "\n"
    "Converts the folder tree SOURCE, which holds saved e-mail messages (one .eml file per\n"
    "message), into Thunderbird local mail folders under the directory TARGET (created when\n"
    "missing). Without TARGET, the \"Local Folders\" directory of the default Thunderbird\n"
    "profile is used.\n"
    "\n"
    "The .eml files of SOURCE become the mailbox NAME, those of every subfolder a mailbox of\n"
    "the subfolder's name inside NAME.sbd, at any depth; each mailbox gets an empty .msf file.\n"
    "When TARGET already holds a folder or mailbox NAME, a time stamp is appended to NAME\n"
    "(NAME-yyyymmdd-hhnnss), so nothing there is replaced. SOURCE is only read.\n"
    "\n"
    "Options:\n"
    "  --name NAME  name of the top mailbox (default: the last component of SOURCE)\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Every log line goes to standard output; while it runs, a progress line is shown on\n"
    "standard error when that is a terminal. Exit status: 0 when the conversion completed,\n"
    "1 when it failed (the reason on standard error), 2 for wrong arguments.\n";

struct TArguments {
    std::string Source;
    std::string Target;
    std::string Name;
    bool Help = false;
    bool Version = false;
};

// The arguments, or an empty optional after a usage error has been printed.
std::optional<TArguments> ParseArguments(const std::vector<std::string>& Args) {
    TArguments Result;
    std::vector<std::string> Positional;
    bool OptionsEnded = false;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        if (OptionsEnded || Arg.empty() || Arg[0] != '-' || Arg == "-") {
            Positional.push_back(Arg);
        } else if (Arg == "--") {
            OptionsEnded = true;
        } else if (Arg == "--help" || Arg == "-h") {
            Result.Help = true;
        } else if (Arg == "--version") {
            Result.Version = true;
        } else if (Arg == "--name") {
            if (I + 1 == Args.size()) {
                std::fprintf(stderr, "quillmere-convert: --name needs a value\n");
                return std::nullopt;
            }
            Result.Name = Args[++I];
        } else if (Arg.rfind("--name=", 0) == 0) {
            Result.Name = Arg.substr(7);
        } else {
            std::fprintf(stderr, "quillmere-convert: unknown option %s\n", Arg.c_str());
            return std::nullopt;
        }
    }
    if (Result.Help || Result.Version)
        return Result;
    if (Positional.empty() || Positional.size() > 2) {
        std::fprintf(stderr, "quillmere-convert: expected SOURCE and an optional TARGET\n");
        return std::nullopt;
    }
    Result.Source = Positional[0];
    if (Positional.size() == 2)
        Result.Target = Positional[1];
    return Result;
}

// The one-line progress display on standard error; drawn at most every 100 ms.
class TProgressLine {
public:
    explicit TProgressLine(bool Enabled) : FEnabled(Enabled) {}
    ~TProgressLine() { Clear(); }

    void Show(std::int32_t Current, std::int32_t Total, const std::string& Path) {
        if (!FEnabled)
            return;
        const auto Now = std::chrono::steady_clock::now();
        if (FShown && Current != Total && Now - FLastDrawn < std::chrono::milliseconds(100))
            return;
        FLastDrawn = Now;
        std::string Text =
            "File " + std::to_string(Current) + " of " + std::to_string(Total) + ": " + Path;
        Text = LastColumns(Text, 79);
        std::fprintf(stderr, "\r%s", Text.c_str());
        for (std::size_t I = Columns(Text); I < FWidth; ++I)
            std::fputc(' ', stderr);
        std::fflush(stderr);
        FWidth = Columns(Text);
        FShown = true;
    }

    void Clear() {
        if (!FShown)
            return;
        std::fputc('\r', stderr);
        for (std::size_t I = 0; I < FWidth; ++I)
            std::fputc(' ', stderr);
        std::fputc('\r', stderr);
        std::fflush(stderr);
        FShown = false;
        FWidth = 0;
    }

private:
    static bool IsContinuationByte(char C) {
        return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
    }
    static std::size_t Columns(const std::string& Text) {
        std::size_t N = 0;
        for (char C : Text)
            N += IsContinuationByte(C) ? 0 : 1;
        return N;
    }
    // The text, shortened at its start with "..." to at most Width characters.
    static std::string LastColumns(const std::string& Text, std::size_t Width) {
        if (Columns(Text) <= Width)
            return Text;
        std::size_t Start = Text.size();
        for (std::size_t Kept = 0; Start > 0 && Kept < Width - 3;) {
            --Start;
            if (!IsContinuationByte(Text[Start]))
                ++Kept;
        }
        return "..." + Text.substr(Start);
    }

    bool FEnabled;
    bool FShown = false;
    std::size_t FWidth = 0;
    std::chrono::steady_clock::time_point FLastDrawn{};
};

// Messages that name a path carry a CR LF before it; the console wants a plain line break.
std::string ForConsole(std::string Text) {
    for (std::size_t At; (At = Text.find("\r\n")) != std::string::npos;)
        Text.erase(At, 1);
    return Text;
}

std::string TrimBlanksAndControls(const std::string& Text) {
    std::size_t Begin = 0;
    std::size_t End = Text.size();
    while (Begin < End && static_cast<unsigned char>(Text[Begin]) <= 0x20)
        ++Begin;
    while (End > Begin && static_cast<unsigned char>(Text[End - 1]) <= 0x20)
        --End;
    return Text.substr(Begin, End - Begin);
}

// The target directory: the one given, else the Local Folders of the default Thunderbird
// profile when that exists. Empty when there is none.
std::string ChooseTarget(const TArguments& Args) {
    if (!Args.Target.empty())
        return Args.Target;
    const std::string Found = TrimBlanksAndControls(FindThunderbirdLocalFolders());
    return !Found.empty() && DirectoryExists(Found) ? Found : std::string();
}

// The root folder name under the same rules as the window's Convert command: made unique
// against the target, then validated. Empty optional after the refusal has been printed.
std::optional<std::string> ChooseRootName(const TArguments& Args, const std::string& Target) {
    const std::string Wanted =
        Args.Name.empty() ? MailboxNameFromDirectory(Args.Source) : Args.Name;
    const std::string Name = MakeUniqueRootName(Target, Wanted);
    std::string Reason;
    if (!ValidateFolderName(Name, Reason)) {
        std::fprintf(stderr, "Root Folder name is invalid: %s\n", Reason.c_str());
        return std::nullopt;
    }
    return Name;
}

} // namespace

int main(int argc, char** argv) {
    PrepareConsoleOutput();
    const std::optional<TArguments> Args = ParseArguments(ProgramArguments(argc, argv));
    if (!Args) {
        std::fprintf(stderr, "Try 'quillmere-convert --help' for more information.\n");
        return ExitUsage;
    }
    if (Args->Help) {
        std::fputs(UsageText, stdout);
        return ExitSuccess;
    }
    if (Args->Version) {
        // The release version, set by CMake from the project version.
        std::fputs("quillmere-convert " QUILLMERE_VERSION "\n", stdout);
        return ExitSuccess;
    }

    TMailboxOptions Options;
    Options.Recursive = true;
    try {
        Options.OutputDir = ChooseTarget(*Args);
        if (Options.OutputDir.empty()) {
            std::fprintf(stderr, "quillmere-convert: no TARGET given and no Thunderbird Local "
                                 "Folders directory found\n");
            return ExitUsage;
        }
        const std::optional<std::string> Name = ChooseRootName(*Args, Options.OutputDir);
        if (!Name)
            return ExitUsage;
        Options.RootMailboxName = *Name;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", ForConsole(Error.what()).c_str());
        return ExitUsage;
    }

    TProgressLine Progress(StandardErrorIsTerminal());
    const TLogCallback Log = [&Progress](const std::string& Line) {
        Progress.Clear();
        std::fwrite(Line.data(), 1, Line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    const TProgressCallback ShowProgress = [&Progress](std::int32_t Current, std::int32_t Total,
                                                       const std::string& Path) {
        Progress.Show(Current, Total, Path);
    };
    try {
        BuildThunderbirdMailboxes(Args->Source, Options, Log, ShowProgress);
    } catch (const std::exception& Error) {
        Progress.Clear();
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", ForConsole(Error.what()).c_str());
        return ExitRunFailed;
    }
    // A running Thunderbird shows the new folders only after a restart.
    if (IsThunderbirdUsingTarget(Options.OutputDir))
        std::fprintf(stderr, "%s\n", ThunderbirdRunningMessage);
    return ExitSuccess;
}
