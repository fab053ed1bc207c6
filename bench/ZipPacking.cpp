#include "bench/ZipPacking.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

std::int64_t PackTreeAsZip(const std::string& Dir, const std::string& Zip) {
    int Error = 0;
    zip_t* Archive = zip_open(Zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Archive) {
        std::fprintf(stderr, "cannot create %s (libzip error %d)\n", Zip.c_str(), Error);
        std::exit(1);
    }
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Dir))
        if (Entry.is_regular_file())
            Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end()); // the same archive for the same tree
    for (const std::filesystem::path& File : Files) {
        const std::string Name = File.lexically_relative(Dir).generic_string();
        zip_source_t* Source = zip_source_file(Archive, File.c_str(), 0, -1);
        if (!Source || zip_file_add(Archive, Name.c_str(), Source, ZIP_FL_ENC_UTF_8) < 0) {
            std::fprintf(stderr, "cannot add %s: %s\n", Name.c_str(), zip_strerror(Archive));
            std::exit(1);
        }
    }
    if (zip_close(Archive) != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", Zip.c_str(), zip_strerror(Archive));
        std::exit(1);
    }
    return static_cast<std::int64_t>(std::filesystem::file_size(Zip));
}

namespace {

void Put(std::string& To, std::uint64_t Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I)
        To += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

constexpr std::uint32_t DosTime = 12u << 11, DosDate = ((2026u - 1980u) << 9) | (3u << 5) | 1u;

// The fields a local header and a central directory entry share, from the flags to the
// extra field's length: a stored entry without flags, its 32-bit sizes as given (0xFFFFFFFF
// where a Zip64 field holds them).
void PutEntryFields(std::string& To, std::uint64_t Crc, std::uint64_t Size32, std::size_t NameSize,
                    std::size_t ExtraSize) {
    Put(To, 0, 2); // flags
    Put(To, 0, 2); // stored
    Put(To, DosTime, 2);
    Put(To, DosDate, 2);
    Put(To, Crc, 4);
    Put(To, Size32, 4);
    Put(To, Size32, 4);
    Put(To, NameSize, 2);
    Put(To, ExtraSize, 2);
}

} // namespace

void WriteSparseZip64(const std::string& Zip, std::uint64_t HoleBytes) {
    const std::string Header = "From: big@example.org\r\nDate: Sun, 01 Mar 2026 12:00:00 +0000\r\n"
                               "Subject: Larger than 4 GiB\r\n\r\n";
    const std::string Small = "From: small@example.org\r\nDate: Sun, 01 Mar 2026 12:00:01 +0000\r\n"
                              "Subject: After 4 GiB\r\n\r\nThe entry after the large one.\r\n";
    const std::uint64_t LargeSize = Header.size() + HoleBytes;
    // The CRC-32 of the header and the NUL bytes, a block of zeros at a time.
    uLong LargeCrc =
        crc32(0L, reinterpret_cast<const Bytef*>(Header.data()), static_cast<uInt>(Header.size()));
    const std::vector<Bytef> Zeros(1 << 20, 0);
    for (std::uint64_t Left = HoleBytes; Left > 0;) {
        const auto N = static_cast<uInt>(std::min<std::uint64_t>(Left, Zeros.size()));
        LargeCrc = crc32(LargeCrc, Zeros.data(), N);
        Left -= N;
    }
    const uLong SmallCrc =
        crc32(0L, reinterpret_cast<const Bytef*>(Small.data()), static_cast<uInt>(Small.size()));
    const std::string LargeName = "Large/large.eml", SmallName = "Small/after.eml";

    std::FILE* Out = std::fopen(Zip.c_str(), "wb");
    if (!Out) {
        std::perror(Zip.c_str());
        std::exit(1);
    }
    std::string Local; // the large entry's local header, with its Zip64 sizes
    Put(Local, 0x04034b50, 4);
    Put(Local, 45, 2);
    PutEntryFields(Local, LargeCrc, 0xFFFFFFFF, LargeName.size(), 20);
    Local += LargeName;
    Put(Local, 0x0001, 2);
    Put(Local, 16, 2);
    Put(Local, LargeSize, 8);
    Put(Local, LargeSize, 8);
    Local += Header;
    std::fwrite(Local.data(), 1, Local.size(), Out);
    // The hole: nothing written, the file system keeps no blocks for it.
    const std::uint64_t SmallOffset = Local.size() + HoleBytes;
    if (::fseeko(Out, static_cast<off_t>(SmallOffset), SEEK_SET) != 0) {
        std::perror("fseeko");
        std::exit(1);
    }
    std::string Next;
    Put(Next, 0x04034b50, 4);
    Put(Next, 20, 2);
    PutEntryFields(Next, SmallCrc, Small.size(), SmallName.size(), 0);
    Next += SmallName;
    Next += Small;
    const std::uint64_t CentralAt = SmallOffset + Next.size();

    std::string Central;
    Put(Central, 0x02014b50, 4);
    Put(Central, 45, 2);
    Put(Central, 45, 2);
    PutEntryFields(Central, LargeCrc, 0xFFFFFFFF, LargeName.size(), 20);
    Put(Central, 0, 2);
    Put(Central, 0, 2);
    Put(Central, 0, 2);
    Put(Central, 0, 4);
    Put(Central, 0, 4); // at the start
    Central += LargeName;
    Put(Central, 0x0001, 2);
    Put(Central, 16, 2);
    Put(Central, LargeSize, 8);
    Put(Central, LargeSize, 8);

    Put(Central, 0x02014b50, 4);
    Put(Central, 45, 2);
    Put(Central, 20, 2);
    PutEntryFields(Central, SmallCrc, Small.size(), SmallName.size(), 12);
    Put(Central, 0, 2);
    Put(Central, 0, 2);
    Put(Central, 0, 2);
    Put(Central, 0, 4);
    Put(Central, 0xFFFFFFFF, 4); // its place is in the Zip64 field
    Central += SmallName;
    Put(Central, 0x0001, 2);
    Put(Central, 8, 2);
    Put(Central, SmallOffset, 8);

    const std::uint64_t EndAt = CentralAt + Central.size();
    std::string End;
    Put(End, 0x06064b50, 4); // the Zip64 end record
    Put(End, 44, 8);
    Put(End, 45, 2);
    Put(End, 45, 2);
    Put(End, 0, 4);
    Put(End, 0, 4);
    Put(End, 2, 8);
    Put(End, 2, 8);
    Put(End, Central.size(), 8);
    Put(End, CentralAt, 8);
    Put(End, 0x07064b50, 4); // its locator
    Put(End, 0, 4);
    Put(End, EndAt, 8);
    Put(End, 1, 4);
    Put(End, 0x06054b50, 4); // the end record, its place given by the Zip64 one
    Put(End, 0, 2);
    Put(End, 0, 2);
    Put(End, 2, 2);
    Put(End, 2, 2);
    Put(End, Central.size(), 4);
    Put(End, 0xFFFFFFFF, 4);
    Put(End, 0, 2);
    Next += Central;
    Next += End;
    if (std::fwrite(Next.data(), 1, Next.size(), Out) != Next.size() || std::fclose(Out) != 0) {
        std::perror(Zip.c_str());
        std::exit(1);
    }
}
