#include "app/PrefsFile.h"

#include "app/IniFile.h"
#include "filesystem/AsciiText.h"
#include "filesystem/Error.h"
#include "filesystem/Utf8.h"

namespace {

// The UTF-8 form of Code appended byte by byte: appending the range at once makes GCC 12
// warn of overlapping copies here (-Wrestrict, a false alarm), where it is inlined twice.
void AppendCodePoint(std::string& Out, char32_t Code) {
    char Bytes[4];
    const char* const End = PutUtf8(Bytes, Code);
    for (const char* Byte = Bytes; Byte != End; ++Byte)
        Out.push_back(*Byte);
}

} // namespace

// One pass over the text; every method returns false where the grammar is broken.
class TPrefsParser {
public:
    explicit TPrefsParser(std::string_view Text) : FText(Text) {}

    bool Parse(TPrefsFile& File) {
        for (;;) {
            if (!SkipSpaceAndComments())
                return false;
            if (AtEnd())
                return true;
            if (!Statement(File))
                return false;
        }
    }

private:
    bool AtEnd() const { return FAt >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FAt]; }

    bool SkipSpaceAndComments() {
        while (!AtEnd()) {
            const char C = FText[FAt];
            if (C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v') {
                ++FAt;
            } else if (C == '#' || FText.substr(FAt, 2) == "//") {
                while (!AtEnd() && FText[FAt] != '\n' && FText[FAt] != '\r')
                    ++FAt;
            } else if (FText.substr(FAt, 2) == "/*") {
                const std::size_t End = FText.find("*/", FAt + 2);
                if (End == std::string_view::npos)
                    return false; // a comment that never ends
                FAt = End + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    // A word of letters, digits and "_": a keyword, true or false.
    std::string_view Word() {
        const std::size_t Start = FAt;
        while (!AtEnd() && IsAsciiWordCharacter(FText[FAt]))
            ++FAt;
        return FText.substr(Start, FAt - Start);
    }

    bool Expect(char C) {
        if (!SkipSpaceAndComments() || Peek() != C)
            return false;
        ++FAt;
        return true;
    }

    bool Statement(TPrefsFile& File) {
        const std::string_view Keyword = Word();
        TPrefsFile::TOrigin Origin;
        if (Keyword == "user_pref")
            Origin = TPrefsFile::TOrigin::User;
        else if (Keyword == "pref" || Keyword == "sticky_pref")
            Origin = TPrefsFile::TOrigin::Default;
        else
            return false;
        std::string Name;
        TPrefsFile::TValue Value;
        Value.Origin = Origin;
        if (!Expect('(') || !SkipSpaceAndComments() || !QuotedString(Name) || !Expect(',') ||
            !SkipSpaceAndComments() || !ValueOf(Value))
            return false;
        if (Keyword == "pref" && !Attributes())
            return false;
        if (!Expect(')') || !Expect(';'))
            return false;
        const auto [Slot, Inserted] = File.FValues.try_emplace(Name);
        if (!Inserted && Slot->second.Origin == TPrefsFile::TOrigin::User &&
            Origin == TPrefsFile::TOrigin::Default)
            return true; // a default never hides the user's value
        Slot->second = std::move(Value);
        return true;
    }

    bool Attributes() {
        for (;;) {
            if (!SkipSpaceAndComments())
                return false;
            if (Peek() != ',')
                return true;
            ++FAt;
            if (!SkipSpaceAndComments())
                return false;
            const std::string_view Attribute = Word();
            if (Attribute != "locked" && Attribute != "sticky")
                return false;
        }
    }

    bool ValueOf(TPrefsFile::TValue& Value) {
        const char C = Peek();
        if (C == '"' || C == '\'') {
            Value.Kind = TPrefsFile::TKind::String;
            return QuotedString(Value.Text);
        }
        Value.Kind = TPrefsFile::TKind::Other;
        if (C == '+' || C == '-' || IsAsciiDigit(C)) {
            const std::size_t Start = FAt;
            if (C == '+' || C == '-')
                ++FAt;
            const std::size_t Digits = FAt;
            while (!AtEnd() && IsAsciiDigit(FText[FAt]))
                ++FAt;
            Value.Text = FText.substr(Start, FAt - Start);
            return FAt > Digits;
        }
        const std::string_view Literal = Word();
        Value.Text = Literal;
        return Literal == "true" || Literal == "false";
    }

    bool HexDigits(std::size_t Count, char32_t& Code) {
        Code = 0;
        for (std::size_t I = 0; I < Count; ++I, ++FAt) {
            const std::optional<unsigned> Digit = AsciiHexDigitValue(Peek());
            if (!Digit)
                return false;
            Code = Code * 16 + *Digit;
        }
        return true;
    }

    bool Escape(std::string& Out) {
        const char C = Peek();
        ++FAt;
        switch (C) {
        case '"':
        case '\'':
        case '\\':
            Out.push_back(C);
            return true;
        case 'n':
            Out.push_back('\n');
            return true;
        case 'r':
            Out.push_back('\r');
            return true;
        case 't':
            Out.push_back('\t');
            return true;
        case 'x': {
            char32_t Code;
            if (!HexDigits(2, Code) || Code == 0)
                return false;
            AppendCodePoint(Out, Code);
            return true;
        }
        case 'u': {
            char32_t Code;
            if (!HexDigits(4, Code) || Code == 0)
                return false;
            if (IsHighSurrogate(Code)) {
                char32_t Low;
                if (FText.substr(FAt, 2) != "\\u")
                    return false;
                FAt += 2;
                if (!HexDigits(4, Low) || !IsLowSurrogate(Low))
                    return false;
                Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
            } else if (IsLowSurrogate(Code)) {
                return false;
            }
            AppendCodePoint(Out, Code);
            return true;
        }
        default:
            return false;
        }
    }

    bool QuotedString(std::string& Out) {
        const char Quote = Peek();
        if (Quote != '"' && Quote != '\'')
            return false;
        ++FAt;
        Out.clear();
        while (!AtEnd()) {
            const char C = FText[FAt++];
            if (C == Quote)
                return true;
            if (C == '\\') {
                if (!Escape(Out))
                    return false;
            } else if (C == '\0') {
                return false;
            } else {
                Out.push_back(C);
            }
        }
        return false; // the string never ends
    }

    std::string_view FText;
    std::size_t FAt = 0;
};

std::optional<TPrefsFile> TPrefsFile::FromText(std::string_view Text) {
    TPrefsFile File;
    if (!TPrefsParser(Text).Parse(File))
        return std::nullopt;
    return File;
}

std::optional<TPrefsFile> TPrefsFile::Load(const std::string& Path) {
    std::optional<std::string> Text;
    try {
        Text = ReadFileUpTo(Path, MaxBytes);
    } catch (const EQuillmereError&) { // missing or unreadable: as if there were none
        return std::nullopt;
    }
    if (!Text)
        return std::nullopt;
    return FromText(*Text);
}

std::optional<std::string> TPrefsFile::String(const std::string& Name) const {
    const auto Found = FValues.find(Name);
    if (Found == FValues.end() || Found->second.Kind != TKind::String)
        return std::nullopt;
    return Found->second.Text;
}
