#include "builder/MessageTransfer.h"

#include "builder/HeaderFields.h"
#include "builder/MailboxWriter.h"
#include "builder/MessageReader.h"
#include "filesystem/Platform.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t PrefixSize = 5; // "From:", "Date:" and the envelope's "From "

void SkipLine(TMessageReader& Reader) {
    TLinePiece Piece;
    while (Reader.NextPiece(Piece) && !Piece.EndsLine()) {
    }
}

bool IsUtf16(TTextEncoding Encoding) {
    return Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE;
}

} // namespace

void TMessageTransfer::StreamRest(TMessageReader& Reader) {
    TLinePiece Piece;
    for (;;) {
        if (FLines.PassesThrough()) {
            if (const std::size_t Done = FLines.WritePlainLines(Reader.RestOfBlock()); Done != 0) {
                Reader.Skip(Done);
                continue;
            }
        }
        if (!Reader.NextPiece(Piece))
            break;
        FLines.WritePiece(Piece.Text, Piece.End);
    }
    FLines.Finish();
}

TTransferResult TMessageTransfer::Run(TMessageReader& Reader, TMailboxWriter& Writer) {
    FHeld.clear();
    FSkippedLines = 0;
    FSkippedText = false;
    bool SeenFrom = false;
    bool SeenDate = false;
    bool Overflow = false;
    bool InHeader = false; // the first header field line has been seen
    THeaderFieldScan Scan;
    bool Visible = false; // the current line, while it may be left out
    char Prefix[PrefixSize];
    std::size_t PrefixLength = 0; // of the current line, up to PrefixSize

    TLinePiece Piece;
    while (Reader.NextPiece(Piece)) {
        if (PrefixLength < PrefixSize && !Piece.Text.empty()) {
            const std::size_t N = std::min(PrefixSize - PrefixLength, Piece.Text.size());
            std::memcpy(Prefix + PrefixLength, Piece.Text.data(), N);
            PrefixLength += N;
        }
        if (!InHeader) {
            Scan.Feed(Piece.Text);
            Visible = Visible || HasVisibleText(Piece.Text);
        }
        // Before the header only a line that may still turn out to open a field is held.
        if (!Overflow && (InHeader || !Scan.IsNoField())) {
            FHeld.append(Piece.Text);
            if (Piece.EndsLine())
                FHeld.push_back('\n');
            if (FHeld.size() > FHeaderLimit) {
                Overflow = true;
                FHeld.clear();
            }
        }
        if (!Piece.EndsLine())
            continue;

        const std::string_view Start(Prefix, PrefixLength);
        PrefixLength = 0;
        if (!InHeader) {
            if (Scan.IsField()) {
                InHeader = true;
            } else {
                // An mbox envelope line first is not part of the message: the separator
                // takes its place, and needs no word in the log.
                const bool Envelope = FSkippedLines == 0 && Start == "From ";
                FSkippedText = FSkippedText || (Visible && !Envelope);
                ++FSkippedLines;
                if (!Overflow)
                    FHeld.clear();
                Scan.Start();
                Visible = false;
                continue;
            }
        }
        if (Start.size() == PrefixSize) {
            SeenFrom = SeenFrom || StartsTextIgnoreCase(Start, "From:");
            SeenDate = SeenDate || StartsTextIgnoreCase(Start, "Date:");
        }
        if (SeenFrom && SeenDate) {
            Writer.WriteSeparator();
            FLines.Start(Writer, IsUtf16(Reader.Encoding()));
            if (Overflow) {
                Reader.Rewind();
                for (std::size_t I = 0; I < FSkippedLines; ++I)
                    SkipLine(Reader);
            } else {
                std::string_view Held = FHeld;
                while (!Held.empty()) {
                    const std::size_t End = Held.find('\n');
                    FLines.WriteLine(Held.substr(0, End));
                    Held.remove_prefix(End + 1);
                }
                FHeld.clear();
            }
            StreamRest(Reader);
            Writer.WriteBlankLine();
            return TTransferResult::Transferred;
        }
    }
    FHeld.clear();
    return TTransferResult::MissingHeaders;
}
