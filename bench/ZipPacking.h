#pragma once
// The tree of a scenario packed into a zip archive, as a webmail host's export comes: for
// the rows that convert the archive itself and that unpack it with `unzip` first.

#include <cstdint>
#include <string>

// Packs every file below Dir into the zip archive Zip, deflated, names relative to Dir (so
// the archive stands for Dir). Returns the archive's size in bytes; exits on failure.
std::int64_t PackTreeAsZip(const std::string& Dir, const std::string& Zip);

// A Zip64 archive of a message larger than 4 GiB without the disk space for it: the entry
// "Large/large.eml" (a header, then HoleBytes of NUL bytes in one line, stored) lies in a
// hole of a sparse file, and "Small/after.eml" follows it, at an offset past 4 GiB, so that
// its sizes and its place are only in the Zip64 fields. Exits on failure.
void WriteSparseZip64(const std::string& Zip, std::uint64_t HoleBytes);
