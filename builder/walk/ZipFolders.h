#pragma once
// The source tree's file system with every zip archive in it read as a folder: a file
// "Export.zip" at or below the source folder is a directory whose entries are the archive's
// tree (the folders its entry names imply), so that the listing, the readers of every kind of
// saved mail and the walk read inside it as they read the disk, and nothing is unpacked. A
// zip inside such a folder is a folder too, one level deep: a zip inside that is a plain file.
// Everything outside the source folder, the target above all, passes through unchanged.
//
// Entries open as files that stream them, checked whole first (ZipArchive.h): one that cannot
// be read raises EZipEntryError with the reason. Inside an archive nothing can be written.
// The tree's names are the entries' names with what the file layer refuses in a Windows path
// made '_', and
// a file whose name is taken in its folder numbered ("a (2).eml"), so that every entry is
// read.

#include "filesystem/OsFileSystem.h"
#include "i18n/UserText.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TStopRequest;
class TZipArchive;
enum class TZipNameReading;

// True for a name that ends in ".zip", in any case of the letters.
bool IsZipName(const std::string& Name);

class TZipFolders : public TForwardingOsFileSystem {
public:
    // Zip archives at or below SourceDir (as the walk names its paths, built from it with
    // CombinePath) are folders. Stop is checked while a large entry is checked; may be null.
    TZipFolders(TOsFileSystem& Inner, std::string SourceDir, const TStopRequest* Stop = nullptr);
    ~TZipFolders() override;

    // True when Path is a zip archive read as a folder: its folder is named without ".zip".
    bool IsArchive(const std::string& Path) const;
    // True when Path lies inside an archive read as a folder.
    bool IsInsideArchive(const std::string& Path);
    // One line for each name in the archives read so far that was not plain ASCII, with how
    // it was read; each line once, then taken.
    std::vector<TUserText> TakeNameNotes();

    TOsEntryKind Kind(const std::string& Path) override;
    TOsEntryKind OwnKind(const std::string& Path) override;
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override;
    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override;
    std::optional<TFileIdentity> Identity(const std::string& Path) override;
    bool IsLocked(const std::string& Path) override;
    void CreateDirectory(const std::string& Path) override;
    void DeleteFile(const std::string& Path) override;
    void MoveFile(const std::string& Source, const std::string& Dest) override;
    void ReplaceFile(const std::string& Source, const std::string& Dest) override;
    void Rename(const std::string& Source, const std::string& Dest) override;
    void RemoveDirectory(const std::string& Path) override;
    void FlushToDisk(const std::string& Path) override;

private:
    static constexpr std::size_t NoDirectory = static_cast<std::size_t>(-1);
    // A name in a folder of an archive: a folder of the tree, or a file and its entry.
    struct TChild {
        std::string Name;
        std::uint64_t Entry = 0;
        std::size_t Directory = NoDirectory;
    };
    struct TDirectory {
        std::vector<TChild> Children; // sorted by name once the tree is read
    };
    // One archive read as a folder, opened when it is first looked into.
    struct TMount {
        std::string Path;
        int Depth = 0;           // 0 for an archive on disk, 1 for one inside it
        TMount* Outer = nullptr; // the archive holding this one
        std::uint64_t OuterIndex = 0;
        bool Opened = false;
        std::optional<std::string> Failure; // why it cannot be read
        std::unique_ptr<TZipArchive> Archive;
        std::vector<TDirectory> Directories;                      // [0] the archive's top
        std::unordered_map<std::string, std::size_t> DirectoryAt; // "a/b" to its index
    };
    // What a path inside an archive names.
    struct TInside {
        TMount* Mount = nullptr;
        std::string Name; // the names below the archive joined by '/'; empty for its top
    };

    bool UnderSource(const std::string& Path) const;
    TMount* FindMount(const std::string& Path, std::string* Rest) const;
    std::optional<TInside> Inside(const std::string& Path);
    void MountArchivesOnTheWay(const std::string& Path);
    TMount& AddMount(const std::string& Path, TMount* Outer, std::uint64_t OuterIndex);
    bool Open(TMount& Mount);
    void ReadTree(TMount& Mount);
    static void SortAndSeparate(std::vector<TChild>& Children);
    void NoteName(const TMount& Mount, const std::string& Name, TZipNameReading Reading);
    // The file Name ("a/b/c.eml") of Mount; null when there is none.
    static const TChild* FileAt(const TMount& Mount, const std::string& Name);
    TOsEntryKind KindInside(const TInside& Where);
    void RefuseInside(const std::string& Path);

    std::string FSourceDir;
    const TStopRequest* FStop;
    std::map<std::string, std::unique_ptr<TMount>> FMounts;
    std::vector<TUserText> FNameNotes;
};
