#include "builder/walk/ThunderbirdMailboxBuilder.h"

#include "builder/message/EmlxReader.h"
#include "builder/message/MboxSplitter.h"
#include "builder/message/MessageReader.h"
#include "builder/message/MessageTransfer.h"
#include "builder/message/PartialEmlx.h"
#include "builder/store/EntryClock.h"
#include "builder/store/MailStore.h"
#include "builder/walk/DiskWaits.h"
#include "builder/walk/MailboxNames.h"
#include "builder/walk/MaildirInfo.h"
#include "builder/walk/MaildirSource.h"
#include "builder/walk/ReadAhead.h"
#include "builder/walk/SourceTree.h"
#include "builder/walk/StagedTree.h"
#include "builder/walk/WalkGuards.h"
#include "builder/walk/ZipArchive.h"
#include "builder/walk/ZipFolders.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"
#include "text/AsciiText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The last line of a run that passed over Count folders: Kind is what the run did besides.
TUserText IncompleteRunLine(TTextId One, TTextId Many, std::int32_t Count) {
    return {Count == 1 ? One : Many, {std::int64_t{Count}}};
}

// "Converted without a Date: line, dated by the file" and the like, for a message written
// whole that lacks a From: or Date: line: the user learns what it lacks, and where its date
// in Thunderbird comes from when it is the Date:.
TUserLine WithoutLinesText(const TMessageTransfer& Transfer) {
    TUserLine Line(TUserText{!Transfer.SawFrom() && !Transfer.SawDate() ? TTextId::WithoutFromOrDate
                             : !Transfer.SawFrom()                      ? TTextId::WithoutFrom
                                                                        : TTextId::WithoutDate,
                             {}});
    if (!Transfer.SawDate()) {
        switch (Transfer.SeparatorDate()) {
        case TSeparatorDate::EnvelopeLine:
            Line.Parts.push_back({TTextId::DatedByEnvelope, {}});
            break;
        case TSeparatorDate::FileTime:
            Line.Parts.push_back({TTextId::DatedByFile, {}});
            break;
        case TSeparatorDate::TimeOfWriting:
            Line.Parts.push_back({TTextId::DatedByConversion, {}});
            break;
        }
    }
    return Line;
}

// What the log calls a message of each kind: "Malformed EML (cannot read)", "Malformed
// Maildir message (missing headers)".
constexpr TTextId EmlNoun = TTextId::NounEml;
constexpr TTextId MaildirNoun = TTextId::NounMaildir;
constexpr TTextId AppleNoun = TTextId::NounApple;
constexpr TTextId MboxNoun = TTextId::NounMbox;
constexpr TTextId MboxFileNoun = TTextId::NounMboxFile;

// The same in the placeholder entries, which are written into the mailbox: English.
std::string EnglishNoun(TTextId Noun) {
    return std::string(Pattern(TLanguage::English, Noun));
}

// ", Maildir=120, AppleMail=30, Mbox=2 files": the kinds besides .eml files a run met, for
// its start line; the summary adds the messages the mbox files held.
void AddKindFields(TUserLine& Line, const TSourceCounts& Counts,
                   std::optional<std::int32_t> MboxMessages) {
    if (Counts.MaildirMessages > 0)
        Line.Parts.push_back({TTextId::FieldMaildir, {std::int64_t{Counts.MaildirMessages}}});
    if (Counts.AppleMessages > 0)
        Line.Parts.push_back({TTextId::FieldAppleMail, {std::int64_t{Counts.AppleMessages}}});
    if (Counts.MboxFiles > 0) {
        Line.Parts.push_back(
            {Counts.MboxFiles == 1 ? TTextId::FieldMboxFile : TTextId::FieldMboxFiles,
             {std::int64_t{Counts.MboxFiles}}});
        if (MboxMessages)
            Line.Parts.push_back({TTextId::FieldMboxMessages, {std::int64_t{*MboxMessages}}});
    }
}

// Everything one call of BuildThunderbirdMailboxes works on, at every level of the walk.
class TBuildRun {
public:
    TBuildRun(const std::string& SourceDir, const TMailboxOptions& Options, const TLogCallback& Log,
              const TProgressCallback& Progress, const TClock& Clock)
        : FOptions(Options), FZips(*Options.FileSystem, SourceDir, Options.Stop), FSystem(FZips),
          FLog(Log), FProgress(Progress), FClock(Clock),
          FTransfer(TMessageTransfer::DefaultHeaderLimit, Options.ReadMark) {
        FReader.SetStopRequest(Options.Stop);
        FReader.SetClock(&Clock);
    }

    void Run(const std::string& SourceDir);

private:
    // A path or name from the file system in a log line may hold other bytes, control
    // characters or a bidirectional override, each shown as an escape ("\xe9", "\x1b"), as
    // the progress line shows them.
    void Log(TUserLine Line) {
        if (FLog)
            FLog(WithVisibleValues(std::move(Line)));
    }
    void ProcessFolder(TSourceFolder& Folder, const std::string& RelativeDir,
                       const std::string& MailboxName);
    // Folder's messages by name, as it holds them now; the counts and the progress total
    // move by what it holds more or less than it was counted with.
    void ListMessagesAtTurn(TSourceFolder& Folder);
    TUserLine CreatingLine(const TSourceFolder& Folder, const std::string& MailboxPath) const;
    void WriteMessages(TSourceFolder& Folder, TEntrySink& Writer);
    // Counts the next message file for the progress and opens it into File; false, with the
    // placeholder written, when it cannot be opened.
    bool OpenMessageFile(TEntrySink& Writer, const std::string& Path, TTextId Noun,
                         std::optional<TFileStream>& File);
    // File Index of its folder's list: its first read tells whether the disk is waited for.
    void TransferFile(TEntrySink& Writer, const std::string& Path, std::size_t Index, TTextId Noun,
                      const TSourceFacts& Facts = {});
    void TransferEmlx(TEntrySink& Writer, const TAppleMailbox& Box,
                      const TAppleMailbox::TMessage& Message);
    void TransferMbox(TEntrySink& Writer, const std::string& Path, std::int32_t Steps);
    // The message FReader has been started on into Writer, from the file at Path (of an
    // mbox file: its message MboxMessage), its placeholder named PlaceholderName.
    void TransferStarted(TEntrySink& Writer, TTextId Noun, const std::string& Path,
                         std::optional<std::int64_t> MboxMessage,
                         const std::string& PlaceholderName, const TSourceFacts& Facts);
    void Unreadable(TEntrySink& Writer, TTextId Noun, const std::string& Path,
                    const std::string& PlaceholderName);
    void UnreadableEntry(TEntrySink& Writer, TTextId Noun, const std::string& Path,
                         const EZipEntryError& Error);
    void NoteLongPath(const std::string& MailboxPath);
    // Where the folder at RelativeDir is written (the staged tree) and where the user will
    // find it, which the log names.
    std::string WrittenDir(const std::string& RelativeDir) const {
        return CombinePath(FWriteDir, RelativeDir);
    }
    std::string ShownDir(const std::string& RelativeDir) const {
        return CombinePath(FOptions.OutputDir, RelativeDir);
    }
    // An error's text with the paths into the staged tree turned into the paths the user
    // knows: the staged tree is gone when the error is shown.
    std::string WithShownPaths(std::string Text) const;
    void LogUnreadable(const TSourceFolder& Folder);
    void LogNameNotes();
    // A folder's name for its mailbox: a zip archive's without ".zip".
    std::string FolderNameOf(const TSourceFolder& Folder) const;
    std::string ArchiveName(const std::string& Name, const std::string& Path) const;
    void LogRenamed(const std::string& FolderName, const std::string& MailboxName,
                    const std::string& SourceDir);

    const TMailboxOptions& FOptions;
    // The file system handed in, with the zip archives of the source read as folders.
    TZipFolders FZips;
    TOsFileSystem& FSystem;
    const TLogCallback& FLog;
    const TProgressCallback& FProgress;
    const TClock& FClock;
    std::unique_ptr<TStoreFolders> FStore; // writing into the staged tree
    std::string FWriteDir;                 // the staged tree's directory
    TMessageReader FReader;
    TMessageTransfer FTransfer;
    TReadAhead FReadAhead;
    TDiskWaits FDiskWaits;                    // whether FReadAhead hints
    std::unique_ptr<TMboxSplitter> FSplitter; // made for the first mbox file
    std::vector<char> FScratch;               // an emlx file read through for its flags

    TSourceCounts FCounts;
    std::int32_t FTotal = 0;
    std::int32_t FFileNumber = 0;
    std::uint64_t FBytesRead = 0; // of the files before the current one
    std::int32_t FFolders = 0;
    std::int32_t FMailboxes = 0;
    std::int32_t FMalformedRead = 0;
    std::int32_t FMalformedHeaders = 0;
    std::int32_t FUnreadable = 0; // folders whose listing the system refused
    std::int32_t FMboxMessages = 0;
    std::int32_t FEmlxLengthFaults = 0;
    std::int32_t FMissingParts = 0; // of partial Apple Mail messages
};

void TBuildRun::Run(const std::string& SourceDir) {
    // What the user must choose instead, in words that say so.
    if (IsAllBlankOrControl(SourceDir))
        throw EQuillmereError(
            "No source folder given: choose the folder that holds your saved mail.");
    if (!DirectoryExists(FSystem, SourceDir)) {
        if (FileExists(FSystem, SourceDir))
            throw EQuillmereError("The source is a file, not a folder: " + SourceDir);
        throw EQuillmereError("Source directory does not exist: " + SourceDir);
    }
    if (IsAllBlankOrControl(FOptions.OutputDir))
        throw EQuillmereError("Output directory must be specified.");
    // Written inside the source, the output would be read back by the walk and grow with it.
    if (LiesInsideDirectory(FSystem, FOptions.OutputDir, SourceDir))
        throw EQuillmereError("Target directory lies inside the source directory: " +
                              FOptions.OutputDir);
    EnsureDirectory(FSystem, FOptions.OutputDir);
    TFolderTrail Trail(FSystem, DirectoryIdentity(FSystem, FOptions.OutputDir));
    TSourceFolder Tree = ListSourceTree(
        FSystem, SourceDir, FOptions.Recursive ? TListDepth::WholeTree : TListDepth::FolderOnly,
        Trail,
        [this] {
            StopIfRequested(FOptions.Stop);
            if (FOptions.WhileCounting)
                FOptions.WhileCounting();
        },
        TListNames::CountOnly);

    FCounts = CountSource(Tree);
    FTotal = FCounts.ProgressSteps();
    const TUserLine NotConverted = NotConvertedLine(FCounts.PassedOver);
    if (FTotal == 0) {
        // Every folder left out, so what could not be read is all with the top one.
        LogUnreadable(Tree);
        if (!NotConverted.Parts.empty())
            Log(NotConverted);
        if (FUnreadable == 0)
            Log(TUserText{TTextId::NothingFound, {}});
        else
            Log(IncompleteRunLine(TTextId::NothingFoundButUnreadableOne,
                                  TTextId::NothingFoundButUnreadableMany, FUnreadable));
        return;
    }
    const std::string WantedRoot =
        FOptions.RootMailboxName.empty()
            ? ArchiveName(ExtractFileName(ExcludeTrailingPathDelimiter(SourceDir)), SourceDir)
            : FOptions.RootMailboxName;
    const TSanitizedName Root = SanitizeForThunderbird(WantedRoot);
    const std::string& RootName = Root.Name;
    RemoveDeadStagings(FSystem, FOptions.OutputDir, [this](const std::string& Path) {
        Log(TUserText{TTextId::RemovedDeadStaging, {Path}});
    });
    // Written out of Thunderbird's sight, and published whole once the walk is done.
    TStagedTree Staged(FSystem, FOptions.OutputDir, RootName);
    FWriteDir = Staged.Dir();
    FStore = MakeStoreFolders(FSystem, FOptions.Store, FWriteDir, FClock);
    std::string Published;
    try {
        TUserLine Start(TUserText{TTextId::RunStart, {RootName, std::int64_t{FCounts.EmlFiles}}});
        AddKindFields(Start, FCounts, std::nullopt);
        Log(std::move(Start));
        if (Root.RenamedForThunderbird)
            LogRenamed(WantedRoot, RootName, SourceDir);
        else if (!FOptions.RootFolderName.empty() &&
                 SanitizeForThunderbird(FOptions.RootFolderName).RenamedForThunderbird)
            LogRenamed(FOptions.RootFolderName, RootName, SourceDir);
        LogNameNotes();

        ProcessFolder(Tree, std::string(), RootName);
        // About the number of files and folders written: a file per message or per folder.
        Staged.FlushToDisk(FOptions.Stop, static_cast<std::uint64_t>(FFileNumber) + FFolders);
        StopIfRequested(FOptions.Stop); // the last moment a stop leaves nothing to see
        Published = Staged.Publish(RootName, FClock.LocalNow());
    } catch (const ERunStopped&) {
        throw;
    } catch (const EQuillmereError& Error) {
        throw EQuillmereError(WithShownPaths(Error.what()));
    }
    if (Published != RootName)
        Log(TUserText{TTextId::RootTakenDuringRun, {RootName, Published}});

    if (!NotConverted.Parts.empty())
        Log(NotConverted);
    TUserLine Summary(
        TUserText{TTextId::Summary,
                  {std::int64_t{FFolders}, std::int64_t{FMailboxes}, std::int64_t{FCounts.EmlFiles},
                   std::int64_t{FMalformedRead}, std::int64_t{FMalformedHeaders}}});
    AddKindFields(Summary, FCounts, FMboxMessages);
    for (const auto& [Field, Count] : {std::pair{TTextId::FieldEmlxLengthFaults, FEmlxLengthFaults},
                                       std::pair{TTextId::FieldMissingParts, FMissingParts},
                                       std::pair{TTextId::FieldUnreadable, FUnreadable}}) {
        if (Count > 0)
            Summary.Parts.push_back({Field, {std::int64_t{Count}}});
    }
    Log(std::move(Summary));
    Log(VerbatimText(std::string()));
    if (FUnreadable == 0)
        Log(TUserText{TTextId::RunCompleted, {}});
    else
        Log(IncompleteRunLine(TTextId::RunCompletedButUnreadableOne,
                              TTextId::RunCompletedButUnreadableMany, FUnreadable));
}

void TBuildRun::ListMessagesAtTurn(TSourceFolder& Folder) {
    const auto Eml = static_cast<std::int32_t>(Folder.FileNames.Size());
    const auto Maildir = static_cast<std::int32_t>(Folder.MaildirMessages.Size());
    ::ListMessagesAtTurn(FSystem, Folder);
    const std::int32_t MoreEml = static_cast<std::int32_t>(Folder.FileNames.Size()) - Eml;
    const std::int32_t MoreMaildir =
        static_cast<std::int32_t>(Folder.MaildirMessages.Size()) - Maildir;
    FCounts.EmlFiles += MoreEml;
    FCounts.MaildirMessages += MoreMaildir;
    FTotal += MoreEml + MoreMaildir;
}

std::string TBuildRun::FolderNameOf(const TSourceFolder& Folder) const {
    return ArchiveName(Folder.Name, Folder.Path);
}

std::string TBuildRun::ArchiveName(const std::string& Name, const std::string& Path) const {
    return FZips.IsArchive(Path) && IsZipName(Name) ? Name.substr(0, Name.size() - 4) : Name;
}

// How the names in zip archives were read that were not plain ASCII: each once, as the
// archives were listed.
void TBuildRun::LogNameNotes() {
    for (TUserText& Note : FZips.TakeNameNotes())
        Log(std::move(Note));
}

// The folders whose mail was passed over, one line each, counted.
void TBuildRun::LogUnreadable(const TSourceFolder& Folder) {
    for (const TSourceFolder::TSkipped& Unreadable : Folder.Unreadable) {
        ++FUnreadable;
        Log(TUserText{TTextId::SkippedUnreadableFolder, {Unreadable.Reason, Unreadable.Path}});
    }
}

void TBuildRun::ProcessFolder(TSourceFolder& Folder, const std::string& RelativeDir,
                              const std::string& MailboxName) {
    ++FFolders;
    const std::string& SourceDir = Folder.Path;
    // A folder gone since it was listed ends the run (a gone mbox file is unreadable).
    if (!Folder.Virtual && Folder.Kind != TSourceKind::MboxFile)
        RequireDirectory(FSystem, SourceDir);
    ListMessagesAtTurn(Folder);
    // Made and checked already, each level once: the staged tree's directory when it was
    // made, a ".sbd" directory by the folder above. Checked again from the top for every
    // folder, the output would cost more file system calls per folder the deeper it lies.
    const std::string MailboxPath = CombinePath(ShownDir(RelativeDir), MailboxName);

    if (!Folder.HoldsMessages()) {
        Log(TUserText{Folder.Kind == TSourceKind::Maildir        ? TTextId::NoMaildirMessagesIn
                      : Folder.Kind == TSourceKind::AppleMailbox ? TTextId::NoAppleMessagesIn
                                                                 : TTextId::NoEmlFilesIn,
                      {SourceDir}});
    } else {
        Log(CreatingLine(Folder, MailboxPath));
        const std::unique_ptr<TEntrySink> Sink = FStore->OpenFolder(RelativeDir, MailboxName);
        TEntrySink& Writer = *Sink;
        try {
            WriteMessages(Folder, Writer);
            Writer.Commit();
        } catch (...) {
            // The run ends here: its scratch file goes, and the staged tree with it.
            Writer.Discard();
            throw;
        }
        ++FMailboxes;
        Log(TUserText{TTextId::CreatedMailbox, {MailboxPath}});
        NoteLongPath(MailboxPath);
    }

    if (!FOptions.Recursive)
        return;
    for (const TSourceFolder::TSkipped& Skipped : Folder.Skipped)
        Log(TUserText{TTextId::SkippedFolder, {Skipped.Reason, Skipped.Path}});
    LogUnreadable(Folder);
    if (Folder.Subfolders.empty())
        return;
    const std::string ChildRelativeDir = CombinePath(RelativeDir, MailboxName + ".sbd");
    EnsureDirectoryInside(FSystem, WrittenDir(RelativeDir), MailboxName + ".sbd");
    if (FStore->EnsureFolder(RelativeDir, MailboxName)) // a folder written above is noted
        NoteLongPath(MailboxPath);

    TSiblingNames ChildNames(FileNamesIgnoreCase() ? TFileNameCase::IgnoreCase
                                                   : TFileNameCase::Exact);
    for (TSourceFolder& Subfolder : Folder.Subfolders) {
        const std::string FolderName = FolderNameOf(Subfolder);
        const TSanitizedName Name = SanitizeForThunderbird(FolderName);
        const std::string Claimed = ChildNames.Claim(Name.Name);
        if (Name.RenamedForThunderbird || Claimed != Name.Name)
            LogRenamed(FolderName, Claimed, Subfolder.Path);
        ProcessFolder(Subfolder, ChildRelativeDir, Claimed);
    }
}

std::string TBuildRun::WithShownPaths(std::string Text) const {
    const auto Replace = [&Text](const std::string& From, const std::string& To) {
        for (std::size_t At = Text.find(From); At != std::string::npos;
             At = Text.find(From, At + To.size()))
            Text.replace(At, From.size(), To);
    };
    Replace(AbsolutePathOrAsGiven(FSystem, FWriteDir),
            AbsolutePathOrAsGiven(FSystem, FOptions.OutputDir));
    Replace(FWriteDir, FOptions.OutputDir);
    return Text;
}

// Thunderbird would not show the folder under its own name: the user learns where it went.
void TBuildRun::LogRenamed(const std::string& FolderName, const std::string& MailboxName,
                           const std::string& SourceDir) {
    Log(TUserText{TTextId::RenamedFolder, {FolderName, MailboxName, SourceDir}});
}

// Programs without long-path support, Thunderbird among them, cannot open a file whose full
// path is longer than MAX_PATH less its final NUL, counted in UTF-16 units; nesting reaches
// that within a few levels under a profile. The same tree gives the same line everywhere.
void TBuildRun::NoteLongPath(const std::string& MailboxPath) {
    constexpr std::size_t LongestOpenablePath = 259;
    const std::string Full = AbsolutePathOrAsGiven(FSystem, MailboxPath);
    if (Utf16Length(Full) > LongestOpenablePath)
        Log(TUserText{TTextId::LongPath, {Full}});
}

// "Creating mailbox "P" from 3 EML file(s) in "D"", "... from 120 Maildir message(s) in
// "D"", "... from 30 Apple Mail message(s) in "D"", "... from mbox file "F"".
TUserLine TBuildRun::CreatingLine(const TSourceFolder& Folder,
                                  const std::string& MailboxPath) const {
    std::vector<TUserText> From;
    if (!Folder.MaildirMessages.Empty())
        From.push_back(
            {TTextId::CreatingMaildir, {static_cast<std::int64_t>(Folder.MaildirMessages.Size())}});
    if (Folder.Apple && !Folder.Apple->Messages.empty())
        From.push_back(
            {TTextId::CreatingApple, {static_cast<std::int64_t>(Folder.Apple->Messages.size())}});
    if (!Folder.FileNames.Empty())
        From.push_back(
            {TTextId::CreatingEml, {static_cast<std::int64_t>(Folder.FileNames.Size())}});
    TUserLine Line(TUserText{TTextId::CreatingMailbox, {MailboxPath}});
    if (From.empty()) {
        Line.Parts.push_back({TTextId::CreatingMboxFile, {*Folder.MboxFile}});
        return Line;
    }
    for (std::size_t I = 0; I < From.size(); ++I) {
        if (I > 0)
            Line.Parts.push_back({TTextId::CreatingAnd, {}});
        Line.Parts.push_back(std::move(From[I]));
    }
    Line.Parts.push_back({TTextId::CreatingIn, {Folder.Path}});
    if (Folder.MboxFile)
        Line.Parts.push_back({TTextId::CreatingAndMboxFile, {*Folder.MboxFile}});
    return Line;
}

void TBuildRun::WriteMessages(TSourceFolder& Folder, TEntrySink& Writer) {
    if (!Folder.MaildirMessages.Empty()) {
        std::vector<std::string> Paths;
        std::vector<TMessageFlags> Flags;
        for (const std::string& Tagged : Folder.MaildirMessages.Names()) {
            const TMaildirSubdir Subdir =
                Tagged[0] == 'c' ? TMaildirSubdir::Cur : TMaildirSubdir::New;
            const std::string Name = Tagged.substr(1);
            Paths.push_back(CombinePath(
                CombinePath(Folder.Path, std::string(MaildirSubdirName(Subdir))), Name));
            Flags.push_back(MaildirFlagsOf(Name, Subdir));
        }
        Folder.MaildirMessages.Clear(); // the tree shrinks as the walk goes
        TReadAhead::TFolder ReadAhead(FReadAhead, Paths);
        for (std::size_t I = 0; I < Paths.size(); ++I) {
            ReadAhead.Reached(I, FDiskWaits.Hinting());
            TSourceFacts Facts;
            Facts.Flags = Flags[I];
            TransferFile(Writer, Paths[I], I, MaildirNoun, Facts);
        }
    }
    if (Folder.Apple) {
        const TAppleMailbox& Box = *Folder.Apple;
        std::vector<std::string> Paths;
        for (const TAppleMailbox::TMessage& Message : Box.Messages)
            Paths.push_back(Box.PathOf(Message));
        TReadAhead::TFolder ReadAhead(FReadAhead, Paths);
        for (std::size_t I = 0; I < Paths.size(); ++I) {
            ReadAhead.Reached(I, FDiskWaits.Hinting()); // read through first: not timed
            TransferEmlx(Writer, Box, Box.Messages[I]);
        }
        Folder.Apple.reset();
    }
    if (!Folder.FileNames.Empty()) {
        const std::vector<std::string> Files = Folder.FileNames.PathsIn(Folder.Path);
        Folder.FileNames.Clear();
        TReadAhead::TFolder ReadAhead(FReadAhead, Files);
        for (std::size_t I = 0; I < Files.size(); ++I) {
            ReadAhead.Reached(I, FDiskWaits.Hinting());
            TransferFile(Writer, Files[I], I, EmlNoun);
        }
    }
    if (Folder.MboxFile)
        TransferMbox(Writer, *Folder.MboxFile, Folder.MboxSteps);
}

void TBuildRun::Unreadable(TEntrySink& Writer, TTextId Noun, const std::string& Path,
                           const std::string& PlaceholderName) {
    ++FMalformedRead;
    Log(TUserText{TTextId::MalformedCannotRead, {Noun, Path}});
    Writer.WriteMalformed("Malformed " + EnglishNoun(Noun) + ": unable to read file",
                          PlaceholderName);
}

// An entry of a zip archive that cannot be read, with the reason (encrypted, damaged).
void TBuildRun::UnreadableEntry(TEntrySink& Writer, TTextId Noun, const std::string& Path,
                                const EZipEntryError& Error) {
    ++FMalformedRead;
    const std::string Reason = Error.what();
    Log(TUserText{TTextId::MalformedCannotReadBecause, {Noun, Reason, Path}});
    Writer.WriteMalformed("Malformed " + EnglishNoun(Noun) + ": unable to read zip entry, " +
                              Reason,
                          ExtractFileName(Path));
}

bool TBuildRun::OpenMessageFile(TEntrySink& Writer, const std::string& Path, TTextId Noun,
                                std::optional<TFileStream>& File) {
    StopIfRequested(FOptions.Stop);
    ++FFileNumber;
    if (FProgress)
        FProgress(FFileNumber, FTotal, Path, FBytesRead);
    try {
        File.emplace(FSystem, Path, TFileStream::TMode::OpenRead);
    } catch (const EZipEntryError& Error) {
        UnreadableEntry(Writer, Noun, Path, Error);
        return false;
    } catch (const EQuillmereError&) { // any failure to open: counted, and the run goes on
        Unreadable(Writer, Noun, Path, ExtractFileName(Path));
        return false;
    }
    return true;
}

void TBuildRun::TransferFile(TEntrySink& Writer, const std::string& Path, std::size_t Index,
                             TTextId Noun, const TSourceFacts& Facts) {
    std::optional<TFileStream> File;
    if (!OpenMessageFile(Writer, Path, Noun, File))
        return;
    FReader.Start(*File);
    TransferStarted(Writer, Noun, Path, std::nullopt, ExtractFileName(Path), Facts);
    FBytesRead += FReader.FileBytesRead();
    FDiskWaits.Note(Index, FReader.FirstBlockBytes(), FReader.FirstBlockTime(),
                    [this] { return FReader.TimeFirstBlockAgain(); });
}

void TBuildRun::TransferEmlx(TEntrySink& Writer, const TAppleMailbox& Box,
                             const TAppleMailbox::TMessage& Message) {
    const std::string Path = Box.PathOf(Message);
    std::optional<TFileStream> File;
    if (!OpenMessageFile(Writer, Path, AppleNoun, File))
        return;
    TStreamBytes Bytes(*File);
    // The flags stand in the property list after the message, and go into its header: the
    // file is read through for them first, holding nothing.
    TSourceFacts Facts;
    TEmlxFault Fault = TEmlxFault::None;
    {
        TEmlxReader Scan(Bytes);
        FScratch.resize(TEmlxReader::DefaultBlockSize);
        while (Scan.Read(FScratch.data(), FScratch.size()) > 0)
            StopIfRequested(FOptions.Stop);
        Facts.Flags = Scan.Flags();
        Fault = Scan.Fault();
    }
    Bytes.Rewind();
    TEmlxReader Emlx(Bytes);
    std::optional<TPartialEmlxReader> Partial;
    if (Message.Partial)
        Partial.emplace(Emlx, PartFilesIn(FSystem, Box.AttachmentDirsOf(Message)),
                        [this, &Path](const std::string& Part) {
                            ++FMissingParts;
                            Log(TUserText{TTextId::AttachmentMissing, {Part, Path}});
                        });
    if (Partial)
        FReader.Start(*Partial);
    else
        FReader.Start(Emlx);
    TransferStarted(Writer, AppleNoun, Path, std::nullopt, ExtractFileName(Path), Facts);
    FBytesRead += FReader.FileBytesRead();
    if (Fault != TEmlxFault::None) {
        ++FEmlxLengthFaults;
        Log(TUserText{TTextId::EmlxLengthMismatch, {EmlxFaultText(Fault), Path}});
    }
}

void TBuildRun::TransferMbox(TEntrySink& Writer, const std::string& Path, std::int32_t Steps) {
    const std::int32_t Before = FFileNumber;
    // The count moves by the bytes read, one step for each MiB, as the total counted it.
    const auto Report = [&](std::uint64_t Bytes) {
        const auto Step = static_cast<std::int32_t>(
            std::min<std::uint64_t>(Steps, 1 + Bytes / MboxBytesPerProgressStep));
        FFileNumber = Before + Step;
        if (FProgress)
            FProgress(FFileNumber, FTotal, Path, FBytesRead + Bytes);
    };
    StopIfRequested(FOptions.Stop);
    Report(0);
    std::optional<TFileStream> File;
    try {
        File.emplace(FSystem, Path, TFileStream::TMode::OpenRead);
    } catch (const EZipEntryError& Error) {
        UnreadableEntry(Writer, MboxFileNoun, Path, Error);
        FFileNumber = Before + Steps;
        return;
    } catch (const EQuillmereError&) {
        Unreadable(Writer, MboxFileNoun, Path, ExtractFileName(Path));
        FFileNumber = Before + Steps;
        return;
    }
    if (!FSplitter)
        FSplitter = std::make_unique<TMboxSplitter>();
    TMboxSplitter& Splitter = *FSplitter;
    Splitter.Start(*File);
    Splitter.SetProgress([&](std::uint64_t Bytes, std::uint64_t) { Report(Bytes); });
    std::int32_t Messages = 0;
    try {
        while (Splitter.NextMessage()) {
            StopIfRequested(FOptions.Stop);
            ++Messages;
            TMboxMessageBytes Bytes(Splitter);
            FReader.Start(Bytes);
            TSourceFacts Facts;
            Facts.FlagLines = true;
            Facts.EnvelopeDate = Splitter.Envelope().Date;
            const auto Number = static_cast<std::int64_t>(Splitter.Envelope().Number);
            TransferStarted(Writer, MboxNoun, Path, Number,
                            ExtractFileName(Path) + ", message " + std::to_string(Number), Facts);
        }
    } catch (...) {
        Splitter.SetProgress(nullptr);
        throw;
    }
    Splitter.SetProgress(nullptr);
    FBytesRead += Splitter.FileBytesRead();
    FFileNumber = Before + Steps;
    FMboxMessages += Messages;
    Log(TUserText{TTextId::MboxRead, {std::int64_t{Messages}, Path}});
}

void TBuildRun::TransferStarted(TEntrySink& Writer, TTextId Noun, const std::string& Path,
                                std::optional<std::int64_t> MboxMessage,
                                const std::string& PlaceholderName, const TSourceFacts& Facts) {
    const TTransferResult Result = FTransfer.Run(FReader, Writer, Facts);
    // A line that ends with the message's path, and its number in an mbox file.
    const auto LogAbout = [&](TUserLine Line) {
        if (MboxMessage)
            Line.Parts.push_back({TTextId::MboxMessageNumber, {*MboxMessage}});
        Log(std::move(Line));
    };
    if (Result == TTransferResult::MissingHeaders) {
        ++FMalformedHeaders;
        LogAbout(TUserText{TTextId::MalformedMissingHeaders, {Noun, Path}});
        Writer.WriteMalformed("Malformed " + EnglishNoun(Noun) + ": missing required headers",
                              PlaceholderName);
        return;
    }
    if (Result == TTransferResult::WrittenWithoutLines) {
        ++FMalformedHeaders; // counted as before; the line says what the message lacks
        TUserLine Line = WithoutLinesText(FTransfer);
        Line.Parts.push_back({TTextId::AtPath, {Path}});
        LogAbout(std::move(Line));
    }
    if (FTransfer.SkippedText())
        LogAbout(TUserText{TTextId::SkippedLinesBeforeHeader,
                           {static_cast<std::int64_t>(FTransfer.SkippedLines()), Path}});
    if (FTransfer.ClearedExpunged())
        LogAbout(TUserText{TTextId::ClearedDeletedFlag, {Path}});
}

} // namespace

bool IsIncompleteRunLine(const TUserLine& Line) {
    switch (Line.Kind()) {
    case TTextId::RunCompletedButUnreadableOne:
    case TTextId::RunCompletedButUnreadableMany:
    case TTextId::NothingFoundButUnreadableOne:
    case TTextId::NothingFoundButUnreadableMany:
        return true;
    default:
        return false;
    }
}

void BuildThunderbirdMailboxes(const std::string& SourceDir, const TMailboxOptions& Options,
                               const TLogCallback& Log, const TProgressCallback& Progress) {
    RunMailboxBuild(SourceDir, Options, Log, Progress, SystemClock());
}

void RunMailboxBuild(const std::string& SourceDir, const TMailboxOptions& Options,
                     const TLogCallback& Log, const TProgressCallback& Progress,
                     const TClock& Clock) {
    TBuildRun(SourceDir, Options, Log, Progress, Clock).Run(SourceDir);
}
