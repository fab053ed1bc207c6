"""One source tree holding every kind of saved mail the converter reads, written from the
public descriptions of the formats, and what Thunderbird must show for it.

- Maildir (the maildir man page, cr.yp.to/proto/maildir.html): a folder is a directory
  with cur/, new/ and tmp/; a file name is "<time>.<unique>.<host>" and, in cur/, ":2,"
  and the flags in ASCII order (D draft, F flagged, P passed, R replied, S seen, T
  trashed). Dovecot's Maildir++: the root's subfolders are ".A.B" directories, each level
  in IMAP's modified UTF-7 (RFC 3501, 5.1.3), ",S=<size>" in the name, a "maildirfolder"
  file in each folder; mbsync and offlineimap nest plain directories ("Archive/2019") and
  write ",U=<uid>" into the names.
- Apple Mail: "X.mbox" directories; an .emlx file is a line holding the message's length
  in bytes, the message, then an XML property list whose "flags" integer has bit 0 read,
  bit 2 answered, bit 4 flagged, bit 8 forwarded. A .partial.emlx keeps the header of
  each part Mail stored apart but not its body; the part's bytes are a file in
  "Attachments/<message number>/<part>/" beside "Messages/", parts numbered as IMAP
  numbers them (RFC 3501, 6.4.5). An exported mailbox is an "X.mbox" directory holding
  a file "mbox".
- mbox (RFC 4155, mbox(5)): each message after a line "From <sender> <asctime date>";
  mboxo quotes a body line "From " as ">From ", mboxrd every line ^>*"From " with one more
  ">". Google Takeout writes one such file per export with the labels of each message in
  "X-Gmail-Labels:". mutt and others keep flags in "Status:" (R read, O old) and
  "X-Status:" (A answered, F flagged).

write_tree(dir) writes the tree and returns a Kinds: the folders Thunderbird must show,
each with its messages in order (fixtures.Message), the attachment files of partial
messages, and the mbox files whose own reading by Thunderbird is the oracle.
"""

import dataclasses
import datetime
import email.utils
import os
from typing import Dict, List, Tuple

import fixtures
from fixtures import Message

# Thunderbird's message flags (nsMsgMessageFlags) that sources carry.
READ, REPLIED, MARKED, FORWARDED = 0x0001, 0x0002, 0x0004, 0x1000
SHOWN_FLAGS = READ | REPLIED | MARKED | FORWARDED

# emlx "flags" bits.
EMLX_READ, EMLX_ANSWERED, EMLX_FLAGGED, EMLX_FORWARDED = 1 << 0, 1 << 2, 1 << 4, 1 << 8

TREE = "Saved mail"  # the source tree's directory, and the top folder's name


@dataclasses.dataclass
class Kinds:
    # {folder path as Thunderbird names it: messages in order}
    folders: Dict[Tuple[str, ...], List[Message]]
    # {converted folder path: the mbox file (relative to the tree) it comes from}
    mbox_files: Dict[Tuple[str, ...], str]
    # Files that are no mail the converter reads, relative to the tree.
    not_mail: List[str]


def mail(subject, author, date, body, *, extra=(), newline="\r\n", flags=None,
         file=None, **shown):
    """A message: its bytes (extra header lines first, as other programs put theirs
    first), and what Thunderbird must show. flags None: no flag is looked at."""
    data = "".join(line + newline for line in extra).encode() + fixtures.eml(
        subject, author, date, body, newline=newline)
    return Message(file=file or subject, data=data, subject=subject, author=author, date=date,
                   body=body, flags=flags, **shown)


def sender(n):
    return "Sender %d <sender%d@example.org>" % (n, n)


def day(n):
    """A date of its own for message n, in the form of a Date: line."""
    when = datetime.datetime(2026, 2, n % 28 + 1, 9, n % 60,
                             tzinfo=datetime.timezone(datetime.timedelta(hours=1)))
    return email.utils.format_datetime(when)


def write(path, data, mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mtime is not None:
        os.utime(path, (mtime, mtime))


# --- Maildir ------------------------------------------------------------------------
def maildir(path, cur=(), new=(), tmp=(), extra_files=()):
    """A Maildir folder: (file name, Message) in cur/, new/ and tmp/; server files."""
    for sub, entries in (("cur", cur), ("new", new), ("tmp", tmp)):
        os.makedirs(os.path.join(path, sub), exist_ok=True)
        for name, m in entries:
            write(os.path.join(path, sub, name), m.data, m.mtime)
    for name, data in extra_files:
        write(os.path.join(path, name), data)


def dovecot_name(time, n, info, m):
    """Dovecot's file name: time, unique part, host, the size, then the info."""
    return "%d.M%dP4242.laptop,S=%d%s" % (time, n, len(m.data), info)


def maildir_plus_plus(root):
    """Maildir++ (Dovecot): the root's own messages with every flag letter, a message in
    new/, one being delivered in tmp/ and a dot file in cur/ (neither is mail), server
    files; folders ".Entw&APw-rfe", ".Sent", ".Archive.2020" (no ".Archive")."""
    seen = mail("Maildir: seen", sender(1), day(1), ["Read in Dovecot."], flags=READ)
    replied = mail("Maildir: replied", sender(2), day(2), ["Answered."],
                   flags=READ | REPLIED)
    flagged = mail("Maildir: flagged, unread", sender(3), day(3), ["Flagged."], flags=MARKED)
    passed = mail("Maildir: forwarded", sender(4), day(4), ["Passed on."],
                  flags=READ | FORWARDED)
    draft = mail("Maildir: draft and trashed", sender(5), day(5), ["D and T set nothing."],
                 flags=0)
    every = mail("Maildir: every flag", sender(6), day(6), ["All of them."],
                 flags=READ | REPLIED | MARKED | FORWARDED)
    fresh = mail("Maildir: new, unread", sender(7), day(7), ["Not yet seen."], flags=0)
    delivering = mail("Maildir: being delivered", sender(8), day(8), ["In tmp/."])
    hidden = mail("Maildir: hidden file", sender(9), day(9), ["A dot file."])
    server_files = [("dovecot-uidlist", b"3 V1577880000 N7 G0123456789abcdef\n"),
                    ("dovecot.index", b"\x07\x02" + b"\x00" * 62),
                    ("dovecot.index.log", b"\x01\x02" + b"\x00" * 30),
                    ("dovecot-keywords", b"0 $Forwarded\n"),
                    ("subscriptions", b"Entw&APw-rfe\nSent\nArchive.2020\n")]
    maildir(root, cur=[
        (dovecot_name(1577880000, 1, ":2,S", seen), seen),
        (dovecot_name(1577880100, 2, ":2,RS", replied), replied),
        (dovecot_name(1577880200, 3, ":2,F", flagged), flagged),
        (dovecot_name(1577880300, 4, ":2,PS", passed), passed),
        (dovecot_name(1577880400, 5, ":2,DT", draft), draft),
        (dovecot_name(1577880500, 6, ":2,FPRS", every), every),
        (".1577880600.M7P4242.laptop:2,S", hidden),
    ], new=[("1577890000.M8P4242.laptop", fresh)],
        tmp=[("1577899999.M9P4242.laptop", delivering)], extra_files=server_files)

    draft_de = mail("Entwurf: Grüße aus Köln", "Jürgen Müller <jm@example.de>", day(10),
                    ["Noch nicht gesendet."], flags=READ)
    maildir(os.path.join(root, ".Entw&APw-rfe"),
            cur=[(dovecot_name(1577900000, 10, ":2,DS", draft_de), draft_de)],
            extra_files=[("maildirfolder", b"")])

    sent = mail("Maildir: sent", sender(11), day(11), ["Sent from Dovecot."], flags=READ)
    # No Date: line: dated by the file time, which Dovecot keeps as the arrival time.
    undated_date = "Tue, 03 Mar 2026 04:05:06 +0000"
    undated = Message("undated", b"From: Sender 12 <sender12@example.org>\r\n"
                      b"Subject: Maildir: no Date line\r\n\r\nDated by its file.\r\n",
                      subject="Maildir: no Date line", author=sender(12), date=undated_date,
                      body=["Dated by its file."], mtime=fixtures.file_dated(undated_date),
                      converter_dated=True, flags=0)
    maildir(os.path.join(root, ".Sent"),
            cur=[(dovecot_name(1577920000, 11, ":2,S", sent), sent)],
            new=[("1577920100.M12P4242.laptop", undated)],
            extra_files=[("maildirfolder", b"")])

    archived = mail("Maildir: archived in 2020", sender(13), day(13), ["Old."], flags=READ)
    maildir(os.path.join(root, ".Archive.2020"),
            cur=[(dovecot_name(1577930000, 13, ":2,S", archived), archived)],
            extra_files=[("maildirfolder", b"")])
    return {
        (): [seen, replied, flagged, passed, draft, every, fresh],
        ("Entwürfe",): [draft_de],
        ("Sent",): [sent, undated],
        ("Archive",): [],  # no directory of its own: a folder without messages
        ("Archive", "2020"): [archived],
    }


def mbsync_tree(root):
    """mbsync and offlineimap: plain directories nested, each a Maildir with its state
    files; ",U=<uid>" in the names."""
    inbox_read = mail("mbsync: inbox, read", sender(20), day(20), ["Synced."], flags=READ)
    inbox_new = mail("mbsync: inbox, new", sender(21), day(21), ["Just came."], flags=0)
    maildir(os.path.join(root, "INBOX"),
            cur=[("1580000000.12345_1.laptop,U=1:2,S", inbox_read)],
            new=[("1580000100.12345_2.laptop,U=2", inbox_new)],
            extra_files=[(".uidvalidity", b"1580000000\n2\n"),
                         (".mbsyncstate", b"FarUidValidity 1\nMaxPulledUid 2\n")])
    archived = mail("offlineimap: archived, answered", sender(22), day(22), ["Answered."],
                    flags=READ | REPLIED)
    maildir(os.path.join(root, "Archive"),
            cur=[("1546300800_0.4242.laptop,U=7,FMD5=0123456789abcdef0123456789abcdef:2,RS",
                  archived)],
            extra_files=[(".uidvalidity", b"1546300800\n7\n")])
    old = mail("mbsync: 2019, flagged", sender(23), day(23), ["From 2019."],
               flags=READ | MARKED)
    maildir(os.path.join(root, "Archive", "2019"),
            cur=[("1546300900.1_1.laptop,U=1:2,FS", old)])
    return {("INBOX",): [inbox_read, inbox_new], ("Archive",): [archived],
            ("Archive", "2019"): [old]}


# --- Apple Mail -----------------------------------------------------------------------
def plist(flags):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n'
            '\t<key>date-received</key>\n\t<integer>1770000000</integer>\n'
            '\t<key>flags</key>\n\t<integer>%d</integer>\n'
            '\t<key>remote-id</key>\n\t<string>4711</string>\n'
            '</dict>\n</plist>\n' % flags).encode()


def emlx(message_bytes, flags, length=None):
    """An .emlx file: the length line, the message, the property list."""
    return (b"%d\n" % (len(message_bytes) if length is None else length)
            + message_bytes + plist(flags))


PDF = b"%PDF-1.4\n" + bytes(range(256)) * 12 + b"\n%%EOF\n"  # every byte value
NOTES = ("Notes for the meeting, with = signs: a=b, 50% = half.\r\n"
         "Grüße aus Köln, in UTF-8.\r\n"
         "A long line that quoted-printable has to break somewhere, because it is longer "
         "than seventy-six characters by far.\r\n"
         "A line that ends in a blank \r\n"
         "Last line.\r\n").encode("utf-8")


def partial_message(subject, author, date, boundary):
    """A multipart message as Mail keeps it in a .partial.emlx: the text parts whole (1.1
    plain, 1.2 HTML inside the alternative 1), the bodies of parts 2 (a PDF, base64) and 3
    (a text file, quoted-printable) left out."""
    lines = [
        "From: " + author, "To: Quillmere Test <test@example.org>", "Subject: " + subject,
        "Date: " + date, "MIME-Version: 1.0",
        'Content-Type: multipart/mixed; boundary="%s"' % boundary, "",
        "--" + boundary,
        'Content-Type: multipart/alternative; boundary="%s-alt"' % boundary, "",
        "--%s-alt" % boundary,
        "Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: 7bit", "",
        "Please find the report attached.", "",
        "--%s-alt" % boundary,
        "Content-Type: text/html; charset=utf-8", "Content-Transfer-Encoding: 7bit", "",
        "<html><body>Please find the report attached.</body></html>", "",
        "--%s-alt--" % boundary, "",
        "--" + boundary,
        'Content-Disposition: attachment; filename="Quarterly report.pdf"',
        'Content-Type: application/pdf; name="Quarterly report.pdf"',
        "Content-Transfer-Encoding: base64", "X-Apple-Content-Length: %d" % len(PDF), "",
        "--" + boundary,
        'Content-Disposition: attachment; filename="notes.txt"',
        'Content-Type: text/plain; charset=utf-8; name="notes.txt"',
        "Content-Transfer-Encoding: quoted-printable",
        "X-Apple-Content-Length: %d" % len(NOTES), "",
        "--%s--" % boundary, ""]
    return "\n".join(lines).encode()


def apple_mail(root):
    """A library folder Inbox.mbox (full, partial and faulty .emlx files in structure
    directories, a nested Work.mbox) and an exported bundle Export.mbox."""
    inbox = os.path.join(root, "Inbox.mbox")
    data = os.path.join(inbox, "6F1B4B1E-2C3D-4E5F-8091-A2B3C4D5E6F7", "Data")
    write(os.path.join(inbox, "Info.plist"), plist(0))
    shown = []

    def put(rel, message, flags, expected_flags, **file_options):
        write(os.path.join(data, rel), emlx(message.data, flags, **file_options))
        message.flags = expected_flags
        shown.append(message)

    put("Messages/11.emlx", mail("Apple: read", sender(30), day(30), ["Read in Mail."],
                                 newline="\n"), EMLX_READ, READ)
    put("Messages/12.emlx", mail("Apple: answered", sender(31), day(31), ["Answered."],
                                 newline="\n"), EMLX_READ | EMLX_ANSWERED, READ | REPLIED)
    partial = Message("13.partial.emlx", partial_message(
        "Apple: partial, two attachments", sender(32), day(32), "Apple-Mail=_B13"),
        subject="Apple: partial, two attachments", author=sender(32), date=day(32),
        body=["Please find the report attached."],
        attachments={"Quarterly report.pdf": PDF, "notes.txt": NOTES})
    put("Messages/13.partial.emlx", partial, EMLX_READ | EMLX_FLAGGED | EMLX_FORWARDED,
        READ | MARKED | FORWARDED)
    write(os.path.join(data, "Attachments", "13", "2", "Quarterly report.pdf"), PDF)
    write(os.path.join(data, "Attachments", "13", "3", "notes.txt"), NOTES)
    # Higher message numbers live deeper down; the flags word is 64 bits wide.
    put("4/3/Messages/34512.emlx", mail("Apple: unread", sender(33), day(33), ["Unread."],
                                        newline="\n"), 0, 0)
    put("4/3/Messages/34513.emlx", mail("Apple: read, high flag bits", sender(34), day(34),
                                        ["Bits above 32."], newline="\n"),
        (1 << 40) | (3 << 10) | EMLX_READ, READ)
    missing = Message("34514.partial.emlx", partial_message(
        "Apple: partial, files missing", sender(35), day(35), "Apple-Mail=_B14"),
        subject="Apple: partial, files missing", author=sender(35), date=day(35),
        body=["Please find the report attached."],
        attachments={"Quarterly report.pdf": b"", "notes.txt": b""})
    put("4/3/Messages/34514.partial.emlx", missing, 0, 0)
    # A length line that does not fit: the message is the bytes before the property list.
    wrong = mail("Apple: wrong length line", sender(36), day(36), ["No plist shown."],
                 newline="\n")
    put("4/3/Messages/34515.emlx", wrong, EMLX_READ, None, length=len(wrong.data) + 5000)

    work = os.path.join(inbox, "Work.mbox")
    write(os.path.join(work, "Info.plist"), plist(0))
    work_mail = mail("Apple: in the nested mailbox", sender(37), day(37), ["Work."],
                     newline="\n", flags=READ)
    write(os.path.join(work, "A1B2C3D4-0000-4000-8000-000000000001", "Data", "Messages",
                       "21.emlx"), emlx(work_mail.data, EMLX_READ))

    export = os.path.join(root, "Export.mbox")
    write(os.path.join(export, "Info.plist"), plist(0))
    write(os.path.join(export, "table_of_contents"), b"\x00\x00\x00\x01" + b"\x00" * 60)
    exported = [
        mail("Apple export: first", sender(38), day(38),
             ["From the export, quoted by Mail.", "Second line."], newline="\n"),
        mail("Apple export: second", sender(39), day(39), ["Second message."],
             newline="\n"),
    ]
    write(os.path.join(export, "mbox"), b"".join(
        mbox_entry("From sender38@example.org Mon Feb  9 09:38:00 2026", m, "mboxo")
        for m in exported))
    return {("Inbox",): shown, ("Inbox", "Work"): [work_mail], ("Export",): exported}


# --- mbox files -----------------------------------------------------------------------
def quoted(line, way):
    """A body line as an mbox writer of that way writes it (None: as it is)."""
    if way == "mboxrd" and line.lstrip(b">").startswith(b"From "):
        return b">" + line
    if way == "mboxo" and line.startswith(b"From "):
        return b">" + line
    return line


def mbox_entry(separator, m, way="mboxrd", blank=True):
    """One message of an mbox file: the separator line (LF), the message with its body lines
    quoted, and the empty line that comes before the next separator."""
    newline = b"\r\n" if b"\r\n" in m.data else b"\n"
    head, _, body = m.data.partition(newline + newline)
    lines = [quoted(line, way) for line in body.split(newline)]
    return (separator.encode() + b"\n" + head + newline + newline + newline.join(lines)
            + (newline if blank else b""))


def takeout():
    """A Google Takeout mbox: CR LF inside the messages, the labels in English and French,
    one set in a language whose names are not known."""
    def labelled(n, subject, labels, flags, body=("Text.",)):
        return mail(subject, sender(n), day(n), list(body),
                    extra=["X-GM-THRID: 17%017d" % n, "X-Gmail-Labels: " + labels],
                    flags=flags)
    messages = [
        labelled(40, "Takeout: opened", "Inbox,Opened,Category Updates", READ),
        labelled(41, "Takeout: unread", "Inbox,Unread", 0),
        labelled(42, "Takeout: starred", "Important,Opened,Starred", READ | MARKED),
        labelled(43, "Takeout: ouvert", "=?UTF-8?Q?Bo=C3=AEte_de_r=C3=A9ception?=,Ouvert",
                 READ, body=["Message lu, en français."]),
        labelled(44, "Takeout: non lus", '"Non lus",Suivis', 0),
        labelled(45, "Takeout: labels not known", "Gesendet,Wichtig", 0),
        labelled(46, "Takeout: a body line From", "Opened", READ,
                 body=["Text.", "From the archive, a line.", ">From quoted once."]),
    ]
    # Without a Date: line: dated by the separator, whose zone Takeout puts before the year.
    # Thunderbird reads the zone (11:12:13 +0100 shows 10:12:13 UTC); in maildir form the
    # converter dates it as every envelope, in its own zone.
    undated = Message("undated", b"X-Gmail-Labels: Opened\r\nFrom: Sender 47 "
                      b"<sender47@example.org>\r\nSubject: Takeout: no Date line\r\n\r\n"
                      b"Dated by its separator.\r\n", subject="Takeout: no Date line",
                      author=sender(47), date="Tue, 10 Feb 2026 11:12:13 +0100",
                      body=["Dated by its separator."], converter_dated=True,
                      flags=READ)
    separator = "From 17700000000000000%02d@xxx Mon Feb 09 10:00:00 +0000 2026"
    data = b"".join(mbox_entry(separator % n, m) for n, m in enumerate(messages))
    data += mbox_entry("From 1770000000000000047@xxx Tue Feb 10 11:12:13 +0100 2026", undated)
    return messages + [undated], data


def mboxo():
    """An mboxo file as mutt wrote it: flags in Status: and X-Status:, a message without a
    Date: line, body lines "From " quoted once, one left unquoted, and one unquoted "From "
    line followed by two header lines, where Thunderbird starts a message of its own."""
    def m(n, subject, extra, flags, body=("Text.",)):
        return mail(subject, sender(n), day(n), list(body), extra=extra, newline="\n",
                    flags=flags)
    envelope = "From sender%d@example.org Sat Feb  7 12:34:56 2026"
    first = m(50, "mboxo: Status RO", ["Status: RO"], READ,
              body=["From the start, quoted in the file.", ">From kept as it is."])
    plain = [first,
             m(51, "mboxo: Status O, unread", ["Status: O"], 0),
             m(52, "mboxo: answered", ["Status: RO", "X-Status: A"], READ | REPLIED),
             m(53, "mboxo: flagged, unread", ["Status: O", "X-Status: F"], MARKED)]
    undated = Message("undated", b"From: Sender 55 <sender55@example.org>\n"
                      b"Subject: mboxo: no Date line\nStatus: RO\n\n"
                      b"From here on the line is not quoted.\nEnd.\n",
                      subject="mboxo: no Date line", author=sender(55),
                      date="Sat, 07 Feb 2026 12:34:56 +0000",  # the envelope's, read as UTC
                      body=["From here on the line is not quoted.", "End."],
                      converter_dated=True, flags=READ)
    splits = m(56, "mboxo: a From line before header lines", ["Status: RO"], READ,
               body=["Text before."])
    split_off = Message("split", subject="Split off", author="",
                        date="Sun, 08 Feb 2026 08:00:00 +0000", body=["Text after."],
                        converter_dated=True, flags=0)
    data = b"".join(mbox_entry(envelope % (50 + i), x, "mboxo") for i, x in enumerate(plain))
    data += mbox_entry(envelope % 55, undated, way=None)
    data += mbox_entry(envelope % 56, splits, "mboxo", blank=False) + (
        b"From sender56@example.org Sun Feb  8 08:00:00 2026\nSubject: Split off\n"
        b"X-Note: a second header line\n\nText after.\n\n")
    # Thunderbird reads ">From kept" as mboxrd's quoting of "From kept".
    first.body = ["From the start, quoted in the file.", "From kept as it is."]
    return plain + [undated, splits, split_off], data


def mboxrd():
    """An mboxrd file: every ^>*From body line quoted with one ">" more."""
    first = mail("mboxrd: quoted lines", sender(60), day(60),
                 ["From the top.", ">From quoted.", ">>From twice.", "Plain."], newline="\n",
                 extra=["Status: RO"], flags=READ)
    second = mail("mboxrd: second", sender(61), day(61), ["Second."], newline="\n", flags=0)
    separator = "From sender60@example.org Tue Feb 10 11:00:00 2026"
    return [first, second], b"".join(mbox_entry(separator, m) for m in (first, second))


APPLE_DOUBLE = (b"\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        \x00\x02"
                + b"\x00" * 60)


def write_tree(base):
    """Writes the tree at base/TREE; returns its Kinds."""
    top = os.path.join(base, TREE)
    folders = {(TREE,): []}

    def add(prefix, found):
        for path, messages in found.items():
            full = (TREE,) + prefix + path
            for i in range(1, len(full)):  # parents appear too, with no messages
                folders.setdefault(full[:i], [])
            folders[full] = messages

    add(("Maildir",), maildir_plus_plus(os.path.join(top, "Maildir")))
    add(("mbsync",), mbsync_tree(os.path.join(top, "mbsync")))
    add(("Apple Mail",), apple_mail(os.path.join(top, "Apple Mail")))
    mbox_files = {(TREE, "Apple Mail", "Export"): "Apple Mail/Export.mbox/mbox"}
    for rel, (messages, data) in (
            ("Takeout/Mail/All mail Including Spam and Trash.mbox", takeout()),
            ("Old mail.mbox", mboxo()),
            ("Escaped.mbox", mboxrd())):
        write(os.path.join(top, rel), data)
        path = tuple(rel[:-len(".mbox")].split("/"))
        add(path, {(): messages})
        mbox_files[(TREE,) + path] = rel
    note = fixtures.simple("note.eml", 70)
    write(os.path.join(top, "Notes", "note.eml"), note.data)
    add(("Notes",), {(): [note]})

    not_mail = ["Outlook/Archive.pst", "Outlook/Message.msg", "Thumbs.db",
                "._Old mail.mbox", "Notes/note.eml.bak"]
    for rel in not_mail:
        write(os.path.join(top, rel), APPLE_DOUBLE if "._" in rel else b"\xd0\xcf\x11\xe0")
    return Kinds(folders, mbox_files, not_mail)
