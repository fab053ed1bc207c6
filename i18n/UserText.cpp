#include "i18n/UserText.h"

#include "i18n/CatalogueTables.h"
#include "text/AsciiText.h"
#include "text/VisibleText.h"

#include <array>
#include <cstddef>
#include <optional>

namespace {

constexpr std::size_t TextCount = static_cast<std::size_t>(TTextId::Count);
constexpr std::size_t LanguageCount = static_cast<std::size_t>(TLanguage::Pseudo) + 1;

using TIndex = std::array<std::optional<std::string>, TextCount>;

// Every language's patterns by identifier, made once; Pseudo's from English.
const std::array<TIndex, LanguageCount>& Index() {
    static const std::array<TIndex, LanguageCount> Made = [] {
        std::array<TIndex, LanguageCount> Tables;
        for (const TLanguage Language : CatalogueLanguages) {
            for (const TCatalogueEntry& Entry : CatalogueOf(Language))
                Tables[static_cast<std::size_t>(Language)][static_cast<std::size_t>(Entry.Id)] =
                    std::string(Entry.Text);
        }
        TIndex& Pseudo = Tables[static_cast<std::size_t>(TLanguage::Pseudo)];
        const TIndex& English = Tables[static_cast<std::size_t>(TLanguage::English)];
        for (std::size_t Id = 0; Id < TextCount; ++Id) {
            // A finished text stays as it is: it is no text of the window's.
            if (English[Id] && Id != static_cast<std::size_t>(TTextId::Verbatim))
                Pseudo[Id] = PseudoText(*English[Id]);
            else
                Pseudo[Id] = English[Id];
        }
        return Tables;
    }();
    return Made;
}

// The grouping of a language's counts: the separator, and how many digits a number needs
// before it is grouped at all.
struct TGrouping {
    std::string_view Separator;
    std::size_t FromDigits;
};

std::optional<TGrouping> GroupingOf(TLanguage Language) {
    switch (Language) {
    case TLanguage::German:
        return TGrouping{".", 4};
    case TLanguage::French:
        return TGrouping{"\u202f", 4};
    case TLanguage::Spanish:
        return TGrouping{".", 5}; // "1234", but "12.345"
    case TLanguage::Japanese:
        return TGrouping{",", 4};
    case TLanguage::English: // as the window has always written them
    case TLanguage::Pseudo:
        break;
    }
    return std::nullopt;
}

std::string ValueText(TLanguage Language, const TTextValue& Value) {
    if (const std::int64_t* Count = std::get_if<std::int64_t>(&Value))
        return FormatCount(Language, *Count);
    if (const TTextId* Id = std::get_if<TTextId>(&Value))
        return std::string(Pattern(Language, *Id));
    return std::get<std::string>(Value);
}

// Latin letters with an accent of the same width, for the pseudo-language; every other
// character stays.
std::string_view AccentedLetter(char Letter) {
    static constexpr std::array<std::pair<char, std::string_view>, 24> Accents = {{
        {'a', "\u00e1"}, {'c', "\u00e7"}, {'e', "\u00e9"}, {'i', "\u00ed"}, {'n', "\u00f1"},
        {'o', "\u00f3"}, {'u', "\u00fa"}, {'y', "\u00fd"}, {'r', "\u0155"}, {'s', "\u015b"},
        {'l', "\u013a"}, {'z', "\u017a"}, {'A', "\u00c1"}, {'C', "\u00c7"}, {'E', "\u00c9"},
        {'I', "\u00cd"}, {'N', "\u00d1"}, {'O', "\u00d3"}, {'U', "\u00da"}, {'Y', "\u00dd"},
        {'R', "\u0154"}, {'S', "\u015a"}, {'L', "\u0139"}, {'Z', "\u0179"},
    }};
    for (const auto& [Plain, Accented] : Accents) {
        if (Plain == Letter)
            return Accented;
    }
    return {};
}

} // namespace

std::span<const TCatalogueEntry> CatalogueOf(TLanguage Language) {
    switch (Language) {
    case TLanguage::English:
        return EnglishEntries();
    case TLanguage::German:
        return GermanEntries();
    case TLanguage::French:
        return FrenchEntries();
    case TLanguage::Spanish:
        return SpanishEntries();
    case TLanguage::Japanese:
        return JapaneseEntries();
    case TLanguage::Pseudo:
        break;
    }
    return {};
}

std::string_view Pattern(TLanguage Language, TTextId Id) {
    const std::size_t At = static_cast<std::size_t>(Id);
    if (At >= TextCount)
        return {};
    const std::optional<std::string>& Own = Index()[static_cast<std::size_t>(Language)][At];
    if (Own)
        return *Own;
    const std::optional<std::string>& English =
        Index()[static_cast<std::size_t>(TLanguage::English)][At];
    return English ? std::string_view(*English) : std::string_view();
}

std::string FillPattern(std::string_view Pattern, const std::vector<std::string>& Values) {
    std::string Text;
    Text.reserve(Pattern.size());
    for (std::size_t At = 0; At < Pattern.size(); ++At) {
        const char C = Pattern[At];
        if (C == '%' && At + 1 < Pattern.size()) {
            const char Next = Pattern[At + 1];
            if (Next == '%') {
                Text += '%';
                ++At;
                continue;
            }
            if (Next >= '1' && Next <= '9') {
                const std::size_t Number = static_cast<std::size_t>(Next - '1');
                if (Number < Values.size()) {
                    Text += Values[Number];
                    ++At;
                    continue;
                }
            }
        }
        Text += C;
    }
    return Text;
}

std::string FormatCount(TLanguage Language, std::int64_t Count) {
    const std::string Plain = std::to_string(Count);
    const std::optional<TGrouping> Grouping = GroupingOf(Language);
    const std::size_t Sign = Count < 0 ? 1 : 0;
    const std::size_t Digits = Plain.size() - Sign;
    if (!Grouping || Digits < Grouping->FromDigits)
        return Plain;
    std::string Text = Plain.substr(0, Sign);
    for (std::size_t At = 0; At < Digits; ++At) {
        if (At > 0 && (Digits - At) % 3 == 0)
            Text += Grouping->Separator;
        Text += Plain[Sign + At];
    }
    return Text;
}

std::string TUserText::In(TLanguage Language) const {
    std::vector<std::string> Filled;
    Filled.reserve(Values.size());
    for (const TTextValue& Value : Values)
        Filled.push_back(ValueText(Language, Value));
    return FillPattern(Pattern(Language, Id), Filled);
}

TUserText VerbatimText(std::string Text) {
    return {TTextId::Verbatim, {std::move(Text)}};
}

std::string TUserLine::In(TLanguage Language) const {
    std::string Line;
    for (const TUserText& Part : Parts)
        Line += Part.In(Language);
    return Line;
}

TUserLine WithVisibleValues(TUserLine Line) {
    for (TUserText& Part : Line.Parts) {
        for (TTextValue& Value : Part.Values) {
            if (std::string* Shown = std::get_if<std::string>(&Value))
                *Shown = VisibleText(*Shown);
        }
    }
    return Line;
}

std::string Text(TLanguage Language, TTextId Id, std::initializer_list<TTextValue> Values) {
    return TUserText{Id, std::vector<TTextValue>(Values)}.In(Language);
}

std::string PseudoText(std::string_view English) {
    static constexpr std::string_view Filler = "lorem ipsum dolor sit amet consectetur ";
    std::string Text = "[";
    std::size_t Letters = 0; // characters of English, a UTF-8 sequence counted once
    std::size_t FillerAt = 0;
    for (std::size_t At = 0; At < English.size(); ++At) {
        const char C = English[At];
        if (C == '%' && At + 1 < English.size() && IsAsciiDigit(English[At + 1])) {
            Text += English.substr(At, 2);
            ++At;
            ++Letters;
            continue;
        }
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
            ++Letters;
        const std::string_view Accented = AccentedLetter(C);
        if (Accented.empty())
            Text += C;
        else
            Text += Accented;
    }
    // Four more characters for every ten, in words, so that a wrapping label can wrap them.
    const std::size_t More = (Letters * 4 + 9) / 10;
    Text += ' ';
    for (std::size_t Added = 1; Added < More; ++Added) {
        const char C = Filler[FillerAt++ % Filler.size()];
        const std::string_view Accented = AccentedLetter(C);
        Text += Accented.empty() ? std::string_view(&C, 1) : Accented;
    }
    while (!Text.empty() && Text.back() == ' ')
        Text.pop_back();
    Text += ']';
    return Text;
}
