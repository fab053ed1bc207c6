#pragma once
// A partial message of Apple Mail (".partial.emlx") made whole again as it is read. Mail
// keeps such a message without the bodies of some MIME parts and keeps each of them as a
// file of its own, in "Attachments/<message number>/<part>/" (AppleMailSource.h). Each leaf
// part whose body is empty gets its file back, encoded as the part's
// Content-Transfer-Encoding says; a part whose file is missing stays empty and is reported.
//
// Parts are numbered as IMAP numbers them (RFC 3501, 6.4.5): the body of a message that is
// no multipart is "1"; the parts of a multipart are 1, 2, ...; those of a multipart part
// "2" are 2.1, 2.2, ... Only the header of the part being read is held, and the lines of
// an empty body (up to a few); bodies and files pass through in blocks.

#include "builder/message/ByteSource.h"
#include "builder/message/TransferEncoding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file of one part ("2", "1.2") of the message; nothing when there is none.
using TPartFileOpener = std::function<std::unique_ptr<TByteSource>(const std::string& Part)>;

// Opens the file of a part in the first of Dirs that has one: "<dir>/<part>/<file>", the
// first regular file in name order whose name does not begin with ".".
TPartFileOpener PartFilesIn(TOsFileSystem& System, std::vector<std::string> Dirs);

class TPartialEmlxReader : public TByteSource {
public:
    // Message: the message's bytes (a TEmlxReader). Missing is told the number of each
    // empty part without a file, once.
    TPartialEmlxReader(TByteSource& Message, TPartFileOpener OpenPart,
                       std::function<void(const std::string& Part)> Missing);
    ~TPartialEmlxReader() override;

    std::size_t Read(char* Into, std::size_t Size) override;
    std::optional<std::chrono::sys_seconds> ModifiedTime() override {
        return FMessage.ModifiedTime();
    }

private:
    struct TMultipart {
        std::string Boundary;
        std::string Number; // "" for the message itself
        unsigned Parts = 0;
    };
    enum class TState { Header, Between, Body, File, Done };
    struct TBoundaryHit {
        std::size_t Level; // in FLevels
        bool Closes;
    };

    bool NextPiece(std::string_view& Piece); // a line with its LF, or a long line's block
    void Step();
    void TakeHeaderLine(std::string_view Line, bool Whole);
    void EndHeader(std::string_view LineBreak);
    std::optional<TBoundaryHit> BoundaryOf(std::string_view Line) const;
    void TakeBoundary(TBoundaryHit Hit, std::string_view Line);
    void TakeBodyPiece(std::string_view Piece, bool AtLineStart, bool Whole);
    bool EndBody(); // true when a file is being put in
    void StepFile();

    TByteSource& FMessage;
    TPartFileOpener FOpenPart;
    std::function<void(const std::string&)> FMissing;

    std::string FIn;
    std::size_t FInAt = 0;
    bool FInEnd = false;
    bool FAtLineStart = true;

    std::string FReady;
    std::size_t FReadyAt = 0;

    TState FState = TState::Header;
    std::vector<TMultipart> FLevels;
    std::string FPart;               // the number of the part being read
    std::string FField;              // the header field being read (up to a limit)
    std::string FContentType;        // of the part being read
    std::string FTransferCoding;     // of the part being read
    std::string FLineBreak = "\r\n"; // the part header's own
    bool FBodyEmpty = true;
    std::string FBlankLines; // of a body still empty

    std::unique_ptr<TByteSource> FFile; // the part's file being put in
    std::optional<TTransferEncoder> FEncoder;
    std::string FAfterFile; // the boundary line read before the file was put in
    std::optional<TBoundaryHit> FAfterFileHit;
};
