#include "builder/message/EmlxPropertyList.h"

#include "builder/message/HeaderFields.h"
#include "text/AsciiText.h"

#include <string>

namespace {

// One piece of XML markup: a start, end or empty element tag, or something passed over
// (declaration, comment, document type).
struct TTag {
    enum class TKind { Start, End, Empty, Other } Kind = TKind::Other;
    std::string_view Name;
};

constexpr bool IsXmlBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::string_view TrimXmlBlanks(std::string_view Text) {
    while (!Text.empty() && IsXmlBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsXmlBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

class TTagScanner {
public:
    explicit TTagScanner(std::string_view Text) : FText(Text) {}

    // The next tag, the text before it in Before; false at the end or at broken markup.
    bool Next(TTag& Tag, std::string_view& Before) {
        const std::size_t Open = FText.find('<', FAt);
        if (Open == std::string_view::npos)
            return false;
        Before = FText.substr(FAt, Open - FAt);
        const std::string_view Rest = FText.substr(Open);
        std::string_view Close = ">";
        if (Rest.starts_with("<!--"))
            Close = "-->";
        else if (Rest.starts_with("<![CDATA["))
            Close = "]]>";
        else if (Rest.starts_with("<?"))
            Close = "?>";
        const std::size_t End = Rest.find(Close, 1);
        if (End == std::string_view::npos)
            return false;
        FAt = Open + End + Close.size();
        Tag = TTag{};
        if (Rest[1] == '!' || Rest[1] == '?')
            return true;
        std::string_view Inside = Rest.substr(1, End - 1);
        if (Inside.starts_with('/')) {
            Tag.Kind = TTag::TKind::End;
            Inside.remove_prefix(1);
        } else if (Inside.ends_with('/')) {
            Tag.Kind = TTag::TKind::Empty;
            Inside.remove_suffix(1);
        } else {
            Tag.Kind = TTag::TKind::Start;
        }
        std::size_t NameEnd = 0;
        while (NameEnd < Inside.size() && !IsXmlBlank(Inside[NameEnd]))
            ++NameEnd;
        Tag.Name = Inside.substr(0, NameEnd);
        return true;
    }

private:
    std::string_view FText;
    std::size_t FAt = 0;
};

} // namespace

std::optional<std::uint64_t> EmlxFlagsValue(std::string_view PropertyList) {
    TTagScanner Scanner(PropertyList);
    TTag Tag;
    std::string_view Before;
    int Depth = 0;         // elements open
    int DictionaryAt = -1; // the depth inside the outermost dictionary
    bool InKey = false;
    bool FlagsKeyBefore = false; // the last key of the dictionary was "flags"
    bool InFlagsValue = false;
    while (Scanner.Next(Tag, Before)) {
        if (Tag.Kind == TTag::TKind::Other)
            continue;
        const bool InDictionary = DictionaryAt >= 0 && Depth == DictionaryAt;
        if (Tag.Kind == TTag::TKind::End) {
            if (InKey) {
                InKey = false;
                FlagsKeyBefore = TrimXmlBlanks(Before) == "flags";
            } else if (InFlagsValue) {
                return AsciiDecimalValue(TrimXmlBlanks(Before));
            }
            if (--Depth < DictionaryAt || Depth < 0)
                return std::nullopt; // the dictionary, or the markup, has ended
            continue;
        }
        if (InDictionary) {
            // A key, or the value after one.
            if (Tag.Name == "key") {
                InKey = Tag.Kind == TTag::TKind::Start;
                FlagsKeyBefore = false;
            } else {
                InFlagsValue =
                    FlagsKeyBefore && Tag.Name == "integer" && Tag.Kind == TTag::TKind::Start;
                FlagsKeyBefore = false;
            }
        } else if (DictionaryAt < 0 && Tag.Name == "dict" && Tag.Kind == TTag::TKind::Start) {
            DictionaryAt = Depth + 1;
        }
        if (Tag.Kind == TTag::TKind::Start)
            ++Depth;
    }
    return std::nullopt;
}

TMessageFlags EmlxFlagsOf(std::optional<std::uint64_t> Value) {
    TMessageFlags Flags;
    if (!Value)
        return Flags;
    const auto Bit = [&Value](unsigned Index) { return ((*Value >> Index) & 1) != 0; };
    Flags.Tell(MozillaFlag::Read, Bit(0));
    Flags.Tell(MozillaFlag::Replied, Bit(2));
    Flags.Tell(MozillaFlag::Marked, Bit(4));
    Flags.Tell(MozillaFlag::Forwarded, Bit(8));
    return Flags;
}
