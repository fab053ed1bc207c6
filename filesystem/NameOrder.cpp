#include "filesystem/NameOrder.h"

#include "filesystem/SimpleCase.h"
#include "filesystem/Utf8.h"

#include <algorithm>
#include <utility>

namespace {

enum class TLetterCase { Upper, Own };

void AppendUnits(std::u16string& Units, char32_t Code) {
    if (Code >= 0x10000) {
        Units += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
        Units += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
    } else {
        Units += static_cast<char16_t>(Code);
    }
}

std::u16string UnitsOf(std::string_view Name, TLetterCase Case) {
    std::u16string Units;
    Units.reserve(Name.size());
    for (std::size_t At = 0; At < Name.size();) {
        const TUtf8Character C = DecodeUtf8At(Name, At);
        if (!C.Valid)
            Units += static_cast<char16_t>(0xDC00 + C.Code);
        else
            AppendUnits(Units, Case == TLetterCase::Upper ? SimpleUppercase(C.Code) : C.Code);
        At += C.Length;
    }
    return Units;
}

// What NameLess compares, in its order.
struct TNameKey {
    std::u16string Upper;
    std::u16string Own;
    friend auto operator<=>(const TNameKey&, const TNameKey&) = default;
};

TNameKey KeyOf(std::string_view Name) {
    return {UnitsOf(Name, TLetterCase::Upper), UnitsOf(Name, TLetterCase::Own)};
}

} // namespace

bool NameLess(std::string_view A, std::string_view B) {
    return KeyOf(A) < KeyOf(B);
}

void SortByName(std::vector<std::string>& Names) {
    if (Names.size() < 2)
        return;
    // Each key made once, not once per comparison.
    std::vector<std::pair<TNameKey, std::size_t>> Keys;
    Keys.reserve(Names.size());
    for (std::size_t I = 0; I < Names.size(); ++I)
        Keys.emplace_back(KeyOf(Names[I]), I);
    std::sort(Keys.begin(), Keys.end());
    std::vector<std::string> Sorted;
    Sorted.reserve(Names.size());
    for (auto& Key : Keys)
        Sorted.push_back(std::move(Names[Key.second]));
    Names = std::move(Sorted);
}
