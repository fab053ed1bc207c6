#pragma once
// Test support: another process holding Thunderbird's kind of lock on a file.

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

// Another process holding Thunderbird's kind of lock on a file: a POSIX write lock over the
// whole file. It must be another process: F_GETLK never reports the caller's own locks.
class THeldLock {
public:
    explicit THeldLock(const std::filesystem::path& File) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char answer = '0';
            const int fd = ::open(File.c_str(), O_RDWR | O_CREAT, 0644);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            if (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0)
                answer = '1';
            (void)!::write(ready[1], &answer, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1); // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        FRelease = release[1];
        char answer = '0';
        FHeld = FChild > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }
    ~THeldLock() {
        if (FRelease >= 0)
            ::close(FRelease);
        if (FChild > 0)
            ::waitpid(FChild, nullptr, 0);
    }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;
    bool Held() const { return FHeld; }

private:
    pid_t FChild = -1;
    int FRelease = -1;
    bool FHeld = false;
};
