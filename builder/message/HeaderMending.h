#pragma once
// What is mended in a held header block (THeaderBlock) before it is written, so that
// Thunderbird neither hides the message nor shows it garbled. Each change is made where the
// line stands.

#include "builder/message/MessageFlags.h"
#include "builder/message/ReadMark.h"

#include <cstddef>
#include <string>
#include <vector>

class THeaderBlock;

// The message's own header block:
// - an X-Mozilla-Status line whose flags carry Expunged would make Thunderbird hide the
//   message: the bit is cleared, every other flag stays;
// - the flags its source tells (Flags) are set and cleared in its X-Mozilla-Status lines,
//   their other flags kept, or, when it has none, "X-Mozilla-Status: " and the flags
//   (MozillaStatusLine) go first, where Thunderbird itself puts the line;
// - asked to mark the message read, the Read flag of its X-Mozilla-Status lines is set, or,
//   when it has none, "X-Mozilla-Status: 0001" goes first;
// - a header of a single field line gets "X-Mozilla-Status: 0000" first (or
//   "X-Mozilla-Status2: 00000000" when that line is its status line): Thunderbird would
//   otherwise glue it onto the entry before.
// True when an Expunged flag was cleared.
bool MendMessageHeader(THeaderBlock& Block, TReadMark ReadMark, const TMessageFlags& Flags = {});

// The same block past its limit, which otherwise goes out as it came: only the flags told
// and the read mark are made, in the lines held.
void MarkHeldLines(THeaderBlock& Block, TReadMark ReadMark, const TMessageFlags& Flags = {});

// The flags the block's Status:, X-Status: and X-Gmail-Labels: fields tell (TFlagFields),
// folded lines joined.
TMessageFlags FlagsOfFlagFields(const THeaderBlock& Block);

// The boundaries declared in a message, in the order they came, each at most MaxLength
// bytes long and at most MaxCount of them.
struct TBoundaries {
    static constexpr std::size_t MaxCount = 64;
    static constexpr std::size_t MaxLength = 200;
    std::vector<std::string> Names;
};

// A header block (the message's or a MIME part's) of a file decoded from UTF-16: its
// Content-Type boundaries are noted, and a charset parameter naming UTF-16 names utf-8, as
// the text is UTF-8 now. Only where the block's content is not transfer-encoded (7bit, 8bit,
// binary or none): base64 and quoted-printable content still holds the UTF-16 bytes, which
// the label names rightly.
void MendUtf16Charsets(THeaderBlock& Block, TBoundaries& Boundaries);
