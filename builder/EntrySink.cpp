#include "builder/EntrySink.h"

#include "filesystem/Utf8.h"

namespace {

// A file name as it may stand in a header line: no line breaks or other control characters.
std::string HeaderSafe(const std::string& Text) {
    std::string Safe;
    Safe.reserve(Text.size());
    for (std::size_t At = 0; At < Text.size();) {
        const TUtf8Character C = DecodeUtf8At(Text, At);
        if (C.Valid && IsControlCharacter(C.Code))
            Safe += '?';
        else
            Safe.append(Text, At, C.Length);
        At += C.Length;
    }
    return Safe;
}

} // namespace

std::string PlaceholderSubjectLine(const std::string& Reason, const std::string& FileName) {
    std::string Line = "Subject: " + Reason;
    if (!FileName.empty())
        Line += " (" + HeaderSafe(FileName) + ")";
    return Line;
}
