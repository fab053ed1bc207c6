#pragma once
// The message inside an Apple Mail .emlx (or .partial.emlx) file, read as a stream: the
// file's first line holds the message's length in bytes, that many bytes of message follow,
// then an XML property list of Mail's own. The message is those bytes, never the list.
//
// A length that does not fit (no such line, more bytes than the file holds, or something
// other than the list after them) is a fault, but no message is lost: the message is then
// the bytes before the list, which begins at the last line that begins "<?xml" and holds a
// "<plist" (the file's end when there is none). To know that without holding the message,
// the bytes from each line that begins "<?xml" are held back until they are known to be
// message: up to HoldLimit bytes, the most a list is looked for in.

#include "builder/message/ByteSource.h"
#include "builder/message/MessageFlags.h"
#include "i18n/UserText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TEmlxFault {
    None,
    NoLengthLine,  // the first line holds no length: the message begins with the file
    LengthPastEnd, // the file ends before the length
    LengthShort,   // after the length comes something other than the property list
};

// Says what the fault was and what was done, for the log: "the first line holds no length",
// "the file ends before the length its first line gives", "the length its first line gives
// ends inside the message"; each followed by "; read up to its property list". Verbatim for
// None, which is never logged.
TTextId EmlxFaultText(TEmlxFault Fault);

class TEmlxReader : public TByteSource {
public:
    static constexpr std::size_t DefaultHoldLimit = 1024 * 1024;
    static constexpr std::size_t DefaultBlockSize = 64 * 1024;

    explicit TEmlxReader(TByteSource& File, std::size_t HoldLimit = DefaultHoldLimit,
                         std::size_t BlockSize = DefaultBlockSize);

    // The message's bytes; 0 at its end. The file is read as far as the message needs, and
    // then to its end for the property list.
    std::size_t Read(char* Into, std::size_t Size) override;
    std::optional<std::chrono::sys_seconds> ModifiedTime() override { return FFile.ModifiedTime(); }

    // Known once Read has given 0.
    TEmlxFault Fault() const { return FFault; }
    // The property list's text (its first HoldLimit bytes); empty without one.
    const std::string& PropertyList() const { return FList; }
    TMessageFlags Flags() const;

private:
    enum class TPhase { Start, Counted, Checking, Uncounted, List, Done };

    std::string_view Input(); // the bytes not yet taken; empty at the end of the file
    void Consume(std::size_t Size) { FInAt += Size; }
    void Step();
    void Begin();
    void StepCounted();
    void StepChecking();
    void StepUncounted();
    void StepList();
    void LengthFits();
    void LengthFails(TEmlxFault Fault);
    void TakeMessage(std::string_view Data); // message bytes, perhaps the list's start
    void Emit(std::string_view Data);
    void ReleaseHeld();
    void EndOfFile(); // without a length that fits: the held list, if any, is cut off

    TByteSource& FFile;
    std::size_t FHoldLimit;
    std::string FIn; // a block of the file
    std::size_t FInAt = 0;
    bool FInEnd = false;

    TPhase FPhase = TPhase::Start;
    TEmlxFault FFault = TEmlxFault::None;
    std::uint64_t FRemaining = 0; // of the length given

    std::string FReady; // message bytes to give out
    std::size_t FReadyAt = 0;

    bool FAtLineStart = true;
    std::string FLineStart; // the first bytes of the current line while they may begin "<?xml"
    bool FHolding = false;
    std::string FHeld; // from the last line that begins "<?xml"
    std::string FLook; // the bytes after the length, while it is not known whether it fits
    std::string FList;
};
