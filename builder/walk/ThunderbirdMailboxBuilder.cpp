#include "builder/walk/ThunderbirdMailboxBuilder.h"

#include "builder/message/MessageReader.h"
#include "builder/message/MessageTransfer.h"
#include "builder/store/EntryClock.h"
#include "builder/store/MailStore.h"
#include "builder/walk/DiskWaits.h"
#include "builder/walk/MailboxNames.h"
#include "builder/walk/ReadAhead.h"
#include "builder/walk/SourceTree.h"
#include "builder/walk/StagedTree.h"
#include "builder/walk/WalkGuards.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"
#include "text/AsciiText.h"
#include "text/Utf8.h"
#include "text/VisibleText.h"

#include <memory>
#include <optional>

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

// Everything one call of BuildThunderbirdMailboxes works on, at every level of the walk.
class TBuildRun {
public:
    TBuildRun(const TMailboxOptions& Options, const TLogCallback& Log,
              const TProgressCallback& Progress, const TClock& Clock)
        : FOptions(Options), FSystem(*Options.FileSystem), FLog(Log), FProgress(Progress),
          FClock(Clock), FTransfer(TMessageTransfer::DefaultHeaderLimit, Options.ReadMark) {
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
    // File Index of its folder.
    void TransferFile(TEntrySink& Writer, const std::string& Path, std::size_t Index);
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
    void LogRenamed(const std::string& FolderName, const std::string& MailboxName,
                    const std::string& SourceDir);

    const TMailboxOptions& FOptions;
    TOsFileSystem& FSystem;
    const TLogCallback& FLog;
    const TProgressCallback& FProgress;
    const TClock& FClock;
    std::unique_ptr<TStoreFolders> FStore; // writing into the staged tree
    std::string FWriteDir;                 // the staged tree's directory
    const TStagedTree* FStaged = nullptr;
    TMessageReader FReader;
    TMessageTransfer FTransfer;
    TReadAhead FReadAhead;
    TDiskWaits FDiskWaits; // whether FReadAhead hints

    std::int32_t FTotal = 0;
    std::int32_t FFileNumber = 0;
    std::uint64_t FBytesRead = 0; // of the files before the current one
    std::int32_t FFolders = 0;
    std::int32_t FMailboxes = 0;
    std::int32_t FMalformedRead = 0;
    std::int32_t FMalformedHeaders = 0;
    std::int32_t FUnreadable = 0; // folders whose listing the system refused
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
        Trail, [this] {
            StopIfRequested(FOptions.Stop);
            if (FOptions.WhileCounting)
                FOptions.WhileCounting();
        });

    FTotal = CountEmlFiles(Tree);
    if (FTotal == 0) {
        // Every folder left out, so what could not be read is all with the top one.
        LogUnreadable(Tree);
        if (FUnreadable == 0)
            Log("No EML files found in source (including subfolders). Nothing to do.");
        else
            Log(IncompleteRunLine(NothingFoundBut, FUnreadable));
        return;
    }
    const std::string WantedRoot = FOptions.RootMailboxName.empty()
                                       ? ExtractFileName(ExcludeTrailingPathDelimiter(SourceDir))
                                       : FOptions.RootMailboxName;
    const TSanitizedName Root = SanitizeForThunderbird(WantedRoot);
    const std::string& RootName = Root.Name;
    RemoveDeadStagings(FSystem, FOptions.OutputDir, [this](const std::string& Path) {
        Log("Removed what an unfinished earlier conversion left: " + Path);
    });
    // Written out of Thunderbird's sight, and published whole once the walk is done.
    TStagedTree Staged(FSystem, FOptions.OutputDir, RootName);
    FWriteDir = Staged.Dir();
    FStaged = &Staged;
    FStore = MakeStoreFolders(FSystem, FOptions.Store, FWriteDir, FClock);
    std::string Published;
    try {
        Log("Starting Thunderbird mailbox build. Root=\"" + RootName +
            "\", Total EML=" + std::to_string(FTotal));
        if (Root.RenamedForThunderbird)
            LogRenamed(WantedRoot, RootName, SourceDir);
        else if (!FOptions.RootFolderName.empty() &&
                 SanitizeForThunderbird(FOptions.RootFolderName).RenamedForThunderbird)
            LogRenamed(FOptions.RootFolderName, RootName, SourceDir);

        ProcessFolder(Tree, std::string(), RootName);
        Staged.FlushToDisk(FOptions.Stop);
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

    Log("Summary: Folders=" + std::to_string(FFolders) +
        ", Mailboxes=" + std::to_string(FMailboxes) + ", EML=" + std::to_string(FTotal) +
        ", MalformedRead=" + std::to_string(FMalformedRead) +
        ", MalformedHeaders=" + std::to_string(FMalformedHeaders) +
        (FUnreadable > 0 ? ", Unreadable=" + std::to_string(FUnreadable) : std::string()));
    Log(std::string());
    if (FUnreadable == 0)
        Log(std::string(CompletionLine));
    else
        Log(IncompleteRunLine(CompletedBut, FUnreadable));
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
    RequireDirectory(FSystem, SourceDir); // a folder gone since it was listed ends the run
    // Made and checked already, each level once: the staged tree's directory when it was
    // made, a ".sbd" directory by the folder above. Checked again from the top for every
    // folder, the output would cost more file system calls per folder the deeper it lies.
    const std::string MailboxPath = CombinePath(ShownDir(RelativeDir), MailboxName);

    if (Folder.FileNames.Empty()) {
        Log("No EML files in: " + SourceDir);
    } else {
        Log("Creating mailbox \"" + MailboxPath + "\" from " +
            std::to_string(Folder.FileNames.Size()) + " EML file(s) in \"" + SourceDir + "\"");
        const std::vector<std::string> Files = Folder.FileNames.PathsIn(SourceDir);
        Folder.FileNames.Clear(); // the tree shrinks as the walk goes
        const std::unique_ptr<TEntrySink> Sink = FStore->OpenFolder(RelativeDir, MailboxName);
        TEntrySink& Writer = *Sink;
        try {
            TReadAhead::TFolder ReadAhead(FReadAhead, Files);
            for (std::size_t I = 0; I < Files.size(); ++I) {
                ReadAhead.Reached(I, FDiskWaits.Hinting());
                TransferFile(Writer, Files[I], I);
            }
            Writer.Commit();
        } catch (...) {
            // The run ends here: its scratch file goes, and the staged tree with it.
            Writer.Discard();
            throw;
        }
        ++FMailboxes;
        FStaged->BeginFlush(CombinePath(WrittenDir(RelativeDir), MailboxName));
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
        const std::string FolderName = ExtractFileName(Subfolder.Path);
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

void TBuildRun::TransferFile(TEntrySink& Writer, const std::string& Path, std::size_t Index) {
    StopIfRequested(FOptions.Stop);
    ++FFileNumber;
    if (FProgress)
        FProgress(FFileNumber, FTotal, Path, FBytesRead);

    std::optional<TFileStream> File;
    try {
        File.emplace(FSystem, Path, TFileStream::TMode::OpenRead);
    } catch (const EQuillmereError&) { // any failure to open: counted, and the run goes on
        ++FMalformedRead;
        Log("Malformed EML (cannot read): " + Path);
        Writer.WriteMalformed("Malformed EML: unable to read file", ExtractFileName(Path));
        return;
    }
    FReader.Start(*File);
    const TTransferResult Result = FTransfer.Run(FReader, Writer);
    FBytesRead += FReader.FileBytesRead();
    FDiskWaits.Note(Index, FReader.FirstBlockBytes(), FReader.FirstBlockTime(),
                    [this] { return FReader.TimeFirstBlockAgain(); });
    if (Result == TTransferResult::MissingHeaders) {
        ++FMalformedHeaders;
        Log("Malformed EML (missing headers): " + Path);
        Writer.WriteMalformed("Malformed EML: missing required headers", ExtractFileName(Path));
        return;
    }
    if (Result == TTransferResult::WrittenWithoutLines) {
        ++FMalformedHeaders; // counted as before; the line says what the message lacks
        Log(WithoutLinesText(FTransfer) + Path);
    }
    if (FTransfer.SkippedText())
        Log("Skipped " + std::to_string(FTransfer.SkippedLines()) +
            " line(s) before the header: " + Path);
    if (FTransfer.ClearedExpunged())
        Log("Cleared deleted flag (X-Mozilla-Status): " + Path);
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
    TBuildRun(Options, Log, Progress, Clock).Run(SourceDir);
}
