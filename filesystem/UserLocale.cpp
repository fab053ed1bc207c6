#include "filesystem/UserLocale.h"

std::string LocaleNameFromEnvironment(
    const std::function<std::optional<std::string>(const std::string&)>& Variable) {
    for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const std::optional<std::string> Value = Variable(Name); Value && !Value->empty())
            return *Value;
    }
    return {};
}
