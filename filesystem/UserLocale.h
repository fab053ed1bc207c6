#pragma once
// Which locale the user's interface speaks, as the system names it.

#include <functional>
#include <optional>
#include <string>

// The locale of the user's interface language: on Windows the user's UI language
// (GetUserDefaultUILanguage, "de-DE"), elsewhere LocaleNameFromEnvironment over the
// process's environment ("de_DE.UTF-8"); empty when none is named.
std::string UserLocaleName();

// The first of LC_ALL, LC_MESSAGES and LANG that Variable gives set and not empty, as
// POSIX takes them for the language of messages; empty when none is.
std::string LocaleNameFromEnvironment(
    const std::function<std::optional<std::string>(const std::string&)>& Variable);
