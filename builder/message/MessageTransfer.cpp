#include "builder/message/MessageTransfer.h"

#include "builder/message/HeaderMending.h"
#include "builder/message/MessageReader.h"
#include "builder/store/EntryClock.h"
#include "builder/store/EntrySink.h"

namespace {

bool IsUtf16(TTextEncoding Encoding) {
    return Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE;
}

} // namespace

TTransferResult TMessageTransfer::Run(TMessageReader& Reader, TEntrySink& Writer,
                                      const TSourceFacts& Facts) {
    if (!FPass.Read(Reader)) {
        FBlock.Clear();
        return TTransferResult::MissingHeaders;
    }
    WriteSeparator(Reader, Writer, Facts.EnvelopeDate);
    TMessageFlags Flags = Facts.Flags;
    if (Facts.FlagLines)
        Flags |= FlagsOfFlagFields(FBlock);
    FLines.Start(Writer, IsUtf16(Reader.Encoding()), FReadMark, FPass.HeaderEnd(), Flags);
    StreamRest(Reader);
    Writer.EndEntry();
    return FPass.SeenBoth() ? TTransferResult::Transferred : TTransferResult::WrittenWithoutLines;
}

void TMessageTransfer::WriteSeparator(const TMessageReader& Reader, TEntrySink& Writer,
                                      const std::optional<TLocalTime>& CutEnvelope) {
    // Thunderbird dates a header without Date: by the separator: the best time the file
    // offers then, where Thunderbird reads it right. A header with its own Date:, or one too
    // long to tell, gets the time of writing.
    const THeaderDate Header = FPass.HeaderHasDate() || FPass.HeaderEnd() == THeaderEnd::PastLimit
                                   ? THeaderDate::Present
                                   : THeaderDate::Missing;
    if (Header == THeaderDate::Missing) {
        if (const auto& Envelope = CutEnvelope ? CutEnvelope : FPass.EnvelopeDate();
            Envelope && ThunderbirdReadsDate(*Envelope)) {
            FSeparatorDate = TSeparatorDate::EnvelopeLine;
            Writer.BeginEntry(*Envelope, Header);
            return;
        }
        if (const std::optional<std::chrono::sys_seconds> Modified = Reader.FileModifiedTime();
            Modified && ThunderbirdReadsDate(*Modified)) {
            FSeparatorDate = TSeparatorDate::FileTime;
            Writer.BeginEntry(*Modified, Header);
            return;
        }
    }
    FSeparatorDate = TSeparatorDate::TimeOfWriting;
    Writer.BeginEntry(Header);
}

// The rest of the file. While one of the two lines is missing, each line is still looked
// at, for the log; after that, runs of whole lines go out in one piece.
void TMessageTransfer::StreamRest(TMessageReader& Reader) {
    TLinePiece Piece;
    for (;;) {
        if (FPass.SeenBoth() && FLines.PassesThrough()) {
            if (const std::size_t Done = FLines.WritePlainLines(Reader.RestOfBlock()); Done != 0) {
                Reader.Skip(Done);
                continue;
            }
        }
        if (!Reader.NextPiece(Piece))
            break;
        if (!FPass.SeenBoth())
            FPass.Note(Piece);
        FLines.WritePiece(Piece.Text, Piece.End);
    }
    FLines.Finish();
}
