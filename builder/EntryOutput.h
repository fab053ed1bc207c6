#pragma once
// The buffered byte output of the entry writers: bytes are collected and handed to the file
// in large writes; long runs of lines go to the file straight from the reader's buffer.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class TFileStream;

class TEntryOutput {
public:
    // Bytes collected before they are handed to the file in one write.
    static constexpr std::size_t BufferSize = 256 * 1024;
    // Runs of lines at least this long go to the file straight from the reader's buffer:
    // one more write call costs less than copying them into the buffer.
    static constexpr std::size_t DirectWriteSize = 64 * 1024;

    TEntryOutput() : FBuffer(new char[BufferSize]) {}

    // The file the bytes go to from here on; nothing (nullptr) once it is closed. Bytes
    // still buffered for the file before must have been flushed.
    void SetStream(TFileStream* Stream) { FStream = Stream; }

    void Put(std::string_view Bytes) {
        if (Bytes.size() <= BufferSize - FBuffered) { // the common case, kept inline
            if (Bytes.empty())                        // an empty view may hold no pointer at all
                return;
            std::memcpy(FBuffer.get() + FBuffered, Bytes.data(), Bytes.size());
            FBuffered += Bytes.size();
        } else {
            PutLarge(Bytes);
        }
    }
    void PutLineEnd() { Put("\r\n"); }
    // Hands what is buffered and then Bytes to the file, without copying Bytes first.
    void PutDirect(std::string_view Bytes);
    // Hands what is buffered to the file. Bytes that fail to reach it are dropped, not
    // retried; raises "Stream write error" when there is no file.
    void Flush();

    // At the start of a line: puts the longest start of Text made of whole lines that need
    // no ">From " escaping and end in CR LF or LF alone (put with CR LF), and returns its
    // length.
    std::size_t PutPlainLines(std::string_view Text);

private:
    void PutLarge(std::string_view Bytes);

    TFileStream* FStream = nullptr;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FBuffered = 0;
};
