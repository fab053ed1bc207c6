// Whether a running Thunderbird holds the profile of a target directory: the path rule, the
// lock files made by the test itself, and one real Thunderbird on a throw-away profile.

#include "window/ThunderbirdLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

namespace fs = std::filesystem;
using ::testing::IsEmpty;

#ifndef _WIN32
#include "tests/HeldProfileLock.h"
#endif

namespace {

std::string Utf8(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

// A directory of its own under the system's temporary directory, removed afterwards.
class TTempDir {
public:
    TTempDir() {
        std::random_device random;
        FPath = fs::temp_directory_path() / ("quillmere-tblock-" + std::to_string(random()));
        fs::create_directories(FPath);
    }
    ~TTempDir() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

// ---- which profile a target belongs to ----

#ifdef _WIN32
const std::string Root = "C:\\";
std::string Native(std::string p) {
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return Root + p;
}
#else
const std::string Root = "/";
std::string Native(const std::string& p) {
    return Root + p;
}
#endif

TEST(ThunderbirdLockPath, ProfileIsTheDirectoryAboveMailLocalFolders) {
    struct TCase {
        std::string Target;
        std::vector<std::string> Profiles;
    };
    const std::vector<TCase> cases = {
        {"p/Mail/Local Folders", {"p"}},
        {"p/Mail/Local Folders/", {"p"}},
        {"p/Mail/Local Folders/Converted.sbd/Inbox", {"p"}},
        {"home/u/.thunderbird/x.default/mail/LOCAL FOLDERS/Converted",
         {"home/u/.thunderbird/x.default"}},
        {"a/Mail/Local Folders/b/Mail/Local Folders/c", {"a/Mail/Local Folders/b", "a"}},
        {"p/Mail/Local Folders Backup", {}},
        {"p/Local Folders", {}},
        {"p/Mail", {}},
        {"p/Mail/x/Local Folders", {}},
        {"Local Folders", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const auto& p : c.Profiles)
            expected.push_back(Native(p));
        EXPECT_EQ(ProfileDirsOfTarget(Native(c.Target)), expected) << c.Target;
    }
    EXPECT_THAT(ProfileDirsOfTarget(""), IsEmpty());
}

TEST(ThunderbirdLockPath, RelativeTargetIsTakenFromTheCurrentDirectory) {
    const auto profiles = ProfileDirsOfTarget("Mail/Local Folders");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(fs::path(profiles[0]), fs::current_path());
}

// ---- lock files made by the test ----

// A profile directory with Mail/Local Folders, and the target of a conversion inside it. The
// name is not ASCII, so that a path handed to the system in the wrong encoding shows.
class ThunderbirdLockFiles : public ::testing::Test {
protected:
    TTempDir Temp;
    fs::path Profile = Temp.Path() / fs::path(u8"prófile-日本");
    std::string Target = Utf8(Profile / "Mail" / "Local Folders" / "Converted");

    void SetUp() override { fs::create_directories(Profile / "Mail" / "Local Folders"); }
};

#ifndef _WIN32

// The id of a process that has ended and been reaped.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What Thunderbird writes as the address: the host name's IPv4 address; empty if unknown.
std::string HostNameAddress() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return text;
}

// An IPv4 address of a network interface other than loopback; empty if there is none.
std::string InterfaceAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::string result;
    for (const ifaddrs* e = list; e && result.empty(); e = e->ifa_next) {
        if (!e->ifa_addr || e->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(e->ifa_addr);
        if ((ntohl(address->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        result = text;
    }
    ::freeifaddrs(list);
    return result;
}

TEST_F(ThunderbirdLockFiles, LockedParentLockAndLinkToLiveLocalProcessMeanRunning) {
#ifdef __APPLE__
    GTEST_SKIP() << "macOS Thunderbird makes no lock link";
#endif
    const std::string live = std::to_string(::getpid());
    const std::string dead = std::to_string(DeadPid());
    struct TCase {
        std::string Link; // empty: no link
        bool Held;
        bool Running;
    };
    std::vector<TCase> cases = {
        {"127.0.0.1:+" + live, true, true},   // as Thunderbird writes it
        {"127.0.1.1:+" + live, true, true},   // Debian's usual address of the host name
        {"127.0.0.1:" + live, true, true},    // link made without the fcntl mark
        {"::1:+" + live, true, true},         // IPv6 loopback
        {"127.0.0.1:+" + live, false, false}, // link left by a crash, pid reused
        {"127.0.0.1:+" + dead, true, false},  // process gone
        {"", true, false},                    // no link
        {"192.0.2.7:+" + live, true, false},  // another machine: its pid means nothing here
        {"vm:+" + live, true, false},         // not an address
        {"127.0.0.1:+", true, false},
        {"127.0.0.1:+0", true, false},
        {"127.0.0.1:+-" + live, true, false},
        {"127.0.0.1:+" + live + "x", true, false},
        {"127.0.0.1:+99999999999", true, false},
        {"127.0.0.1", true, false},
        {":+" + live, true, false},
    };
    if (const auto a = HostNameAddress(); !a.empty())
        cases.push_back({a + ":+" + live, true, true});
    if (const auto a = InterfaceAddress(); !a.empty())
        cases.push_back({a + ":+" + live, true, true});

    for (const auto& c : cases) {
        fs::remove(Profile / "lock");
        fs::remove(Profile / ".parentlock");
        std::ofstream(Profile / ".parentlock").close();
        if (!c.Link.empty())
            fs::create_symlink(c.Link, Profile / "lock");
        std::optional<THeldLock> held;
        if (c.Held) {
            held.emplace(Profile / ".parentlock");
            ASSERT_TRUE(held->Held());
        }
        EXPECT_EQ(IsThunderbirdUsingTarget(Target), c.Running)
            << "link '" << c.Link << "', lock " << (c.Held ? "held" : "free");
    }
}

TEST_F(ThunderbirdLockFiles, LockOnlyCountsOnParentLockOfTheTargetsProfile) {
    fs::create_symlink("127.0.0.1:+" + std::to_string(::getpid()), Profile / "lock");
    THeldLock held(Profile / ".parentlock");
    ASSERT_TRUE(held.Held());

    EXPECT_TRUE(IsThunderbirdUsingTarget(Utf8(Profile / "Mail" / "Local Folders")));
    EXPECT_TRUE(IsThunderbirdUsingTarget(Utf8(Profile / "Mail" / "Local Folders" / "a" / "b")));
    EXPECT_FALSE(IsThunderbirdUsingTarget(Utf8(Profile / "Mail" / "Other")));
    EXPECT_FALSE(IsThunderbirdUsingTarget(Utf8(Profile)));

    // A lock on another file of the profile is not Thunderbird's.
    TTempDir other;
    fs::create_directories(other.Path() / "Mail" / "Local Folders");
    fs::create_symlink("127.0.0.1:+" + std::to_string(::getpid()), other.Path() / "lock");
    std::ofstream(other.Path() / ".parentlock").close();
    THeldLock wrongFile(other.Path() / "parent.lock");
    ASSERT_TRUE(wrongFile.Held());
    EXPECT_FALSE(IsThunderbirdUsingTarget(Utf8(other.Path() / "Mail" / "Local Folders")));
}

TEST_F(ThunderbirdLockFiles, OddProfileContentsGiveNotRunning) {
    fs::create_symlink("127.0.0.1:+" + std::to_string(::getpid()), Profile / "lock");
    // .parentlock that is a directory, a FIFO (must not stall the open), or missing.
    fs::create_directory(Profile / ".parentlock");
    EXPECT_FALSE(IsThunderbirdUsingTarget(Target));
    fs::remove(Profile / ".parentlock");
    ASSERT_EQ(::mkfifo((Profile / ".parentlock").c_str(), 0644), 0);
    EXPECT_FALSE(IsThunderbirdUsingTarget(Target));
    fs::remove(Profile / ".parentlock");
    EXPECT_FALSE(IsThunderbirdUsingTarget(Target));
    // A profile directory that does not exist, and a path with a NUL.
    EXPECT_FALSE(IsThunderbirdUsingTarget(Utf8(Temp.Path() / "none" / "Mail" / "Local Folders")));
    EXPECT_FALSE(IsThunderbirdUsingTarget(std::string("/x/Mail/Local Folders\0y", 24)));
}

TEST_F(ThunderbirdLockFiles, CheckLeavesTheProfileAsItWas) {
    const std::string link = "127.0.0.1:+" + std::to_string(::getpid());
    fs::create_symlink(link, Profile / "lock");
    std::ofstream(Profile / ".parentlock").close();
    const auto before = fs::last_write_time(Profile / ".parentlock");

    EXPECT_FALSE(IsThunderbirdUsingTarget(Target)); // lock free
    {
        THeldLock held(Profile / ".parentlock");
        ASSERT_TRUE(held.Held());
        EXPECT_TRUE(IsThunderbirdUsingTarget(Target));
    }
    // The check took no lock: another process can lock the file at once.
    THeldLock again(Profile / ".parentlock");
    EXPECT_TRUE(again.Held());
    EXPECT_EQ(fs::read_symlink(Profile / "lock").string(), link);
    EXPECT_EQ(fs::file_size(Profile / ".parentlock"), 0u);
    EXPECT_EQ(fs::last_write_time(Profile / ".parentlock"), before);
    EXPECT_FALSE(fs::exists(Target));
}

#else // _WIN32

TEST_F(ThunderbirdLockFiles, ParentLockOpenWithoutSharingMeansRunning) {
    const std::wstring path = (Profile / "parent.lock").wstring();
    EXPECT_FALSE(IsThunderbirdUsingTarget(Target)); // no parent.lock

    // As Thunderbird holds it: no sharing, deleted when closed.
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(IsThunderbirdUsingTarget(Target));
    EXPECT_FALSE(IsThunderbirdUsingTarget(Utf8(Profile / "Mail" / "Other")));
    ::CloseHandle(held);
    EXPECT_FALSE(IsThunderbirdUsingTarget(Target));

    // A parent.lock left behind and not open: not running, and the check leaves it there.
    std::ofstream(Profile / "parent.lock").close();
    EXPECT_FALSE(IsThunderbirdUsingTarget(Target));
    EXPECT_TRUE(fs::exists(Profile / "parent.lock"));
}

#endif

// ---- a real Thunderbird ----

#ifdef __linux__

const char* const ThunderbirdBinary = "/usr/bin/thunderbird";

bool CommandSucceeds(const std::string& Command) {
    return std::system(Command.c_str()) == 0;
}

// Preferences that keep a fresh profile quiet and, should the network namespace be missing,
// send every connection to a closed local port.
const char* const OfflinePrefs = R"(user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.socks", "127.0.0.1");
user_pref("network.proxy.socks_port", 9);
user_pref("network.proxy.socks_remote_dns", true);
user_pref("network.proxy.no_proxies_on", "");
user_pref("network.dns.disabled", true);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("app.update.auto", false);
user_pref("app.update.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mail.provider.suppress_dialog_on_startup", true);
user_pref("mailnews.start_page.enabled", false);
)";

// Thunderbird, headless, on its own profile, in a process group of its own that is killed
// (SIGKILL, the way a crash ends it) when this object goes away.
class TThunderbird {
public:
    TThunderbird(const fs::path& Profile, const fs::path& Home, const fs::path& Log) {
        std::vector<std::string> args;
        if (CommandSucceeds("unshare --net true >/dev/null 2>&1"))
            args = {"unshare", "--net"};
        else if (CommandSucceeds("unshare --map-root-user --net true >/dev/null 2>&1"))
            args = {"unshare", "--map-root-user", "--net"};
        FIsolated = !args.empty();
        for (const char* a : {ThunderbirdBinary, "--headless", "--no-remote", "--profile"})
            args.push_back(a);
        args.push_back(Profile.string());

        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        FChild = ::fork();
        if (FChild == 0) {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // the test dying takes this process along
            // Hard stop that outlives the test too: a member of the group that, unless it is
            // killed first with the group, kills the whole group after two minutes.
            if (::fork() == 0) {
                ::sleep(120);
                ::kill(0, SIGKILL);
                ::_exit(0);
            }
            const std::string HomeText = Home.string();
            ::setenv("HOME", HomeText.c_str(), 1);
            ::setenv("TMPDIR", HomeText.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", HomeText.c_str(), 1);
            ::setenv("XDG_CACHE_HOME", HomeText.c_str(), 1);
            ::setenv("MOZ_HEADLESS", "1", 1);
            ::setenv("MOZ_CRASHREPORTER_DISABLE", "1", 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            const int LogFile = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(LogFile, 1);
            ::dup2(LogFile, 2);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        if (FChild > 0)
            ::setpgid(FChild, FChild); // also here, so the group exists before any kill
    }
    ~TThunderbird() { Kill(); }
    TThunderbird(const TThunderbird&) = delete;
    TThunderbird& operator=(const TThunderbird&) = delete;

    bool Started() const { return FChild > 0; }
    bool Isolated() const { return FIsolated; }
    bool Exited() {
        if (FChild > 0 && !FExited)
            FExited = ::waitpid(FChild, nullptr, WNOHANG) == FChild;
        return FChild <= 0 || FExited;
    }
    // Kills every process of the group and reaps them all: this process is their subreaper,
    // so those whose parent died came to it. True when no process of the group is left.
    bool Kill() {
        if (FChild <= 0)
            return true;
        ::killpg(FChild, SIGKILL);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const pid_t reaped = ::waitpid(-FChild, nullptr, WNOHANG);
            if (reaped < 0)
                break; // none of the group is left to wait for
            if (reaped == 0) {
                if (std::chrono::steady_clock::now() > deadline)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        const bool gone = ::killpg(FChild, 0) != 0;
        FChild = -1;
        return gone;
    }

private:
    pid_t FChild = -1;
    bool FExited = false;
    bool FIsolated = false;
};

bool WaitFor(bool Wanted, const std::string& Target, TThunderbird& Tb, std::chrono::seconds Limit) {
    const auto deadline = std::chrono::steady_clock::now() + Limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (IsThunderbirdUsingTarget(Target) == Wanted)
            return true;
        if (Wanted && Tb.Exited())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(ThunderbirdLockReal, RunningThunderbirdIsSeenAndItsCrashIsNot) {
    if (::access(ThunderbirdBinary, X_OK) != 0)
        GTEST_SKIP() << ThunderbirdBinary
                     << " is not installed: no check against a real Thunderbird";
    TTempDir temp;
    const fs::path profile = temp.Path() / "profile";
    const fs::path home = temp.Path() / "home";
    fs::create_directories(profile / "Mail" / "Local Folders");
    fs::create_directories(home);
    std::ofstream(profile / "user.js") << OfflinePrefs;
    const std::string target = Utf8(profile / "Mail" / "Local Folders" / "Converted");
    ASSERT_FALSE(IsThunderbirdUsingTarget(target));

    TThunderbird tb(profile, home, temp.Path() / "thunderbird.log");
    ASSERT_TRUE(tb.Started());
    if (!tb.Isolated())
        std::cout << "[ note     ] no network namespace; the profile's proxy settings keep "
                     "Thunderbird off the network\n";
    const bool seen = WaitFor(true, target, tb, std::chrono::seconds(90));
    std::string log;
    if (!seen) {
        std::ifstream in(temp.Path() / "thunderbird.log");
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(seen) << "Thunderbird's lock was not seen; its output:\n" << log;
    EXPECT_FALSE(IsThunderbirdUsingTarget(Utf8(temp.Path() / "Mail" / "Local Folders")));

    // Killed hard, as by a crash: the lock link stays behind, the fcntl lock goes.
    EXPECT_TRUE(tb.Kill()) << "a Thunderbird process was left running";
    EXPECT_TRUE(fs::is_symlink(profile / "lock"));
    EXPECT_TRUE(WaitFor(false, target, tb, std::chrono::seconds(10)));
    // Even when the link's process id has been given to a live process since.
    fs::remove(profile / "lock");
    fs::create_symlink("127.0.0.1:+" + std::to_string(::getpid()), profile / "lock");
    EXPECT_FALSE(IsThunderbirdUsingTarget(target));
}

#endif // __linux__

} // namespace
