// A zip archive read through the file layer: names in the format's two encodings and the
// Unicode Path field, entries whole or refused with their reason, archives that are none,
// Zip64, zip archives inside zip archives.

#include "builder/walk/ZipArchive.h"
#include "filesystem/DryRunFileSystem.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "tests/ZipBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes as an open file of the file layer, as the walk hands them over.
std::unique_ptr<TOsFile> FileOf(const std::string& Bytes) {
    static TMemoryOsFileSystem System;
    const std::string Path = CombinePath(TMemoryOsFileSystem::Root, "archive.zip");
    if (System.Kind(Path) != TOsEntryKind::Missing)
        System.DeleteFile(Path);
    {
        TFileStream Out(System, Path, TFileStream::TMode::CreateWrite);
        Out.Write(Bytes.data(), Bytes.size());
        Out.Close();
    }
    return System.OpenFile(Path, TFileStream::TMode::OpenRead);
}

std::string ReadAll(TOsFile& File) {
    std::string Text;
    char Buffer[7]; // small pieces: the ends of the reads are exercised too
    while (const std::size_t N = File.Read(Buffer, sizeof Buffer))
        Text.append(Buffer, N);
    return Text;
}

std::string EntryText(TZipArchive& Archive, std::uint64_t Index) {
    const std::unique_ptr<TOsFile> File = Archive.OpenEntry(Index);
    return ReadAll(*File);
}

std::string ReasonOfOpening(TZipArchive& Archive, std::uint64_t Index) {
    try {
        Archive.OpenEntry(Index);
    } catch (const EZipEntryError& Error) {
        return Error.what();
    }
    return "opened";
}

} // namespace

TEST(ZipArchive, NamesAreReadAsTheArchiveMarksThemOrAsTheyAreValid) {
    const std::string Cp437Drafts = "Entw\x81rfe/1.eml"; // "ü" is 0x81 in CP437
    const struct {
        TZipTestEntry Entry;
        std::string Name;
        TZipNameReading Reading;
    } Cases[] = {
        {{"Inbox/1.eml", "x"}, "Inbox/1.eml", TZipNameReading::Ascii},
        {{"Entwürfe/1.eml", "x", 0x0800}, "Entwürfe/1.eml", TZipNameReading::MarkedUtf8},
        {{"Gelöscht/1.eml", "x"}, "Gelöscht/1.eml", TZipNameReading::UnmarkedUtf8},
        {{Cp437Drafts, "x"}, "Entwürfe/1.eml", TZipNameReading::Cp437},
        // Marked UTF-8 wins over how the bytes look: "Ã¼" stays two characters.
        {{"Ã¼.eml", "x", 0x0800}, "Ã¼.eml", TZipNameReading::MarkedUtf8},
        // The Unicode Path field names the entry when its checksum is the stored name's...
        {{"Drafts/1.eml", "x", 0, 0, UnicodePathField("Drafts/1.eml", "Brouillons é/1.eml")},
         "Brouillons é/1.eml",
         TZipNameReading::MarkedUtf8},
        {{Cp437Drafts, "x", 0, 0, UnicodePathField(Cp437Drafts, "Entwürfe/1.eml")},
         "Entwürfe/1.eml",
         TZipNameReading::MarkedUtf8},
        // ...and is passed over when the name was changed after it was written.
        {{Cp437Drafts, "x", 0, 0, UnicodePathField("Drafts/1.eml", "Brouillons/1.eml")},
         "Entwürfe/1.eml",
         TZipNameReading::Cp437},
    };
    std::vector<TZipTestEntry> Entries;
    for (const auto& Case : Cases)
        Entries.push_back(Case.Entry);
    TZipArchive Archive(FileOf(ZipBytes(Entries)));
    ASSERT_EQ(Archive.EntryCount(), std::size(Cases));
    for (std::uint64_t I = 0; I < Archive.EntryCount(); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        const TZipEntryName Name = Archive.EntryName(I);
        EXPECT_EQ(Name.Name, Cases[I].Name);
        EXPECT_EQ(Name.Reading, Cases[I].Reading);
        EXPECT_EQ(EntryText(Archive, I), "x");
    }
}

TEST(ZipArchive, EntriesReadWholeHeldOrStreamedAndAgainFromTheStart) {
    std::string Large;
    for (int I = 0; I < 20000; ++I)
        Large += "Line " + std::to_string(I) + " of a long message\r\n";
    TLibzipArchive Made;
    Made.Add("small.eml", "From: a\r\n\r\nshort\r\n");
    Made.Add("large.eml", Large);
    Made.Add("stored.eml", Large, true);
    Made.Add("empty.eml", "");
    // Held below 1 KB: the large entries are checked, then streamed again.
    TZipArchive Archive(FileOf(Made.Bytes()), 1024);
    ASSERT_EQ(Archive.EntryCount(), 4u);
    EXPECT_EQ(EntryText(Archive, 0), "From: a\r\n\r\nshort\r\n");
    EXPECT_EQ(EntryText(Archive, 2), Large);
    EXPECT_EQ(EntryText(Archive, 3), "");

    const std::unique_ptr<TOsFile> File = Archive.OpenEntry(1);
    EXPECT_EQ(File->Size(), Large.size());
    char Start[10];
    ASSERT_EQ(File->Read(Start, sizeof Start), sizeof Start);
    File->SeekToStart();
    EXPECT_EQ(ReadAll(*File), Large);
    EXPECT_TRUE(File->ModifiedTime().has_value());
}

TEST(ZipArchive, AnEntryThatCannotBeReadGivesItsReasonAndTheOthersStillRead) {
    std::string BadDeflate(64, '\xff'); // no valid deflate block starts so
    std::vector<TZipTestEntry> Entries = {
        {"good.eml", "fine"},
        {"locked.eml", "\x12\x34\x56\x78\x9a\xbc\xde\xf0\x11\x22\x33\x44secret", 0x0001},
        {"odd.eml", "packed", 0, 97}, // WavPack: no reader of mail has it
        {"bent.eml", "changed", 0, 0, "", 0x12345678},
        {"broken.eml", BadDeflate, 0, 8},
        {"after.eml", "also fine"},
    };
    TZipArchive Archive(FileOf(ZipBytes(Entries)));
    EXPECT_EQ(EntryText(Archive, 0), "fine");
    EXPECT_EQ(ReasonOfOpening(Archive, 1), "encrypted");
    EXPECT_EQ(ReasonOfOpening(Archive, 2),
              "compressed by a method that cannot be read (method 97)");
    EXPECT_EQ(ReasonOfOpening(Archive, 3), "damaged, its checksum does not match");
    EXPECT_EQ(ReasonOfOpening(Archive, 4), "damaged, its compressed data cannot be decoded");
    EXPECT_EQ(EntryText(Archive, 5), "also fine");
}

TEST(ZipArchive, WhatIsNoArchiveOrIsCutShortIsRefusedWithTheReason) {
    const std::string Whole = ZipBytes({{"1.eml", "From: a\r\n\r\nx\r\n"}, {"2.eml", "y"}});
    for (const std::string& Bytes :
         {Whole.substr(0, Whole.size() - 10), Whole.substr(0, 40), std::string("plain text")}) {
        SCOPED_TRACE(Bytes.size());
        try {
            TZipArchive Archive(FileOf(Bytes));
            ADD_FAILURE() << "opened";
        } catch (const EQuillmereError& Error) {
            EXPECT_EQ(std::string(Error.what()),
                      "Not a zip archive, or cut short: its directory at the end is missing");
        }
    }
    // An empty file is how libzip writes an archive without entries.
    EXPECT_EQ(TZipArchive(FileOf(std::string())).EntryCount(), 0u);
}

TEST(ZipArchive, Zip64WithMoreEntriesThanTheOldRecordsCount) {
    constexpr std::uint64_t Count = 70000; // over 65,535: only the Zip64 records hold it
    TLibzipArchive Made;
    for (std::uint64_t I = 0; I < Count; ++I)
        Made.Add("m/" + std::to_string(I) + ".eml", std::to_string(I), true);
    const std::string Bytes = Made.Bytes();
    ASSERT_NE(Bytes.find(std::string("PK\x06\x06", 4)), std::string::npos) << "no Zip64 record";

    TZipArchive Archive(FileOf(Bytes));
    ASSERT_EQ(Archive.EntryCount(), Count);
    EXPECT_EQ(Archive.EntryName(Count - 1).Name, "m/69999.eml");
    EXPECT_EQ(EntryText(Archive, Count - 1), "69999");
}

TEST(ZipArchive, ZipArchivesInsideAreReadStoredInPlaceOrCompressedFromMemory) {
    TLibzipArchive Inner;
    Inner.Add("Inbox/1.eml", "inner message");
    const std::string InnerBytes = Inner.Bytes();
    TLibzipArchive Outer;
    Outer.Add("stored.zip", InnerBytes, true);
    Outer.Add("deflated.zip", InnerBytes);
    Outer.Add("junk.zip", "not an archive", true);
    TZipArchive Archive(FileOf(Outer.Bytes()));
    for (std::uint64_t Index : {0u, 1u}) {
        SCOPED_TRACE(Index);
        const std::unique_ptr<TZipArchive> Nested = Archive.OpenInnerArchive(Index);
        ASSERT_EQ(Nested->EntryCount(), 1u);
        EXPECT_EQ(Nested->EntryName(0).Name, "Inbox/1.eml");
        EXPECT_EQ(EntryText(*Nested, 0), "inner message");
    }
    EXPECT_THROW(Archive.OpenInnerArchive(2), EQuillmereError);
}
