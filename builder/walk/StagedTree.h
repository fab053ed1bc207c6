#pragma once
// Where a conversion is written until it is complete: one directory of the target whose
// name begins with a full stop, which Thunderbird neither shows nor touches, scratch files
// included. A lock file in it tells the directory of a running conversion from one that a
// run left when it died (a power cut, a kill), which the next run removes.
//
// Publishing moves the staged entries into the target, the main folder's own entry last
// (its mailbox file, or its maildir folder): Thunderbird finds a folder by that entry and
// shows a ".sbd" directory or a ".msf" file without it as nothing, so at every moment it
// would find either nothing of the conversion or all of it.

#include "builder/message/StopRequest.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view StagingPrefix = ".quillmere-staging-";

// The name of the staging directory for a main folder named RootName.
std::string StagingName(const std::string& RootName);

// True when a running conversion holds the staging directory at Path in System.
bool IsHeldByLiveRun(TOsFileSystem& System, const std::string& Path);

// Removes every entry of TargetDir whose name begins with StagingPrefix and that no running
// conversion holds, and calls Removed with its path for each. Raises the error of a removal
// that fails.
void RemoveDeadStagings(TOsFileSystem& System, const std::string& TargetDir,
                        const std::function<void(const std::string&)>& Removed);

class TStagedTree {
public:
    // Creates and locks the staging directory for RootName in TargetDir (which exists):
    // StagingName(RootName), or that name followed by " (2)", " (3)", ... while other
    // running conversions hold it. Everything is written, moved and removed in System.
    TStagedTree(TOsFileSystem& System, const std::string& TargetDir, const std::string& RootName);
    // Removes the staging directory and everything in it unless it was published. Never
    // raises.
    ~TStagedTree();
    TStagedTree(const TStagedTree&) = delete;
    TStagedTree& operator=(const TStagedTree&) = delete;

    // The directory the conversion writes into, as TargetDir is for the user.
    const std::string& Dir() const { return FDir; }

    // A run that wrote at least this many files and folders puts its tree on disk with one
    // flush of the file system where the system offers one (TOsFileSystem::WatchVolume):
    // flushed one by one, each would wait for the disk in turn. A smaller run flushes each,
    // which never waits for what other programs wrote to the same disk.
    static constexpr std::uint64_t VolumeFlushEntries = 64;

    // Puts every file and folder of the staged tree on disk: with one flush of the file
    // system when the run wrote about Entries (files and folders) of at least
    // VolumeFlushEntries, else folder by folder (its files, then the folder itself). The
    // writers begin each file's writing when they close it (TFileStream::StartFlush). Checks
    // Stop before, and between the folders.
    void FlushToDisk(const TStopRequest* Stop, std::uint64_t Entries);

    // Moves the staged tree into the target under RootName, the main folder's entry last,
    // and puts the target's new entries on disk; then removes the staging directory. When
    // RootName has become taken in the target meanwhile (another program, another run), the
    // tree goes under the first free stamped name (TTargetNames::Stamped with Now) and no
    // entry of the target is ever replaced. Returns the name it was published under.
    std::string Publish(const std::string& RootName, const TLocalTime& Now);

private:
    TOsFileSystem& FSystem;
    std::string FTargetDir;
    std::string FDir;
    std::optional<TFileStream> FLock;
    std::unique_ptr<TOsVolumeFlush> FVolume; // made before the first write, or nothing
    bool FPublished = false;
};
