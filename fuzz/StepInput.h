#pragma once
// What the readers' fuzz targets share: an input whose first byte chooses the step the
// source gives its bytes in, and the abort that reports a difference from the model.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

struct TStepInput {
    std::size_t Step; // 1 to Steps
    std::string_view Rest;
};

// Nothing for an empty input.
inline std::optional<TStepInput> StepInputOf(const std::uint8_t* Data, std::size_t Size,
                                             std::size_t Steps) {
    if (Size < 1)
        return std::nullopt;
    return TStepInput{1 + Data[0] % Steps,
                      std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1)};
}

[[noreturn]] inline void Fail(const char* What) {
    std::fprintf(stderr, "MISMATCH: %s\n", What);
    std::abort();
}
