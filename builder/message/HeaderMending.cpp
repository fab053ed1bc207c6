#include "builder/message/HeaderMending.h"

#include "builder/message/HeaderBlock.h"
#include "builder/message/HeaderFields.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsContinuation(std::string_view Line) {
    return !Line.empty() && (Line[0] == ' ' || Line[0] == '\t');
}

// Content that is not transfer-encoded keeps the text as the reader decoded it.
bool IsIdentityEncoding(const std::string& Encoding) {
    return Encoding == "7bit" || Encoding == "8bit" || Encoding == "binary";
}

// Applies Mend (which takes a std::string& line and tells whether it changed) to the status
// line that begins at Start.
template <class TMend> bool MendLine(THeaderBlock& Block, std::size_t Start, TMend Mend) {
    std::string Line(Block.LineAt(Start));
    if (!Mend(Line))
        return false;
    Block.ReplaceLine(Start, Line);
    return true;
}

} // namespace

bool MendMessageHeader(THeaderBlock& Block, TReadMark ReadMark, const TMessageFlags& Flags) {
    bool HasStatus = false;
    bool Cleared = false;
    std::size_t FieldLines = 0;
    const auto Tell = [&Flags](std::string& Line) {
        return ChangeStatusFlags(Line, Flags.Set, Flags.Cleared);
    };
    for (std::size_t At = 0, Next; At < Block.Text().size(); At = Next) {
        const std::string_view Line = Block.LineAt(At);
        Next = At + Line.size() + 2; // past its CR LF
        if (FieldLines < 2 && IsHeaderFieldLine(Line))
            ++FieldLines;
        if (!IsMozillaStatusLine(Line))
            continue;
        HasStatus = true;
        Cleared = MendLine(Block, At, ClearExpungedFlag) || Cleared;
        if (Flags.Told())
            MendLine(Block, At, Tell);
        if (ReadMark == TReadMark::MarkRead)
            MendLine(Block, At, SetReadFlag);
        Next = Block.NextLine(At);
    }
    if (!HasStatus && Flags.Told()) {
        std::string Line = MozillaStatusLine(Flags);
        if (ReadMark == TReadMark::MarkRead)
            SetReadFlag(Line);
        Block.InsertFirstLine(Line); // a second field line, too
    } else if (ReadMark == TReadMark::MarkRead && !HasStatus) {
        Block.InsertFirstLine(ReadStatusLine);
    }
    // Thunderbird takes a separator for the start of a message only when at least two
    // header field lines follow it: one more, which changes nothing, keeps a message of a
    // single field line from being glued onto the one before.
    else if (FieldLines < 2) {
        Block.InsertFirstLine(HasStatus ? NoMoreFlagsLine : UnreadStatusLine);
    }
    return Cleared;
}

void MarkHeldLines(THeaderBlock& Block, TReadMark ReadMark, const TMessageFlags& Flags) {
    if (ReadMark != TReadMark::MarkRead && !Flags.Told())
        return;
    bool HasStatus = false;
    const std::size_t WholeLines = Block.Text().size() - Block.CutLine().size();
    for (std::size_t At = 0; At < WholeLines; At = Block.NextLine(At))
        if (IsMozillaStatusLine(Block.LineAt(At))) {
            HasStatus = true;
            if (Flags.Told())
                MendLine(Block, At, [&Flags](std::string& Line) {
                    return ChangeStatusFlags(Line, Flags.Set, Flags.Cleared);
                });
            if (ReadMark == TReadMark::MarkRead)
                MendLine(Block, At, SetReadFlag);
        }
    if (HasStatus)
        return;
    std::string Line = Flags.Told() ? MozillaStatusLine(Flags) : std::string(ReadStatusLine);
    if (ReadMark == TReadMark::MarkRead)
        SetReadFlag(Line);
    Block.InsertFirstLine(Line);
}

TMessageFlags FlagsOfFlagFields(const THeaderBlock& Block) {
    TFlagFields Fields;
    std::string Name;
    std::string Value;
    const auto Take = [&] {
        if (!Name.empty())
            Fields.Take(Name, Value);
        Name.clear();
        Value.clear();
    };
    const std::size_t WholeLines = Block.Text().size() - Block.CutLine().size();
    for (std::size_t At = 0; At < WholeLines; At = Block.NextLine(At)) {
        const std::string_view Line = Block.LineAt(At);
        if (IsContinuation(Line)) {
            if (!Name.empty())
                (Value += "\r\n") += Line;
            continue;
        }
        Take();
        const std::string_view FieldName = HeaderFieldName(Line);
        if (FieldName.empty())
            continue;
        Name = FieldName;
        Value = Line.substr(FieldName.size() + 1);
    }
    Take();
    return Fields.Flags();
}

void MendUtf16Charsets(THeaderBlock& Block, TBoundaries& Boundaries) {
    // The fields as [first line, end line): a line that names a field and its continuations.
    struct TField {
        std::size_t First, End;
        std::string Name;
        std::string Value; // after the colon, folded lines joined by LF
    };
    std::vector<std::size_t> Starts; // of the lines
    for (std::size_t At = 0; At < Block.Text().size(); At = Block.NextLine(At))
        Starts.push_back(At);
    std::vector<TField> Fields;
    for (std::size_t I = 0; I < Starts.size();) {
        const std::string_view Line = Block.LineAt(Starts[I]);
        const std::string_view Name = HeaderFieldName(Line);
        if (Name.empty()) {
            ++I;
            continue;
        }
        TField Field{I, I + 1, std::string(Name), std::string(Line.substr(Name.size() + 1))};
        while (Field.End < Starts.size() && IsContinuation(Block.LineAt(Starts[Field.End])))
            (Field.Value += '\n') += Block.LineAt(Starts[Field.End++]);
        I = Field.End;
        Fields.push_back(std::move(Field));
    }

    std::string Encoding = "7bit";
    for (const TField& Field : Fields)
        if (EqualsIgnoringAsciiCase(Field.Name, "Content-Transfer-Encoding")) {
            Encoding = MediaType(Field.Value);
            break;
        }
    std::vector<std::string>& Names = Boundaries.Names;
    for (const TField& Field : Fields) {
        if (!EqualsIgnoringAsciiCase(Field.Name, "Content-Type"))
            continue;
        for (const THeaderParameter& Parameter : HeaderParameters(Field.Value))
            if (Parameter.Name == "boundary" && !Parameter.Value.empty() &&
                Parameter.Value.size() <= TBoundaries::MaxLength &&
                Names.size() < TBoundaries::MaxCount &&
                std::find(Names.begin(), Names.end(), Parameter.Value) == Names.end())
                Names.push_back(Parameter.Value);
    }
    // From the last field to the first, so that the positions of the earlier lines stay.
    for (auto Field = Fields.rbegin(); Field != Fields.rend(); ++Field) {
        if (!EqualsIgnoringAsciiCase(Field->Name, "Content-Type"))
            continue;
        if (!IsIdentityEncoding(Encoding) || !RelabelUtf16Charset(Field->Value))
            continue;
        // The new value has as many line breaks as the old one: each line takes its part.
        std::vector<std::string> Parts;
        std::string_view Text = Field->Value;
        for (std::size_t I = Field->First; I < Field->End; ++I) {
            const std::size_t Break = Text.find('\n');
            const std::string_view Part = Text.substr(0, Break);
            Parts.push_back(I == Field->First ? Field->Name + ":" + std::string(Part)
                                              : std::string(Part));
            Text.remove_prefix(Break == std::string_view::npos ? Text.size() : Break + 1);
        }
        for (std::size_t I = Field->End; I-- > Field->First;)
            Block.ReplaceLine(Starts[I], Parts[I - Field->First]);
    }
}
