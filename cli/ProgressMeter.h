#pragma once
// The speed meter behind the progress line's rate and time left.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

// Rate and time left over the last few seconds of a run, from samples of the files done and
// the bytes read at given times.
class TProgressMeter {
public:
    using TClock = std::chrono::steady_clock;

    explicit TProgressMeter(TClock::duration Window = std::chrono::seconds(5)) : FWindow(Window) {}
    void Record(TClock::time_point Now, std::int32_t FilesDone, std::uint64_t BytesRead);
    // Empty until the samples span half a second.
    std::optional<double> BytesPerSecond() const;
    // Empty until the samples span half a second with at least one file done in them.
    std::optional<double> SecondsLeft(std::int32_t Total) const;

private:
    struct TSample {
        TClock::time_point Time;
        std::int32_t FilesDone;
        std::uint64_t BytesRead;
    };
    std::optional<double> SpanSeconds() const;

    TClock::duration FWindow;
    std::deque<TSample> FSamples;
};
