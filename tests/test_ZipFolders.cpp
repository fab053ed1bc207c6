// The source tree's file system with its zip archives read as folders: the tree of an
// archive's names, one level of archives inside, names noted once, nothing written inside,
// and everything outside the source passed through.

#include "builder/walk/ZipArchive.h"
#include "builder/walk/ZipFolders.h"
#include "filesystem/DryRunFileSystem.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "tests/ZipBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string Source = CombinePath(TMemoryOsFileSystem::Root, "src");

void Put(TOsFileSystem& System, const std::string& Path, const std::string& Bytes) {
    TFileStream Out(System, Path, TFileStream::TMode::CreateWrite);
    Out.Write(Bytes.data(), Bytes.size());
    Out.Close();
}

std::string Read(TOsFileSystem& System, const std::string& Path) {
    TFileStream In(System, Path, TFileStream::TMode::OpenRead);
    std::string Text;
    char Buffer[256];
    while (const std::size_t N = In.Read(Buffer, sizeof Buffer))
        Text.append(Buffer, N);
    return Text;
}

// "name/" for a folder, "name" for a file, in name order.
std::vector<std::string> Listed(TOsFileSystem& System, const std::string& Dir) {
    std::vector<std::string> Names;
    for (const TOsDirEntry& Entry : System.ListDirectory(Dir))
        Names.push_back(Entry.Name + (Entry.Kind == TOsEntryKind::Directory ? "/" : ""));
    std::sort(Names.begin(), Names.end());
    return Names;
}

class ZipFolders : public testing::Test {
protected:
    ZipFolders() {
        Memory.CreateDirectory(Source);
        Memory.CreateDirectory(Outside);
    }
    std::string In(const std::string& Relative) const { return CombinePath(Source, Relative); }

    TMemoryOsFileSystem Memory;
    const std::string Outside = CombinePath(TMemoryOsFileSystem::Root, "out");
    TZipFolders Zips{Memory, Source};
};

} // namespace

TEST_F(ZipFolders, AnArchiveIsAFolderOfTheTreeItsNamesImply) {
    TLibzipArchive Made;
    Made.Add("Inbox/1.eml", "one");
    Made.Add("Inbox/Sub/2.eml", "two");
    Made.Add("top.eml", "top");
    Made.Add("Windows\\Style\\3.eml", "three"); // some tools on Windows write '\'
    Made.Add("../escape.eml", "never");
    Made.AddDirectory("Empty/");
    Put(Memory, In("Export.ZIP"), Made.Bytes());

    const std::string Zip = In("Export.ZIP");
    EXPECT_EQ(Zips.Kind(Zip), TOsEntryKind::Directory);
    EXPECT_TRUE(Zips.IsArchive(Zip));
    EXPECT_EQ(Listed(Zips, Source), (std::vector<std::string>{"Export.ZIP/"}));
    EXPECT_EQ(Listed(Zips, Zip),
              (std::vector<std::string>{"Empty/", "Inbox/", "Windows/", "top.eml"}));
    EXPECT_EQ(Listed(Zips, CombinePath(Zip, "Inbox")), (std::vector<std::string>{"1.eml", "Sub/"}));
    EXPECT_EQ(Read(Zips, CombinePath(CombinePath(Zip, "Inbox"), "1.eml")), "one");
    EXPECT_EQ(Read(Zips, CombinePath(CombinePath(CombinePath(Zip, "Windows"), "Style"), "3.eml")),
              "three");
    EXPECT_EQ(Zips.Kind(CombinePath(Zip, "missing.eml")), TOsEntryKind::Missing);
    EXPECT_TRUE(Zips.IsInsideArchive(CombinePath(Zip, "top.eml")));

    // Nothing is written inside; a zip outside the source stays a file.
    EXPECT_THROW(Zips.CreateDirectory(CombinePath(Zip, "New")), EQuillmereError);
    EXPECT_THROW(TFileStream(Zips, CombinePath(Zip, "new.eml"), TFileStream::TMode::CreateWrite),
                 EQuillmereError);
    Put(Zips, CombinePath(Outside, "copy.zip"), "x");
    EXPECT_EQ(Zips.Kind(CombinePath(Outside, "copy.zip")), TOsEntryKind::File);
}

TEST_F(ZipFolders, ArchivesInsideAreFoldersOneLevelDeep) {
    TLibzipArchive Deepest;
    Deepest.Add("3.eml", "three");
    TLibzipArchive Inner;
    Inner.Add("2.eml", "two");
    Inner.Add("deeper.zip", Deepest.Bytes());
    TLibzipArchive Outer;
    Outer.Add("Folder/inner.zip", Inner.Bytes());
    Outer.Add("Folder/1.eml", "one");
    Put(Memory, In("outer.zip"), Outer.Bytes());

    const std::string Folder = CombinePath(In("outer.zip"), "Folder");
    EXPECT_EQ(Listed(Zips, Folder), (std::vector<std::string>{"1.eml", "inner.zip/"}));
    const std::string InnerZip = CombinePath(Folder, "inner.zip");
    EXPECT_TRUE(Zips.IsArchive(InnerZip));
    EXPECT_EQ(Listed(Zips, InnerZip), (std::vector<std::string>{"2.eml", "deeper.zip"}));
    EXPECT_EQ(Read(Zips, CombinePath(InnerZip, "2.eml")), "two");
    EXPECT_EQ(Zips.Kind(CombinePath(InnerZip, "deeper.zip")), TOsEntryKind::File);
}

TEST_F(ZipFolders, AnArchiveThatCannotBeReadIsAFolderThatCannotBeListed) {
    Put(Memory, In("broken.zip"), "not a zip archive at all");
    EXPECT_EQ(Zips.Kind(In("broken.zip")), TOsEntryKind::Directory);
    try {
        Zips.ListDirectory(In("broken.zip"));
        ADD_FAILURE() << "listed";
    } catch (const EQuillmereError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "Not a zip archive, or cut short: its directory at the end is missing");
    }
}

TEST_F(ZipFolders, EachNameNotPlainAsciiIsNotedOnceWithHowItWasRead) {
    Put(Memory, In("names.zip"),
        ZipBytes({{"Entw\x81rfe/1.eml", "a"},
                  {"Entw\x81rfe/2.eml", "b"},
                  {"Gelöscht/Caf\xc3\xa9.eml", "c"},
                  {"Sent/3.eml", "d", 0x0800}}));
    Listed(Zips, In("names.zip"));
    const std::string Zip = In("names.zip");
    std::vector<std::string> Notes;
    for (const TUserText& Note : Zips.TakeNameNotes())
        Notes.push_back(Note.In(TLanguage::English));
    EXPECT_EQ(Notes,
              (std::vector<std::string>{
                  "Read the name \"Entwürfe\" as CP437 (not marked, not UTF-8): " + Zip,
                  "Read the name \"Gelöscht\" as UTF-8 (not marked, valid UTF-8): " + Zip,
                  "Read the name \"Gelöscht/Café.eml\" as UTF-8 (not marked, valid UTF-8): " + Zip,
              }));
    EXPECT_TRUE(Zips.TakeNameNotes().empty());
}

// Names no unpacking could keep apart, and names no Windows path takes: every entry is read, a
// file whose name is taken numbered in archive order, what a Windows path refuses made '_'
// (':' stays, as Maildir's flags need it).
TEST_F(ZipFolders, EveryEntryIsReadUnderANameOfItsOwn) {
    Put(Memory, In("twice.zip"),
        ZipBytes({{"dup.eml", "first"},
                  {"dup.eml", "second"},
                  {"dup (2).eml", "taken already"},
                  {"Inbox", "a file"},
                  {"Inbox/1.eml", "in the folder"},
                  {"Re: \"Hi\" <you>?.eml", "odd"},
                  {"Re: _Hi_ _you_?.eml", "after it"},
                  {"Maildir/cur/1000.M1.host:2,S", "flags kept"},
                  {"C:drive.eml", "not a drive"}}));
    const std::string Zip = In("twice.zip");
    Listed(Zips, Source);
    EXPECT_EQ(Listed(Zips, Zip),
              (std::vector<std::string>{"C_drive.eml", "Inbox (2)", "Inbox/", "Maildir/",
                                        "Re: _Hi_ _you_? (2).eml", "Re: _Hi_ _you_?.eml",
                                        "dup (2).eml", "dup (3).eml", "dup.eml"}));
    const auto Text = [&](const std::string& Name) { return Read(Zips, CombinePath(Zip, Name)); };
    EXPECT_EQ(Text("dup.eml"), "first");
    EXPECT_EQ(Text("dup (2).eml"), "taken already"); // its own name stays its own
    EXPECT_EQ(Text("dup (3).eml"), "second");
    EXPECT_EQ(Text("Inbox (2)"), "a file");
    EXPECT_EQ(Text("C_drive.eml"), "not a drive");
    EXPECT_EQ(Text("Re: _Hi_ _you_?.eml"), "odd");
    EXPECT_EQ(Text("Re: _Hi_ _you_? (2).eml"), "after it");
    EXPECT_EQ(Read(Zips, CombinePath(CombinePath(Zip, "Inbox"), "1.eml")), "in the folder");
    EXPECT_EQ(Listed(Zips, CombinePath(CombinePath(Zip, "Maildir"), "cur")),
              (std::vector<std::string>{"1000.M1.host:2,S"}));
}
