#pragma once
// The lines of one message entry on their way from the transfer to the entry writer, from
// the message's header block on. The header block comes held (THeaderBlock), as the header
// pass read it: it is mended (HeaderMending) and written, and every later line goes straight
// on, so memory stays bounded whatever the size of the message.
//
// In a file decoded from UTF-16 the header blocks of the MIME parts are mended too: a block
// after a delimiter line of a boundary declared before is held in the same THeaderBlock
// until its end (the first empty line, or the end of the file) and mended then.
//
// A block larger than its limit goes out as it came, a line cut short included; only the
// read mark asked for is still made in the lines of the message's header held so far.

#include "builder/message/HeaderMending.h"
#include "builder/message/ReadMark.h"
#include "builder/store/PieceEnd.h"

#include <cstddef>
#include <string>
#include <string_view>

class TEntrySink;
class THeaderBlock;

// How a held header block ended.
enum class THeaderEnd {
    EmptyLine, // the empty line after it, which has been read
    EndOfText,
    PastLimit // after the piece that took it past its limit; the rest is still to be read
};

class TEntryLines {
public:
    explicit TEntryLines(THeaderBlock& Block) : FBlock(Block) {}

    // Begins an entry (Writer has opened it) with the message's header block, held in the
    // block given at construction, its status lines given the Flags its source tells;
    // writes it.
    void Start(TEntrySink& Writer, bool DecodedFromUtf16, TReadMark ReadMark, THeaderEnd End,
               const TMessageFlags& Flags = {});
    // One piece of a line after it, as TMessageReader gives them.
    void WritePiece(std::string_view Text, TPieceEnd Ending);
    // From here on every line goes to the writer unchanged: whole lines may then be handed
    // to it in runs (TEntrySink::WritePlainLines).
    bool PassesThrough() const { return FMode == TMode::Through; }
    std::size_t WritePlainLines(std::string_view Text);
    // The end of the file: writes what is still held.
    void Finish();

    bool ClearedExpunged() const { return FClearedExpunged; }

private:
    enum class TMode {
        HeaderAsItCame, // the rest of a header block past its limit
        PartHeader,     // held
        Body,           // looked at for delimiter lines
        Through
    };
    void HeaderPiece(std::string_view Text, TPieceEnd Ending);
    void BodyPiece(std::string_view Text, TPieceEnd Ending);
    void WriteHeld(); // a part's block that ended, mended
    void EndHeader(); // after the empty line that ends a header block
    bool IsDelimiterLine() const;

    THeaderBlock& FBlock;
    TEntrySink* FWriter = nullptr;
    bool FUtf16 = false;
    bool FClearedExpunged = false;
    TMode FMode = TMode::Through;
    std::size_t FLineLength = 0; // of the current header line so far

    TBoundaries FBoundaries;
    std::string FHead;      // the first bytes of the current body line
    bool FTailBlank = true; // the bytes after FHead are all blanks
};
