#pragma once
// The date of an mbox envelope line, "From sender Www Mmm DD HH:MM:SS YYYY": the time the
// message was stored, in the form the separator line takes.

#include "filesystem/Platform.h"

#include <optional>
#include <string_view>

// The date of Line when it is an envelope line ending in that date (the day of the month
// in one or two digits, any run of blanks between the parts, blanks after the year);
// nothing otherwise, or when the date does not exist. The day of the week is worked out
// from the date.
std::optional<TLocalTime> EnvelopeLineDate(std::string_view Line);
