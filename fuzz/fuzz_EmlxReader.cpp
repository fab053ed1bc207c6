// libFuzzer target: the .emlx reader against a plain model of the framing, and its flags
// against the value written.
//
// The input: a byte that chooses the read step, then either
//   "C", eight bytes of a flags value, one byte of a count error (signed), and the message:
//        the file is the count, the message and a property list with that value; or
//   anything else: the rest is the file as it stands.
// The model reads the whole file at once: a first line of digits (blanks around, at most 64
// bytes) is the count; the count fits when the file holds it and after it come blanks alone
// (at most 4096) or, after at most 4096 blanks, "<?xml", "<!DOCTYPE" or "<plist". Otherwise
// the message is what follows the count line (the whole file without one) up to the last
// line that begins "<?xml", when a "<plist" follows it. A difference aborts.

#include "builder/message/EmlxPropertyList.h"
#include "builder/message/EmlxReader.h"
#include "fuzz/StepInput.h"
#include "tests/MemoryBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct TModel {
    std::string Message;
    TEmlxFault Fault = TEmlxFault::None;
    std::string List;
};

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::optional<std::uint64_t> CountOf(std::string_view File, std::size_t& LineEnd) {
    const std::size_t Lf = File.find('\n');
    if (Lf == std::string_view::npos || Lf > 64)
        return std::nullopt;
    LineEnd = Lf + 1;
    std::string_view Line = File.substr(0, Lf);
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
        Line.remove_suffix(1);
    while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t'))
        Line.remove_prefix(1);
    if (Line.empty())
        return std::nullopt;
    unsigned __int128 Value = 0;
    for (const char C : Line) {
        if (C < '0' || C > '9')
            return std::nullopt;
        Value = Value * 10 + static_cast<unsigned>(C - '0');
        if (Value > UINT64_MAX)
            Value = static_cast<unsigned __int128>(UINT64_MAX) + 1;
    }
    return Value > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(Value);
}

TModel Model(std::string_view File) {
    TModel Result;
    std::size_t LineEnd = 0;
    const std::optional<std::uint64_t> Count = CountOf(File, LineEnd);
    const std::string_view Region = Count ? File.substr(LineEnd) : File;
    if (Count && *Count <= Region.size()) {
        const std::string_view Rest = Region.substr(*Count);
        std::size_t Blanks = 0;
        while (Blanks < Rest.size() && IsBlank(Rest[Blanks]))
            ++Blanks;
        bool Fits = Blanks == Rest.size() && Blanks <= 4096;
        if (!Fits && Blanks <= 4096)
            for (const std::string_view Start : {"<?xml", "<!DOCTYPE", "<plist"})
                Fits = Fits || Rest.substr(Blanks).starts_with(Start);
        if (Fits) {
            Result.Message = Region.substr(0, *Count);
            Result.List = Rest.substr(Blanks, TEmlxReader::DefaultHoldLimit);
            return Result;
        }
        Result.Fault = TEmlxFault::LengthShort;
    } else {
        Result.Fault = Count ? TEmlxFault::LengthPastEnd : TEmlxFault::NoLengthLine;
    }
    std::size_t Last = std::string_view::npos;
    for (std::size_t At = 0; At < Region.size(); At = Region.find('\n', At) + 1) {
        if (Region.substr(At).starts_with("<?xml"))
            Last = At;
        if (Region.find('\n', At) == std::string_view::npos)
            break;
    }
    if (Last != std::string_view::npos && Region.find("<plist", Last) != std::string_view::npos) {
        Result.Message = Region.substr(0, Last);
        Result.List = Region.substr(Last);
    } else {
        Result.Message = Region;
    }
    return Result;
}

std::string ListWith(std::uint64_t Flags) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
           "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
           "version=\"1.0\">\n<dict>\n\t<key>date-received</key>\n\t<integer>1641261501</"
           "integer>\n\t<key>flags</key>\n\t<integer>" +
           std::to_string(Flags) + "</integer>\n</dict>\n</plist>\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::optional<TStepInput> Stepped = StepInputOf(Data, Size, 19);
    if (!Stepped)
        return 0;
    const std::size_t Step = Stepped->Step;
    std::string_view Input = Stepped->Rest;
    std::string File;
    std::optional<std::uint64_t> Flags;
    bool Exact = false;
    if (Input.size() >= 10 && Input[0] == 'C') {
        std::uint64_t Value = 0;
        for (std::size_t I = 1; I <= 8; ++I)
            Value = (Value << 8) | static_cast<unsigned char>(Input[I]);
        const auto Error = static_cast<signed char>(Input[9]);
        const std::string_view Message = Input.substr(10);
        const auto Count = static_cast<std::int64_t>(Message.size()) + Error;
        File =
            std::to_string(Count < 0 ? 0 : Count) + "\n" + std::string(Message) + ListWith(Value);
        Exact = Error == 0;
        Flags = Value;
        if (Exact && Model(File).Message != Message)
            Fail("the model does not give the counted message");
    } else {
        File = Input;
    }

    TMemoryBytes Bytes(File, Step);
    TEmlxReader Reader(Bytes, TEmlxReader::DefaultHoldLimit, 1 + Step * 3);
    const std::string Message = ReadAll(Reader, Step + 1);
    const TModel Expected = Model(File);
    if (Message != Expected.Message)
        Fail("message");
    if (Reader.Fault() != Expected.Fault)
        Fail("fault");
    if (Reader.PropertyList() != Expected.List)
        Fail("property list");
    if (Exact && Reader.Flags() != EmlxFlagsOf(Flags))
        Fail("flags");
    return 0;
}
