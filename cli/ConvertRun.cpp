#include "cli/ConvertRun.h"

#include "app/ConversionPlan.h"
#include "cli/CliArguments.h"
#include "cli/ProgressLine.h"
#include "filesystem/DryRunFileSystem.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"

#include <optional>
#include <string_view>

namespace {

// Messages that name a path carry a CR LF before it; the console wants a plain line break,
// and the path shown as log lines show it.
std::string ConsoleText(const std::string& Message) {
    return FlattenLineBreaks(VisibleMessage(Message), "\n");
}

// The lines that frame a run with --dry-run, shown also with --quiet.
const char* const DryRunFirstLine = "Dry run: nothing will be written.";
const char* const DryRunLastLine = "Dry run: nothing was written.";

// The lines that --quiet keeps: how the run ended.
bool ShownWhenQuiet(const TUserLine& Line) {
    const TTextId Kind = Line.Kind();
    return Kind == TTextId::Summary || Kind == TTextId::RunCompleted ||
           Kind == TTextId::NothingFound || IsIncompleteRunLine(Line);
}

int UsageError(TCliConsole& Console, const std::string& Message) {
    Console.WriteError(ConsoleText(Message) +
                       "\nTry 'quillmere-convert --help' for more information.\n");
    return ExitUsage;
}

// Which log lines go to standard output: all of them, or with --quiet only those that say
// how the run ended.
enum class TLogLines { All, HowTheRunEnded };

// The log lines on standard output, and the progress line beside them. Once standard
// output is closed (a reader such as "head" has gone), log lines are dropped and the
// conversion goes on: stopping halfway would leave a half-written tree.
class TRunOutput {
public:
    TRunOutput(TCliConsole& Console, const TClock& Clock, TLogLines Shown)
        : FConsole(Console), FShown(Shown), FProgress(Console, Clock) {}

    // A line of the run, in English whatever the locale: scripts read it.
    void Log(const TUserLine& Line) {
        if (FShown == TLogLines::All || ShownWhenQuiet(Line))
            Show(Line.In(TLanguage::English));
    }

    // A line of the program's own, whatever --quiet says.
    void Show(const std::string& Line) {
        if (FOutputClosed)
            return;
        FProgress.HideForOutput();
        FOutputClosed = !FConsole.WriteOutput(Line + "\n");
    }

    void Progress(std::int32_t Current, std::int32_t Total, const std::string& Path,
                  std::uint64_t BytesRead) {
        if (FConsole.ErrorIsTerminal())
            FProgress.Show(Current, Total, Path, BytesRead);
    }

    void Finish() { FProgress.Finish(); }

private:
    TCliConsole& FConsole;
    TLogLines FShown;
    TProgressDisplay FProgress;
    bool FOutputClosed = false;
};

// The command line's side of the conversion plan: --add-local-folders answers the Local
// Folders question, the lines and the progress go to the console, framed by the dry run's
// lines when it is one.
class TCliFront final : public TConversionFront {
public:
    TCliFront(const TCliArguments& Arguments, TCliConsole& Console, const TClock& Clock)
        : FArguments(Arguments), FConsole(Console),
          FOutput(Console, Clock, Arguments.Quiet ? TLogLines::HowTheRunEnded : TLogLines::All) {}

    // Refused unless asked for: Thunderbird would show nothing of the run.
    bool AddLocalFolders(const std::string& ProfileDir) override {
        if (FArguments.AddLocalFolders)
            return true;
        FConsole.WriteError("quillmere-convert: " + NoLocalFoldersText(ProfileDir) +
                            ": close Thunderbird and add them with --add-local-folders\n");
        return false;
    }
    void RunStarting() override {
        if (FArguments.DryRun)
            FOutput.Show(DryRunFirstLine);
    }
    void Line(const TUserLine& Line, TRunLine Kind) override {
        if (Kind == TRunLine::Always)
            FOutput.Show(Line.In(TLanguage::English));
        else
            FOutput.Log(Line);
    }
    void Progress(std::int32_t Current, std::int32_t Total, const std::string& Path,
                  std::uint64_t BytesRead) override {
        FOutput.Progress(Current, Total, Path, BytesRead);
    }
    void RunEnded() noexcept override {
        FOutput.Finish();
        if (FArguments.DryRun)
            FOutput.Show(DryRunLastLine);
    }

private:
    const TCliArguments& FArguments;
    TCliConsole& FConsole;
    TRunOutput FOutput;
};

// The exit status of a conversion that ended so; its message, if any, on standard error.
int ExitStatusOf(const TConversionResult& Result, TCliConsole& Console) {
    switch (Result.End) {
    case TConversionEnd::Completed:
        if (Result.RestartHint)
            Console.WriteError(*Result.RestartHint + "\n");
        return Result.Incomplete ? ExitIncomplete : ExitSuccess;
    case TConversionEnd::NoTarget:
        return UsageError(Console, "quillmere-convert: no TARGET given and no Thunderbird "
                                   "Local Folders directory found");
    case TConversionEnd::LocalFoldersDeclined:
        return ExitUsage; // the front end said why
    case TConversionEnd::NameRefused:
        Console.WriteError(Result.Message + "\n");
        return ExitUsage;
    case TConversionEnd::NameFailed:
        Console.WriteError(ConsoleText(Result.Message) + "\n");
        return ExitUsage;
    case TConversionEnd::Stopped:
        Console.WriteError(Result.Message + "\n");
        return ExitStopped;
    case TConversionEnd::TargetFailed:
    case TConversionEnd::LocalFoldersFailed:
    case TConversionEnd::RunFailed:
        break;
    }
    Console.WriteError(ConsoleText(Result.Message) + "\n");
    return ExitRunFailed;
}

} // namespace

int RunQuillmereConvert(const std::vector<std::string>& Args, TCliConsole& Console,
                        const TConversionServices& Services, const TStopRequest* Stop) {
    const TCliParseResult Parsed = ParseCliArguments(Args);
    if (!Parsed.Error.empty())
        return UsageError(Console, Parsed.Error);
    const TCliArguments& Arguments = Parsed.Arguments;
    if (Arguments.Help) {
        Console.WriteOutput(CliUsageText);
        return ExitSuccess;
    }
    if (Arguments.Version) {
        // The string the window's About panel shows: the executable's own version resource.
        const std::string Version = Services.VersionString();
        Console.WriteOutput("quillmere-convert " +
                            (Version.empty() ? "(unknown version)" : Version) + "\n");
        return ExitSuccess;
    }

    // With --dry-run the run works through a layer that only notes what would be written;
    // the run itself is the real one. The steps before it only read, as the layer would.
    TDryRunOsFileSystem DryRunLayer;

    TConversionRequest Request;
    Request.Source = Arguments.Source;
    Request.Target = Arguments.Target;
    Request.RootName = Arguments.Name;
    Request.Store = Arguments.Format;
    if (Arguments.DryRun)
        Request.FileSystem = &DryRunLayer;
    if (Arguments.MarkRead)
        Request.ReadMark = TReadMark::MarkRead;
    Request.DryRun = Arguments.DryRun;
    Request.Stop = Stop;
    TCliFront Front(Arguments, Console, *Services.Clock);
    return ExitStatusOf(RunConversionPlan(Request, Services, Front), Console);
}
