#pragma once
// A file layer that writes nothing: installed with TScopedOsFileSystem, it lets the real
// conversion run as a preview. Reads go to the layer beneath; a directory or file "created",
// a file "deleted", "moved" or "replaced" is only noted (its name, never its content), and
// every later question about that path is answered as if the write had happened, so the run
// takes the same turns and prints the same lines as one that writes.
//
// A write that the system would refuse for lack of room or permission succeeds here: the
// preview cannot know. Like the seam it sits in, it is not thread-safe.

#include "filesystem/OsFileSystem.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class TDryRunOsFileSystem : public TOsFileSystem {
public:
    TDryRunOsFileSystem() : FInner(OsFileSystem()) {}
    explicit TDryRunOsFileSystem(TOsFileSystem& Inner) : FInner(Inner) {}

    TOsEntryKind Kind(const std::string& Path) override;
    TOsEntryKind OwnKind(const std::string& Path) override;
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override;
    bool CreateDirectory(const std::string& Path) override;
    void DeleteFile(const std::string& Path) override;
    void MoveFile(const std::string& Source, const std::string& Dest) override;
    void ReplaceFile(const std::string& Source, const std::string& Dest) override;
    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override;
    std::optional<TFileIdentity> Identity(const std::string& Path) override;
    std::string AbsolutePath(const std::string& Path) override;
    bool DriveExists(char DriveLetter) override;

    // What a path noted by the layer holds now.
    enum class TState { Directory, File, Gone };

private:
    struct TNoted {
        TState State;
        std::string ParentKey;
        std::string Name;    // as written, for listings
        std::uint64_t Index; // the identity a noted directory or file answers with
    };
    // A path as the notes know it: absolute, "." and ".." resolved by name, one delimiter
    // between levels, folded where the system ignores letter case.
    struct TLocated {
        std::string Key;
        std::string ParentKey;
        std::string Name;
    };
    TLocated Locate(const std::string& Path);
    const TNoted* Noted(const std::string& Key) const;
    void Note(const TLocated& Where, TState State);
    // Path is gone: a note of a real entry hides it, a note of our own is dropped.
    void Remove(const std::string& Path);
    bool ParentIsDirectory(const std::string& Path);

    TOsFileSystem& FInner;
    std::map<std::string, TNoted> FNotes;
    std::map<std::string, std::set<std::string>> FChildren; // parent key -> noted child keys
    std::uint64_t FNextIndex = 1;
};
