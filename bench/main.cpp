// quillmere-bench: generates benchmark trees and times quillmere-convert on them, side by
// side with `cat` reading and writing the same bytes (the physical limit), on a warm page
// cache. POSIX only. See bench/README.md.

#include "Generator.h"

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

// Runs Argv with standard output to /dev/null; its wall time and peak resident memory.
// Dirty pages of earlier runs are written out first and the file system is given a moment
// to settle the deletions of the run before (the journal frees their blocks in the
// background), so that no run pays for another's.
TMeasure Measure(const std::vector<std::string>& Argv) {
    ::sync();
    ::sleep(1);
    std::vector<char*> Args;
    for (const std::string& Arg : Argv)
        Args.push_back(const_cast<char*>(Arg.c_str()));
    Args.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto Start = std::chrono::steady_clock::now();
    pid_t Pid;
    if (posix_spawn(&Pid, Args[0], &Actions, nullptr, Args.data(), environ) != 0) {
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
    if (Scenario == "big-message")
        return GenerateBigMessage(Dir, Megabytes * MiB);
    if (Scenario == "long-line")
        return GenerateLongLine(Dir, Megabytes * MiB);
    if (Scenario == "late-date")
        return GenerateLateDate(Dir, Megabytes * MiB);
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

// The default size of each scenario, in MiB.
std::int64_t DefaultMegabytes(const std::string& Scenario) {
    if (Scenario == "long-line")
        return 200;
    if (Scenario == "late-date")
        return 100;
    return 1024;
}

int Usage() {
    std::fputs(
        "Usage:\n"
        "  quillmere-bench generate SCENARIO DIR [--mb N] [--messages N] [--seed N]\n"
        "  quillmere-bench run CONVERTER WORKDIR [--scenarios a,b,...] [--repeat N]\n"
        "                  [--mb N] [--messages N] [--seed N] [--keep]\n"
        "Scenarios: realistic (default 1024 MiB in 10000 messages), big-message (one 1024 MiB\n"
        "message), long-line (one 200 MiB line), late-date (100 MiB before the Date line).\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    const std::string Command = argv[1];
    std::map<std::string, std::string> Options;
    bool Keep = false;
    for (int I = 4; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (Arg == "--keep")
            Keep = true;
        else if (Arg.rfind("--", 0) == 0 && I + 1 < argc)
            Options[Arg.substr(2)] = argv[++I];
        else
            return Usage();
    }
    auto Option = [&](const char* Name, std::int64_t Default) {
        return Options.count(Name) ? std::stoll(Options[Name]) : Default;
    };
    const std::int64_t Messages = Option("messages", 10000);
    const auto Seed = static_cast<std::uint64_t>(Option("seed", 20260131));

    if (Command == "generate") {
        const std::string Scenario = argv[2];
        const TGeneratedTree Tree =
            Generate(Scenario, argv[3], Messages, Option("mb", DefaultMegabytes(Scenario)), Seed);
        std::printf("%lld messages, %.1f MiB\n", static_cast<long long>(Tree.Messages),
                    static_cast<double>(Tree.Bytes) / MiB);
        return 0;
    }
    if (Command != "run")
        return Usage();

    const std::string Converter = std::filesystem::absolute(argv[2]).string();
    const std::filesystem::path Work = argv[3];
    std::vector<std::string> Scenarios;
    std::stringstream List(Options.count("scenarios")
                               ? Options["scenarios"]
                               : "realistic,big-message,long-line,late-date");
    for (std::string Name; std::getline(List, Name, ',');)
        Scenarios.push_back(Name);
    const int Repeat = static_cast<int>(Option("repeat", 5));

    std::printf("%-12s %8s %7s | %7s %7s %7s | %7s %7s %6s %7s %7s %7s | %6s\n", "scenario",
                "messages", "MiB", "cat s", "cat cpu", "cat MiB", "conv s", "cpu s", "ratio",
                "msg/s", "MB/s", "peakMiB", "gen s");
    for (const std::string& Scenario : Scenarios) {
        const std::filesystem::path Dir = Work / Scenario;
        std::filesystem::remove_all(Dir);
        const std::string Source = (Dir / "src").string();
        const auto GenStart = std::chrono::steady_clock::now();
        const TGeneratedTree Tree = GenerateInChild(Scenario, Source, Messages,
                                                    Option("mb", DefaultMegabytes(Scenario)), Seed);
        const double GenSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - GenStart).count();

        const std::string CatOut = (Dir / "cat.out").string();
        const std::string Output = (Dir / "out").string();
        const std::vector<std::string> Cat = {
            "/bin/sh", "-c",   "find \"$1\" -type f -name '*.eml' -exec cat {} + > \"$2\"",
            "sh",      Source, CatOut};
        const std::vector<std::string> Convert = {Converter, Source, Output, "--name", "Bench"};

        Measure(Cat); // warm the page cache
        std::filesystem::remove(CatOut);
        TMeasure BestCat{1e30, 1e30, 0}, BestConvert{1e30, 1e30, 0};
        for (int I = 0; I < Repeat; ++I) {
            const TMeasure C = Measure(Cat);
            std::filesystem::remove(CatOut);
            const TMeasure Q = Measure(Convert);
            std::filesystem::remove_all(Output);
            BestCat.Seconds = std::min(BestCat.Seconds, C.Seconds);
            BestCat.CpuSeconds = std::min(BestCat.CpuSeconds, C.CpuSeconds);
            BestConvert.CpuSeconds = std::min(BestConvert.CpuSeconds, Q.CpuSeconds);
            BestCat.PeakMiB = std::max(BestCat.PeakMiB, C.PeakMiB);
            BestConvert.Seconds = std::min(BestConvert.Seconds, Q.Seconds);
            BestConvert.PeakMiB = std::max(BestConvert.PeakMiB, Q.PeakMiB);
        }
        const double MiBs = static_cast<double>(Tree.Bytes) / MiB;
        std::printf("%-12s %8lld %7.1f | %7.3f %7.3f %7.1f | %7.3f %7.3f %6.2f %7.0f %7.1f %7.1f | "
                    "%6.1f\n",
                    Scenario.c_str(), static_cast<long long>(Tree.Messages), MiBs, BestCat.Seconds,
                    BestCat.CpuSeconds, BestCat.PeakMiB, BestConvert.Seconds,
                    BestConvert.CpuSeconds, BestConvert.Seconds / BestCat.Seconds,
                    static_cast<double>(Tree.Messages) / BestConvert.Seconds,
                    static_cast<double>(Tree.Bytes) / 1e6 / BestConvert.Seconds,
                    BestConvert.PeakMiB, GenSeconds);
        std::fflush(stdout);
        if (!Keep)
            std::filesystem::remove_all(Dir);
    }
    std::printf(
        "Best of %d runs each (wall and CPU time, user + system, taken separately); ratio = "
        "convert wall time / cat wall time; peak = maximum resident set size.\n",
        Repeat);
    return 0;
}
