#include "builder/EntryLines.h"

#include "builder/EntrySink.h"
#include "builder/HeaderFields.h"
#include "filesystem/AsciiText.h"

#include <algorithm>

namespace {

bool IsPadding(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(), [](char C) { return C == ' ' || C == '\t'; });
}

bool IsContinuation(std::string_view Line) {
    return !Line.empty() && (Line[0] == ' ' || Line[0] == '\t');
}

// Content that is not transfer-encoded keeps the text as the reader decoded it.
bool IsIdentityEncoding(const std::string& Encoding) {
    return Encoding == "7bit" || Encoding == "8bit" || Encoding == "binary";
}

} // namespace

void TEntryLines::Start(TEntrySink& Writer, bool DecodedFromUtf16, TReadMark ReadMark) {
    FWriter = &Writer;
    FUtf16 = DecodedFromUtf16;
    FReadMark = ReadMark;
    FClearedExpunged = false;
    FBoundaries.clear();
    StartBlock(TMode::MessageHeader);
}

void TEntryLines::StartBlock(TMode Mode) {
    FMode = Mode;
    FBlock.clear();
    FBlockTooLarge = false;
    FLineLength = 0;
}

void TEntryLines::WritePiece(std::string_view Text, TPieceEnd Ending) {
    switch (FMode) {
    case TMode::MessageHeader:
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
        if (!FBlockTooLarge)
            WriteBlock();
        FWriter->WriteLine({});
        FMode = FUtf16 ? TMode::Body : TMode::Through;
        FHead.clear();
        FTailBlank = true;
        return;
    }
    FLineLength = EndsLine ? 0 : FLineLength + Text.size();
    if (FBlockTooLarge) {
        FWriter->WriteLinePiece(Text, Ending);
        return;
    }
    FBlock.append(Text);
    if (EndsLine)
        FBlock.push_back('\n');
    if (FBlock.size() > BlockLimit)
        WriteBlockAsItCame();
}

// A block past the limit goes out as it came, a line cut short included; only the mark
// asked for is still made in the lines held so far.
void TEntryLines::WriteBlockAsItCame() {
    const bool Mark = FMode == TMode::MessageHeader && FReadMark == TReadMark::MarkRead;
    std::string_view Held = FBlock;
    if (Mark) {
        bool HasStatus = false;
        for (std::size_t End; !HasStatus && (End = Held.find('\n')) != std::string_view::npos;) {
            HasStatus = IsMozillaStatusLine(Held.substr(0, End));
            Held.remove_prefix(End + 1);
        }
        if (!HasStatus)
            FWriter->WriteLine(ReadStatusLine);
        Held = FBlock;
    }
    for (std::size_t End; (End = Held.find('\n')) != std::string_view::npos;) {
        const std::string_view Line = Held.substr(0, End);
        if (Mark && IsMozillaStatusLine(Line)) {
            std::string Marked(Line);
            SetReadFlag(Marked);
            FWriter->WriteLine(Marked);
        } else {
            FWriter->WriteLine(Line);
        }
        Held.remove_prefix(End + 1);
    }
    if (!Held.empty())
        FWriter->WriteLinePiece(Held, TPieceEnd::Continues);
    FBlock.clear();
    FBlockTooLarge = true;
}

void TEntryLines::WriteBlock() {
    std::vector<std::string> Lines;
    std::string_view Held = FBlock;
    for (std::size_t End; (End = Held.find('\n')) != std::string_view::npos;) {
        Lines.emplace_back(Held.substr(0, End));
        Held.remove_prefix(End + 1);
    }
    if (FMode == TMode::MessageHeader)
        MendStatus(Lines);
    if (FUtf16)
        MendUtf16Block(Lines);
    for (const std::string& Line : Lines)
        FWriter->WriteLine(Line);
    FBlock.clear();
}

void TEntryLines::MendStatus(std::vector<std::string>& Lines) {
    bool HasStatus = false;
    for (std::string& Line : Lines) {
        if (!IsMozillaStatusLine(Line))
            continue;
        HasStatus = true;
        if (ClearExpungedFlag(Line))
            FClearedExpunged = true;
        if (FReadMark == TReadMark::MarkRead)
            SetReadFlag(Line);
    }
    if (FReadMark == TReadMark::MarkRead && !HasStatus) {
        FWriter->WriteLine(ReadStatusLine);
        return;
    }
    // Thunderbird takes a separator for the start of a message only when at least two
    // header field lines follow it: one more, which changes nothing, keeps a message of a
    // single field line from being glued onto the one before.
    if (std::count_if(Lines.begin(), Lines.end(),
                      [](const std::string& Line) { return IsHeaderFieldLine(Line); }) < 2)
        FWriter->WriteLine(HasStatus ? NoMoreFlagsLine : UnreadStatusLine);
}

void TEntryLines::MendUtf16Block(std::vector<std::string>& Lines) {
    // The fields as [first line, end line): a line that names a field and its continuations.
    struct TField {
        std::size_t First, End;
        std::string Name;
        std::string Value; // after the colon, folded lines joined by LF
    };
    std::vector<TField> Fields;
    for (std::size_t I = 0; I < Lines.size();) {
        const std::string_view Name = HeaderFieldName(Lines[I]);
        if (Name.empty()) {
            ++I;
            continue;
        }
        TField Field{I, I + 1, std::string(Name), Lines[I].substr(Name.size() + 1)};
        while (Field.End < Lines.size() && IsContinuation(Lines[Field.End]))
            Field.Value += "\n" + Lines[Field.End++];
        I = Field.End;
        Fields.push_back(std::move(Field));
    }

    std::string Encoding = "7bit";
    for (const TField& Field : Fields)
        if (EqualsIgnoringAsciiCase(Field.Name, "Content-Transfer-Encoding")) {
            Encoding = MediaType(Field.Value);
            break;
        }
    for (TField& Field : Fields) {
        if (!EqualsIgnoringAsciiCase(Field.Name, "Content-Type"))
            continue;
        for (const THeaderParameter& Parameter : HeaderParameters(Field.Value))
            if (Parameter.Name == "boundary" && !Parameter.Value.empty() &&
                Parameter.Value.size() <= MaxBoundaryLength && FBoundaries.size() < MaxBoundaries &&
                std::find(FBoundaries.begin(), FBoundaries.end(), Parameter.Value) ==
                    FBoundaries.end())
                FBoundaries.push_back(Parameter.Value);
        if (!IsIdentityEncoding(Encoding) || !RelabelUtf16Charset(Field.Value))
            continue;
        // The new value has as many line breaks as the old one: each line takes its part.
        std::string_view Text = Field.Value;
        for (std::size_t I = Field.First; I < Field.End; ++I) {
            const std::size_t Break = Text.find('\n');
            const std::string_view Part = Text.substr(0, Break);
            Lines[I] = I == Field.First ? Field.Name + ":" + std::string(Part) : std::string(Part);
            Text.remove_prefix(Break == std::string_view::npos ? Text.size() : Break + 1);
        }
    }
}

void TEntryLines::BodyPiece(std::string_view Text, TPieceEnd Ending) {
    FWriter->WriteLinePiece(Text, Ending);
    if (FBoundaries.empty())
        return;
    const std::size_t Room = 2 + MaxBoundaryLength - FHead.size();
    FHead.append(Text.substr(0, Room));
    if (Text.size() > Room && FTailBlank)
        FTailBlank = IsPadding(Text.substr(Room));
    if (Ending == TPieceEnd::Continues)
        return;
    const bool Delimiter = IsDelimiterLine();
    FHead.clear();
    FTailBlank = true;
    if (Delimiter)
        StartBlock(TMode::PartHeader);
}

// "--" and a boundary, then nothing but blanks; the closing "--boundary--" is none.
bool TEntryLines::IsDelimiterLine() const {
    if (!FTailBlank || FHead.compare(0, 2, "--") != 0)
        return false;
    const std::string_view Rest = std::string_view(FHead).substr(2);
    for (const std::string& Boundary : FBoundaries)
        if (Rest.substr(0, Boundary.size()) == Boundary && IsPadding(Rest.substr(Boundary.size())))
            return true;
    return false;
}

void TEntryLines::Finish() {
    if ((FMode == TMode::MessageHeader || FMode == TMode::PartHeader) && !FBlockTooLarge)
        WriteBlock();
}
