#pragma once
// Tells from the time each file's first block takes to read whether the reading waits for
// the disk, and so whether read-ahead hints (ReadAhead) are worth their cost: when every file
// is in the system's cache, a hint only costs (its open, fstat, fadvise and close), and a
// cold disk makes them worth many times that. A first read counts as waiting for the disk
// when it took several times as long as the same bytes read again, once they are surely
// cached: a test that follows the machine, its speed and its load, rather than a fixed time.
// Only files the hints left alone say anything, so while hints are on, one file in
// ProbeSpacing is read unhinted. Knows no clock: it is handed the times.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class TDiskWaits {
public:
    using TDuration = std::chrono::nanoseconds;

    // A first read that took more than this many times the read of the same bytes cached
    // waited for the disk: a read from the cache is a copy (microseconds), one from a disk
    // waits at least for the device (a tenth of a millisecond on a fast one).
    static constexpr int SlowFactor = 4;
    // Two waits among this many unhinted reads turn the hints on; one alone may be a pause
    // of the machine.
    static constexpr std::size_t MissWindow = 64;
    // While the hints are on, one file in this many is left unhinted; when this many of those
    // in a row read as fast as from the cache, the hints go off.
    static constexpr std::size_t ProbeSpacing = 16;
    static constexpr std::size_t QuietProbes = 4;

    // Whether the files ahead are to be hinted now.
    bool Hinting() const { return FHinting; }
    // Whether file Index of a folder goes unhinted while hints are on: its read shows
    // whether the disk is still waited for. The first file of a folder is never hinted: it
    // is read at once.
    static bool IsProbe(std::size_t Index) { return Index % ProbeSpacing == ProbeSpacing - 1; }

    // File Index of a folder has been read, its first block of Bytes in FirstRead.
    // ReadAgain reads those bytes once more and gives the time it took; it is called only
    // when the first read looks slow against the last such time for reads of about that
    // size, so that a run from the cache seldom pays for it.
    void Note(std::size_t Index, std::uint64_t Bytes, TDuration FirstRead,
              const std::function<TDuration()>& ReadAgain);

private:
    bool WaitedForDisk(std::uint64_t Bytes, TDuration FirstRead,
                       const std::function<TDuration()>& ReadAgain);

    bool FHinting = false;
    // Unhinted reads since the last one that waited; none has yet.
    std::size_t FSinceWait = MissWindow;
    // While hinting: the probes in a row that did not wait.
    std::size_t FQuietProbes = 0;
    // The last time of a cached read, for reads of up to 2^k bytes.
    std::array<std::optional<TDuration>, 65> FCached{};
};
