#include "builder/walk/ZipArchive.h"

#include "builder/message/StopRequest.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The archive's file as a libzip source: read, seek and size through the file layer.
struct TFileSource {
    std::unique_ptr<TOsFile> File;
    std::uint64_t Size = 0;
    std::uint64_t At = 0;
    zip_error_t Error{};
};

zip_int64_t Failed(TFileSource& Source, int Code) {
    zip_error_set(&Source.Error, Code, 0);
    return -1;
}

zip_int64_t FileSourceCall(void* State, void* Data, zip_uint64_t Length, zip_source_cmd_t Command) {
    TFileSource& Source = *static_cast<TFileSource*>(State);
    try {
        switch (Command) {
        case ZIP_SOURCE_OPEN:
            Source.File->SeekTo(0);
            Source.At = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* Into = static_cast<char*>(Data);
            std::uint64_t Got = 0;
            while (Got < Length) {
                const std::size_t N = Source.File->Read(
                    Into + Got,
                    static_cast<std::size_t>(std::min<std::uint64_t>(Length - Got, 1u << 30)));
                if (N == 0)
                    break;
                Got += N;
            }
            Source.At += Got;
            return static_cast<zip_int64_t>(Got);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            if (Length < sizeof(zip_stat_t))
                return Failed(Source, ZIP_ER_INVAL);
            auto* Stat = static_cast<zip_stat_t*>(Data);
            zip_stat_init(Stat);
            Stat->size = Source.Size;
            Stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&Source.Error, Data, Length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&Source.Error);
            delete &Source;
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t To =
                zip_source_seek_compute_offset(Source.At, Source.Size, Data, Length, &Source.Error);
            if (To < 0)
                return -1;
            Source.File->SeekTo(static_cast<std::uint64_t>(To));
            Source.At = static_cast<std::uint64_t>(To);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(Source.At);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, -1);
        default:
            return Failed(Source, ZIP_ER_OPNOTSUPP);
        }
    } catch (const EQuillmereError&) { // the file layer's failure: a read error to libzip
        return Failed(Source, Command == ZIP_SOURCE_SEEK ? ZIP_ER_SEEK : ZIP_ER_READ);
    }
}

std::string LibzipText(zip_error_t& Error) {
    return zip_error_strerror(&Error);
}

// Why an archive cannot be opened, in the words of a folder that cannot be read.
std::string ArchiveReason(zip_error_t& Error) {
    switch (zip_error_code_zip(&Error)) {
    case ZIP_ER_NOZIP:
        return "Not a zip archive, or cut short: its directory at the end is missing";
    case ZIP_ER_INCONS:
        return "Damaged zip archive: its directory is inconsistent";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return "The zip archive cannot be read";
    case ZIP_ER_MEMORY:
        return "Not enough memory to read the zip archive";
    default:
        return "The zip archive cannot be read: " + LibzipText(Error);
    }
}

// Why an entry cannot be read, for its placeholder.
std::string EntryReason(zip_error_t& Error) {
    switch (zip_error_code_zip(&Error)) {
    case ZIP_ER_CRC:
        return "damaged, its checksum does not match";
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return "damaged, or the archive is cut short inside it";
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return "damaged, its compressed data cannot be decoded";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return "encrypted";
    case ZIP_ER_COMPNOTSUPP:
        return "compressed by a method that cannot be read";
    case ZIP_ER_MEMORY:
        return "not enough memory to read it";
    default:
        return LibzipText(Error);
    }
}

[[noreturn]] void RaiseEntryError(zip_error_t* Error) {
    throw EZipEntryError(EntryReason(*Error));
}

bool IsAscii(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

// An entry held in memory: what was read to check it.
class THeldEntry final : public TOsFile {
public:
    THeldEntry(std::string Bytes, std::optional<std::chrono::sys_seconds> Modified)
        : FBytes(std::move(Bytes)), FModified(Modified) {}
    std::size_t Read(void* Buffer, std::size_t Size) override {
        const std::size_t N = std::min(Size, FBytes.size() - FAt);
        if (N != 0)
            std::memcpy(Buffer, FBytes.data() + FAt, N);
        FAt += N;
        return N;
    }
    std::size_t Write(const void*, std::size_t) override {
        throw EQuillmereError("Access is denied");
    }
    void SeekToStart() override { FAt = 0; }
    void SeekTo(std::uint64_t Offset) override {
        FAt = static_cast<std::size_t>(std::min<std::uint64_t>(Offset, FBytes.size()));
    }
    std::optional<std::uint64_t> Size() override { return FBytes.size(); }
    std::optional<std::chrono::sys_seconds> ModifiedTime() override { return FModified; }
    bool TryLock() override { return true; }
    void Close() override {}

private:
    std::string FBytes;
    std::size_t FAt = 0;
    std::optional<std::chrono::sys_seconds> FModified;
};

// A large entry, decompressed as it is read; it was checked whole before.
class TStreamedEntry final : public TOsFile {
public:
    TStreamedEntry(zip* Archive, std::uint64_t Index, std::uint64_t Size,
                   std::optional<std::chrono::sys_seconds> Modified)
        : FArchive(Archive), FIndex(Index), FSize(Size), FModified(Modified) {
        Open();
    }
    ~TStreamedEntry() override { Close(); }
    std::size_t Read(void* Buffer, std::size_t Size) override {
        if (!FFile)
            throw EQuillmereError("Stream read error");
        const zip_int64_t N = zip_fread(FFile, Buffer, Size);
        if (N < 0)
            RaiseEntryError(zip_file_get_error(FFile));
        return static_cast<std::size_t>(N);
    }
    std::size_t Write(const void*, std::size_t) override {
        throw EQuillmereError("Access is denied");
    }
    void SeekToStart() override {
        Close();
        Open();
    }
    void SeekTo(std::uint64_t Offset) override { // forward from the start: no random access
        SeekToStart();
        char Skip[64 * 1024];
        while (Offset > 0) {
            const std::size_t N =
                Read(Skip, static_cast<std::size_t>(std::min<std::uint64_t>(Offset, sizeof Skip)));
            if (N == 0)
                break;
            Offset -= N;
        }
    }
    std::optional<std::uint64_t> Size() override { return FSize; }
    std::optional<std::chrono::sys_seconds> ModifiedTime() override { return FModified; }
    bool TryLock() override { return true; }
    void Close() override {
        if (FFile)
            zip_fclose(FFile);
        FFile = nullptr;
    }

private:
    void Open() {
        FFile = zip_fopen_index(FArchive, FIndex, 0);
        if (!FFile)
            RaiseEntryError(zip_get_error(FArchive));
    }

    zip* FArchive;
    std::uint64_t FIndex;
    std::uint64_t FSize;
    std::optional<std::chrono::sys_seconds> FModified;
    zip_file_t* FFile = nullptr;
};

// Closes an entry opened to check it, on every way out.
struct TOpenEntry {
    zip_file_t* File;
    ~TOpenEntry() { zip_fclose(File); }
};

} // namespace

TTextId ZipNameReadingText(TZipNameReading Reading) {
    switch (Reading) {
    case TZipNameReading::Ascii:
        break;
    case TZipNameReading::MarkedUtf8:
        return TTextId::ZipNameMarkedUtf8;
    case TZipNameReading::UnmarkedUtf8:
        return TTextId::ZipNameUnmarkedUtf8;
    case TZipNameReading::Cp437:
        return TTextId::ZipNameCp437;
    }
    return TTextId::Verbatim;
}

TZipArchive::TZipArchive(std::unique_ptr<TOsFile> File, std::uint64_t HeldEntrySize)
    : FHeldEntrySize(HeldEntrySize) {
    const std::optional<std::uint64_t> Size = File->Size();
    if (!Size)
        throw EQuillmereError("The zip archive cannot be read: its size is unknown");
    auto* State = new TFileSource;
    zip_error_init(&State->Error);
    State->Size = *Size;
    State->File = std::move(File);
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Source = zip_source_function_create(FileSourceCall, State, &Error);
    if (!Source) {
        zip_error_fini(&State->Error);
        delete State;
        const std::string Reason = ArchiveReason(Error);
        zip_error_fini(&Error);
        throw EQuillmereError(Reason);
    }
    FArchive = zip_open_from_source(Source, ZIP_RDONLY, &Error);
    if (!FArchive) {
        zip_source_free(Source); // frees State
        const std::string Reason = ArchiveReason(Error);
        zip_error_fini(&Error);
        throw EQuillmereError(Reason);
    }
    zip_error_fini(&Error);
}

TZipArchive::TZipArchive(TFromSource, void* Source, std::uint64_t HeldEntrySize)
    : FHeldEntrySize(HeldEntrySize) {
    auto* ZipSource = static_cast<zip_source_t*>(Source);
    zip_error_t Error;
    zip_error_init(&Error);
    FArchive = zip_open_from_source(ZipSource, ZIP_RDONLY, &Error);
    if (!FArchive) {
        zip_source_free(ZipSource);
        const std::string Reason = ArchiveReason(Error);
        zip_error_fini(&Error);
        throw EQuillmereError(Reason);
    }
    zip_error_fini(&Error);
}

TZipArchive::~TZipArchive() {
    if (FArchive)
        zip_discard(FArchive);
}

std::uint64_t TZipArchive::EntryCount() const {
    const zip_int64_t Count = zip_get_num_entries(FArchive, 0);
    return Count < 0 ? 0 : static_cast<std::uint64_t>(Count);
}

TZipEntryName TZipArchive::EntryName(std::uint64_t Index) const {
    // Copied at once: libzip keeps one converted form per name.
    const char* RawName = zip_get_name(FArchive, Index, ZIP_FL_ENC_RAW);
    if (!RawName)
        return {};
    const std::string Raw = RawName;
    if (IsAscii(Raw))
        return {Raw, TZipNameReading::Ascii};
    const char* Guessed = zip_get_name(FArchive, Index, ZIP_FL_ENC_GUESS);
    const std::string Name = Guessed ? Guessed : Raw;
    // The strict reading converts every name not marked UTF-8 from CP437: a name it leaves
    // as stored was marked (bit 11, or a Unicode Path field libzip took).
    const char* Strict = zip_get_name(FArchive, Index, ZIP_FL_ENC_STRICT);
    if (Strict && Raw == Strict)
        return {Name, TZipNameReading::MarkedUtf8};
    if (Name == Raw)
        return {Name, TZipNameReading::UnmarkedUtf8};
    return {Name, TZipNameReading::Cp437};
}

std::optional<std::chrono::sys_seconds> TZipArchive::ModifiedTime(std::uint64_t Index) const {
    zip_stat_t Stat;
    if (zip_stat_index(FArchive, Index, 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_MTIME))
        return std::nullopt;
    return std::chrono::sys_seconds{std::chrono::seconds{Stat.mtime}};
}

void TZipArchive::CheckReadable(std::uint64_t Index) const {
    zip_stat_t Stat;
    if (zip_stat_index(FArchive, Index, 0, &Stat) != 0)
        RaiseEntryError(zip_get_error(FArchive));
    if ((Stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && Stat.encryption_method != ZIP_EM_NONE)
        throw EZipEntryError("encrypted");
    if ((Stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(static_cast<zip_int32_t>(Stat.comp_method), 0))
        throw EZipEntryError("compressed by a method that cannot be read (method " +
                             std::to_string(Stat.comp_method) + ")");
}

std::unique_ptr<TOsFile> TZipArchive::OpenEntry(std::uint64_t Index, const TStopRequest* Stop) {
    CheckReadable(Index);
    zip_stat_t Stat;
    zip_stat_index(FArchive, Index, 0, &Stat);
    const std::uint64_t Size = (Stat.valid & ZIP_STAT_SIZE) ? Stat.size : 0;
    if (FChecked.empty())
        FChecked.resize(static_cast<std::size_t>(EntryCount()));
    if (Index < FChecked.size() && FChecked[static_cast<std::size_t>(Index)])
        return std::make_unique<TStreamedEntry>(FArchive, Index, Size, ModifiedTime(Index));
    const bool Held = Size <= FHeldEntrySize;

    // The whole entry read once: libzip checks the checksum at its end, so a damaged entry
    // is found before anything of it is written.
    zip_file_t* File = zip_fopen_index(FArchive, Index, 0);
    if (!File)
        RaiseEntryError(zip_get_error(FArchive));
    const TOpenEntry Open{File};
    std::string Bytes;
    if (Held)
        Bytes.resize(static_cast<std::size_t>(Size));
    std::uint64_t Got = 0;
    char Scratch[64 * 1024];
    for (;;) {
        StopIfRequested(Stop);
        // A held entry is read straight into place, with one byte more asked than it should
        // hold so that a longer one is not taken for whole.
        char* Into = Held && Got < Size ? Bytes.data() + Got : Scratch;
        const std::size_t Want =
            Held && Got < Size ? static_cast<std::size_t>(Size - Got) : sizeof Scratch;
        const zip_int64_t N = zip_fread(File, Into, std::min<std::size_t>(Want, 1u << 20));
        if (N < 0)
            RaiseEntryError(zip_file_get_error(File));
        if (N == 0)
            break;
        Got += static_cast<std::uint64_t>(N);
    }
    const std::optional<std::chrono::sys_seconds> Modified = ModifiedTime(Index);
    if (Index < FChecked.size())
        FChecked[static_cast<std::size_t>(Index)] = true;
    if (Held) {
        Bytes.resize(static_cast<std::size_t>(std::min(Got, Size)));
        return std::make_unique<THeldEntry>(std::move(Bytes), Modified);
    }
    return std::make_unique<TStreamedEntry>(FArchive, Index, Size, Modified);
}

std::unique_ptr<TZipArchive> TZipArchive::OpenInnerArchive(std::uint64_t Index) {
    CheckReadable(Index);
    zip_stat_t Stat;
    if (zip_stat_index(FArchive, Index, 0, &Stat) != 0)
        throw EQuillmereError(EntryReason(*zip_get_error(FArchive)));
    zip_error_t Error;
    zip_error_init(&Error);
    if ((Stat.valid & ZIP_STAT_COMP_METHOD) && Stat.comp_method == ZIP_CM_STORE) {
        // Stored: its bytes are a window of this archive, read in place.
        zip_source_t* Source = zip_source_zip(FArchive, FArchive, Index, ZIP_FL_COMPRESSED, 0, 0);
        if (!Source)
            throw EQuillmereError(EntryReason(*zip_get_error(FArchive)));
        return std::unique_ptr<TZipArchive>(new TZipArchive(TFromSource{}, Source, FHeldEntrySize));
    }
    if (!(Stat.valid & ZIP_STAT_SIZE) || Stat.size > MaxHeldInnerArchive)
        throw EQuillmereError("A compressed zip archive inside a zip archive is read only up to " +
                              std::to_string(MaxHeldInnerArchive / (1024 * 1024)) + " MB");
    std::unique_ptr<TOsFile> Entry = OpenEntry(Index);
    // libzip frees a buffer it owns with free().
    void* Buffer = std::malloc(static_cast<std::size_t>(std::max<zip_uint64_t>(Stat.size, 1)));
    if (!Buffer)
        throw EQuillmereError("Not enough memory to read the zip archive");
    std::size_t Got = 0;
    while (Got < Stat.size) {
        const std::size_t N = Entry->Read(static_cast<char*>(Buffer) + Got,
                                          static_cast<std::size_t>(Stat.size - Got));
        if (N == 0)
            break;
        Got += N;
    }
    zip_source_t* Source = zip_source_buffer_create(Buffer, Got, 1, &Error);
    if (!Source) {
        std::free(Buffer);
        const std::string Reason = ArchiveReason(Error);
        zip_error_fini(&Error);
        throw EQuillmereError(Reason);
    }
    zip_error_fini(&Error);
    return std::unique_ptr<TZipArchive>(new TZipArchive(TFromSource{}, Source, FHeldEntrySize));
}
