// quillmere-copy SOURCE TARGET NAME: the least work any converter has to do, as a yardstick
// for quillmere-convert. It writes the same layout (one file per source folder that holds
// .eml files, the mailbox of a folder's children in "<name>.sbd", an empty ".msf" beside
// each mailbox) and copies the bytes of every .eml file into it with read and write through
// one 256 KiB buffer: no separators, no scanning, no checks. Each directory is listed once.
// POSIX only; any failure ends it with status 1.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BufferSize = 256 * 1024;
char Buffer[BufferSize];

[[noreturn]] void Fail(const std::string& What) {
    std::fprintf(stderr, "quillmere-copy: %s: %s\n", What.c_str(), std::strerror(errno));
    std::exit(1);
}

bool IsEml(const char* Name) {
    const std::size_t Length = std::strlen(Name);
    return Length >= 4 && strcasecmp(Name + Length - 4, ".eml") == 0;
}

void CopyInto(int Out, const std::string& Path) {
    const int In = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (In < 0)
        Fail(Path);
    for (;;) {
        const ssize_t N = ::read(In, Buffer, BufferSize);
        if (N < 0)
            Fail(Path);
        if (N == 0)
            break;
        for (ssize_t Done = 0; Done < N;) {
            const ssize_t W = ::write(Out, Buffer + Done, static_cast<std::size_t>(N - Done));
            if (W <= 0)
                Fail("write");
            Done += W;
        }
    }
    ::close(In);
}

void CreateEmpty(const std::string& Path) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Fd < 0)
        Fail(Path);
    ::close(Fd);
}

// Source folder Dir becomes mailbox Mailbox (a path without extension).
void CopyFolder(const std::string& Dir, const std::string& Mailbox) {
    std::vector<std::string> Files, Subdirs;
    DIR* Handle = ::opendir(Dir.c_str());
    if (!Handle)
        Fail(Dir);
    while (const dirent* Entry = ::readdir(Handle)) {
        const char* Name = Entry->d_name;
        if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
            continue;
        unsigned char Type = Entry->d_type;
        if (Type == DT_UNKNOWN || Type == DT_LNK) {
            struct stat St {};
            if (::fstatat(::dirfd(Handle), Name, &St, 0) != 0)
                continue;
            Type = S_ISDIR(St.st_mode) ? DT_DIR : S_ISREG(St.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (Type == DT_DIR)
            Subdirs.push_back(Dir + '/' + Name);
        else if (Type == DT_REG && IsEml(Name))
            Files.push_back(Dir + '/' + Name);
    }
    ::closedir(Handle);

    if (!Files.empty()) {
        const int Out = ::open(Mailbox.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (Out < 0)
            Fail(Mailbox);
        for (const std::string& File : Files)
            CopyInto(Out, File);
        if (::close(Out) != 0)
            Fail(Mailbox);
        CreateEmpty(Mailbox + ".msf");
    }
    if (Subdirs.empty())
        return;
    const std::string Sbd = Mailbox + ".sbd";
    if (::mkdir(Sbd.c_str(), 0777) != 0 && errno != EEXIST)
        Fail(Sbd);
    for (const std::string& Subdir : Subdirs)
        CopyFolder(Subdir, Sbd + '/' + Subdir.substr(Subdir.rfind('/') + 1));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Usage: quillmere-copy SOURCE TARGET NAME\n", stderr);
        return 2;
    }
    if (::mkdir(argv[2], 0777) != 0 && errno != EEXIST)
        Fail(argv[2]);
    CopyFolder(argv[1], std::string(argv[2]) + '/' + argv[3]);
    return 0;
}
