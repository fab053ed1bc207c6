// The file layer's operating-system side on Windows. Paths stay UTF-8 up to here and are
// turned into full extended-length UTF-16 paths ("\\?\C:\...", "\\?\UNC\server\share\...")
// just before each call, so names outside the ANSI code page and paths longer than 260
// characters work.

#include "filesystem/NativeFileSystem_windows.h"

#include "filesystem/Clock.h"
#include "filesystem/Error.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/Platform.h"
#include "filesystem/WideText_windows.h"
#include "text/AsciiText.h"

#include <windows.h>
#undef DeleteFile
#undef MoveFile
#undef CreateDirectory
#undef ReplaceFile
#undef RemoveDirectory

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void RaiseError(DWORD Code) {
    throw EQuillmereError(SystemErrorText(static_cast<int>(Code)));
}

[[noreturn]] void RaiseLastError() {
    RaiseError(::GetLastError());
}

// Virus scanners, indexers and backup agents open a file the moment it is closed and hold
// it for a short while: these errors usually go away on their own. A file that another
// program has opened for deletion gives "access denied" until it is gone, so that error
// counts too where our own files are concerned. A source file that refuses access does so
// for good (its permissions): waiting for each of them would only slow the run down.
enum class TDeniedAccess { Passes, Lasts };

bool IsPassingLockError(DWORD Code, TDeniedAccess Denied) {
    return Code == ERROR_SHARING_VIOLATION || Code == ERROR_LOCK_VIOLATION ||
           (Code == ERROR_ACCESS_DENIED && Denied == TDeniedAccess::Passes);
}

// How long a call is tried again while another program holds the file.
constexpr std::chrono::milliseconds LockPatience{5000};

// Calls Attempt until it succeeds, fails for a reason other than a passing lock, or about
// LockPatience has gone by by Clock, pausing a little longer after each try. Attempt returns
// true on success and leaves the reason in GetLastError() otherwise. Returns 0 on success,
// else the last error code.
template <typename TAttempt>
DWORD TryWhileLocked(const TClock& Clock, TAttempt&& Attempt,
                     TDeniedAccess Denied = TDeniedAccess::Passes) {
    const TClock::TSteadyTime Deadline = Clock.SteadyNow() + LockPatience;
    std::chrono::milliseconds Pause{10};
    for (;;) {
        if (Attempt())
            return ERROR_SUCCESS;
        const DWORD Code = ::GetLastError();
        const TClock::TSteadyTime Now = Clock.SteadyNow();
        if (!IsPassingLockError(Code, Denied) || Now >= Deadline)
            return Code == ERROR_SUCCESS ? ERROR_GEN_FAILURE : Code;
        Clock.Pause(std::min(Pause, std::chrono::ceil<std::chrono::milliseconds>(Deadline - Now)));
        Pause = std::min(Pause * 2, std::chrono::milliseconds{500});
    }
}

bool StartsWith(const std::wstring& S, const wchar_t* Prefix) {
    return S.rfind(Prefix, 0) == 0;
}

// The full path as GetFullPathNameW gives it (current directory applied, "." and ".."
// resolved, '/' made '\'); the input when that fails.
std::wstring SystemFullPath(const std::wstring& Wide) {
    if (Wide.empty())
        return Wide;
    DWORD Size = ::GetFullPathNameW(Wide.c_str(), 0, nullptr, nullptr);
    for (int Attempt = 0; Attempt < 3 && Size != 0; ++Attempt) {
        std::wstring Full(Size, L'\0');
        const DWORD N = ::GetFullPathNameW(Wide.c_str(), Size, Full.data(), nullptr);
        if (N == 0)
            break;
        if (N < Size) {
            Full.resize(N);
            return Full;
        }
        Size = N; // the current directory changed between the calls
    }
    return Wide;
}

bool IsSeparator(wchar_t C) {
    return C == L'\\' || C == L'/';
}

bool IsUncPath(const std::wstring& Wide) {
    return Wide.size() >= 2 && IsSeparator(Wide[0]) && IsSeparator(Wide[1]);
}

// Length of the root of a path: "\\server\share\" (with its separator), "X:\", "X:",
// "\", or 0 for a relative path.
std::size_t RootLength(const std::wstring& Wide) {
    if (IsUncPath(Wide)) {
        std::size_t I = 2;
        for (int Part = 0; Part < 2 && I < Wide.size(); ++Part) { // server, then share
            while (I < Wide.size() && !IsSeparator(Wide[I]))
                ++I;
            if (I < Wide.size())
                ++I;
        }
        return I;
    }
    if (Wide.size() >= 2 && Wide[1] == L':')
        return Wide.size() >= 3 && IsSeparator(Wide[2]) ? 3 : 2;
    return !Wide.empty() && IsSeparator(Wide[0]) ? 1 : 0;
}

// The absolute form of a path. Only what needs it goes through GetFullPathNameW: the root,
// and the part up to the last "." or ".." component or doubled separator. The plain names
// after that are kept exactly as written, because GetFullPathNameW would cut trailing dots
// and spaces off them ("Sent " would become "Sent", another folder) and would turn a last
// name such as "CON" or "nul.eml" into the device of that name; reached through the
// extended form, they are the entries of those names.
std::wstring FullWidePath(const std::wstring& Wide) {
    if (Wide.empty() || StartsWith(Wide, L"\\\\?\\") || StartsWith(Wide, L"\\\\.\\"))
        return Wide; // already a device or extended path: taken as it is
    const std::size_t Root = RootLength(Wide);
    std::size_t End = Wide.size();
    const bool TrailingSeparator = End > Root && IsSeparator(Wide[End - 1]);
    while (End > Root && IsSeparator(Wide[End - 1]))
        --End;
    // The plain names at the end, [KeepFrom, End): none of them empty, "." or "..".
    std::size_t KeepFrom = End;
    for (std::size_t NameEnd = End; NameEnd > Root;) {
        std::size_t NameStart = NameEnd;
        while (NameStart > Root && !IsSeparator(Wide[NameStart - 1]))
            --NameStart;
        const std::wstring_view Name(Wide.data() + NameStart, NameEnd - NameStart);
        if (Name.empty() || Name == L"." || Name == L"..")
            break;
        KeepFrom = NameStart;
        if (NameStart == Root)
            break;
        NameEnd = NameStart - 1; // the separator before this name
    }

    std::wstring Full;
    const bool FullyQualified = IsUncPath(Wide) || Root == 3;
    if (KeepFrom == Root && FullyQualified) {
        Full = Wide.substr(0, Root); // nothing to resolve
    } else {
        const std::wstring Head = Wide.substr(0, KeepFrom);
        Full = SystemFullPath(Head.empty() ? L"." : Head);
    }
    std::replace(Full.begin(), Full.end(), L'/', L'\\');
    if (KeepFrom < End) {
        if (!Full.empty() && Full.back() != L'\\')
            Full += L'\\';
        std::wstring Tail = Wide.substr(KeepFrom, End - KeepFrom);
        std::replace(Tail.begin(), Tail.end(), L'/', L'\\');
        Full += Tail;
    }
    if (TrailingSeparator && !Full.empty() && Full.back() != L'\\')
        Full += L'\\';
    return Full;
}

// The form every Windows call below receives.
std::wstring OsPath(const std::string& Path) {
    const std::wstring Wide = WideFromUtf8(Path);
    if (StartsWith(Wide, L"\\\\?\\") || StartsWith(Wide, L"\\\\.\\"))
        return Wide; // already a device or extended path: taken as it is
    const std::wstring Full = FullWidePath(Wide);
    if (Full.size() >= 3 && Full[1] == L':' && Full[2] == L'\\')
        return L"\\\\?\\" + Full;
    if (Full.size() > 2 && Full[0] == L'\\' && Full[1] == L'\\' && Full[2] != L'?' &&
        Full[2] != L'.')
        return L"\\\\?\\UNC\\" + Full.substr(2);
    return Full;
}

class THandle {
public:
    explicit THandle(HANDLE H) : FHandle(H) {}
    ~THandle() {
        if (Valid())
            ::CloseHandle(FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
    HANDLE Get() const { return FHandle; }
    HANDLE Release() {
        HANDLE H = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return H;
    }

private:
    HANDLE FHandle;
};

// Opens whatever is at WidePath, links followed, for reading its attributes only.
HANDLE OpenForAttributes(const std::wstring& WidePath) {
    return ::CreateFileW(WidePath.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TOsEntryKind KindOfAttributes(DWORD Attributes) {
    return (Attributes & FILE_ATTRIBUTE_DIRECTORY) ? TOsEntryKind::Directory : TOsEntryKind::File;
}

// Kind of the target of a link or junction; Missing when the target is gone.
TOsEntryKind FollowedKind(const std::wstring& WidePath) {
    THandle H(OpenForAttributes(WidePath));
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!H.Valid() || !::GetFileInformationByHandle(H.Get(), &Info))
        return TOsEntryKind::Missing;
    return KindOfAttributes(Info.dwFileAttributes);
}

// Reparse tags of the entries that WSL makes for a FIFO, a socket and a device; not in every
// SDK's headers.
constexpr DWORD ReparseTagAfUnix = 0x80000023;
constexpr DWORD ReparseTagLxFifo = 0x80000024;
constexpr DWORD ReparseTagLxChr = 0x80000025;
constexpr DWORD ReparseTagLxBlk = 0x80000026;

// What a reparse point is itself. A name surrogate (symbolic link, junction, WSL link) names
// another entry: a link. WSL's FIFOs, sockets and devices are Other. Any other tag (cloud
// placeholders, deduplicated files, ...) stores the entry's own data: its attributes tell.
// When the tag cannot be read the entry counts as a link, the kind never written through.
TOsEntryKind KindOfReparsePoint(const std::wstring& WidePath, DWORD Attributes) {
    WIN32_FIND_DATAW Data{};
    HANDLE Find = ::FindFirstFileExW(WidePath.c_str(), FindExInfoBasic, &Data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (Find == INVALID_HANDLE_VALUE)
        return TOsEntryKind::Link;
    ::FindClose(Find);
    const DWORD Tag = Data.dwReserved0;
    if (IsReparseTagNameSurrogate(Tag))
        return TOsEntryKind::Link;
    if (Tag == ReparseTagAfUnix || Tag == ReparseTagLxFifo || Tag == ReparseTagLxChr ||
        Tag == ReparseTagLxBlk)
        return TOsEntryKind::Other;
    return KindOfAttributes(Attributes);
}

class TWindowsFile : public TOsFile {
public:
    explicit TWindowsFile(HANDLE H) : FHandle(H) {}
    ~TWindowsFile() override {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(FHandle);
    }

    std::size_t Read(void* Buffer, std::size_t Size) override {
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Size, 1u << 30));
        DWORD Got = 0;
        if (!::ReadFile(FHandle, Buffer, Chunk, &Got, nullptr))
            RaiseLastError();
        return Got;
    }

    std::size_t Write(const void* Data, std::size_t Size) override {
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Size, 1u << 30));
        DWORD Written = 0;
        if (!::WriteFile(FHandle, Data, Chunk, &Written, nullptr))
            RaiseLastError();
        return Written;
    }

    void SeekToStart() override {
        LARGE_INTEGER Zero{};
        if (!::SetFilePointerEx(FHandle, Zero, nullptr, FILE_BEGIN))
            RaiseLastError();
    }

    void SeekTo(std::uint64_t Offset) override {
        LARGE_INTEGER At{};
        At.QuadPart = static_cast<LONGLONG>(Offset);
        if (!::SetFilePointerEx(FHandle, At, nullptr, FILE_BEGIN))
            RaiseLastError();
    }

    std::optional<std::chrono::sys_seconds> ModifiedTime() override {
        FILETIME LastWrite{};
        if (FHandle == INVALID_HANDLE_VALUE ||
            !::GetFileTime(FHandle, nullptr, nullptr, &LastWrite))
            return std::nullopt;
        // 100-nanosecond steps since 1 January 1601 (UTC).
        const std::uint64_t Ticks =
            static_cast<std::uint64_t>(LastWrite.dwHighDateTime) << 32 | LastWrite.dwLowDateTime;
        constexpr std::int64_t SecondsFrom1601To1970 = 11644473600;
        return std::chrono::sys_seconds{std::chrono::seconds{
            static_cast<std::int64_t>(Ticks / 10000000) - SecondsFrom1601To1970}};
    }

    std::optional<std::uint64_t> Size() override {
        LARGE_INTEGER Bytes{};
        if (FHandle == INVALID_HANDLE_VALUE || !::GetFileSizeEx(FHandle, &Bytes) ||
            Bytes.QuadPart < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(Bytes.QuadPart);
    }

    bool TryLock() override {
        OVERLAPPED At{}; // the first byte: a lock of the whole file's meaning, not its bytes
        if (::LockFileEx(FHandle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                         &At))
            return true;
        const DWORD Error = ::GetLastError();
        if (Error == ERROR_LOCK_VIOLATION || Error == ERROR_IO_PENDING)
            return false;
        RaiseError(Error);
    }

    void Close() override {
        HANDLE H = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        if (H != INVALID_HANDLE_VALUE && !::CloseHandle(H))
            RaiseLastError();
    }

private:
    HANDLE FHandle;
};

class TWindowsFileSystem : public TOsFileSystem {
public:
    explicit TWindowsFileSystem(const TClock& Clock) : FClock(Clock) {}

    TOsEntryKind Kind(const std::string& Path) override {
        const std::wstring WidePath = OsPath(Path);
        const DWORD Attributes = ::GetFileAttributesW(WidePath.c_str());
        if (Attributes == INVALID_FILE_ATTRIBUTES)
            return TOsEntryKind::Missing;
        if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return FollowedKind(WidePath);
        return KindOfAttributes(Attributes);
    }

    TOsEntryKind OwnKind(const std::string& Path) override {
        const std::wstring WidePath = OsPath(Path);
        const DWORD Attributes = ::GetFileAttributesW(WidePath.c_str());
        if (Attributes == INVALID_FILE_ATTRIBUTES)
            return TOsEntryKind::Missing;
        if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return KindOfReparsePoint(WidePath, Attributes);
        return KindOfAttributes(Attributes);
    }

    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
        std::vector<TOsDirEntry> Entries;
        std::wstring Base = OsPath(Dir);
        if (!Base.empty() && Base.back() != L'\\')
            Base += L'\\';
        const std::wstring Pattern = Base + L"*";
        WIN32_FIND_DATAW Data{};
        HANDLE Find = ::FindFirstFileExW(Pattern.c_str(), FindExInfoBasic, &Data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (Find == INVALID_HANDLE_VALUE) {
            const DWORD Error = ::GetLastError();
            if (Error == ERROR_FILE_NOT_FOUND) // a folder without entries: a drive's root
                return Entries;
            RaiseError(Error);
        }
        struct TFindCloser {
            HANDLE H;
            ~TFindCloser() { ::FindClose(H); }
        } Closer{Find};
        do {
            const std::wstring Name = Data.cFileName;
            if (Name == L"." || Name == L"..")
                continue;
            TOsEntryKind Kind = KindOfAttributes(Data.dwFileAttributes);
            if (Data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link or junction is what it points to; a dangling one is listed as a
                // file, so that opening it reports why it is unusable.
                Kind = FollowedKind(Base + Name);
                if (Kind == TOsEntryKind::Missing)
                    Kind = TOsEntryKind::File;
            }
            Entries.push_back({Utf8FromWide(Name), Kind});
        } while (::FindNextFileW(Find, &Data));
        if (const DWORD Error = ::GetLastError(); Error != ERROR_NO_MORE_FILES)
            RaiseError(Error);
        return Entries;
    }

    void CreateDirectory(const std::string& Path) override {
        if (!::CreateDirectoryW(OsPath(Path).c_str(), nullptr))
            RaiseLastError();
    }

    void DeleteFile(const std::string& Path) override {
        const std::wstring WidePath = OsPath(Path);
        if (const DWORD Error =
                TryWhileLocked(FClock, [&] { return ::DeleteFileW(WidePath.c_str()) != 0; }))
            RaiseError(Error);
    }

    void MoveFile(const std::string& Source, const std::string& Dest) override {
        Move(Source, Dest, MOVEFILE_COPY_ALLOWED);
    }

    void ReplaceFile(const std::string& Source, const std::string& Dest) override {
        Move(Source, Dest, MOVEFILE_REPLACE_EXISTING);
    }

    // A directory moves only within its volume, and without MOVEFILE_COPY_ALLOWED.
    void Rename(const std::string& Source, const std::string& Dest) override {
        Move(Source, Dest, 0);
    }

    void RemoveDirectory(const std::string& Path) override {
        const std::wstring WidePath = OsPath(Path);
        if (const DWORD Error =
                TryWhileLocked(FClock, [&] { return ::RemoveDirectoryW(WidePath.c_str()) != 0; }))
            RaiseError(Error);
    }

    bool IsLocked(const std::string& Path) override {
        // Once, without TryWhileLocked: a holder keeps its lock file open without sharing,
        // and the answer is wanted now.
        HANDLE H = ::CreateFileW(OsPath(Path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (H == INVALID_HANDLE_VALUE) {
            // One that cannot be opened might be held: it is never taken.
            const DWORD Error = ::GetLastError();
            return Error != ERROR_FILE_NOT_FOUND && Error != ERROR_PATH_NOT_FOUND;
        }
        TWindowsFile Probe(H);
        return !Probe.TryLock(); // a lock taken here goes with the probe
    }

    void FlushToDisk(const std::string& Path) override {
        const std::wstring WidePath = OsPath(Path);
        const DWORD Attributes = ::GetFileAttributesW(WidePath.c_str());
        const bool Directory =
            Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
        // FlushFileBuffers wants a handle with write access; FILE_FLAG_BACKUP_SEMANTICS
        // opens a directory.
        HANDLE H = INVALID_HANDLE_VALUE;
        const DWORD OpenError = TryWhileLocked(FClock, [&] {
            H = ::CreateFileW(WidePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            return H != INVALID_HANDLE_VALUE;
        });
        if (OpenError) {
            // A directory that refuses write access still has its entries on disk: NTFS
            // writes them through its journal, and every rename of ours is written through.
            if (Directory && OpenError == ERROR_ACCESS_DENIED)
                return;
            RaiseError(OpenError);
        }
        THandle Handle(H);
        if (::FlushFileBuffers(Handle.Get()))
            return;
        const DWORD Error = ::GetLastError();
        // File systems that cannot flush a directory handle say so; see above.
        if (Directory && (Error == ERROR_INVALID_FUNCTION || Error == ERROR_ACCESS_DENIED ||
                          Error == ERROR_INVALID_PARAMETER))
            return;
        RaiseError(Error);
    }

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        const std::wstring WidePath = OsPath(Path);
        HANDLE H = INVALID_HANDLE_VALUE;
        const DWORD Error = TryWhileLocked(
            FClock,
            [&] {
                if (Mode == TFileStream::TMode::OpenRead)
                    // Others may go on with the file, even write, rename or delete it: a message
                    // another program holds open is read as it stands, not passed over.
                    H = ::CreateFileW(WidePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
                else
                    // Only ever a new file: CREATE_NEW fails on anything at the path, and with
                    // FILE_FLAG_OPEN_REPARSE_POINT a link there is not followed to a missing
                    // target.
                    H = ::CreateFileW(
                        WidePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
                return H != INVALID_HANDLE_VALUE;
            },
            Mode == TFileStream::TMode::OpenRead ? TDeniedAccess::Lasts : TDeniedAccess::Passes);
        if (Error)
            RaiseError(Error);
        return std::make_unique<TWindowsFile>(H);
    }

    std::optional<TFileIdentity> Identity(const std::string& Path) override {
        THandle H(OpenForAttributes(OsPath(Path)));
        if (!H.Valid())
            return std::nullopt;
        // The 128-bit ID: the 64-bit one of GetFileInformationByHandle is not unique on ReFS.
        FILE_ID_INFO IdInfo{};
        if (::GetFileInformationByHandleEx(H.Get(), FileIdInfo, &IdInfo, sizeof IdInfo)) {
            std::uint64_t Low = 0, High = 0;
            static_assert(sizeof IdInfo.FileId.Identifier == 2 * sizeof Low);
            std::memcpy(&Low, IdInfo.FileId.Identifier, sizeof Low);
            std::memcpy(&High, IdInfo.FileId.Identifier + sizeof Low, sizeof High);
            return TFileIdentity{IdInfo.VolumeSerialNumber, Low, High};
        }
        BY_HANDLE_FILE_INFORMATION Info{}; // systems or file systems without FileIdInfo
        if (!::GetFileInformationByHandle(H.Get(), &Info))
            return std::nullopt;
        return TFileIdentity{Info.dwVolumeSerialNumber,
                             (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) |
                                 Info.nFileIndexLow};
    }

    std::string AbsolutePath(const std::string& Path) override {
        return Utf8FromWide(FullWidePath(WideFromUtf8(Path)));
    }

    bool DriveExists(char DriveLetter) override {
        const char Upper = UpperAscii(DriveLetter);
        if (Upper < 'A' || Upper > 'Z')
            return false;
        return (::GetLogicalDrives() >> (Upper - 'A')) & 1u;
    }

private:
    // Every move returns only once it is on disk: a mailbox the log calls written is.
    void Move(const std::string& Source, const std::string& Dest, DWORD Flags) {
        const std::wstring WideSource = OsPath(Source);
        const std::wstring WideDest = OsPath(Dest);
        if (const DWORD Error = TryWhileLocked(FClock, [&] {
                return ::MoveFileExW(WideSource.c_str(), WideDest.c_str(),
                                     Flags | MOVEFILE_WRITE_THROUGH) != 0;
            }))
            RaiseError(Error);
    }

    const TClock& FClock; // of the waits for a file another program holds for a moment
};

} // namespace

TOsFileSystem& NativeOsFileSystem() {
    static TWindowsFileSystem Instance(SystemClock());
    return Instance;
}

std::unique_ptr<TOsFileSystem> MakeWindowsOsFileSystem(const TClock& Clock) {
    return std::make_unique<TWindowsFileSystem>(Clock);
}
