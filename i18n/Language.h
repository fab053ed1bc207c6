#pragma once
// The languages the window speaks, and which of them a locale name asks for.

#include <array>
#include <string_view>

// English is the program's own language and the fallback. Pseudo is no language a user
// has: every English text made 40 % longer with accented letters, to find texts that
// would be cut in a longer language (its locale name is Windows's "qps-ploc").
enum class TLanguage { English, German, French, Spanish, Japanese, Pseudo };

// The languages with a catalogue of their own, English first.
inline constexpr std::array<TLanguage, 5> CatalogueLanguages = {
    TLanguage::English, TLanguage::German, TLanguage::French, TLanguage::Spanish,
    TLanguage::Japanese};

// The language a locale name asks for: its language part, in any letter case, before
// "_", "-", "." or "@" ("de_AT.UTF-8", "fr-CA", "ja"); English for every other one, for
// "C", "POSIX" and the empty name.
TLanguage LanguageOfLocaleName(std::string_view LocaleName);

// The language's code: "en", "de", "fr", "es", "ja", "qps".
std::string_view LanguageCode(TLanguage Language);
