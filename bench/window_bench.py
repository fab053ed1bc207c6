#!/usr/bin/env python3
"""Times a conversion through the window program against the same conversion through
quillmere-convert --quiet, on the trees of quillmere-bench.

For each scenario and repeat: the command line converts the tree (its start-up, timed
apart with --version, is taken off); then the window program is started on an X display,
the source and target boxes are typed in, Convert is pressed, and the run is over when the
window's process has stopped working (no thread of it busy for a second, the output in
place). The window time runs from the key press to the end of the last busy moment, the
repaint after the run included. Prints both times and their ratio. A measuring tool, not
a test: nothing fails when a figure is poor.

    bench/window_bench.py qt    --window build/release/window/qt/quillmere \\
        --cli build/release/cli/quillmere-convert \\
        --generator build/release/bench/quillmere-bench /tmp/wbench
    bench/window_bench.py win32 --window build/windows/window/win32/quillmere.exe \\
        --cli build/windows/cli/quillmere-convert.exe \\
        --generator build/release/bench/quillmere-bench /tmp/wbench

Needs xdotool, and an X display (without one it runs itself again under xvfb-run); the
Win32 window and its command line run under wine in a prefix of their own.
"""

import argparse
import glob
import os
import resource
import shutil
import subprocess
import sys
import time

# Scenario name: the quillmere-bench generate arguments of its tree.
SCENARIOS = {
    "3k-small": ["small-files", "--messages", "3000"],
    "30k-small": ["small-files", "--messages", "30000"],
    "realistic": ["realistic"],
}
QUIET_SECONDS = 1.0  # no busy moment for this long: the run is over
SAMPLE_SECONDS = 0.002
BUSY_CPU_SECONDS = 0.0005  # more CPU than this in one sample is work, not a caret blink
RUN_TIMEOUT = 900


def run_quiet(command, env=None):
    subprocess.run(command, env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Toolkit:
    """How the programs are started and how paths are written for them."""

    def __init__(self, name, window, cli, work):
        self.name = name
        self.window = os.path.abspath(window)
        self.cli = os.path.abspath(cli)
        self.env = dict(os.environ)
        if name == "qt":
            home = os.path.join(work, "home")  # no Thunderbird profile: the target box is empty
            os.makedirs(home, exist_ok=True)
            self.env.update(HOME=home, QT_QPA_PLATFORM="xcb")
        else:
            prefix = os.path.join(work, "wineprefix")
            os.makedirs(prefix, exist_ok=True)
            self.env.update(WINEPREFIX=prefix, WINEDEBUG="-all",
                            WINEDLLOVERRIDES="mscoree,mshtml=")
            # A persistent server with the prefix's services, before anything is timed.
            subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            run_quiet(["wineboot", "--init"], env=self.env)

    def close(self):
        if self.name == "win32":
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def command(self, program, *args):
        return (["wine", program] if self.name == "win32" else [program]) + list(args)

    def path(self, path):
        return "Z:" + path.replace("/", "\\") if self.name == "win32" else path


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed_cli(kit, *args):
    """Wall-clock and CPU seconds of one run of the command line."""
    cpu = children_cpu()
    start = time.perf_counter()
    run_quiet(kit.command(kit.cli, *args), env=kit.env)
    return time.perf_counter() - start, children_cpu() - cpu


def cpu_seconds(pid):
    """CPU time of every thread of process pid so far."""
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout


def output_bytes(target):
    return sum(os.path.getsize(os.path.join(folder, name))
               for folder, _, names in os.walk(target) for name in names)


def output_complete(target, expected_bytes):
    """Every mailbox is in place (no scratch file left) and holds what the command line
    wrote."""
    total = 0
    for folder, _, names in os.walk(target):
        for name in names:
            if name.endswith(".tmp"):
                return False
            total += os.path.getsize(os.path.join(folder, name))
    return total == expected_bytes


def process_cpu(pid):
    """CPU seconds of process pid, threads that have ended included."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def timed_window(kit, source, target, expected_bytes):
    process = subprocess.Popen(kit.command(kit.window), env=kit.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Quillmere$").split()[0]
        time.sleep(1.0)  # the window settles: its first paint, the focus on the name box
        xdotool("windowfocus", "--sync", window)
        if kit.name == "qt":
            # Into the source box: second row under the header, below the menu bar.
            xdotool("mousemove", "--window", window, "300", "162", "click", "1")
        else:
            xdotool("key", "--window", window, "Tab")  # from the name box to the source box
        xdotool("type", "--delay", "2", kit.path(source))
        xdotool("key", "--delay", "20", "Tab", "Tab")  # past the Browse button
        xdotool("type", "--delay", "2", kit.path(target))
        # Past the Browse button and the check box, onto Convert.
        xdotool("key", "--delay", "20", "Tab", "Tab", "Tab")
        time.sleep(0.5)
        before = cpu_seconds(process.pid)
        first = process_cpu(process.pid)
        start = time.perf_counter()
        xdotool("key", "space")
        last_busy = start
        busy_cpu = first
        complete = None  # when the output was first seen complete
        while True:
            time.sleep(SAMPLE_SECONDS)
            now = time.perf_counter()
            cpu = cpu_seconds(process.pid)
            if cpu - before > BUSY_CPU_SECONDS:
                last_busy, busy_cpu = now, process_cpu(process.pid)
            before = cpu
            if complete is None and now - last_busy > 0.05:
                if output_complete(target, expected_bytes):
                    complete = now
            if complete is not None and now - last_busy > QUIET_SECONDS:
                return max(last_busy, complete) - start, busy_cpu - first
            if now - start > RUN_TIMEOUT:
                raise RuntimeError("the window's run did not end")
    finally:
        process.terminate()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("toolkit", choices=["qt", "win32"])
    parser.add_argument("workdir")
    parser.add_argument("--window", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--generator", required=True, help="quillmere-bench (Linux)")
    parser.add_argument("--scenarios", default="30k-small,realistic")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--verbose", action="store_true", help="print every run")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                               sys.executable] + sys.argv)

    work = os.path.abspath(args.workdir)
    os.makedirs(work, exist_ok=True)
    kit = Toolkit(args.toolkit, args.window, args.cli, work)
    try:
        start_up = [min(times) for times in zip(*(timed_cli(kit, "--version")
                                                    for _ in range(3)))]
        print(f"{args.toolkit}: command-line start-up {start_up[0]:.3f} s, CPU {start_up[1]:.3f} s"
              " (taken off its times)")
        print(f"{'scenario':<12} {'window s':>9} {'cli s':>9} {'ratio':>6}"
              f" {'window cpu s':>13} {'cli cpu s':>10} {'ratio':>6}")
        for scenario in args.scenarios.split(","):
            source = os.path.join(work, scenario, "src")
            target = os.path.join(work, scenario, "out")
            if not os.path.isdir(source):
                run_quiet([args.generator, "generate", SCENARIOS[scenario][0], source]
                          + SCENARIOS[scenario][1:])
            for message in glob.glob(source + "/**/*.eml", recursive=True):
                with open(message, "rb") as f:  # a warm page cache for every run
                    while f.read(1 << 20):
                        pass
            best = {"cli": [float("inf")] * 2, "window": [float("inf")] * 2}
            sizes = set()
            for _ in range(args.repeat):
                for timed in ("cli", "window"):
                    cli_bytes = output_bytes(target) if timed == "window" else 0
                    shutil.rmtree(target, ignore_errors=True)
                    os.makedirs(target)
                    subprocess.run(["sync"])
                    if timed == "cli":
                        # The file system settles the deletions first, as it does while the
                        # window starts.
                        time.sleep(1.5)
                        wall, cpu = timed_cli(kit, "--quiet", kit.path(source),
                                              kit.path(target), "--name", "Converted")
                        wall, cpu = wall - start_up[0], cpu - start_up[1]
                    else:
                        wall, cpu = timed_window(kit, source, target, cli_bytes)
                    best[timed] = [min(best[timed][0], wall), min(best[timed][1], cpu)]
                    sizes.add(output_bytes(target))
                    if args.verbose:
                        print(f"  {timed}: {wall:.3f} s, CPU {cpu:.3f} s, {sizes} bytes written",
                              flush=True)
            shutil.rmtree(target, ignore_errors=True)
            if len(sizes) != 1:  # the window wrote something else than the command line
                raise RuntimeError(f"{scenario}: outputs of different sizes {sizes}")
            (window, window_cpu), (cli, cli_cpu) = best["window"], best["cli"]
            print(f"{scenario:<12} {window:9.3f} {cli:9.3f} {window / cli:6.2f}"
                  f" {window_cpu:13.3f} {cli_cpu:10.3f} {window_cpu / cli_cpu:6.2f}", flush=True)
    finally:
        kit.close()


if __name__ == "__main__":
    main()
