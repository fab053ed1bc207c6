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
        int Ready[2], Release[2];
        if (::pipe(Ready) != 0 || ::pipe(Release) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(Ready[0]);
            ::close(Release[1]);
            char Answer = '0';
            const int Fd = ::open(File.c_str(), O_RDWR | O_CREAT, 0644);
            struct flock Lock {};
            Lock.l_type = F_WRLCK;
            Lock.l_whence = SEEK_SET;
            if (Fd >= 0 && ::fcntl(Fd, F_SETLK, &Lock) == 0)
                Answer = '1';
            (void)!::write(Ready[1], &Answer, 1);
            char Ignored;
            (void)!::read(Release[0], &Ignored, 1); // until the test closes its end
            ::_exit(0);
        }
        ::close(Ready[1]);
        ::close(Release[0]);
        FRelease = Release[1];
        char Answer = '0';
        FHeld = FChild > 0 && ::read(Ready[0], &Answer, 1) == 1 && Answer == '1';
        ::close(Ready[0]);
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
