#pragma once
// Writes deterministic trees of saved mail for the benchmark: .eml files, Maildir, Apple Mail
// and mbox files. The same arguments give the
// same bytes on every run.

#include <cstdint>
#include <string>

struct TGeneratedTree {
    std::int64_t Messages = 0;
    std::int64_t Bytes = 0;
    std::int64_t HeaderBytes = 0; // of the messages' header blocks, their empty line included
};

// A realistic tree: nested folders, heavy-tailed message sizes (most a few kilobytes, a few
// megabytes) with base64 attachments, CR LF and LF files, some long lines, some 8-bit
// (ISO 8859-1) bodies, a few UTF-16 files, some files without a Date line. About
// TotalBytes in Messages files.
TGeneratedTree GenerateRealisticTree(const std::string& Dir, std::int64_t Messages,
                                     std::int64_t TotalBytes, std::uint64_t Seed);

// Messages small messages (2 to 8 KB) spread evenly over Folders folders, two levels deep,
// as a webmail or Windows Live Mail export gives them.
TGeneratedTree GenerateSmallFiles(const std::string& Dir, std::int64_t Messages,
                                  std::int64_t Folders, std::uint64_t Seed);

// Messages messages in 20 folders whose header blocks are most of their bytes (about 9 KB of
// header to a few hundred bytes of text): the Received chains, signatures, authentication
// results and X- fields that mail passed through large providers carries.
TGeneratedTree GenerateHeaderHeavy(const std::string& Dir, std::int64_t Messages,
                                   std::uint64_t Seed);

// The bytes of a message file's header block, up to and with the first empty line.
std::int64_t HeaderBlockBytes(const std::string& Path);

// One folder with one message of about Bytes bytes, mostly a base64 attachment.
TGeneratedTree GenerateBigMessage(const std::string& Dir, std::int64_t Bytes);

// One folder with one message whose body is a single line of LineBytes bytes.
TGeneratedTree GenerateLongLine(const std::string& Dir, std::int64_t LineBytes);

// One folder with one message whose only Date: line comes after Bytes of body lines, so the
// converter has to give up holding lines and read the file a second time.
TGeneratedTree GenerateLateDate(const std::string& Dir, std::int64_t Bytes);

// One folder with one message of about Bytes bytes whose Date: line never comes (a draft):
// the converter writes it whole without ever holding it.
TGeneratedTree GenerateNoDate(const std::string& Dir, std::int64_t Bytes);

// One Maildir++ folder of Messages plain text messages (2 to 8 KB): 90 % in cur/ with the
// flags mail programs leave in the names, the rest in new/; one in a hundred in ".Sent".
TGeneratedTree GenerateMaildir(const std::string& Dir, std::int64_t Messages, std::uint64_t Seed);

// An Apple Mail mailbox "Inbox.mbox" of Messages .emlx files in Mail's structure directories,
// heavy-tailed sizes (most a few KB); every fifth a .partial.emlx whose attachment (4 KB to
// 4 MB, about 60 KB typical) is a file of its own under Attachments/, which the converter
// encodes back into the message. Bytes counts the .emlx files and the attachment files.
TGeneratedTree GenerateAppleMail(const std::string& Dir, std::int64_t Messages, std::uint64_t Seed);

// One .emlx of about Bytes bytes, mostly a base64 attachment.
TGeneratedTree GenerateBigEmlx(const std::string& Dir, std::int64_t Bytes);

// One .partial.emlx whose attachment is a file of Bytes bytes, written back base64.
TGeneratedTree GenerateBigPartial(const std::string& Dir, std::int64_t Bytes);

// One mbox file "Archive.mbox" (mboxrd, LF) of about Bytes bytes: heavy-tailed message sizes
// (most a few KB, some MB with base64 attachments), Takeout labels or mutt Status lines on
// some, body lines "From " quoted. Written as it goes, so any size can be made.
TGeneratedTree GenerateMboxFile(const std::string& Dir, std::int64_t Bytes, std::uint64_t Seed);
