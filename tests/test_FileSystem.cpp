// The file layer on real temporary directories, and the operating-system seam that lets a
// test make one call fail.

#include "filesystem/DryRunFileSystem.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/Platform.h"
#include "filesystem/WideText_windows.h"
#include "tests/ErrorText.h"
#include "tests/TempDir.h"
#include "tests/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#undef DeleteFile
#undef MoveFile
#undef ReplaceFile
#undef CreateDirectory
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

// The system's text for "no such file", as the file layer reports it on this host.
std::string NoSuchFileText() {
#ifdef _WIN32
    return SystemErrorText(2); // ERROR_FILE_NOT_FOUND
#else
    return SystemErrorText(ENOENT);
#endif
}

// A fresh directory per test, removed afterwards; paths in it as UTF-8 strings.
class FileSystemTest : public ::testing::Test {
protected:
    // FTemp must stay declared above FRoot: members are built in declaration order, and FRoot is a
    // reference bound to the path FTemp holds.
    TTempDir FTemp;
    const fs::path& FRoot = FTemp.Path();

    std::string Root() const { return Utf8Of(FRoot); }
    const fs::path& FRootPath() const { return FRoot; }
    // Relative may hold several levels ("box/x.msf") or even an embedded NUL, since it is passed
    // on as a std::string.
    std::string At(const std::string& Relative) const { return CombinePath(Root(), Relative); }

    // Goes through std::ofstream and not through the file layer, so a test's setup does not depend
    // on the code it checks. An existing file is emptied first, binary mode keeps the bytes as
    // given, and the stream closes on return, so the content is there for the next step.
    void WriteFile(const std::string& Path, const std::string& Bytes) const {
        std::ofstream Out(PathOf(Path), std::ios::binary);
        Out << Bytes;
    }
    // A file that cannot be opened gives an empty string and no failure, so comparing the result
    // with non-empty text also proves that the file exists.
    std::string ReadAll(const std::string& Path) const {
        std::ifstream In(PathOf(Path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
};

TEST_F(FileSystemTest, ListsFilesByMaskAndSubdirectoriesIncludingHiddenOnes) {
    // Seven plain files, four of which fit "*.eml". The count of 7 expected for "*" below depends
    // on this list.
    for (const char* Name : {"a.eml", "B.EML", ".eml", ".hidden.eml", "a.eml.bak", "a.emlx", "x"})
        WriteFile(At(Name), "x");
    // "dir.eml" fits the mask by name but is a folder, so it must turn up among the subdirectories
    // and not among the files.
    for (const char* Name : {"sub", ".hid", "dir.eml"})
        fs::create_directory(PathOf(At(Name)));

    EXPECT_THAT(
        ListFiles(Root(), "*.eml"),
        UnorderedElementsAreArray({At("a.eml"), At("B.EML"), At(".eml"), At(".hidden.eml")}));
    EXPECT_THAT(ListSubdirectories(Root()),
                UnorderedElementsAreArray({At("sub"), At(".hid"), At("dir.eml")}));
    EXPECT_EQ(ListFiles(Root(), "*").size(), 7u);

    // Each entry is CombinePath(Dir, name) with Dir as passed: no separator is doubled.
    const std::string DirWithSep = At("sub") + Separator;
    WriteFile(CombinePath(At("sub"), "m.eml"), "x");
    EXPECT_EQ(ListFiles(DirWithSep, "*.eml"), std::vector<std::string>{DirWithSep + "m.eml"});
}

// The listing of a folder comes in name order whatever order the system enumerates it in,
// and one enumeration gives both lists.
TEST_F(FileSystemTest, ListFolderSortsOneEnumerationIntoFilesAndFolders) {
    class TShuffledListing : public TForwardingOsFileSystem {
    public:
        // Ignores the directory asked for and hands back a fixed, deliberately unsorted list, so
        // the order of the result can come from nothing but the sorting above this layer.
        // "pipe.eml" fits the mask but is of kind Other, and "notes.txt" is a file that misses the
        // mask; both must be dropped.
        std::vector<TOsDirEntry> ListDirectory(const std::string&) override {
            ++Calls;
            return {{"b.eml", TOsEntryKind::File},    {"Sub", TOsEntryKind::Directory},
                    {"_x.eml", TOsEntryKind::File},   {"notes.txt", TOsEntryKind::File},
                    {"A.eml", TOsEntryKind::File},    {"pipe.eml", TOsEntryKind::Other},
                    {"a", TOsEntryKind::Directory},   {"a.eml", TOsEntryKind::File},
                    {"_dir", TOsEntryKind::Directory}};
        }
        // Counts enumerations, to prove that one ListFolder call does not read the folder twice.
        int Calls = 0;
    } Shuffled;
    const TFolderListing Listing = ListFolder(Shuffled, Root(), "*.eml");

    // The expected order compares letters as if in upper case: '_' (0x5F) lies after 'Z' (0x5A)
    // but before 'a' (0x61), so folding to lower case would put "_x.eml" first. "A.eml" and
    // "a.eml" are equal when folded, and the tie goes to the smaller byte, 'A'.
    EXPECT_EQ(Listing.FileNames, (std::vector<std::string>{"A.eml", "a.eml", "b.eml", "_x.eml"}));
    // The mask does not apply to folders: none of these three names ends in ".eml".
    EXPECT_EQ(Listing.SubdirectoryNames, (std::vector<std::string>{"a", "Sub", "_dir"}));
    // Must come before the two calls below, which list through the same object and would raise the
    // count.
    EXPECT_EQ(Shuffled.Calls, 1);
    // ListFolder gives bare names, while ListFiles and ListSubdirectories give the same order with
    // the directory joined on.
    EXPECT_EQ(ListFiles(Shuffled, Root(), "*.eml").front(), At("A.eml"));
    EXPECT_EQ(ListSubdirectories(Shuffled, Root()).back(), At("_dir"));
}

TEST(MatchesMask, FollowsWildcardRules) {
    struct TCase {
        const char* Name;
        const char* Mask;
        bool Matches;
    };
    // Some rows need the matcher to go back and try again. For "abcbd" against "a*b?", letting '*'
    // take nothing matches 'b' and then 'c' for '?', which leaves "bd" over; '*' has to grow to
    // "bc" so that the second 'b' and the 'd' use up the mask. "x.eml.eml" needs the same for its
    // first ".eml".
    const TCase Cases[] = {
        {"a.eml", "*.eml", true},
        {"B.EML", "*.eml", true},
        {".eml", "*.eml", true},
        {"a.eml.bak", "*.eml", false},
        {"a.emlx", "*.eml", false},
        {"a.eml", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"abc", "a?", false},
        {"aé", "a?", true}, // '?' is one character, not one byte
        {"x.eml.eml", "*.eml", true},
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*b?", true},
        {"ÄB.eml", "äb.eml", false}, // only ASCII letters fold
        {"abc", "ABC", true},
        {"a*c", "a*c", true},
        {"report.txt", "*.eml", false},
        {"mail.EmL", "MAIL.eml", true},
    };
    // The name and mask are added to the message because the loop would otherwise not show which
    // row failed.
    for (const auto& C : Cases)
        EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Matches) << C.Name << " ~ " << C.Mask;
}

TEST_F(FileSystemTest, ListingAMissingDirectoryRaisesPathNotFound) {
    // A plain file given as the directory must be reported just like a directory that is missing.
    WriteFile(At("plain"), "x");
    for (const std::string& Dir : {At("missing"), At("plain")}) {
        EXPECT_EQ(ErrorOf([&] { ListFiles(Dir, "*"); }), "The specified path was not found");
        EXPECT_EQ(ErrorOf([&] { ListSubdirectories(Dir); }), "The specified path was not found");
    }
}

#ifndef _WIN32
TEST_F(FileSystemTest, UnreadableDirectoryListsAsEmpty) {
    // Permission bits do not stop root from reading a folder, so under root the listing would not
    // be empty.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    fs::create_directory(PathOf(At("locked")));
    WriteFile(CombinePath(At("locked"), "a.eml"), "x");
    fs::permissions(PathOf(At("locked")), fs::perms::none);
    EXPECT_TRUE(ListFiles(At("locked"), "*").empty());
    EXPECT_TRUE(ListSubdirectories(At("locked")).empty());
    // Gives the rights back so that the temporary directory can be cleaned up. The checks above
    // are EXPECT and not ASSERT, so a failure there still reaches this line.
    fs::permissions(PathOf(At("locked")), fs::perms::owner_all);
}

TEST_F(FileSystemTest, LinksCountAsWhatTheyPointTo) {
    fs::create_directory(PathOf(At("real")));
    WriteFile(At("file.eml"), "x");
    fs::create_directory_symlink(PathOf(At("real")), PathOf(At("dirlink")));
    fs::create_symlink(PathOf(At("file.eml")), PathOf(At("filelink.eml")));
    // "gone" is never created, so this link leads nowhere.
    fs::create_symlink(PathOf(At("gone")), PathOf(At("dangling.eml")));
    ::mkfifo(At("pipe.eml").c_str(), 0600);

    EXPECT_THAT(ListSubdirectories(Root()), UnorderedElementsAreArray({At("real"), At("dirlink")}));
    // A dangling link is listed so that reading it reports the problem; a pipe never is,
    // since opening it would wait for a writer.
    EXPECT_THAT(
        ListFiles(Root(), "*.eml"),
        UnorderedElementsAreArray({At("file.eml"), At("filelink.eml"), At("dangling.eml")}));
    EXPECT_TRUE(DirectoryExists(At("dirlink")));
    EXPECT_TRUE(FileExists(At("filelink.eml")));
    // Listing and existence differ on purpose here: the dangling link appears in ListFiles above,
    // yet FileExists follows the link and finds no file.
    EXPECT_FALSE(FileExists(At("dangling.eml")));
    // The identity is that of the folder reached, so two paths to one folder can be recognised as
    // the same even when one is a link.
    EXPECT_EQ(DirectoryIdentity(At("dirlink")), DirectoryIdentity(At("real")));
}
#endif

TEST_F(FileSystemTest, ExistenceAndIdentity) {
    WriteFile(At("f"), "x");
    fs::create_directory(PathOf(At("d")));
    EXPECT_TRUE(FileExists(At("f")));
    EXPECT_FALSE(DirectoryExists(At("f")));
    EXPECT_TRUE(DirectoryExists(At("d")));
    EXPECT_FALSE(FileExists(At("d")));
    EXPECT_FALSE(FileExists(At("none")));
    EXPECT_FALSE(DirectoryExists(At("none")));
    EXPECT_FALSE(DirectoryExists(""));

    const auto RootId = DirectoryIdentity(Root());
    const auto DirId = DirectoryIdentity(At("d"));
    // Stops the test if either identity is absent, since the next line dereferences both.
    ASSERT_TRUE(RootId && DirId);
    EXPECT_NE(*RootId, *DirId);
    // A different spelling of the same folder, "d/..", must give the identity of the root itself.
    EXPECT_EQ(DirectoryIdentity(CombinePath(At("d"), "..")), RootId);
    // A missing path and a plain file both give an empty optional and raise no error.
    EXPECT_FALSE(DirectoryIdentity(At("none")));
    EXPECT_FALSE(DirectoryIdentity(At("f")));

    // A file ID of 0 is no ID: two such folders must not pass for one. Only the high half
    // of a 128-bit ID set is an ID.
    struct TReportedId : TForwardingOsFileSystem {
        // Returned for whatever path is asked; the test changes it between calls.
        TFileIdentity Reported;
        std::optional<TFileIdentity> Identity(const std::string&) override { return Reported; }
    } Reporting;
    // The leading 7 is the same in both trials, so the other two numbers alone decide: 0 and 0
    // must be turned into "no identity", while 0 and 1 must come through unchanged.
    Reporting.Reported = TFileIdentity{7, 0, 0};
    EXPECT_FALSE(DirectoryIdentity(Reporting, At("d")));
    Reporting.Reported = TFileIdentity{7, 0, 1};
    EXPECT_EQ(DirectoryIdentity(Reporting, At("d")), Reporting.Reported);
}

TEST_F(FileSystemTest, EnsureDirectoryCreatesEveryMissingLevel) {
    // Four levels, a/b.sbd/c/d, of which none exists yet.
    const std::string Deep = CombinePath(CombinePath(CombinePath(At("a"), "b.sbd"), "c"), "d");
    EnsureDirectory(Deep);
    EXPECT_TRUE(DirectoryExists(Deep));
    EnsureDirectory(Deep);                                    // already there: nothing to do
    EnsureDirectory(CombinePath(At("a"), "new") + Separator); // a trailing separator
    EXPECT_TRUE(DirectoryExists(CombinePath(At("a"), "new")));

    // A level that cannot be made is reported at once, with its path and the system's
    // reason (here: a file stands where a folder should lead on).
    WriteFile(At("file"), "x");
    // The folder asked for is "file/sub", but the message must name "file", the level where the
    // walk stopped.
    const std::string Refused = At("file");
    const std::string Error = ErrorOf([&] { EnsureDirectory(CombinePath(Refused, "sub")); });
    // The system's reason in the middle differs between hosts, so the message is checked in parts.
    // rfind with position 0 finds the text at the very start or not at all, which makes it a
    // "starts with" test.
    EXPECT_EQ(Error.rfind("Cannot create folder \"" + Refused + "\". ", 0), 0u) << Error;
    EXPECT_TRUE(Error.ends_with("\r\n[" + Refused + "]")) << Error;
    // Compares with the length of the same message without a reason, so it holds only when some
    // text stands between the fixed start and the path line at the end.
    EXPECT_GT(Error.size(),
              ("Cannot create folder \"" + Refused + "\". \r\n[" + Refused + "]").size());
    EXPECT_FALSE(DirectoryExists(CombinePath(Refused, "sub")));
}

TEST_F(FileSystemTest, EnsureDirectoryRefusesBadPaths) {
    // The length 3 is needed: built from the literal alone, the string would end at the NUL and be
    // plain "a", a valid name.
    EXPECT_EQ(ErrorOf([&] { EnsureDirectory(At(std::string("a\0b", 3))); }),
              "Invalid characters in path");
#ifdef _WIN32
    EXPECT_EQ(ErrorOf([&] { EnsureDirectory(At("a*b")); }), "Invalid characters in path");
    EXPECT_EQ(ErrorOf([&] { EnsureDirectory(Root() + "\\a:b"); }),
              "The path format is not supported");
    // A drive letter that names no drive (the test assumes Q: is not in use).
    if (!DirectoryExists("Q:\\")) {
        EXPECT_EQ(ErrorOf([&] { EnsureDirectory("Q:\\x"); }), "The drive cannot be found");
    }
#else
    // The backslash is no separator here either, so this makes a single folder with that whole
    // name and not a folder "c" inside another.
    EnsureDirectory(At("a:b*?\\c")); // all ordinary characters here
    EXPECT_TRUE(DirectoryExists(At("a:b*?\\c")));
#endif
}

TEST_F(FileSystemTest, LongAndNonAsciiPaths) {
    // Longer than the classic 260-character Windows limit, with names outside any code page.
    std::string Dir = Root();
    // Each level is 50 letters plus 16 bytes of UTF-8 ("-Ümläut-日本"), 66 bytes, so six levels with
    // their separators add 402 bytes to the root. In UTF-16 units it is 60 a level, 366 in all
    // with separators, still beyond 260. A single name stays well under the usual limit of 255 for
    // one component.
    for (int I = 0; I < 6; ++I)
        Dir = CombinePath(Dir, std::string(50, static_cast<char>('a' + I)) + "-Ümläut-日本");
    ASSERT_GT(Dir.size(), 300u);
    EnsureDirectory(Dir);
    ASSERT_TRUE(DirectoryExists(Dir));
    const std::string File = CombinePath(Dir, "Grüße 📧.eml");
    {
        TFileStream Out(File, TFileStream::TMode::CreateWrite);
        Out.Write("mail", 4);
        Out.Close();
    }
    // The mask is in capitals and the file's ending is not, so the case rule is checked on a long
    // path as well.
    EXPECT_EQ(ListFiles(Dir, "*.EML"), std::vector<std::string>{File});
    TFileStream In(File, TFileStream::TMode::OpenRead);
    char Buffer[8] = {};
    // The buffer holds 8 bytes but the file has 4; a read near the end returns what there is.
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 4u);
    EXPECT_EQ(std::string(Buffer, 4), "mail");
    // Closed before the rename and delete below, since Windows can refuse both for a file that is
    // still open.
    In.Close();
    ReplaceFile(File, CombinePath(Dir, "x.eml"));
    DeleteFile(CombinePath(Dir, "x.eml"));
    EXPECT_TRUE(ListFiles(Dir, "*").empty());
}

#ifdef _WIN32
TEST_F(FileSystemTest, NameWithUnpairedSurrogateCanBeOpenedAgain) {
    // Windows allows names that are not valid UTF-16; such a name listed must still open.
    std::wstring Name = L"x";
    // A high surrogate followed by '.', and so without the low half it needs to form a character.
    Name += static_cast<wchar_t>(0xD800);
    Name += L".eml";
    // Appending an empty component leaves a trailing separator on the root, so the name can be
    // added as raw text.
    const std::wstring Path = (FRootPath() / L"").wstring() + Name;
    // The file is made with the system call directly, so the odd name reaches the disk without
    // passing through the UTF-8 conversion that this test is about.
    HANDLE H = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (H == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "the file system refuses the name";
    DWORD Written = 0;
    ::WriteFile(H, "mail", 4, &Written, nullptr);
    ::CloseHandle(H);
    // The listed path is UTF-8 and is used unchanged to open the file below. That works only if
    // the lone surrogate survives the way to UTF-8 and back.
    const auto Files = ListFiles(Root(), "*.eml");
    ASSERT_EQ(Files.size(), 1u);
    TFileStream In(Files[0], TFileStream::TMode::OpenRead);
    char Buffer[8];
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 4u);
}
#endif

TEST_F(FileSystemTest, DeleteFileMessages) {
    WriteFile(At("f"), "x");
    DeleteFile(At("f"));
    EXPECT_FALSE(FileExists(At("f")));
    // A missing folder and a missing file give different messages: the first is the layer's fixed
    // text, the second the system's own text for the error.
    EXPECT_EQ(ErrorOf([&] { DeleteFile(CombinePath(At("nodir"), "f")); }),
              "The specified path was not found");
    // The file was deleted above while its folder still exists, so this is the missing-file case.
    EXPECT_EQ(ErrorOf([&] { DeleteFile(At("f")); }), NoSuchFileText());
}

TEST_F(FileSystemTest, MoveFileMessagesLeaveBothFilesAlone) {
    WriteFile(At("src"), "source");
    WriteFile(At("dst"), "dest");
    // Three refusals in turn: no source, dest already there, no folder for dest. The contents are
    // compared afterwards to show that none of them touched either file.
    EXPECT_EQ(ErrorOf([&] { MoveFile(At("none"), At("new")); }),
              "The specified file was not found");
    EXPECT_EQ(ErrorOf([&] { MoveFile(At("src"), At("dst")); }),
              "The specified file already exists");
    EXPECT_EQ(ErrorOf([&] { MoveFile(At("src"), CombinePath(At("nodir"), "x")); }),
              "The specified path was not found");
    EXPECT_EQ(ReadAll(At("src")), "source");
    EXPECT_EQ(ReadAll(At("dst")), "dest");

    // The system call itself refuses an existing dest, should one appear after the checks.
    EXPECT_NE(ErrorOf([&] { NativeOsFileSystem().MoveFile(At("src"), At("dst")); }), "(no error)");
    EXPECT_EQ(ReadAll(At("dst")), "dest");

    MoveFile(At("src"), At("moved"));
    EXPECT_FALSE(FileExists(At("src")));
    EXPECT_EQ(ReadAll(At("moved")), "source");
}

#ifndef _WIN32
TEST_F(FileSystemTest, MoveFileCopiesAcrossFileSystems) {
    const auto Other = DirectoryIdentity("/dev/shm");
    // A rename cannot cross from one file system to another, so the copying path is reached only
    // when the two Device values differ. Without a second device the test would pass without
    // testing anything, hence the skip.
    if (!Other || Other->Device == DirectoryIdentity(Root())->Device)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // This path lies outside the temporary directory, so the fixture does not clean it up. The
    // random number keeps runs at the same time from meeting on one name.
    const std::string Away =
        CombinePath("/dev/shm", "quillmere-move-" + std::to_string(std::random_device{}()));
    WriteFile(At("src"), std::string(200000, 'x'));
    MoveFile(At("src"), Away);
    EXPECT_FALSE(FileExists(At("src")));
    EXPECT_EQ(ReadAll(Away).size(), 200000u);
    // Covers the opposite direction, and also takes the file out of /dev/shm again.
    MoveFile(Away, At("back"));
    EXPECT_EQ(ReadAll(At("back")), std::string(200000, 'x'));
}
#endif

TEST_F(FileSystemTest, ReplaceFilePutsSourceInPlaceOfDest) {
    WriteFile(At("mbox.tmp"), "new");
    WriteFile(At("mbox"), "old");
    ReplaceFile(At("mbox.tmp"), At("mbox"));
    EXPECT_EQ(ReadAll(At("mbox")), "new");
    EXPECT_FALSE(FileExists(At("mbox.tmp")));

    WriteFile(At("b.tmp"), "b");
    ReplaceFile(At("b.tmp"), At("b")); // no dest yet: a plain rename
    EXPECT_EQ(ReadAll(At("b")), "b");

    // Both failures must leave the existing dest as it was, which the last line of the test
    // confirms.
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(At("none"), At("mbox")); }),
              "The specified file was not found");
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(At("b"), CombinePath(At("nodir"), "x")); }),
              "The specified path was not found");
    EXPECT_EQ(ReadAll(At("mbox")), "new");
}

TEST_F(FileSystemTest, FileStreamWritesReadsAndRewinds) {
    const std::string Path = At("s.bin");
    // Longer than the five bytes written next, so a file opened without being emptied would show
    // the rest of the old text after "abcde".
    WriteFile(Path, "old content that is longer");
    {
        TFileStream Out(Path, TFileStream::TMode::CreateWrite); // empties the file
        Out.Write("abc", 3);
        // Writing nothing is a success. It must not be mistaken for a refused write, which also
        // takes 0 bytes.
        Out.Write("", 0);
        Out.Write("de", 2);
        Out.Close();
        Out.Close(); // idempotent
        EXPECT_EQ(ErrorOf([&] { Out.Write("x", 1); }), "Stream write error");
    }
    EXPECT_EQ(ReadAll(Path), "abcde");

    TFileStream In(Path, TFileStream::TMode::OpenRead);
    char Buffer[16];
    // Five bytes read as 2, then the 3 that are left, then 0: a short count is no error, and 0
    // marks the end.
    EXPECT_EQ(In.Read(Buffer, 2), 2u);
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 3u);
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 0u);
    In.SeekToStart();
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), 5u);
    EXPECT_EQ(std::string(Buffer, 5), "abcde");

    EXPECT_EQ(ErrorOf([&] { TFileStream(At("none"), TFileStream::TMode::OpenRead); }),
              NoSuchFileText());
    // Opening a folder as a file must fail, as must creating a file in a missing folder below; the
    // wording depends on the host, so just the presence of an error is checked.
    EXPECT_NE(ErrorOf([&] { TFileStream(Root(), TFileStream::TMode::OpenRead); }), "(no error)");
    EXPECT_NE(ErrorOf([&] {
                  TFileStream(CombinePath(At("nodir"), "f"), TFileStream::TMode::CreateWrite);
              }),
              "(no error)");
}

TEST_F(FileSystemTest, AFileThatGrowsAfterItWasOpenedIsReadToItsEnd) {
    const std::string Path = At("grows.eml");
    WriteFile(Path, "0123456789");
    TFileStream In(Path, TFileStream::TMode::OpenRead);
    {
        std::ofstream More(Path, std::ios::binary | std::ios::app);
        More << std::string(100, 'x');
        // The explicit flush sends the bytes to the system now. It makes them visible to the
        // reader, and it shows a refusal while the test can still skip.
        if (!More.flush()) // Windows: a file open for reading here shares no writing
            GTEST_SKIP() << "the system lets nobody write to a file open for reading";
    }
    std::string Text;
    char Buffer[64];
    // The file was 10 bytes when opened and is 110 now. A stream that remembered the size from
    // opening would stop after 10; reading until 0 comes back must give all 110.
    for (std::size_t N; (N = In.Read(Buffer, sizeof Buffer)) != 0;)
        Text.append(Buffer, N);
    EXPECT_EQ(Text, "0123456789" + std::string(100, 'x'));
    In.SeekToStart(); // the end is found again after a rewind
    // 110 bytes are there after the rewind, so the 64-byte buffer is filled completely.
    EXPECT_EQ(In.Read(Buffer, sizeof Buffer), sizeof Buffer);
}

// ---- nothing in the way is followed, opened or emptied ----

const std::string FolderInTheWay = "A folder stands at that path";
// Expected when a link stands where CreateWrite wants to make a file. CreateScratch takes the
// place of the link instead, so its cases do not expect this text.
const std::string LinkInTheWay = "A link stands at that path; links are not followed";
const std::string PipeInTheWay = "A pipe, socket or device stands at that path";
const std::string FileInTheWay = "A file stands at that path";

TEST_F(FileSystemTest, CreatingAFileNeverWritesThroughWhatStandsThere) {
    using TMode = TFileStream::TMode;
    struct TCase {
        std::string Name;
        // Puts the obstacle at the path about to be created. Inside these functions At is that
        // full path and hides the fixture's method of the same name.
        std::function<void(const std::string& At, const std::string& Outside)> Place;
        std::string WriteError;   // for CreateWrite; "" when the file is made
        std::string ScratchError; // for CreateScratch
    };
    std::vector<TCase> Cases = {
        {"nothing", [](const std::string&, const std::string&) {}, "", ""},
        {"a folder",
         [](const std::string& At, const std::string&) { fs::create_directory(PathOf(At)); },
         FolderInTheWay, FolderInTheWay},
    };
#ifndef _WIN32
    // Both modes succeed, but they must make a new file. Emptying the existing one would change
    // "outside" too, since both names lead to the same content.
    Cases.push_back({"a file with a second name outside",
                     [](const std::string& At, const std::string& Outside) {
                         fs::create_hard_link(PathOf(Outside), PathOf(At));
                     },
                     "", ""});
    Cases.push_back({"a link to a file outside",
                     [](const std::string& At, const std::string& Outside) {
                         fs::create_symlink(PathOf(Outside), PathOf(At));
                     },
                     LinkInTheWay, ""});
    // Opening such a link with a plain "create if missing" would make its target, "outside.new";
    // the loop checks that this file never appears.
    Cases.push_back({"a link to nowhere",
                     [](const std::string& At, const std::string& Outside) {
                         fs::create_symlink(PathOf(Outside + ".new"), PathOf(At));
                     },
                     LinkInTheWay, ""});
    // Opening a pipe for writing waits until a reader comes, so the refusal has to happen before
    // the open or the test would hang.
    Cases.push_back({"a pipe",
                     [](const std::string& At, const std::string&) {
                         ASSERT_EQ(::mkfifo(At.c_str(), 0600), 0);
                     },
                     PipeInTheWay, PipeInTheWay});
#endif
    for (const TCase& Case : Cases) {
        for (const TMode Mode : {TMode::CreateWrite, TMode::CreateScratch}) {
            SCOPED_TRACE(Case.Name + (Mode == TMode::CreateWrite ? ", write" : ", scratch"));
            // A fresh folder for each case and mode, as the previous round may have left a file,
            // link, folder or pipe at the target. remove_all deletes a link itself and not what it
            // points to.
            fs::remove_all(PathOf(At("box")));
            fs::create_directory(PathOf(At("box")));
            const std::string Target = At("box/x.msf");
            const std::string Outside = At("outside");
            WriteFile(Outside, "precious");
            Case.Place(Target, Outside);

            // Opening, writing and closing are all inside the lambda, so an error from any of the
            // three is caught and compared.
            const std::string Error = ErrorOf([&] {
                TFileStream Out(Target, Mode);
                Out.Write("new", 3);
                Out.Close();
            });

            const std::string& Expected =
                Mode == TMode::CreateWrite ? Case.WriteError : Case.ScratchError;
            EXPECT_EQ(Error, Expected.empty() ? "(no error)" : Expected);
            EXPECT_EQ(ReadAll(Outside), "precious");
            EXPECT_FALSE(fs::exists(PathOf(Outside + ".new")));
            if (Expected.empty()) {
                // symlink_status does not follow links, so a link still standing at the target
                // fails here even if it leads to a regular file.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf(Target))));
                EXPECT_EQ(ReadAll(Target), "new");
            }
        }
    }
}

// The system layer's create modes make only new files, whatever the checks above it did:
// an existing file, or a link (one that leads nowhere too), makes them fail untouched.
TEST_F(FileSystemTest, TheSystemLayerCreatesNothingOverWhatIsThere) {
    using TMode = TFileStream::TMode;
    struct TCase {
        std::string Name;
        std::function<void(const std::string& At, const std::string& Outside)> Place;
    };
    std::vector<TCase> Cases = {
        {"a file", [this](const std::string& At, const std::string&) { WriteFile(At, "earlier"); }},
    };
#ifndef _WIN32
    Cases.push_back({"a link to a file", [](const std::string& At, const std::string& Outside) {
                         fs::create_symlink(PathOf(Outside), PathOf(At));
                     }});
    Cases.push_back({"a link to nowhere", [](const std::string& At, const std::string& Outside) {
                         fs::create_symlink(PathOf(Outside + ".new"), PathOf(At));
                     }});
#endif
    for (const TCase& Case : Cases) {
        for (const TMode Mode : {TMode::CreateWrite, TMode::CreateScratch}) {
            SCOPED_TRACE(Case.Name);
            const std::string Target = At("x.tmp");
            const std::string Outside = At("outside");
            // Takes away a link itself and leaves its target alone; on the first round there is
            // nothing to remove, which is no error.
            fs::remove(PathOf(Target));
            WriteFile(Outside, "precious");
            Case.Place(Target, Outside);

            // Goes straight to the native layer, without the checks and clearing away that the
            // TFileStream constructor adds in the test above. Here even CreateScratch must fail on
            // a link.
            EXPECT_THROW(NativeOsFileSystem().OpenFile(Target, Mode), EQuillmereError);

            EXPECT_EQ(ReadAll(Outside), "precious");
            EXPECT_FALSE(fs::exists(PathOf(Outside + ".new")));
            // Only this case has content of its own at the target; for the links, the checks on
            // "outside" and "outside.new" show that nothing was written through them.
            if (Case.Name == "a file") {
                EXPECT_EQ(ReadAll(Target), "earlier");
            }
        }
    }
}

#ifndef _WIN32
TEST_F(FileSystemTest, EnsureDirectoryInsideKeepsEveryLevelInsideTheBase) {
    fs::create_directory(PathOf(At("real")));
    fs::create_directory(PathOf(At("elsewhere")));
    // The base itself may be reached through a link: the user chose it.
    fs::create_directory_symlink(PathOf(At("real")), PathOf(At("base")));
    EnsureDirectoryInside(At("base"), "R.sbd/B.sbd");
    // Looked up through "real" to show that the folders were made behind the link given as the
    // base, and without following links at the last level.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(PathOf(At("real/R.sbd/B.sbd")))));

    struct TCase {
        std::string Name;
        std::function<void()> Place;
        std::string Level; // the level refused, below the base
        std::string Reason;
    };
    // Each case uses a name of its own under "real", so the obstacles can stay in place without
    // getting in each other's way.
    const std::vector<TCase> Cases = {
        {"a link to a folder elsewhere",
         [&] { fs::create_directory_symlink(PathOf(At("elsewhere")), PathOf(At("real/L.sbd"))); },
         "L.sbd", LinkInTheWay},
        {"a link further down",
         [&] {
             // M.sbd is a true folder, so the walk passes it and meets the link one level further
             // down. A check of the first level alone would miss it.
             fs::create_directory(PathOf(At("real/M.sbd")));
             fs::create_directory_symlink(PathOf(At("elsewhere")), PathOf(At("real/M.sbd/N.sbd")));
         },
         "M.sbd/N.sbd", LinkInTheWay},
        {"a file", [&] { WriteFile(At("real/F.sbd"), "x"); }, "F.sbd", FileInTheWay},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(At("real/P.sbd").c_str(), 0600), 0); }, "P.sbd",
         PipeInTheWay},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Place();
        // The message names the path as the caller gave it, through "base", and not the resolved
        // one through "real".
        const std::string Refused = At("base/" + Case.Level);
        // Asks for one level below the obstacle. Following the link would create "Deeper.sbd" in
        // "elsewhere", which must remain empty.
        EXPECT_EQ(
            ErrorOf([&] { EnsureDirectoryInside(At("base"), Case.Level + "/Deeper.sbd"); }),
            MessageWithPath("Cannot create folder \"" + Refused + "\". " + Case.Reason, Refused));
        EXPECT_TRUE(fs::is_empty(PathOf(At("elsewhere"))));
    }
    // "base" leads to "real", so ".." would climb to the root and end in "elsewhere". The path is
    // refused as badly formed before anything is created.
    EXPECT_EQ(ErrorOf([&] { EnsureDirectoryInside(At("base"), "../elsewhere/x"); }),
              "The path format is not supported");
    EXPECT_TRUE(fs::is_empty(PathOf(At("elsewhere"))));
}

TEST_F(FileSystemTest, ReplaceFileTakesThePlaceOfALinkButNotOfAFolderOrPipe) {
    WriteFile(At("outside"), "precious");
    WriteFile(At("new"), "new");
    fs::create_symlink(PathOf(At("outside")), PathOf(At("linked")));
    // The link itself is replaced, so "linked" becomes a regular file and the file it pointed to
    // keeps its content.
    ReplaceFile(At("new"), At("linked"));
    EXPECT_EQ(ReadAll(At("linked")), "new");
    EXPECT_FALSE(fs::is_symlink(PathOf(At("linked"))));
    EXPECT_EQ(ReadAll(At("outside")), "precious");

    fs::create_directory(PathOf(At("folder")));
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    for (const auto& [Name, Reason] :
         {std::pair{"folder", FolderInTheWay}, {"pipe", PipeInTheWay}}) {
        // The first use of "new" above moved it away, so the source is written anew for each
        // refusal. It must still be there after the refusal, or the caller would lose the new
        // content.
        WriteFile(At("new"), "new");
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(At("new"), At(Name)); }),
                  MessageWithPath("Cannot replace file \"" + At(Name) + "\". " + Reason, At(Name)));
        EXPECT_EQ(ReadAll(At("new")), "new");
    }
}
#endif

// ---- the seam ----

// Takes only the first Allowed bytes of each file written, then refuses.
class TShortWriteFile : public TForwardingOsFile {
public:
    // Takes over Inner and passes it to the base, which forwards the calls not overridden here.
    TShortWriteFile(std::unique_ptr<TOsFile> Inner, std::size_t Allowed)
        : TForwardingOsFile(std::move(Inner)), FAllowed(Allowed) {}
    // Returning less than Size tells the caller to go on with the rest; returning 0 tells it that
    // nothing more is accepted. With 3 allowed and 5 bytes to write, the first call takes 3, and
    // the retry with the remaining 2 gets 0.
    std::size_t Write(const void* Data, std::size_t Size) override {
        const std::size_t N = std::min(Size, FAllowed);
        if (N == 0)
            return 0;
        FAllowed -= N;
        return TForwardingOsFile::Write(Data, N);
    }

private:
    // Bytes this open file still accepts. It belongs to the one object, so another open starts
    // with a full allowance.
    std::size_t FAllowed;
};

// Forwards to the real file system until a switch is set. The switches are public so that a test
// can turn on one failure after another on the same object.
class TFaultyFileSystem : public TForwardingOsFileSystem {
public:
    // Copied into a file when it is opened, so changing it later has no effect on files already
    // open. SIZE_MAX amounts to no limit.
    std::size_t WriteLimit = SIZE_MAX;
    bool FailRename = false;
    bool FailListing = false;
    // Looked at when a file is opened, and so must be set before the stream is made.
    bool FailRead = false;

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        // The real open comes first, so a file is truly created and errors in opening stay the
        // real ones; just the later reads or writes are made to fail.
        auto File = TForwardingOsFileSystem::OpenFile(Path, Mode);
        if (FailRead) {
            struct TFailingRead : TForwardingOsFile {
                using TForwardingOsFile::TForwardingOsFile;
                std::size_t Read(void*, std::size_t) override {
                    throw EQuillmereError(SystemErrorText(EIO));
                }
            };
            return std::make_unique<TFailingRead>(std::move(File));
        }
        // Also wraps files opened for reading, which does no harm: the wrapper overrides Write
        // alone.
        return std::make_unique<TShortWriteFile>(std::move(File), WriteLimit);
    }
    void ReplaceFile(const std::string& Source, const std::string& Dest) override {
        // Throws before anything is forwarded, so source and dest are both left as they were.
        if (FailRename)
            throw EQuillmereError(SystemErrorText(ENOSPC));
        TForwardingOsFileSystem::ReplaceFile(Source, Dest);
    }
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
        // An empty list and no exception, just what a folder that may not be read looks like to a
        // caller.
        if (FailListing)
            return {};
        return TForwardingOsFileSystem::ListDirectory(Dir);
    }
};

TEST_F(FileSystemTest, SeamInjectsFailuresIntoTheCallsHandedIt) {
    WriteFile(At("a.eml"), "hello");
    WriteFile(At("mbox"), "old");
    TFaultyFileSystem Faulty;
    {
        // Must be set before the stream below opens its file, because the limit is copied at that
        // point.
        Faulty.WriteLimit = 3; // a short write is retried, then refused
        TFileStream Out(Faulty, At("mbox.tmp"), TFileStream::TMode::CreateWrite);
        EXPECT_EQ(ErrorOf([&] { Out.Write("12345", 5); }),
                  MessageWithPath("Stream write error", At("mbox.tmp")));
        // Closing still works after a refused write, and the bytes accepted before the refusal
        // stay in the file.
        Out.Close();
        EXPECT_EQ(ReadAll(At("mbox.tmp")), "123");

        Faulty.FailRename = true;
        // The rename fails after the new content was written, and "mbox" must still hold the old
        // text.
        EXPECT_EQ(ErrorOf([&] { ReplaceFile(Faulty, At("mbox.tmp"), At("mbox")); }),
                  MessageWithPath("Cannot replace file \"" + At("mbox") + "\". " +
                                      SystemErrorText(ENOSPC),
                                  At("mbox")));
        EXPECT_EQ(ReadAll(At("mbox")), "old");

        Faulty.FailListing = true;
        EXPECT_TRUE(ListFiles(Faulty, Root(), "*.eml").empty());

        Faulty.FailRead = true;
        TFileStream In(Faulty, At("a.eml"), TFileStream::TMode::OpenRead);
        char C;
        // A failed read passes on the system's text alone, whereas the failed write above is
        // reported with the path.
        EXPECT_EQ(ErrorOf([&] { In.Read(&C, 1); }), SystemErrorText(EIO));
    }
    // The host's file system, as every call without a layer gets it, is untouched.
    EXPECT_EQ(ListFiles(Root(), "*.eml"), std::vector<std::string>{At("a.eml")});
}

// A folder with what it holds moves in one rename, and never over anything: the publish of
// a staged tree relies on both. The dry-run layer moves a folder it noted with everything
// noted in it, as the run's own staged tree is.
TEST_F(FileSystemTest, RenameEntryMovesFoldersAndFilesButReplacesNothing) {
    // Builds staged/Root.sbd/B.sbd with a file "B" beside the inner folder and a file "Root"
    // beside the outer one. Everything goes through the layer given, so in a dry run it is noted
    // and not made on the disk.
    const auto MakeTree = [&](TOsFileSystem& Layer) {
        EnsureDirectoryInside(Layer, Root(),
                              CombinePath("staged", CombinePath("Root.sbd", "B.sbd")));
        for (const char* File : {"staged/Root.sbd/B", "staged/Root"}) {
            TFileStream Stream(Layer, At(File), TFileStream::TMode::CreateWrite);
            Stream.Write("mail", 4);
            Stream.Close();
        }
    };
    // Written to the real disk before the loop; the dry run must see it as well and refuse to move
    // anything onto it.
    WriteFile(At("Taken"), "kept");
    // The dry run has to go first. The native pass leaves "Root.sbd" and "Root" on the disk, and a
    // dry run after it would be refused at its first rename.
    for (const bool DryRun : {true, false}) {
        SCOPED_TRACE(DryRun ? "dry run" : "native");
        TDryRunOsFileSystem Dry;
        // The cast gives both branches the same type, so the result is a reference to the chosen
        // object.
        TOsFileSystem& Layer = DryRun ? static_cast<TOsFileSystem&>(Dry) : NativeOsFileSystem();
        MakeTree(Layer);
        RenameEntry(Layer, At("staged/Root.sbd"), At("Root.sbd"));
        // The inner folder and the file "B" must be found under the new name although neither was
        // moved by itself.
        EXPECT_TRUE(DirectoryExists(Layer, At("Root.sbd/B.sbd")));
        EXPECT_TRUE(FileExists(Layer, At("Root.sbd/B")));
        EXPECT_FALSE(DirectoryExists(Layer, At("staged/Root.sbd")));
        // Refused for a file in the way, and next for a folder in the way. The source must survive
        // both, as it is moved for real a few lines below.
        EXPECT_EQ(ErrorOf([&] { RenameEntry(Layer, At("staged/Root"), At("Taken")); }),
                  "The specified file already exists");
        EXPECT_EQ(ErrorOf([&] { RenameEntry(Layer, At("staged/Root"), At("Root.sbd")); }),
                  "The specified file already exists");
        EXPECT_EQ(ErrorOf([&] { RenameEntry(Layer, At("none"), At("new")); }),
                  "The specified file was not found");
        RenameEntry(Layer, At("staged/Root"), At("Root"));
        EXPECT_TRUE(FileExists(Layer, At("Root")));
        if (DryRun) {
            EXPECT_FALSE(fs::exists(PathOf(At("staged"))));
        }
    }
    // The content comes from the native pass, the only one that wrote to the disk.
    EXPECT_EQ(ReadAll(At("Root.sbd/B")), "mail");
    EXPECT_EQ(ReadAll(At("Taken")), "kept");
    // The system call itself refuses what appeared after the checks.
    EXPECT_NE(ErrorOf([&] { NativeOsFileSystem().Rename(At("Root"), At("Taken")); }), "(no error)");
    EXPECT_EQ(ReadAll(At("Taken")), "kept");
}

// A tree goes with everything in it; a link in it goes itself, and what it names stays.
TEST_F(FileSystemTest, RemoveTreeRemovesEverythingBelowButFollowsNoLink) {
    WriteFile(At("keep"), "precious");
    fs::create_directories(PathOf(At("tree/a/b")));
    WriteFile(At("tree/a/b/f"), "x");
    WriteFile(At("tree/g"), "y");
#ifndef _WIN32
    // This link points back to the root, above the tree. Following it would delete "keep" and
    // everything else in the temporary directory.
    fs::create_directory_symlink(FRootPath(), PathOf(At("tree/a/up")));
    fs::create_symlink(PathOf(At("keep")), PathOf(At("tree/keep-link")));
#endif
    RemoveTree(At("tree"));
    // symlink_status is used so that a leftover link at the path would count as still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf(At("tree")))));
    EXPECT_EQ(ReadAll(At("keep")), "precious");
    RemoveTree(At("tree")); // nothing there: nothing to do
    WriteFile(At("file"), "z");
    // A single file is accepted as the whole tree.
    RemoveTree(At("file"));
    EXPECT_FALSE(FileExists(At("file")));
}

// Flushing takes files and folders; a path that cannot be flushed is named in the error.
TEST_F(FileSystemTest, FlushToDiskTakesFilesAndFoldersAndNamesAFailure) {
    fs::create_directories(PathOf(At("dir")));
    WriteFile(At("dir/f"), "data");
    FlushToDisk({At("dir/f"), At("dir")});
    const std::string Missing = At("dir/missing");
    // The error is expected to carry the absolute path, so the expected text is built from
    // AbsolutePath and not from the path as passed.
    const std::string Full = AbsolutePath(Missing);
    // The first path can be flushed and the second cannot, so the message must name the second.
    EXPECT_EQ(ErrorOf([&] {
                  FlushToDisk({At("dir/f"), Missing});
              }),
              MessageWithPath("Cannot write \"" + Full + "\" to disk. " + NoSuchFileText(), Full));
}

// A lock is held while its file is open, against every other open of the file, and released
// with it; the question is answered at once, also on Windows, where the holder's file is
// open without sharing.
TEST_F(FileSystemTest, TryLockHoldsWhileTheFileIsOpen) {
    const std::string Path = At("lock");
    EXPECT_FALSE(IsFileLocked(Path)); // nothing there
    // Held in an optional so that the stream can be destroyed at a chosen point while the test
    // goes on.
    std::optional<TFileStream> Holder(std::in_place, Path, TFileStream::TMode::CreateWrite);
    EXPECT_TRUE(Holder->TryLock());
    EXPECT_TRUE(IsFileLocked(Path));
#ifndef _WIN32
    {
        // A second open in the same process is refused the lock as well, so the lock belongs to
        // the open file and not to the process.
        TFileStream Other(Path, TFileStream::TMode::OpenRead);
        EXPECT_FALSE(Other.TryLock());
    }
#endif
    // Destroying the stream closes the file, and this alone must release the lock; there is no
    // separate unlock.
    Holder.reset();
    EXPECT_FALSE(IsFileLocked(Path));
    // A stream opened just for reading can take the lock too.
    TFileStream Again(Path, TFileStream::TMode::OpenRead);
    EXPECT_TRUE(Again.TryLock());
}

// The conversion used at the Windows boundary; plain C++, so it is checked on every host.
TEST(WideText, RoundTripsEveryWindowsName) {
    // The two halves of U+1F4E7: 0x3D * 0x400 + 0xE7 + 0x10000. They are spelled out as units
    // because a wide literal would hold one unit where wchar_t has 32 bits, and the conversion
    // must give the pair on such hosts too.
    const std::wstring Pair = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDCE7)};
    EXPECT_EQ(Utf8FromWide(Pair), "a📧");
    EXPECT_EQ(WideFromUtf8("a📧"), Pair);
    EXPECT_EQ(WideFromUtf8("Grüße 日本"), L"Grüße 日本");
    // An unpaired surrogate survives the trip through UTF-8 and back.
    for (const std::wstring& Odd :
         {std::wstring{L'x', static_cast<wchar_t>(0xD800), L'y'},
          std::wstring{static_cast<wchar_t>(0xDC00)}, std::wstring{static_cast<wchar_t>(0xDBFF)}})
        EXPECT_EQ(WideFromUtf8(Utf8FromWide(Odd)), Odd);
    // Malformed UTF-8 becomes U+FFFD, one per bad byte.
    EXPECT_EQ(WideFromUtf8("a\xFF\xC3"), (std::wstring{L'a', 0xFFFD, 0xFFFD}));
    // The lead byte E0 must be followed by a byte from A0 to BF, so 80 does not continue it. The
    // two bytes after it then stand alone and are bad as well, which makes three replacements and
    // not one.
    EXPECT_EQ(WideFromUtf8("\xE0\x80\x80"), (std::wstring{0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(SystemErrorText, HasNoFinalFullStop) {
    for (int Code : {ENOENT, EACCES, ENOSPC, 5, 32, 112}) {
        // The text is put into longer messages, where a line break and the path in brackets may
        // follow it, so it must not bring an ending of its own.
        const std::string Text = SystemErrorText(Code);
        EXPECT_FALSE(Text.empty());
        EXPECT_NE(Text.back(), '.') << Text;
        EXPECT_NE(Text.back(), '\n') << Text;
    }
}

TEST(AbsolutePath, AppliesTheCurrentDirectoryToRelativePaths) {
    const std::string Cwd = Utf8Of(fs::current_path());
    EXPECT_EQ(AbsolutePath("rel"), CombinePath(Cwd, "rel"));
    // A path that is already absolute comes back unchanged.
    EXPECT_EQ(AbsolutePath(Cwd), Cwd);
}

// For a message that names a path, and for the dry run's notes: the path as given where no
// absolute one can be had (a current directory that is gone).
TEST(AbsolutePath, OrAsGivenWhenItCannotBeHad) {
    struct TNoCurrentDirectory : TForwardingOsFileSystem {
        // Stands for a system that cannot tell its current directory: the error must be swallowed
        // by AbsolutePathOrAsGiven and the input returned.
        std::string AbsolutePath(const std::string&) override {
            throw EQuillmereError(SystemErrorText(ENOENT));
        }
    } NoCurrentDirectory;
    EXPECT_EQ(AbsolutePathOrAsGiven("rel"), AbsolutePath("rel"));
    EXPECT_EQ(AbsolutePathOrAsGiven(NoCurrentDirectory, "rel"), "rel");
}

} // namespace

// Readers of archives read at random places: on the disk and in memory alike.
TEST_F(FileSystemTest, AFileReadsFromAnyPlaceAndKnowsItsSize) {
    WriteFile(At("data.bin"), "0123456789");
    TMemoryOsFileSystem Memory;
    const std::string InMemory = CombinePath(TMemoryOsFileSystem::Root, "data.bin");
    {
        // The fixture's WriteFile reaches the real disk alone, so the file in memory is written
        // through a stream on that layer.
        TFileStream Out(Memory, InMemory, TFileStream::TMode::CreateWrite);
        Out.Write("0123456789", 10);
        Out.Close();
    }
    // The same checks run against both layers. The native one is held as a pointer to the shared
    // object, the other points to the local Memory, which outlives the loop.
    for (auto [System, Path] :
         {std::pair<TOsFileSystem*, std::string>{&NativeOsFileSystem(), At("data.bin")},
          {&Memory, InMemory}}) {
        SCOPED_TRACE(Path);
        const std::unique_ptr<TOsFile> File = System->OpenFile(Path, TFileStream::TMode::OpenRead);
        EXPECT_EQ(File->Size(), 10u);
        char Bytes[4] = {};
        // From offset 7 of 10 there are 3 bytes left, so a read of 4 returns 3.
        File->SeekTo(7);
        ASSERT_EQ(File->Read(Bytes, sizeof Bytes), 3u);
        EXPECT_EQ(std::string(Bytes, 3), "789");
        // Goes backwards after a read that met the end, which must not leave the file stuck there;
        // offset 2 gives "23".
        File->SeekTo(2);
        ASSERT_EQ(File->Read(Bytes, 2), 2u);
        EXPECT_EQ(std::string(Bytes, 2), "23");
    }
}
