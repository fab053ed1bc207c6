#include "builder/message/HeaderPass.h"

#include "builder/message/EnvelopeDate.h"
#include "builder/message/HeaderBlock.h"
#include "builder/message/HeaderFields.h"
#include "builder/message/MessageReader.h"

namespace {

constexpr std::size_t LineStartSize = 6; // ">From "

void SkipLine(TMessageReader& Reader) {
    TLinePiece Piece;
    while (Reader.NextPiece(Piece) && !Piece.EndsLine()) {
    }
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

} // namespace

bool THeaderPass::Read(TMessageReader& Reader) {
    FBlock.Clear();
    FHeaderEnd = THeaderEnd::EndOfText;
    StartLine();
    FSeenFrom = FSeenDate = FHeaderHasDate = false;
    FSkippedLines = FTextLinesBefore = 0;
    FSkippedText = false;
    FEnvelopeDate.reset();

    bool LineEnded = false;
    bool Dropped = false;
    if (!ReadLeadIn(Reader, LineEnded, Dropped))
        return false;
    if (Dropped) // a field name longer than the limit
        ReadHeaderBlockAgain(Reader);
    else
        ReadHeaderBlock(Reader, LineEnded);
    // A message its source cut out already (one of an mbox file, of an emlx file) is one:
    // it is written, and cannot be read again.
    const bool HeaderAtTop = FTextLinesBefore <= 1 || !Reader.CanRewind();
    if (HeaderAtTop || SeenBoth())
        return true;
    if (!ReadOnUntilBothLines(Reader))
        return false;
    ReadHeaderBlockAgain(Reader);
    return true;
}

// The lines before the first header field line, and that line up to the piece that shows
// it is one (the one with its colon), held. False when the text has no header field line.
bool THeaderPass::ReadLeadIn(TMessageReader& Reader, bool& LineEnded, bool& Dropped) {
    THeaderFieldScan Scan;
    TEnvelopeDateScan DateScan; // of the first line
    bool Visible = false;
    TLinePiece Piece;
    while (Reader.NextPiece(Piece)) {
        const bool FirstLine = FSkippedLines == 0;
        TakePiece(Piece.Text);
        Scan.Feed(Piece.Text);
        if (FirstLine)
            DateScan.Feed(Piece.Text);
        Visible = Visible || HasVisibleText(Piece.Text);
        if (!Scan.IsNoField()) // only a line that may still open the header is held
            Dropped = !FBlock.Add(Piece.Text, Piece.End) || Dropped;
        // A source that cannot be read again takes a line that long for its header, which
        // then goes out as it came.
        if (Scan.IsField() || (FBlock.PastLimit() && !Reader.CanRewind())) {
            LineEnded = Piece.EndsLine();
            return true;
        }
        if (!Piece.EndsLine())
            continue;
        // An mbox envelope line first is not part of the message: the separator takes its
        // place, and needs no word in the log.
        const bool FirstEnvelope = FirstLine && StartsWith(FLineStart, "From ");
        if (FirstEnvelope)
            FEnvelopeDate = DateScan.Date();
        FSkippedText = FSkippedText || (Visible && !FirstEnvelope);
        const bool Envelope = StartsWith(FLineStart, "From ") || StartsWith(FLineStart, ">From ");
        if (Visible && !Envelope)
            ++FTextLinesBefore;
        ++FSkippedLines;
        FBlock.Clear();
        Dropped = false;
        Scan.Start();
        Visible = false;
        StartLine();
    }
    return false;
}

// On to the empty line that ends the message's header block, the end of the text, or the
// block's limit, holding it. Its first line has been read in part, or whole (LineEnded).
void THeaderPass::ReadHeaderBlock(TMessageReader& Reader, bool LineEnded) {
    if (LineEnded)
        EndHeaderLine();
    if (FBlock.PastLimit()) {
        FHeaderEnd = THeaderEnd::PastLimit;
        return;
    }
    TLinePiece Piece;
    while (Reader.NextPiece(Piece)) {
        if (Piece.EndsLine() && Piece.Text.empty() && FLineLength == 0) {
            FHeaderEnd = THeaderEnd::EmptyLine;
            return;
        }
        TakePiece(Piece.Text);
        FBlock.Add(Piece.Text, Piece.End);
        if (Piece.EndsLine())
            EndHeaderLine();
        if (FBlock.PastLimit()) {
            FHeaderEnd = THeaderEnd::PastLimit;
            return;
        }
    }
    FHeaderEnd = THeaderEnd::EndOfText;
}

bool THeaderPass::ReadOnUntilBothLines(TMessageReader& Reader) {
    TLinePiece Piece;
    while (!SeenBoth()) {
        if (!Reader.NextPiece(Piece))
            return false;
        Note(Piece);
    }
    return true;
}

// From the file's top: the lines before the header passed over, the header block held.
void THeaderPass::ReadHeaderBlockAgain(TMessageReader& Reader) {
    Reader.Rewind();
    for (std::size_t I = 0; I < FSkippedLines; ++I)
        SkipLine(Reader);
    FBlock.Clear();
    StartLine();
    ReadHeaderBlock(Reader, false);
}

void THeaderPass::Note(const TLinePiece& Piece) {
    TakePiece(Piece.Text);
    if (Piece.EndsLine())
        EndLine();
}

void THeaderPass::TakePiece(std::string_view Text) {
    if (FLineStart.size() < LineStartSize)
        FLineStart.append(Text.substr(0, LineStartSize - FLineStart.size()));
    FLineLength += Text.size();
}

void THeaderPass::EndHeaderLine() {
    FHeaderHasDate = FHeaderHasDate || FieldIs(FLineStart, "Date");
    EndLine();
}

void THeaderPass::EndLine() {
    FSeenFrom = FSeenFrom || FieldIs(FLineStart, "From");
    FSeenDate = FSeenDate || FieldIs(FLineStart, "Date");
    StartLine();
}

void THeaderPass::StartLine() {
    FLineStart.clear();
    FLineLength = 0;
}
