/*
 * Examines and edits single header lines and field values in place, touching only the characters
 * that have to change. The status functions share StatusFlags, which locates the hex digits, so
 * that one digit can be rewritten where it stands. The Content-Type functions rest on
 * NextSemicolon, which knows quoted strings, and on HeaderParameters, whose positions
 * RelabelUtf16Charset uses to replace a value. Those positions hold only for the text that was
 * parsed, until it is changed.
 */
#include "builder/HeaderFields.h"

#include "filesystem/AsciiText.h"

namespace {

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

int HexDigitValue(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// The position of the next ";" outside a quoted string, or Text.size().
std::size_t NextSemicolon(std::string_view Text, std::size_t Pos) {
    bool Quoted = false;
    for (; Pos < Text.size(); ++Pos) {
        const char C = Text[Pos];
        // A backslash inside quotes takes the next character with it, so \" does not end the
        // string. The loop's own step then passes the escaped character.
        if (Quoted && C == '\\')
            ++Pos;
        else if (C == '"')
            Quoted = !Quoted;
        else if (!Quoted && C == ';')
            return Pos;
    }
    return Text.size();
}

} // namespace

void THeaderFieldScan::Feed(std::string_view Piece) {
    // The state lasts from one piece to the next, so a name may be split anywhere between calls.
    // Once the line is decided, further pieces are ignored until Start is called.
    for (std::size_t I = 0; I < Piece.size() && FState == TState::Name; ++I) {
        const char C = Piece[I];
        // A colon with no name before it opens no field. A blank before the colon also rules the
        // line out, as do bytes from 0x7F up, whether char is signed or not.
        if (C == ':')
            FState = FHasName ? TState::Field : TState::NoField;
        else if (C > ' ' && C < 0x7F)
            FHasName = true;
        else
            FState = TState::NoField;
    }
}

bool IsHeaderFieldLine(std::string_view Line) {
    THeaderFieldScan Scan;
    Scan.Feed(Line);
    return Scan.IsField();
}

// The cast makes bytes from 0x80 up count as visible; with a signed char they would be negative
// and compare below the blank.
bool HasVisibleText(std::string_view Text) {
    for (char C : Text)
        if (static_cast<unsigned char>(C) > ' ' && C != 0x7F)
            return true;
    return false;
}

std::string_view HeaderFieldName(std::string_view Line) {
    if (Line.empty() || Line[0] == ' ' || Line[0] == '\t')
        return {};
    const std::size_t Colon = Line.find(':');
    return Colon == std::string_view::npos ? std::string_view() : Line.substr(0, Colon);
}

bool IsMozillaStatusLine(std::string_view Line) {
    return EqualsIgnoringAsciiCase(HeaderFieldName(Line), "X-Mozilla-Status");
}

namespace {

// The flags of an X-Mozilla-Status line as Thunderbird reads them: up to four hex digits
// at the start of the value.
struct TStatusFlags {
    std::size_t Pos = 0;    // of the first digit (or where it would stand)
    std::size_t Digits = 0; // 0 to 4
    unsigned Flags = 0;
};

// Both callers check IsMozillaStatusLine first, so there is a colon to find.
TStatusFlags StatusFlags(const std::string& Line) {
    TStatusFlags Status;
    std::size_t Pos = Line.find(':') + 1;
    while (Pos < Line.size() && (Line[Pos] == ' ' || Line[Pos] == '\t'))
        ++Pos;
    Status.Pos = Pos;
    // Reading stops at the fourth digit, at the end of the line or at the first character that is
    // no hex digit. "X-Mozilla-Status: 0009" gives Pos 18, Digits 4 and Flags 9.
    while (Status.Digits < 4 && Pos + Status.Digits < Line.size() &&
           HexDigitValue(Line[Pos + Status.Digits]) >= 0)
        Status.Flags =
            Status.Flags << 4 | static_cast<unsigned>(HexDigitValue(Line[Pos + Status.Digits++]));
    return Status;
}

} // namespace

bool SetReadFlag(std::string& Line) {
    if (!IsMozillaStatusLine(Line))
        return false;
    const TStatusFlags Status = StatusFlags(Line);
    // Pos is at most the length of the line here, so the insert is valid even when nothing follows
    // the colon.
    if (Status.Digits == 0) {
        Line.insert(Status.Pos, "0001");
        return true;
    }
    if ((Status.Flags & 1) != 0)
        return false;
    // The bit is the low bit of the last digit read: 0 becomes 1, a becomes b, E becomes F.
    char& Last = Line[Status.Pos + Status.Digits - 1];
    ++Last;
    return true;
}

bool ClearExpungedFlag(std::string& Line) {
    constexpr unsigned Expunged = 0x0008;
    if (!IsMozillaStatusLine(Line))
        return false;
    const TStatusFlags Status = StatusFlags(Line);
    const std::size_t Pos = Status.Pos;
    const std::size_t Digits = Status.Digits;
    // A value without hex digits has Flags 0 and leaves here, so Digits is at least 1 when the
    // last digit is looked up below.
    if ((Status.Flags & Expunged) == 0)
        return false;
    // The bit is the high bit of the last digit read, so that digit is 8 to F and becomes
    // 0 to 7.
    char& Last = Line[Pos + Digits - 1];
    // Only the bit 8 goes, the three lower ones stay: 9 becomes 1 and b becomes 3. The result is
    // at most 7, so adding it to '0' gives a digit.
    Last = static_cast<char>('0' + (HexDigitValue(Last) & ~Expunged));
    return true;
}

std::vector<THeaderParameter> HeaderParameters(std::string_view FieldValue) {
    std::vector<THeaderParameter> Parameters;
    // The text before the first semicolon is the main value and is skipped. Each round steps past
    // one semicolon, so the loop ends even on ";;".
    std::size_t Pos = NextSemicolon(FieldValue, 0);
    while (Pos < FieldValue.size()) {
        ++Pos; // the ";"
        while (Pos < FieldValue.size() && IsBlank(FieldValue[Pos]))
            ++Pos;
        const std::size_t NameStart = Pos;
        while (Pos < FieldValue.size() && FieldValue[Pos] != '=' && FieldValue[Pos] != ';' &&
               !IsBlank(FieldValue[Pos]))
            ++Pos;
        THeaderParameter Parameter;
        Parameter.Name = LowerAsciiText(FieldValue.substr(NameStart, Pos - NameStart));
        while (Pos < FieldValue.size() && IsBlank(FieldValue[Pos]))
            ++Pos;
        // An empty name or a name without "=" adds no parameter; the scan just goes on to the next
        // semicolon.
        if (!Parameter.Name.empty() && Pos < FieldValue.size() && FieldValue[Pos] == '=') {
            ++Pos;
            while (Pos < FieldValue.size() && IsBlank(FieldValue[Pos]))
                ++Pos;
            if (Pos < FieldValue.size() && FieldValue[Pos] == '"') {
                // Start and End count characters of the raw text, while Value drops the
                // backslashes and may be shorter than End - Start. In text/plain; charset="UTF-16"
                // they are 21 and 27.
                Parameter.Start = ++Pos;
                while (Pos < FieldValue.size() && FieldValue[Pos] != '"') {
                    if (FieldValue[Pos] == '\\' && Pos + 1 < FieldValue.size())
                        ++Pos;
                    Parameter.Value += FieldValue[Pos++];
                }
                Parameter.End = Pos;
                // Stepping over the quote matters: NextSemicolon starts outside quotes and would
                // take it for an opening one, missing the parameters that follow. When the closing
                // quote is absent, the value runs to the end of the text.
                if (Pos < FieldValue.size()) // the closing quote
                    ++Pos;
            } else {
                Parameter.Start = Pos;
                while (Pos < FieldValue.size() && FieldValue[Pos] != ';' &&
                       !IsBlank(FieldValue[Pos]))
                    ++Pos;
                Parameter.End = Pos;
                Parameter.Value = FieldValue.substr(Parameter.Start, Pos - Parameter.Start);
            }
            Parameters.push_back(std::move(Parameter));
        }
        // Whatever stands between the value and the next semicolon is passed over.
        Pos = NextSemicolon(FieldValue, Pos);
    }
    return Parameters;
}

std::string MediaType(std::string_view FieldValue) {
    // Without a semicolon NextSemicolon returns the full length, so the whole value is taken as
    // the type.
    std::string_view Type = FieldValue.substr(0, NextSemicolon(FieldValue, 0));
    while (!Type.empty() && IsBlank(Type.front()))
        Type.remove_prefix(1);
    while (!Type.empty() && IsBlank(Type.back()))
        Type.remove_suffix(1);
    return LowerAsciiText(Type);
}

bool IsUtf16CharsetName(std::string_view Name) {
    for (std::string_view Utf16 : {"utf-16", "utf-16le", "utf-16be", "unicode"})
        if (EqualsIgnoringAsciiCase(Name, Utf16))
            return true;
    return false;
}

bool RelabelUtf16Charset(std::string& FieldValue) {
    const std::vector<THeaderParameter> Parameters = HeaderParameters(FieldValue);
    bool Changed = false;
    // From the last to the first, so that the positions of the earlier ones stay right.
    for (auto It = Parameters.rbegin(); It != Parameters.rend(); ++It)
        if (It->Name == "charset" && IsUtf16CharsetName(It->Value)) {
            // The new text is shorter than "utf-16", so everything behind it moves. With Start 21
            // and End 27, six characters become five and the quotes around them stay.
            FieldValue.replace(It->Start, It->End - It->Start, "utf-8");
            Changed = true;
        }
    return Changed;
}
