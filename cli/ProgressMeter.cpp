#include "cli/ProgressMeter.h"

#include <algorithm>

void TProgressMeter::Record(TClock::time_point Now, std::int32_t FilesDone,
                            std::uint64_t BytesRead) {
    FSamples.push_back({Now, FilesDone, BytesRead});
    // One sample at or before the start of the window stays, so that the span covers it.
    while (FSamples.size() > 2 && FSamples[1].Time <= Now - FWindow)
        FSamples.pop_front();
}

std::optional<double> TProgressMeter::SpanSeconds() const {
    if (FSamples.size() < 2)
        return std::nullopt;
    const double Span =
        std::chrono::duration<double>(FSamples.back().Time - FSamples.front().Time).count();
    if (Span < 0.5)
        return std::nullopt;
    return Span;
}

std::optional<double> TProgressMeter::BytesPerSecond() const {
    const std::optional<double> Span = SpanSeconds();
    if (!Span)
        return std::nullopt;
    return static_cast<double>(FSamples.back().BytesRead - FSamples.front().BytesRead) / *Span;
}

std::optional<double> TProgressMeter::SecondsLeft(std::int32_t Total) const {
    const std::optional<double> Span = SpanSeconds();
    if (!Span)
        return std::nullopt;
    const std::int32_t Done = FSamples.back().FilesDone - FSamples.front().FilesDone;
    if (Done <= 0)
        return std::nullopt;
    const std::int32_t Remaining = std::max(Total - FSamples.back().FilesDone, 0);
    return Remaining / (Done / *Span);
}
