"""The source trees of .eml files that the Thunderbird test converts, and what
Thunderbird must show for each of them.

A tree is a Folder: its name on disk, the folder name Thunderbird must show
for it, its messages and its subfolders. A Message holds the bytes of one
.eml file and either the subject, author, date and body lines Thunderbird
must show, or the reason of the placeholder that stands in for it.
"""

import dataclasses
import email.utils
import os
import zipfile
from typing import Dict, List, Optional

# The converter's zone in the test (test_thunderbird.py), east of Thunderbird's UTC.
CONVERTER_UTC_OFFSET = 5 * 3600 + 45 * 60

# Placeholder reasons, as the converter writes them.
UNREADABLE = "Malformed EML: unable to read file"
NO_HEADERS = "Malformed EML: missing required headers"


@dataclasses.dataclass
class Message:
    file: str
    data: bytes = b""
    subject: str = ""
    author: str = ""
    date: str = ""  # RFC 5322 form, as in the Date: line
    body: Optional[List[str]] = None  # lines the message pane must show
    placeholder: Optional[str] = None  # the reason, for a file the converter rejects
    unreadable: bool = False  # written with no permissions at all
    read: Optional[bool] = None  # the read flag Thunderbird must show, where it matters
    mtime: Optional[int] = None  # the file's last change (seconds since the epoch), if set
    # Without a Date: line, dated in the converter's local time: by the separator line in
    # mbox form, by a Date: line with the converter's zone in maildir form.
    converter_dated: bool = False
    # Thunderbird's Read, Replied, Marked and Forwarded flags the message must show, where
    # its source carries flags (source_kinds.py).
    flags: Optional[int] = None
    # {file name: bytes} of the attachments Thunderbird must serve, where they matter.
    attachments: Optional[Dict[str, bytes]] = None

    def date_ms(self, store="mbox"):
        shown = int(email.utils.parsedate_to_datetime(self.date).timestamp() * 1000)
        if self.converter_dated and store == "maildir":
            return shown - CONVERTER_UTC_OFFSET * 1000
        return shown


@dataclasses.dataclass
class Folder:
    name: str  # on disk
    shown: str  # the folder name Thunderbird shows (before "Name (2)" for clashes)
    messages: List[Message] = dataclasses.field(default_factory=list)
    children: List["Folder"] = dataclasses.field(default_factory=list)
    typed: Optional[str] = None  # for a top folder: the --name given, when not shown
    others: List[str] = dataclasses.field(default_factory=list)  # files that are not .eml

    def appears(self):
        """A folder appears in Thunderbird when it holds messages, directly or
        deeper down (a folder with only subfolders gets an empty mailbox
        beside their directory)."""
        return bool(self.messages) or any(c.appears() for c in self.children)


def eml(subject, author, date, body, *, encoding="utf-8", charset="utf-8",
        newline="\r\n", bom=b"", date_first=False):
    """An .eml file: a few header lines, an empty line, the body lines."""
    headers = ["From: " + author, "Date: " + date]
    if date_first:
        headers.reverse()
        headers.insert(0, "Received: from mx.example.org by mail.example.org")
    headers += ["To: Quillmere Test <test@example.org>", "Subject: " + subject,
                "MIME-Version: 1.0",
                "Content-Type: text/plain; charset=" + charset,
                "Content-Transfer-Encoding: 8bit"]
    text = newline.join(headers + [""] + body) + newline
    return bom + text.encode(encoding)


def message(file, subject, author, date, body, **encoding):
    return Message(file=file, data=eml(subject, author, date, body, **encoding),
                   subject=subject, author=author, date=date, body=body)


def simple(file, n):
    """An ordinary message, told apart from the others by n."""
    return message(file, "Message %d" % n, "Sender %d <sender%d@example.org>" % (n, n),
                   "Tue, %02d Mar 2026 %02d:15:00 +0100" % (n % 28 + 1, n % 24),
                   ["Body of message %d." % n])


# --- Tree 1: the folder layout --------------------------------------------
# The top folder holds no .eml file (the usual case: the user picks a folder
# of folders); names with spaces and non-ASCII letters; a folder three levels
# down; "Inbox" and " Inbox", which both give the name "Inbox"; a folder that
# only has subfolders; folders with nothing in them, or with no .eml file
# anywhere below them, which do not appear.
def layout_tree():
    return Folder("Mail export", "Converted", children=[
        Folder("Inbox", "Inbox", [simple("a.eml", 1), simple("b.eml", 2)], [
            Folder("Old", "Old", [simple("old.eml", 3)], [
                Folder("Older", "Older", [simple("older.eml", 4)]),
            ]),
        ]),
        Folder(" Inbox", "Inbox", [simple("clash.eml", 5)]),
        Folder("Entwürfe", "Entwürfe", [simple("entwurf.eml", 6)]),
        Folder("Входящие", "Входящие", children=[
            Folder("Архив 2019", "Архив 2019", [simple("1.eml", 7), simple("2.eml", 8)]),
        ]),
        Folder("Sent Items (old)", "Sent Items (old)", [simple("sent.eml", 9)]),
        Folder("Projects", "Projects", children=[
            Folder("Quillmere", "Quillmere", [simple("q.eml", 10)]),
            Folder("Nothing yet", "Nothing yet"),
        ]),
        Folder("Empty", "Empty"),
        Folder("Attachments", "Attachments", children=[
            Folder("2019", "2019", children=[
                Folder("Scans", "Scans", others=["report.pdf"]),
            ]),
        ]),
    ])


# --- Tree 2: message content -----------------------------------------------
FROM_LINES = [
    "Lines that look like mbox separators:",
    "From here, not quoted in the source.",
    ">From here, quoted once in the source.",
    ">>From here, quoted twice.",
    "From",
    "from lower case",
    "From:no space",
    "",
    "From - Sat Jan 31 08:41:30 2026",
    "Subject: not a new message",
    "X-Header: neither",
    "",
    "Last line.",
]

ACCENTS = ["Grüße aus Köln: Käse, Öl, Übermaß, café, naïve, £5, ½, ©"]


def content_tree():
    latin1 = message("latin1.eml", "Grüße aus Köln", "Jürgen Müller <jm@example.de>",
                     "Wed, 07 Jan 2026 10:00:00 +0100", ACCENTS,
                     encoding="latin-1", charset="iso-8859-1")
    utf16le = message("utf16le.eml", "Überweisung für März", "Zoë Ångström <zoe@example.se>",
                      "Thu, 08 Jan 2026 11:00:00 +0000", ACCENTS + ["Little-endian."],
                      encoding="utf-16-le", bom=b"\xff\xfe")
    utf16be = message("utf16be.eml", "Ελληνικά και Русский", "Zoë Ångström <zoe@example.se>",
                      "Fri, 09 Jan 2026 12:00:00 -0500", ACCENTS + ["Big-endian."],
                      encoding="utf-16-be", bom=b"\xfe\xff")
    return Folder("Archiv Köln", "Archiv Köln", [
        message("crlf.eml", "Line ends CR LF", "Alice First <alice@example.com>",
                "Mon, 05 Jan 2026 08:41:30 +0100", ["CR LF body.", "Second line."]),
        message("lf.eml", "Line ends LF", "Bob Second <bob@example.com>",
                "Mon, 05 Jan 2026 09:00:00 +0100", ["LF body.", "Second line."], newline="\n"),
        message("cr.eml", "Line ends CR", "Carol Third <carol@example.com>",
                "Mon, 05 Jan 2026 09:30:00 +0100", ["CR body.", "Second line."], newline="\r"),
        message("bom.eml", "UTF-8 with byte-order mark: Grüße", "Dora Fourth <dora@example.com>",
                "Tue, 06 Jan 2026 07:00:00 +0000", ACCENTS, bom=b"\xef\xbb\xbf"),
        message("date-first.eml", "Date line before From line", "Eve Fifth <eve@example.com>",
                "Tue, 06 Jan 2026 08:00:00 +0000", ["Headers in another order."],
                date_first=True),
        message("from-lines.eml", "Body lines beginning with From", "Frank <frank@example.com>",
                "Tue, 06 Jan 2026 09:00:00 +0000", FROM_LINES),
        latin1, utf16le, utf16be,
        Message("Notiz ohne Köpfe.eml", b"Just a note,\r\nwith no header lines.\r\n",
                placeholder=NO_HEADERS),
        Message("unreadable.eml", eml("Never read", "X <x@example.com>",
                                      "Tue, 06 Jan 2026 09:00:00 +0000", ["secret"]),
                placeholder=UNREADABLE, unreadable=True),
    ], [
        # Only placeholders: one of them is the first entry of its mailbox.
        Folder("Rejected", "Rejected", [
            Message("empty.eml", b"", placeholder=NO_HEADERS),
            Message("locked.eml", b"From: x\r\nDate: y\r\n", placeholder=UNREADABLE,
                    unreadable=True),
        ]),
    ])


# --- Tree 3: folder names Thunderbird would not show under their own name ----
# Each folder holds one message. Characters Thunderbird refuses become "_", a
# name is cut to 55 UTF-16 units, Thunderbird's own file names lose their last
# full stop, and names that differ only in letter case or normalisation clash. The main folder's
# name is adjusted too (ROOT_NAME is what --name gets).
EMOJI = "\U0001F4E7"  # two UTF-16 units
LONG = "2019-03 Correspondence with the insurance company about the claim"
ROOT_NAME = "Names #1"
NAMES = [
    # (name on disk, name Thunderbird must show)
    ("x" * 54 + "ü", "x" * 54 + "ü"),
    ("ß" * 55, "ß" * 55),
    ("E27" + EMOJI * 26, "E27" + EMOJI * 26),
    ("A" * 56, "A" * 55),
    ("ü" * 56, "ü" * 55),
    ("F27" + EMOJI * 27, "F27" + EMOJI * 26),
    ("w" * 54 + EMOJI, "w" * 54),
    ("y" * 200, "y" * 55),
    ("z" * 55 + ".", "z" * 55),
    ("C# Projects", "C_ Projects"),
    ("Bills; 2023", "Bills_ 2023"),
    ('a:b?c*d|e"f<g>h', "a_b_c_d_e_f_g_h"),
    ("ctrl\x01char", "ctrl_char"),
    ("tab\there", "tab_here"),
    (".hidden", "_hidden"),
    ("Backup~", "Backup_"),
    ("Notes.msf", "Notes_msf"),
    ("Box.SBD", "Box_SBD"),
    ("Old.snm", "Old_snm"),
    ("x.toc", "x_toc"),
    ("r.mozmsgs", "r_mozmsgs"),
    ("rules.dat", "rules_dat"),
    ("msgFilterRules.dat", "msgFilterRules_dat"),
    ("popstate.dat", "popstate_dat"),
    ("filterlog.html", "filterlog_html"),
    ("junklog.html", "junklog_html"),
    # Shown as they are.
    ("!$%&'+,=@[]^`{}~x", "!$%&'+,=@[]^`{}~x"),
    (" Leading blank", "Leading blank"),
    ("notes.dat", "notes.dat"),
    ("CON", "CON_"),  # a device's name on Windows
    # Pairs Thunderbird takes as one folder, or shows alike (NFC and NFD), and
    # pairs it keeps apart.
    ("Archive", "Archive"), ("ARCHIVE", "ARCHIVE"),
    ("Ärger", "Ärger"), ("äRGER", "äRGER"),
    ("Straße", "Straße"), ("STRASSE", "STRASSE"),
    ("Σίσυφος", "Σίσυφος"), ("ΣΊΣΥΦΟΣ", "ΣΊΣΥΦΟΣ"),
    ("Ixx", "Ixx"), ("ıxx", "ıxx"),
    ("Café", "Café"), ("Cafe\u0301", "Cafe\u0301"),
]


def names_tree():
    children = [Folder(name, shown, [simple("m.eml", 100 + i)])
                for i, (name, shown) in enumerate(NAMES)]
    # A child below a long name: its parent's .sbd carries the cut name.
    children.append(Folder(LONG, LONG[:55].rstrip(" ."), [simple("parent.eml", 98)],
                           [Folder("Child", "Child", [simple("child.eml", 99)])]))
    return Folder("Names", "Names _1", [simple("top.eml", 97)], children, typed=ROOT_NAME)


# --- Tree 4: what comes before the header, and Thunderbird's own flags -------
# Thunderbird takes a separator for the start of a message only when a header
# field line follows it; otherwise it glues the entry onto the one before. Each
# of these first lines, as real exports have them, in a message of its own,
# between ordinary neighbours.
FIRST_LINES = [
    ("empty", b"\r\n"),
    ("outlook", b"Microsoft Mail Internet Headers Version 2.0\r\n"),
    ("envelope", b"From sender@example.com Tue Jan  2 10:00:00 2024\r\n"),
    ("escaped-envelope", b">From sender@example.com Tue Jan  2 10:00:00 2024\r\n"),
    ("indented", b"  X-Foo: bar\r\n"),
    ("continued", b"\tcontinued\r\n"),
    ("note", b"Hello this is a note\r\n"),
    ("bad-name", b"X-Bad Header: x\r\n"),
    ("received", b"Received: from mx.example.org by mail.example.org\r\n"),
    ("several", b"From s@example.com Tue Jan  2 10:00:00 2024\r\n\r\n"
                b"Microsoft Mail Internet Headers Version 2.0\r\n\r\n"),
]


def first_line(n, name, line):
    m = simple("first-%s.eml" % name, n)
    m.subject = "First line: %s" % name
    m.data = line + eml(m.subject, m.author, m.date, m.body)
    return m


def utf16_multipart(file, subject, charset, encoding, bom):
    """A UTF-16 file whose text part says it is UTF-16: after decoding, the
    converter must label it UTF-8, or Thunderbird shows garbage."""
    author, date = "Zoë Ångström <zoe@example.se>", "Sat, 10 Jan 2026 13:00:00 +0100"
    text = "\r\n".join([
        "From: " + author, "Date: " + date, "Subject: " + subject, "MIME-Version: 1.0",
        'Content-Type: multipart/mixed; boundary="part boundary"', "",
        "--part boundary",
        "Content-Type: text/plain;", "\tcharset=%s" % charset,
        "Content-Transfer-Encoding: 8bit", ""] + ACCENTS + ["--part boundary--", ""])
    return Message(file=file, data=bom + text.encode(encoding), subject=subject,
                   author=author, date=date, body=ACCENTS)


def status(file, n, value, read):
    """A message carrying Thunderbird's own status line, as exported from
    Thunderbird; 0008 (Expunged) would hide it."""
    m = simple(file, n)
    m.subject = "X-Mozilla-Status: %s" % value
    m.data = ("X-Mozilla-Status: %s\r\n" % value).encode() + eml(
        m.subject, m.author, m.date, m.body)
    m.read = read
    return m


# --- Messages without a From: or Date: line, written whole ----------------------
# The converter runs at UTC+05:45 and Thunderbird at UTC (test_thunderbird.py):
# a separator line holds the converter's local time, which Thunderbird reads as
# UTC. A file dated 08:20:09 UTC thus shows 14:05:09 in mbox form; in maildir
# form the converter writes a Date: line with its zone, which shows 08:20:09.


def file_dated(date):
    """The file time that makes Thunderbird show date for a Date-less message."""
    return int(email.utils.parsedate_to_datetime(date).timestamp()) - CONVERTER_UTC_OFFSET


def without_lines():
    draft_date = "Mon, 03 Jun 2019 14:05:09 +0000"
    note_date = "Sun, 12 Feb 2017 07:30:00 +0000"
    bounce_date = "Wed, 14 Jan 2026 03:02:01 +0000"
    header_date = "Thu, 15 Jan 2026 04:05:06 +0100"
    bare_date = "Fri, 16 Jan 2026 05:06:07 +0000"
    envelope_date = "Tue, 02 Jan 2024 10:00:00 +0000"  # the envelope line's, read as UTC
    return [
        Message("draft.eml",
                b"From: Writer <writer@example.org>\r\nTo: someone@example.org\r\n"
                b"Subject: A draft never sent\r\n\r\nDear someone,\r\nnot sent yet.\r\n",
                subject="A draft never sent", author="Writer <writer@example.org>",
                date=draft_date, body=["Dear someone,", "not sent yet."],
                mtime=file_dated(draft_date), converter_dated=True),
        Message("bounce.eml",
                ("Date: %s\r\nTo: writer@example.org\r\n"
                 "Subject: Undelivered Mail Returned to Sender\r\n\r\n"
                 "The mail system could not deliver it.\r\n" % bounce_date).encode(),
                subject="Undelivered Mail Returned to Sender", author="", date=bounce_date,
                body=["The mail system could not deliver it."]),
        Message("note.eml", b"Subject: Shopping\r\n\r\nMilk, bread.\r\n",
                subject="Shopping", author="", date=note_date, body=["Milk, bread."],
                mtime=file_dated(note_date), converter_dated=True),
        # Header lines only, no empty line after them: the mailbox's separator line
        # ends such a header; a message file gets the empty line that ends it.
        Message("header-only.eml",
                ("From: Header <header@example.org>\r\nDate: %s\r\n"
                 "Subject: Header lines only" % header_date).encode(),
                subject="Header lines only", author="Header <header@example.org>",
                date=header_date),
        Message("header-only-undated.eml",
                b"From: Bare <bare@example.org>\r\nSubject: Header lines only, no date\r\n",
                subject="Header lines only, no date", author="Bare <bare@example.org>",
                date=bare_date, mtime=file_dated(bare_date), converter_dated=True),
        Message("envelope-undated.eml",
                b"From envelope@example.org Tue Jan  2 10:00:00 2024\r\n"
                b"From: Envelope <envelope@example.org>\r\nSubject: Dated by its envelope\r\n"
                b"\r\nStored long ago.\r\n",
                subject="Dated by its envelope", author="Envelope <envelope@example.org>",
                date=envelope_date, body=["Stored long ago."],
                mtime=file_dated(draft_date), converter_dated=True),
        # An envelope date Thunderbird would misread (2200 shows as 2063): the file's.
        Message("envelope-2200.eml",
                b"From writer@example.org Wed Jan  1 00:00:00 2200\r\n"
                b"From: Writer <writer@example.org>\r\nSubject: Envelope of 2200\r\n\r\n"
                b"Text.\r\n",
                subject="Envelope of 2200", author="Writer <writer@example.org>",
                date=draft_date, body=["Text."], mtime=file_dated(draft_date),
                converter_dated=True),
        # An envelope line of any length gives its date.
        Message("long-envelope.eml",
                b"From " + b"w" * 400 + b"@example.org Tue Mar  5 09:08:07 2002\r\n"
                b"From: Writer <writer@example.org>\r\nSubject: Long envelope\r\n\r\n"
                b"Text.\r\n",
                subject="Long envelope", author="Writer <writer@example.org>",
                date="Tue, 05 Mar 2002 09:08:07 +0000", body=["Text."],
                mtime=file_dated(note_date), converter_dated=True),
        # A text whose first line like "name:" comes late: nothing of it is cut away.
        Message("list.eml", b"Shopping\r\nfor the weekend\r\nremember: milk\r\n",
                placeholder=NO_HEADERS),
    ]


def entries_tree():
    return Folder("Entries", "Entries", [
        simple("neighbour-1.eml", 31),
        *[first_line(40 + i, name, line) for i, (name, line) in enumerate(FIRST_LINES)],
        simple("neighbour-2.eml", 32),
        utf16_multipart("utf16-part.eml", "UTF-16 part: Grüße", '"utf-16"', "utf-16-le",
                        b"\xff\xfe"),
        utf16_multipart("utf16be-part.eml", "UTF-16BE part: Grüße", "UNICODE", "utf-16-be",
                        b"\xfe\xff"),
        status("deleted-read.eml", 33, "0009", True),
        status("deleted.eml", 34, "0008", False),
        status("read.eml", 35, "0001", True),
        # Thunderbird reads flags only from four hex digits: none from these.
        status("status-12.eml", 37, "12", False),
        status("status-zz.eml", 38, "zz", False),
        status("status-8.eml", 39, "8", False),
        *without_lines(),
        simple("neighbour-3.eml", 36),
    ])


# --- Tree 5: source folders named like Thunderbird's own ones ---------------
# Converted without a name into one Local Folders directory. At its top
# Thunderbird takes "INBOX" (any case) and "Trash" for its own folders, so the
# converter stamps them; "Sent" inside a folder is an ordinary folder.
def special_name_trees():
    return [
        Folder("INBOX", "INBOX", [simple("a.eml", 61), simple("b.eml", 62)], [
            Folder("Sent", "Sent", [simple("sent.eml", 63)]),
        ]),
        Folder("Trash", "Trash", [simple("deleted.eml", 64)]),
    ]


# --- Tree 6: a zip archive, as a webmail host hands it out ---------------------
# Converted as the archive itself (zip_tree packs the tree written on disk): folder
# names stored in CP437 without the UTF-8 mark, as old Windows tools write them; marked
# UTF-8 with characters CP437 lacks; unmarked but valid UTF-8; a folder inside a folder
# inside a folder; and a zip inside a folder of the zip, which is a folder too.
ZIP_CP437_FOLDERS = {"Entwürfe"}  # stored in CP437, unmarked, with all below them
ZIP_UNMARKED_UTF8_FOLDERS = {"Année"}  # stored as UTF-8 bytes, unmarked
ZIP_INNER_ARCHIVES = {"Inner"}  # packed as "Inner.zip" inside the archive


def zip_archive_tree():
    return Folder("Export", "Webmail export", [simple("top.eml", 71)], [
        Folder("Entwürfe", "Entwürfe", [simple("a.eml", 72), simple("b.eml", 73)], [
            Folder("Ältere Größe", "Ältere Größe", [simple("c.eml", 74)]),
        ]),
        Folder("Gesendet 日本", "Gesendet 日本", [simple("d.eml", 75)]),
        Folder("Année", "Année", [simple("e.eml", 76)]),
        Folder("Archiv", "Archiv", children=[
            Folder("Inner", "Inner", [simple("f.eml", 77)], [
                Folder("Tief", "Tief", [simple("g.eml", 78)]),
            ]),
        ]),
    ], typed="Webmail export")


class _StoredName(zipfile.ZipInfo):
    """An entry whose name is stored as the given bytes, with or without the UTF-8
    mark (zipfile marks every name that is not ASCII, and encodes it itself)."""

    def __init__(self, raw, utf8_mark):
        super().__init__(raw.decode("latin-1"), date_time=(2026, 3, 1, 12, 0, 0))
        self.compress_type = zipfile.ZIP_DEFLATED
        self._raw, self._mark = raw, utf8_mark

    def _encodeFilenameFlags(self):
        return self._raw, (self.flag_bits | 0x800) if self._mark else (self.flag_bits & ~0x800)


def _stored_name(relative):
    """The bytes and the mark of an entry name by the rules of zip_archive_tree."""
    first = relative.split("/")[0]
    if first in ZIP_CP437_FOLDERS:
        return relative.encode("cp437"), False
    if first in ZIP_UNMARKED_UTF8_FOLDERS:
        return relative.encode("utf-8"), False
    return relative.encode("utf-8"), not relative.isascii()


def _pack(directory, archive, prefix=""):
    for dirpath, dirnames, filenames in os.walk(directory):
        dirnames.sort()
        relative_dir = os.path.relpath(dirpath, directory).replace(os.sep, "/")
        relative_dir = "" if relative_dir == "." else relative_dir + "/"
        inner = [d for d in dirnames if d in ZIP_INNER_ARCHIVES]
        for name in inner:  # a zip of its own inside this archive, not a folder of it
            dirnames.remove(name)
            packed = os.path.join(os.path.dirname(archive.filename), name + ".zip.part")
            with zipfile.ZipFile(packed, "w") as nested:
                _pack(os.path.join(dirpath, name), nested)
            with open(packed, "rb") as f:
                data = f.read()
            os.remove(packed)
            raw, mark = _stored_name(prefix + relative_dir + name + ".zip")
            archive.writestr(_StoredName(raw, mark), data)
        for name in sorted(filenames):
            raw, mark = _stored_name(prefix + relative_dir + name)
            with open(os.path.join(dirpath, name), "rb") as f:
                archive.writestr(_StoredName(raw, mark), f.read())


def zip_tree(directory, path):
    """Packs the tree written at directory into the zip archive path, its names
    stored as zip_archive_tree says."""
    with zipfile.ZipFile(path, "w") as archive:
        _pack(directory, archive)


def write_tree(folder, path):
    """Creates the folder, its .eml files and its subfolders at path. Files
    meant to be unreadable get no permissions at all."""
    os.makedirs(path)
    for m in folder.messages:
        file = os.path.join(path, m.file)
        with open(file, "wb") as f:
            f.write(m.data)
        if m.mtime is not None:
            os.utime(file, (m.mtime, m.mtime))
        if m.unreadable:
            os.chmod(file, 0)
    for name in folder.others:
        with open(os.path.join(path, name), "wb") as f:
            f.write(b"%PDF-1.4 not a message\n")
    for child in folder.children:
        write_tree(child, os.path.join(path, child.name))
