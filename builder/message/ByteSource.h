#pragma once
// A stream of bytes read in pieces: an open file, or what a reader makes of one (the
// message inside an emlx file, a partial message made whole, one message of an mbox file),
// so that readers stack without holding a message.

#include "filesystem/OsFileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to Size bytes at Into; 0 at the end. Raises the errors of what it reads.
    virtual std::size_t Read(char* Into, std::size_t Size) = 0;
    // Whether Rewind can start the stream again from its first byte: a file can, a message
    // cut from a stream cannot.
    virtual bool CanRewind() const { return false; }
    virtual void Rewind() {}
    // The time of the last change of the file the bytes are; nothing when there is none
    // (a message inside a larger file) or the system does not tell.
    virtual std::optional<std::chrono::sys_seconds> ModifiedTime() { return std::nullopt; }
};

// The bytes of an open file: a TOsFile, or a TFileStream.
template <class TFile> class TBytesOfFile : public TByteSource {
public:
    explicit TBytesOfFile(TFile& File) : FFile(File) {}
    std::size_t Read(char* Into, std::size_t Size) override { return FFile.Read(Into, Size); }
    bool CanRewind() const override { return true; }
    void Rewind() override { FFile.SeekToStart(); }
    std::optional<std::chrono::sys_seconds> ModifiedTime() override { return FFile.ModifiedTime(); }

private:
    TFile& FFile;
};
using TFileBytes = TBytesOfFile<TOsFile>;
using TStreamBytes = TBytesOfFile<TFileStream>;

// The Read of a reader that makes its bytes in batches into Ready, given out from At: while
// everything made has gone out and Done() is false, Ready is emptied and Step() makes the
// next batch; then up to Size bytes of it go to Into.
template <class TStep, class TDone>
std::size_t GiveMadeBytes(std::string& Ready, std::size_t& At, char* Into, std::size_t Size,
                          TStep Step, TDone Done) {
    while (At == Ready.size() && !Done()) {
        Ready.clear();
        At = 0;
        Step();
    }
    const std::size_t Count = std::min(Size, Ready.size() - At);
    if (Count > 0)
        std::memcpy(Into, Ready.data() + At, Count);
    At += Count;
    return Count;
}
