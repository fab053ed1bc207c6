// quillmere-bench: generates benchmark trees and times quillmere-convert on them, side by
// side with two baselines: quillmere-copy, which writes the same layout with plain read and
// write calls, and `cat` reading and writing the same bytes. On a warm page cache, or with
// --cold on a cold one. POSIX only. See bench/README.md.

#include "bench/Generator.h"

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
void SaveTree(const std::filesystem::path& Dir, const TGeneratedTree& Tree) {
    if (std::FILE* File = std::fopen((Dir / "generated").string().c_str(), "w")) {
        std::fprintf(File, "%lld %lld %lld\n", static_cast<long long>(Tree.Messages),
                     static_cast<long long>(Tree.Bytes), static_cast<long long>(Tree.HeaderBytes));
        std::fclose(File);
    }
}

bool LoadTree(const std::filesystem::path& Dir, TGeneratedTree& Tree) {
    std::FILE* File = std::fopen((Dir / "generated").string().c_str(), "r");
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

int Usage() {
    std::fputs(
        "Usage:\n"
        "  quillmere-bench generate SCENARIO DIR [--mb N] [--messages N] [--seed N]\n"
        "  quillmere-bench run CONVERTER WORKDIR [--scenarios a,b,...] [--repeat N] [--cold]\n"
        "                  [--mb N] [--messages N] [--seed N] [--keep] [--reuse]\n"
        "                  [--copy PATH] [--format mbox|maildir] [--flush-cost]\n"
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
        "--format is handed to the converter (default: none, which writes mailbox files).\n"
        "--flush-cost also runs the converter with fsync and sync_file_range turned into\n"
        "nothing (libquillmere-noflush.so preloaded): the difference is what flushing costs.\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    const std::string Command = argv[1];
    std::map<std::string, std::string> Options;
    bool Keep = false, Reuse = false, Cold = false, FlushCost = false;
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
    if (Command != "run")
        return Usage();
    if (Cold && !CanDropCaches()) {
        std::fprintf(stderr,
                     "--cold drops the page cache through %s before every run, which "
                     "needs root; run it as root or without --cold.\n",
                     DropCaches);
        return 1;
    }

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
    std::vector<std::string> Scenarios;
    std::stringstream List(Options.count("scenarios")
                               ? Options["scenarios"]
                               : "realistic,small-files,big-message,long-line,late-date,"
                                 "no-date,header-heavy");
    for (std::string Name; std::getline(List, Name, ',');)
        Scenarios.push_back(Name);
    const int Repeat = static_cast<int>(Option("repeat", 5));

    std::printf("%s page cache%s\n", Cold ? "Cold" : "Warm",
                Options.count("format") ? (", --format " + Options["format"]).c_str() : "");
    std::printf("%-12s %8s %7s | %7s %7s | %7s %7s | %7s %7s %7s | %6s %6s %7s | %7s %7s | %6s\n",
                "scenario", "messages", "MiB", "copy s", "peakMiB", "cat s", "peakMiB", "conv s",
                "cpu s", "peakMiB", "/copy", "/cat", "MB/s", "dry s", "peakMiB", "gen s");
    for (const std::string& Scenario : Scenarios) {
        const std::filesystem::path Dir = Work / Scenario;
        const std::string Source = (Dir / "src").string();
        const auto GenStart = std::chrono::steady_clock::now();
        TGeneratedTree Tree;
        if (Reuse && std::filesystem::is_directory(Source)) {
            for (const char* Leftover : {"copy", "cat.out", "out"})
                std::filesystem::remove_all(Dir / Leftover);
            if (!LoadTree(Dir, Tree))
                Tree = CountTree(Source, Scenario == "header-heavy");
        } else {
            std::filesystem::remove_all(Dir);
            Tree = GenerateInChild(Scenario, Source, Option("messages", DefaultMessages(Scenario)),
                                   Option("mb", DefaultMegabytes(Scenario)), Seed);
            SaveTree(Dir, Tree);
        }
        const bool Eml = IsEmlScenario(Scenario);
        const double GenSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - GenStart).count();

        const std::string CopyOut = (Dir / "copy").string();
        const std::string CatOut = (Dir / "cat.out").string();
        const std::string Output = (Dir / "out").string();
        const std::vector<std::string> Copy = {Copier, Source, CopyOut, "Bench"};
        const std::vector<std::string> Cat = {
            "/bin/sh",
            "-c",
            Eml ? "find \"$1\" -type f -name '*.eml' -exec cat {} + > \"$2\""
                : "find \"$1\" -type f -exec cat {} + > \"$2\"",
            "sh",
            Source,
            CatOut};
        std::vector<std::string> Convert = {Converter, Source, Output, "--name", "Bench"};
        if (Options.count("format"))
            Convert.insert(Convert.end(), {"--format", Options["format"]});
        // The same conversion writing nothing: its memory must stay where the real one's is.
        std::vector<std::string> DryRun = Convert;
        DryRun.push_back("--dry-run");

        if (!Cold) {
            Measure(Cat, false); // warm the page cache
            std::filesystem::remove(CatOut);
        }
        TMeasure BestCopy{1e30, 1e30, 0}, BestCat{1e30, 1e30, 0}, BestConvert{1e30, 1e30, 0},
            BestDryRun{1e30, 1e30, 0}, BestNoFlush{1e30, 1e30, 0};
        auto Take = [](TMeasure& Best, const TMeasure& M) {
            Best.Seconds = std::min(Best.Seconds, M.Seconds);
            Best.CpuSeconds = std::min(Best.CpuSeconds, M.CpuSeconds);
            Best.PeakMiB = std::max(Best.PeakMiB, M.PeakMiB);
        };
        for (int I = 0; I < Repeat; ++I) {
            if (Eml) {
                Take(BestCopy, Measure(Copy, Cold));
                std::filesystem::remove_all(CopyOut);
            }
            Take(BestCat, Measure(Cat, Cold));
            std::filesystem::remove(CatOut);
            Take(BestConvert, Measure(Convert, Cold));
            std::filesystem::remove_all(Output);
            Take(BestDryRun, Measure(DryRun, Cold));
            if (FlushCost) {
                Take(BestNoFlush, Measure(Convert, Cold, NoFlush));
                std::filesystem::remove_all(Output);
            }
        }
        const double MiBs = static_cast<double>(Tree.Bytes) / MiB;
        // The copy's columns are empty where there is no copy baseline.
        char CopySeconds[16] = "      -", CopyPeak[16] = "      -", PerCopy[16] = "     -";
        if (Eml) {
            std::snprintf(CopySeconds, sizeof CopySeconds, "%7.3f", BestCopy.Seconds);
            std::snprintf(CopyPeak, sizeof CopyPeak, "%7.1f", BestCopy.PeakMiB);
            std::snprintf(PerCopy, sizeof PerCopy, "%6.2f", BestConvert.Seconds / BestCopy.Seconds);
        }
        std::printf("%-12s %8lld %7.1f | %s %s | %7.3f %7.1f | %7.3f %7.3f %7.1f | %s "
                    "%6.2f %7.1f | %7.3f %7.1f | %6.1f\n",
                    Scenario.c_str(), static_cast<long long>(Tree.Messages), MiBs, CopySeconds,
                    CopyPeak, BestCat.Seconds, BestCat.PeakMiB, BestConvert.Seconds,
                    BestConvert.CpuSeconds, BestConvert.PeakMiB, PerCopy,
                    BestConvert.Seconds / BestCat.Seconds,
                    static_cast<double>(Tree.Bytes) / 1e6 / BestConvert.Seconds, BestDryRun.Seconds,
                    BestDryRun.PeakMiB, GenSeconds);
        if (FlushCost)
            std::printf("%-12s without flushing: %.3f s (cpu %.3f s); flushing costs %.3f s, "
                        "%.1f %% of the conversion\n",
                        Scenario.c_str(), BestNoFlush.Seconds, BestNoFlush.CpuSeconds,
                        BestConvert.Seconds - BestNoFlush.Seconds,
                        100.0 * (BestConvert.Seconds - BestNoFlush.Seconds) / BestConvert.Seconds);
        if (Tree.HeaderBytes > 0)
            std::printf("%-12s header blocks %.1f MiB (%.0f %% of the bytes); conversion CPU "
                        "per header byte %.2f ns\n",
                        "", static_cast<double>(Tree.HeaderBytes) / MiB,
                        100.0 * static_cast<double>(Tree.HeaderBytes) /
                            static_cast<double>(Tree.Bytes),
                        BestConvert.CpuSeconds * 1e9 / static_cast<double>(Tree.HeaderBytes));
        std::fflush(stdout);
        if (!Keep && !Reuse)
            std::filesystem::remove_all(Dir);
    }
    std::printf("Best of %d runs each (wall and CPU time, user + system, taken separately); "
                "/copy and /cat = convert wall time / baseline wall time; dry = the conversion "
                "with --dry-run, into a target that does not exist; peak = maximum "
                "resident set size.\n",
                Repeat);
    return 0;
}
