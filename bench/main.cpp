// quillmere-bench: generates benchmark trees and times quillmere-convert on them, side by
// side with two baselines: quillmere-copy, which writes the same layout with plain read and
// write calls, and `cat` reading and writing the same bytes. On a warm page cache, or with
// --cold on a cold one. POSIX only. See bench/README.md.

#include "bench/Generator.h"
#include "bench/ZipPacking.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

struct TMeasure {
    double Seconds = 0;    // wall time
    double CpuSeconds = 0; // user + system time
    double PeakMiB = 0;
};

double ToSeconds(const timeval& Time) {
    return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) / 1e6;
}

const char* const DropCaches = "/proc/sys/vm/drop_caches";

// Whether the page cache can be dropped here (root, and a writable /proc/sys).
bool CanDropCaches() {
    const int Fd = ::open(DropCaches, O_WRONLY | O_CLOEXEC);
    if (Fd < 0)
        return false;
    ::close(Fd);
    return true;
}

// Empties the page cache, the dentries and the inodes (after sync, all of them are clean).
void DropPageCache() {
    const int Fd = ::open(DropCaches, O_WRONLY | O_CLOEXEC);
    if (Fd < 0 || ::write(Fd, "3", 1) != 1) {
        std::perror(DropCaches);
        std::exit(1);
    }
    ::close(Fd);
}

// Runs Argv with standard output to /dev/null; its wall time and peak resident memory.
// Dirty pages of earlier runs are written out first and the file system is given a moment
// to settle the deletions of the run before (the journal frees their blocks in the
// background), so that no run pays for another's. Cold: the page cache is dropped last.
// Preload, when given, is put into the program's environment as LD_PRELOAD.
TMeasure Measure(const std::vector<std::string>& Argv, bool Cold, const std::string& Preload = {}) {
    ::sync();
    ::sleep(1);
    if (Cold)
        DropPageCache();
    std::vector<char*> Args;
    for (const std::string& Arg : Argv)
        Args.push_back(const_cast<char*>(Arg.c_str()));
    Args.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> Variables;
    for (char** Variable = environ; *Variable; ++Variable)
        Variables.emplace_back(*Variable);
    if (!Preload.empty())
        Variables.push_back("LD_PRELOAD=" + Preload);
    std::vector<char*> Environment;
    for (std::string& Variable : Variables)
        Environment.push_back(Variable.data());
    Environment.push_back(nullptr);
    const auto Start = std::chrono::steady_clock::now();
    pid_t Pid;
    if (posix_spawn(&Pid, Args[0], &Actions, nullptr, Args.data(), Environment.data()) != 0) {
        std::perror(Args[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&Actions);
    int Status = 0;
    struct rusage Usage {};
    wait4(Pid, &Status, 0, &Usage);
    const auto End = std::chrono::steady_clock::now();
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", Args[0], Status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(End - Start).count(),
            ToSeconds(Usage.ru_utime) + ToSeconds(Usage.ru_stime),
            static_cast<double>(Usage.ru_maxrss) / 1024.0};
}

TGeneratedTree Generate(const std::string& Scenario, const std::string& Dir, std::int64_t Messages,
                        std::int64_t Megabytes, std::uint64_t Seed) {
    if (Scenario == "realistic")
        return GenerateRealisticTree(Dir, Messages, Megabytes * MiB, Seed);
    if (Scenario == "small-files")
        return GenerateSmallFiles(Dir, Messages, 200, Seed);
    if (Scenario == "header-heavy")
        return GenerateHeaderHeavy(Dir, Messages, Seed);
    if (Scenario == "big-message")
        return GenerateBigMessage(Dir, Megabytes * MiB);
    if (Scenario == "long-line")
        return GenerateLongLine(Dir, Megabytes * MiB);
    if (Scenario == "late-date")
        return GenerateLateDate(Dir, Megabytes * MiB);
    if (Scenario == "no-date")
        return GenerateNoDate(Dir, Megabytes * MiB);
    if (Scenario == "maildir")
        return GenerateMaildir(Dir, Messages, Seed);
    if (Scenario == "apple-mail")
        return GenerateAppleMail(Dir, Messages, Seed);
    if (Scenario == "big-emlx")
        return GenerateBigEmlx(Dir, Megabytes * MiB);
    if (Scenario == "big-partial")
        return GenerateBigPartial(Dir, Megabytes * MiB);
    if (Scenario == "mbox")
        return GenerateMboxFile(Dir, Megabytes * MiB, Seed);
    std::fprintf(stderr, "unknown scenario %s\n", Scenario.c_str());
    std::exit(2);
}

// Generate in a child process: the peak memory the kernel reports for a program started
// later includes the peak of the process that starts it, which must therefore stay small.
TGeneratedTree GenerateInChild(const std::string& Scenario, const std::string& Dir,
                               std::int64_t Messages, std::int64_t Megabytes, std::uint64_t Seed) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        ::close(Pipe[0]);
        const TGeneratedTree Tree = Generate(Scenario, Dir, Messages, Megabytes, Seed);
        const bool Sent = ::write(Pipe[1], &Tree, sizeof Tree) == sizeof Tree;
        ::_exit(Sent ? 0 : 1);
    }
    ::close(Pipe[1]);
    TGeneratedTree Tree;
    const bool Received = ::read(Pipe[0], &Tree, sizeof Tree) == sizeof Tree;
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    if (!Received || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "generating %s failed\n", Scenario.c_str());
        std::exit(1);
    }
    return Tree;
}

// Packs Dir into Zip in a child process, for the same reason as GenerateInChild.
void PackInChild(const std::string& Dir, const std::string& Zip) {
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        PackTreeAsZip(Dir, Zip);
        ::_exit(0);
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "packing %s failed\n", Dir.c_str());
        std::exit(1);
    }
}

// The .eml files of a tree written before, counted again (--reuse); their header blocks
// too where the scenario is about them.
TGeneratedTree CountTree(const std::filesystem::path& Dir, bool CountHeaders) {
    TGeneratedTree Tree;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Dir))
        if (Entry.is_regular_file() && Entry.path().extension() == ".eml") {
            ++Tree.Messages;
            Tree.Bytes += static_cast<std::int64_t>(Entry.file_size());
            if (CountHeaders)
                Tree.HeaderBytes += HeaderBlockBytes(Entry.path().string());
        }
    return Tree;
}

// The scenarios whose trees are .eml files: the copy baseline writes their layout. For the
// other kinds of saved mail only `cat` of every file stands beside the conversion.
bool IsEmlScenario(const std::string& Scenario) {
    return Scenario != "maildir" && Scenario != "apple-mail" && Scenario != "big-emlx" &&
           Scenario != "big-partial" && Scenario != "mbox";
}

// What generating the tree gave, kept beside it for --reuse: the message count of an mbox
// file cannot be had by counting files.
constexpr const char* GeneratedFile = "generated";

void SaveTree(const std::filesystem::path& Dir, const TGeneratedTree& Tree) {
    if (std::FILE* File = std::fopen((Dir / GeneratedFile).string().c_str(), "w")) {
        std::fprintf(File, "%lld %lld %lld\n", static_cast<long long>(Tree.Messages),
                     static_cast<long long>(Tree.Bytes), static_cast<long long>(Tree.HeaderBytes));
        std::fclose(File);
    }
}

bool LoadTree(const std::filesystem::path& Dir, TGeneratedTree& Tree) {
    std::FILE* File = std::fopen((Dir / GeneratedFile).string().c_str(), "r");
    if (!File)
        return false;
    long long Messages = 0, Bytes = 0, HeaderBytes = 0;
    const bool Read = std::fscanf(File, "%lld %lld %lld", &Messages, &Bytes, &HeaderBytes) == 3;
    std::fclose(File);
    Tree = {Messages, Bytes, HeaderBytes};
    return Read;
}

std::int64_t DefaultMessages(const std::string& Scenario) {
    if (Scenario == "maildir")
        return 200000;
    if (Scenario == "apple-mail")
        return 20000;
    if (Scenario == "small-files")
        return 100000;
    return Scenario == "header-heavy" ? 20000 : 10000;
}

// The default size of each scenario, in MiB.
std::int64_t DefaultMegabytes(const std::string& Scenario) {
    if (Scenario == "long-line")
        return 200;
    if (Scenario == "late-date" || Scenario == "no-date")
        return 100;
    return 1024;
}

// The one-minute load average, or -1 where the system does not tell.
double LoadAverage() {
    double Load[1] = {-1};
    return ::getloadavg(Load, 1) == 1 ? Load[0] : -1;
}

std::vector<std::string> SplitList(const std::string& Text) {
    std::vector<std::string> Items;
    std::stringstream List(Text);
    for (std::string Item; std::getline(List, Item, ',');)
        Items.push_back(Item);
    return Items;
}

int Usage() {
    std::fputs(
        "Usage:\n"
        "  quillmere-bench generate SCENARIO DIR [--mb N] [--messages N] [--seed N]\n"
        "  quillmere-bench zip64 CONVERTER WORKDIR [--mb N]\n"
        "  quillmere-bench run CONVERTER WORKDIR [--scenarios a,b,...] [--repeat N]\n"
        "                  [--cache warm,cold] [--cold] [--format mbox,maildir]\n"
        "                  [--mb N] [--messages N] [--seed N] [--keep] [--reuse]\n"
        "                  [--copy PATH] [--flush-cost] [--zip]\n"
        "Scenarios: realistic (default 1024 MiB in 10000 messages), small-files (100000\n"
        "messages of 2 to 8 KB in 200 folders), big-message (one 1024 MiB message), long-line\n"
        "(one 200 MiB line), late-date (100 MiB before the Date line), no-date (one 100 MiB\n"
        "message without a Date line), header-heavy (20000 messages of about 9 KB of header\n"
        "and a few lines of text in 20 folders).\n"
        "Other kinds of saved mail (not in the default list): maildir (one Maildir++ folder of\n"
        "200000 files of 2 to 8 KB), apple-mail (an Apple Mail mailbox of 20000 .emlx files,\n"
        "every fifth partial with its attachment a file of its own), big-emlx (one 1024 MiB\n"
        ".emlx), big-partial (one .partial.emlx whose attachment is a 1024 MiB file), mbox\n"
        "(one mbox file of 1024 MiB; --mb 10240 for 10 GiB). Their baseline is cat alone.\n"
        "--cache: warm (the default), cold (needs root: the page cache is dropped before\n"
        "every run) or both; --cold is --cache cold. --format: the stores the converter\n"
        "writes, each beside the copy of its own layout (default: both).\n"
        "--flush-cost also runs the converter with fsync and sync_file_range turned into\n"
        "nothing (libquillmere-noflush.so preloaded): the difference is what flushing costs.\n"
        "--zip also packs each tree into a zip archive and converts the archive (in the first\n"
        "store), beside unpacking it with unzip and converting the unpacked tree.\n"
        "zip64: a sparse Zip64 archive with one message of N MiB (default 4200) and one after\n"
        "it past 4 GiB, converted with --dry-run.\n",
        stderr);
    return 2;
}

// A message of more than 4 GiB in a sparse Zip64 archive, converted with --dry-run (the
// mailbox would take as much disk space): the summary, the time and the peak memory.
int RunZip64(const std::string& ConverterArg, const std::string& WorkDir, std::int64_t Megabytes) {
    const std::string Converter = std::filesystem::absolute(ConverterArg).string();
    std::filesystem::create_directories(WorkDir);
    const std::string Zip = (std::filesystem::path(WorkDir) / "zip64.zip").string();
    WriteSparseZip64(Zip, static_cast<std::uint64_t>(Megabytes) * MiB);
    const std::string Output = (std::filesystem::path(WorkDir) / "out").string();
    const std::string Command =
        "\"" + Converter + "\" \"" + Zip + "\" \"" + Output + "\" --name Bench --dry-run 2>&1";
    std::FILE* Run = ::popen(Command.c_str(), "r");
    char Line[4096];
    while (Run && std::fgets(Line, sizeof Line, Run))
        if (std::strstr(Line, "Summary:") || std::strstr(Line, "Malformed") ||
            std::strstr(Line, "Skipped"))
            std::fputs(Line, stdout);
    if (!Run || ::pclose(Run) != 0) {
        std::fprintf(stderr, "the dry run of %s failed\n", Zip.c_str());
        return 1;
    }
    const TMeasure Dry = Measure({Converter, Zip, Output, "--name", "Bench", "--dry-run"}, false);
    std::printf("zip64: one entry of %.1f MiB, one after it past 4 GiB; dry run %.3f s (cpu %.3f "
                "s), peak %.1f MiB\n",
                static_cast<double>(Megabytes), Dry.Seconds, Dry.CpuSeconds, Dry.PeakMiB);
    std::filesystem::remove(Zip);
    return 0;
}

// One program the runner times, with the best of its runs.
struct TProgram {
    TProgram(std::string TheName, std::vector<std::string> TheArgv, std::string TheOutput,
             std::string ThePreload = {})
        : Name(std::move(TheName)), Argv(std::move(TheArgv)), Output(std::move(TheOutput)),
          Preload(std::move(ThePreload)) {}
    std::string Name;
    std::vector<std::string> Argv;
    std::string Output; // removed after each run
    std::string Preload;
    TMeasure Best{1e30, 1e30, 0};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    const std::string Command = argv[1];
    std::map<std::string, std::string> Options;
    bool Keep = false, Reuse = false, Cold = false, FlushCost = false, Zip = false;
    for (int I = 4; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (Arg == "--keep")
            Keep = true;
        else if (Arg == "--reuse")
            Reuse = true;
        else if (Arg == "--cold")
            Cold = true;
        else if (Arg == "--flush-cost")
            FlushCost = true;
        else if (Arg == "--zip")
            Zip = true;
        else if (Arg.rfind("--", 0) == 0 && I + 1 < argc)
            Options[Arg.substr(2)] = argv[++I];
        else
            return Usage();
    }
    auto Option = [&](const char* Name, std::int64_t Default) {
        return Options.count(Name) ? std::stoll(Options[Name]) : Default;
    };
    const auto Seed = static_cast<std::uint64_t>(Option("seed", 20260131));

    if (Command == "generate") {
        const std::string Scenario = argv[2];
        const TGeneratedTree Tree =
            Generate(Scenario, argv[3], Option("messages", DefaultMessages(Scenario)),
                     Option("mb", DefaultMegabytes(Scenario)), Seed);
        std::printf("%lld messages, %.1f MiB\n", static_cast<long long>(Tree.Messages),
                    static_cast<double>(Tree.Bytes) / MiB);
        return 0;
    }
    if (Command == "zip64")
        return RunZip64(argv[2], argv[3], Option("mb", 4200));
    if (Command != "run")
        return Usage();
    std::vector<std::string> Caches = SplitList(Options.count("cache") ? Options["cache"] : "warm");
    if (Cold)
        Caches = {"cold"};
    for (const std::string& Cache : Caches)
        if (Cache != "warm" && Cache != "cold")
            return Usage();
    if (std::find(Caches.begin(), Caches.end(), "cold") != Caches.end() && !CanDropCaches()) {
        std::fprintf(stderr,
                     "a cold run drops the page cache through %s before every run, which "
                     "needs root; run it as root or warm.\n",
                     DropCaches);
        return 1;
    }
    const std::vector<std::string> Stores =
        SplitList(Options.count("format") ? Options["format"] : "mbox,maildir");
    for (const std::string& Store : Stores)
        if (Store != "mbox" && Store != "maildir")
            return Usage();

    const std::string Converter = std::filesystem::absolute(argv[2]).string();
    const std::string Copier =
        Options.count("copy")
            ? std::filesystem::absolute(Options["copy"]).string()
            : (std::filesystem::absolute(argv[0]).parent_path() / "quillmere-copy").string();
    const std::string NoFlush =
        FlushCost ? (std::filesystem::absolute(argv[0]).parent_path() / "libquillmere-noflush.so")
                        .string()
                  : std::string();
    const std::filesystem::path Work = argv[3];
    const std::vector<std::string> Scenarios =
        SplitList(Options.count("scenarios") ? Options["scenarios"]
                                             : "realistic,small-files,big-message,long-line,"
                                               "late-date,no-date,header-heavy");
    const int Repeat = static_cast<int>(Option("repeat", 5));

    std::printf("%-12s %-5s %-7s %8s %7s | %7s %7s | %7s %7s %7s | %6s %6s %7s | %7s %7s | "
                "%6s | %s\n",
                "scenario", "cache", "store", "messages", "MiB", "copy s", "cat s", "conv s",
                "cpu s", "peakMiB", "/copy", "/cat", "MB/s", "dry s", "peakMiB", "flush", "load");
    for (const std::string& Scenario : Scenarios) {
        const std::filesystem::path Dir = Work / Scenario;
        const std::string Source = (Dir / "src").string();
        TGeneratedTree Tree;
        if (Reuse && std::filesystem::is_directory(Source)) {
            for (const auto& Entry : std::filesystem::directory_iterator(Dir))
                if (Entry.path().filename() != "src" && Entry.path().filename() != GeneratedFile)
                    std::filesystem::remove_all(Entry.path());
            if (!LoadTree(Dir, Tree))
                Tree = CountTree(Source, Scenario == "header-heavy");
        } else {
            std::filesystem::remove_all(Dir);
            Tree = GenerateInChild(Scenario, Source, Option("messages", DefaultMessages(Scenario)),
                                   Option("mb", DefaultMegabytes(Scenario)), Seed);
            SaveTree(Dir, Tree);
        }
        const bool Eml = IsEmlScenario(Scenario);

        // Every program of the scenario, run in turn, each run of one between runs of the
        // others: a drift of the machine's speed falls on all of them alike.
        std::vector<TProgram> Programs;
        const std::string CatOut = (Dir / "cat.out").string();
        Programs.emplace_back(
            "cat",
            std::vector<std::string>{"/bin/sh", "-c",
                                     Eml ? "find \"$1\" -type f -name '*.eml' -exec cat {} + > "
                                           "\"$2\""
                                         : "find \"$1\" -type f -exec cat {} + > \"$2\"",
                                     "sh", Source, CatOut},
            CatOut);
        for (const std::string& Store : Stores) {
            const std::string CopyOut = (Dir / ("copy-" + Store)).string();
            std::vector<std::string> Copy = {Copier, Source, CopyOut, "Bench"};
            if (Store == "maildir")
                Copy.push_back("--maildir");
            if (Eml)
                Programs.emplace_back("copy " + Store, Copy, CopyOut);
            const std::string Output = (Dir / ("out-" + Store)).string();
            const std::vector<std::string> Convert = {Converter, Source,     Output, "--name",
                                                      "Bench",   "--format", Store};
            Programs.emplace_back("convert " + Store, Convert, Output);
            // The same conversion writing nothing: its memory must stay where the real one's is.
            std::vector<std::string> DryRun = Convert;
            DryRun.push_back("--dry-run");
            Programs.emplace_back("dry " + Store, DryRun, Output);
            if (FlushCost)
                Programs.emplace_back("noflush " + Store, Convert, Output, NoFlush);
        }
        // The tree as a zip archive: converting the archive against unpacking it first.
        const std::string Archive = (Dir / "src.zip").string();
        if (Zip) {
            PackInChild(Source, Archive);
            const std::string Output = (Dir / "out-zip").string();
            Programs.emplace_back("zip convert",
                                  std::vector<std::string>{Converter, Archive, Output, "--name",
                                                           "Bench", "--format", Stores.front()},
                                  Output);
            const std::string Unpacked = (Dir / "unpacked").string();
            Programs.emplace_back(
                "unzip convert",
                std::vector<std::string>{
                    "/bin/sh", "-c",
                    "unzip -q \"$1\" -d \"$2\" && \"$3\" \"$2\" \"$4\" --name Bench --format "
                    "\"$5\"; status=$?; rm -rf \"$2\"; exit $status",
                    "sh", Archive, Unpacked, Converter, Output, Stores.front()},
                Output);
        }
        const auto Find = [&Programs](const std::string& Name) -> const TMeasure& {
            for (const TProgram& Program : Programs)
                if (Program.Name == Name)
                    return Program.Best;
            static const TMeasure None;
            return None;
        };

        for (const std::string& Cache : Caches) {
            const bool ColdRuns = Cache == "cold";
            for (TProgram& Program : Programs)
                Program.Best = TMeasure{1e30, 1e30, 0};
            if (!ColdRuns) {
                Measure(Programs[0].Argv, false); // warm the page cache
                std::filesystem::remove(CatOut);
            }
            const double LoadBefore = LoadAverage();
            for (int I = 0; I < Repeat; ++I)
                for (TProgram& Program : Programs) {
                    const TMeasure M = Measure(Program.Argv, ColdRuns, Program.Preload);
                    Program.Best.Seconds = std::min(Program.Best.Seconds, M.Seconds);
                    Program.Best.CpuSeconds = std::min(Program.Best.CpuSeconds, M.CpuSeconds);
                    Program.Best.PeakMiB = std::max(Program.Best.PeakMiB, M.PeakMiB);
                    std::filesystem::remove_all(Program.Output);
                }
            const double LoadAfter = LoadAverage();
            const TMeasure& Cat = Find("cat");
            const double MiBs = static_cast<double>(Tree.Bytes) / MiB;
            for (const std::string& Store : Stores) {
                const TMeasure& Copy = Find("copy " + Store);
                const TMeasure& Convert = Find("convert " + Store);
                const TMeasure& DryRun = Find("dry " + Store);
                // The copy's columns are empty where there is no copy baseline.
                char CopySeconds[16] = "      -", PerCopy[16] = "     -";
                if (Eml) {
                    std::snprintf(CopySeconds, sizeof CopySeconds, "%7.3f", Copy.Seconds);
                    std::snprintf(PerCopy, sizeof PerCopy, "%6.2f", Convert.Seconds / Copy.Seconds);
                }
                char Flush[16] = "-";
                if (FlushCost)
                    std::snprintf(Flush, sizeof Flush, "%5.1f%%",
                                  100.0 * (Convert.Seconds - Find("noflush " + Store).Seconds) /
                                      Convert.Seconds);
                std::printf("%-12s %-5s %-7s %8lld %7.1f | %s %7.3f | %7.3f %7.3f %7.1f | "
                            "%s %6.2f %7.1f | %7.3f %7.1f | %6s | %.1f-%.1f\n",
                            Scenario.c_str(), Cache.c_str(), Store.c_str(),
                            static_cast<long long>(Tree.Messages), MiBs, CopySeconds, Cat.Seconds,
                            Convert.Seconds, Convert.CpuSeconds, Convert.PeakMiB, PerCopy,
                            Convert.Seconds / Cat.Seconds,
                            static_cast<double>(Tree.Bytes) / 1e6 / Convert.Seconds, DryRun.Seconds,
                            DryRun.PeakMiB, Flush, LoadBefore, LoadAfter);
            }
            if (Zip) {
                const TMeasure& Packed = Find("zip convert");
                const TMeasure& Unzipped = Find("unzip convert");
                std::printf("%-12s %-5s zip %.1f MiB (%s): convert the zip %.3f s (cpu %.3f s, "
                            "peak %.1f MiB); unzip + convert %.3f s (cpu %.3f s, peak %.1f MiB); "
                            "ratio %.2f\n",
                            Scenario.c_str(), Cache.c_str(),
                            static_cast<double>(std::filesystem::file_size(Archive)) / MiB,
                            Stores.front().c_str(), Packed.Seconds, Packed.CpuSeconds,
                            Packed.PeakMiB, Unzipped.Seconds, Unzipped.CpuSeconds, Unzipped.PeakMiB,
                            Packed.Seconds / Unzipped.Seconds);
            }
            if (Tree.HeaderBytes > 0)
                std::printf("%-12s header blocks %.1f MiB (%.0f %% of the bytes); mbox "
                            "conversion CPU per header byte %.2f ns\n",
                            "", static_cast<double>(Tree.HeaderBytes) / MiB,
                            100.0 * static_cast<double>(Tree.HeaderBytes) /
                                static_cast<double>(Tree.Bytes),
                            Find("convert " + Stores.front()).CpuSeconds * 1e9 /
                                static_cast<double>(Tree.HeaderBytes));
            std::fflush(stdout);
        }
        if (!Keep && !Reuse)
            std::filesystem::remove_all(Dir);
    }
    std::printf(
        "Best of %d runs each (wall and CPU time, user + system, taken separately), every "
        "program's runs alternating with the others'. copy = quillmere-copy writing the "
        "store's layout (maildir: one file per message, tmp/ then cur/); /copy and /cat = "
        "convert wall time / baseline wall time; dry = the conversion with --dry-run; flush = "
        "the share of the conversion's time that flushing takes (--flush-cost); peak = "
        "maximum resident set size; load = the one-minute load average before and after.\n",
        Repeat);
    return 0;
}
