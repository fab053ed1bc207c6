#include "builder/store/EntryOutput.h"

#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"

#include <new>

std::string CannotCreateFileMessage(TOsFileSystem& System, const std::string& Path,
                                    const std::string& Reason) {
    const std::string Full = AbsolutePathOrAsGiven(System, Path);
    return MessageWithPath("Cannot create file \"" + Full + "\". " + Reason, Full);
}

void CreateEmptyFile(TOsFileSystem& System, const std::string& Path) {
    try {
        TFileStream Empty(System, Path, TFileStream::TMode::CreateWrite);
        Empty.Close();
    } catch (const EQuillmereError& Error) {
        throw EQuillmereError(CannotCreateFileMessage(System, Path, Error.what()));
    }
}

TEntryOutput::TEntryOutput(TOsFileSystem& System)
    : FSystem(System), FBuffer(NewPageBuffer(BufferSize + PageSize)) {}

TEntryOutput::~TEntryOutput() {
    if (!FStream)
        return;
    try { // the release keeps every byte written so far; it has no one to report to
        Flush();
        FStream->Close();
    } catch (const EQuillmereError&) {
    }
}

void TEntryOutput::Create(const std::string& Path) {
    FBuffered = FStart = 0;
    FWritten = 0;
    try {
        FStream = std::make_unique<TFileStream>(FSystem, Path, TFileStream::TMode::CreateScratch);
    } catch (const EQuillmereError& Error) {
        throw EQuillmereError(CannotCreateFileMessage(FSystem, Path, Error.what()));
    }
    FScratchPath = Path;
}

void TEntryOutput::Flush() {
    if (FBuffered == 0)
        return;
    if (!FStream)
        throw EQuillmereError("Stream write error");
    const std::size_t Size = FBuffered;
    FBuffered = 0;
    FStream->Write(FBuffer.get() + FStart, Size);
    Advance(Size);
}

void TEntryOutput::PutLarge(std::string_view Bytes) {
    if (Bytes.size() >= BufferSize) {
        PutDirect(Bytes);
        return;
    }
    Flush();
    std::memcpy(FBuffer.get() + FStart, Bytes.data(), Bytes.size());
    FBuffered = Bytes.size();
}

void TEntryOutput::PutDirect(std::string_view Bytes) {
    Flush();
    if (!FStream)
        throw EQuillmereError("Stream write error");
    FStream->Write(Bytes.data(), Bytes.size());
    Advance(Bytes.size());
}

void TEntryOutput::Advance(std::size_t Written) {
    if ((FWritten + Written) / WritebackStep != FWritten / WritebackStep)
        FStream->StartFlush(); // a large file is on its way to the disk while it grows
    FWritten += Written;
    FStart = static_cast<std::size_t>(FWritten % PageSize);
}

std::size_t TEntryOutput::PutLines(std::string_view Text, TRunLines Lines) {
    return Lines == TRunLines::Plain ? PutLinesOf<TRunLines::Plain>(Text)
                                     : PutLinesOf<TRunLines::Any>(Text);
}

template <TRunLines Lines> std::size_t TEntryOutput::PutLinesOf(std::string_view Text) {
    std::size_t Done = 0;
    for (;;) {
        if (const std::size_t Run = CrLfLinesLength<Lines>(Text.substr(Done)); Run != 0) {
            const std::string_view Whole = Text.substr(Done, Run);
            if (Whole.size() < DirectWriteSize)
                Put(Whole);
            else
                PutDirect(Whole);
            Done += Run;
        }
        // Lines that end in LF alone, each put with CR LF.
        const std::size_t RunStart = Done;
        while (IsRunLineStart<Lines>(Text, Done)) {
            const std::size_t Break = FindLineBreak(Text, Done);
            if (Break == Text.size() || Text[Break] != '\n')
                break;
            PutWithCrLf(Text.substr(Done, Break - Done));
            Done = Break + 1;
        }
        if (Done == RunStart)
            return Done;
    }
}

void TEntryOutput::PutWithCrLf(std::string_view Line) {
    if (Line.size() + 2 > BufferSize - FBuffered) {
        Put(Line);
        PutLineEnd();
        return;
    }
    char* const At = FBuffer.get() + FStart + FBuffered;
    if (!Line.empty())
        std::memcpy(At, Line.data(), Line.size());
    At[Line.size()] = '\r';
    At[Line.size() + 1] = '\n';
    FBuffered += Line.size() + 2;
}

void TEntryOutput::Close() {
    if (!FStream)
        return;
    Flush();
    const std::unique_ptr<TFileStream> Stream = std::move(FStream);
    // On its way to the disk from now on, so that the flush before the publish mostly
    // waits, and need not open the file again to begin.
    Stream->StartFlush();
    Stream->Close();
}

void TEntryOutput::ReplaceInto(const std::string& Path) {
    if (!FScratchPath.empty() && FileExists(FSystem, FScratchPath))
        ReplaceFile(FSystem, FScratchPath, Path);
    FScratchPath.clear();
}

void TEntryOutput::MoveInto(const std::string& Path) {
    try {
        MoveFile(FSystem, FScratchPath, Path); // never over a file of that name
    } catch (const EQuillmereError& Error) {
        throw EQuillmereError(CannotCreateFileMessage(FSystem, Path, Error.what()));
    }
    FScratchPath.clear();
}

void TEntryOutput::Delete() {
    if (!FScratchPath.empty() && FileExists(FSystem, FScratchPath))
        DeleteFile(FSystem, FScratchPath);
    FScratchPath.clear();
}

void TEntryOutput::Discard() noexcept {
    FBuffered = FStart = 0;
    FWritten = 0;
    if (FStream) {
        try {
            FStream->Close();
        } catch (const EQuillmereError&) {
        }
        FStream.reset();
    }
    if (FScratchPath.empty())
        return;
    try {
        if (FileExists(FSystem, FScratchPath))
            DeleteFile(FSystem, FScratchPath);
    } catch (const EQuillmereError&) { // the run's own error is the one to report
    } catch (const std::bad_alloc&) {
    }
    FScratchPath.clear();
}
