// The file layer's operating-system side on Windows. Paths stay UTF-8 up to here and are
// turned into full extended-length UTF-16 paths ("\\?\C:\...", "\\?\UNC\server\share\...")
// just before each call, so names outside the ANSI code page and paths longer than 260
// characters work.

#include "Error.h"
#include "OsFileSystem.h"
#include "Platform.h"
#include "WideText_windows.h"
#include "filesystem/AsciiText.h"

#include <windows.h>
#undef DeleteFile
#undef MoveFile
#undef CreateDirectory
#undef ReplaceFile

#include <algorithm>

namespace {

[[noreturn]] void RaiseLastError() {
    throw EQuillmereError(SystemErrorText(static_cast<int>(::GetLastError())));
}

bool StartsWith(const std::wstring& s, const wchar_t* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The full path as GetFullPathNameW gives it (current directory applied, "." and ".."
// resolved, '/' made '\'); the input when that fails.
std::wstring SystemFullPath(const std::wstring& wide) {
    if (wide.empty())
        return wide;
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    for (int attempt = 0; attempt < 3 && size != 0; ++attempt) {
        std::wstring full(size, L'\0');
        const DWORD n = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (n == 0)
            break;
        if (n < size) {
            full.resize(n);
            return full;
        }
        size = n; // the current directory changed between the calls
    }
    return wide;
}

// As SystemFullPath, but a reserved device name as the last part ("C:\Mail\CON",
// "C:\Mail\nul.eml") stays the entry of that name in that directory, reached through the
// extended form. Windows 10 (and wine) would make it the device itself ("\\.\CON"), which
// always "exists": the main folder name "CON" would then be stamped as taken instead of
// being refused by the name rules.
std::wstring FullWidePath(const std::wstring& wide) {
    const std::wstring full = SystemFullPath(wide);
    if (!StartsWith(full, L"\\\\.\\") || StartsWith(wide, L"\\\\.\\"))
        return full;
    const std::size_t cut = wide.find_last_of(L"\\/:");
    std::wstring dir = SystemFullPath(cut == std::wstring::npos ? L"." : wide.substr(0, cut + 1));
    if (!dir.empty() && dir.back() != L'\\')
        dir += L'\\';
    return dir + (cut == std::wstring::npos ? wide : wide.substr(cut + 1));
}

// The form every Windows call below receives.
std::wstring OsPath(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\"))
        return wide; // already a device or extended path: taken as it is
    const std::wstring full = FullWidePath(wide);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\' && full[2] != L'?' &&
        full[2] != L'.')
        return L"\\\\?\\UNC\\" + full.substr(2);
    return full;
}

class THandle {
public:
    explicit THandle(HANDLE h) : FHandle(h) {}
    ~THandle() {
        if (Valid())
            ::CloseHandle(FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
    HANDLE Get() const { return FHandle; }
    HANDLE Release() {
        HANDLE h = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE FHandle;
};

// Opens whatever is at path, links followed, for reading its attributes only.
HANDLE OpenForAttributes(const std::wstring& osPath) {
    return ::CreateFileW(osPath.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TOsEntryKind KindOfAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TOsEntryKind::Directory : TOsEntryKind::File;
}

// Kind of the target of a link or junction; Missing when the target is gone.
TOsEntryKind FollowedKind(const std::wstring& osPath) {
    THandle h(OpenForAttributes(osPath));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info))
        return TOsEntryKind::Missing;
    return KindOfAttributes(info.dwFileAttributes);
}

class TWindowsFile : public TOsFile {
public:
    explicit TWindowsFile(HANDLE h) : FHandle(h) {}
    ~TWindowsFile() override {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(FHandle);
    }

    std::size_t Read(void* buffer, std::size_t size) override {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(FHandle, buffer, chunk, &got, nullptr))
            RaiseLastError();
        return got;
    }

    std::size_t Write(const void* data, std::size_t size) override {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(FHandle, data, chunk, &written, nullptr))
            return 0;
        return written;
    }

    void SeekToStart() override {
        LARGE_INTEGER zero{};
        if (!::SetFilePointerEx(FHandle, zero, nullptr, FILE_BEGIN))
            RaiseLastError();
    }

    void Close() override {
        HANDLE h = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        if (h != INVALID_HANDLE_VALUE && !::CloseHandle(h))
            RaiseLastError();
    }

private:
    HANDLE FHandle;
};

class TWindowsFileSystem : public TOsFileSystem {
public:
    TOsEntryKind Kind(const std::string& path) override {
        const std::wstring osPath = OsPath(path);
        const DWORD attributes = ::GetFileAttributesW(osPath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return TOsEntryKind::Missing;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return FollowedKind(osPath);
        return KindOfAttributes(attributes);
    }

    std::vector<TOsDirEntry> ListDirectory(const std::string& dir) override {
        std::vector<TOsDirEntry> entries;
        std::wstring base = OsPath(dir);
        if (!base.empty() && base.back() != L'\\')
            base += L'\\';
        const std::wstring pattern = base + L"*";
        WIN32_FIND_DATAW data{};
        HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE)
            return entries;
        struct TFindCloser {
            HANDLE H;
            ~TFindCloser() { ::FindClose(H); }
        } closer{find};
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            TOsEntryKind kind = KindOfAttributes(data.dwFileAttributes);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link or junction is what it points to; a dangling one is listed as a
                // file, so that opening it reports why it is unusable.
                kind = FollowedKind(base + name);
                if (kind == TOsEntryKind::Missing)
                    kind = TOsEntryKind::File;
            }
            entries.push_back({Utf8FromWide(name), kind});
        } while (::FindNextFileW(find, &data));
        return entries;
    }

    bool CreateDirectory(const std::string& path) override {
        return ::CreateDirectoryW(OsPath(path).c_str(), nullptr) != 0;
    }

    void DeleteFile(const std::string& path) override {
        if (!::DeleteFileW(OsPath(path).c_str()))
            RaiseLastError();
    }

    void MoveFile(const std::string& source, const std::string& dest) override {
        if (!::MoveFileExW(OsPath(source).c_str(), OsPath(dest).c_str(), MOVEFILE_COPY_ALLOWED))
            RaiseLastError();
    }

    void ReplaceFile(const std::string& source, const std::string& dest) override {
        if (!::MoveFileExW(OsPath(source).c_str(), OsPath(dest).c_str(), MOVEFILE_REPLACE_EXISTING))
            RaiseLastError();
    }

    std::unique_ptr<TOsFile> OpenFile(const std::string& path, TFileStream::TMode mode) override {
        const std::wstring osPath = OsPath(path);
        HANDLE h = INVALID_HANDLE_VALUE;
        if (mode == TFileStream::TMode::OpenRead)
            h = ::CreateFileW(osPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        else
            h = ::CreateFileW(osPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            RaiseLastError();
        return std::make_unique<TWindowsFile>(h);
    }

    std::optional<TFileIdentity> Identity(const std::string& path) override {
        THandle h(OpenForAttributes(OsPath(path)));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info))
            return std::nullopt;
        return TFileIdentity{info.dwVolumeSerialNumber,
                             (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                 info.nFileIndexLow};
    }

    std::string AbsolutePath(const std::string& path) override {
        return Utf8FromWide(FullWidePath(WideFromUtf8(path)));
    }

    bool DriveExists(char driveLetter) override {
        const char upper = UpperAscii(driveLetter);
        if (upper < 'A' || upper > 'Z')
            return false;
        return (::GetLogicalDrives() >> (upper - 'A')) & 1u;
    }
};

} // namespace

TOsFileSystem& NativeOsFileSystem() {
    static TWindowsFileSystem instance;
    return instance;
}
