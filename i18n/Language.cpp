#include "i18n/Language.h"

#include "text/AsciiText.h"

#include <string>

TLanguage LanguageOfLocaleName(std::string_view LocaleName) {
    const std::size_t End = LocaleName.find_first_of("_-.@");
    const std::string Code = LowerAsciiText(LocaleName.substr(0, End));
    for (const TLanguage Language : {TLanguage::German, TLanguage::French, TLanguage::Spanish,
                                     TLanguage::Japanese, TLanguage::Pseudo}) {
        if (Code == LanguageCode(Language))
            return Language;
    }
    return TLanguage::English;
}

std::string_view LanguageCode(TLanguage Language) {
    switch (Language) {
    case TLanguage::German:
        return "de";
    case TLanguage::French:
        return "fr";
    case TLanguage::Spanish:
        return "es";
    case TLanguage::Japanese:
        return "ja";
    case TLanguage::Pseudo:
        return "qps";
    case TLanguage::English:
        break;
    }
    return "en";
}
