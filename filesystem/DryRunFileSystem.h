#pragma once
// A file layer that writes nothing: handed to the conversion in place of the host's, it lets
// the real conversion run as a preview. Reads go to the layer beneath; a directory or file
// "created", a file "deleted", "moved" or "replaced" is only noted (its name, never its content),
// and every later question about that path is answered as if the write had happened, so the run
// takes the same turns and prints the same lines as one that writes.
//
// A write that the system would refuse for lack of room or permission succeeds here: the
// preview cannot know. A folder it noted moves (Rename) with everything noted in it; a folder
// on disk is seen at its new name without what it holds (the run never moves one). It is not
// thread-safe: one run works through it at a time.
//
// Over nothing, keeping what is written, the same layer is the file system in memory of the
// tests (TMemoryOsFileSystem below).

#include "filesystem/OsFileSystem.h"
#include "filesystem/PathRules.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the layer compares and accepts the names it notes. Host: as the host's file systems
// do. Windows: as Windows does on any host, so that a test on Linux meets it: letter case is
// ignored as NTFS ignores it (Unicode's simple upper-casing), and a name that Windows
// programs cannot open (a device name, with an extension too, or one that ends in a full
// stop or a blank) is refused with Windows's text for it.
enum class TNameRules { Host, Windows };

class TDryRunOsFileSystem : public TOsFileSystem {
public:
    TDryRunOsFileSystem() : FInner(NativeOsFileSystem()) {}
    explicit TDryRunOsFileSystem(TOsFileSystem& Inner, TNameRules Rules = TNameRules::Host)
        : FInner(Inner), FRules(Rules) {}

    TOsEntryKind Kind(const std::string& Path) override;
    TOsEntryKind OwnKind(const std::string& Path) override;
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override;
    void CreateDirectory(const std::string& Path) override;
    void DeleteFile(const std::string& Path) override;
    void MoveFile(const std::string& Source, const std::string& Dest) override;
    void ReplaceFile(const std::string& Source, const std::string& Dest) override;
    void Rename(const std::string& Source, const std::string& Dest) override;
    void RemoveDirectory(const std::string& Path) override;
    bool IsLocked(const std::string& Path) override; // a file it noted: never
    void FlushToDisk(const std::string&) override {} // nothing was written
    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override;
    std::optional<TFileIdentity> Identity(const std::string& Path) override;
    std::string AbsolutePath(const std::string& Path) override;
    bool DriveExists(char DriveLetter) override;

    // What a path noted by the layer holds now; Passage: nothing noted there itself, only
    // below it (a real directory that the run wrote into).
    enum class TState { Passage, Directory, File, Gone };

protected:
    // What the layer's files hold: nothing (a preview keeps no content), or what is written.
    enum class TContent { Dropped, Kept };
    TDryRunOsFileSystem(TOsFileSystem& Inner, TNameRules Rules, TContent Content)
        : FInner(Inner), FRules(Rules), FContent(Content) {}

private:
    // The notes form a tree of names, one node per level, so that every name is kept once,
    // not once in every path below it.
    struct TNode {
        TState State = TState::Passage;
        std::string Name; // as written, for listings; empty when it equals the key
        std::map<std::string, TNode, std::less<>> Children; // by key: the name, case folded
        std::shared_ptr<std::string> Bytes;                 // a file's, when content is kept
    };
    std::string Folded(const std::string& Name) const;
    // Raises Windows's text for a name it refuses, under the Windows rules.
    void CheckName(const std::string& Path) const;
    // The open file of a noted file: nothing kept, or its bytes, to read or to write.
    std::unique_ptr<TOsFile> FileOf(const TNode& Node) const;
    // A path as the notes know it: absolute, split into its root and its names, "." and ".."
    // resolved by name.
    using TLocated = TPathLevels;
    TLocated Locate(const std::string& Path);
    TNode* Noted(const TLocated& Where); // the node of Where, if any
    const TNode* NotedAt(const std::string& Path);
    TNode& Note(const TLocated& Where, TState State);
    // Path is gone: a note of a real entry hides it, a note of our own is dropped.
    void Remove(const std::string& Path);
    bool ParentIsDirectory(const std::string& Path);

    TOsFileSystem& FInner;
    TNameRules FRules = TNameRules::Host;
    TContent FContent = TContent::Dropped;
    TNode FTop; // its children: the roots of the paths noted
};

// A file system held wholly in memory, for tests: the layer above over nothing, keeping
// what is written. Paths are the host's; its root ("/", or "C:\\" on Windows) is there from
// the start, and a relative path lies below it. A file's time of last change is unknown.
class TMemoryOsFileSystem : public TDryRunOsFileSystem {
public:
    explicit TMemoryOsFileSystem(TNameRules Rules = TNameRules::Host);

    static const char* const Root;
};
