#pragma once
// UTF-8 <-> UTF-16 for the Windows boundary. Windows names may hold unpaired surrogates;
// they are carried through UTF-8 in the generalised form (WTF-8: a surrogate encoded as an
// ordinary three-byte sequence) so that every name listed can be opened again.

#include "filesystem/Utf8.h"

#include <string>
#include <string_view>

inline std::wstring WideFromUtf8(std::string_view Text) {
    std::wstring Out;
    Out.reserve(Text.size());
    std::size_t I = 0;
    while (I < Text.size()) {
        const auto C = static_cast<unsigned char>(Text[I]);
        char32_t Cp = 0xFFFD;
        std::size_t Len = 1;
        auto Cont = [&](std::size_t K) {
            return I + K < Text.size() && (static_cast<unsigned char>(Text[I + K]) & 0xC0) == 0x80;
        };
        auto Bits = [&](std::size_t K) {
            return static_cast<char32_t>(static_cast<unsigned char>(Text[I + K]) & 0x3F);
        };
        if (C < 0x80) {
            Cp = C;
        } else if (C >= 0xC2 && C <= 0xDF && Cont(1)) {
            Cp = (static_cast<char32_t>(C & 0x1F) << 6) | Bits(1);
            Len = 2;
        } else if (C >= 0xE0 && C <= 0xEF && Cont(1) && Cont(2)) {
            Cp = (static_cast<char32_t>(C & 0x0F) << 12) | (Bits(1) << 6) | Bits(2);
            Len = 3;
            if (Cp < 0x800) {
                Cp = 0xFFFD;
                Len = 1;
            }
        } else if (C >= 0xF0 && C <= 0xF4 && Cont(1) && Cont(2) && Cont(3)) {
            Cp = (static_cast<char32_t>(C & 0x07) << 18) | (Bits(1) << 12) | (Bits(2) << 6) |
                 Bits(3);
            Len = 4;
            if (Cp < 0x10000 || Cp > 0x10FFFF) {
                Cp = 0xFFFD;
                Len = 1;
            }
        }
        if (Cp >= 0x10000) {
            Cp -= 0x10000;
            Out += static_cast<wchar_t>(0xD800 + (Cp >> 10));
            Out += static_cast<wchar_t>(0xDC00 + (Cp & 0x3FF));
        } else {
            Out += static_cast<wchar_t>(Cp);
        }
        I += Len;
    }
    return Out;
}

inline std::string Utf8FromWide(std::wstring_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        char32_t Cp = static_cast<char16_t>(Text[I]);
        if (IsHighSurrogate(Cp) && I + 1 < Text.size()) {
            const char32_t Low = static_cast<char16_t>(Text[I + 1]);
            if (IsLowSurrogate(Low)) {
                Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Low - 0xDC00);
                ++I;
            }
        }
        AppendUtf8(Out, Cp); // an unpaired surrogate as it is (WTF-8)
    }
    return Out;
}
