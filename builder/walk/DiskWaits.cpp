#include "builder/walk/DiskWaits.h"

#include <bit>

bool TDiskWaits::WaitedForDisk(std::uint64_t Bytes, TDuration FirstRead,
                               const std::function<TDuration()>& ReadAgain) {
    std::optional<TDuration>& Cached = FCached[std::bit_width(Bytes)];
    if (Cached && FirstRead <= SlowFactor * *Cached)
        return false;
    // Slow, or nothing to compare with yet: the same bytes again, now surely in the cache.
    Cached = ReadAgain();
    return FirstRead > SlowFactor * *Cached;
}

void TDiskWaits::Note(std::size_t Index, std::uint64_t Bytes, TDuration FirstRead,
                      const std::function<TDuration()>& ReadAgain) {
    if (Bytes == 0)
        return; // an empty file reads nothing from the disk either way
    const bool Unhinted = !FHinting || Index == 0 || IsProbe(Index);
    if (!Unhinted)
        return; // a hinted file reads from the cache when the hint was in time: it tells nothing
    const bool Waited = WaitedForDisk(Bytes, FirstRead, ReadAgain);
    if (!FHinting) {
        if (Waited) {
            FHinting = FSinceWait < MissWindow;
            FSinceWait = 0;
            FQuietProbes = 0;
        } else if (FSinceWait < MissWindow) {
            ++FSinceWait;
        }
        return;
    }
    if (Waited) {
        FQuietProbes = 0;
        return;
    }
    if (Index != 0 && ++FQuietProbes >= QuietProbes) {
        FHinting = false;
        FSinceWait = MissWindow;
    }
}
