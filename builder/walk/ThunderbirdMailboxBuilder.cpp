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
#include "text/VisibleText.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view CompletedBut = "Thunderbird mailbox build completed, but ";
constexpr std::string_view NothingFoundBut =
    "No EML files found in source (including subfolders), but ";
constexpr std::string_view IncompleteRunEnding = ": the conversion is incomplete.";

// The last line of a run that passed over Count folders, after Start.
std::string IncompleteRunLine(std::string_view Start, std::int32_t Count) {
    return std::string(Start) + std::to_string(Count) + (Count == 1 ? " folder" : " folders") +
           " could not be read" + std::string(IncompleteRunEnding);
}

// "Converted without a Date: line, dated by the file: " and the like, for a message written
// whole that lacks a From: or Date: line: the user learns what it lacks, and where its date
// in Thunderbird comes from when it is the Date:.
std::string WithoutLinesText(const TMessageTransfer& Transfer) {
    const std::string Lacking = !Transfer.SawFrom() && !Transfer.SawDate() ? "From: or Date:"
                                : !Transfer.SawFrom()                      ? "From:"
                                                                           : "Date:";
    std::string Text = "Converted without a " + Lacking + " line";
    if (!Transfer.SawDate()) {
        switch (Transfer.SeparatorDate()) {
        case TSeparatorDate::EnvelopeLine:
            Text += ", dated by the envelope line";
            break;
        case TSeparatorDate::FileTime:
            Text += ", dated by the file";
            break;
        case TSeparatorDate::TimeOfWriting:
            Text += ", dated by the time of the conversion";
            break;
        }
    }
    return Text + ": ";
}

// What the log calls a message of each kind: "Malformed EML (cannot read)", "Malformed
// Maildir message (missing headers)".
constexpr std::string_view EmlNoun = "EML";
constexpr std::string_view MaildirNoun = "Maildir message";
constexpr std::string_view AppleNoun = "Apple Mail message";
constexpr std::string_view MboxNoun = "mbox message";
constexpr std::string_view MboxFileNoun = "mbox file";

// ", Maildir=120, AppleMail=30, Mbox=2 files": the kinds besides .eml files a run met, for
// its start line; the summary adds the messages the mbox files held.
std::string KindFields(const TSourceCounts& Counts, std::optional<std::int32_t> MboxMessages) {
    std::string Fields;
    if (Counts.MaildirMessages > 0)
        Fields += ", Maildir=" + std::to_string(Counts.MaildirMessages);
    if (Counts.AppleMessages > 0)
        Fields += ", AppleMail=" + std::to_string(Counts.AppleMessages);
    if (Counts.MboxFiles > 0) {
        Fields += ", Mbox=" + std::to_string(Counts.MboxFiles) +
                  (Counts.MboxFiles == 1 ? " file" : " files");
        if (MboxMessages)
            Fields += "/" + std::to_string(*MboxMessages) + " messages";
    }
    return Fields;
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
    // Log lines are UTF-8 text that shows as it is: a path or name from the file system may
    // hold other bytes, control characters or a bidirectional override, each shown as an
    // escape ("\xe9", "\x1b"), as the progress line shows them. The rest of a line is the
    // engine's own text, which the escaping leaves as it is.
    void Log(const std::string& Line) {
        if (FLog)
            FLog(VisibleText(Line));
    }
    void ProcessFolder(TSourceFolder& Folder, const std::string& RelativeDir,
                       const std::string& MailboxName);
    // Folder's messages by name, as it holds them now; the counts and the progress total
    // move by what it holds more or less than it was counted with.
    void ListMessagesAtTurn(TSourceFolder& Folder);
    std::string CreatingLine(const TSourceFolder& Folder, const std::string& MailboxPath) const;
    void WriteMessages(TSourceFolder& Folder, TEntrySink& Writer);
    // Counts the next message file for the progress and opens it into File; false, with the
    // placeholder written, when it cannot be opened.
    bool OpenMessageFile(TEntrySink& Writer, const std::string& Path, std::string_view Noun,
                         std::optional<TFileStream>& File);
    // File Index of its folder's list: its first read tells whether the disk is waited for.
    void TransferFile(TEntrySink& Writer, const std::string& Path, std::size_t Index,
                      std::string_view Noun, const TSourceFacts& Facts = {});
    void TransferEmlx(TEntrySink& Writer, const TAppleMailbox& Box,
                      const TAppleMailbox::TMessage& Message);
    void TransferMbox(TEntrySink& Writer, const std::string& Path, std::int32_t Steps);
    // The message FReader has been started on into Writer, shown in the log as Shown, its
    // placeholder named PlaceholderName.
    void TransferStarted(TEntrySink& Writer, std::string_view Noun, const std::string& Shown,
                         const std::string& PlaceholderName, const TSourceFacts& Facts);
    void Unreadable(TEntrySink& Writer, std::string_view Noun, const std::string& Path,
                    const std::string& PlaceholderName);
    void UnreadableEntry(TEntrySink& Writer, std::string_view Noun, const std::string& Path,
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
    const std::string NotConverted = NotConvertedLine(FCounts.PassedOver);
    if (FTotal == 0) {
        // Every folder left out, so what could not be read is all with the top one.
        LogUnreadable(Tree);
        if (!NotConverted.empty())
            Log(NotConverted);
        if (FUnreadable == 0)
            Log("No EML files found in source (including subfolders). Nothing to do.");
        else
            Log(IncompleteRunLine(NothingFoundBut, FUnreadable));
        return;
    }
    const std::string WantedRoot =
        FOptions.RootMailboxName.empty()
            ? ArchiveName(ExtractFileName(ExcludeTrailingPathDelimiter(SourceDir)), SourceDir)
            : FOptions.RootMailboxName;
    const TSanitizedName Root = SanitizeForThunderbird(WantedRoot);
    const std::string& RootName = Root.Name;
    RemoveDeadStagings(FSystem, FOptions.OutputDir, [this](const std::string& Path) {
        Log("Removed what an unfinished earlier conversion left: " + Path);
    });
    // Written out of Thunderbird's sight, and published whole once the walk is done.
    TStagedTree Staged(FSystem, FOptions.OutputDir, RootName);
    FWriteDir = Staged.Dir();
    FStore = MakeStoreFolders(FSystem, FOptions.Store, FWriteDir, FClock);
    std::string Published;
    try {
        Log("Starting Thunderbird mailbox build. Root=\"" + RootName + "\", Total EML=" +
            std::to_string(FCounts.EmlFiles) + KindFields(FCounts, std::nullopt));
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
        Log("\"" + RootName +
            "\" was taken in the target during the run: the converted folders "
            "are in \"" +
            Published + "\" instead.");

    if (!NotConverted.empty())
        Log(NotConverted);
    const auto IfAny = [](std::string_view Name, std::int32_t Count) {
        return Count > 0 ? ", " + std::string(Name) + "=" + std::to_string(Count) : std::string();
    };
    Log("Summary: Folders=" + std::to_string(FFolders) +
        ", Mailboxes=" + std::to_string(FMailboxes) + ", EML=" + std::to_string(FCounts.EmlFiles) +
        ", MalformedRead=" + std::to_string(FMalformedRead) +
        ", MalformedHeaders=" + std::to_string(FMalformedHeaders) +
        KindFields(FCounts, FMboxMessages) + IfAny("EmlxLengthFaults", FEmlxLengthFaults) +
        IfAny("MissingParts", FMissingParts) + IfAny("Unreadable", FUnreadable));
    Log(std::string());
    if (FUnreadable == 0)
        Log(std::string(CompletionLine));
    else
        Log(IncompleteRunLine(CompletedBut, FUnreadable));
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
    for (const std::string& Note : FZips.TakeNameNotes())
        Log(Note);
}

// The folders whose mail was passed over, one line each, counted.
void TBuildRun::LogUnreadable(const TSourceFolder& Folder) {
    for (const TSourceFolder::TSkipped& Unreadable : Folder.Unreadable) {
        ++FUnreadable;
        Log("Skipped folder that could not be read (" + Unreadable.Reason +
            "): " + Unreadable.Path);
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
        Log((Folder.Kind == TSourceKind::Maildir        ? "No Maildir messages in: "
             : Folder.Kind == TSourceKind::AppleMailbox ? "No Apple Mail messages in: "
                                                        : "No EML files in: ") +
            SourceDir);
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
        Log("Created mailbox and MSF: " + MailboxPath);
        NoteLongPath(MailboxPath);
    }

    if (!FOptions.Recursive)
        return;
    for (const TSourceFolder::TSkipped& Skipped : Folder.Skipped)
        Log("Skipped folder (" + Skipped.Reason + "): " + Skipped.Path);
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
    Log("Renamed folder \"" + FolderName + "\" to \"" + MailboxName +
        "\" for Thunderbird: " + SourceDir);
}

// Programs without long-path support, Thunderbird among them, cannot open a file whose full
// path is longer than MAX_PATH less its final NUL, counted in UTF-16 units; nesting reaches
// that within a few levels under a profile. The same tree gives the same line everywhere.
void TBuildRun::NoteLongPath(const std::string& MailboxPath) {
    constexpr std::size_t LongestOpenablePath = 259;
    const std::string Full = AbsolutePathOrAsGiven(FSystem, MailboxPath);
    if (Utf16Length(Full) > LongestOpenablePath)
        Log("Path longer than 259 characters, Thunderbird on Windows may not open this folder: " +
            Full);
}

// "Creating mailbox "P" from 3 EML file(s) in "D"", "... from 120 Maildir message(s) in
// "D"", "... from 30 Apple Mail message(s) in "D"", "... from mbox file "F"".
std::string TBuildRun::CreatingLine(const TSourceFolder& Folder,
                                    const std::string& MailboxPath) const {
    std::vector<std::string> Parts;
    if (!Folder.MaildirMessages.Empty())
        Parts.push_back(std::to_string(Folder.MaildirMessages.Size()) + " Maildir message(s)");
    if (Folder.Apple && !Folder.Apple->Messages.empty())
        Parts.push_back(std::to_string(Folder.Apple->Messages.size()) + " Apple Mail message(s)");
    if (!Folder.FileNames.Empty())
        Parts.push_back(std::to_string(Folder.FileNames.Size()) + " EML file(s)");
    std::string Line = "Creating mailbox \"" + MailboxPath + "\" from ";
    if (Parts.empty())
        return Line + "mbox file \"" + *Folder.MboxFile + "\"";
    for (std::size_t I = 0; I < Parts.size(); ++I)
        Line += (I == 0 ? "" : " and ") + Parts[I];
    Line += " in \"" + Folder.Path + "\"";
    if (Folder.MboxFile)
        Line += " and mbox file \"" + *Folder.MboxFile + "\"";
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

void TBuildRun::Unreadable(TEntrySink& Writer, std::string_view Noun, const std::string& Path,
                           const std::string& PlaceholderName) {
    ++FMalformedRead;
    Log("Malformed " + std::string(Noun) + " (cannot read): " + Path);
    Writer.WriteMalformed("Malformed " + std::string(Noun) + ": unable to read file",
                          PlaceholderName);
}

// An entry of a zip archive that cannot be read, with the reason (encrypted, damaged).
void TBuildRun::UnreadableEntry(TEntrySink& Writer, std::string_view Noun, const std::string& Path,
                                const EZipEntryError& Error) {
    ++FMalformedRead;
    const std::string Reason = Error.what();
    Log("Malformed " + std::string(Noun) + " (cannot read, " + Reason + "): " + Path);
    Writer.WriteMalformed("Malformed " + std::string(Noun) + ": unable to read zip entry, " +
                              Reason,
                          ExtractFileName(Path));
}

bool TBuildRun::OpenMessageFile(TEntrySink& Writer, const std::string& Path, std::string_view Noun,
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
                             std::string_view Noun, const TSourceFacts& Facts) {
    std::optional<TFileStream> File;
    if (!OpenMessageFile(Writer, Path, Noun, File))
        return;
    FReader.Start(*File);
    TransferStarted(Writer, Noun, Path, ExtractFileName(Path), Facts);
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
                            Log("Attachment file missing, part " + Part +
                                " of the partial Apple Mail message left empty: " + Path);
                        });
    if (Partial)
        FReader.Start(*Partial);
    else
        FReader.Start(Emlx);
    TransferStarted(Writer, AppleNoun, Path, ExtractFileName(Path), Facts);
    FBytesRead += FReader.FileBytesRead();
    if (Fault != TEmlxFault::None) {
        ++FEmlxLengthFaults;
        Log("Apple Mail message length does not fit (" + std::string(EmlxFaultText(Fault)) +
            "): " + Path);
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
            const std::string Number = std::to_string(Splitter.Envelope().Number);
            TransferStarted(Writer, MboxNoun, Path + ", message " + Number,
                            ExtractFileName(Path) + ", message " + Number, Facts);
        }
    } catch (...) {
        Splitter.SetProgress(nullptr);
        throw;
    }
    Splitter.SetProgress(nullptr);
    FBytesRead += Splitter.FileBytesRead();
    FFileNumber = Before + Steps;
    FMboxMessages += Messages;
    Log("Read " + std::to_string(Messages) + " message(s) from mbox file: " + Path);
}

void TBuildRun::TransferStarted(TEntrySink& Writer, std::string_view Noun, const std::string& Shown,
                                const std::string& PlaceholderName, const TSourceFacts& Facts) {
    const TTransferResult Result = FTransfer.Run(FReader, Writer, Facts);
    const std::string Kind(Noun);
    if (Result == TTransferResult::MissingHeaders) {
        ++FMalformedHeaders;
        Log("Malformed " + Kind + " (missing headers): " + Shown);
        Writer.WriteMalformed("Malformed " + Kind + ": missing required headers", PlaceholderName);
        return;
    }
    if (Result == TTransferResult::WrittenWithoutLines) {
        ++FMalformedHeaders; // counted as before; the line says what the message lacks
        Log(WithoutLinesText(FTransfer) + Shown);
    }
    if (FTransfer.SkippedText())
        Log("Skipped " + std::to_string(FTransfer.SkippedLines()) +
            " line(s) before the header: " + Shown);
    if (FTransfer.ClearedExpunged())
        Log("Cleared deleted flag (X-Mozilla-Status): " + Shown);
}

} // namespace

bool IsIncompleteRunLine(std::string_view Line) {
    return (Line.starts_with(CompletedBut) || Line.starts_with(NothingFoundBut)) &&
           Line.ends_with(IncompleteRunEnding);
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
