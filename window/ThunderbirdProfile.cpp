/*
 * Locates the mail folder of a Thunderbird profile by reading profiles.ini in each known
 * Thunderbird directory. Sections whose name starts with Install are tried first, then sections
 * flagged as default. A profile counts only when its local folders directory exists on disk, so a
 * stale entry falls through to the next one. An empty string means nothing was found, at every
 * step of the search.
 */
#include "window/ThunderbirdProfile.h"

#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"
#include "filesystem/Utf8.h"

namespace {

// Counted in UTF-16 code units, not in bytes of the UTF-8 text.
constexpr std::size_t MaxValueUnits = 2047;

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string ReadValue(const TProfileList& List, const std::string& Section,
                      const std::string& Key) {
    return LimitProfileValue(List.ReadString(Section, Key, ""));
}

std::string CandidateIfPresent(const std::string& ProfileDir) {
    const std::string Candidate = CombinePath(ProfileDir, LocalFoldersSubPath());
    return DirectoryExists(Candidate) ? Candidate : std::string();
}

bool IsInstallSection(const std::string& Name) {
    return Name.size() >= 7 && StartsTextIgnoreCase(Name, "Install");
}

std::string SearchInstallSections(const TProfileList& List,
                                  const std::vector<std::string>& Sections,
                                  const std::string& ThunderbirdDir) {
    for (const std::string& Section : Sections) {
        if (!IsInstallSection(Section))
            continue;
        // Here Default holds a profile path, joined to ThunderbirdDir; in the sections of
        // SearchDefaultProfiles the same key is a yes/no flag.
        const std::string Default = ReadValue(List, Section, "Default");
        if (Default.empty())
            continue;
        std::string Found = CandidateIfPresent(CombinePath(ThunderbirdDir, Default));
        if (!Found.empty())
            return Found;
    }
    return {};
}

std::string SearchDefaultProfiles(const TProfileList& List,
                                  const std::vector<std::string>& Sections,
                                  const std::string& ThunderbirdDir) {
    for (const std::string& Section : Sections) {
        if (!ReadProfileFlag(ReadValue(List, Section, "Default"), false))
            continue;
        std::string Path = ReadValue(List, Section, "Path");
        // A missing or malformed IsRelative counts as true, so the path is then taken from
        // ThunderbirdDir.
        const bool IsRelative = ReadProfileFlag(ReadValue(List, Section, "IsRelative"), true);
        if (Path.empty())
            continue;
        if (IsRelative)
            Path = CombinePath(ThunderbirdDir, Path);
        std::string Found = CandidateIfPresent(Path);
        if (!Found.empty())
            return Found;
    }
    return {};
}

} // namespace

// Accepts leading spaces, one sign, then decimal digits, or hex digits after $, x or 0x. "-1"
// gives true and "00" false; "0x", "12a" and "1 " with its trailing space give Default.
bool ReadProfileFlag(std::string_view Text, bool Default) {
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ')
        ++i;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    bool Hex = false;
    if (i < Text.size() && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
        Hex = true;
        i += 1;
    } else if (i + 1 < Text.size() && Text[i] == '0' &&
               (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        Hex = true;
        i += 2;
    }
    if (i == Text.size())
        return Default; // no digits at all
    bool NonZero = false;
    for (; i < Text.size(); ++i) {
        if (!(Hex ? IsHexDigit(Text[i]) : IsDecimalDigit(Text[i])))
            return Default;
        // Only whether some digit is nonzero is kept, so a long number cannot overflow. The loop
        // still runs to the end, because a bad character later on must give Default.
        NonZero = NonZero || Text[i] != '0';
    }
    return NonZero;
}

std::string LimitProfileValue(std::string Value) {
    std::size_t Units = 0;
    std::size_t Pos = 0;
    while (Pos < Value.size()) {
        const std::size_t Length = Utf8SequenceLength(static_cast<unsigned char>(Value[Pos]));
        const std::size_t Needed = Length == 4 ? 2 : 1; // a surrogate pair in UTF-16
        // Cuts before a character that would not fit, never inside it: after 2046 units a
        // four-byte character needs 2 more, 2048 in all, so it is dropped whole.
        if (Units + Needed > MaxValueUnits) {
            Value.resize(Pos);
            break;
        }
        Units += Needed;
        Pos += Length;
    }
    return Value;
}

std::string FindLocalFoldersIn(const std::string& ThunderbirdDir) {
    const std::string ProfileListPath = CombinePath(ThunderbirdDir, "profiles.ini");
    if (!FileExists(ProfileListPath))
        return {};
    const TProfileList List(ProfileListPath);
    const std::vector<std::string> Sections = List.SectionNames();
    std::string Found = SearchInstallSections(List, Sections, ThunderbirdDir);
    if (Found.empty())
        Found = SearchDefaultProfiles(List, Sections, ThunderbirdDir);
    return Found;
}

std::string FindThunderbirdLocalFolders() {
    // The first directory with a usable profile wins, so the order of the list decides between
    // several.
    for (const std::string& ThunderbirdDir : ThunderbirdDirectories()) {
        std::string Found = FindLocalFoldersIn(ThunderbirdDir);
        if (!Found.empty())
            return Found;
    }
    return {};
}
