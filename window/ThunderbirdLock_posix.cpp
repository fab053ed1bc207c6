// Thunderbird's profile lock on Linux, macOS and other POSIX systems.
//
// A running Thunderbird keeps a POSIX record lock (fcntl F_SETLK, write lock over the whole
// file) on <profile>/.parentlock; the kernel drops it when the process ends, however it ends.
// Outside macOS it also makes the symbolic link <profile>/lock pointing at "<address>:+<pid>",
// the address of this machine and the process id ("+" marks that the fcntl lock is held too).
// A crash leaves the link behind, so the link alone proves nothing; the fcntl lock alone is
// the better proof but could in principle be someone else's, so both are required where
// Thunderbird makes both.
//
// The lock is only looked at, never taken: F_GETLK reports a conflicting lock without
// acquiring one. Taking the lock and letting it go (F_SETLK + F_UNLCK) would, for a moment,
// make a Thunderbird that starts just then refuse the profile as "in use", and would need
// the file opened for writing. flock() would not see the fcntl lock at all on Linux.
//
// F_GETLK never reports the calling process's own locks, and closing any descriptor of a file
// drops every fcntl lock the process holds on it. Neither matters here: this program takes no
// lock on a Thunderbird profile.

#include "window/ThunderbirdLock.h"

#include "filesystem/FileDescriptor_posix.h"
#include "filesystem/PathRules.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace {

#if defined(__APPLE__)
constexpr bool ThunderbirdMakesLockLink = false;
#else
constexpr bool ThunderbirdMakesLockLink = true;
#endif

// True when another process holds a record lock on any part of the file at Path.
bool HasLockOfAnotherProcess(const std::string& Path) {
    // Read only, never created; O_NONBLOCK so that a FIFO put there cannot stall the open.
    TFd fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        return false;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Asking about a write lock over the whole file finds any lock, read or write.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (::fcntl(fd.Get(), F_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

struct TLockLink {
    std::string Address;
    pid_t Pid = 0;
};

// "<address>:+<pid>" or "<address>:<pid>"; the address may itself hold ':' (IPv6).
std::optional<TLockLink> ParseLockLink(std::string_view Text) {
    const auto colon = Text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::string_view pidText = Text.substr(colon + 1);
    if (!pidText.empty() && pidText.front() == '+')
        pidText.remove_prefix(1);
    long long pid = 0;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (pidText.empty() || error != std::errc() || end != pidText.data() + pidText.size() ||
        pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    return TLockLink{std::string(Text.substr(0, colon)), static_cast<pid_t>(pid)};
}

std::optional<std::string> ReadLink(const std::string& Path) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(Path.c_str(), target.data(), target.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        if (target.size() >= 4096)
            return std::nullopt; // far longer than any lock link
        target.resize(target.size() * 2);
    }
}

// True when Address is a loopback address or one of this machine's interface addresses.
// Thunderbird writes the address its host name resolves to; asking the resolver again could
// wait on the network, the interface list cannot.
bool IsAddressOfThisMachine(const std::string& Address) {
    in_addr v4{};
    in6_addr v6{};
    const bool isV4 = ::inet_pton(AF_INET, Address.c_str(), &v4) == 1;
    const bool isV6 = !isV4 && ::inet_pton(AF_INET6, Address.c_str(), &v6) == 1;
    if (!isV4 && !isV6)
        return false;
    if (isV4 && (ntohl(v4.s_addr) >> 24) == 127)
        return true;
    if (isV6 && IN6_IS_ADDR_LOOPBACK(&v6))
        return true;

    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        if (!address)
            continue;
        if (isV4 && address->sa_family == AF_INET) {
            sockaddr_in a4{};
            std::memcpy(&a4, address, sizeof a4);
            found = a4.sin_addr.s_addr == v4.s_addr;
        } else if (isV6 && address->sa_family == AF_INET6) {
            sockaddr_in6 a6{};
            std::memcpy(&a6, address, sizeof a6);
            found = std::memcmp(&a6.sin6_addr, &v6, sizeof v6) == 0;
        }
    }
    ::freeifaddrs(list);
    return found;
}

bool IsLiveProcess(pid_t Pid) {
    // Signal 0 only checks; EPERM means the process exists but belongs to another user.
    return ::kill(Pid, 0) == 0 || errno == EPERM;
}

// True when the lock link names this machine and a process that is alive.
bool LockLinkNamesLiveProcess(const std::string& LinkPath) {
    const auto target = ReadLink(LinkPath);
    if (!target)
        return false;
    const auto link = ParseLockLink(*target);
    return link && IsAddressOfThisMachine(link->Address) && IsLiveProcess(link->Pid);
}

} // namespace

bool IsThunderbirdProfileLocked(const std::string& ProfileDir) noexcept {
    try {
        if (!HasLockOfAnotherProcess(PosixPathRules::CombinePath(ProfileDir, ".parentlock")))
            return false;
        if (!ThunderbirdMakesLockLink)
            return true;
        return LockLinkNamesLiveProcess(PosixPathRules::CombinePath(ProfileDir, "lock"));
    } catch (...) {
        return false;
    }
}
