#pragma once
// Path, directory and file operations used by the engine and the window. Paths are UTF-8
// strings; they are converted to the operating system's form only inside the file layer.
// Failures raise EQuillmereError with the message the user sees.
//
// Every operation that touches the file system takes the layer it goes through
// (OsFileSystem.h) as its first argument: the engine works through the one its caller hands
// in (the host's, a dry run's that writes nothing, a test's). The form without that argument
// works on the host's own file system.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TOsFileSystem;
class TOsVolumeFlush;

#ifdef _WIN32
// <windows.h> defines macros with some of the names below (DeleteFile -> DeleteFileW, ...);
// a file that includes it first still gets these functions.
#undef DeleteFile
#undef MoveFile
#undef ReplaceFile
#undef CreateDirectory
#undef RemoveDirectory
#endif

// Joins two path parts with the host's rules (see PathRules.h). An empty part gives the
// other; a rooted Name is returned unchanged. Raises "Invalid characters in path".
std::string CombinePath(const std::string& Base, const std::string& Name);

// True when a directory / a file (anything but a directory) is at Path; links are followed.
bool DirectoryExists(TOsFileSystem& System, const std::string& Path);
bool FileExists(TOsFileSystem& System, const std::string& Path);
bool DirectoryExists(const std::string& Path);
bool FileExists(const std::string& Path);

// True when anything at all stands at Path itself: a file, a folder, a pipe, a socket, a
// device, or a link (one that leads nowhere too), never followed.
bool AnyEntryAt(TOsFileSystem& System, const std::string& Path);
bool AnyEntryAt(const std::string& Path);

// Creates Path and every missing parent when it is not a directory yet. A level that cannot
// be created raises "Cannot create folder "<absolute path>". <reason>", CR LF,
// "[<absolute path>]".
void EnsureDirectory(TOsFileSystem& System, const std::string& Path);
void EnsureDirectory(const std::string& Path);

// Creates the directory Relative below Base level by level, Base itself as EnsureDirectory
// does (Base may be reached through links: the user chose it). Every level below Base that
// exists already must be a directory of its own: a link there (even to a directory), a
// file, a pipe or a device raises "Cannot create folder "<absolute path>". <reason>", CR LF,
// "[<absolute path>]", so that nothing below Base is ever written somewhere else.
void EnsureDirectoryInside(TOsFileSystem& System, const std::string& Base,
                           const std::string& Relative);
void EnsureDirectoryInside(const std::string& Base, const std::string& Relative);

// What one enumeration of Dir gives: the bare names of the plain files matching Mask ('*',
// '?', ASCII letters in either case) and of the subdirectories, each list in name order
// (NameOrder.h), whatever order the file system lists them in. A Dir the system does not
// list (no permission, a path too long for it, gone) gives empty lists and the system's
// reason, without the path: the caller names it.
struct TFolderListing {
    std::vector<std::string> FileNames;
    std::vector<std::string> SubdirectoryNames;
    std::optional<std::string> Unreadable;
};
TFolderListing ListFolder(TOsFileSystem& System, const std::string& Dir, const std::string& Mask);
TFolderListing ListFolder(const std::string& Dir, const std::string& Mask);

// Raises ListFolder's "The specified path was not found" when Dir is no directory (any
// longer).
void RequireDirectory(TOsFileSystem& System, const std::string& Dir);
void RequireDirectory(const std::string& Dir);

// The files or the subdirectories of ListFolder, each as CombinePath(Dir, name). A missing
// Dir raises "The specified path was not found"; an unreadable one lists as empty.
std::vector<std::string> ListFiles(TOsFileSystem& System, const std::string& Dir,
                                   const std::string& Mask);
std::vector<std::string> ListSubdirectories(TOsFileSystem& System, const std::string& Dir);
std::vector<std::string> ListFiles(const std::string& Dir, const std::string& Mask);
std::vector<std::string> ListSubdirectories(const std::string& Dir);

// True when Name matches Mask as ListFiles matches names.
bool MatchesMask(const std::string& Name, const std::string& Mask);

std::string ExtractFileName(const std::string& Path);
std::string ExcludeTrailingPathDelimiter(const std::string& Path);

void DeleteFile(TOsFileSystem& System, const std::string& Path);
void DeleteFile(const std::string& Path);
// Moves the file Source: rename (or copy and delete across volumes); refuses an existing
// Dest. A failure is named after the move: "The specified file was not found" (no file at
// Source), "The specified file already exists" (anything at Dest, a dangling link too), "The
// specified path was not found" (no folder for Dest), else the system's text.
void MoveFile(TOsFileSystem& System, const std::string& Source, const std::string& Dest);
void MoveFile(const std::string& Source, const std::string& Dest);
// Puts Source in place of Dest in one step (atomic rename over an existing Dest). A link at
// Dest is replaced itself, never followed; a directory, pipe, socket or device there, or a
// failure of the system's rename, raises "Cannot replace file "<absolute path>". <reason>",
// CR LF, "[<absolute path>]".
void ReplaceFile(TOsFileSystem& System, const std::string& Source, const std::string& Dest);
void ReplaceFile(const std::string& Source, const std::string& Dest);

// Identity of a directory (device and inode, or volume and 128-bit file ID), links
// followed; nothing when it cannot be had or the system gives an ID of 0 (no ID: some file
// systems and network redirectors report that). Used to notice a walk that comes back to
// where it was.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;     // the inode, or the low half of the file ID
    std::uint64_t IndexHigh = 0; // the high half of a 128-bit file ID (ReFS); 0 elsewhere
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
    friend auto operator<=>(const TFileIdentity&, const TFileIdentity&) = default;
};
std::optional<TFileIdentity> DirectoryIdentity(TOsFileSystem& System, const std::string& Path);
std::optional<TFileIdentity> DirectoryIdentity(const std::string& Path);

// Renames the file or folder Source to Dest in one step, within one volume, and never over
// anything at Dest: "The specified file already exists". A failure of the system's rename
// raises "Cannot rename "<absolute path>". <reason>", CR LF, "[<absolute path>]".
void RenameEntry(TOsFileSystem& System, const std::string& Source, const std::string& Dest);
void RenameEntry(const std::string& Source, const std::string& Dest);

// Removes Path and everything below it: a link is removed itself, never followed. Nothing
// at Path: nothing to do. A failure raises "Cannot delete "<absolute path>". <reason>",
// CR LF, "[<absolute path>]", naming the entry that could not go.
void RemoveTree(TOsFileSystem& System, const std::string& Path);
void RemoveTree(const std::string& Path);

// Returns when what was written to the files and folders Paths, all closed, is on disk (a
// folder: its entries, so that a file's name lasts as long as its content), one after the
// other: a file whose writing was begun when it was closed (TFileStream::StartFlush) is
// mostly waited for. A failure raises "Cannot write "<absolute path>" to disk. <reason>",
// CR LF, "[<absolute path>]".
void FlushToDisk(TOsFileSystem& System, const std::vector<std::string>& Paths);
void FlushToDisk(const std::vector<std::string>& Paths);
// TOsFileSystem::IsLocked: whether another open of the file Path holds its lock
// (TFileStream::TryLock); false when nothing is at Path. Never waits.
bool IsFileLocked(TOsFileSystem& System, const std::string& Path);
bool IsFileLocked(const std::string& Path);

// TOsVolumeFlush::Flush with a failure named for the folder Dir that was to reach the disk:
// "Cannot write "<absolute path>" to disk. <reason>", CR LF, "[<absolute path>]".
void FlushVolume(TOsFileSystem& System, TOsVolumeFlush& Volume, const std::string& Dir);

// Absolute form of Path against the current directory, not normalised beyond that.
std::string AbsolutePath(TOsFileSystem& System, const std::string& Path);
std::string AbsolutePath(const std::string& Path);
// AbsolutePath, or Path as it was given when that fails (no current directory): for a
// message that names a path.
std::string AbsolutePathOrAsGiven(TOsFileSystem& System, const std::string& Path);
std::string AbsolutePathOrAsGiven(const std::string& Path);

// An open file; closed when the object goes away.
//
// The create modes never follow a link, never open what is in the way and never empty a
// file in place (it might have other names, outside the target): an earlier regular file is
// removed and a new one made. Anything else at the path raises a text saying what stands
// there (OsFileSystem.h, InTheWayText) without the path, as the system's error texts come;
// the caller names the path.
class TFileStream {
public:
    enum class TMode {
        OpenRead,      // existing file, read only, others may read too
        CreateWrite,   // a new file, read and write, no sharing; a link there is refused
        CreateScratch, // as CreateWrite, for a file of the program's own (a ".tmp"): a link
                       // there is stale and is removed too (the link, not what it names)
    };
    // Raises the system's error text.
    TFileStream(TOsFileSystem& System, const std::string& Path, TMode Mode);
    TFileStream(const std::string& Path, TMode Mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Up to Size bytes; 0 at the end of the file. Raises the system's error text.
    std::size_t Read(void* Buffer, std::size_t Size);
    // All bytes, or "Stream write error: <the system's reason>", CR LF, "[<absolute path>]"
    // ("Stream write error" alone when the system gives no reason).
    void Write(const void* Data, std::size_t Size);
    void SeekToStart();
    // The time of the last change of the file's content; nothing when it cannot be had.
    std::optional<std::chrono::sys_seconds> ModifiedTime();
    // TOsFile::TryLock: an exclusive lock held while the stream stays open; false when
    // another process holds it.
    bool TryLock();
    // TOsFile::StartFlush: the system begins writing what was written to disk, without
    // waiting for it. A hint; never raises.
    void StartFlush() noexcept;
    // Idempotent; a failure the system reports while closing raises as Write does.
    void Close();

    class TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};
