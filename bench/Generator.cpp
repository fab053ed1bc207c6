#include "bench/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
class TRandom {
public:
    explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
    std::uint64_t Next() {
        std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
        Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
        Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
        return Z ^ (Z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    std::uint64_t Below(std::uint64_t N) { return Next() % N; }
    bool Chance(double P) { return Uniform() < P; }
    double Normal() { // Box-Muller
        const double U1 = std::max(Uniform(), 1e-12);
        return std::sqrt(-2.0 * std::log(U1)) * std::cos(6.283185307179586 * Uniform());
    }

private:
    std::uint64_t FState;
};

// A file written through a large buffer; the line end chosen per file. Without a path the
// bytes are only counted (the length line of an .emlx comes before its message). With
// QuoteFrom every line that matches ^>*"From " gets one ">" more, as an mboxrd file has it.
class TOutput {
public:
    TOutput(const std::filesystem::path& Path, bool CrLf, bool QuoteFrom = false)
        : FCrLf(CrLf), FQuoteFrom(QuoteFrom) {
        std::filesystem::create_directories(Path.parent_path());
        FFile = std::fopen(Path.string().c_str(), "wb");
        if (!FFile)
            throw std::runtime_error("cannot create " + Path.string());
        FBuffer.reserve(1 << 20);
    }
    explicit TOutput(bool CrLf) : FCrLf(CrLf) {}
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;
    ~TOutput() {
        try {
            Flush();
        } catch (const std::runtime_error& Error) {
            std::fprintf(stderr, "%s\n", Error.what());
        }
        if (FFile)
            std::fclose(FFile);
    }
    void Raw(std::string_view Text) {
        FWritten += static_cast<std::int64_t>(Text.size());
        if (!FFile)
            return;
        FBuffer.append(Text);
        if (FBuffer.size() >= (1 << 20))
            Flush();
    }
    void Line(std::string_view Text) {
        if (FQuoteFrom && Text.substr(Text.find_first_not_of('>') == std::string_view::npos
                                          ? Text.size()
                                          : Text.find_first_not_of('>'))
                              .starts_with("From "))
            Raw(">");
        Raw(Text);
        Raw(FCrLf ? "\r\n" : "\n");
    }
    void SetQuoteFrom(bool QuoteFrom) { FQuoteFrom = QuoteFrom; }
    std::int64_t Written() const { return FWritten; }

private:
    void Flush() {
        if (!FBuffer.empty() &&
            std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size())
            throw std::runtime_error("write failed");
        FBuffer.clear();
    }
    std::FILE* FFile = nullptr;
    bool FCrLf;
    bool FQuoteFrom = false;
    std::string FBuffer;
    std::int64_t FWritten = 0;
};

const char* const Words[] = {"the",      "meeting",  "invoice", "project",  "report", "please",
                             "attached", "review",   "budget",  "quarter",  "thanks", "schedule",
                             "update",   "customer", "order",   "delivery", "next",   "week",
                             "regards",  "question", "draft",   "contract", "team",   "notes"};
const char* const Latin1Words[] = {"Gr\xFC\xDF"
                                   "e",
                                   "K\xF6ln",
                                   "K\xE4se",
                                   "\xDC"
                                   "berma\xDF",
                                   "caf\xE9",
                                   "na\xEFve",
                                   "\xA3"
                                   "5"};
const char* const FolderNames[] = {
    "Inbox",    "Sent",   "Archive", "Projects",    "Customers",       "2019",    "2020", "2021",
    "Invoices", "Travel", "Family",  "Newsletters", "Entw\xC3\xBCrfe", "Old Mail"};

std::string TextLine(TRandom& Random, bool Latin1, std::size_t Length = 72) {
    std::string Line;
    while (Line.size() < Length) {
        if (!Line.empty())
            Line.push_back(' ');
        if (Latin1 && Random.Chance(0.15))
            Line += Latin1Words[Random.Below(std::size(Latin1Words))];
        else
            Line += Words[Random.Below(std::size(Words))];
    }
    return Line;
}

// Base64 lines of 76 characters of random data, about Bytes in all.
void Base64Lines(TOutput& Out, TRandom& Random, std::int64_t Bytes) {
    static const char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char Line[76];
    for (std::int64_t Done = 0; Done < Bytes; Done += 78) {
        for (int I = 0; I < 76; I += 8) {
            std::uint64_t R = Random.Next();
            for (int J = 0; J < 8 && I + J < 76; ++J, R >>= 6)
                Line[I + J] = Alphabet[R & 63];
        }
        Out.Line(std::string_view(Line, 76));
    }
}

void Headers(TOutput& Out, std::int64_t Number, bool WithDate, const char* Charset,
             const std::string& Boundary) {
    const std::string N = std::to_string(Number);
    Out.Line("Return-Path: <sender" + N + "@example.com>");
    Out.Line("Received: from mail.example.com (mail.example.com [192.0.2.1])");
    Out.Line("\tby mx.example.org with ESMTPS id " + N + "; Mon, 05 Jan 2026 07:41:30 +0000");
    Out.Line("From: \"Sender " + N + "\" <sender" + N + "@example.com>");
    Out.Line("To: Receiver <receiver@example.org>");
    Out.Line("Subject: Benchmark message " + N);
    if (WithDate)
        Out.Line("Date: Mon, 05 Jan 2026 07:41:30 +0000");
    Out.Line("Message-ID: <" + N + "@bench.example.com>");
    Out.Line("MIME-Version: 1.0");
    if (Boundary.empty()) {
        Out.Line(std::string("Content-Type: text/plain; charset=") + Charset);
        Out.Line("Content-Transfer-Encoding: 8bit");
    } else {
        Out.Line("Content-Type: multipart/mixed; boundary=\"" + Boundary + "\"");
    }
    Out.Line("");
}

void TextPart(TOutput& Out, TRandom& Random, int Lines, bool Latin1, const std::string& Boundary) {
    Out.Line("--" + Boundary);
    Out.Line(std::string("Content-Type: text/plain; charset=") + (Latin1 ? "iso-8859-1" : "utf-8"));
    Out.Line("Content-Transfer-Encoding: 8bit");
    Out.Line("");
    for (int I = 0; I < Lines; ++I) {
        if (Random.Chance(0.02))
            Out.Line("From the desk of the sender: " + TextLine(Random, Latin1, 30));
        else
            Out.Line(I % 6 == 5 ? std::string() : TextLine(Random, Latin1));
    }
}

// A message of about Size bytes into Out, without its UTF-16 variant. Size is a target: a
// plain text message (below 6000 bytes, or when PlainText is set) comes within a line of it; a
// message with attachment holds at least its text part.
void WriteMessageTo(TOutput& Out, TRandom& Random, std::int64_t Number, std::int64_t Size,
                    bool Latin1, bool WithDate, bool PlainText) {
    const std::int64_t Start = Out.Written();
    if (Size < 6000 || PlainText) { // a plain text message
        Headers(Out, Number, WithDate, Latin1 ? "iso-8859-1" : "utf-8", {});
        while (Out.Written() - Start < Size)
            Out.Line(TextLine(Random, Latin1));
        return;
    }
    const std::string Boundary = "b-" + std::to_string(Number);
    Headers(Out, Number, WithDate, nullptr, Boundary);
    TextPart(Out, Random, 10 + static_cast<int>(Random.Below(60)), Latin1, Boundary);
    if (Random.Chance(0.03)) { // an HTML part written as one long line
        Out.Line("--" + Boundary);
        Out.Line("Content-Type: text/html; charset=utf-8");
        Out.Line("");
        std::string Html = "<html><body>";
        const std::size_t Length = 20000 + Random.Below(400000);
        while (Html.size() < Length)
            Html += "<p>" + TextLine(Random, false) + "</p>";
        Out.Line(Html + "</body></html>");
    }
    Out.Line("--" + Boundary);
    Out.Line("Content-Type: application/octet-stream; name=\"attachment.bin\"");
    Out.Line("Content-Transfer-Encoding: base64");
    Out.Line("");
    Base64Lines(Out, Random, Size - (Out.Written() - Start));
    Out.Line("--" + Boundary + "--");
}

// A message file of about Size bytes (see WriteMessageTo); a few are UTF-16, as some Windows
// programs save them.
void WriteMessage(const std::filesystem::path& Path, TRandom& Random, std::int64_t Number,
                  std::int64_t Size, TGeneratedTree& Tree, bool PlainText = false) {
    const bool Utf16 = Random.Chance(0.005);
    const bool CrLf = Random.Chance(0.7);
    const bool Latin1 = !Utf16 && Random.Chance(0.1);
    const bool WithDate = !Random.Chance(0.01);
    if (Utf16) { // small text messages
        std::string Text = "From: \"Sender " + std::to_string(Number) +
                           "\" <s@example.com>\r\nDate: Mon, 05 Jan 2026 07:41:30 +0000\r\n"
                           "Subject: UTF-16 \xC3\xBC\r\n\r\n";
        while (static_cast<std::int64_t>(Text.size()) < std::min<std::int64_t>(Size, 20000))
            Text += TextLine(Random, false) + "\r\n";
        std::u16string Wide;
        for (unsigned char C : Text) // the text is ASCII apart from one U+00FC
            Wide.push_back(C == 0xC3 ? u'\u00FC' : C == 0xBC ? u'\0' : char16_t(C));
        std::string Bytes = "\xFF\xFE";
        for (char16_t U : Wide)
            if (U) {
                Bytes.push_back(static_cast<char>(U & 0xFF));
                Bytes.push_back(static_cast<char>(U >> 8));
            }
        TOutput Out(Path, true);
        Out.Raw(Bytes);
        Tree.Bytes += Out.Written();
        ++Tree.Messages;
        return;
    }
    TOutput Out(Path, CrLf);
    WriteMessageTo(Out, Random, Number, Size, Latin1, WithDate, PlainText);
    Tree.Bytes += Out.Written();
    ++Tree.Messages;
}

} // namespace

TGeneratedTree GenerateRealisticTree(const std::string& Dir, std::int64_t Messages,
                                     std::int64_t TotalBytes, std::uint64_t Seed) {
    TRandom Random(Seed);
    // Folders: a few top-level ones with children and grandchildren.
    std::vector<std::filesystem::path> Folders = {std::filesystem::path(Dir)};
    for (std::size_t I = 0; I < 8; ++I) {
        const auto Top = std::filesystem::path(Dir) / FolderNames[I];
        Folders.push_back(Top);
        for (std::uint64_t J = 0, N = Random.Below(4); J < N; ++J) {
            const auto Child = Top / FolderNames[8 + Random.Below(6)];
            Folders.push_back(Child);
            if (Random.Chance(0.3))
                Folders.push_back(Child / "Older");
        }
    }
    std::sort(Folders.begin(), Folders.end());
    Folders.erase(std::unique(Folders.begin(), Folders.end()), Folders.end());

    // Heavy-tailed sizes (log-normal), scaled so that they add up to TotalBytes.
    std::vector<double> Weights(static_cast<std::size_t>(Messages));
    double Sum = 0;
    for (double& W : Weights)
        Sum += (W = std::exp(1.6 * Random.Normal()));
    TGeneratedTree Tree;
    for (std::int64_t I = 0; I < Messages; ++I) {
        const auto Size = std::max<std::int64_t>(
            1500, static_cast<std::int64_t>(Weights[static_cast<std::size_t>(I)] / Sum *
                                            static_cast<double>(TotalBytes)));
        // Inbox-like folders get more messages than the others.
        const std::size_t Folder =
            static_cast<std::size_t>(std::pow(Random.Uniform(), 2.0) * Folders.size());
        WriteMessage(Folders[Folder] / ("message-" + std::to_string(I) + ".eml"), Random, I, Size,
                     Tree);
    }
    return Tree;
}

TGeneratedTree GenerateSmallFiles(const std::string& Dir, std::int64_t Messages,
                                  std::int64_t Folders, std::uint64_t Seed) {
    TRandom Random(Seed);
    // Top-level folders of ten each: the top one and nine children, all holding messages.
    std::vector<std::filesystem::path> Paths;
    for (std::int64_t I = 0; I < Folders; ++I) {
        char Top[32], Child[32];
        std::snprintf(Top, sizeof Top, "Account %03lld", static_cast<long long>(I / 10));
        std::snprintf(Child, sizeof Child, "Folder %lld", static_cast<long long>(I % 10));
        const auto TopPath = std::filesystem::path(Dir) / Top;
        Paths.push_back(I % 10 == 0 ? TopPath : TopPath / Child);
    }
    TGeneratedTree Tree;
    for (std::int64_t I = 0; I < Messages; ++I) {
        const auto& Folder = Paths[static_cast<std::size_t>(I * Folders / Messages)];
        const auto Size = 2048 + static_cast<std::int64_t>(Random.Below(6145));
        WriteMessage(Folder / ("message-" + std::to_string(I) + ".eml"), Random, I, Size, Tree,
                     true);
    }
    return Tree;
}

TGeneratedTree GenerateBigMessage(const std::string& Dir, std::int64_t Bytes) {
    TRandom Random(1);
    TGeneratedTree Tree;
    WriteMessage(std::filesystem::path(Dir) / "big.eml", Random, 1, Bytes, Tree);
    return Tree;
}

TGeneratedTree GenerateLongLine(const std::string& Dir, std::int64_t LineBytes) {
    TRandom Random(2);
    TOutput Out(std::filesystem::path(Dir) / "long-line.eml", true);
    Headers(Out, 1, true, "utf-8", {});
    std::string Chunk;
    while (Chunk.size() < (1 << 20))
        Chunk += TextLine(Random, false) + ' ';
    for (std::int64_t Done = 0; Done < LineBytes; Done += static_cast<std::int64_t>(Chunk.size()))
        Out.Raw(Chunk);
    Out.Line("");
    Out.Line("The end.");
    return {1, Out.Written()};
}

TGeneratedTree GenerateLateDate(const std::string& Dir, std::int64_t Bytes) {
    TRandom Random(3);
    TOutput Out(std::filesystem::path(Dir) / "late-date.eml", false);
    Headers(Out, 1, false, "utf-8", {});
    Base64Lines(Out, Random, Bytes);
    Out.Line("Date: Mon, 05 Jan 2026 07:41:30 +0000");
    return {1, Out.Written()};
}

TGeneratedTree GenerateNoDate(const std::string& Dir, std::int64_t Bytes) {
    TRandom Random(4);
    TOutput Out(std::filesystem::path(Dir) / "no-date.eml", false);
    Headers(Out, 1, false, "utf-8", {});
    Base64Lines(Out, Random, Bytes);
    return {1, Out.Written()};
}

namespace {

// A folded field: its name, then Length bytes of value in lines of up to 76 bytes, each
// continuation line beginning with a tab.
void FoldedField(TOutput& Out, TRandom& Random, std::string_view Name, std::size_t Length) {
    static const char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Line(Name);
    Line += ": ";
    for (std::size_t Done = 0; Done < Length; ++Done) {
        if (Line.size() >= 76) {
            Out.Line(Line);
            Line.assign(1, '\t'); // not = "\t": GCC 12's -Wrestrict misreads that in Release
        }
        Line.push_back(Alphabet[Random.Below(64)]);
    }
    Out.Line(Line);
}

void HeaderHeavyMessage(TOutput& Out, TRandom& Random, std::int64_t Number) {
    const std::string N = std::to_string(Number);
    Out.Line("Return-Path: <list-bounces+" + N + "@lists.example.com>");
    Out.Line("Delivered-To: receiver@example.org");
    for (int Hop = 0; Hop < 12; ++Hop) {
        const std::string H = std::to_string(Hop);
        Out.Line("Received: from relay" + H + ".example.net (relay" + H +
                 ".example.net [198.51.100." + H + "])");
        Out.Line("\tby mx" + H + ".example.org (Postfix) with ESMTPS id " + N + "X" + H);
        Out.Line("\tfor <receiver@example.org>; Mon, 05 Jan 2026 07:41:" +
                 std::to_string(10 + Hop) + " +0000 (UTC)");
    }
    Out.Line("X-Received: by 2002:a05:6102:" + N + " with SMTP id x" + N +
             "; Mon, 05 Jan 2026 07:41:30 -0800 (PST)");
    for (const char* Name : {"ARC-Seal", "ARC-Message-Signature", "DKIM-Signature",
                             "X-Google-DKIM-Signature", "X-Gm-Message-State"})
        FoldedField(Out, Random, Name, 300 + Random.Below(400));
    Out.Line("ARC-Authentication-Results: i=1; mx.example.org;");
    Out.Line("       dkim=pass header.i=@example.com header.s=sel1 header.b=abcdefgh;");
    Out.Line("       spf=pass (example.org: domain of sender@example.com designates 192.0.2.1 "
             "as permitted sender) smtp.mailfrom=sender@example.com");
    Out.Line("Authentication-Results: mx.example.org; dkim=pass header.i=@example.com; spf=pass "
             "smtp.mailfrom=sender@example.com; dmarc=pass (p=NONE sp=NONE dis=NONE)");
    Out.Line("From: \"Sender " + N + "\" <sender" + N + "@example.com>");
    Out.Line("To: \"A list\" <list@lists.example.com>");
    Out.Line("Cc: receiver@example.org, other@example.org");
    Out.Line("Subject: Re: [list] " + TextLine(Random, false, 40));
    Out.Line("Date: Mon, 05 Jan 2026 07:41:30 +0000");
    Out.Line("Message-ID: <" + N + ".bench@mail.example.com>");
    Out.Line("In-Reply-To: <" + std::to_string(Number / 2) + ".bench@mail.example.com>");
    Out.Line("References: <" + std::to_string(Number / 4) + ".bench@mail.example.com>");
    Out.Line("\t<" + std::to_string(Number / 2) + ".bench@mail.example.com>");
    Out.Line("MIME-Version: 1.0");
    Out.Line("Content-Type: text/plain; charset=utf-8; format=flowed");
    Out.Line("Content-Transfer-Encoding: 8bit");
    for (const char* Name : {"List-Id", "List-Unsubscribe", "List-Archive", "List-Post",
                             "List-Help", "List-Subscribe"})
        Out.Line(std::string(Name) + ": <https://lists.example.com/" + Name + "/list>");
    for (int I = 0; I < 30; ++I)
        Out.Line("X-MS-Exchange-Organization-Field-" + std::to_string(I) + ": " +
                 TextLine(Random, false, 20 + Random.Below(50)));
    Out.Line("");
}

} // namespace

TGeneratedTree GenerateHeaderHeavy(const std::string& Dir, std::int64_t Messages,
                                   std::uint64_t Seed) {
    TRandom Random(Seed);
    TGeneratedTree Tree;
    for (std::int64_t I = 0; I < Messages; ++I) {
        const auto Folder = std::filesystem::path(Dir) / ("List " + std::to_string(I % 20));
        TOutput Out(Folder / ("message-" + std::to_string(I) + ".eml"), Random.Chance(0.7));
        HeaderHeavyMessage(Out, Random, I);
        Tree.HeaderBytes += Out.Written();
        for (std::uint64_t Line = 0, Lines = 3 + Random.Below(6); Line < Lines; ++Line)
            Out.Line(TextLine(Random, false));
        Tree.Bytes += Out.Written();
        ++Tree.Messages;
    }
    return Tree;
}

std::int64_t HeaderBlockBytes(const std::string& Path) {
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (!File)
        return 0;
    std::int64_t Bytes = 0;
    bool LineEmpty = true; // the line read so far holds nothing but a CR
    for (int C; (C = std::fgetc(File)) != EOF;) {
        ++Bytes;
        if (C == '\n') {
            if (LineEmpty)
                break;
            LineEmpty = true;
        } else if (C != '\r') {
            LineEmpty = false;
        }
    }
    std::fclose(File);
    return Bytes;
}

// --- Other kinds of saved mail: Maildir, Apple Mail, mbox ------------------------------

namespace {

// A size drawn from a heavy tail (log-normal around Median), within [Least, Most].
std::int64_t MessageSize(TRandom& Random, double Median, std::int64_t Least, std::int64_t Most) {
    const auto Size = static_cast<std::int64_t>(Median * std::exp(1.2 * Random.Normal()));
    return std::clamp(Size, Least, Most);
}

// The Maildir info of message I: the flags a mail program leaves (cr.yp.to/proto/maildir.html).
const char* const MaildirInfos[] = {":2,S", ":2,RS", ":2,S",  ":2,FS", ":2,PS",
                                    ":2,",  ":2,DS", ":2,ST", ":2,S",  ":2,FRS"};

// The property list after an .emlx message, with Mail's flags word.
void EmlxPropertyList(TOutput& Out, std::uint64_t Flags) {
    Out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n\t<key>date-received</key>\n"
            "\t<integer>1767598890</integer>\n\t<key>flags</key>\n\t<integer>" +
            std::to_string(Flags) + "</integer>\n</dict>\n</plist>\n");
}

// An .emlx file: the length line, then the message Write gives, then the property list.
// Write is called twice (the first time only to count the bytes) and must give the same
// bytes both times.
template <class TWrite>
std::int64_t WriteEmlx(const std::filesystem::path& Path, std::uint64_t Flags, TWrite Write) {
    TOutput Counter(false);
    Write(Counter);
    TOutput Out(Path, false);
    Out.Raw(std::to_string(Counter.Written()) + "\n");
    Write(Out);
    EmlxPropertyList(Out, Flags);
    return Counter.Written();
}

// A partial message as Mail keeps it: a text part, and the header of an attachment part
// ("2") whose body is a file of its own.
void PartialMessage(TOutput& Out, TRandom& Random, std::int64_t Number, std::int64_t FileBytes) {
    const std::string Boundary = "Apple-Mail=_" + std::to_string(Number);
    Headers(Out, Number, true, nullptr, Boundary);
    TextPart(Out, Random, 5 + static_cast<int>(Random.Below(20)), false, Boundary);
    Out.Line("--" + Boundary);
    Out.Line("Content-Disposition: attachment; filename=\"scan-" + std::to_string(Number) +
             ".pdf\"");
    Out.Line("Content-Type: application/pdf; name=\"scan-" + std::to_string(Number) + ".pdf\"");
    Out.Line("Content-Transfer-Encoding: base64");
    Out.Line("X-Apple-Content-Length: " + std::to_string(FileBytes));
    Out.Line("");
    Out.Line("--" + Boundary + "--");
}

// Bytes random bytes into Path, in blocks.
void RandomFile(const std::filesystem::path& Path, TRandom& Random, std::int64_t Bytes) {
    TOutput Out(Path, false);
    std::string Block(64 * 1024, '\0');
    for (std::int64_t Done = 0; Done < Bytes;) {
        for (std::size_t I = 0; I < Block.size(); I += 8) {
            const std::uint64_t R = Random.Next();
            std::memcpy(&Block[I], &R, 8);
        }
        const auto Take = std::min<std::int64_t>(Bytes - Done, std::ssize(Block));
        Out.Raw(std::string_view(Block).substr(0, static_cast<std::size_t>(Take)));
        Done += Take;
    }
}

// Where Mail's library keeps message Number of a mailbox: a structure directory by its
// thousands and ten-thousands.
std::filesystem::path AppleDataDir(const std::filesystem::path& Mailbox, std::int64_t Number) {
    auto Data = Mailbox / "0B2F8C1D-4E5A-4B6C-9D7E-8F9A0B1C2D3E" / "Data";
    if (Number >= 1000)
        Data /= std::to_string(Number / 1000 % 10);
    if (Number >= 10000)
        Data /= std::to_string(Number / 10000 % 10);
    return Data;
}

} // namespace

TGeneratedTree GenerateMaildir(const std::string& Dir, std::int64_t Messages, std::uint64_t Seed) {
    TRandom Random(Seed);
    const std::filesystem::path Root = std::filesystem::path(Dir) / "Maildir";
    for (const char* Sub : {"cur", "new", "tmp"})
        std::filesystem::create_directories(Root / Sub);
    TOutput(Root / "dovecot-uidlist", false).Line("3 V1577836800 N1");
    TGeneratedTree Tree;
    for (std::int64_t I = 0; I < Messages; ++I) {
        // One in a hundred in the folder "Sent" (Maildir++), one in ten in new/ (unread).
        const bool Sent = I % 100 == 99;
        const bool New = !Sent && I % 10 == 9;
        const auto Folder = Sent ? Root / ".Sent" : Root;
        const std::string Name = std::to_string(1577836800 + I * 60) + ".M" + std::to_string(I) +
                                 "P4242.bench" +
                                 (New ? "" : MaildirInfos[I % std::size(MaildirInfos)]);
        WriteMessage(Folder / (New ? "new" : "cur") / Name, Random, I,
                     2048 + static_cast<std::int64_t>(Random.Below(6145)), Tree, true);
    }
    return Tree;
}

TGeneratedTree GenerateAppleMail(const std::string& Dir, std::int64_t Messages,
                                 std::uint64_t Seed) {
    TRandom Random(Seed);
    const std::filesystem::path Inbox = std::filesystem::path(Dir) / "Inbox.mbox";
    TOutput(Inbox / "Info.plist", false).Raw("<?xml version=\"1.0\"?>\n<plist/>\n");
    TGeneratedTree Tree;
    for (std::int64_t I = 1; I <= Messages; ++I) {
        const auto Data = AppleDataDir(Inbox, I);
        const std::uint64_t Flags = Random.Below(4) == 0 ? 0 : (1u | (I % 7 == 0 ? 4u : 0u));
        const std::uint64_t MessageSeed = Random.Next();
        const std::string Number = std::to_string(I);
        if (I % 5 == 0) { // partial: its attachment a file of its own
            const std::int64_t FileBytes = MessageSize(Random, 60000, 4096, 4 << 20);
            Tree.Bytes +=
                WriteEmlx(Data / "Messages" / (Number + ".partial.emlx"), Flags, [&](TOutput& Out) {
                    TRandom R(MessageSeed);
                    PartialMessage(Out, R, I, FileBytes);
                });
            RandomFile(Data / "Attachments" / Number / "2" / ("scan-" + Number + ".pdf"), Random,
                       FileBytes);
            Tree.Bytes += FileBytes;
        } else {
            const std::int64_t Size = MessageSize(Random, 6000, 1500, 2 << 20);
            Tree.Bytes +=
                WriteEmlx(Data / "Messages" / (Number + ".emlx"), Flags, [&](TOutput& Out) {
                    TRandom R(MessageSeed);
                    WriteMessageTo(Out, R, I, Size, false, true, false);
                });
        }
        ++Tree.Messages;
    }
    return Tree;
}

TGeneratedTree GenerateBigEmlx(const std::string& Dir, std::int64_t Bytes) {
    const auto Data = AppleDataDir(std::filesystem::path(Dir) / "Big.mbox", 1);
    TGeneratedTree Tree{1, 0, 0};
    Tree.Bytes = WriteEmlx(Data / "Messages" / "1.emlx", 1, [&](TOutput& Out) {
        TRandom Random(5);
        WriteMessageTo(Out, Random, 1, Bytes, false, true, false);
    });
    return Tree;
}

TGeneratedTree GenerateBigPartial(const std::string& Dir, std::int64_t Bytes) {
    const auto Data = AppleDataDir(std::filesystem::path(Dir) / "Big.mbox", 1);
    TGeneratedTree Tree{1, 0, 0};
    Tree.Bytes = WriteEmlx(Data / "Messages" / "1.partial.emlx", 1, [&](TOutput& Out) {
        TRandom Random(6);
        PartialMessage(Out, Random, 1, Bytes);
    });
    TRandom Random(7);
    RandomFile(Data / "Attachments" / "1" / "2" / "scan-1.pdf", Random, Bytes);
    Tree.Bytes += Bytes;
    return Tree;
}

TGeneratedTree GenerateMboxFile(const std::string& Dir, std::int64_t Bytes, std::uint64_t Seed) {
    TRandom Random(Seed);
    TOutput Out(std::filesystem::path(Dir) / "Archive.mbox", false);
    TGeneratedTree Tree;
    for (std::int64_t I = 0; Out.Written() < Bytes; ++I) {
        Out.SetQuoteFrom(false);
        Out.Line("From sender" + std::to_string(I) + "@example.com Mon Jan  5 07:41:30 2026");
        if (Random.Chance(0.3)) // as Google Takeout writes its labels
            Out.Line(Random.Chance(0.5) ? "X-Gmail-Labels: Inbox,Opened,Category Updates"
                                        : "X-Gmail-Labels: Archived,Unread,Starred");
        else if (Random.Chance(0.3)) // as mutt keeps its flags
            Out.Line(Random.Chance(0.7) ? "Status: RO" : "Status: O");
        Out.SetQuoteFrom(true); // mboxrd: body lines ^>*"From " get one ">" more
        WriteMessageTo(Out, Random, I, MessageSize(Random, 8000, 1500, 8 << 20), Random.Chance(0.1),
                       !Random.Chance(0.01), false);
        Out.Raw("\n"); // the empty line before the next separator
        ++Tree.Messages;
    }
    Tree.Bytes = Out.Written();
    return Tree;
}
