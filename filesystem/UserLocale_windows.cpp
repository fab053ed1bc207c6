#include "filesystem/UserLocale.h"
#include "filesystem/WideText_windows.h"

#include <windows.h>

std::string UserLocaleName() {
    // The language the user chose for Windows's menus and dialogs, not the format of dates
    // and numbers (the user's locale), which may differ.
    wchar_t Name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID Language = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(Language, Name, LOCALE_NAME_MAX_LENGTH, 0) == 0)
        return {};
    return Utf8FromWide(Name);
}
