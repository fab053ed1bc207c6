#pragma once
// The conversion engine: turns a tree of .eml files into Thunderbird's local-folder layout.

#include "builder/message/ReadMark.h"
#include "builder/message/StopRequest.h"
#include "builder/store/EntryClock.h"
#include "builder/store/MailStore.h"
#include "filesystem/Clock.h"
#include "filesystem/OsFileSystem.h"
#include "i18n/UserText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TMailboxOptions {
    bool Recursive = false;
    std::string OutputDir;
    std::string RootMailboxName;
    // MarkRead: every message entry carries Thunderbird's Read flag; placeholders do not,
    // so that they stand out.
    TReadMark ReadMark = TReadMark::AsInSource;
    // The name RootMailboxName was made from: the source folder's own, or the one the user
    // typed. Where the mailbox-name rules changed it (a character Thunderbird refuses, a cut
    // to 55 units), the run logs the "Renamed folder" line a child folder gets.
    std::string RootFolderName;
    // Called for each folder the counting pass before the walk lists (a slow share can
    // take long), so that a window can handle its messages meanwhile. May be empty.
    std::function<void()> WhileCounting = nullptr;
    TMailStore Store = TMailStore::Mbox;
    // Checked between files, between the blocks of a large file, while the files are
    // counted and before the tree is published: once requested, the run removes what it
    // staged and raises ERunStopped. May be null.
    const TStopRequest* Stop = nullptr;
    // The file layer the run reads and writes through, never null: the host's, a dry run's
    // that writes nothing (DryRunFileSystem.h), or a test's.
    TOsFileSystem* FileSystem = &NativeOsFileSystem();
};

// One log line: what happened, with its values (paths, counts, names), for the front end
// to render (TUserLine::In); its string values are shown as they are safe to show
// (WithVisibleValues).
using TLogCallback = std::function<void(const TUserLine& Line)>;
// The 1-based number of the file about to be read, the total of the run, its path, and the
// bytes read from the files before it.
using TProgressCallback = std::function<void(std::int32_t Current, std::int32_t Total,
                                             const std::string& Path, std::uint64_t BytesRead)>;

// Whether Line is the last line of a run that passed over folders the system did not let it
// read: "Thunderbird mailbox build completed, but 1 folder could not be read: the conversion
// is incomplete.", or with no mail found elsewhere "No EML files found in source (including
// subfolders), but 2 folders could not be read: the conversion is incomplete.". The last
// line of a run that converted everything it found is TTextId::RunCompleted.
bool IsIncompleteRunLine(const TUserLine& Line);

// Converts SourceDir into mailboxes under Options.OutputDir. Returns after the completion
// line (or the nothing-to-convert line); raises EQuillmereError otherwise.
void BuildThunderbirdMailboxes(const std::string& SourceDir, const TMailboxOptions& Options,
                               const TLogCallback& Log, const TProgressCallback& Progress);

// The same with the clock of its separator lines and placeholder dates given by the caller
// (tests give a fixed one); the names in those lines are English whatever the locale.
void RunMailboxBuild(const std::string& SourceDir, const TMailboxOptions& Options,
                     const TLogCallback& Log, const TProgressCallback& Progress,
                     const TClock& Clock);
