#pragma once
// Reads a message as lines of text without ever holding a whole line: the lines come
// out in pieces that point into the reader's buffer.
//
// The first bytes choose the encoding: EF BB BF (UTF-8, skipped), FF FE / FE FF (UTF-16
// little / big endian, skipped, decoded to UTF-8), anything else is passed on byte for byte
// (UTF-8 or an 8-bit character set alike). A line ends at LF, CR LF or a lone CR; the break
// is not part of the line; text after the last break is a last line.

#include "builder/message/ByteSource.h"
#include "builder/store/PieceEnd.h"
#include "filesystem/PageBuffer.h"
#include "text/Utf8.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class TClock;
class TFileStream;
class TStopRequest;

// One piece of a line. A line is one or more pieces, the last one marked EndsLine; only the
// last piece of a line may be empty. Text stays valid until the next call of NextPiece.
struct TLinePiece {
    std::string_view Text;
    TPieceEnd End = TPieceEnd::Continues;
    bool EndsLine() const { return End == TPieceEnd::EndsLine; }
};

class TMessageReader {
public:
    static constexpr std::size_t DefaultBufferSize = 256 * 1024;

    // BufferSize is the number of file bytes read at a time (small sizes serve tests of
    // buffer boundaries). One reader serves many files in turn, keeping its buffers.
    explicit TMessageReader(std::size_t BufferSize = DefaultBufferSize);
    ~TMessageReader();
    TMessageReader(const TMessageReader&) = delete;
    TMessageReader& operator=(const TMessageReader&) = delete;

    // Starts on Source (a file, an emlx reader, a message of an mbox file), which must stay
    // open while its pieces are read.
    void Start(TByteSource& Source);
    void Start(TFileStream& File);
    // A request checked before each block is read, so that a large file does not keep a
    // stopped run going: the read then raises ERunStopped. May be null.
    void SetStopRequest(const TStopRequest* Stop) { FStop = Stop; }
    // The clock by which the first block of each file is timed (FirstBlockTime); none: not
    // timed. May be null.
    void SetClock(const TClock* Clock) { FClock = Clock; }
    // The next piece; false at the end of the text. Raises the file's read errors.
    bool NextPiece(TLinePiece& Piece);
    // At the start of a line: the rest of the current block, which holds whole lines from
    // here and maybe the start of one more; empty elsewhere, and at the end of a block.
    // Mixed freely with NextPiece, it lets the caller take a run of whole lines in one
    // piece and then Skip them, saving the per-line work on the bulk of a message. Valid
    // until the next call of NextPiece.
    std::string_view RestOfBlock() const;
    // Moves past Size bytes of RestOfBlock, which must end at a line start.
    void Skip(std::size_t Size);
    // Starts again from the first line of the same source, when it can (CanRewind).
    bool CanRewind() const { return FFile->CanRewind(); }
    void Rewind();
    // Known after the first call of NextPiece.
    TTextEncoding Encoding() const { return FEncoding; }
    // The time of the last change of the file; nothing when it cannot be had, or the
    // source is no file of its own.
    std::optional<std::chrono::sys_seconds> FileModifiedTime() const;
    // The bytes of the file read since Start, or since the last Rewind (a rewound file is
    // not counted twice).
    std::uint64_t FileBytesRead() const { return FFileBytesRead; }
    // The bytes of the first block read of the file since Start, and the time that read took
    // by the clock set (zero without one).
    std::uint64_t FirstBlockBytes() const { return FFirstBlockBytes; }
    std::chrono::nanoseconds FirstBlockTime() const { return FFirstBlockTime; }
    // Once the file has been read: reads its first block again and gives the time that took,
    // the time of a read from the system's cache, as the bytes were just read (a source that
    // cannot rewind gives FirstBlockTime). The text read before is gone; Rewind starts
    // again. Never raises: a read that fails ends it early.
    std::chrono::nanoseconds TimeFirstBlockAgain();

private:
    void Reset();
    bool FillText(); // next block of text into FText; false at the end of the file
    std::size_t ReadRaw(char* Into, std::size_t Size);
    // Whether the bytes decoded are the last of the file: then a unit or surrogate left open
    // becomes U+FFFD instead of waiting for the next block.
    enum class TRawEnd { MoreFollows, EndOfFile };
    std::size_t DecodeUtf16(const unsigned char* Raw, std::size_t Size, TRawEnd End);

    TByteSource* FFile = nullptr;
    std::optional<TStreamBytes> FStream; // the source Start(TFileStream&) made
    const TStopRequest* FStop = nullptr;
    const TClock* FClock = nullptr;
    bool FTimeNextRead = false; // the next block read is the file's first since Start
    std::uint64_t FFirstBlockBytes = 0;
    std::chrono::nanoseconds FFirstBlockTime{};
    std::size_t FBufferSize;
    TPageBuffer FRaw;                 // file bytes, read a whole buffer at a time
    std::unique_ptr<char[]> FDecoded; // UTF-8 from UTF-16; unused otherwise
    TTextEncoding FEncoding = TTextEncoding::Bytes;
    bool FStarted = false;
    bool FEndOfFile = false; // the current block is the last
    bool FRawEnd = false;    // the file has reported its end
    std::uint64_t FFileBytesRead = 0;

    // The current block of text and the scan position in it.
    const char* FText = nullptr;
    std::size_t FTextSize = 0;
    std::size_t FPos = 0;

    bool FSkipLf = false;      // the block before ended with CR: a leading LF belongs to it
    bool FInsideLine = false;  // a piece of the current line went out without its end
    unsigned char FCarry[2]{}; // UTF-16: odd byte carried to the next block
    std::size_t FCarrySize = 0;
    TUtf16Decoder FUtf16; // UTF-16: holds a high surrogate waiting for its partner
};
