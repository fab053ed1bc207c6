// quillmere-copy SOURCE TARGET NAME [--maildir]: the least work any converter has to do, as
// a yardstick for quillmere-convert. It writes the same layout (for each source folder that
// holds .eml files a mailbox, the mailboxes of a folder's children in "<name>.sbd", an empty
// ".msf" beside each mailbox) and copies the bytes of every .eml file into it with read and
// write through one 256 KiB buffer: no separators, no scanning, no checks. Each directory is
// listed once. A mailbox is one file; with --maildir it is a directory of one file per
// message, as the converter's maildir form writes it: each file is written in "<name>/tmp"
// and renamed into "<name>/cur" (renameat2 with RENAME_NOREPLACE where there is one).
// POSIX only; any failure ends it with status 1.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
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

bool Maildir = false;
std::uint64_t LastNumber = 0; // of the message files, numbered as the converter numbers them

int CreateNew(const std::string& Path) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0)
        Fail(Path);
    return Fd;
}

void MakeDirectory(const std::string& Path) {
    if (::mkdir(Path.c_str(), 0777) != 0 && errno != EEXIST)
        Fail(Path);
}

void RenameNew(const std::string& From, const std::string& To) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0)
        return;
#else
    if (::rename(From.c_str(), To.c_str()) == 0)
        return;
#endif
    Fail(To);
}

// The files of one folder as a mailbox: one file, or a directory of message files.
void WriteMailbox(const std::vector<std::string>& Files, const std::string& Mailbox) {
    if (!Maildir) {
        const int Out = CreateNew(Mailbox);
        for (const std::string& File : Files)
            CopyInto(Out, File);
        if (::close(Out) != 0)
            Fail(Mailbox);
        return;
    }
    MakeDirectory(Mailbox);
    MakeDirectory(Mailbox + "/cur");
    MakeDirectory(Mailbox + "/tmp");
    for (const std::string& File : Files) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "/%08" PRIu64 ".eml", ++LastNumber);
        const std::string Scratch = Mailbox + "/tmp" + Name;
        const int Out = CreateNew(Scratch);
        CopyInto(Out, File);
        if (::close(Out) != 0)
            Fail(Scratch);
        RenameNew(Scratch, Mailbox + "/cur" + Name);
    }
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
        WriteMailbox(Files, Mailbox);
        CreateEmpty(Mailbox + ".msf");
    }
    if (Subdirs.empty())
        return;
    const std::string Sbd = Mailbox + ".sbd";
    MakeDirectory(Sbd);
    for (const std::string& Subdir : Subdirs)
        CopyFolder(Subdir, Sbd + '/' + Subdir.substr(Subdir.rfind('/') + 1));
}

} // namespace

int main(int argc, char** argv) {
    Maildir = argc == 5 && std::strcmp(argv[4], "--maildir") == 0;
    if (argc != 4 && !Maildir) {
        std::fputs("Usage: quillmere-copy SOURCE TARGET NAME [--maildir]\n", stderr);
        return 2;
    }
    MakeDirectory(argv[2]);
    CopyFolder(argv[1], std::string(argv[2]) + '/' + argv[3]);
    return 0;
}
