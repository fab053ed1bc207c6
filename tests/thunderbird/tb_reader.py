#!/usr/bin/env python3
"""Let the real Thunderbird read a "Local Folders" directory and report what it shows.

    python3 tb_reader.py LOCAL_FOLDERS_DIR [--json OUT] [--timeout S] [--keep]
                         [--store mbox|maildir] [--no-bodies] [--raw]

A copy of the directory becomes the only account ("Local Folders", mbox store,
or maildir with --store maildir) of a throw-away profile. Thunderbird starts headless with its remote-control
interface (Marionette) on a loopback port; a chrome-context script
(read_folders.js) makes it parse every mailbox and lists, per folder, each
message's subject, author, date and the body text its message pane shows.

Thunderbird runs inside its own network namespace (only a loopback device) and
its own PID namespace, so it reaches no network and every process of it dies
with the namespace, whichever way the run ends.

Python 3 standard library only. The directory given is never written to.
"""

import argparse
import ctypes
import fcntl
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The account's storeContractID: one file per folder (Thunderbird's default) or per message.
STORES = {"mbox": "@mozilla.org/msgstore/berkeleystore;1",
          "maildir": "@mozilla.org/msgstore/maildirstore;1"}
INSIDE_NAMESPACE = "QUILLMERE_TB_IN_NAMESPACE"


class ReaderUnavailable(Exception):
    """This machine cannot run the reader (no Thunderbird, no namespaces)."""


class ReaderFailed(Exception):
    """Thunderbird was started but did not deliver a report."""


def find_thunderbird(explicit=None):
    """Path of the Thunderbird binary, or None when it is not installed."""
    if explicit:
        return explicit if os.access(explicit, os.X_OK) else None
    return shutil.which("thunderbird")


# ---------------------------------------------------------------------------
# Outside: start the namespace and wait for the report.
# ---------------------------------------------------------------------------
def _unshare_command():
    """The unshare prefix that gives a private network and PID namespace, or
    None. An unprivileged user needs a user namespace to get them."""
    unshare = shutil.which("unshare")
    if not unshare:
        return None
    base = ["--net", "--pid", "--fork", "--kill-child"]
    for prefix in ([unshare], [unshare, "--map-root-user"]):
        probe = subprocess.run(prefix + base + ["true"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return prefix + base
    return None


def _die_with_parent():
    # Runs in the child before exec: the kernel sends it SIGKILL when the
    # process that started it ends, so an aborted test leaves nothing behind
    # (unshare --kill-child then takes the whole namespace down).
    PR_SET_PDEATHSIG = 1
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def unavailable_reason(thunderbird=None):
    """Why the reader cannot run on this machine, or None when it can."""
    if not find_thunderbird(thunderbird):
        return ("Thunderbird is not installed (Debian: apt-get install thunderbird)"
                if not thunderbird else "no Thunderbird at %s" % thunderbird)
    if not _unshare_command():
        return ("Thunderbird cannot be kept off the network here: "
                "'unshare --net --pid' (util-linux) is missing or not permitted")
    return None


def _processes_using(path):
    """Ids of the processes whose command line mentions path."""
    found = []
    needle = path.encode()
    for pid in os.listdir("/proc"):
        if pid.isdigit() and int(pid) != os.getpid():
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if needle in f.read():
                        found.append(int(pid))
            except OSError:
                pass  # gone meanwhile
    return found


def create_profile(profile, thunderbird=None):
    """Makes a profile as a new user's first step would, with "thunderbird
    -CreateProfile" (kept off the network, its profile list in a home of its
    own beside the profile): only times.json, no prefs.js, no accounts."""
    reason = unavailable_reason(thunderbird)
    if reason:
        raise ReaderUnavailable(reason)
    home = profile.rstrip("/") + "-home"
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"HOME": home, "MOZ_HEADLESS": "1", "MOZ_CRASHREPORTER_DISABLE": "1"})
    run = subprocess.run(_unshare_command() + [
        "--", find_thunderbird(thunderbird), "--headless", "-CreateProfile",
        "fresh %s" % profile], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
        timeout=120, preexec_fn=_die_with_parent)
    if run.returncode != 0 or not os.path.isdir(profile):
        raise ReaderFailed("-CreateProfile failed (%d)\n%s"
                           % (run.returncode, run.stdout.decode("utf-8", "replace")))


def read_profile(profile, thunderbird=None, timeout=120, keep=False):
    """Runs Thunderbird on the profile itself, with the accounts its own
    prefs.js holds (a user.js there adds only Marionette and a quiet start),
    and returns its report: "local_folders" is the directory of its Local
    Folders account, None when it has none. Thunderbird writes into the
    profile as it always does."""
    return read_local_folders(profile, thunderbird, timeout, keep, as_profile=True)


def read_local_folders(tree, thunderbird=None, timeout=120, keep=False, store="mbox",
                       as_profile=False, bodies=True, raw=False):
    """Runs Thunderbird on a copy of `tree` and returns its report (a dict).

    Raises ReaderUnavailable when Thunderbird or the namespaces are missing,
    ReaderFailed when the run gives no usable report or leaves a process
    behind. `timeout` bounds the whole run: past it every Thunderbird process
    is killed. Without `bodies` the message pane is not asked (each body is
    None): much faster for large trees. With `raw` each message also has the bytes
    Thunderbird serves for it ("raw_b64") and its attachments as libmime lists them."""
    reason = unavailable_reason(thunderbird)
    if reason:
        raise ReaderUnavailable(reason)
    run_dir = tempfile.mkdtemp(prefix="quillmere-tb-")
    try:
        report_path = os.path.join(run_dir, "report.json")
        cmd = _unshare_command() + [
            "--", sys.executable, os.path.abspath(__file__), tree,
            "--json", report_path, "--workdir", run_dir,
            "--thunderbird", find_thunderbird(thunderbird), "--timeout", str(timeout),
            "--store", store] + (["--as-profile"] if as_profile else []) + (
                [] if bodies else ["--no-bodies"]) + (["--raw"] if raw else [])
        env = dict(os.environ, **{INSIDE_NAMESPACE: "1"})
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        try:
            # The inside has its own deadline; this one is the hard stop.
            output, _ = proc.communicate(timeout=timeout + 30)
        except subprocess.TimeoutExpired:
            proc.kill()  # --kill-child ends the namespace and Thunderbird with it
            output, _ = proc.communicate()
            raise ReaderFailed("Thunderbird killed after %d s\n%s"
                               % (timeout + 30, output.decode("utf-8", "replace")))
        left = _processes_using(run_dir)
        if left:
            for pid in left:
                os.kill(pid, signal.SIGKILL)
            raise ReaderFailed("processes left behind: %s" % left)
        if not os.path.exists(report_path):
            raise ReaderFailed("no report (exit code %d)\n%s"
                               % (proc.returncode, output.decode("utf-8", "replace")))
        with open(report_path, encoding="utf-8") as f:
            report = json.load(f)
    finally:
        if keep:
            sys.stderr.write("tb_reader: work directory kept: %s\n" % run_dir)
        else:
            shutil.rmtree(run_dir, ignore_errors=True)
    if report.get("error"):
        raise ReaderFailed("%s\n%s" % (report["error"], "\n".join(report.get("log", []))))
    return report


# ---------------------------------------------------------------------------
# Inside the namespace: profile, Thunderbird, Marionette.
# ---------------------------------------------------------------------------
def _loopback_up():
    """A new network namespace has a loopback device that is down."""
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH14x", fcntl.ioctl(s, SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH14x", b"lo", flags | IFF_UP))


# The profile: one account whose directory is the copy, no first-run pages,
# no updates, telemetry or search indexing, Marionette on a free port.
def _profile_prefs(mail_dir, store):
    return {
        "marionette.port": 0,  # Thunderbird writes the port it took to MarionetteActivePort
        "mail.accountmanager.accounts": "account1",
        "mail.accountmanager.localfoldersserver": "server1",
        "mail.account.account1.server": "server1",
        "mail.server.server1.type": "none",
        "mail.server.server1.hostname": "Local Folders",
        "mail.server.server1.name": "Local Folders",
        "mail.server.server1.userName": "nobody",
        "mail.server.server1.directory": mail_dir,
        "mail.server.server1.storeContractID": STORES[store],
        "mail.provider.suppress_dialog_on_startup": True,
        "mail.shell.checkDefaultClient": False,
        "mailnews.start_page.enabled": False,
        "mail.rights.version": 1,
        "mail.inappnotifications.enabled": False,
        "mailnews.database.global.indexer.enabled": False,
        "app.update.disabledForTesting": True,
        "app.update.auto": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "datareporting.healthreport.uploadEnabled": False,
        "toolkit.telemetry.enabled": False,
        "toolkit.startup.max_resumed_crashes": -1,
        "extensions.update.enabled": False,
        "network.connectivity-service.enabled": False,
        "network.captive-portal-service.enabled": False,
        "intl.locale.requested": "en-US",
        "browser.dom.window.dump.enabled": True,
    }


def _write_profile(profile, mail_dir, store, accounts=True):
    """The user.js of the profile; without accounts only the start-up prefs,
    for a profile whose own prefs.js says which accounts it has."""
    os.makedirs(profile, exist_ok=not accounts)
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
        for name, value in _profile_prefs(mail_dir, store).items():
            if accounts or not name.startswith(("mail.account", "mail.server.")):
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))


class Marionette:
    """The few Marionette commands the reader needs. Each packet on the socket
    is the byte length of a JSON text, a colon and the text; a command is
    [0, id, name, params], its answer [1, id, error, result]."""

    def __init__(self, port, deadline):
        self._buffer = b""
        self._next_id = 0
        self._deadline = deadline
        while True:
            try:
                self._sock = socket.create_connection(("127.0.0.1", port), timeout=2)
                self._receive()  # the server's greeting
                return
            except (OSError, ValueError):
                if time.monotonic() > deadline:
                    raise TimeoutError("Marionette did not answer on port %d" % port)
                time.sleep(0.2)

    def close(self):
        self._sock.close()

    def _receive(self):
        self._sock.settimeout(max(0.5, self._deadline - time.monotonic()))
        while b":" not in self._buffer:
            self._buffer += self._recv_some()
        length, rest = self._buffer.split(b":", 1)
        size = int(length)
        while len(rest) < size:
            rest += self._recv_some()
        self._buffer = rest[size:]
        return json.loads(rest[:size].decode("utf-8"))

    def _recv_some(self):
        chunk = self._sock.recv(1 << 16)
        if not chunk:
            raise ConnectionError("Marionette closed the connection")
        return chunk

    def command(self, name, params=None):
        self._next_id += 1
        data = json.dumps([0, self._next_id, name, params or {}]).encode("utf-8")
        self._sock.sendall(b"%d:%s" % (len(data), data))
        while True:
            answer = self._receive()
            if answer[:2] == [1, self._next_id]:
                if answer[2]:
                    raise ReaderFailed("%s: %s" % (name, answer[2]))
                return answer[3]


def _start_thunderbird(binary, profile, home, log):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", INSIDE_NAMESPACE)}
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "TMPDIR": os.path.join(home, "tmp"),
        "MOZ_HEADLESS": "1",
        "MOZ_CRASHREPORTER_DISABLE": "1",
        "MOZ_DISABLE_AUTO_SAFE_MODE": "1",
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "TZ": "UTC",
    })
    os.makedirs(env["TMPDIR"])
    # --remote-allow-system-access: without it Thunderbird refuses the chrome
    # context that the reading script needs.
    return subprocess.Popen(
        [binary, "--headless", "--marionette", "--remote-allow-system-access",
         "--no-remote", "--profile", profile],
        stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env)


def _marionette_port(proc, profile, deadline):
    path = os.path.join(profile, "MarionetteActivePort")
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise ReaderFailed("Thunderbird ended at start-up with code %d" % proc.returncode)
        try:
            with open(path) as f:
                return int(f.read())
        except (OSError, ValueError):
            time.sleep(0.1)
    raise TimeoutError("Thunderbird did not open Marionette in time")


def _read_inside(tree, binary, timeout, work, store, as_profile=False, bodies=True,
                 raw=False):
    """Runs in the namespace: copies the tree into work, runs Thunderbird with
    a profile there, returns the report. With as_profile the tree is the
    profile."""
    deadline = time.monotonic() + timeout
    interfaces = sorted(name for _, name in socket.if_nameindex())
    if interfaces != ["lo"]:
        return {"error": "the namespace has network devices besides loopback: %s" % interfaces}
    home = os.path.join(work, "home")
    if as_profile:
        profile = tree
        # What an earlier run left: its port, and its lock, which names a process of
        # that run's namespace.
        for left in ("MarionetteActivePort", "lock"):
            if os.path.lexists(os.path.join(profile, left)):
                os.remove(os.path.join(profile, left))
        _write_profile(profile, None, store, accounts=False)
    else:
        mail_dir = os.path.join(work, "Local Folders")
        profile = os.path.join(work, "profile")
        # Thunderbird rewrites .msf files and adds Trash and Unsent Messages.
        shutil.copytree(tree, mail_dir, symlinks=True)
        _write_profile(profile, mail_dir, store)
    log_path = os.path.join(work, "thunderbird.log")
    report = {}
    started = time.monotonic()
    with open(log_path, "wb") as log:
        proc = _start_thunderbird(binary, profile, home, log)
        client = None
        try:
            client = Marionette(_marionette_port(proc, profile, deadline), deadline)
            session = client.command("WebDriver:NewSession", {"capabilities": {}})
            caps = session.get("capabilities", {})
            report["thunderbird"] = "%s %s" % (caps.get("browserName"),
                                               caps.get("browserVersion"))
            client.command("Marionette:SetContext", {"value": "chrome"})
            left_ms = int((deadline - time.monotonic() - 5) * 1000)
            client.command("WebDriver:SetTimeouts", {"script": max(left_ms, 1000)})
            with open(os.path.join(HERE, "read_folders.js"), encoding="utf-8") as f:
                script = f.read()
            result = client.command("WebDriver:ExecuteAsyncScript",
                                    {"script": script, "args": [{"bodies": bodies, "raw": raw}]})
            report.update(result.get("value", result) if isinstance(result, dict) else {})
        except (OSError, ValueError, TimeoutError, ConnectionError, ReaderFailed) as e:
            report["error"] = "%s: %s" % (type(e).__name__, e)
        finally:
            if client:
                try:
                    client.command("Marionette:Quit", {"flags": ["eForceQuit"]})
                except (OSError, ValueError, ConnectionError, ReaderFailed):
                    pass  # it may already be going
                client.close()
            try:
                proc.wait(timeout=max(1, min(20, deadline - time.monotonic())))
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                report.setdefault("warning", "Thunderbird did not quit; killed")
    report["seconds"] = round(time.monotonic() - started, 1)
    with open(log_path, "rb") as f:
        lines = f.read().decode("utf-8", "replace").splitlines()
    # Thunderbird's output without the GTK warnings of headless mode.
    report["log"] = [ln for ln in lines if ln.strip() and "gtk_icon_theme" not in ln][-200:]
    return report


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tree", help="the Local Folders directory to read (not changed)")
    ap.add_argument("--json", metavar="OUT", help="write the report here (else stdout)")
    ap.add_argument("--timeout", type=float, default=120,
                    help="seconds before every Thunderbird process is killed (120)")
    ap.add_argument("--thunderbird", help="the Thunderbird binary (default: from PATH)")
    ap.add_argument("--keep", action="store_true",
                    help="keep the work directory (profile, copy, Thunderbird's output)")
    ap.add_argument("--store", choices=sorted(STORES), default="mbox",
                    help="how the account stores messages (mbox)")
    ap.add_argument("--as-profile", action="store_true",
                    help="the directory is a profile: run Thunderbird on it with its own accounts")
    ap.add_argument("--no-bodies", action="store_true",
                    help="leave out the message pane: no body texts, much faster")
    ap.add_argument("--raw", action="store_true",
                    help="also report each message's bytes and its attachments")
    ap.add_argument("--workdir", help=argparse.SUPPRESS)  # set for the run in the namespace
    args = ap.parse_args(argv)
    tree = os.path.abspath(args.tree)
    if not os.path.isdir(tree):
        ap.error("not a directory: %s" % tree)

    if os.environ.get(INSIDE_NAMESPACE):
        _loopback_up()
        signal.signal(signal.SIGALRM, lambda *_: sys.exit("tb_reader: hard timeout"))
        signal.alarm(int(args.timeout) + 20)
        report = _read_inside(tree, args.thunderbird, args.timeout, args.workdir, args.store,
                              args.as_profile, not args.no_bodies, args.raw)
    else:
        try:
            report = read_local_folders(tree, args.thunderbird, args.timeout, args.keep,
                                        args.store, args.as_profile, not args.no_bodies,
                                        args.raw)
        except (ReaderUnavailable, ReaderFailed) as e:
            sys.exit("tb_reader: %s" % e)
    text = json.dumps(report, indent=1, ensure_ascii=False)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
