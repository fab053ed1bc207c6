// The file layer's operating-system side on Linux, macOS and other POSIX systems.

#include "filesystem/Error.h"
#include "filesystem/FileDescriptor_posix.h"
#include "filesystem/OsFileSystem.h"
#include "filesystem/Platform.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseSystemError(int code) {
    throw EQuillmereError(SystemErrorText(code));
}

TOsEntryKind KindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return TOsEntryKind::Directory;
    if (S_ISREG(st.st_mode))
        return TOsEntryKind::File;
    return TOsEntryKind::Other;
}

class TPosixFile : public TOsFile {
public:
    // sizeAtOpen: the size of a regular file opened for reading, else -1.
    explicit TPosixFile(int fd, off_t sizeAtOpen = -1) : FFd(fd), FSizeAtOpen(sizeAtOpen) {}
    ~TPosixFile() override {
        if (FFd >= 0)
            ::close(FFd);
    }

    std::size_t Read(void* buffer, std::size_t size) override {
        if (FAtEnd)
            return 0;
        for (;;) {
            const ssize_t n = ::read(FFd, buffer, size);
            if (n >= 0) {
                FPosition += n;
                // A short read that reaches the size the file had when it was opened is the
                // end: asking again would only cost a call that returns nothing, once per
                // file. A file that was longer is read on until the system says it ended.
                FAtEnd = FSizeAtOpen >= 0 && static_cast<std::size_t>(n) < size &&
                         FPosition >= FSizeAtOpen;
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR)
                RaiseSystemError(errno);
        }
    }

    std::size_t Write(const void* data, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::write(FFd, data, size);
            if (n > 0)
                return static_cast<std::size_t>(n);
            if (n < 0 && errno == EINTR)
                continue;
            return 0;
        }
    }

    void SeekToStart() override {
        if (::lseek(FFd, 0, SEEK_SET) < 0)
            RaiseSystemError(errno);
        FPosition = 0;
        FAtEnd = false;
    }

    void Close() override {
        const int fd = FFd;
        FFd = -1; // released even when close reports an error
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
            RaiseSystemError(errno);
    }

private:
    int FFd;
    const off_t FSizeAtOpen;
    off_t FPosition = 0;
    bool FAtEnd = false;
};

// Copies source to a new dest (never over an existing one) and removes source; used when a
// rename cannot cross file systems. A partial copy is removed.
void CopyAndDelete(const std::string& source, const std::string& dest) {
    TFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.Get() < 0)
        RaiseSystemError(errno);
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0)
        RaiseSystemError(errno);
    TFd out(::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                   st.st_mode & 07777));
    if (out.Get() < 0)
        RaiseSystemError(errno);
    TPosixFile reader(in.Release());
    TPosixFile writer(out.Release());
    try {
        char buffer[1 << 16];
        for (;;) {
            const std::size_t n = reader.Read(buffer, sizeof buffer);
            if (n == 0)
                break;
            for (std::size_t done = 0; done < n;) {
                const std::size_t w = writer.Write(buffer + done, n - done);
                if (w == 0)
                    RaiseSystemError(errno ? errno : EIO);
                done += w;
            }
        }
        writer.Close();
    } catch (...) {
        ::unlink(dest.c_str());
        throw;
    }
    if (::unlink(source.c_str()) != 0)
        RaiseSystemError(errno);
}

class TPosixFileSystem : public TOsFileSystem {
public:
    TOsEntryKind Kind(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return TOsEntryKind::Missing;
        return KindOf(st);
    }

    TOsEntryKind OwnKind(const std::string& path) override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return TOsEntryKind::Missing;
        return S_ISLNK(st.st_mode) ? TOsEntryKind::Link : KindOf(st);
    }

    std::vector<TOsDirEntry> ListDirectory(const std::string& dir) override {
        std::vector<TOsDirEntry> entries;
        DIR* handle = ::opendir(dir.c_str());
        if (!handle)
            return entries;
        struct TDirCloser {
            DIR* D;
            ~TDirCloser() { ::closedir(D); }
        } closer{handle};
        const int dirFd = ::dirfd(handle);
        while (const dirent* e = ::readdir(handle)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            entries.push_back({name, EntryKind(dirFd, *e)});
        }
        return entries;
    }

    bool CreateDirectory(const std::string& path) override {
        return ::mkdir(path.c_str(), 0777) == 0;
    }

    void DeleteFile(const std::string& path) override {
        if (::unlink(path.c_str()) != 0)
            RaiseSystemError(errno);
    }

    void MoveFile(const std::string& source, const std::string& dest) override {
        if (RenameNoReplace(source, dest))
            return;
        if (errno == EXDEV)
            CopyAndDelete(source, dest);
        else
            RaiseSystemError(errno);
    }

    void ReplaceFile(const std::string& source, const std::string& dest) override {
        if (::rename(source.c_str(), dest.c_str()) != 0)
            RaiseSystemError(errno);
    }

    std::unique_ptr<TOsFile> OpenFile(const std::string& path, TFileStream::TMode mode) override {
        const bool read = mode == TFileStream::TMode::OpenRead;
        int fd = -1;
        do {
            if (read)
                // Non-blocking so that a pipe or device never hangs the open; cleared below.
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            else
                // Only ever a new file: whatever is at path already, a link that points
                // nowhere included, makes the open fail instead of being followed or opened.
                fd = ::open(path.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            RaiseSystemError(errno);
        TFd guard(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            RaiseSystemError(errno);
        if (S_ISDIR(st.st_mode))
            RaiseSystemError(EISDIR);
        if (!read && !S_ISREG(st.st_mode))
            throw EQuillmereError(InTheWayText(KindOf(st)));
        if (read && S_ISREG(st.st_mode))
            return std::make_unique<TPosixFile>(guard.Release(), st.st_size);
        if (read) { // O_NONBLOCK means nothing to a regular file; a device waits again
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0)
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        return std::make_unique<TPosixFile>(guard.Release());
    }

    std::optional<TFileIdentity> Identity(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return std::nullopt;
        return TFileIdentity{static_cast<std::uint64_t>(st.st_dev),
                             static_cast<std::uint64_t>(st.st_ino)};
    }

    std::string AbsolutePath(const std::string& path) override {
        if (!path.empty() && path[0] == '/')
            return path;
        std::string cwd(256, '\0');
        while (!::getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE)
                RaiseSystemError(errno);
            cwd.resize(cwd.size() * 2);
        }
        cwd.resize(cwd.find('\0'));
        if (path.empty())
            return cwd;
        return cwd.back() == '/' ? cwd + path : cwd + '/' + path;
    }

    bool DriveExists(char) override { return true; }

private:
    static TOsEntryKind EntryKind(int dirFd, const dirent& e) {
#ifdef _DIRENT_HAVE_D_TYPE
        switch (e.d_type) {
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
        struct stat st {};
        if (::fstatat(dirFd, e.d_name, &st, 0) == 0)
            return KindOf(st);
        // A dangling link is listed as a file: opening it then reports why it is unusable.
        if (::fstatat(dirFd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return TOsEntryKind::File;
        return TOsEntryKind::Other;
    }

    // Renames without ever replacing an existing dest; false with errno set on failure.
    static bool RenameNoReplace(const std::string& source, const std::string& dest) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
#endif
        // Without an atomic form: link and unlink keeps an existing dest safe where links work.
        if (::link(source.c_str(), dest.c_str()) == 0) {
            ::unlink(source.c_str());
            return true;
        }
        if (errno == EEXIST || errno == EXDEV || errno == ENOENT)
            return false;
        struct stat st {};
        if (::lstat(dest.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(source.c_str(), dest.c_str()) == 0;
    }
};

} // namespace

TOsFileSystem& NativeOsFileSystem() {
    static TPosixFileSystem instance;
    return instance;
}
