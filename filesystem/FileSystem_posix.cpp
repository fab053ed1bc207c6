// The file layer's operating-system side on Linux, macOS and other POSIX systems.

#include "filesystem/Error.h"
#include "filesystem/FileDescriptor_posix.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/Platform.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#ifdef __linux__
#include <sys/statfs.h>
#include <sys/utsname.h>
#endif

namespace {

[[noreturn]] void RaiseSystemError(int Code) {
    throw EQuillmereError(SystemErrorText(Code));
}

TOsEntryKind KindOf(const struct stat& St) {
    if (S_ISDIR(St.st_mode))
        return TOsEntryKind::Directory;
    if (S_ISREG(St.st_mode))
        return TOsEntryKind::File;
    return TOsEntryKind::Other;
}

class TPosixFile : public TOsFile {
public:
    // SizeAtOpen: the size of a regular file opened for reading, else -1.
    explicit TPosixFile(int Fd, off_t SizeAtOpen = -1) : FFd(Fd), FSizeAtOpen(SizeAtOpen) {}
    ~TPosixFile() override {
        if (FFd >= 0)
            ::close(FFd);
    }

    std::size_t Read(void* Buffer, std::size_t Size) override {
        if (FAtEnd)
            return 0;
        for (;;) {
            const ssize_t N = ::read(FFd, Buffer, Size);
            if (N >= 0) {
                FPosition += N;
                // A short read that reaches the size the file had when it was opened is the
                // end: asking again would only cost a call that returns nothing, once per
                // file. A file that was longer is read on until the system says it ended.
                FAtEnd = FSizeAtOpen >= 0 && static_cast<std::size_t>(N) < Size &&
                         FPosition >= FSizeAtOpen;
                return static_cast<std::size_t>(N);
            }
            if (errno != EINTR)
                RaiseSystemError(errno);
        }
    }

    std::size_t Write(const void* Data, std::size_t Size) override {
        for (;;) {
            const ssize_t N = ::write(FFd, Data, Size);
            if (N >= 0)
                return static_cast<std::size_t>(N);
            if (errno != EINTR)
                RaiseSystemError(errno);
        }
    }

    void SeekToStart() override {
        if (::lseek(FFd, 0, SEEK_SET) < 0)
            RaiseSystemError(errno);
        FPosition = 0;
        FAtEnd = false;
    }

    void SeekTo(std::uint64_t Offset) override {
        if (::lseek(FFd, static_cast<off_t>(Offset), SEEK_SET) < 0)
            RaiseSystemError(errno);
        FPosition = static_cast<off_t>(Offset);
        FAtEnd = false;
    }

    std::optional<std::chrono::sys_seconds> ModifiedTime() override {
        struct stat St {};
        if (FFd < 0 || ::fstat(FFd, &St) != 0)
            return std::nullopt;
        return std::chrono::sys_seconds{std::chrono::seconds{St.st_mtime}};
    }

    std::optional<std::uint64_t> Size() override {
        struct stat St {};
        if (FFd < 0 || ::fstat(FFd, &St) != 0 || St.st_size < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(St.st_size);
    }

    bool TryLock() override {
        // flock, not fcntl: a lock of the open file itself, which no other descriptor of
        // this process releases by closing the same file.
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return false;
            if (errno != EINTR)
                RaiseSystemError(errno);
        }
        return true;
    }

    void StartFlush() override {
#ifdef __linux__
        if (FFd >= 0)
            ::sync_file_range(FFd, 0, 0, SYNC_FILE_RANGE_WRITE); // only a hint
#endif
    }

    void Close() override {
        const int Fd = FFd;
        FFd = -1; // released even when close reports an error
        if (Fd >= 0 && ::close(Fd) != 0 && errno != EINTR)
            RaiseSystemError(errno);
    }

private:
    int FFd;
    const off_t FSizeAtOpen;
    off_t FPosition = 0;
    bool FAtEnd = false;
};

// Copies Source to a new Dest (never over an existing one) and removes Source; used when a
// rename cannot cross file systems. A partial copy is removed.
void CopyAndDelete(const std::string& Source, const std::string& Dest) {
    TFd In(::open(Source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (In.Get() < 0)
        RaiseSystemError(errno);
    struct stat St {};
    if (::fstat(In.Get(), &St) != 0)
        RaiseSystemError(errno);
    TFd Out(::open(Dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                   St.st_mode & 07777));
    if (Out.Get() < 0)
        RaiseSystemError(errno);
    TPosixFile Reader(In.Release());
    TPosixFile Writer(Out.Release());
    try {
        char Buffer[1 << 16];
        for (;;) {
            const std::size_t N = Reader.Read(Buffer, sizeof Buffer);
            if (N == 0)
                break;
            for (std::size_t Done = 0; Done < N;) {
                const std::size_t W = Writer.Write(Buffer + Done, N - Done);
                if (W == 0)
                    RaiseSystemError(EIO);
                Done += W;
            }
        }
        Writer.Close();
    } catch (...) {
        ::unlink(Dest.c_str());
        throw;
    }
    if (::unlink(Source.c_str()) != 0)
        RaiseSystemError(errno);
}

#ifdef __linux__
// Before Linux 5.8, syncfs returned success whatever became of the data.
bool SyncfsTellsFailures() {
    struct utsname Name {};
    if (::uname(&Name) != 0)
        return false;
    // "5.10.0-28-amd64": the numbers before the first two full stops.
    const std::string_view Release(Name.release);
    int Major = 0, Minor = 0;
    const auto [AfterMajor, MajorError] =
        std::from_chars(Release.data(), Release.data() + Release.size(), Major);
    if (MajorError != std::errc() || AfterMajor == Release.data() + Release.size() ||
        *AfterMajor != '.')
        return false;
    const auto [AfterMinor, MinorError] =
        std::from_chars(AfterMajor + 1, Release.data() + Release.size(), Minor);
    if (MinorError != std::errc())
        return false;
    return Major > 5 || (Major == 5 && Minor >= 8);
}

// The local file systems whose syncfs writes every file's data and commits every entry,
// directories' included, and waits for the disk: ext2/3/4, XFS, Btrfs, F2FS. A network or
// user-space file system may keep back what a flush of each file would have sent.
bool CommitsEverythingOnSyncfs(const struct statfs& Fs) {
    constexpr unsigned long Ext4 = 0xEF53, Xfs = 0x58465342, Btrfs = 0x9123683E, F2fs = 0xF2F52010;
    const auto Type = static_cast<unsigned long>(Fs.f_type);
    return Type == Ext4 || Type == Xfs || Type == Btrfs || Type == F2fs;
}

class TSyncfsFlush : public TOsVolumeFlush {
public:
    explicit TSyncfsFlush(int Fd) : FFd(Fd) {}
    void Flush() override {
        while (::syncfs(FFd.Get()) != 0)
            if (errno != EINTR)
                RaiseSystemError(errno);
    }

private:
    TFd FFd;
};
#endif

class TPosixFileSystem : public TOsFileSystem {
public:
    TOsEntryKind Kind(const std::string& Path) override {
        struct stat St {};
        if (::stat(Path.c_str(), &St) != 0)
            return TOsEntryKind::Missing;
        return KindOf(St);
    }

    TOsEntryKind OwnKind(const std::string& Path) override {
        struct stat St {};
        if (::lstat(Path.c_str(), &St) != 0)
            return TOsEntryKind::Missing;
        return S_ISLNK(St.st_mode) ? TOsEntryKind::Link : KindOf(St);
    }

    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
        std::vector<TOsDirEntry> Entries;
        DIR* Handle = ::opendir(Dir.c_str());
        if (!Handle)
            RaiseSystemError(errno);
        struct TDirCloser {
            DIR* D;
            ~TDirCloser() { ::closedir(D); }
        } Closer{Handle};
        const int DirFd = ::dirfd(Handle);
        for (;;) {
            errno = 0; // readdir tells the end from a failure only so
            const dirent* E = ::readdir(Handle);
            if (!E) {
                if (errno != 0)
                    RaiseSystemError(errno);
                return Entries;
            }
            const std::string Name = E->d_name;
            if (Name != "." && Name != "..")
                Entries.push_back({Name, EntryKind(DirFd, *E)});
        }
    }

    void CreateDirectory(const std::string& Path) override {
        if (::mkdir(Path.c_str(), 0777) != 0)
            RaiseSystemError(errno);
    }

    void DeleteFile(const std::string& Path) override {
        if (::unlink(Path.c_str()) != 0)
            RaiseSystemError(errno);
    }

    void MoveFile(const std::string& Source, const std::string& Dest) override {
        if (RenameNoReplace(Source, Dest))
            return;
        if (errno == EXDEV)
            CopyAndDelete(Source, Dest);
        else
            RaiseSystemError(errno);
    }

    void ReplaceFile(const std::string& Source, const std::string& Dest) override {
        if (::rename(Source.c_str(), Dest.c_str()) != 0)
            RaiseSystemError(errno);
    }

    void Rename(const std::string& Source, const std::string& Dest) override {
        if (!RenameNoReplace(Source, Dest))
            RaiseSystemError(errno);
    }

    void RemoveDirectory(const std::string& Path) override {
        if (::rmdir(Path.c_str()) != 0)
            RaiseSystemError(errno);
    }

    bool IsLocked(const std::string& Path) override {
        TFd Fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
        if (Fd.Get() < 0) // one that cannot be opened might be held: it is never taken
            return errno != ENOENT && errno != ENOTDIR;
        TPosixFile Probe(Fd.Release());
        return !Probe.TryLock(); // a lock taken here goes with the probe
    }

    void FlushToDisk(const std::string& Path) override {
        TFd Fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        if (Fd.Get() < 0)
            RaiseSystemError(errno);
#ifdef __APPLE__
        // fsync leaves the data in the drive's cache there; F_FULLFSYNC empties it too.
        if (::fcntl(Fd.Get(), F_FULLFSYNC) == 0)
            return;
#endif
        while (::fsync(Fd.Get()) != 0) {
            // A file system that keeps nothing to flush for a directory says EINVAL.
            if (errno == EINVAL)
                return;
            if (errno != EINTR)
                RaiseSystemError(errno);
        }
    }

    std::unique_ptr<TOsVolumeFlush> WatchVolume([[maybe_unused]] const std::string& Dir) override {
#ifdef __linux__
        if (!SyncfsTellsFailures())
            return nullptr;
        struct statfs Fs {};
        if (::statfs(Dir.c_str(), &Fs) != 0 || !CommitsEverythingOnSyncfs(Fs))
            return nullptr;
        // Opened now: syncfs reports the write-back failures of the file system since then.
        TFd Fd(::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
        if (Fd.Get() < 0)
            return nullptr;
        return std::make_unique<TSyncfsFlush>(Fd.Release());
#else
        return nullptr;
#endif
    }

    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        const bool Read = Mode == TFileStream::TMode::OpenRead;
        int Fd = -1;
        do {
            if (Read)
                // Non-blocking so that a pipe or device never hangs the open; cleared below.
                Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            else
                // Only ever a new file: whatever is at Path already, a link that points
                // nowhere included, makes the open fail instead of being followed or opened.
                Fd = ::open(Path.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        } while (Fd < 0 && errno == EINTR);
        if (Fd < 0)
            RaiseSystemError(errno);
        TFd Guard(Fd);
        if (!Read) // O_CREAT | O_EXCL: a regular file this call made, nothing to look at
            return std::make_unique<TPosixFile>(Guard.Release());
        struct stat St {};
        if (::fstat(Fd, &St) != 0)
            RaiseSystemError(errno);
        if (S_ISDIR(St.st_mode))
            RaiseSystemError(EISDIR);
        if (S_ISREG(St.st_mode))
            return std::make_unique<TPosixFile>(Guard.Release(), St.st_size);
        // O_NONBLOCK means nothing to a regular file; a device waits again.
        if (const int Flags = ::fcntl(Fd, F_GETFL); Flags >= 0)
            ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
        return std::make_unique<TPosixFile>(Guard.Release());
    }

    std::optional<TFileIdentity> Identity(const std::string& Path) override {
        struct stat St {};
        if (::stat(Path.c_str(), &St) != 0)
            return std::nullopt;
        return TFileIdentity{static_cast<std::uint64_t>(St.st_dev),
                             static_cast<std::uint64_t>(St.st_ino)};
    }

    std::string AbsolutePath(const std::string& Path) override {
        if (!Path.empty() && Path[0] == '/')
            return Path;
        std::string Cwd(256, '\0');
        while (!::getcwd(Cwd.data(), Cwd.size())) {
            if (errno != ERANGE)
                RaiseSystemError(errno);
            Cwd.resize(Cwd.size() * 2);
        }
        Cwd.resize(Cwd.find('\0'));
        if (Path.empty())
            return Cwd;
        return Cwd.back() == '/' ? Cwd + Path : Cwd + '/' + Path;
    }

    bool DriveExists(char) override {
        return true;
    }

private:
    static TOsEntryKind EntryKind(int DirFd, const dirent& E) {
#ifdef _DIRENT_HAVE_D_TYPE
        switch (E.d_type) {
        case DT_DIR:
            return TOsEntryKind::Directory;
        case DT_REG:
            return TOsEntryKind::File;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return TOsEntryKind::Other;
        }
#endif
        struct stat St {};
        if (::fstatat(DirFd, E.d_name, &St, 0) == 0)
            return KindOf(St);
        // A dangling link is listed as a file: opening it then reports why it is unusable.
        if (::fstatat(DirFd, E.d_name, &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(St.st_mode))
            return TOsEntryKind::File;
        return TOsEntryKind::Other;
    }

    // Renames without ever replacing an existing Dest; false with errno set on failure.
    static bool RenameNoReplace(const std::string& Source, const std::string& Dest) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
        if (::renameat2(AT_FDCWD, Source.c_str(), AT_FDCWD, Dest.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
#endif
        // Without an atomic form: link and unlink keeps an existing Dest safe where links work.
        if (::link(Source.c_str(), Dest.c_str()) == 0) {
            ::unlink(Source.c_str());
            return true;
        }
        if (errno == EEXIST || errno == EXDEV || errno == ENOENT)
            return false;
        struct stat St {};
        if (::lstat(Dest.c_str(), &St) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(Source.c_str(), Dest.c_str()) == 0;
    }
};

} // namespace

TOsFileSystem& NativeOsFileSystem() {
    static TPosixFileSystem Instance;
    return Instance;
}
