#pragma once
// Splits an mbox file into its messages as Thunderbird does when it opens the file as a
// mailbox, reading it once in blocks: a file of any size streams through a fixed buffer.
//
// The rules, as Thunderbird 153 reads a mailbox (lines end at LF; a lone CR is text):
// - The file opens with a separator line: a line beginning "From ". Here a UTF-8 byte-order
//   mark and empty lines before it are passed over (Thunderbird would show no message at
//   all), and text before the first separator line is a message of its own, without an
//   envelope, so that nothing is lost.
// - A message is its header, up to and with the first empty line, then its body. In the
//   header every line is taken as it is: no separator, no unescaping.
// - In the body, a line beginning "From " is a separator when each of the next two lines,
//   as far as the file goes, opens with a run of printable ASCII characters other than ":"
//   (the run may be empty) and then ":". An empty line before it needs not be there.
//   The bytes held to tell it are bounded (LookAheadLimit); a "From " line whose next lines
//   do not fit is body text.
// - In the body, a line that matches ^>+"From " loses one ">" (mboxrd unescaping; a mailbox
//   writer that escapes ^>*"From " gives the line back as it came).
// - One empty body line right before a separator, or at the end of the file, belongs to the
//   mailbox, not to the message.
// - A message whose header does not end before the file does is kept (Thunderbird would
//   leave it out): HeaderEnded() tells it.

#include "builder/message/ByteSource.h"
#include "filesystem/Platform.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TFileStream;

// Where a message comes from in the file.
struct TMboxEnvelope {
    // False for the text before the first separator line, which has none.
    bool HasSeparator = true;
    // The date the separator line ends in (EnvelopeDate.h), when it has one.
    std::optional<TLocalTime> Date;
    // Where the message's text starts in the file (after its separator line).
    std::uint64_t Offset = 0;
    // The message's number in the file, from 1.
    std::uint64_t Number = 0;
};

class TMboxSplitter {
public:
    static constexpr std::size_t DefaultBufferSize = 256 * 1024;
    // The bytes a "From " line in a body and the lines after it may take, together, and
    // still be told a separator: as many as a header block holds (Thunderbird holds no limit:
    // it split at a 5 MB "From " line, and before a 5 MB field line).
    static constexpr std::size_t LookAheadLimit = 1024 * 1024;

    // Up to Size bytes into Into; 0 at the end. Raises what the file raises.
    using TReadBytes = std::function<std::size_t(char* Into, std::size_t Size)>;
    // Told after each block read from the file and at the start of each message, so that a
    // large file moves a progress bar by its bytes and messages.
    using TProgress = std::function<void(std::uint64_t FileBytesRead, std::uint64_t Messages)>;

    // BufferSize is the number of file bytes read at a time, LookAhead the bytes a separator
    // may be told within (small sizes serve tests of their boundaries).
    explicit TMboxSplitter(std::size_t BufferSize = DefaultBufferSize,
                           std::size_t LookAhead = LookAheadLimit);
    ~TMboxSplitter();
    TMboxSplitter(const TMboxSplitter&) = delete;
    TMboxSplitter& operator=(const TMboxSplitter&) = delete;

    // Starts on File, which must stay open while the splitter reads it, or on any source.
    void Start(TFileStream& File);
    void Start(TReadBytes Read);
    void SetProgress(TProgress Progress) { FProgress = std::move(Progress); }

    // Moves to the next message, past what is left of the current one; false at the end of
    // the file.
    bool NextMessage();
    const TMboxEnvelope& Envelope() const { return FEnvelope; }
    // Up to Size bytes (Size > 0) of the current message, as Thunderbird shows it; 0 at its
    // end.
    std::size_t Read(char* Into, std::size_t Size);
    // Known when Read has given 0: false when the file ended inside the message's header.
    bool HeaderEnded() const { return FHeaderEnded; }

    std::uint64_t FileBytesRead() const { return FFileBytesRead; }
    std::uint64_t Messages() const { return FEnvelope.Number; }
    // The bytes passed over before the first message: a byte-order mark and empty lines.
    std::uint64_t SkippedLeadIn() const { return FSkippedLeadIn; }

private:
    enum class TState {
        FileStart, // nothing read yet
        Separator, // at the separator line of the next message
        Header,    // inside the header of the current message
        Body,      // inside its body
        FileEnded
    };

    // Makes at least Need bytes available from FPos when the file has them, keeping what is
    // unread. False when it has fewer.
    bool Have(std::size_t Need);
    std::size_t Available() const { return FEnd - FPos; }
    char ByteAt(std::size_t Offset) const { return FData[FPos + Offset]; }
    bool FromAt(std::size_t Offset);
    void Consume(std::size_t Size) { FPos += Size; }
    std::uint64_t FileOffset() const { return FBase + FPos; }

    // The look-ahead from FPos: what is found at an offset.
    enum class TFound { Yes, No, FileEnds };
    // The LF that ends the line going on at From: Yes with Lf set, FileEnds, or No when it
    // lies beyond the look-ahead.
    TFound LineEnd(std::size_t From, std::size_t& Lf);
    // Whether the line at Offset opens with a header field's name and ":".
    TFound FieldAt(std::size_t Offset);
    // Whether the line at FPos, which begins "From " in a body, is a separator.
    bool IsSeparatorHere();

    void ReadLeadIn();
    void ReadSeparatorLine();
    void StartMessage(bool HasSeparator);
    // At the start of a body line: takes in what it is. False when the message ends before it.
    bool StartBodyLine();
    // Copies the rest of the current line, up to and with its LF, to Into.
    std::size_t CopyLine(char* Into, std::size_t Size);
    // Empty lines: the length of the one at FPos ("\n" or "\r\n"), or 0.
    std::size_t EmptyLineHere();
    void NoteProgress() const;

    TReadBytes FRead;
    TProgress FProgress;
    std::size_t FBufferSize;
    std::size_t FLookAhead;
    std::size_t FCapacity; // of the window: a block and the look-ahead
    std::unique_ptr<char[]> FData;
    std::size_t FPos = 0, FEnd = 0;
    std::uint64_t FBase = 0; // the file offset of FData[0]
    bool FFileEnded = false; // the source has given 0
    std::uint64_t FFileBytesRead = 0;
    std::uint64_t FSkippedLeadIn = 0;

    TState FState = TState::FileEnded;
    TMboxEnvelope FEnvelope;
    bool FHeaderEnded = true;
    bool FInLine = false;          // inside a line whose start has been taken in
    std::size_t FHeldBlank = 0;    // an empty body line held back: its length, or 0
    std::size_t FBlankToWrite = 0; // of an empty line that goes out before the current one
    std::size_t FMarksToWrite = 0; // ">" still to write at the start of the current line
};

// The current message of a splitter as a stream of its own, for the message reader.
class TMboxMessageBytes : public TByteSource {
public:
    explicit TMboxMessageBytes(TMboxSplitter& Splitter) : FSplitter(Splitter) {}
    std::size_t Read(char* Into, std::size_t Size) override {
        return Size == 0 ? 0 : FSplitter.Read(Into, Size);
    }

private:
    TMboxSplitter& FSplitter;
};
