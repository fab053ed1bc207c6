#include "filesystem/DryRunFileSystem.h"

#include "filesystem/Error.h"
#include "filesystem/PathRules.h"
#include "filesystem/Platform.h"

#include <limits>
#include <vector>

namespace {

const char* const PathNotFound = "The specified path was not found";
const char* const FileNotFound = "The specified file was not found";
const char* const FileAlreadyExists = "The specified file already exists";

// The device number a noted directory or file answers with: no real one has it, so a noted
// directory is never taken for one the walk has met.
constexpr std::uint64_t NotedDevice = std::numeric_limits<std::uint64_t>::max();

const char Separator = NativePathRules::IsDelimiter('\\') ? '\\' : '/';

// Takes every write and keeps none; reads nothing.
class TNothingFile final : public TOsFile {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t Size) override { return Size; }
    void SeekToStart() override {}
    void Close() override {}
};

// What a noted path holds; a link is never noted, so its own kind and the followed one agree.
TOsEntryKind KindOf(TDryRunOsFileSystem::TState State) {
    switch (State) {
    case TDryRunOsFileSystem::TState::Directory:
        return TOsEntryKind::Directory;
    case TDryRunOsFileSystem::TState::File:
        return TOsEntryKind::File;
    default:
        return TOsEntryKind::Missing;
    }
}

std::string Folded(const std::string& Path) {
    return FileNamesIgnoreCase() ? FileNameCaseKey(Path) : Path;
}

std::string Joined(const std::string& Root, const std::vector<std::string>& Names,
                   std::size_t Count) {
    std::string Path = Root;
    for (std::size_t I = 0; I < Count; ++I) {
        if (!Path.empty() && !NativePathRules::IsDelimiter(Path.back()))
            Path += Separator;
        Path += Names[I];
    }
    return Path;
}

} // namespace

TDryRunOsFileSystem::TLocated TDryRunOsFileSystem::Locate(const std::string& Path) {
    std::string Rest;
    try {
        Rest = FInner.AbsolutePath(Path);
    } catch (const EQuillmereError&) { // no current directory: the path as it was given
        Rest = Path;
    }
    // Level by level from the end, as the path rules split it, down to the root.
    std::vector<std::string> Reversed;
    for (;;) {
        const std::optional<std::string> Parent = NativePathRules::ParentDirectory(Rest);
        if (!Parent || *Parent == Rest || Parent->size() > Rest.size())
            break;
        std::size_t Start = Parent->size();
        while (Start < Rest.size() && NativePathRules::IsDelimiter(Rest[Start]))
            ++Start;
        Reversed.push_back(Rest.substr(Start));
        Rest = *Parent;
    }
    std::vector<std::string> Names;
    for (auto It = Reversed.rbegin(); It != Reversed.rend(); ++It) {
        if (*It == "..") {
            if (!Names.empty())
                Names.pop_back();
        } else if (!It->empty() && *It != ".") {
            Names.push_back(*It);
        }
    }
    if (Names.empty())
        return {Folded(Rest), std::string(), Rest};
    return {Folded(Joined(Rest, Names, Names.size())),
            Folded(Joined(Rest, Names, Names.size() - 1)), Names.back()};
}

const TDryRunOsFileSystem::TNoted* TDryRunOsFileSystem::Noted(const std::string& Key) const {
    const auto It = FNotes.find(Key);
    return It == FNotes.end() ? nullptr : &It->second;
}

void TDryRunOsFileSystem::Note(const TLocated& Where, TState State) {
    TNoted& Entry = FNotes[Where.Key];
    Entry = {State, Where.ParentKey, Where.Name, State == TState::Gone ? 0 : FNextIndex++};
    FChildren[Where.ParentKey].insert(Where.Key);
}

void TDryRunOsFileSystem::Remove(const std::string& Path) {
    const TLocated Where = Locate(Path);
    if (FInner.OwnKind(Path) != TOsEntryKind::Missing) {
        Note(Where, TState::Gone);
        return;
    }
    FNotes.erase(Where.Key);
    const auto Siblings = FChildren.find(Where.ParentKey);
    if (Siblings != FChildren.end())
        Siblings->second.erase(Where.Key);
}

bool TDryRunOsFileSystem::ParentIsDirectory(const std::string& Path) {
    std::string Absolute;
    try {
        Absolute = FInner.AbsolutePath(Path);
    } catch (const EQuillmereError&) {
        Absolute = Path;
    }
    const std::optional<std::string> Parent = NativePathRules::ParentDirectory(Absolute);
    return !Parent || *Parent == Absolute || Kind(*Parent) == TOsEntryKind::Directory;
}

TOsEntryKind TDryRunOsFileSystem::Kind(const std::string& Path) {
    if (const TNoted* Entry = Noted(Locate(Path).Key))
        return KindOf(Entry->State);
    return FInner.Kind(Path);
}

TOsEntryKind TDryRunOsFileSystem::OwnKind(const std::string& Path) {
    if (const TNoted* Entry = Noted(Locate(Path).Key))
        return KindOf(Entry->State);
    return FInner.OwnKind(Path);
}

std::vector<TOsDirEntry> TDryRunOsFileSystem::ListDirectory(const std::string& Dir) {
    const TLocated Where = Locate(Dir);
    const TNoted* Entry = Noted(Where.Key);
    const auto Children = FChildren.find(Where.Key);
    if (!Entry && Children == FChildren.end())
        return FInner.ListDirectory(Dir); // nothing noted in it: the usual case, a source folder
    if (Entry && Entry->State != TState::Directory)
        return {};
    std::vector<TOsDirEntry> Result;
    if (!Entry)
        for (TOsDirEntry& Real : FInner.ListDirectory(Dir))
            if (!Children->second.count(Folded(Joined(Where.Key, {Real.Name}, 1))))
                Result.push_back(std::move(Real));
    if (Children != FChildren.end())
        for (const std::string& Key : Children->second) {
            const TNoted& Child = FNotes.at(Key);
            if (Child.State != TState::Gone)
                Result.push_back({Child.Name, KindOf(Child.State)});
        }
    return Result;
}

bool TDryRunOsFileSystem::CreateDirectory(const std::string& Path) {
    if (OwnKind(Path) != TOsEntryKind::Missing || !ParentIsDirectory(Path))
        return false;
    Note(Locate(Path), TState::Directory);
    return true;
}

void TDryRunOsFileSystem::DeleteFile(const std::string& Path) {
    const TOsEntryKind Kind = OwnKind(Path);
    if (Kind == TOsEntryKind::Missing)
        throw EQuillmereError(FileNotFound);
    if (Kind == TOsEntryKind::Directory)
        throw EQuillmereError(InTheWayText(Kind));
    Remove(Path);
}

void TDryRunOsFileSystem::MoveFile(const std::string& Source, const std::string& Dest) {
    if (Kind(Source) != TOsEntryKind::File)
        throw EQuillmereError(FileNotFound);
    if (OwnKind(Dest) != TOsEntryKind::Missing)
        throw EQuillmereError(FileAlreadyExists);
    if (!ParentIsDirectory(Dest))
        throw EQuillmereError(PathNotFound);
    Remove(Source);
    Note(Locate(Dest), TState::File);
}

void TDryRunOsFileSystem::ReplaceFile(const std::string& Source, const std::string& Dest) {
    if (Kind(Source) != TOsEntryKind::File)
        throw EQuillmereError(FileNotFound);
    if (OwnKind(Dest) == TOsEntryKind::Directory)
        throw EQuillmereError(InTheWayText(TOsEntryKind::Directory));
    if (!ParentIsDirectory(Dest))
        throw EQuillmereError(PathNotFound);
    Remove(Source);
    Note(Locate(Dest), TState::File);
}

std::unique_ptr<TOsFile> TDryRunOsFileSystem::OpenFile(const std::string& Path,
                                                       TFileStream::TMode Mode) {
    if (Mode == TFileStream::TMode::OpenRead) {
        const TNoted* Entry = Noted(Locate(Path).Key);
        if (!Entry)
            return FInner.OpenFile(Path, Mode);
        if (Entry->State == TState::File)
            return std::make_unique<TNothingFile>(); // its content was never kept
        throw EQuillmereError(Entry->State == TState::Directory
                                  ? InTheWayText(TOsEntryKind::Directory)
                                  : FileNotFound);
    }
    if (OwnKind(Path) != TOsEntryKind::Missing)
        throw EQuillmereError(FileAlreadyExists);
    if (!ParentIsDirectory(Path))
        throw EQuillmereError(PathNotFound);
    Note(Locate(Path), TState::File);
    return std::make_unique<TNothingFile>();
}

std::optional<TFileIdentity> TDryRunOsFileSystem::Identity(const std::string& Path) {
    if (const TNoted* Entry = Noted(Locate(Path).Key)) {
        if (Entry->State == TState::Gone)
            return std::nullopt;
        return TFileIdentity{NotedDevice, Entry->Index};
    }
    return FInner.Identity(Path);
}

std::string TDryRunOsFileSystem::AbsolutePath(const std::string& Path) {
    return FInner.AbsolutePath(Path);
}

bool TDryRunOsFileSystem::DriveExists(char DriveLetter) {
    return FInner.DriveExists(DriveLetter);
}
