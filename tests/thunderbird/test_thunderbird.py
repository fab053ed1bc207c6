#!/usr/bin/env python3
"""Thunderbird reads what quillmere-convert writes.

    python3 test_thunderbird.py --convert PATH/quillmere-convert [--thunderbird PATH]
                                [--timeout S] [--keep] [unittest options]

Each fixture tree (fixtures.py) is converted into a fresh "Local Folders"
directory and read by the real Thunderbird once (tb_reader.py); then again
into the Local Folders directory of a made-up profile whose account keeps one
file per message (maildir), which the converter must notice by itself, and
read by Thunderbird with that store. The tests
compare what Thunderbird shows with the source files: the folder tree, the
messages of every folder in order with their subject, author and date, the
body text of each message, read flags where the source sets them, and the
placeholders for rejected files.

A profile made with "thunderbird -CreateProfile" and opened once has no Local
Folders: the converter refuses it until --add-local-folders adds them, and
Thunderbird then shows the converted tree there.

Exit code 77 (a skip for CTest) when Thunderbird is not installed or cannot
be kept off the network here; the reason is printed.
"""

import argparse
import base64
import collections
import email
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
import source_kinds  # noqa: E402
import tb_reader  # noqa: E402

SKIP_EXIT_CODE = 77
OPTIONS = None  # the parsed command line, set by main()

# Folders Thunderbird adds to every Local Folders account by itself.
THUNDERBIRD_OWN = {"Trash", "Unsent Messages", "Outbox"}

# An odd zone for the converter, so that a placeholder date written in local
# time with a wrong zone shows up as a wrong date (POSIX form, no tzdata needed).
CONVERTER_TZ = "<+0545>-05:45"


def converter_command():
    """The converter must not be able to open a file without permissions. Root
    can, so as root it runs without the capabilities that override file
    permissions, as an ordinary user would."""
    if os.geteuid() != 0:
        return [OPTIONS.convert]
    return [shutil.which("setpriv"), "--bounding-set=-dac_override,-dac_read_search",
            OPTIONS.convert]


def convert(source, target, name, options=(), runs=None):
    """Runs quillmere-convert (without --name when name is None); returns the
    interval (in ms since the epoch) within which its placeholder dates must
    fall. The finished process is appended to runs when given; then a run that
    fails is the caller's to judge."""
    env = dict(os.environ, TZ=CONVERTER_TZ)
    started = time.time()
    naming = [] if name is None else ["--name", name]
    run = subprocess.run(converter_command() + [source, target, *naming, *options],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                         timeout=60)
    finished = time.time()
    if run.returncode != 0 and runs is None:
        raise AssertionError("quillmere-convert failed (%d):\n%s%s" % (
            run.returncode, run.stdout.decode("utf-8", "replace"),
            run.stderr.decode("utf-8", "replace")))
    if runs is not None:
        runs.append(run)
    return int(started) * 1000, int(finished + 1) * 1000


def name_order_key(name):
    """NTFS's order, as the converter sorts: UTF-16 code units after each character is
    upper-cased on its own (simple mapping; a character whose capital is several has
    none), ties broken by the name's own units."""
    upper = "".join(c.upper() if len(c.upper()) == 1 else c for c in name)
    return (upper.encode("utf-16-be", "surrogatepass"),
            name.encode("utf-16-be", "surrogatepass"))


def listed(path, want_files):
    """A directory's .eml files or subfolders in the order the converter
    takes them: by name, in NTFS's order."""
    with os.scandir(path) as entries:
        if want_files:
            names = [e.name for e in entries
                     if e.is_file() and e.name.lower().endswith(".eml")]
        else:
            names = [e.name for e in entries if e.is_dir()]
    return sorted(names, key=name_order_key)


MAX_NAME_UNITS = 55  # the longest folder name Thunderbird keeps as its file name


def utf16_units(text):
    return sum(2 if ord(c) > 0xFFFF else 1 for c in text)


def cut(name, units):
    """name cut to at most units UTF-16 units, blanks and full stops the cut
    leaves at the end removed."""
    kept = ""
    for c in name:
        if utf16_units(kept + c) > units:
            return kept.rstrip(" .")
        kept += c
    return kept


def case_key(name):
    """Thunderbird's case-blind form of a folder name: each character lowered
    on its own (U+0130 has the simple lowercase i), then decomposed (NFD), as
    names that differ only in normalisation look alike in its folder pane."""
    lowered = "".join("i" if c == "\u0130" else c.lower() if len(c.lower()) == 1 else c
                      for c in name)
    return unicodedata.normalize("NFD", lowered)


def expected_folders(folder, source, path, out):
    """{folder path as Thunderbird names it: (Folder, messages in listing
    order)} for the folder at source and everything below it."""
    if folder.appears():
        by_file = {m.file: m for m in folder.messages}
        out[path] = (folder, [by_file[name] for name in listed(source, True)])
    by_name = {c.name: c for c in folder.children}
    taken = set()
    for name in listed(source, False):
        child = by_name[name]
        if not child.appears():
            continue  # no folder, so no name taken from its siblings
        # A later sibling whose name clashes, in any letter case, gets the
        # first free "Name (n)", cut short to keep within the length limit.
        shown, n = child.shown, 1
        while case_key(shown) in taken:
            n += 1
            suffix = " (%d)" % n
            shown = cut(child.shown, MAX_NAME_UNITS - len(suffix)) + suffix
        taken.add(case_key(shown))
        expected_folders(child, os.path.join(source, name), path + (shown,), out)
    return out


def shown_lines(body):
    """The message pane's body text as lines, less the empty lines that
    Thunderbird puts before and after it."""
    return (body or "").strip("\n").split("\n")


def work_directory(cls, prefix):
    """A fresh directory for a test class, removed after its tests unless --keep asks to
    keep it (its path is printed then)."""
    work = tempfile.mkdtemp(prefix=prefix)
    if OPTIONS.keep:
        print("\nwork directory kept: %s" % work, file=sys.stderr)
    else:
        cls.addClassCleanup(shutil.rmtree, work, ignore_errors=True)
    return work


def make_maildir_profile(profile):
    """A profile whose Local Folders account keeps one file per message, as
    Thunderbird writes its prefs.js; returns its Local Folders directory."""
    local_folders = os.path.join(profile, "Mail", "Local Folders")
    os.makedirs(local_folders)
    prefs = {"mail.accountmanager.accounts": "account1",
             "mail.account.account1.server": "server1",
             "mail.accountmanager.localfoldersserver": "server1",
             "mail.server.server1.type": "none",
             "mail.server.server1.directory-rel": "[ProfD]Mail/Local Folders",
             "mail.server.server1.storeContractID": tb_reader.STORES["maildir"]}
    with open(os.path.join(profile, "prefs.js"), "w", encoding="utf-8") as f:
        f.write("// Mozilla User Preferences\n\n")
        for name, value in prefs.items():
            f.write('user_pref("%s", "%s");\n' % (name, value))
    return local_folders


class ConvertedTree:
    """Converts one fixture tree, lets Thunderbird read it once; the tests
    then compare Thunderbird's report with the source. Mixed into one
    TestCase per tree and store."""

    make_tree = None
    zipped = False  # converted from a zip archive of the tree
    options = ()  # more arguments for quillmere-convert
    store = "mbox"
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        work = work_directory(cls, "quillmere-tbtest-")
        tree = cls.make_tree()
        source = os.path.join(work, "source", tree.name)
        if cls.store == "maildir":
            target = make_maildir_profile(os.path.join(work, "profile"))
        else:
            target = os.path.join(work, "Local Folders")
        fixtures.write_tree(tree, source)
        converted = source
        if cls.zipped:  # the tree as a zip archive, which is converted instead
            converted = source + ".zip"
            fixtures.zip_tree(source, converted)
        cls.placeholder_window = convert(converted, target, tree.typed or tree.shown,
                                         cls.options)
        cls.top_folder = os.path.join(target, tree.shown)
        cls.expected = expected_folders(tree, source, (tree.shown,), {})
        started = time.monotonic()
        report = tb_reader.read_local_folders(target, OPTIONS.thunderbird,
                                              OPTIONS.timeout, OPTIONS.keep, cls.store)
        print("\n%s: %s read the tree in %.1f s" % (
            cls.__name__, report.get("thunderbird"), time.monotonic() - started),
            file=sys.stderr)
        cls.shown = {tuple(f["path"]): f for f in report["folders"]
                     if f["path"][0] not in THUNDERBIRD_OWN}

    def test_written_in_the_profiles_store(self):
        if self.store == "maildir":
            self.assertTrue(os.path.isdir(os.path.join(self.top_folder, "cur")))
        else:
            self.assertTrue(os.path.isfile(self.top_folder))

    def test_folder_tree_is_the_source_tree(self):
        self.assertEqual(sorted(self.shown), sorted(self.expected))
        errors = {path: f["error"] for path, f in self.shown.items() if "error" in f}
        self.assertEqual(errors, {})

    def test_each_folder_shows_its_messages_in_order(self):
        for path, (folder, messages) in self.expected.items():
            with self.subTest(folder="/".join(path)):
                self.assertIn(path, sorted(self.shown), "folder not shown")
                # A placeholder stands where its file is in the listing and
                # names the reason and the file. A message without a Date:
                # line is dated in either form, in the converter's zone.
                self.assertEqual(
                    [self.placeholder_of(m) or (m["subject"], m["author"], m["date_ms"])
                     for m in self.shown[path]["messages"]],
                    [(m.placeholder, m.file) if m.placeholder
                     else (m.subject, m.author, m.date_ms(self.store)) for m in messages])

    def test_bodies_read_as_in_the_source(self):
        for path, (folder, messages) in self.expected.items():
            shown = self.shown.get(path, {}).get("messages", [])
            if len(shown) != len(messages):
                continue  # reported by the test of the message lists
            for want, got in zip(messages, shown):
                if want.body is not None:
                    with self.subTest(file="/".join(path + (want.file,))):
                        self.assertEqual(shown_lines(got["body"]), want.body)

    def test_read_flags_are_kept(self):
        for path, (folder, messages) in self.expected.items():
            shown = self.shown.get(path, {}).get("messages", [])
            if len(shown) != len(messages):
                continue  # reported by the test of the message lists
            for want, got in zip(messages, shown):
                read = self.read_flag(want)
                if read is not None:
                    with self.subTest(file="/".join(path + (want.file,))):
                        self.assertEqual(got["read"], read)

    def read_flag(self, want):
        """The read flag Thunderbird must show, where it matters: with
        --mark-read every message is read and every placeholder unread."""
        if "--mark-read" in self.options:
            return not want.placeholder
        return want.read

    def test_placeholders_are_messages_of_their_own(self):
        first, last = self.placeholder_window
        for path, (folder, messages) in self.expected.items():
            shown = self.shown.get(path, {}).get("messages", [])
            for want, got in zip(messages, shown):
                if want.placeholder and self.placeholder_of(got):
                    with self.subTest(file="/".join(path + (want.file,))):
                        self.assertEqual(got["author"], "")
                        self.assertTrue(first <= got["date_ms"] <= last,
                                        "date %d not within the conversion [%d, %d]"
                                        % (got["date_ms"], first, last))
                        self.assertEqual(shown_lines(got["body"]), [">" + want.placeholder])

    @staticmethod
    def placeholder_of(shown):
        """(reason, file name) that a placeholder's subject gives, else None."""
        for reason in (fixtures.UNREADABLE, fixtures.NO_HEADERS):
            if shown["subject"].startswith(reason):
                rest = shown["subject"][len(reason):].strip()
                return reason, rest[1:-1] if rest.startswith("(") else rest
        return None


class FolderLayout(ConvertedTree, unittest.TestCase):
    make_tree = staticmethod(fixtures.layout_tree)


class MessageContent(ConvertedTree, unittest.TestCase):
    make_tree = staticmethod(fixtures.content_tree)


class FolderNames(ConvertedTree, unittest.TestCase):
    make_tree = staticmethod(fixtures.names_tree)


class MessageEntries(ConvertedTree, unittest.TestCase):
    make_tree = staticmethod(fixtures.entries_tree)


class MarkedRead(ConvertedTree, unittest.TestCase):
    make_tree = staticmethod(fixtures.entries_tree)
    options = ("--mark-read",)


class ZipArchive(ConvertedTree, unittest.TestCase):
    make_tree = staticmethod(fixtures.zip_archive_tree)
    zipped = True


def quoted_printable_bytes(text):
    """The bytes of a quoted-printable body, its line breaks kept as they stand (Python's
    quopri makes every one an LF)."""
    text = re.sub(rb"=\r?\n", b"", text)
    return re.sub(rb"=([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), text)


def attachments_served(raw):
    """{file name: decoded bytes} of the parts of a message that name a file."""
    found = {}
    for part in email.message_from_bytes(raw).walk():
        name = part.get_filename()
        if name is None or part.is_multipart():
            continue
        body = part.get_payload().encode("ascii", "surrogateescape")
        coding = part.get("Content-Transfer-Encoding", "").strip().lower()
        if coding == "base64":
            found[name] = base64.b64decode(body)
        elif coding == "quoted-printable":
            found[name] = quoted_printable_bytes(body)
        else:
            found[name] = body
    return found


class SourceKinds(unittest.TestCase):
    """One tree holding every kind of saved mail (source_kinds.py): Maildir++, an mbsync
    tree, an Apple Mail library folder and an exported bundle, a Takeout, an mboxo and an
    mboxrd file, an .eml folder and files that are no mail. Thunderbird must show every
    message once, in its folder, as its source has it, with the flags its source carries.

    In mbox form the tree's mbox files are also put into Local Folders as mailboxes of
    their own: Thunderbird must show each converted message as it shows it there."""

    store = "mbox"
    maxDiff = None
    ORACLE = "Read as a mailbox"  # the folder the source's mbox files are put into

    @classmethod
    def setUpClass(cls):
        work = work_directory(cls, "quillmere-tbkinds-")
        cls.kinds = source_kinds.write_tree(os.path.join(work, "source"))
        source = os.path.join(work, "source", source_kinds.TREE)
        if cls.store == "maildir":
            target = make_maildir_profile(os.path.join(work, "profile"))
        else:
            target = os.path.join(work, "Local Folders")
        runs = []
        convert(source, target, source_kinds.TREE, runs=runs)
        cls.conversion = runs[0]
        cls.output = cls.conversion.stdout.decode("utf-8", "replace")
        cls.oracles = {}
        if cls.store == "mbox":
            os.makedirs(os.path.join(target, cls.ORACLE + ".sbd"))
            open(os.path.join(target, cls.ORACLE), "wb").close()
            for n, (path, rel) in enumerate(sorted(cls.kinds.mbox_files.items())):
                name = "Source %d" % n
                shutil.copyfile(os.path.join(source, rel),
                                os.path.join(target, cls.ORACLE + ".sbd", name))
                cls.oracles[path] = (cls.ORACLE, name)
        report = tb_reader.read_local_folders(target, OPTIONS.thunderbird, OPTIONS.timeout,
                                              OPTIONS.keep, cls.store, raw=True)
        cls.shown = {tuple(f["path"]): f for f in report["folders"]
                     if f["path"][0] not in THUNDERBIRD_OWN}

    def converted(self):
        return {path: f for path, f in self.shown.items() if path[0] != self.ORACLE}

    def pairs(self):
        """(folder path, expected message, shown message) of every folder whose count is
        right (a wrong count is the message list test's)."""
        for path, messages in self.kinds.folders.items():
            shown = self.shown.get(path, {}).get("messages", [])
            if len(shown) == len(messages):
                for want, got in zip(messages, shown):
                    yield path, want, got

    def test_conversion_completes(self):
        self.assertEqual(self.conversion.returncode, 0,
                         self.output + self.conversion.stderr.decode("utf-8", "replace"))

    def test_folder_tree_is_the_tree_of_mail_folders(self):
        self.assertEqual(sorted(self.converted()), sorted(self.kinds.folders))
        errors = {path: f["error"] for path, f in self.shown.items() if "error" in f}
        self.assertEqual(errors, {})

    def test_every_message_once_in_its_folder(self):
        for path, messages in self.kinds.folders.items():
            with self.subTest(folder="/".join(path)):
                self.assertEqual(
                    [(m["subject"], m["author"], m["date_ms"])
                     for m in self.shown.get(path, {}).get("messages", [])],
                    [(m.subject, m.author, m.date_ms(self.store)) for m in messages])
        subjects = collections.Counter(m["subject"] for f in self.converted().values()
                                       for m in f["messages"])
        self.assertEqual({s: n for s, n in subjects.items() if n != 1}, {})

    def test_bodies_read_as_in_the_source(self):
        for path, want, got in self.pairs():
            if want.body is not None:
                with self.subTest(message=want.subject):
                    lines = shown_lines(got["body"])
                    # Attachments may follow the text of a message that has them.
                    self.assertEqual(lines[:len(want.body)] if want.attachments else lines,
                                     want.body)
                    self.assertNotIn("<plist", got["body"] or "")

    def test_flags_as_the_source_sets_them(self):
        for path, want, got in self.pairs():
            if want.flags is not None:
                with self.subTest(message=want.subject):
                    self.assertEqual(got["flags"] & source_kinds.SHOWN_FLAGS, want.flags,
                                     "flags 0x%x" % got["flags"])

    def test_attachments_of_partial_messages_are_the_files(self):
        for path, want, got in self.pairs():
            if want.attachments is not None:
                with self.subTest(message=want.subject):
                    served = attachments_served(base64.b64decode(got["raw_b64"]))
                    self.assertEqual({n: served.get(n) for n in want.attachments},
                                     want.attachments)
                    self.assertEqual(sorted(a["name"] for a in got["attachments"]),
                                     sorted(want.attachments))

    def test_files_that_are_no_mail_are_counted_once(self):
        lines = [ln for ln in self.output.splitlines() if "Not converted: " in ln]
        self.assertEqual(len(lines), 1, self.output)
        self.assertRegex(lines[0], r"\b1 \.msg\b")
        self.assertRegex(lines[0], r"\b1 \.pst\b")

    def test_mbox_files_show_as_thunderbird_shows_them_opened_as_mailboxes(self):
        if not self.oracles:
            self.skipTest("an mbox file is a mailbox only in mbox form")

        def seen(folder):
            return [(m["subject"], m["author"], m["date_ms"], shown_lines(m["body"]),
                     sorted(a["name"] for a in m["attachments"]))
                    for m in self.shown.get(folder, {}).get("messages", [])]
        for path, oracle in self.oracles.items():
            with self.subTest(folder="/".join(path)):
                self.assertTrue(seen(oracle), "Thunderbird shows no message in the file")
                self.assertEqual(seen(path), seen(oracle))


class MaildirSourceKinds(SourceKinds):
    store = "maildir"


# Thunderbird's folder flags for its own folders (nsMsgFolderFlags): Trash,
# SentMail, Drafts, Queue, Inbox, Archive, Templates, Junk.
OWN_FOLDER_FLAGS = (0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x4000 | 0x400000
                    | 0x40000000)


class SpecialFolderNames(unittest.TestCase):
    """Source folders named like Thunderbird's own ones (INBOX, Trash),
    converted without --name: every message is shown once, in an ordinary
    folder under the stamped name; Thunderbird's own folders stay empty."""

    store = "mbox"

    @classmethod
    def setUpClass(cls):
        work = work_directory(cls, "quillmere-tbtest-")
        if cls.store == "maildir":
            target = make_maildir_profile(os.path.join(work, "profile"))
        else:
            target = os.path.join(work, "Local Folders")
        cls.trees = fixtures.special_name_trees()
        for tree in cls.trees:
            source = os.path.join(work, "source", tree.name)
            fixtures.write_tree(tree, source)
            convert(source, target, None)
        report = tb_reader.read_local_folders(target, OPTIONS.thunderbird,
                                              OPTIONS.timeout, OPTIONS.keep, cls.store)
        cls.folders = report["folders"]

    def expected_places(self):
        """{subject: pattern of the folder path that must show it}"""
        places = {}

        def walk(folder, pattern):
            for m in folder.messages:
                places[m.subject] = pattern
            for child in folder.children:
                walk(child, pattern + "/" + re.escape(child.shown))

        for tree in self.trees:
            walk(tree, re.escape(tree.shown) + r"-\d{8}-\d{6}")
        return places

    def test_every_message_is_shown_once_in_an_ordinary_folder(self):
        shown = {}
        for f in self.folders:
            for m in f["messages"]:
                shown.setdefault(m["subject"], []).append(f)
        for subject, pattern in self.expected_places().items():
            with self.subTest(message=subject):
                places = shown.get(subject, [])
                self.assertEqual(len(places), 1, ["/".join(f["path"]) for f in places])
                self.assertRegex("/".join(places[0]["path"]), "^%s$" % pattern)
                self.assertEqual(places[0]["flags"] & OWN_FOLDER_FLAGS, 0,
                                 "in one of Thunderbird's own folders")

    def test_thunderbirds_own_folders_hold_nothing(self):
        for f in self.folders:
            if f["flags"] & OWN_FOLDER_FLAGS:
                with self.subTest(folder="/".join(f["path"])):
                    self.assertEqual([m["subject"] for m in f["messages"]], [])


# The same trees written into a profile that keeps one file per message.
class MaildirFolderLayout(FolderLayout):
    store = "maildir"


class MaildirMessageContent(MessageContent):
    store = "maildir"


class MaildirMessageEntries(MessageEntries):
    store = "maildir"


class MaildirSpecialFolderNames(SpecialFolderNames):
    store = "maildir"


class FreshProfile(unittest.TestCase):
    """A profile as "thunderbird -CreateProfile" makes it, opened once by
    Thunderbird: it has no Local Folders, and the converter says so and writes
    nothing; with --add-local-folders it adds them and Thunderbird shows the
    converted tree in them."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        work = work_directory(cls, "quillmere-tbfresh-")
        cls.profile = os.path.join(work, "profile")
        cls.target = os.path.join(cls.profile, "Mail", "Local Folders")
        tb_reader.create_profile(cls.profile, OPTIONS.thunderbird)
        cls.opened = tb_reader.read_profile(cls.profile, OPTIONS.thunderbird, OPTIONS.timeout,
                                            OPTIONS.keep)
        tree = fixtures.layout_tree()
        source = os.path.join(work, "source", tree.name)
        fixtures.write_tree(tree, source)
        name = tree.typed or tree.shown
        cls.refused = subprocess.run(converter_command() + [source, cls.target, "--name", name],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        cls.written_when_refused = os.path.exists(cls.target)
        convert(source, cls.target, name, ("--add-local-folders",))
        cls.expected = expected_folders(tree, source, (tree.shown,), {})
        cls.report = tb_reader.read_profile(cls.profile, OPTIONS.thunderbird, OPTIONS.timeout,
                                            OPTIONS.keep)
        cls.shown = {tuple(f["path"]): f for f in cls.report["folders"]
                     if f["path"][0] not in THUNDERBIRD_OWN}

    def test_thunderbird_gives_a_fresh_profile_no_local_folders(self):
        self.assertIsNone(self.opened["local_folders"])
        self.assertTrue(os.path.isfile(os.path.join(self.profile, "prefs.js")))

    def test_the_converter_says_so_and_writes_nothing(self):
        self.assertEqual(self.refused.returncode, 2)
        self.assertEqual(
            self.refused.stderr.decode("utf-8"),
            "quillmere-convert: Thunderbird's profile \"%s\" has no Local Folders, so "
            "Thunderbird would not show the converted folders: close Thunderbird and add "
            "them with --add-local-folders\n" % self.profile)
        self.assertFalse(self.written_when_refused)

    def test_added_local_folders_show_the_converted_tree(self):
        self.assertEqual(self.report["local_folders"], self.target)
        self.assertEqual(sorted(self.shown), sorted(self.expected))
        for path, (folder, messages) in self.expected.items():
            with self.subTest(folder="/".join(path)):
                self.assertEqual(len(self.shown[path]["messages"]), len(messages))

    def test_thunderbird_keeps_the_account_and_the_backup_stays(self):
        with open(os.path.join(self.profile, "prefs.js"), encoding="utf-8") as f:
            prefs = f.read()
        self.assertIn('user_pref("mail.accountmanager.localfoldersserver", "server1");', prefs)
        self.assertIn('user_pref("mail.server.server1.type", "none");', prefs)
        backups = [n for n in os.listdir(self.profile)
                   if n.startswith("prefs.js.quillmere-backup-")]
        self.assertEqual(len(backups), 1, backups)


def main():
    global OPTIONS
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--convert", required=True, help="the quillmere-convert program")
    ap.add_argument("--thunderbird", help="the Thunderbird binary (default: from PATH)")
    ap.add_argument("--timeout", type=float, default=120,
                    help="seconds one Thunderbird run may take before it is killed")
    ap.add_argument("--keep", action="store_true",
                    help="keep the work directories (source, output, profile)")
    OPTIONS, rest = ap.parse_known_args()
    reason = tb_reader.unavailable_reason(OPTIONS.thunderbird)
    if not reason and os.geteuid() == 0 and not shutil.which("setpriv"):
        reason = ("running as root without 'setpriv' (util-linux): a file without "
                  "permissions would still be readable to the converter")
    if reason:
        print("SKIPPED: %s" % reason)
        return SKIP_EXIT_CODE
    if not os.access(OPTIONS.convert, os.X_OK):
        print("quillmere-convert not found: %s" % OPTIONS.convert)
        return 1
    started = time.monotonic()
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    print("Thunderbird test took %.1f s" % (time.monotonic() - started))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
