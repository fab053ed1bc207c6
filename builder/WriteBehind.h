#pragma once
// Writes one buffer at a time to a file on a thread of its own, so that the caller fills
// the next buffer while the system copies the last one into the file. The thread starts
// with the first write; where the system refuses a thread, writes are done in place.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

class TFileStream;

class TWriteBehind {
public:
    explicit TWriteBehind(TFileStream& Stream) : FStream(Stream) {}
    // Waits for the write in flight (its error is dropped) and joins the thread.
    ~TWriteBehind();
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    // Starts writing Size bytes at Data, which stay untouched until Wait has returned. The
    // stream is the thread's until then. Waits first for the write before.
    void Start(const char* Data, std::size_t Size);
    // Returns when no write is in flight; raises the error of the last one, once.
    void Wait();

private:
    void Work();

    TFileStream& FStream;
    std::mutex FMutex;
    std::condition_variable FWake;
    const char* FData = nullptr;
    std::size_t FSize = 0;
    bool FBusy = false; // a write is handed over and not finished
    bool FStop = false;
    std::exception_ptr FError;
    std::thread FThread;
};
