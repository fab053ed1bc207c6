#include "builder/message/EntryLines.h"

#include "builder/message/HeaderBlock.h"
#include "builder/store/EntrySink.h"

#include <algorithm>

namespace {

bool IsPadding(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(), [](char C) { return C == ' ' || C == '\t'; });
}

} // namespace

void TEntryLines::Start(TEntrySink& Writer, bool DecodedFromUtf16, TReadMark ReadMark,
                        THeaderEnd End, const TMessageFlags& Flags) {
    FWriter = &Writer;
    FUtf16 = DecodedFromUtf16;
    FClearedExpunged = false;
    FBoundaries.Names.clear();
    if (End == THeaderEnd::PastLimit) {
        MarkHeldLines(FBlock, ReadMark, Flags);
        FBlock.WriteTo(Writer);
        FLineLength = FBlock.CutLine().size();
        FBlock.Clear();
        FMode = TMode::HeaderAsItCame;
        return;
    }
    FClearedExpunged = MendMessageHeader(FBlock, ReadMark, Flags);
    if (FUtf16)
        MendUtf16Charsets(FBlock, FBoundaries);
    FBlock.WriteTo(Writer);
    FBlock.Clear();
    if (End == THeaderEnd::EmptyLine)
        EndHeader();
    else
        FMode = TMode::Through; // nothing follows
}

void TEntryLines::EndHeader() {
    FWriter->WriteLine({});
    FMode = FUtf16 ? TMode::Body : TMode::Through;
    FHead.clear();
    FTailBlank = true;
}

void TEntryLines::WritePiece(std::string_view Text, TPieceEnd Ending) {
    switch (FMode) {
    case TMode::HeaderAsItCame:
    case TMode::PartHeader:
        HeaderPiece(Text, Ending);
        break;
    case TMode::Body:
        BodyPiece(Text, Ending);
        break;
    case TMode::Through:
        FWriter->WriteLinePiece(Text, Ending);
        break;
    }
}

std::size_t TEntryLines::WritePlainLines(std::string_view Text) {
    return FWriter->WritePlainLines(Text);
}

void TEntryLines::HeaderPiece(std::string_view Text, TPieceEnd Ending) {
    const bool EndsLine = Ending == TPieceEnd::EndsLine;
    if (EndsLine && FLineLength == 0 && Text.empty()) { // the empty line that ends the block
        if (FMode == TMode::PartHeader)
            WriteHeld();
        EndHeader();
        return;
    }
    FLineLength = EndsLine ? 0 : FLineLength + Text.size();
    if (FMode == TMode::HeaderAsItCame) {
        FWriter->WriteLinePiece(Text, Ending);
        return;
    }
    FBlock.Add(Text, Ending);
    if (FBlock.PastLimit()) {
        FBlock.WriteTo(*FWriter);
        FBlock.Clear();
        FMode = TMode::HeaderAsItCame;
    }
}

void TEntryLines::WriteHeld() {
    MendUtf16Charsets(FBlock, FBoundaries);
    FBlock.WriteTo(*FWriter);
    FBlock.Clear();
}

void TEntryLines::BodyPiece(std::string_view Text, TPieceEnd Ending) {
    FWriter->WriteLinePiece(Text, Ending);
    if (FBoundaries.Names.empty())
        return;
    const std::size_t Room = 2 + TBoundaries::MaxLength - FHead.size();
    FHead.append(Text.substr(0, Room));
    if (Text.size() > Room && FTailBlank)
        FTailBlank = IsPadding(Text.substr(Room));
    if (Ending == TPieceEnd::Continues)
        return;
    const bool Delimiter = IsDelimiterLine();
    FHead.clear();
    FTailBlank = true;
    if (Delimiter) {
        FMode = TMode::PartHeader;
        FBlock.Clear();
        FLineLength = 0;
    }
}

// "--" and a boundary, then nothing but blanks; the closing "--boundary--" is none.
bool TEntryLines::IsDelimiterLine() const {
    if (!FTailBlank || FHead.compare(0, 2, "--") != 0)
        return false;
    const std::string_view Rest = std::string_view(FHead).substr(2);
    for (const std::string& Boundary : FBoundaries.Names)
        if (Rest.substr(0, Boundary.size()) == Boundary && IsPadding(Rest.substr(Boundary.size())))
            return true;
    return false;
}

void TEntryLines::Finish() {
    if (FMode == TMode::PartHeader)
        WriteHeld();
}
