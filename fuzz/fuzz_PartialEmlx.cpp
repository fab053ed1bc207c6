// libFuzzer target: a partial Apple Mail message whose parts have no files passes through
// byte for byte, whatever its MIME structure, each part asked for once at most; with a
// file for every part, the same parts are asked for. A difference aborts.
//
// The input: a byte that chooses the read step, then the message.

#include "builder/message/PartialEmlx.h"
#include "fuzz/StepInput.h"
#include "tests/MemoryBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::optional<TStepInput> Stepped = StepInputOf(Data, Size, 23);
    if (!Stepped)
        return 0;
    const std::size_t Step = Stepped->Step;
    const std::string Message(Stepped->Rest);

    std::vector<std::string> Missing;
    {
        TMemoryBytes Bytes(Message, Step);
        TPartialEmlxReader Reader(
            Bytes, [](const std::string&) { return std::unique_ptr<TByteSource>(); },
            [&Missing](const std::string& Part) { Missing.push_back(Part); });
        if (ReadAll(Reader, Step + 2) != Message)
            Fail("a message without files changed");
    }
    // Every part is asked for once at most.
    if (std::set<std::string>(Missing.begin(), Missing.end()).size() != Missing.size())
        Fail("a part asked for twice");

    // With files: the same parts are asked for.
    std::vector<std::string> Asked;
    TMemoryBytes Bytes(Message, Step);
    TPartialEmlxReader Reader(
        Bytes,
        [&Asked](const std::string& Part) -> std::unique_ptr<TByteSource> {
            Asked.push_back(Part);
            return std::make_unique<TMemoryBytes>("\x01" + Part + "\x01", 1);
        },
        nullptr);
    (void)ReadAll(Reader, Step + 1);
    if (Asked != Missing)
        Fail("other parts asked for when files are there");
    return 0;
}
