#include "builder/message/EmlxReader.h"

#include "builder/message/EmlxPropertyList.h"
#include "text/AsciiText.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::string_view ListLineStart = "<?xml";
// What the list begins with after the message, blanks aside.
constexpr std::array<std::string_view, 3> ListStarts = {"<?xml", "<!DOCTYPE", "<plist"};
constexpr std::size_t LongestListStart = 9;
// The most blank bytes looked over between the message and its list.
constexpr std::size_t BlankLookLimit = 4096;
// The length line: digits, blanks around them, at most this long.
constexpr std::size_t LengthLineLimit = 64;

constexpr bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// The length a first line gives, the line without its LF; nothing when it is no length
// line. A number beyond 64 bits is one no file holds.
std::optional<std::uint64_t> LengthOfLine(std::string_view Line) {
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
        Line.remove_suffix(1);
    while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t'))
        Line.remove_prefix(1);
    if (Line.empty() || !std::all_of(Line.begin(), Line.end(), IsAsciiDigit))
        return std::nullopt;
    return AsciiDecimalValue(Line).value_or(std::numeric_limits<std::uint64_t>::max());
}

} // namespace

TTextId EmlxFaultText(TEmlxFault Fault) {
    switch (Fault) {
    case TEmlxFault::None:
        break;
    case TEmlxFault::NoLengthLine:
        return TTextId::EmlxNoLengthLine;
    case TEmlxFault::LengthPastEnd:
        return TTextId::EmlxLengthPastEnd;
    case TEmlxFault::LengthShort:
        return TTextId::EmlxLengthShort;
    }
    return TTextId::Verbatim;
}

TEmlxReader::TEmlxReader(TByteSource& File, std::size_t HoldLimit, std::size_t BlockSize)
    : FFile(File), FHoldLimit(HoldLimit) {
    FIn.reserve(std::max<std::size_t>(BlockSize, LengthLineLimit + 1));
}

std::size_t TEmlxReader::Read(char* Into, std::size_t Size) {
    return GiveMadeBytes(
        FReady, FReadyAt, Into, Size, [this] { Step(); },
        [this] { return FPhase == TPhase::Done; });
}

TMessageFlags TEmlxReader::Flags() const {
    return EmlxFlagsOf(EmlxFlagsValue(FList));
}

std::string_view TEmlxReader::Input() {
    if (FInAt == FIn.size() && !FInEnd) {
        FIn.resize(FIn.capacity());
        const std::size_t Got = FFile.Read(FIn.data(), FIn.size());
        FIn.resize(Got);
        FInAt = 0;
        FInEnd = Got == 0;
    }
    return std::string_view(FIn).substr(FInAt);
}

void TEmlxReader::Step() {
    switch (FPhase) {
    case TPhase::Start:
        Begin();
        break;
    case TPhase::Counted:
        StepCounted();
        break;
    case TPhase::Checking:
        StepChecking();
        break;
    case TPhase::Uncounted:
        StepUncounted();
        break;
    case TPhase::List:
        StepList();
        break;
    case TPhase::Done:
        break;
    }
}

void TEmlxReader::Begin() {
    // The first line, read until its LF or past the longest length line.
    std::string First;
    while (First.size() <= LengthLineLimit && First.find('\n') == std::string::npos) {
        const std::string_view Data = Input();
        if (Data.empty())
            break;
        const std::size_t Take = std::min(Data.size(), LengthLineLimit + 1 - First.size());
        First.append(Data.substr(0, Take));
        Consume(Take);
    }
    const std::size_t Lf = First.find('\n');
    const std::optional<std::uint64_t> Length =
        Lf == std::string::npos ? std::nullopt
                                : LengthOfLine(std::string_view(First).substr(0, Lf));
    if (!Length) {
        FFault = TEmlxFault::NoLengthLine;
        FPhase = TPhase::Uncounted;
        TakeMessage(First);
        return;
    }
    FRemaining = *Length;
    FPhase = FRemaining == 0 ? TPhase::Checking : TPhase::Counted;
    // The bytes read past the length line are the message's first.
    const std::string_view After = std::string_view(First).substr(Lf + 1);
    // Put back in front of the bytes still to be taken (after the end of the file, too).
    FIn.insert(FInAt, After);
}

void TEmlxReader::StepCounted() {
    const std::string_view Data = Input();
    if (Data.empty()) {
        LengthFails(TEmlxFault::LengthPastEnd);
        EndOfFile();
        return;
    }
    const auto Take = static_cast<std::size_t>(std::min<std::uint64_t>(Data.size(), FRemaining));
    TakeMessage(Data.substr(0, Take));
    Consume(Take);
    FRemaining -= Take;
    if (FRemaining == 0)
        FPhase = TPhase::Checking;
}

void TEmlxReader::StepChecking() {
    const std::string_view Data = Input();
    if (Data.empty()) {
        // Blanks alone, or nothing, after the message: it fits, there is no list.
        if (std::all_of(FLook.begin(), FLook.end(), IsBlank))
            LengthFits();
        else {
            LengthFails(TEmlxFault::LengthShort);
            EndOfFile();
        }
        return;
    }
    for (std::size_t I = 0; I < Data.size(); ++I) {
        FLook.push_back(Data[I]);
        const std::size_t Blanks =
            std::find_if_not(FLook.begin(), FLook.end(), IsBlank) - FLook.begin();
        if (Blanks == FLook.size()) {
            if (FLook.size() <= BlankLookLimit)
                continue;
            Consume(I + 1);
            LengthFails(TEmlxFault::LengthShort);
            return;
        }
        const std::string_view Seen = std::string_view(FLook).substr(Blanks);
        const bool MayBeList =
            std::any_of(ListStarts.begin(), ListStarts.end(), [Seen](std::string_view Start) {
                return Start.starts_with(Seen.substr(0, std::min(Seen.size(), Start.size())));
            });
        const bool IsList =
            std::any_of(ListStarts.begin(), ListStarts.end(),
                        [Seen](std::string_view Start) { return Seen.starts_with(Start); });
        if (IsList || !MayBeList || Seen.size() >= LongestListStart) {
            Consume(I + 1);
            if (IsList)
                LengthFits();
            else
                LengthFails(TEmlxFault::LengthShort);
            return;
        }
    }
    Consume(Data.size());
}

void TEmlxReader::LengthFits() {
    ReleaseHeld();
    Emit(FLineStart);
    FLineStart.clear();
    const std::size_t Blanks =
        std::find_if_not(FLook.begin(), FLook.end(), IsBlank) - FLook.begin();
    FList = FLook.substr(Blanks);
    FLook.clear();
    FPhase = TPhase::List;
}

void TEmlxReader::LengthFails(TEmlxFault Fault) {
    FFault = Fault;
    FPhase = TPhase::Uncounted;
    std::string Look;
    Look.swap(FLook);
    TakeMessage(Look);
}

void TEmlxReader::StepUncounted() {
    const std::string_view Data = Input();
    if (Data.empty()) {
        EndOfFile();
        return;
    }
    TakeMessage(Data);
    Consume(Data.size());
}

void TEmlxReader::StepList() {
    const std::string_view Data = Input();
    if (Data.empty()) {
        FPhase = TPhase::Done;
        return;
    }
    if (FList.size() < FHoldLimit)
        FList.append(Data.substr(0, FHoldLimit - FList.size()));
    Consume(Data.size());
}

void TEmlxReader::EndOfFile() {
    std::string Tail = FHeld + FLineStart;
    FHeld.clear();
    FLineStart.clear();
    if (FHolding && Tail.find("<plist") != std::string::npos)
        FList = std::move(Tail);
    else
        FReady += Tail;
    FHolding = false;
    FPhase = TPhase::Done;
}

void TEmlxReader::TakeMessage(std::string_view Data) {
    while (!Data.empty()) {
        if (!FAtLineStart) {
            const std::size_t Lf = Data.find('\n');
            const std::size_t Size = Lf == std::string_view::npos ? Data.size() : Lf + 1;
            Emit(Data.substr(0, Size));
            Data.remove_prefix(Size);
            FAtLineStart = Lf != std::string_view::npos;
            continue;
        }
        // The first bytes of a line: held until they are known to begin "<?xml" or not.
        const char C = Data.front();
        Data.remove_prefix(1);
        FLineStart.push_back(C);
        if (C == '\n' || !ListLineStart.starts_with(FLineStart)) {
            Emit(FLineStart);
            FLineStart.clear();
            FAtLineStart = C == '\n';
        } else if (FLineStart.size() == ListLineStart.size()) {
            ReleaseHeld(); // an earlier "<?xml" line was message: this one may be the list
            FHolding = true;
            Emit(FLineStart);
            FLineStart.clear();
            FAtLineStart = false;
        }
    }
}

void TEmlxReader::Emit(std::string_view Data) {
    if (!FHolding) {
        FReady.append(Data);
        return;
    }
    FHeld.append(Data);
    if (FHeld.size() > FHoldLimit)
        ReleaseHeld(); // too long for a list: message
}

void TEmlxReader::ReleaseHeld() {
    FReady += FHeld;
    FHeld.clear();
    FHolding = false;
}
