#include "builder/LineRuns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view FromPrefix = "From ";

} // namespace

std::size_t FindLineBreak(std::string_view Text, std::size_t From) {
    const char* const Data = Text.data();
    const std::size_t Size = Text.size();
    std::size_t I = From;
#if defined(__SSE2__)
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    for (; I + 16 <= Size; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I));
        const __m128i Breaks = _mm_or_si128(_mm_cmpeq_epi8(Bytes, Cr), _mm_cmpeq_epi8(Bytes, Lf));
        const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Breaks));
        if (Mask != 0)
            return I + static_cast<std::size_t>(__builtin_ctz(Mask));
    }
#endif
    for (; I < Size; ++I)
        if (Data[I] == '\r' || Data[I] == '\n')
            return I;
    return Size;
}

bool IsPlainLineStart(std::string_view Text, std::size_t LineStart) {
    if (LineStart >= Text.size())
        return false;
    const char First = Text[LineStart];
    if (First != '>' && First != 'F') // the usual line, decided by its first byte
        return true;
    std::size_t I = LineStart;
    while (I < Text.size() && Text[I] == '>')
        ++I;
    const std::string_view Rest = Text.substr(I, FromPrefix.size());
    if (Rest.size() == FromPrefix.size())
        return Rest != FromPrefix;
    return Rest != FromPrefix.substr(0, Rest.size()); // may still become "From "
}

std::size_t CrLfLinesLength(std::string_view Text) {
    const std::size_t Size = Text.size();
    std::size_t LineStart = 0;
    while (IsPlainLineStart(Text, LineStart)) {
        const std::size_t Break = FindLineBreak(Text, LineStart);
        if (Break + 1 >= Size || Text[Break] != '\r' || Text[Break + 1] != '\n')
            break; // no break in the block, a lone CR or LF, or a CR at its very end
        LineStart = Break + 2;
    }
    return LineStart;
}
