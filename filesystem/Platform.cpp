// The parts of the platform module that are the same everywhere.
#include "filesystem/Platform.h"

TLocaleNames EnglishLocaleNames() {
    return TLocaleNames{
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        ":"};
}
