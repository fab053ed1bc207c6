#pragma once
// The lines of one message entry on their way from the transfer to the mailbox writer. Two
// things that would make Thunderbird show a message wrongly are mended on the way:
// - an X-Mozilla-Status line in the message's own header block whose flags carry Expunged:
//   Thunderbird would hide the message. The bit is cleared, every other flag stays;
// - in a file decoded from UTF-16, a charset parameter naming UTF-16 in the header block of
//   the message or of one of its MIME parts (a block after a delimiter line of a boundary
//   declared before): the text is UTF-8 now, and is written so. Only where the block's
//   content is not transfer-encoded (7bit, 8bit, binary or none): base64 and
//   quoted-printable content still holds the UTF-16 bytes, which the label names rightly.
// A message header of a single field line gets "X-Mozilla-Status: 0000" first (or
// "X-Mozilla-Status2: 00000000" when that line is its status line): Thunderbird would
// otherwise glue it onto the entry before.
//
// Asked to mark the message read, it sets the Read flag of the X-Mozilla-Status lines in the
// message's own header block, or, when that has none, puts "X-Mozilla-Status: 0001" first,
// where Thunderbird itself puts the line. The header blocks of MIME parts keep theirs.
//
// A header block is held until its end (the first empty line, or the end of the file) and
// written then; one larger than BlockLimit goes out as it came. Every other line goes
// straight on, so memory stays bounded whatever the size of the message.

#include "builder/PieceEnd.h"
#include "builder/ReadMark.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TEntrySink;

class TEntryLines {
public:
    // Bytes of a held header block, each line counted with one more for its end.
    static constexpr std::size_t BlockLimit = 1024 * 1024;
    // Boundaries remembered per message, and the longest one looked for.
    static constexpr std::size_t MaxBoundaries = 64;
    static constexpr std::size_t MaxBoundaryLength = 200;

    // Begins an entry; Writer has opened it already.
    void Start(TEntrySink& Writer, bool DecodedFromUtf16,
               TReadMark ReadMark = TReadMark::AsInSource);
    // One piece of a line, as TMessageReader gives them.
    void WritePiece(std::string_view Text, TPieceEnd Ending);
    void WriteLine(std::string_view Line) { WritePiece(Line, TPieceEnd::EndsLine); }
    // From here on every line goes to the writer unchanged: whole lines may then be handed
    // to it in runs (TEntrySink::WritePlainLines).
    bool PassesThrough() const { return FMode == TMode::Through; }
    std::size_t WritePlainLines(std::string_view Text);
    // The end of the file: writes what is still held.
    void Finish();

    bool ClearedExpunged() const { return FClearedExpunged; }

private:
    enum class TMode { MessageHeader, PartHeader, Body, Through };
    void HeaderPiece(std::string_view Text, TPieceEnd Ending);
    void BodyPiece(std::string_view Text, TPieceEnd Ending);
    void WriteBlock(); // the held block, mended
    void WriteBlockAsItCame();
    void MendStatus(std::vector<std::string>& Lines);
    void MendUtf16Block(std::vector<std::string>& Lines);
    bool IsDelimiterLine() const;
    void StartBlock(TMode Mode);

    TEntrySink* FWriter = nullptr;
    bool FUtf16 = false;
    TReadMark FReadMark = TReadMark::AsInSource;
    bool FClearedExpunged = false;
    TMode FMode = TMode::MessageHeader;

    std::string FBlock;          // the held lines of a header block, each followed by LF
    bool FBlockTooLarge = false; // past BlockLimit: the rest of the block goes straight on
    std::size_t FLineLength = 0; // of the current line so far

    std::vector<std::string> FBoundaries;
    std::string FHead;      // the first bytes of the current body line
    bool FTailBlank = true; // the bytes after FHead are all blanks
};
