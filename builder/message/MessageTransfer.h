#pragma once
// Moves one message file into a mailbox entry, in three steps of their own: the header pass
// decides whether the file is written (THeaderPass) and holds the message's header block
// (THeaderBlock); the separator is dated; the header block, mended, and the rest of the file
// go to the writer (TEntryLines). The header is read once, and held once.
//
// The separator carries the time of writing, unless the message's header block (its first
// header field line up to the first empty line) has no Date: field: Thunderbird then dates
// the message by its separator, which takes the date of the file's envelope line
// ("From sender Www Mmm DD HH:MM:SS YYYY", however long) when it began with one, else the
// file's last change; a date Thunderbird would misread (ThunderbirdReadsDate) is passed
// over. A header block larger than the header limit keeps the time of writing, and goes out
// as it came.

#include "builder/message/EntryLines.h"
#include "builder/message/HeaderBlock.h"
#include "builder/message/HeaderPass.h"
#include "builder/message/MessageFlags.h"
#include "builder/message/ReadMark.h"
#include "filesystem/Platform.h"

#include <cstddef>
#include <optional>

class TMessageReader;
class TEntrySink;

// What the separator of the last entry was dated by.
enum class TSeparatorDate {
    TimeOfWriting, // the header has a Date:, or is too long to tell, or the file gave no time
    EnvelopeLine,  // the date of the file's envelope line
    FileTime,      // the file's last change
};

// What the source of a message tells besides its text.
struct TSourceFacts {
    // The flags of a Maildir file name, of an emlx property list.
    TMessageFlags Flags;
    // Whether the message's Status:, X-Status: and X-Gmail-Labels: lines tell its flags too,
    // as in a message of an mbox file. A saved .eml file goes out as it came.
    bool FlagLines = false;
    // The date of the envelope line its source cut off (an mbox file's separator line).
    std::optional<TLocalTime> EnvelopeDate;
};

enum class TTransferResult {
    Transferred,         // separator, every line, closing blank line
    WrittenWithoutLines, // the same, but the file never showed both lines
    MissingHeaders       // nothing written: the file is no message
};

class TMessageTransfer {
public:
    // The bytes of a header block held to be mended (THeaderBlock).
    static constexpr std::size_t DefaultHeaderLimit = THeaderBlock::DefaultLimit;

    explicit TMessageTransfer(std::size_t HeaderLimit = DefaultHeaderLimit,
                              TReadMark ReadMark = TReadMark::AsInSource)
        : FReadMark(ReadMark), FBlock(HeaderLimit), FPass(FBlock), FLines(FBlock) {}
    TMessageTransfer(const TMessageTransfer&) = delete;
    TMessageTransfer& operator=(const TMessageTransfer&) = delete;

    // Reader must have been started on the message.
    TTransferResult Run(TMessageReader& Reader, TEntrySink& Writer, const TSourceFacts& Facts = {});

    // What the last Run left out or changed, for the log; meaningful after an entry was
    // written. The lines before the first header field line:
    std::size_t SkippedLines() const { return FPass.SkippedLines(); }
    // whether one of them had visible text (not just an envelope line and empty lines):
    bool SkippedText() const { return FPass.SkippedText(); }
    // whether the message's Expunged flag was cleared:
    bool ClearedExpunged() const { return FLines.ClearedExpunged(); }
    // whether a line beginning "From:" / "Date:" came (WrittenWithoutLines: not both):
    bool SawFrom() const { return FPass.SeenFrom(); }
    bool SawDate() const { return FPass.SeenDate(); }
    // what the separator was dated by:
    TSeparatorDate SeparatorDate() const { return FSeparatorDate; }

private:
    void WriteSeparator(const TMessageReader& Reader, TEntrySink& Writer,
                        const std::optional<TLocalTime>& CutEnvelope);
    void StreamRest(TMessageReader& Reader);

    TReadMark FReadMark;
    THeaderBlock FBlock; // the message's header block, then those of its parts
    THeaderPass FPass;
    TEntryLines FLines;
    TSeparatorDate FSeparatorDate = TSeparatorDate::TimeOfWriting;
};
