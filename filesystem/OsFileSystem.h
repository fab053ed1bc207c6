#pragma once
// The operating system's side of the file layer, behind one small interface. FileSystem.cpp
// keeps the rules (masks, checks, messages) and calls only this; FileSystem_posix.cpp and
// FileSystem_windows.cpp implement it. Whoever works on files is handed one (the engine by its
// caller): the host's (NativeOsFileSystem), a dry run's that writes nothing, or a test's,
// usually a TForwardingOsFileSystem that fails one call.

#include "filesystem/FileSystem.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class TOsEntryKind {
    Missing,   // nothing there (or a link whose target is gone, for Kind())
    File,      // a regular file, or a link to one (ListDirectory: also a dangling link)
    Directory, // a directory, or a link / junction to one
    Other,     // device, pipe, socket: never listed as a file
    Link,      // a symbolic link, junction or other name surrogate: only from OwnKind
};

// Why a file or folder cannot be made where an entry of another kind stands, the kind as
// OwnKind gives it: "A link stands at that path; links are not followed", "A folder stands
// at that path", "A file stands at that path", "A pipe, socket or device stands at that
// path". Without the path, as the system's error texts come.
std::string InTheWayText(TOsEntryKind Kind);

struct TOsDirEntry {
    std::string Name; // the bare name, never "." or ".."
    TOsEntryKind Kind = TOsEntryKind::Other;
};

// One open file. Every call that fails raises EQuillmereError with the system's text (no
// space left, quota, permission), without the path.
class TOsFile {
public:
    virtual ~TOsFile() = default;
    virtual std::size_t Read(void* Buffer, std::size_t Size) = 0; // 0 at the end
    // The bytes taken; 0 when the system took none without telling why.
    virtual std::size_t Write(const void* Data, std::size_t Size) = 0;
    virtual void SeekToStart() = 0;
    // Random access, as an archive's reader needs it: the next read starts Offset bytes from
    // the start.
    virtual void SeekTo(std::uint64_t Offset) = 0;
    // The time of the last change of the file's content; nothing when the system does not
    // tell. Never raises.
    virtual std::optional<std::chrono::sys_seconds> ModifiedTime() = 0;
    // The file's size in bytes; nothing when the system does not tell. Never raises.
    virtual std::optional<std::uint64_t> Size() { return std::nullopt; }
    // Takes an exclusive lock on the file, held while this file stays open, without waiting:
    // false when another process holds it. The system releases it when the process ends,
    // however it ends (a kill, a crash).
    virtual bool TryLock() = 0;
    // Asks the system to begin writing what was written to the file to disk, without
    // waiting for it (Linux: sync_file_range); a hint that may do nothing and never raises.
    // Called on the open file, it saves opening the file again for it.
    virtual void StartFlush() {}
    virtual void Close() = 0; // called once; the destructor releases a file not closed
};

// Passes every call to a wrapped file; derive from it to fail a read or a write midway.
class TForwardingOsFile : public TOsFile {
public:
    explicit TForwardingOsFile(std::unique_ptr<TOsFile> Inner) : FInner(std::move(Inner)) {}
    std::size_t Read(void* Buffer, std::size_t Size) override { return FInner->Read(Buffer, Size); }
    std::size_t Write(const void* Data, std::size_t Size) override {
        return FInner->Write(Data, Size);
    }
    void SeekToStart() override { FInner->SeekToStart(); }
    void SeekTo(std::uint64_t Offset) override { FInner->SeekTo(Offset); }
    std::optional<std::chrono::sys_seconds> ModifiedTime() override {
        return FInner->ModifiedTime();
    }
    std::optional<std::uint64_t> Size() override { return FInner->Size(); }
    bool TryLock() override { return FInner->TryLock(); }
    void StartFlush() override { FInner->StartFlush(); }
    void Close() override { FInner->Close(); }

protected:
    TOsFile& Inner() { return *FInner; }

private:
    std::unique_ptr<TOsFile> FInner;
};

// Everything written to one file system, put on disk by one call (Linux: syncfs).
class TOsVolumeFlush {
public:
    virtual ~TOsVolumeFlush() = default;
    // Returns when every file and directory entry written to the file system is on disk.
    // Raises the system's text when that fails, and when a write to the file system failed
    // since the flush was made (the disk's own failure, noted while the data was written
    // back).
    virtual void Flush() = 0;
};

class TOsFileSystem {
public:
    virtual ~TOsFileSystem() = default;

    // What is at Path, links followed.
    virtual TOsEntryKind Kind(const std::string& Path) = 0;
    // What is at Path itself: a link is Link, whatever it points to (or whether it points
    // anywhere), and is never followed.
    virtual TOsEntryKind OwnKind(const std::string& Path) = 0;
    // The entries of Dir in enumeration order. Raises the system's text when Dir cannot be
    // listed: not there, no permission, a path too long for the system.
    virtual std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) = 0;
    // The operations below raise EQuillmereError with the system's text when they fail.
    // Creates one directory level.
    virtual void CreateDirectory(const std::string& Path) = 0;
    virtual void DeleteFile(const std::string& Path) = 0;
    // Rename, or copy and delete across volumes; fails when Dest exists.
    virtual void MoveFile(const std::string& Source, const std::string& Dest) = 0;
    // Atomic rename over an existing Dest.
    virtual void ReplaceFile(const std::string& Source, const std::string& Dest) = 0;
    // Renames a file or a directory within its volume, in one step, never over anything at
    // Dest. On disk when it returns where the system can tell (MOVEFILE_WRITE_THROUGH).
    virtual void Rename(const std::string& Source, const std::string& Dest) = 0;
    // Removes an empty directory.
    virtual void RemoveDirectory(const std::string& Path) = 0;
    // True when an open of the file Path holds its lock (TOsFile::TryLock) or, on Windows,
    // holds the file open without sharing, and when the file is there but cannot be opened;
    // false when nothing holds it or nothing is there. Asks once, without waiting.
    virtual bool IsLocked(const std::string& Path) = 0;
    // Returns when what was written to the file or directory Path (a directory: its
    // entries) is on disk: fsync, FlushFileBuffers. Flushing many files costs less when
    // each has been started on its open file (TOsFile::StartFlush): their writes then share
    // the disk's time instead of taking turns.
    virtual void FlushToDisk(const std::string& Path) = 0;
    // The flush of the whole file system that holds the directory Dir, made before the
    // writes it is to cover; nothing where the system has none that tells its failures, or
    // where it may not put everything on disk (a network or user-space file system): then
    // each file and folder is flushed. Never raises.
    virtual std::unique_ptr<TOsVolumeFlush> WatchVolume(const std::string&) { return nullptr; }
    // OpenRead opens an existing file. The create modes make a new regular file and fail
    // when anything at all is at Path (a dangling link too): nothing there is followed,
    // emptied or opened. Clearing the way, and trying again, is the caller's
    // business.
    virtual std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) = 0;

    virtual std::optional<TFileIdentity> Identity(const std::string& Path) = 0;
    virtual std::string AbsolutePath(const std::string& Path) = 0;
    // False when the path names a drive that does not exist (always true without drives).
    virtual bool DriveExists(char DriveLetter) = 0;
};

// The implementation of the host system.
TOsFileSystem& NativeOsFileSystem();

// Passes every call to another implementation (by default the host's). Derive from it and
// override the call that should fail.
class TForwardingOsFileSystem : public TOsFileSystem {
public:
    TForwardingOsFileSystem() : FInner(NativeOsFileSystem()) {}
    explicit TForwardingOsFileSystem(TOsFileSystem& Inner) : FInner(Inner) {}

    TOsEntryKind Kind(const std::string& Path) override { return FInner.Kind(Path); }
    TOsEntryKind OwnKind(const std::string& Path) override { return FInner.OwnKind(Path); }
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
        return FInner.ListDirectory(Dir);
    }
    void CreateDirectory(const std::string& Path) override { FInner.CreateDirectory(Path); }
    void DeleteFile(const std::string& Path) override { FInner.DeleteFile(Path); }
    void MoveFile(const std::string& Source, const std::string& Dest) override {
        FInner.MoveFile(Source, Dest);
    }
    void ReplaceFile(const std::string& Source, const std::string& Dest) override {
        FInner.ReplaceFile(Source, Dest);
    }
    void Rename(const std::string& Source, const std::string& Dest) override {
        FInner.Rename(Source, Dest);
    }
    void RemoveDirectory(const std::string& Path) override { FInner.RemoveDirectory(Path); }
    bool IsLocked(const std::string& Path) override { return FInner.IsLocked(Path); }
    void FlushToDisk(const std::string& Path) override { FInner.FlushToDisk(Path); }
    std::unique_ptr<TOsVolumeFlush> WatchVolume(const std::string& Dir) override {
        return FInner.WatchVolume(Dir);
    }
    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        return FInner.OpenFile(Path, Mode);
    }
    std::optional<TFileIdentity> Identity(const std::string& Path) override {
        return FInner.Identity(Path);
    }
    std::string AbsolutePath(const std::string& Path) override { return FInner.AbsolutePath(Path); }
    bool DriveExists(char DriveLetter) override { return FInner.DriveExists(DriveLetter); }

protected:
    TOsFileSystem& Inner() { return FInner; }

private:
    TOsFileSystem& FInner;
};
