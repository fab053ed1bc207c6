#include "filesystem/DryRunFileSystem.h"

#include "filesystem/Error.h"
#include "filesystem/PathRules.h"
#include "filesystem/Platform.h"
#include "text/AsciiText.h"
#include "text/SimpleCase.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const char* const PathNotFound = "The specified path was not found";
const char* const FileNotFound = "The specified file was not found";
const char* const FileAlreadyExists = "The specified file already exists";
// Windows's text for ERROR_INVALID_NAME.
const char* const InvalidName = "The filename, directory name, or volume label syntax is incorrect";

// The device number a noted directory or file answers with: no real one has it, so a noted
// directory is never taken for one the walk has met.
constexpr std::uint64_t NotedDevice = std::numeric_limits<std::uint64_t>::max();

// Takes every write and keeps none; reads nothing.
class TNothingFile final : public TOsFile {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void*, std::size_t Size) override { return Size; }
    void SeekToStart() override {}
    void SeekTo(std::uint64_t) override {}
    std::optional<std::chrono::sys_seconds> ModifiedTime() override { return std::nullopt; }
    bool TryLock() override { return true; }
    void Close() override {}
};

// A file of bytes kept in memory: reads from the start, writes where the last one ended.
class TBytesFile final : public TOsFile {
public:
    explicit TBytesFile(std::shared_ptr<std::string> Bytes) : FBytes(std::move(Bytes)) {}
    std::size_t Read(void* Buffer, std::size_t Size) override {
        const std::size_t N = std::min(Size, FBytes->size() - std::min(FAt, FBytes->size()));
        if (N != 0)
            std::memcpy(Buffer, FBytes->data() + FAt, N);
        FAt += N;
        return N;
    }
    std::size_t Write(const void* Data, std::size_t Size) override {
        FBytes->replace(std::min(FAt, FBytes->size()), Size, static_cast<const char*>(Data), Size);
        FAt += Size;
        return Size;
    }
    void SeekToStart() override { FAt = 0; }
    void SeekTo(std::uint64_t Offset) override {
        FAt = static_cast<std::size_t>(std::min<std::uint64_t>(Offset, FBytes->size()));
    }
    std::optional<std::chrono::sys_seconds> ModifiedTime() override { return std::nullopt; }
    std::optional<std::uint64_t> Size() override { return FBytes->size(); }
    bool TryLock() override { return true; } // no other process sees it
    void Close() override {}

private:
    std::shared_ptr<std::string> FBytes;
    std::size_t FAt = 0;
};

// Beneath a file system in memory: nothing at all, below a root that is made in memory.
class TNothingBeneath final : public TOsFileSystem {
public:
    TOsEntryKind Kind(const std::string&) override { return TOsEntryKind::Missing; }
    TOsEntryKind OwnKind(const std::string&) override { return TOsEntryKind::Missing; }
    std::vector<TOsDirEntry> ListDirectory(const std::string&) override { return {}; }
    void CreateDirectory(const std::string&) override { throw EQuillmereError(PathNotFound); }
    void DeleteFile(const std::string&) override { throw EQuillmereError(FileNotFound); }
    void MoveFile(const std::string&, const std::string&) override {
        throw EQuillmereError(FileNotFound);
    }
    void ReplaceFile(const std::string&, const std::string&) override {
        throw EQuillmereError(FileNotFound);
    }
    void Rename(const std::string&, const std::string&) override {
        throw EQuillmereError(FileNotFound);
    }
    void RemoveDirectory(const std::string&) override { throw EQuillmereError(PathNotFound); }
    bool IsLocked(const std::string&) override { return false; }
    void FlushToDisk(const std::string&) override {}
    std::unique_ptr<TOsFile> OpenFile(const std::string&, TFileStream::TMode) override {
        throw EQuillmereError(FileNotFound);
    }
    std::optional<TFileIdentity> Identity(const std::string&) override { return std::nullopt; }
    std::string AbsolutePath(const std::string& Path) override {
        return NativePathRules::IsRooted(Path)
                   ? Path
                   : NativePathRules::CombinePath(TMemoryOsFileSystem::Root, Path);
    }
    bool DriveExists(char DriveLetter) override { return UpperAscii(DriveLetter) == 'C'; }
};

// Letter case as NTFS ignores it: every character upper-cased by its simple mapping; a byte
// that is no part of a character stays as it is.
std::string WindowsCaseKey(const std::string& Name) {
    std::string Key;
    Key.reserve(Name.size());
    for (std::size_t At = 0; At < Name.size();) {
        const TUtf8Character C = DecodeWtf8At(Name, At);
        if (C.Valid)
            AppendUtf8(Key, SimpleUppercase(C.Code));
        else
            Key += Name[At];
        At += C.Length;
    }
    return Key;
}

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

} // namespace

const char* const TMemoryOsFileSystem::Root =
#ifdef _WIN32
    "C:\\";
#else
    "/";
#endif

TMemoryOsFileSystem::TMemoryOsFileSystem(TNameRules Rules)
    : TDryRunOsFileSystem(
          []() -> TOsFileSystem& {
              static TNothingBeneath Nothing;
              return Nothing;
          }(),
          Rules, TContent::Kept) {
    CreateDirectory(Root);
}

std::string TDryRunOsFileSystem::Folded(const std::string& Name) const {
    if (FRules == TNameRules::Windows)
        return WindowsCaseKey(Name);
    return FileNamesIgnoreCase() ? FileNameCaseKey(Name) : Name;
}

void TDryRunOsFileSystem::CheckName(const std::string& Path) const {
    if (FRules != TNameRules::Windows)
        return;
    const std::string Name = NativePathRules::ExtractFileName(Path);
    if (WindowsPathRules::DeviceNameLength(Name) != 0 ||
        (!Name.empty() && (Name.back() == '.' || Name.back() == ' ') && Name != "." &&
         Name != ".."))
        throw EQuillmereError(InvalidName);
}

std::unique_ptr<TOsFile> TDryRunOsFileSystem::FileOf(const TNode& Node) const {
    if (Node.Bytes)
        return std::make_unique<TBytesFile>(Node.Bytes);
    return std::make_unique<TNothingFile>(); // its content was never kept
}

TDryRunOsFileSystem::TLocated TDryRunOsFileSystem::Locate(const std::string& Path) {
    return NativePathRules::PathLevels(AbsolutePathOrAsGiven(FInner, Path), TDotNames::Resolved);
}

TDryRunOsFileSystem::TNode* TDryRunOsFileSystem::Noted(const TLocated& Where) {
    auto It = FTop.Children.find(Folded(Where.Root));
    if (It == FTop.Children.end())
        return nullptr;
    TNode* Node = &It->second;
    for (const std::string& Name : Where.Names) {
        It = Node->Children.find(Folded(Name));
        if (It == Node->Children.end())
            return nullptr;
        Node = &It->second;
    }
    return Node;
}

const TDryRunOsFileSystem::TNode* TDryRunOsFileSystem::NotedAt(const std::string& Path) {
    const TNode* Node = Noted(Locate(Path));
    return Node && Node->State != TState::Passage ? Node : nullptr;
}

TDryRunOsFileSystem::TNode& TDryRunOsFileSystem::Note(const TLocated& Where, TState State) {
    TNode* Node = &FTop.Children[Folded(Where.Root)];
    for (const std::string& Name : Where.Names) {
        const std::string Key = Folded(Name);
        Node = &Node->Children[Key];
        if (Key != Name)
            Node->Name = Name;
    }
    Node->State = State;
    return *Node;
}

void TDryRunOsFileSystem::Remove(const std::string& Path) {
    const TLocated Where = Locate(Path);
    if (FInner.OwnKind(Path) != TOsEntryKind::Missing) {
        Note(Where, TState::Gone);
        return;
    }
    // A file of our own: its node goes (a file has nothing below it).
    if (Where.Names.empty())
        return;
    TLocated Parent = Where;
    Parent.Names.pop_back();
    if (TNode* Node = Noted(Parent))
        Node->Children.erase(Folded(Where.Names.back()));
}

bool TDryRunOsFileSystem::ParentIsDirectory(const std::string& Path) {
    const std::string Absolute = AbsolutePathOrAsGiven(FInner, Path);
    const std::optional<std::string> Parent = NativePathRules::ParentDirectory(Absolute);
    return !Parent || *Parent == Absolute || Kind(*Parent) == TOsEntryKind::Directory;
}

TOsEntryKind TDryRunOsFileSystem::Kind(const std::string& Path) {
    if (const TNode* Node = NotedAt(Path))
        return KindOf(Node->State);
    return FInner.Kind(Path);
}

TOsEntryKind TDryRunOsFileSystem::OwnKind(const std::string& Path) {
    if (const TNode* Node = NotedAt(Path))
        return KindOf(Node->State);
    return FInner.OwnKind(Path);
}

std::vector<TOsDirEntry> TDryRunOsFileSystem::ListDirectory(const std::string& Dir) {
    const TNode* Node = Noted(Locate(Dir));
    if (!Node)
        return FInner.ListDirectory(Dir); // nothing noted in it: the usual case, a source folder
    if (Node->State == TState::File || Node->State == TState::Gone)
        return {};
    std::vector<TOsDirEntry> Result;
    if (Node->State == TState::Passage)
        for (TOsDirEntry& Real : FInner.ListDirectory(Dir))
            if (!Node->Children.count(Folded(Real.Name)))
                Result.push_back(std::move(Real));
    for (const auto& [Key, Child] : Node->Children)
        if (Child.State != TState::Gone)
            // A passage is a real directory with notes below it.
            Result.push_back({Child.Name.empty() ? Key : Child.Name, Child.State == TState::Passage
                                                                         ? TOsEntryKind::Directory
                                                                         : KindOf(Child.State)});
    return Result;
}

void TDryRunOsFileSystem::CreateDirectory(const std::string& Path) {
    if (const TOsEntryKind Kind = OwnKind(Path); Kind != TOsEntryKind::Missing)
        throw EQuillmereError(InTheWayText(Kind));
    if (!ParentIsDirectory(Path))
        throw EQuillmereError(PathNotFound);
    CheckName(Path);
    Note(Locate(Path), TState::Directory);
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
    CheckName(Dest);
    const TNode* Moved = NotedAt(Source);
    const std::shared_ptr<std::string> Bytes = Moved ? Moved->Bytes : nullptr;
    Remove(Source);
    Note(Locate(Dest), TState::File).Bytes = Bytes;
}

void TDryRunOsFileSystem::ReplaceFile(const std::string& Source, const std::string& Dest) {
    if (Kind(Source) != TOsEntryKind::File)
        throw EQuillmereError(FileNotFound);
    if (OwnKind(Dest) == TOsEntryKind::Directory)
        throw EQuillmereError(InTheWayText(TOsEntryKind::Directory));
    if (!ParentIsDirectory(Dest))
        throw EQuillmereError(PathNotFound);
    CheckName(Dest);
    const TNode* Moved = NotedAt(Source);
    const std::shared_ptr<std::string> Bytes = Moved ? Moved->Bytes : nullptr;
    Remove(Source);
    Note(Locate(Dest), TState::File).Bytes = Bytes;
}

void TDryRunOsFileSystem::Rename(const std::string& Source, const std::string& Dest) {
    const TOsEntryKind SourceKind = OwnKind(Source);
    if (SourceKind == TOsEntryKind::Missing)
        throw EQuillmereError(FileNotFound);
    if (OwnKind(Dest) != TOsEntryKind::Missing)
        throw EQuillmereError(FileAlreadyExists);
    if (!ParentIsDirectory(Dest))
        throw EQuillmereError(PathNotFound);
    CheckName(Dest);
    const TLocated From = Locate(Source);
    TNode Moved;
    if (FInner.OwnKind(Source) == TOsEntryKind::Missing) { // our own: its notes move along
        TLocated Parent = From;
        Parent.Names.pop_back();
        TNode* Above = Noted(Parent);
        const auto It = Above->Children.find(Folded(From.Names.back()));
        Moved = std::move(It->second);
        Above->Children.erase(It);
    } else { // a real entry: seen at Dest from now on, without what it holds
        Moved.State = SourceKind == TOsEntryKind::Directory ? TState::Directory : TState::File;
        Note(From, TState::Gone);
    }
    const TLocated To = Locate(Dest);
    Note(To, Moved.State);
    TNode* Placed = Noted(To);
    Placed->Children = std::move(Moved.Children);
    Placed->Bytes = std::move(Moved.Bytes);
}

bool TDryRunOsFileSystem::IsLocked(const std::string& Path) {
    return !NotedAt(Path) && FInner.IsLocked(Path);
}

void TDryRunOsFileSystem::RemoveDirectory(const std::string& Path) {
    if (OwnKind(Path) != TOsEntryKind::Directory)
        throw EQuillmereError(PathNotFound);
    if (!ListDirectory(Path).empty())
        throw EQuillmereError("The directory is not empty");
    Remove(Path);
}

std::unique_ptr<TOsFile> TDryRunOsFileSystem::OpenFile(const std::string& Path,
                                                       TFileStream::TMode Mode) {
    if (Mode == TFileStream::TMode::OpenRead) {
        const TNode* Node = NotedAt(Path);
        if (!Node)
            return FInner.OpenFile(Path, Mode);
        if (Node->State == TState::File)
            return FileOf(*Node);
        throw EQuillmereError(Node->State == TState::Directory
                                  ? InTheWayText(TOsEntryKind::Directory)
                                  : FileNotFound);
    }
    if (OwnKind(Path) != TOsEntryKind::Missing)
        throw EQuillmereError(FileAlreadyExists);
    if (!ParentIsDirectory(Path))
        throw EQuillmereError(PathNotFound);
    CheckName(Path);
    TNode& Node = Note(Locate(Path), TState::File);
    Node.Bytes = FContent == TContent::Kept ? std::make_shared<std::string>() : nullptr;
    return FileOf(Node);
}

std::optional<TFileIdentity> TDryRunOsFileSystem::Identity(const std::string& Path) {
    if (const TNode* Node = NotedAt(Path)) {
        if (Node->State == TState::Gone)
            return std::nullopt;
        // A node stays where it is while it is noted: its address tells it from the others.
        return TFileIdentity{NotedDevice, reinterpret_cast<std::uintptr_t>(Node)};
    }
    return FInner.Identity(Path);
}

std::string TDryRunOsFileSystem::AbsolutePath(const std::string& Path) {
    return FInner.AbsolutePath(Path);
}

bool TDryRunOsFileSystem::DriveExists(char DriveLetter) {
    return FInner.DriveExists(DriveLetter);
}
