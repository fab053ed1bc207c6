#include "builder/message/PartialEmlx.h"

#include "builder/message/HeaderFields.h"
#include "filesystem/FileSystem.h"
#include "text/AsciiText.h"
#include "text/NameOrder.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t BlockSize = 64 * 1024;
constexpr std::size_t PieceLimit = 64 * 1024; // of a line without LF: given out in blocks
constexpr std::size_t FieldLimit = 16 * 1024; // of a Content-Type value looked at
constexpr std::size_t BlankLinesLimit = 1024; // of an empty body held
constexpr std::size_t LevelLimit = 64;        // multiparts inside each other

class TOwnedFileBytes : public TByteSource {
public:
    explicit TOwnedFileBytes(std::unique_ptr<TOsFile> File) : FFile(std::move(File)) {}
    std::size_t Read(char* Into, std::size_t Size) override { return FFile->Read(Into, Size); }

private:
    std::unique_ptr<TOsFile> FFile;
};

bool IsBlankLine(std::string_view Line) {
    return std::all_of(Line.begin(), Line.end(),
                       [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; });
}

std::string_view WithoutLineEnd(std::string_view Line) {
    if (Line.ends_with('\n'))
        Line.remove_suffix(1);
    if (Line.ends_with('\r'))
        Line.remove_suffix(1);
    return Line;
}

// The value of Field when it is the field Name, without the name and its colon.
std::optional<std::string_view> ValueIf(std::string_view Field, std::string_view Name) {
    if (!FieldIs(Field, Name))
        return std::nullopt;
    return Field.substr(Name.size() + 1);
}

} // namespace

TPartFileOpener PartFilesIn(TOsFileSystem& System, std::vector<std::string> Dirs) {
    return
        [&System, Dirs = std::move(Dirs)](const std::string& Part) -> std::unique_ptr<TByteSource> {
            for (const std::string& Dir : Dirs) {
                const std::string PartDir = CombinePath(Dir, Part);
                if (System.Kind(PartDir) != TOsEntryKind::Directory)
                    continue; // a listing raises where nothing is
                std::vector<TOsDirEntry> Entries = System.ListDirectory(PartDir);
                std::sort(Entries.begin(), Entries.end(),
                          [](const TOsDirEntry& A, const TOsDirEntry& B) {
                              return NameLess(A.Name, B.Name);
                          });
                for (const TOsDirEntry& Entry : Entries)
                    if (Entry.Kind == TOsEntryKind::File && !Entry.Name.starts_with('.'))
                        return std::make_unique<TOwnedFileBytes>(System.OpenFile(
                            CombinePath(PartDir, Entry.Name), TFileStream::TMode::OpenRead));
            }
            return nullptr;
        };
}

TPartialEmlxReader::TPartialEmlxReader(TByteSource& Message, TPartFileOpener OpenPart,
                                       std::function<void(const std::string& Part)> Missing)
    : FMessage(Message), FOpenPart(std::move(OpenPart)), FMissing(std::move(Missing)) {}

TPartialEmlxReader::~TPartialEmlxReader() = default;

std::size_t TPartialEmlxReader::Read(char* Into, std::size_t Size) {
    return GiveMadeBytes(
        FReady, FReadyAt, Into, Size, [this] { Step(); },
        [this] { return FState == TState::Done; });
}

bool TPartialEmlxReader::NextPiece(std::string_view& Piece) {
    while (true) {
        const std::string_view Rest = std::string_view(FIn).substr(FInAt);
        const std::size_t Lf = Rest.find('\n');
        if (Lf != std::string_view::npos || Rest.size() >= PieceLimit ||
            (FInEnd && !Rest.empty())) {
            const std::size_t Size =
                Lf != std::string_view::npos ? Lf + 1 : std::min(Rest.size(), PieceLimit);
            Piece = Rest.substr(0, Size);
            FInAt += Size;
            return true;
        }
        if (FInEnd)
            return false;
        FIn.erase(0, FInAt);
        FInAt = 0;
        const std::size_t Held = FIn.size();
        FIn.resize(Held + BlockSize);
        const std::size_t Got = FMessage.Read(FIn.data() + Held, BlockSize);
        FIn.resize(Held + Got);
        FInEnd = Got == 0;
    }
}

void TPartialEmlxReader::Step() {
    if (FState == TState::File) {
        StepFile();
        return;
    }
    std::string_view Piece;
    if (!NextPiece(Piece)) {
        if (FState == TState::Header) {
            EndHeader(FLineBreak);
            FBodyEmpty = false; // a header that never ends has no body to give back
        }
        if (FState == TState::Body && EndBody())
            return; // the file goes in, then the message ends
        FState = TState::Done;
        return;
    }
    const bool AtLineStart = FAtLineStart;
    const bool Whole = Piece.ends_with('\n') || (FInEnd && FInAt == FIn.size());
    FAtLineStart = Piece.ends_with('\n');
    if (AtLineStart && Whole) {
        if (const std::optional<TBoundaryHit> Hit = BoundaryOf(Piece)) {
            if (FState == TState::Header) {
                // A part that ends in its header has no body to give back.
                EndHeader(FLineBreak);
                FBodyEmpty = false;
            }
            TakeBoundary(*Hit, Piece);
            return;
        }
    }
    switch (FState) {
    case TState::Header:
        FReady.append(Piece);
        if (AtLineStart && Whole && WithoutLineEnd(Piece).empty()) {
            EndHeader(Piece.ends_with("\r\n") ? "\r\n" : "\n");
            return;
        }
        TakeHeaderLine(Piece, AtLineStart);
        return;
    case TState::Body:
        TakeBodyPiece(Piece, AtLineStart, Whole);
        return;
    case TState::Between:
    case TState::File:
    case TState::Done:
        FReady.append(Piece);
        return;
    }
}

void TPartialEmlxReader::TakeHeaderLine(std::string_view Line, bool AtLineStart) {
    const bool Continues = !AtLineStart || Line.starts_with(' ') || Line.starts_with('\t');
    if (!Continues) {
        // The field before is complete.
        if (const std::optional<std::string_view> Value = ValueIf(FField, "Content-Type"))
            FContentType = *Value;
        else if (const std::optional<std::string_view> Coding =
                     ValueIf(FField, "Content-Transfer-Encoding"))
            FTransferCoding = *Coding;
        FField.clear();
    }
    FField.append(Line.substr(0, FieldLimit - std::min(FieldLimit, FField.size())));
}

void TPartialEmlxReader::EndHeader(std::string_view LineBreak) {
    TakeHeaderLine("", true); // completes the last field
    FLineBreak = LineBreak;
    if (MediaType(FContentType).starts_with("multipart/") && FLevels.size() < LevelLimit) {
        for (const THeaderParameter& Parameter : HeaderParameters(FContentType))
            if (Parameter.Name == "boundary" && !Parameter.Value.empty()) {
                FLevels.push_back({Parameter.Value, FPart, 0});
                FState = TState::Between;
                return;
            }
    }
    if (FPart.empty())
        FPart.push_back('1'); // not "= \"1\"": GCC 12 for mingw-w64 warns of overlapping copies
                              // there (-Wrestrict, a false alarm)
    FState = TState::Body;
    FBodyEmpty = true;
    FBlankLines.clear();
}

std::optional<TPartialEmlxReader::TBoundaryHit>
TPartialEmlxReader::BoundaryOf(std::string_view Line) const {
    Line = WithoutLineEnd(Line);
    while (!Line.empty() && (Line.back() == ' ' || Line.back() == '\t'))
        Line.remove_suffix(1);
    if (!Line.starts_with("--"))
        return std::nullopt;
    Line.remove_prefix(2);
    for (std::size_t Level = FLevels.size(); Level-- > 0;) {
        const std::string& Boundary = FLevels[Level].Boundary;
        if (!Line.starts_with(Boundary))
            continue;
        const std::string_view Tail = Line.substr(Boundary.size());
        if (Tail.empty() || Tail == "--")
            return TBoundaryHit{Level, Tail == "--"};
    }
    return std::nullopt;
}

void TPartialEmlxReader::TakeBoundary(TBoundaryHit Hit, std::string_view Line) {
    if (FState == TState::Body && EndBody()) {
        FAfterFile = Line;
        FAfterFileHit = Hit;
        return;
    }
    FLevels.resize(Hit.Level + 1);
    FReady.append(Line);
    if (Hit.Closes) {
        FLevels.pop_back();
        FState = TState::Between;
        return;
    }
    TMultipart& Level = FLevels.back();
    ++Level.Parts;
    FPart = (Level.Number.empty() ? "" : Level.Number + ".") + std::to_string(Level.Parts);
    FState = TState::Header;
    FField.clear();
    FContentType.clear();
    FTransferCoding.clear();
}

void TPartialEmlxReader::TakeBodyPiece(std::string_view Piece, bool AtLineStart, bool Whole) {
    if (FBodyEmpty) {
        if (AtLineStart && Whole && IsBlankLine(Piece) &&
            FBlankLines.size() + Piece.size() <= BlankLinesLimit) {
            FBlankLines.append(Piece);
            return;
        }
        FReady += FBlankLines;
        FBlankLines.clear();
        FBodyEmpty = false;
    }
    FReady.append(Piece);
}

bool TPartialEmlxReader::EndBody() {
    FState = TState::Between;
    if (!FBodyEmpty)
        return false;
    FBodyEmpty = false;
    std::unique_ptr<TByteSource> File = FOpenPart ? FOpenPart(FPart) : nullptr;
    if (!File) {
        if (FMissing)
            FMissing(FPart);
        FReady += FBlankLines;
        FBlankLines.clear();
        return false;
    }
    // The file and one line break take the place of the empty lines.
    FBlankLines.clear();
    FFile = std::move(File);
    FEncoder.emplace(TransferEncodingOf(FTransferCoding), FLineBreak);
    FState = TState::File;
    return true;
}

void TPartialEmlxReader::StepFile() {
    char Block[16 * 1024];
    const std::size_t Got = FFile->Read(Block, sizeof Block);
    if (Got > 0) {
        FEncoder->Put(std::string_view(Block, Got), FReady);
        return;
    }
    FEncoder->Finish(FReady);
    FEncoder.reset();
    FFile.reset();
    FState = TState::Between;
    if (!FAfterFileHit) {
        FState = TState::Done;
        return;
    }
    const TBoundaryHit Hit = *FAfterFileHit;
    FAfterFileHit.reset();
    std::string Line;
    Line.swap(FAfterFile);
    TakeBoundary(Hit, Line);
}
