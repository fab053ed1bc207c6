#include "WriteBehind.h"

#include "FileSystem.h"

#include <system_error>

TWriteBehind::~TWriteBehind() {
    {
        std::unique_lock<std::mutex> Lock(FMutex);
        FWake.wait(Lock, [this] { return !FBusy; });
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TWriteBehind::Start(const char* Data, std::size_t Size) {
    Wait();
    if (!FThread.joinable()) {
        try {
            FThread = std::thread(&TWriteBehind::Work, this);
        } catch (const std::system_error&) { // no thread: write in place
            FStream.Write(Data, Size);
            return;
        }
    }
    {
        const std::lock_guard<std::mutex> Lock(FMutex);
        FData = Data;
        FSize = Size;
        FBusy = true;
    }
    FWake.notify_all();
}

void TWriteBehind::Wait() {
    std::unique_lock<std::mutex> Lock(FMutex);
    FWake.wait(Lock, [this] { return !FBusy; });
    if (FError) {
        const std::exception_ptr Error = FError;
        FError = nullptr;
        std::rethrow_exception(Error);
    }
}

void TWriteBehind::Work() {
    std::unique_lock<std::mutex> Lock(FMutex);
    for (;;) {
        FWake.wait(Lock, [this] { return FStop || FBusy; });
        if (FBusy) {
            Lock.unlock();
            std::exception_ptr Error;
            try {
                FStream.Write(FData, FSize);
            } catch (...) { // handed to the caller's thread at its next Wait
                Error = std::current_exception();
            }
            Lock.lock();
            FError = Error;
            FBusy = false;
            FWake.notify_all();
        } else {
            return; // FStop, nothing in flight
        }
    }
}
