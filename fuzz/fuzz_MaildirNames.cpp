// libFuzzer target: Maildir file names and Maildir++ folder names against names written
// from known parts.
//   1. A message name written as unique part, separator (":", ";" or "!") and "2," with a
//      set of flag letters: MaildirFlagsOf gives exactly those flags; without the info it
//      says nothing, but in new/ that the message is unread.
//   2. Characters written in modified UTF-7 by an encoder of RFC 3501's rule kept here:
//      DecodeModifiedUtf7 gives them back; joined into a Maildir++ directory name
//      ".A.B", MaildirPlusPlusLevels gives the levels back.
//   3. The raw input as a name: what decodes is UTF-8 without control characters that
//      encodes and decodes to itself; every directory name that gives levels is in the
//      tree once.
// A difference aborts.

#include "builder/walk/MaildirInfo.h"
#include "builder/walk/MaildirSource.h"
#include "text/ModifiedUtf7.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* What, std::string_view Name) {
    std::fprintf(stderr, "MISMATCH: %s: %.*s\n", What, static_cast<int>(Name.size()), Name.data());
    std::abort();
}

// RFC 3501, 5.1.3: printable ASCII as itself, "&" as "&-", every other run in base64 of its
// UTF-16 (big endian) with "," for "/", without padding, between "&" and "-".
std::string EncodeModifiedUtf7(const std::u32string& Text) {
    static const char* Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";
    std::string Out;
    std::vector<std::uint8_t> Run;
    const auto EndRun = [&] {
        if (Run.empty())
            return;
        Out += '&';
        std::uint32_t Bits = 0;
        int Count = 0;
        for (const std::uint8_t Byte : Run) {
            Bits = (Bits << 8) | Byte;
            Count += 8;
            while (Count >= 6) {
                Count -= 6;
                Out += Letters[(Bits >> Count) & 0x3F];
            }
        }
        if (Count > 0)
            Out += Letters[(Bits << (6 - Count)) & 0x3F];
        Out += '-';
        Run.clear();
    };
    for (const char32_t C : Text) {
        if (C >= 0x20 && C <= 0x7E) {
            EndRun();
            Out += C == '&' ? std::string("&-") : std::string(1, static_cast<char>(C));
            continue;
        }
        const TUtf16Units Units = Utf16UnitsOf(C);
        for (std::size_t I = 0; I < Units.Count; ++I) {
            Run.push_back(static_cast<std::uint8_t>(Units.Unit[I] >> 8));
            Run.push_back(static_cast<std::uint8_t>(Units.Unit[I] & 0xFF));
        }
    }
    EndRun();
    return Out;
}

std::string Utf8Of(const std::u32string& Text) {
    std::string Out;
    for (const char32_t C : Text)
        AppendUtf8(Out, C);
    return Out;
}

std::u32string CodesOf(std::string_view Utf8) {
    std::u32string Codes;
    for (std::size_t At = 0; At < Utf8.size();) {
        const TUtf8Character C = DecodeUtf8At(Utf8, At);
        Codes.push_back(C.Code);
        At += C.Length;
    }
    return Codes;
}

// A character a folder name may hold: no control character, no surrogate, no ".".
char32_t NameCharacter(std::uint32_t Raw) {
    char32_t C = Raw % 0x110000;
    if (IsControlCharacter(C) || IsHighSurrogate(C) || IsLowSurrogate(C) || C == '.')
        C = 0xE4 + (Raw % 64);
    return C;
}

void CheckMessageName(std::string_view Input) {
    if (Input.size() < 2)
        return;
    const unsigned Choice = static_cast<unsigned char>(Input[0]);
    const TMaildirSubdir Subdir = Choice & 1 ? TMaildirSubdir::New : TMaildirSubdir::Cur;
    const bool WithInfo = (Choice & 2) != 0;
    const char Separator = ":;!"[(Choice >> 2) % 3];
    std::string Unique;
    for (const char C : Input.substr(1, 24))
        Unique += (C == ':' || C == ';' || C == '!' || C == '/' || C == '\0') ? '_' : C;
    std::string Letters;
    for (const char C : Input.substr(Input.size() > 25 ? 25 : Input.size()))
        Letters += "DFPRSTabz"[static_cast<unsigned char>(C) % 9];
    const std::string Name = Unique + (WithInfo ? std::string(1, Separator) + "2," + Letters : "");
    const TMessageFlags Flags = MaildirFlagsOf(Name, Subdir);
    // The model: each of the four letters, there or not, in the bits of Thunderbird's flags.
    const auto Has = [&Letters](char Letter) { return Letters.find(Letter) != std::string::npos; };
    TMessageFlags Expected;
    if (WithInfo) {
        const std::pair<char, unsigned> Letter[] = {
            {'S', 0x0001}, {'R', 0x0002}, {'F', 0x0004}, {'P', 0x1000}};
        for (const auto& [Wanted, Bit] : Letter)
            (Has(Wanted) ? Expected.Set : Expected.Cleared) |= Bit;
    } else if (Subdir == TMaildirSubdir::New) {
        Expected.Cleared = 0x0001;
    }
    if (Flags != Expected)
        Fail("message flags", Name);
}

void CheckWrittenNames(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::u32string> Levels(1);
    for (std::size_t I = 0; I + 3 <= Size; I += 3) {
        const std::uint32_t Raw = Data[I] | (Data[I + 1] << 8) | (Data[I + 2] << 16);
        if ((Raw & 0xFF) == 0x2E && !Levels.back().empty()) {
            Levels.emplace_back(); // a level break
            continue;
        }
        // Mostly ASCII, so that runs start and end often.
        Levels.back().push_back(Raw % 3 ? char32_t(0x20 + Raw % 0x5F) : NameCharacter(Raw >> 2));
        if (Levels.back().back() == '.')
            Levels.back().back() = '_';
    }
    std::string DirName;
    std::vector<std::string> Decoded;
    for (const std::u32string& Level : Levels) {
        const std::string Encoded = EncodeModifiedUtf7(Level);
        const std::optional<std::string> Back = DecodeModifiedUtf7(Encoded);
        if (!Back || *Back != Utf8Of(Level))
            Fail("modified UTF-7 round trip", Encoded);
        DirName += "." + Encoded;
        Decoded.push_back(Utf8Of(Level));
    }
    if (Levels.back().empty())
        return; // the last level is empty: no folder name
    const auto Result = MaildirPlusPlusLevels(DirName);
    if (!Result || *Result != Decoded)
        Fail("Maildir++ levels", DirName);
}

void CheckRawName(std::string_view Raw) {
    (void)MaildirFlagsOf(Raw, TMaildirSubdir::Cur);
    if (const std::optional<std::string> Decoded = DecodeModifiedUtf7(Raw)) {
        if (!IsValidUtf8(*Decoded))
            Fail("decoded text is no UTF-8", Raw);
        const std::u32string Codes = CodesOf(*Decoded);
        for (const char32_t C : Codes)
            if (IsControlCharacter(C))
                Fail("decoded text holds a control character", Raw);
        if (DecodeModifiedUtf7(EncodeModifiedUtf7(Codes)) != Decoded)
            Fail("decoded text does not encode to itself", Raw);
    }
    // The raw input as directory names, one per line.
    std::vector<std::string> Names;
    for (std::size_t At = 0; At <= Raw.size();) {
        const std::size_t End = std::min(Raw.find('\n', At), Raw.size());
        Names.emplace_back(Raw.substr(At, End - At));
        At = End + 1;
    }
    std::vector<std::string> InTree;
    const std::function<void(const std::vector<TMaildirPlusPlusFolder>&)> Collect =
        [&](const std::vector<TMaildirPlusPlusFolder>& Folders) {
            for (const TMaildirPlusPlusFolder& Folder : Folders) {
                if (Folder.DirName)
                    InTree.push_back(*Folder.DirName);
                Collect(Folder.Children);
            }
        };
    Collect(MaildirPlusPlusTree(Names));
    std::size_t Valid = 0;
    for (const std::string& Name : Names)
        if (MaildirPlusPlusLevels(Name)) {
            ++Valid;
            if (std::count(InTree.begin(), InTree.end(), Name) !=
                std::count(Names.begin(), Names.end(), Name))
                Fail("a directory is not in the tree once", Name);
        }
    if (Valid != InTree.size())
        Fail("the tree holds other directories", Raw);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Raw(reinterpret_cast<const char*>(Data), Size);
    CheckMessageName(Raw);
    CheckWrittenNames(Data, Size);
    CheckRawName(Raw);
    return 0;
}
