#pragma once
// Moves one message file into a mailbox: lines are held back until both a "From:" and a
// "Date:" line have been seen (at the start of a line, any letter case, in either order,
// header or body), then the separator, the held lines and the rest of the file follow.
//
// The entry starts with the first header field line (a name of printable ASCII characters
// other than ":", then ":"): Thunderbird takes a separator for the start of a message only
// when such a line follows it, and would otherwise glue the entry onto the one before. Every
// line before it is left out: the envelope line of an mbox export ("From " and the sender),
// empty lines, and lines of any other text, which the caller reports. On the way to the
// writer the lines pass TEntryLines, which mends what would make Thunderbird hide the
// message or show it garbled.

#include "builder/EntryLines.h"

#include <cstddef>
#include <string>

class TMessageReader;
class TMailboxWriter;

enum class TTransferResult {
    Transferred,   // separator, every line, closing blank line
    MissingHeaders // nothing written: the file never showed both lines
};

class TMessageTransfer {
public:
    // Past HeaderLimit bytes the lines are no longer held: the scan goes on, and when both
    // lines turn up the file is read again from its start.
    explicit TMessageTransfer(std::size_t HeaderLimit = 1024 * 1024) : FHeaderLimit(HeaderLimit) {}

    // Reader must have been started on the file.
    TTransferResult Run(TMessageReader& Reader, TMailboxWriter& Writer);

    // What the last Run left out or changed, for the log; meaningful after Transferred.
    // The lines before the first header field line:
    std::size_t SkippedLines() const { return FSkippedLines; }
    // whether one of them had visible text (not just an envelope line and empty lines):
    bool SkippedText() const { return FSkippedText; }
    // whether the message's Expunged flag was cleared:
    bool ClearedExpunged() const { return FLines.ClearedExpunged(); }

private:
    void StreamRest(TMessageReader& Reader);

    std::size_t FHeaderLimit;
    std::string FHeld; // the held lines, each followed by LF (lines never hold CR or LF)
    TEntryLines FLines;
    std::size_t FSkippedLines = 0;
    bool FSkippedText = false;
};
