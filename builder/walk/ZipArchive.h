#pragma once
// One zip archive, read with libzip through the file layer (so that the file system handed
// in, Windows's wide paths and a file system in memory all serve), never unpacked: its
// entries' names in UTF-8, and each entry as an open file that streams it.
//
// Names: an entry marked UTF-8 (general-purpose bit 11, or an Info-ZIP Unicode Path field
// whose checksum matches the stored name) is UTF-8; an unmarked one is UTF-8 when it is
// valid UTF-8, else CP437, the format's two encodings. libzip decides this itself
// (ZIP_FL_ENC_GUESS); Reading tells which way it went, for the log.

#include "filesystem/Error.h"
#include "filesystem/OsFileSystem.h"
#include "i18n/UserText.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;
class TStopRequest;

enum class TZipNameReading {
    Ascii,        // plain ASCII: the same in every reading
    MarkedUtf8,   // marked as UTF-8 by the archive
    UnmarkedUtf8, // not marked, and valid UTF-8
    Cp437,        // not marked, not valid UTF-8: the DOS code page of the format
};

// How the log names a reading: "UTF-8 (marked in the archive)", "UTF-8 (not marked, valid
// UTF-8)", "CP437 (not marked, not UTF-8)"; Verbatim for Ascii, which is never noted.
TTextId ZipNameReadingText(TZipNameReading Reading);

struct TZipEntryName {
    std::string Name; // UTF-8; a directory's ends in '/'
    TZipNameReading Reading = TZipNameReading::Ascii;
};

// An entry that cannot be read while the rest of its archive can: encrypted, compressed by
// a method libzip lacks, damaged. The text is the reason, for a placeholder.
class EZipEntryError : public EQuillmereError {
public:
    using EQuillmereError::EQuillmereError;
};

class TZipArchive {
public:
    // Entries up to this size are read into memory whole, checked and then served from there;
    // a larger one is read once to check it and then streamed again from the archive.
    static constexpr std::uint64_t DefaultHeldEntrySize = 4 * 1024 * 1024;
    // A compressed zip inside a zip can only be read from memory; a stored one is read in
    // place, at any size.
    static constexpr std::uint64_t MaxHeldInnerArchive = 16 * 1024 * 1024;

    // Reads the archive's directory from File, which it keeps open. Raises EQuillmereError
    // with the reason when it is no zip archive that can be read.
    explicit TZipArchive(std::unique_ptr<TOsFile> File,
                         std::uint64_t HeldEntrySize = DefaultHeldEntrySize);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    std::uint64_t EntryCount() const;
    TZipEntryName EntryName(std::uint64_t Index) const;
    std::optional<std::chrono::sys_seconds> ModifiedTime(std::uint64_t Index) const;
    // The entry's bytes as a file that reads from the start (SeekToStart starts again),
    // checked whole before it is returned: raises EZipEntryError with the reason when the
    // entry is encrypted, uses a method that cannot be read, or is damaged (its checksum
    // does not match, the archive ends inside it). Each entry is checked once: opened again,
    // it streams at once. Stop is checked while a large entry is checked; may be null.
    std::unique_ptr<TOsFile> OpenEntry(std::uint64_t Index, const TStopRequest* Stop = nullptr);
    // The archive stored in the entry Index: read in place when stored, from memory when
    // compressed and no larger than MaxHeldInnerArchive. Raises EQuillmereError with the
    // reason it cannot be read. This archive must outlive it.
    std::unique_ptr<TZipArchive> OpenInnerArchive(std::uint64_t Index);

private:
    struct TFromSource {};
    TZipArchive(TFromSource, void* Source, std::uint64_t HeldEntrySize);
    void CheckReadable(std::uint64_t Index) const;

    zip* FArchive = nullptr;
    std::uint64_t FHeldEntrySize;
    std::vector<bool> FChecked; // by entry: read whole once without a fault
};
