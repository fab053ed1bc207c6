#pragma once
// Writes one Thunderbird folder that keeps one file per message (maildir): the directory
// <name> holding "cur" and "tmp", and an empty "<name>.msf" beside it. Each message is
// written to "tmp" and moved into "cur" when it is complete, so that "cur" never holds half
// a message, not even after a crash. Its lines go out as they came: no separator line, no
// ">From " escaping, no blank line after it; every line ends in CR LF. The files are named
// by a running number in the order they are written, "00000001.eml" onwards: short, in
// conversion order, the same on every platform.

#include "builder/EntryClock.h"
#include "builder/EntryOutput.h"
#include "builder/EntrySink.h"

#include <cstdint>
#include <memory>
#include <string>

class TFileStream;

class TMaildirWriter : public TEntrySink {
public:
    // The folder is the directory RelativeFolder below BaseDir, created with its "cur" and
    // "tmp" as EnsureDirectoryInside creates directories (nothing below BaseDir is reached
    // through a link). When "cur" holds numbered files already, the numbers go on after the
    // highest of them, so that no file there is ever replaced.
    TMaildirWriter(const std::string& BaseDir, const std::string& RelativeFolder,
                   TEntryClock Clock = TEntryClock::System());
    // Closes a message file still open; it stays in "tmp". Never raises.
    ~TMaildirWriter() override;
    TMaildirWriter(const TMaildirWriter&) = delete;
    TMaildirWriter& operator=(const TMaildirWriter&) = delete;

    // Creates the next message file in "tmp"; raises CannotCreateFileMessage when it cannot.
    void BeginEntry() override;
    // A message file has no separator: the date is Thunderbird's to take from the message.
    void BeginEntry(const TLocalTime&) override { BeginEntry(); }
    void BeginEntry(std::chrono::sys_seconds) override { BeginEntry(); }
    void WriteLinePiece(std::string_view Piece, TPieceEnd Ending) override;
    std::size_t WritePlainLines(std::string_view Text) override;
    // Closes the message file (a write error is raised first) and moves it into "cur".
    void EndEntry() override;
    void WriteMalformed(const std::string& Reason, const std::string& FileName = {}) override;
    // Writes the empty ".msf" beside the folder; the messages are in "cur" already.
    void Commit() override;
    // Closes and deletes a message file still open in "tmp"; the complete ones stay in "cur".
    void Discard() noexcept override;

    // The name of the Number-th message file.
    static std::string MessageFileName(std::uint64_t Number);

private:
    std::string FCurDir;
    std::string FTmpDir;
    std::string FMsfPath;
    TEntryClock FClock;
    TEntryOutput FOutput;
    std::unique_ptr<TFileStream> FStream; // the message file being written
    std::string FName;                    // its name
    std::uint64_t FLastNumber = 0;
};
