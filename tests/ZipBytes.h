#pragma once
// Zip archives for tests, made two ways: byte by byte (ZipBytes), for what no zip tool writes
// on request (names in any bytes with or without the UTF-8 mark, a Unicode Path field, the
// encryption bit, an unknown method, a wrong checksum), and by libzip itself
// (LibzipArchive), for compressed entries and Zip64.

#include <zip.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline std::uint32_t Crc32Of(std::string_view Bytes) {
    std::uint32_t Crc = 0xFFFFFFFFu;
    for (const char C : Bytes) {
        Crc ^= static_cast<unsigned char>(C);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

struct TZipTestEntry {
    TZipTestEntry(std::string Name_, std::string Data_, std::uint16_t Flags_ = 0,
                  std::uint16_t Method_ = 0, std::string Extra_ = {},
                  std::optional<std::uint32_t> Crc_ = std::nullopt)
        : Name(std::move(Name_)), Data(std::move(Data_)), Flags(Flags_), Method(Method_),
          Extra(std::move(Extra_)), Crc(Crc_) {}
    std::string Name;        // the bytes stored as the name
    std::string Data;        // stored as given, whatever Method says
    std::uint16_t Flags = 0; // general-purpose bits: 0x0800 UTF-8 name, 0x0001 encrypted
    std::uint16_t Method = 0;
    std::string Extra;                // extra fields, in both headers
    std::optional<std::uint32_t> Crc; // default: the CRC-32 of Data
};

// An Info-ZIP Unicode Path extra field (0x7075) for an entry whose stored name is StoredName;
// the checksum is StoredName's unless given.
inline std::string UnicodePathField(std::string_view StoredName, std::string_view Utf8Name,
                                    std::optional<std::uint32_t> Crc = std::nullopt) {
    std::string Field;
    const auto Put16 = [&Field](std::uint32_t V) {
        Field += static_cast<char>(V & 0xFF);
        Field += static_cast<char>((V >> 8) & 0xFF);
    };
    Put16(0x7075);
    Put16(static_cast<std::uint32_t>(5 + Utf8Name.size()));
    Field += '\x01';
    const std::uint32_t Sum = Crc ? *Crc : Crc32Of(StoredName);
    Put16(Sum & 0xFFFF);
    Put16(Sum >> 16);
    Field += Utf8Name;
    return Field;
}

// A whole archive: local headers and data, the central directory, its end record.
inline std::string ZipBytes(const std::vector<TZipTestEntry>& Entries) {
    std::string Out;
    std::string Central;
    const auto Put = [](std::string& To, std::uint32_t V, int Bytes) {
        for (int I = 0; I < Bytes; ++I)
            To += static_cast<char>((V >> (8 * I)) & 0xFF);
    };
    constexpr std::uint32_t DosTime = (12u << 11) | (30u << 5);                 // 12:30:00
    constexpr std::uint32_t DosDate = ((2024u - 1980u) << 9) | (3u << 5) | 15u; // 2024-03-15
    for (const TZipTestEntry& Entry : Entries) {
        const auto Offset = static_cast<std::uint32_t>(Out.size());
        const std::uint32_t Crc = Entry.Crc ? *Entry.Crc : Crc32Of(Entry.Data);
        const auto Size = static_cast<std::uint32_t>(Entry.Data.size());
        // The fields a local header and its central directory entry share.
        const auto PutEntryFields = [&](std::string& To) {
            Put(To, Entry.Flags, 2);
            Put(To, Entry.Method, 2);
            Put(To, DosTime, 2);
            Put(To, DosDate, 2);
            Put(To, Crc, 4);
            Put(To, Size, 4);
            Put(To, Size, 4);
            Put(To, static_cast<std::uint32_t>(Entry.Name.size()), 2);
            Put(To, static_cast<std::uint32_t>(Entry.Extra.size()), 2);
        };
        Put(Out, 0x04034b50, 4);
        Put(Out, 20, 2);
        PutEntryFields(Out);
        Out += Entry.Name;
        Out += Entry.Extra;
        Out += Entry.Data;

        Put(Central, 0x02014b50, 4);
        Put(Central, 20, 2); // made by: MS-DOS
        Put(Central, 20, 2);
        PutEntryFields(Central);
        Put(Central, 0, 2); // comment
        Put(Central, 0, 2); // disk
        Put(Central, 0, 2); // internal attributes
        Put(Central, 0, 4); // external attributes
        Put(Central, Offset, 4);
        Central += Entry.Name;
        Central += Entry.Extra;
    }
    const auto CentralAt = static_cast<std::uint32_t>(Out.size());
    Out += Central;
    Put(Out, 0x06054b50, 4);
    Put(Out, 0, 2);
    Put(Out, 0, 2);
    Put(Out, static_cast<std::uint32_t>(Entries.size()), 2);
    Put(Out, static_cast<std::uint32_t>(Entries.size()), 2);
    Put(Out, static_cast<std::uint32_t>(Central.size()), 4);
    Put(Out, CentralAt, 4);
    Put(Out, 0, 2);
    return Out;
}

// An archive written by libzip into memory: each entry deflated (or stored), names marked
// UTF-8 where they are not ASCII. libzip writes Zip64 records when they are needed.
class TLibzipArchive {
public:
    TLibzipArchive() {
        zip_error_t Error;
        zip_error_init(&Error);
        FSource = zip_source_buffer_create(nullptr, 0, 0, &Error);
        FArchive = FSource ? zip_open_from_source(FSource, ZIP_TRUNCATE, &Error) : nullptr;
        zip_error_fini(&Error);
        if (!FArchive)
            throw std::runtime_error("libzip cannot make an archive in memory");
        zip_source_keep(FSource);
    }
    ~TLibzipArchive() {
        if (FArchive)
            zip_discard(FArchive);
        zip_source_free(FSource);
    }
    TLibzipArchive(const TLibzipArchive&) = delete;
    TLibzipArchive& operator=(const TLibzipArchive&) = delete;

    void Add(const std::string& Name, std::string Data, bool Stored = false) {
        FData.push_back(std::move(Data));
        zip_source_t* Source =
            zip_source_buffer(FArchive, FData.back().data(), FData.back().size(), 0);
        const zip_int64_t Index = zip_file_add(FArchive, Name.c_str(), Source, ZIP_FL_ENC_GUESS);
        if (Index < 0) {
            zip_source_free(Source);
            throw std::runtime_error("zip_file_add failed");
        }
        if (Stored)
            zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(Index), ZIP_CM_STORE, 0);
    }
    void AddDirectory(const std::string& Name) { zip_dir_add(FArchive, Name.c_str(), 0); }

    // The archive's bytes; nothing can be added afterwards.
    std::string Bytes() {
        if (zip_close(FArchive) != 0)
            throw std::runtime_error(zip_strerror(FArchive));
        FArchive = nullptr;
        std::string Out;
        zip_stat_t Stat;
        if (zip_source_stat(FSource, &Stat) != 0 || zip_source_open(FSource) != 0)
            throw std::runtime_error("cannot read the archive back");
        Out.resize(static_cast<std::size_t>(Stat.size));
        const zip_int64_t Got = zip_source_read(FSource, Out.data(), Out.size());
        zip_source_close(FSource);
        Out.resize(Got < 0 ? 0 : static_cast<std::size_t>(Got));
        return Out;
    }

private:
    zip_source_t* FSource = nullptr;
    zip_t* FArchive = nullptr;
    std::deque<std::string> FData; // read by libzip when it writes: their places stay
};
