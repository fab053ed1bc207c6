// Windows only: what the built executables carry (version resource, manifest), reserved
// device names in the file layer, and the profile discovery through the real "APPDATA"
// variable, with a user directory and profile paths outside every ANSI code page.
#include "app/FileVersion.h"
#include "app/ThunderbirdProfile.h"
#include "cli/Console.h"
#include "cli/ConvertRun.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"
#include "tests/CliTestConsole.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>
#undef DeleteFile // the file layer's functions, not the system's macros
#undef ReplaceFile

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Utf8Of(const fs::path& Path) {
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

fs::path PathOf(const std::string& Utf8) {
    return fs::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::wstring WideFromUtf8ForTest(const std::string& Utf8) {
    return PathOf(Utf8).wstring();
}

// quillmere-convert.exe as built, found from this test's own executable (the relative
// path is given by the build).
fs::path ConvertExecutable() {
    return PathOf(RunningExecutablePath()).parent_path() / QUILLMERE_CONVERT_RELATIVE_PATH;
}

TEST(WindowsExecutable, ReportsItsFileVersionUnderItsOneTranslation) {
    const fs::path Exe = ConvertExecutable();
    ASSERT_TRUE(fs::exists(Exe)) << Exe;
    EXPECT_EQ(GetFileVersionString(Utf8Of(Exe)), "1.0.0.0");

    // The translation entry the lookup starts from: U.S. English, Windows-1252.
    DWORD Ignored = 0;
    const DWORD Size = GetFileVersionInfoSizeW(Exe.c_str(), &Ignored);
    ASSERT_GT(Size, 0u);
    std::vector<char> Block(Size);
    ASSERT_TRUE(GetFileVersionInfoW(Exe.c_str(), 0, Size, Block.data()));
    void* Value = nullptr;
    UINT Length = 0;
    ASSERT_TRUE(VerQueryValueW(Block.data(), L"\\VarFileInfo\\Translation", &Value, &Length));
    ASSERT_EQ(Length, 4u); // exactly one entry
    const auto* Words = static_cast<const WORD*>(Value);
    EXPECT_EQ(Words[0], 0x0409);
    EXPECT_EQ(Words[1], 0x04E4);
}

TEST(WindowsExecutable, EmbedsTheApplicationManifest) {
    const fs::path Exe = ConvertExecutable();
    const HMODULE Module = LoadLibraryExW(
        Exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(Module, nullptr) << Exe;
    // Resource 1 of type RT_MANIFEST is the manifest the loader applies to a process.
    std::string Manifest;
    if (const HRSRC Resource = FindResourceW(Module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        if (const HGLOBAL Loaded = LoadResource(Module, Resource)) {
            Manifest.assign(static_cast<const char*>(LockResource(Loaded)),
                            SizeofResource(Module, Resource));
        }
    }
    FreeLibrary(Module);
    ASSERT_FALSE(Manifest.empty()) << "no manifest in " << Exe;
    for (const char* Wanted :
         {">PerMonitorV2</dpiAwareness>", "name=\"Microsoft.Windows.Common-Controls\"",
          "version=\"6.0.0.0\"", "level=\"asInvoker\""})
        EXPECT_NE(Manifest.find(Wanted), std::string::npos) << Wanted;
}

// Sets an environment variable for this process (Win32 and C run-time views alike) and
// restores its old value when the test is done.
class TWideEnvironmentOverride {
public:
    TWideEnvironmentOverride(const wchar_t* Name, const std::wstring& Value) : FName(Name) {
        if (const wchar_t* Old = _wgetenv(Name))
            FOld = Old;
        Set(Value);
    }
    ~TWideEnvironmentOverride() { Set(FOld.value_or(L"")); }
    TWideEnvironmentOverride(const TWideEnvironmentOverride&) = delete;
    TWideEnvironmentOverride& operator=(const TWideEnvironmentOverride&) = delete;

private:
    void Set(const std::wstring& Value) {
        _wputenv_s(FName.c_str(), Value.c_str());
        SetEnvironmentVariableW(FName.c_str(), Value.empty() ? nullptr : Value.c_str());
    }
    std::wstring FName;
    std::optional<std::wstring> FOld;
};

TEST(FileLayer, ReservedDeviceNamesAreEntriesOfTheirDirectory) {
    const TTempDir Temp;
    const std::string Dir = Utf8Of(Temp.Path());
    for (const char* Name : {"CON", "con", "NUL", "COM1", "nul.eml", "LPT9.txt"}) {
        const std::string Path = CombinePath(Dir, Name);
        EXPECT_FALSE(FileExists(Path)) << Name;
        EXPECT_FALSE(DirectoryExists(Path)) << Name;
        EXPECT_EQ(AbsolutePath(Path), Path) << Name;
    }
}

// Plain names are kept exactly as written: GetFullPathNameW would cut the trailing dots and
// spaces off a last name; only ".", ".." and doubled separators are resolved.
TEST(FileLayer, AbsolutePathKeepsTrailingDotsAndSpaces) {
    const std::string Cwd = Utf8Of(fs::current_path());
    const std::string CwdParent = Utf8Of(fs::current_path().parent_path());
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"C:\\Mail\\Sent ", "C:\\Mail\\Sent "},
        {"C:\\Mail\\Sent.", "C:\\Mail\\Sent."},
        {"C:\\Mail\\Sent \\a.eml", "C:\\Mail\\Sent \\a.eml"},
        {"C:/Mail/Sent /", "C:\\Mail\\Sent \\"},
        {"C:\\Mail\\x\\..\\Sent.", "C:\\Mail\\Sent."},
        {"C:\\Mail\\.\\\\Sent ", "C:\\Mail\\Sent "},
        {"\\\\server\\share\\Sent. ", "\\\\server\\share\\Sent. "},
        {"Sent ", Cwd + "\\Sent "},
        {"..\\Sent.", CwdParent + "\\Sent."},
        {"C:\\Mail\\..", "C:\\"},
    };
    for (const auto& [Path, Expected] : Cases)
        EXPECT_EQ(AbsolutePath(Path), Expected) << Path;
}

// A folder "Sent " (made by WSL or an unzip tool) beside "Sent" and "Sent.": each one listed
// is read as itself, not as "Sent".
TEST(FileLayer, FoldersWhoseNamesEndInSpacesOrDotsAreReadAsThemselves) {
    const TTempDir Temp;
    const std::string Dir = Utf8Of(Temp.Path());
    const std::wstring Extended = L"\\\\?\\" + Temp.Path().wstring() + L"\\";
    const std::vector<std::string> Names = {"Sent", "Sent ", "Sent.", "Sent. "};
    // Removed through the extended form before the directory goes: std::filesystem would
    // take "Sent " for "Sent" and never get it emptied.
    struct TRemoveOddNames {
        const std::wstring& Extended;
        const std::vector<std::string>& Names;
        ~TRemoveOddNames() {
            for (const std::string& Name : Names) {
                const std::wstring Folder = Extended + PathOf(Name).wstring();
                for (const wchar_t* File : {L"\\a.eml", L"\\Box.tmp"})
                    DeleteFileW((Folder + File).c_str());
                RemoveDirectoryW(Folder.c_str());
            }
        }
    } Cleanup{Extended, Names};
    for (const std::string& Name : Names) {
        const std::wstring Folder = Extended + PathOf(Name).wstring();
        if (!CreateDirectoryW(Folder.c_str(), nullptr))
            GTEST_SKIP() << "the file system refuses the name \"" << Name << "\"";
        const std::wstring File = Folder + L"\\a.eml";
        const HANDLE H = CreateFileW(File.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(H, INVALID_HANDLE_VALUE) << Name;
        DWORD Written = 0;
        WriteFile(H, Name.data(), static_cast<DWORD>(Name.size()), &Written, nullptr);
        CloseHandle(H);
    }
    std::vector<std::string> Listed = ListSubdirectories(Dir);
    std::sort(Listed.begin(), Listed.end());
    ASSERT_EQ(Listed.size(), Names.size());
    for (std::size_t I = 0; I < Names.size(); ++I) {
        const std::string Folder = Listed[I];
        ASSERT_EQ(Folder, CombinePath(Dir, Names[I]));
        EXPECT_TRUE(DirectoryExists(Folder)) << Names[I];
        const std::vector<std::string> Files = ListFiles(Folder, "*.eml");
        ASSERT_EQ(Files.size(), 1u) << Names[I];
        TFileStream In(Files[0], TFileStream::TMode::OpenRead);
        char Buffer[16] = {};
        const std::size_t Count = In.Read(Buffer, sizeof Buffer);
        EXPECT_EQ(std::string(Buffer, Count), Names[I]);
        // Written beside it through the same path: the mailbox lands in that folder too.
        TFileStream Out(CombinePath(Folder, "Box.tmp"), TFileStream::TMode::CreateScratch);
        Out.Close();
    }
    for (const std::string& Name : Names)
        EXPECT_TRUE(fs::exists(Extended + PathOf(Name).wstring() + L"\\Box.tmp")) << Name;
}

TEST(ProfileDiscovery, ReadsTheProfileListUnderAppDataOutsideTheAnsiCodePage) {
    const TTempDir Temp;
    // A user name that no ANSI code page holds in full.
    const fs::path AppData = Temp.Path() / L"J\u00F6rg \u65E5\u672C" / L"AppData" / L"Roaming";
    const TWideEnvironmentOverride Override(L"APPDATA", AppData.wstring());
    const fs::path Thunderbird = AppData / L"Thunderbird";
    fs::create_directories(Thunderbird / L"Profiles" / L"first.default" / L"Mail" /
                           L"Local Folders");
    fs::create_directories(Thunderbird / L"Profiles" / L"second.default" / L"Mail" /
                           L"Local Folders");
    const std::string Root = Utf8Of(Thunderbird);
    ASSERT_EQ(ThunderbirdDirectories(), std::vector<std::string>{Root});

    std::ofstream(Thunderbird / L"profiles.ini", std::ios::binary)
        << "[Profile1]\r\nName=second\r\nIsRelative=1\r\nPath=Profiles/second.default\r\n"
           "Default=1\r\n\r\n"
           "[General]\r\nStartWithLastProfile=1\r\nVersion=2\r\n\r\n"
           "[Profile0]\r\nName=first\r\nIsRelative=1\r\nPath=Profiles/first.default\r\n\r\n"
           "[install4F96D1932A9F858E]\r\ndefault=Profiles/first.default\r\nLocked=1\r\n";
    // The Install section wins over the profile flagged as default; names of sections and
    // keys match without regard to case, and the path is joined exactly as written.
    EXPECT_EQ(FindThunderbirdLocalFolders(),
              Root + "\\Profiles/first.default\\Mail\\Local Folders");
}

// Thunderbird writes its profile list in UTF-8 without a byte-order mark; the system's
// private-profile service would read that in the ANSI code page and miss the profile.
TEST(ProfileDiscovery, ReadsAProfilePathOutsideTheAnsiCodePageInEveryEncoding) {
    const std::string Utf8List = "[Profile0]\r\nName=default\r\nIsRelative=1\r\n"
                                 "Path=Profiles/ab12cd34.Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\r\n"
                                 "Default=1\r\n";
    std::string Utf16List = "\xFF\xFE";
    for (wchar_t C : WideFromUtf8ForTest(Utf8List)) {
        Utf16List += static_cast<char>(C & 0xFF);
        Utf16List += static_cast<char>(C >> 8);
    }
    const std::pair<const char*, std::string> Encodings[] = {
        {"UTF-8 without byte-order mark", Utf8List},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + Utf8List},
        {"UTF-16 with byte-order mark", Utf16List},
    };
    for (const auto& [Encoding, Bytes] : Encodings) {
        SCOPED_TRACE(Encoding);
        const TTempDir Thunderbird;
        const fs::path Profile =
            Thunderbird.Path() / L"Profiles" / L"ab12cd34.Gr\u00FC\u00DF\u20AC";
        fs::create_directories(Profile / L"Mail" / L"Local Folders");
        std::ofstream(Thunderbird.Path() / L"profiles.ini", std::ios::binary) << Bytes;
        EXPECT_EQ(FindLocalFoldersIn(Utf8Of(Thunderbird.Path())),
                  Utf8Of(Thunderbird.Path()) +
                      "\\Profiles/ab12cd34.Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\\Mail\\Local Folders");
    }
}

// The console: text reaches it as UTF-16, whatever its code page, and the code page the user
// set is left alone (it belongs to the whole console and would outlive the program).
TEST(Console, WritesUnicodeToAConsoleAndLeavesItsCodePageAlone) {
    const auto OpenScreen = [] {
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    // The console of the test run, or one of its own where there is none with a screen
    // (under a test driver, or under wine).
    HANDLE Screen = OpenScreen();
    bool Allocated = false;
    if (Screen == INVALID_HANDLE_VALUE) {
        FreeConsole();
        Allocated = AllocConsole() != 0;
        Screen = OpenScreen();
    }
    ASSERT_NE(Screen, INVALID_HANDLE_VALUE);
    const UINT UsersCodePage = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(437));
    const HANDLE OldOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, Screen);

    PrepareConsoleOutput();
    const UINT CodePageAfter = GetConsoleOutputCP();
    const bool Terminal = StandardOutputIsTerminal();
    CONSOLE_SCREEN_BUFFER_INFO Info{};
    GetConsoleScreenBufferInfo(Screen, &Info);
    const std::string Text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x96";
    const bool Written = WriteStandardStream(TStandardStream::Output, Text);
    std::wstring Shown(13, L'\0');
    DWORD Read = 0;
    ReadConsoleOutputCharacterW(Screen, Shown.data(), static_cast<DWORD>(Shown.size()),
                                Info.dwCursorPosition, &Read);
    Shown.resize(Read);

    SetStdHandle(STD_OUTPUT_HANDLE, OldOutput);
    SetConsoleOutputCP(UsersCodePage);
    CloseHandle(Screen);
    if (Allocated)
        FreeConsole();
    EXPECT_EQ(CodePageAfter, 437u);
    EXPECT_TRUE(Terminal);
    EXPECT_TRUE(Written);
    EXPECT_EQ(Shown, L"Gr\u00FC\u00DFe \u03A9\u03BC\u03AD\u03B3\u03B1 \u0416");
}

// Folder identities are the volume and the 128-bit file ID (the 64-bit one is not unique
// on ReFS).
TEST(FileLayer, FolderIdentityIsTheVolumeAndThe128BitFileId) {
    const TTempDir Temp;
    fs::create_directories(Temp.Path() / L"a");
    const HANDLE Folder = CreateFileW((Temp.Path() / L"a").c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(Folder, INVALID_HANDLE_VALUE);
    FILE_ID_INFO Info{};
    const bool Known = GetFileInformationByHandleEx(Folder, FileIdInfo, &Info, sizeof Info);
    CloseHandle(Folder);
    if (!Known)
        GTEST_SKIP() << "this system gives no 128-bit file IDs";
    TFileIdentity Expected;
    Expected.Device = Info.VolumeSerialNumber;
    std::memcpy(&Expected.Index, Info.FileId.Identifier, 8);
    std::memcpy(&Expected.IndexHigh, Info.FileId.Identifier + 8, 8);
    EXPECT_EQ(DirectoryIdentity(Utf8Of(Temp.Path() / L"a")), Expected);
}

// A message file another program holds open for writing (a mail client saving it, a
// synchronisation agent) is read as it stands, not turned into a placeholder.
TEST(FileLayer, ReadsAFileAnotherProgramHoldsOpenForWriting) {
    const TTempDir Temp;
    const fs::path File = Temp.Path() / L"m.eml";
    std::ofstream(File, std::ios::binary) << "From: a";
    const HANDLE Writer = CreateFileW(File.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Writer, INVALID_HANDLE_VALUE);
    std::string Read;
    try {
        TFileStream In(Utf8Of(File), TFileStream::TMode::OpenRead);
        char Buffer[16] = {};
        Read.assign(Buffer, In.Read(Buffer, sizeof Buffer));
    } catch (const std::exception& Error) {
        Read = Error.what();
    }
    CloseHandle(Writer);
    EXPECT_EQ(Read, "From: a");
}

// A virus scanner or indexer opens a new file the moment it is closed, sharing reading and
// writing but not deletion, and lets go a moment later: the rename and the deletion wait
// for it instead of ending the run.
TEST(FileLayer, RenameAndDeleteWaitForAProgramThatHoldsTheFileBriefly) {
    const TTempDir Temp;
    const std::string Mailbox = Utf8Of(Temp.Path() / L"Inbox");
    const std::string Scratch = Mailbox + ".tmp";
    for (const auto& [Name, Operation] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"replace", [&] { ::ReplaceFile(Scratch, Mailbox); }},
             {"delete", [&] { ::DeleteFile(Scratch); }},
             {"create over",
              [&] { TFileStream(Scratch, TFileStream::TMode::CreateScratch).Close(); }},
         }) {
        SCOPED_TRACE(Name);
        std::ofstream(PathOf(Scratch), std::ios::binary) << "mail";
        const HANDLE Scanner =
            CreateFileW(PathOf(Scratch).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(Scanner, INVALID_HANDLE_VALUE);
        std::thread LetGo([Scanner] {
            Sleep(300);
            CloseHandle(Scanner);
        });
        std::string Error;
        try {
            Operation();
        } catch (const std::exception& Raised) {
            Error = Raised.what();
        }
        LetGo.join();
        EXPECT_EQ(Error, "");
        std::error_code Ignored;
        fs::remove(PathOf(Scratch), Ignored);
    }
}

// Typed paths on the command line are read as Windows reads them: "out4." is the folder
// "out4", which the shell can open; a name with a trailing full stop would be a trap.
TEST(CommandLine, TypedPathsLoseTrailingBlanksAndFullStops) {
    const TTempDir Temp;
    fs::create_directories(Temp.Path() / L"src");
    std::ofstream(Temp.Path() / L"src" / L"a.eml", std::ios::binary)
        << "From: a@example.org\r\nDate: Mon, 1 Mar 2027 10:00:00 +0000\r\n\r\nBody\r\n";
    CliTest::TFakeConsole Console;
    const int Exit = RunQuillmereConvert(
        {Utf8Of(Temp.Path() / L"src ."), Utf8Of(Temp.Path() / L"out4."), "--name", "Root"},
        Console);
    EXPECT_EQ(Exit, 0) << Console.Err;
    EXPECT_TRUE(fs::is_regular_file(Temp.Path() / L"out4" / L"Root"));
    for (const auto& Entry : fs::directory_iterator(Temp.Path()))
        EXPECT_NE(Entry.path().filename().wstring(), L"out4.");
}

} // namespace
