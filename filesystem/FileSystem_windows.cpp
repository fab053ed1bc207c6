// The file layer's operating-system side on Windows. Paths stay UTF-8 up to here and are
// turned into full extended-length UTF-16 paths ("\\?\C:\...", "\\?\UNC\server\share\...")
// just before each call, so names outside the ANSI code page and paths longer than 260
// characters work.

#include "filesystem/AsciiText.h"
#include "filesystem/Error.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/Platform.h"
#include "filesystem/WideText_windows.h"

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

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsUncPath(const std::wstring& wide) {
    return wide.size() >= 2 && IsSeparator(wide[0]) && IsSeparator(wide[1]);
}

// Length of the root of a path: "\\server\share\" (with its separator), "X:\", "X:",
// "\", or 0 for a relative path.
std::size_t RootLength(const std::wstring& wide) {
    if (IsUncPath(wide)) {
        std::size_t i = 2;
        for (int part = 0; part < 2 && i < wide.size(); ++part) { // server, then share
            while (i < wide.size() && !IsSeparator(wide[i]))
                ++i;
            if (i < wide.size())
                ++i;
        }
        return i;
    }
    if (wide.size() >= 2 && wide[1] == L':')
        return wide.size() >= 3 && IsSeparator(wide[2]) ? 3 : 2;
    return !wide.empty() && IsSeparator(wide[0]) ? 1 : 0;
}

// The absolute form of a path. Only what needs it goes through GetFullPathNameW: the root,
// and the part up to the last "." or ".." component or doubled separator. The plain names
// after that are kept exactly as written, because GetFullPathNameW would cut trailing dots
// and spaces off them ("Sent " would become "Sent", another folder) and would turn a last
// name such as "CON" or "nul.eml" into the device of that name; reached through the
// extended form, they are the entries of those names.
std::wstring FullWidePath(const std::wstring& wide) {
    if (wide.empty() || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\"))
        return wide; // already a device or extended path: taken as it is
    const std::size_t root = RootLength(wide);
    std::size_t end = wide.size();
    const bool trailingSeparator = end > root && IsSeparator(wide[end - 1]);
    while (end > root && IsSeparator(wide[end - 1]))
        --end;
    // The plain names at the end, [keepFrom, end): none of them empty, "." or "..".
    std::size_t keepFrom = end;
    for (std::size_t nameEnd = end; nameEnd > root;) {
        std::size_t nameStart = nameEnd;
        while (nameStart > root && !IsSeparator(wide[nameStart - 1]))
            --nameStart;
        const std::wstring_view name(wide.data() + nameStart, nameEnd - nameStart);
        if (name.empty() || name == L"." || name == L"..")
            break;
        keepFrom = nameStart;
        if (nameStart == root)
            break;
        nameEnd = nameStart - 1; // the separator before this name
    }

    std::wstring full;
    const bool fullyQualified = IsUncPath(wide) || root == 3;
    if (keepFrom == root && fullyQualified) {
        full = wide.substr(0, root); // nothing to resolve
    } else {
        const std::wstring head = wide.substr(0, keepFrom);
        full = SystemFullPath(head.empty() ? L"." : head);
    }
    std::replace(full.begin(), full.end(), L'/', L'\\');
    if (keepFrom < end) {
        if (!full.empty() && full.back() != L'\\')
            full += L'\\';
        std::wstring tail = wide.substr(keepFrom, end - keepFrom);
        std::replace(tail.begin(), tail.end(), L'/', L'\\');
        full += tail;
    }
    if (trailingSeparator && !full.empty() && full.back() != L'\\')
        full += L'\\';
    return full;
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
HANDLE OpenForAttributes(const std::wstring& WidePath) {
    return ::CreateFileW(WidePath.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TOsEntryKind KindOfAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TOsEntryKind::Directory : TOsEntryKind::File;
}

// Kind of the target of a link or junction; Missing when the target is gone.
TOsEntryKind FollowedKind(const std::wstring& WidePath) {
    THandle h(OpenForAttributes(WidePath));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info))
        return TOsEntryKind::Missing;
    return KindOfAttributes(info.dwFileAttributes);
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
TOsEntryKind KindOfReparsePoint(const std::wstring& WidePath, DWORD attributes) {
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW(WidePath.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return TOsEntryKind::Link;
    ::FindClose(find);
    const DWORD tag = data.dwReserved0;
    if (IsReparseTagNameSurrogate(tag))
        return TOsEntryKind::Link;
    if (tag == ReparseTagAfUnix || tag == ReparseTagLxFifo || tag == ReparseTagLxChr ||
        tag == ReparseTagLxBlk)
        return TOsEntryKind::Other;
    return KindOfAttributes(attributes);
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
        const std::wstring WidePath = OsPath(path);
        const DWORD attributes = ::GetFileAttributesW(WidePath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return TOsEntryKind::Missing;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return FollowedKind(WidePath);
        return KindOfAttributes(attributes);
    }

    TOsEntryKind OwnKind(const std::string& path) override {
        const std::wstring WidePath = OsPath(path);
        const DWORD attributes = ::GetFileAttributesW(WidePath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return TOsEntryKind::Missing;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return KindOfReparsePoint(WidePath, attributes);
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
        const std::wstring WidePath = OsPath(path);
        HANDLE h = INVALID_HANDLE_VALUE;
        if (mode == TFileStream::TMode::OpenRead)
            h = ::CreateFileW(WidePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        else
            // Only ever a new file: CREATE_NEW fails on anything at the path, and with
            // FILE_FLAG_OPEN_REPARSE_POINT a link there is not followed to a missing target.
            h = ::CreateFileW(WidePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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
