#pragma once
// A second, deliberately plain account of what one message file becomes in a mailbox, kept
// apart from the engine so that the fuzz target can hold the two against each other. It
// works on whole strings and never streams: clarity over speed.

#include <string>
#include <string_view>
#include <vector>

namespace MailboxModel {

// The text of a message file: after EF BB BF the bytes as they are; after FF FE / FE FF the
// UTF-16 code units as UTF-8, a lone surrogate and a trailing odd byte each giving U+FFFD;
// anything else byte for byte (UTF-8 and 8-bit text alike).
std::string DecodeText(std::string_view FileBytes);

// Lines ended by LF, CR LF or a lone CR; text after the last break is a last line.
std::vector<std::string> SplitLines(std::string_view Text);

// A line opens with "From:" or "Date:" in any ASCII letter case.
bool IsFromLine(std::string_view Line);
bool IsDateLine(std::string_view Line);

// ">" before every line of the form ">*From ", as Thunderbird removes one from such lines.
std::string Escape(std::string_view Line);

// What the fixed clock puts on an entry.
struct TEntryStamp {
    std::string SeparatorLine; // "From - Sat Jan 31 08:41:30 2026"
    std::string DateHeader;    // "Sat, 31 Jan 2026 08:41:30 +0000"
};

struct TExpectedEntry {
    std::string Bytes;        // the entry as the mailbox holds it, every line ending CR LF
    bool Placeholder = false; // the file lacked a "From:" or a "Date:" line
};

// The entry for a message file named FileName holding FileBytes: the separator, every line
// escaped (less a leading mbox envelope line) and an empty line when the file has both header
// lines; otherwise the placeholder, a minimal message naming the reason and the file.
TExpectedEntry ExpectedEntry(std::string_view FileBytes, const std::string& FileName,
                             const TEntryStamp& Stamp);

} // namespace MailboxModel
