#include "builder/message/MessageReader.h"

#include "builder/message/StopRequest.h"
#include "builder/store/LineRuns.h"
#include "filesystem/Clock.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PageBuffer.h"
#include "text/Utf8.h"

#include <algorithm>

TMessageReader::TMessageReader(std::size_t BufferSize)
    : FBufferSize(std::max<std::size_t>(BufferSize, 1)),
      FRaw(NewPageBuffer(std::max<std::size_t>(FBufferSize, 3))) {}

TMessageReader::~TMessageReader() = default;

std::size_t TMessageReader::ReadRaw(char* Into, std::size_t Size) {
    StopIfRequested(FStop);
    if (FTimeNextRead) {
        FTimeNextRead = false;
        const TClock::TSteadyTime Begin = FClock ? FClock->SteadyNow() : TClock::TSteadyTime{};
        const std::size_t Got = ReadRaw(Into, Size);
        if (FClock)
            FFirstBlockTime = FClock->SteadyNow() - Begin;
        FFirstBlockBytes = Got;
        return Got;
    }
    std::size_t Got = 0;
    while (Got < Size) {
        const std::size_t N = FFile->Read(Into + Got, Size - Got);
        if (N == 0) { // the end: no need to ask again
            FRawEnd = true;
            break;
        }
        Got += N;
    }
    FFileBytesRead += Got;
    return Got;
}

void TMessageReader::Start(TByteSource& Source) {
    FFile = &Source;
    FTimeNextRead = true;
    FFirstBlockBytes = 0;
    FFirstBlockTime = {};
    Reset();
}

void TMessageReader::Start(TFileStream& File) {
    Start(FStream.emplace(File));
}

std::chrono::nanoseconds TMessageReader::TimeFirstBlockAgain() {
    if (!FFile->CanRewind()) // nothing to compare with: as slow as the first read
        return FFirstBlockTime;
    const TClock::TSteadyTime Begin = FClock ? FClock->SteadyNow() : TClock::TSteadyTime{};
    Reset();
    try {
        FFile->Rewind();
        for (std::size_t Got = 0; Got < FFirstBlockBytes;) {
            const std::size_t N = FFile->Read(FRaw.get() + Got, FFirstBlockBytes - Got);
            if (N == 0)
                break;
            Got += N;
        }
    } catch (const EQuillmereError&) { // the file has been read: what fails now changes nothing
    }
    return FClock ? FClock->SteadyNow() - Begin : std::chrono::nanoseconds{};
}

void TMessageReader::Rewind() {
    FFile->Rewind();
    Reset();
}

void TMessageReader::Reset() {
    FFileBytesRead = 0;
    FStarted = false;
    FEndOfFile = false;
    FRawEnd = false;
    FText = nullptr;
    FTextSize = FPos = 0;
    FSkipLf = FInsideLine = false;
    FCarrySize = 0;
    FUtf16 = TUtf16Decoder();
}

std::size_t TMessageReader::DecodeUtf16(const unsigned char* Raw, std::size_t Size, TRawEnd End) {
    if (!FDecoded) // each unit gives at most 3 bytes; a few more for the carried state
        FDecoded.reset(new char[3 * (FBufferSize / 2 + 2) + 16]);
    const TByteOrder Order =
        FEncoding == TTextEncoding::Utf16LE ? TByteOrder::LittleEndian : TByteOrder::BigEndian;
    char* Out = FDecoded.get();
    auto Put = [&](unsigned char First, unsigned char Second) {
        Out = FUtf16.Put(Out, Utf16UnitOf(First, Second, Order));
    };

    std::size_t I = 0;
    if (FCarrySize == 1 && Size > 0) {
        Put(FCarry[0], Raw[0]);
        FCarrySize = 0;
        I = 1;
    }
    for (; I + 1 < Size; I += 2)
        Put(Raw[I], Raw[I + 1]);
    if (I < Size) {
        FCarry[0] = Raw[I];
        FCarrySize = 1;
    }
    if (End == TRawEnd::EndOfFile) {
        Out = FUtf16.Finish(Out);
        if (FCarrySize) {
            Out = PutUtf8(Out, ReplacementCharacter);
            FCarrySize = 0;
        }
    }
    return static_cast<std::size_t>(Out - FDecoded.get());
}

bool TMessageReader::FillText() {
    FPos = 0;
    std::size_t Offset = 0;
    std::size_t N;
    if (!FStarted) {
        // The first block holds at least the three bytes a byte-order mark can take.
        FStarted = true;
        N = ReadRaw(FRaw.get(), std::max<std::size_t>(FBufferSize, 3));
        const TByteOrderMark Mark = ByteOrderMarkOf(std::string_view(FRaw.get(), N));
        FEncoding = Mark.Encoding;
        Offset = Mark.Length;
    } else {
        N = FRawEnd ? 0 : ReadRaw(FRaw.get(), FBufferSize);
    }
    const bool Utf16 = FEncoding == TTextEncoding::Utf16LE || FEncoding == TTextEncoding::Utf16BE;
    FEndOfFile = FRawEnd; // this block is the last one
    if (Utf16) {
        FTextSize = DecodeUtf16(reinterpret_cast<const unsigned char*>(FRaw.get()) + Offset,
                                N - Offset, FRawEnd ? TRawEnd::EndOfFile : TRawEnd::MoreFollows);
        FText = FDecoded.get();
    } else {
        FText = FRaw.get() + Offset;
        FTextSize = N - Offset;
    }
    return !FEndOfFile || FTextSize != 0;
}

bool TMessageReader::NextPiece(TLinePiece& Piece) {
    for (;;) {
        if (FPos >= FTextSize) {
            if (FEndOfFile || !FillText()) {
                if (!FInsideLine)
                    return false;
                FInsideLine = false; // text after the last break is a last line
                Piece = {{}, TPieceEnd::EndsLine};
                return true;
            }
            continue;
        }
        if (FSkipLf) { // the second half of a CR LF split between two blocks
            FSkipLf = false;
            if (FText[FPos] == '\n') {
                ++FPos;
                continue;
            }
        }
        const std::size_t End = FindLineBreak({FText, FTextSize}, FPos);
        if (End == FTextSize) { // the line goes on in the next block
            Piece = {{FText + FPos, FTextSize - FPos}, TPieceEnd::Continues};
            FPos = FTextSize;
            FInsideLine = true;
            return true;
        }
        Piece = {{FText + FPos, End - FPos}, TPieceEnd::EndsLine};
        FInsideLine = false;
        FPos = End + 1;
        if (FText[End] == '\r') {
            if (FPos == FTextSize)
                FSkipLf = true;
            else if (FText[FPos] == '\n')
                ++FPos;
        }
        return true;
    }
}

std::optional<std::chrono::sys_seconds> TMessageReader::FileModifiedTime() const {
    if (!FFile)
        return std::nullopt;
    return FFile->ModifiedTime();
}

std::string_view TMessageReader::RestOfBlock() const {
    if (FInsideLine || FSkipLf)
        return {};
    return {FText + FPos, FTextSize - FPos};
}

void TMessageReader::Skip(std::size_t Size) {
    FPos += Size;
}
