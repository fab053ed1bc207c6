#include "bench/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// A file written through a large buffer; the line end chosen per file.
class TOutput {
public:
    TOutput(const std::filesystem::path& Path, bool CrLf) : FCrLf(CrLf) {
        std::filesystem::create_directories(Path.parent_path());
        FFile = std::fopen(Path.string().c_str(), "wb");
        if (!FFile)
            throw std::runtime_error("cannot create " + Path.string());
        FBuffer.reserve(1 << 20);
    }
    ~TOutput() {
        try {
            Flush();
        } catch (const std::runtime_error& Error) {
            std::fprintf(stderr, "%s\n", Error.what());
        }
        std::fclose(FFile);
    }
    void Raw(std::string_view Text) {
        FBuffer.append(Text);
        FWritten += static_cast<std::int64_t>(Text.size());
        if (FBuffer.size() >= (1 << 20))
            Flush();
    }
    void Line(std::string_view Text) {
        Raw(Text);
        Raw(FCrLf ? "\r\n" : "\n");
    }
    std::int64_t Written() const { return FWritten; }

private:
    void Flush() {
        if (!FBuffer.empty() &&
            std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size())
            throw std::runtime_error("write failed");
        FBuffer.clear();
    }
    std::FILE* FFile;
    bool FCrLf;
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

// Size is a target: a plain text message (below 6000 bytes, or when PlainText is set) comes
// within a line of it; a message with attachment holds at least its text part.
void WriteMessage(const std::filesystem::path& Path, TRandom& Random, std::int64_t Number,
                  std::int64_t Size, TGeneratedTree& Tree, bool PlainText = false) {
    const bool Utf16 = Random.Chance(0.005);
    const bool CrLf = Random.Chance(0.7);
    const bool Latin1 = !Utf16 && Random.Chance(0.1);
    const bool WithDate = !Random.Chance(0.01);
    if (Utf16) { // small text messages, as some Windows programs save them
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
    if (Size < 6000 || PlainText) { // a plain text message
        Headers(Out, Number, WithDate, Latin1 ? "iso-8859-1" : "utf-8", {});
        while (Out.Written() < Size)
            Out.Line(TextLine(Random, Latin1));
    } else {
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
        Base64Lines(Out, Random, Size - Out.Written());
        Out.Line("--" + Boundary + "--");
    }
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
