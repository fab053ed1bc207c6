#pragma once
// The XML property list at the end of an Apple Mail .emlx file, as far as a conversion
// needs it: the message's flags. Mail writes a flat list, one dictionary of keys and
// values; this reads that form and walks over anything nested, never reading past the text.

#include "builder/message/MessageFlags.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The value of the key "flags" of the list's outermost dictionary, an <integer> in decimal
// digits; nothing when the list has no such key, or its value is not such an integer.
std::optional<std::uint64_t> EmlxFlagsValue(std::string_view PropertyList);

// What the flags value says: bit 0 read, bit 2 answered, bit 4 flagged, bit 8 forwarded;
// nothing is said without a value.
TMessageFlags EmlxFlagsOf(std::optional<std::uint64_t> Value);
