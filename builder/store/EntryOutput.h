#pragma once
// The byte output of both entry writers, and the one buffer: bytes are collected and handed
// to the file in large writes; long runs of lines go to the file straight from the reader's
// buffer. It owns the file it writes: a scratch file, created afresh, that is the program's
// own until it is put in place (or deleted), and that a failed run discards, so that no
// half-written file stays where Thunderbird would list it.

#include "builder/store/LineRuns.h"
#include "filesystem/PageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class TFileStream;
class TOsFileSystem;

// "Cannot create file "<absolute path>". <reason>", CR LF, "[<absolute path>]": the path is
// made absolute (in System) so that the message names the file wherever the program was
// started.
std::string CannotCreateFileMessage(TOsFileSystem& System, const std::string& Path,
                                    const std::string& Reason);

// An empty file at Path in System, made afresh (TFileStream's CreateWrite: an earlier file
// goes, a link there is refused). Raises CannotCreateFileMessage(Path, <system text>).
void CreateEmptyFile(TOsFileSystem& System, const std::string& Path);

class TEntryOutput {
public:
    // Bytes collected before they are handed to the file in one write.
    static constexpr std::size_t BufferSize = 256 * 1024;
    // Runs of lines at least this long go to the file straight from the reader's buffer:
    // one more write call costs less than copying them into the buffer.
    static constexpr std::size_t DirectWriteSize = 64 * 1024;
    // Every so many bytes handed to a file, its writing to disk is begun.
    static constexpr std::uint64_t WritebackStep = 8 * 1024 * 1024;

    // Its files are made, moved and deleted in System.
    explicit TEntryOutput(TOsFileSystem& System);
    // Hands what is buffered to a file still open and closes it; the file stays where it
    // is, as far as it got. Never raises.
    ~TEntryOutput();
    TEntryOutput(const TEntryOutput&) = delete;
    TEntryOutput& operator=(const TEntryOutput&) = delete;

    // Creates Path afresh as the file the bytes go to, open with no sharing: an earlier
    // file, or a stale link of that name, is removed first (a link, never what it names).
    // Raises CannotCreateFileMessage(Path, <system text>), also when a folder, pipe or
    // device stands there. The file before must be closed and placed, deleted or discarded.
    void Create(const std::string& Path);
    // Whether a file is open for the bytes.
    bool IsOpen() const { return FStream != nullptr; }

    void Put(std::string_view Bytes) {
        if (Bytes.size() <= BufferSize - FBuffered) { // the common case, kept inline
            if (Bytes.empty())                        // an empty view may hold no pointer at all
                return;
            std::memcpy(FBuffer.get() + FStart + FBuffered, Bytes.data(), Bytes.size());
            FBuffered += Bytes.size();
        } else {
            PutLarge(Bytes);
        }
    }
    void PutLineEnd() { Put("\r\n"); }
    // Hands what is buffered and then Bytes to the file, without copying Bytes first.
    void PutDirect(std::string_view Bytes);
    // Hands what is buffered to the file. Bytes that fail to reach it are dropped, not
    // retried; raises "Stream write error" when no file is open.
    void Flush();

    // At the start of a line: puts the longest start of Text made of whole lines of the kind
    // Lines that end in CR LF or LF alone (put with CR LF), and returns its length.
    std::size_t PutLines(std::string_view Text, TRunLines Lines);

    // Hands what is buffered to the file and closes it: a write error, or a failure the
    // system reports while closing, is raised here. The file stays the output's own.
    // Nothing when no file is open.
    void Close();
    // Puts the closed file in place of Path in one step (ReplaceFile, and its errors); a
    // file gone meanwhile puts nothing there. Either way it is no longer the output's.
    void ReplaceInto(const std::string& Path);
    // Moves the closed file to Path, never over a file that stands there; raises
    // CannotCreateFileMessage(Path, <system text>), and the file stays the output's.
    void MoveInto(const std::string& Path);
    // Deletes the closed file, when it is still there.
    void Delete();
    // For a run that ends in an error: drops what is buffered, closes the file without a
    // word and deletes it unless it has been put in place. Never raises.
    void Discard() noexcept;

private:
    void PutLarge(std::string_view Bytes);
    // Line and then CR LF, copied in one go when both fit.
    void PutWithCrLf(std::string_view Line);
    // Counts bytes handed to the file and places the next ones in the buffer to match.
    void Advance(std::size_t Written);
    template <TRunLines Lines> std::size_t PutLinesOf(std::string_view Text);

    TOsFileSystem& FSystem;
    std::unique_ptr<TFileStream> FStream;
    std::string FScratchPath; // the file while it is the output's own; empty after that
    // The buffered bytes start FStart bytes into the buffer, where the file's next offset
    // falls within a page: a write whose bytes sit at the same place in a page as the
    // bytes they go to is copied page by page, several times faster than one that is not.
    TPageBuffer FBuffer;
    std::size_t FStart = 0;
    std::size_t FBuffered = 0;
    std::uint64_t FWritten = 0; // bytes handed to the file
};
