#pragma once
// A file layer that notes every call it passes on, by the call's name and its path (the
// source of a move), so that a test can pin how many calls a run makes, and where. Of the
// calls on an open file it notes StartFlush (with the file's path); of a volume flush its
// Flush ("FlushVolume", with the folder it was made for).

#include "filesystem/OsFileSystem.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TRecordingOsFileSystem : public TForwardingOsFileSystem {
public:
    struct TCall {
        std::string Name; // "Kind", "OwnKind", "ListDirectory", ...
        std::string Path;
    };

    using TForwardingOsFileSystem::TForwardingOsFileSystem;

    const std::vector<TCall>& Calls() const { return FCalls; }
    void Forget() { FCalls.clear(); }

    TOsEntryKind Kind(const std::string& Path) override {
        Note("Kind", Path);
        return TForwardingOsFileSystem::Kind(Path);
    }
    TOsEntryKind OwnKind(const std::string& Path) override {
        Note("OwnKind", Path);
        return TForwardingOsFileSystem::OwnKind(Path);
    }
    std::vector<TOsDirEntry> ListDirectory(const std::string& Dir) override {
        Note("ListDirectory", Dir);
        return TForwardingOsFileSystem::ListDirectory(Dir);
    }
    void CreateDirectory(const std::string& Path) override {
        Note("CreateDirectory", Path);
        TForwardingOsFileSystem::CreateDirectory(Path);
    }
    void DeleteFile(const std::string& Path) override {
        Note("DeleteFile", Path);
        TForwardingOsFileSystem::DeleteFile(Path);
    }
    void MoveFile(const std::string& Source, const std::string& Dest) override {
        Note("MoveFile", Source);
        TForwardingOsFileSystem::MoveFile(Source, Dest);
    }
    void ReplaceFile(const std::string& Source, const std::string& Dest) override {
        Note("ReplaceFile", Source);
        TForwardingOsFileSystem::ReplaceFile(Source, Dest);
    }
    void Rename(const std::string& Source, const std::string& Dest) override {
        Note("Rename", Source);
        TForwardingOsFileSystem::Rename(Source, Dest);
    }
    void RemoveDirectory(const std::string& Path) override {
        Note("RemoveDirectory", Path);
        TForwardingOsFileSystem::RemoveDirectory(Path);
    }
    bool IsLocked(const std::string& Path) override {
        Note("IsLocked", Path);
        return TForwardingOsFileSystem::IsLocked(Path);
    }
    void FlushToDisk(const std::string& Path) override {
        Note("FlushToDisk", Path);
        TForwardingOsFileSystem::FlushToDisk(Path);
    }
    std::unique_ptr<TOsVolumeFlush> WatchVolume(const std::string& Dir) override {
        Note("WatchVolume", Dir);
        std::unique_ptr<TOsVolumeFlush> Inner = TForwardingOsFileSystem::WatchVolume(Dir);
        if (!Inner)
            return nullptr;
        return std::make_unique<TRecordingVolumeFlush>(*this, Dir, std::move(Inner));
    }
    std::unique_ptr<TOsFile> OpenFile(const std::string& Path, TFileStream::TMode Mode) override {
        Note("OpenFile", Path);
        return std::make_unique<TRecordingFile>(*this, Path,
                                                TForwardingOsFileSystem::OpenFile(Path, Mode));
    }
    std::optional<TFileIdentity> Identity(const std::string& Path) override {
        Note("Identity", Path);
        return TForwardingOsFileSystem::Identity(Path);
    }
    std::string AbsolutePath(const std::string& Path) override {
        Note("AbsolutePath", Path);
        return TForwardingOsFileSystem::AbsolutePath(Path);
    }
    bool DriveExists(char DriveLetter) override {
        Note("DriveExists", std::string(1, DriveLetter));
        return TForwardingOsFileSystem::DriveExists(DriveLetter);
    }

    void Note(const char* Name, const std::string& Path) { FCalls.push_back({Name, Path}); }

private:
    class TRecordingFile : public TForwardingOsFile {
    public:
        TRecordingFile(TRecordingOsFileSystem& Owner, std::string Path,
                       std::unique_ptr<TOsFile> Inner)
            : TForwardingOsFile(std::move(Inner)), FOwner(Owner), FPath(std::move(Path)) {}
        void StartFlush() override {
            FOwner.Note("StartFlush", FPath);
            TForwardingOsFile::StartFlush();
        }

    private:
        TRecordingOsFileSystem& FOwner;
        std::string FPath;
    };
    class TRecordingVolumeFlush : public TOsVolumeFlush {
    public:
        TRecordingVolumeFlush(TRecordingOsFileSystem& Owner, std::string Dir,
                              std::unique_ptr<TOsVolumeFlush> Inner)
            : FOwner(Owner), FDir(std::move(Dir)), FInner(std::move(Inner)) {}
        void Flush() override {
            FOwner.Note("FlushVolume", FDir);
            FInner->Flush();
        }

    private:
        TRecordingOsFileSystem& FOwner;
        std::string FDir;
        std::unique_ptr<TOsVolumeFlush> FInner;
    };

    std::vector<TCall> FCalls;
};
