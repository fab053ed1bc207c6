#include "MailboxEntryModel.h"

#include <cstdint>

namespace MailboxModel {

namespace {

const std::string LineEnd = "\r\n";

void AppendUtf8(std::string& Out, std::uint32_t CodePoint) {
    if (CodePoint < 0x80) {
        Out += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

constexpr std::uint32_t Replacement = 0xFFFD;

bool IsHigh(std::uint32_t Unit) {
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}
bool IsLow(std::uint32_t Unit) {
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

std::string DecodeUtf16(std::string_view Bytes, bool BigEndian) {
    std::vector<std::uint32_t> Units;
    for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) {
        const auto First = static_cast<unsigned char>(Bytes[I]);
        const auto Second = static_cast<unsigned char>(Bytes[I + 1]);
        Units.push_back(BigEndian ? (First << 8 | Second) : (Second << 8 | First));
    }
    std::string Out;
    for (std::size_t I = 0; I < Units.size(); ++I) {
        const std::uint32_t Unit = Units[I];
        if (IsHigh(Unit) && I + 1 < Units.size() && IsLow(Units[I + 1])) {
            AppendUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Units[I + 1] - 0xDC00));
            ++I;
        } else if (IsHigh(Unit) || IsLow(Unit)) {
            AppendUtf8(Out, Replacement);
        } else {
            AppendUtf8(Out, Unit);
        }
    }
    if (Bytes.size() % 2 != 0)
        AppendUtf8(Out, Replacement);
    return Out;
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

char LowerAscii(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool StartsWithIgnoringCase(std::string_view Line, std::string_view LowerPrefix) {
    if (Line.size() < LowerPrefix.size())
        return false;
    for (std::size_t I = 0; I < LowerPrefix.size(); ++I)
        if (LowerAscii(Line[I]) != LowerPrefix[I])
            return false;
    return true;
}

} // namespace

std::string DecodeText(std::string_view FileBytes) {
    if (StartsWith(FileBytes, "\xEF\xBB\xBF"))
        return std::string(FileBytes.substr(3));
    if (StartsWith(FileBytes, "\xFF\xFE"))
        return DecodeUtf16(FileBytes.substr(2), false);
    if (StartsWith(FileBytes, "\xFE\xFF"))
        return DecodeUtf16(FileBytes.substr(2), true);
    return std::string(FileBytes);
}

std::vector<std::string> SplitLines(std::string_view Text) {
    std::vector<std::string> Lines;
    std::string Current;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '\r' || C == '\n') {
            Lines.push_back(Current);
            Current.clear();
            if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
                ++I;
        } else {
            Current += C;
        }
    }
    if (!Current.empty())
        Lines.push_back(Current);
    return Lines;
}

bool IsFromLine(std::string_view Line) {
    return StartsWithIgnoringCase(Line, "from:");
}
bool IsDateLine(std::string_view Line) {
    return StartsWithIgnoringCase(Line, "date:");
}

std::string Escape(std::string_view Line) {
    std::size_t Marks = 0;
    while (Marks < Line.size() && Line[Marks] == '>')
        ++Marks;
    return StartsWith(Line.substr(Marks), "From ") ? ">" + std::string(Line) : std::string(Line);
}

TExpectedEntry ExpectedEntry(std::string_view FileBytes, const std::string& FileName,
                             const TEntryStamp& Stamp) {
    const std::vector<std::string> Lines = SplitLines(DecodeText(FileBytes));
    bool SeenFrom = false;
    bool SeenDate = false;
    for (const std::string& Line : Lines) {
        SeenFrom = SeenFrom || IsFromLine(Line);
        SeenDate = SeenDate || IsDateLine(Line);
    }

    TExpectedEntry Entry;
    Entry.Bytes = Stamp.SeparatorLine + LineEnd;
    if (SeenFrom && SeenDate) {
        // Every line of the file, in order, those before the completing line included; an
        // mbox envelope line at the very start ("From " and the sender) gives way to the
        // separator.
        const bool Envelope = !Lines.empty() && StartsWith(Lines.front(), "From ");
        for (std::size_t I = Envelope ? 1 : 0; I < Lines.size(); ++I)
            Entry.Bytes += Escape(Lines[I]) + LineEnd;
    } else {
        const std::string Reason = "Malformed EML: missing required headers";
        Entry.Placeholder = true;
        Entry.Bytes += "Subject: " + Reason + " (" + FileName + ")" + LineEnd;
        Entry.Bytes += "Date: " + Stamp.DateHeader + LineEnd;
        Entry.Bytes += LineEnd;
        Entry.Bytes += ">" + Reason + LineEnd;
    }
    Entry.Bytes += LineEnd;
    return Entry;
}

} // namespace MailboxModel
