// Read-ahead hints on Windows: none. The cache manager reads ahead within a file opened for
// sequential reading, and there is no call that queues the read of another file without a
// thread waiting on it.

#include "filesystem/ReadHint.h"

std::uint64_t HintFileRead(const std::string&, std::uint64_t) noexcept {
    return 0;
}
