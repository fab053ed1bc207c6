/*
 * Collects bytes in one buffer and writes them to the current stream in the order they were put.
 * Whatever bypasses the buffer flushes it first, which keeps that order. PutPlainLines uses both
 * ways, choosing by the length of each run.
 */
#include "builder/EntryOutput.h"

#include "builder/LineRuns.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"

void TEntryOutput::Flush() {
    if (FBuffered == 0)
        return;
    if (!FStream)
        throw EQuillmereError("Stream write error");
    const std::size_t Size = FBuffered;
    // Emptied before the write, so that if Write throws, a later Flush does not send the same
    // bytes again.
    FBuffered = 0;
    FStream->Write(FBuffer.get(), Size);
}

void TEntryOutput::PutLarge(std::string_view Bytes) {
    if (Bytes.size() >= BufferSize) {
        PutDirect(Bytes);
        return;
    }
    Flush();
    std::memcpy(FBuffer.get(), Bytes.data(), Bytes.size());
    FBuffered = Bytes.size();
}

void TEntryOutput::PutDirect(std::string_view Bytes) {
    Flush();
    if (!FStream)
        throw EQuillmereError("Stream write error");
    FStream->Write(Bytes.data(), Bytes.size());
}

std::size_t TEntryOutput::PutPlainLines(std::string_view Text) {
    std::size_t Done = 0;
    for (;;) {
        if (const std::size_t Run = CrLfLinesLength(Text.substr(Done)); Run != 0) {
            const std::string_view Lines = Text.substr(Done, Run);
            if (Lines.size() < DirectWriteSize)
                Put(Lines);
            else
                PutDirect(Lines);
            Done += Run;
        }
        // Lines that end in LF alone, each put with CR LF.
        const std::size_t RunStart = Done;
        while (IsPlainLineStart(Text, Done)) {
            const std::size_t Break = FindLineBreak(Text, Done);
            if (Break == Text.size() || Text[Break] != '\n')
                break;
            Put(Text.substr(Done, Break - Done));
            PutLineEnd();
            Done = Break + 1;
        }
        // Ends once no LF line follows the CR LF run. "a\r\nb\nc" takes Done to 3, then 5, and
        // returns 5: "c" has no break yet and stays with the caller.
        if (Done == RunStart)
            return Done;
    }
}
