#pragma once
// Keeps the disk busy while a folder's files are converted one after the other: a thread of
// its own asks the system (HintFileRead) to fetch the next files of the folder into its
// cache while the current one is scanned and written, so that opening and reading a file
// rarely waits for the disk, and the disk sees several reads at once instead of one at a
// time. It only hints: the converting thread still opens and reads every file itself, in
// order, and meets every error as before; the output does not depend on what the thread
// managed to do. The thread stays a bounded number of files and bytes ahead. The reader
// tells it whether to hint at all (TDiskWaits decides): while it hints, the probes that
// TDiskWaits reads unhinted are passed over.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TReadAhead {
public:
    // How far the hints run ahead of the file being read.
    static constexpr std::size_t DefaultFilesAhead = 32;
    static constexpr std::uint64_t DefaultBytesAhead = 32 * 1024 * 1024;

    // What hints one file: HintFileRead; tests give their own.
    using THint = std::function<std::uint64_t(const std::string& Path, std::uint64_t MaxBytes)>;

    // Starts the thread; without one (the system refused it) nothing is hinted.
    explicit TReadAhead(std::size_t FilesAhead = DefaultFilesAhead,
                        std::uint64_t BytesAhead = DefaultBytesAhead, THint Hint = nullptr);
    // Stops and joins the thread.
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // Hints Files, in order, for the lifetime of this object, which must not outlive Files.
    class TFolder {
    public:
        TFolder(TReadAhead& Owner, const std::vector<std::string>& Files);
        ~TFolder(); // the thread lets go of Files before this returns
        TFolder(const TFolder&) = delete;
        TFolder& operator=(const TFolder&) = delete;
        // File Index of the list is about to be read; Hint: whether the files after it are
        // to be hinted.
        void Reached(std::size_t Index, bool Hint = true);

    private:
        TReadAhead& FOwner;
    };

    // The number of files hinted so far (for tests).
    std::size_t HintedFiles();
    // Returns once the thread waits with nothing it may do or has been asked to do, so that
    // nothing more happens until the reader moves on (for tests).
    void WaitUntilSettled();

private:
    void Work();
    bool MayHint() const;
    std::uint64_t BytesAhead() const; // hinted beyond the file being read
    bool WindowFull() const;

    const std::size_t FFilesAhead;
    const std::uint64_t FBytesAhead;
    const THint FHint;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FSettled; // the thread has begun to wait
    bool FStop = false;
    bool FHinting = true;
    const std::vector<std::string>* FFiles = nullptr; // the folder being converted
    std::uint64_t FFolder = 0;                        // counts the folders
    std::size_t FReached = 0;                         // the file being read now
    std::size_t FNext = 0;                            // the next file to hint
    std::vector<std::uint64_t> FHintedBytes;          // hinted bytes of the files FReached..FNext-1
    std::size_t FHintedFiles = 0;
    bool FWaiting = false;  // the thread waits for the reader to catch up
    bool FWakeSent = false; // and has been woken since
    std::thread FThread;    // last: started once everything above is ready
};
