#pragma once
// Moves one message file into a mailbox: lines are held back until both a "From:" and a
// "Date:" line have been seen (at the start of a line, any letter case, in either order,
// header or body), then the separator, the held lines and the rest of the file follow. A
// first line that begins "From " (the envelope line of an mbox export) is left out.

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

private:
    std::size_t FHeaderLimit;
    std::string FHeld; // the held lines, each followed by LF (lines never hold CR or LF)
};
