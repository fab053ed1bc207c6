#include "filesystem/Platform.h"
#include "filesystem/UserLocale.h"

std::string UserLocaleName() {
    return LocaleNameFromEnvironment(ReadEnvironmentVariable);
}
