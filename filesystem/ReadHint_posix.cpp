// Read-ahead hints on POSIX systems: posix_fadvise(WILLNEED) where the system has it.

#include "filesystem/FileDescriptor_posix.h"
#include "filesystem/ReadHint.h"

#include <fcntl.h>
#include <sys/stat.h>

std::uint64_t HintFileRead(const std::string& Path, std::uint64_t MaxBytes) noexcept {
#if defined(POSIX_FADV_WILLNEED)
    // Non-blocking, so that a pipe put in the file's place never holds the open.
    const TFd File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat St {};
    if (File.Get() < 0 || ::fstat(File.Get(), &St) != 0 || !S_ISREG(St.st_mode) || St.st_size <= 0)
        return 0;
    const auto Bytes = static_cast<std::uint64_t>(St.st_size) < MaxBytes
                           ? static_cast<std::uint64_t>(St.st_size)
                           : MaxBytes;
    // The pages are read in the background: the call returns once the reads are queued.
    if (::posix_fadvise(File.Get(), 0, static_cast<off_t>(Bytes), POSIX_FADV_WILLNEED) != 0)
        return 0;
    return Bytes;
#else // macOS and others without fadvise: the system's own read-ahead has to do
    (void)Path;
    (void)MaxBytes;
    return 0;
#endif
}
