#include "builder/walk/ReadAhead.h"

#include "builder/walk/DiskWaits.h"

#include "filesystem/ReadHint.h"

#include <algorithm>
#include <numeric>
#include <system_error>
#include <utility>

TReadAhead::TReadAhead(std::size_t FilesAhead, std::uint64_t BytesAhead, THint Hint)
    : FFilesAhead(std::max<std::size_t>(FilesAhead, 1)), FBytesAhead(BytesAhead),
      FHint(Hint ? std::move(Hint) : THint(HintFileRead)) {
    // Room for every file the window can hold: the thread never allocates for it.
    FHintedBytes.reserve(FFilesAhead + 2);
    try {
        FThread = std::thread(&TReadAhead::Work, this);
    } catch (const std::system_error&) { // no thread: the conversion reads without hints
    }
}

TReadAhead::~TReadAhead() {
    {
        const std::lock_guard<std::mutex> Lock(FMutex);
        FStop = true;
        FWakeSent = true;
    }
    FWake.notify_one();
    if (FThread.joinable())
        FThread.join();
}

std::size_t TReadAhead::HintedFiles() {
    const std::lock_guard<std::mutex> Lock(FMutex);
    return FHintedFiles;
}

void TReadAhead::WaitUntilSettled() {
    std::unique_lock<std::mutex> Lock(FMutex);
    FSettled.wait(Lock, [this] {
        return !FThread.joinable() || (FWaiting && !(FWakeSent && (FStop || MayHint())));
    });
}

TReadAhead::TFolder::TFolder(TReadAhead& Owner, const std::vector<std::string>& Files)
    : FOwner(Owner) {
    {
        const std::lock_guard<std::mutex> Lock(FOwner.FMutex);
        FOwner.FFiles = &Files;
        ++FOwner.FFolder;
        FOwner.FReached = 0;
        FOwner.FNext = 1; // the first file is read at once: no time to fetch it ahead
        FOwner.FHintedBytes.assign(1, 0);
        FOwner.FWakeSent = true;
    }
    FOwner.FWake.notify_one();
}

TReadAhead::TFolder::~TFolder() {
    // The thread copies a path under the lock before it hints, so once the list is taken
    // away under the lock, it is no longer used.
    const std::lock_guard<std::mutex> Lock(FOwner.FMutex);
    FOwner.FFiles = nullptr;
}

void TReadAhead::TFolder::Reached(std::size_t Index, bool Hint) {
    bool Wake;
    {
        const std::lock_guard<std::mutex> Lock(FOwner.FMutex);
        FOwner.FHinting = Hint;
        // Forget the files read by now; hinting starts from here if it has fallen behind.
        const std::size_t Done = std::min(Index, FOwner.FNext) - FOwner.FReached;
        FOwner.FHintedBytes.erase(FOwner.FHintedBytes.begin(),
                                  FOwner.FHintedBytes.begin() + static_cast<std::ptrdiff_t>(Done));
        FOwner.FReached = Index;
        if (FOwner.FNext <= Index) {
            FOwner.FNext = Index + 1;
            FOwner.FHintedBytes.assign(1, 0);
        }
        // A waiting thread is woken once half of its window has been read, not for every
        // file: each wake-up costs two system calls, as much as a small file's hint.
        Wake = Hint && FOwner.FWaiting &&
               FOwner.FNext - FOwner.FReached <= FOwner.FFilesAhead / 2 + 1 &&
               FOwner.BytesAhead() <= FOwner.FBytesAhead / 2;
        FOwner.FWakeSent = FOwner.FWakeSent || Wake;
    }
    if (Wake)
        FOwner.FWake.notify_one();
}

std::uint64_t TReadAhead::BytesAhead() const {
    return std::accumulate(FHintedBytes.begin() + 1, FHintedBytes.end(), std::uint64_t{0});
}

bool TReadAhead::WindowFull() const {
    return FNext - FReached > FFilesAhead || BytesAhead() >= FBytesAhead;
}

bool TReadAhead::MayHint() const {
    return FHinting && FFiles && FNext < FFiles->size() && !WindowFull();
}

void TReadAhead::Work() {
    std::unique_lock<std::mutex> Lock(FMutex);
    for (;;) {
        FWaiting = true;
        FSettled.notify_all();
        FWake.wait(Lock, [this] { return FStop || MayHint(); });
        FWaiting = false;
        FWakeSent = false;
        if (FStop)
            return;
        const std::uint64_t Folder = FFolder;
        const std::size_t Index = FNext;
        if (TDiskWaits::IsProbe(Index)) { // left for the reader to time unhinted
            ++FNext;
            FHintedBytes.push_back(0);
            continue;
        }
        std::string Path;
        try {
            Path = (*FFiles)[Index];
        } catch (...) { // out of memory: give up hinting, the conversion goes on without
            return;
        }
        Lock.unlock();
        const std::uint64_t Bytes = FHint(Path, FBytesAhead);
        Lock.lock();
        // Meanwhile the folder may have ended or the reading may have passed this file.
        if (FFiles && FFolder == Folder && FNext == Index) {
            ++FNext;
            FHintedBytes.push_back(Bytes);
        }
        ++FHintedFiles;
    }
}
