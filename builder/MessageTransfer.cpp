#include "MessageTransfer.h"

#include "MailboxWriter.h"
#include "MessageReader.h"
#include "Platform.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t PrefixSize = 5; // "From:" and "Date:"

void StreamRest(TMessageReader& Reader, TMailboxWriter& Writer) {
    TLinePiece Piece;
    for (;;) {
        const std::string_view Lines = Reader.TakeCrLfLines();
        if (!Lines.empty()) {
            Writer.WriteCrLfLines(Lines);
            continue;
        }
        if (!Reader.NextPiece(Piece))
            return;
        Writer.WriteLinePiece(Piece.Text, Piece.EndsLine);
    }
}

void SkipLine(TMessageReader& Reader) {
    TLinePiece Piece;
    while (Reader.NextPiece(Piece) && !Piece.EndsLine) {
    }
}

void WriteHeldLines(std::string_view Held, TMailboxWriter& Writer) {
    while (!Held.empty()) {
        const std::size_t End = Held.find('\n');
        Writer.WriteEscapedLine(Held.substr(0, End));
        Held.remove_prefix(End + 1);
    }
}

} // namespace

TTransferResult TMessageTransfer::Run(TMessageReader& Reader, TMailboxWriter& Writer) {
    FHeld.clear();
    bool SeenFrom = false;
    bool SeenDate = false;
    bool Overflow = false;
    bool FirstLine = true;
    bool Envelope = false; // the file begins with an mbox "From " line
    char Prefix[PrefixSize];
    std::size_t PrefixLength = 0; // of the current line, up to PrefixSize

    TLinePiece Piece;
    while (Reader.NextPiece(Piece)) {
        if (PrefixLength < PrefixSize && !Piece.Text.empty()) {
            const std::size_t N = std::min(PrefixSize - PrefixLength, Piece.Text.size());
            std::memcpy(Prefix + PrefixLength, Piece.Text.data(), N);
            PrefixLength += N;
        }
        if (!Overflow) {
            FHeld.append(Piece.Text);
            if (Piece.EndsLine)
                FHeld.push_back('\n');
            if (FHeld.size() > FHeaderLimit) {
                Overflow = true;
                FHeld.clear();
            }
        }
        if (!Piece.EndsLine)
            continue;

        const std::string_view Start(Prefix, PrefixLength);
        PrefixLength = 0;
        if (FirstLine) {
            // An mbox envelope line is not part of the message: the separator takes its
            // place. Written escaped, it would stand between the separator and the header,
            // and Thunderbird would take the message for the end of the previous one.
            FirstLine = false;
            Envelope = Start == "From ";
            if (Envelope && !Overflow)
                FHeld.clear();
        }
        if (Start.size() == PrefixSize) {
            SeenFrom = SeenFrom || StartsTextIgnoreCase(Start, "From:");
            SeenDate = SeenDate || StartsTextIgnoreCase(Start, "Date:");
        }
        if (SeenFrom && SeenDate) {
            Writer.WriteSeparator();
            if (Overflow) {
                Reader.Rewind();
                if (Envelope)
                    SkipLine(Reader);
            } else {
                WriteHeldLines(FHeld, Writer);
                FHeld.clear();
            }
            StreamRest(Reader, Writer);
            Writer.WriteBlankLine();
            return TTransferResult::Transferred;
        }
    }
    FHeld.clear();
    return TTransferResult::MissingHeaders;
}
