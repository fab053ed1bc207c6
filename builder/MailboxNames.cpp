#include "MailboxNames.h"

#include "FileSystem.h"
#include "PathRules.h"

#include <array>

namespace {

// The files and directories a mailbox named N occupies beside its siblings.
constexpr std::array<const char*, 4> OccupiedSuffixes = {"", ".sbd", ".msf", ".tmp"};

bool IsBlankOrControl(char C) {
    return static_cast<unsigned char>(C) <= 0x20;
}

} // namespace

std::string SanitizeMailboxName(const std::string& Name) {
    std::size_t Begin = 0;
    std::size_t End = Name.size();
    while (Begin < End && IsBlankOrControl(Name[Begin]))
        ++Begin;
    while (End > Begin && IsBlankOrControl(Name[End - 1]))
        --End;
    while (End > Begin && (Name[End - 1] == ' ' || Name[End - 1] == '.'))
        --End;
    std::string Result = Name.substr(Begin, End - Begin);
    for (char& C : Result)
        if (C == '\\' || C == '/')
            C = '_';
    return Result.empty() ? "Mailbox" : Result;
}

std::string MailboxNameFromDirectory(const std::string& Path) {
    return SanitizeMailboxName(ExtractFileName(ExcludeTrailingPathDelimiter(Path)));
}

std::string TSiblingNames::Key(const std::string& FileName) const {
    std::string Result = FileName;
    if (FIgnoreCase)
        for (char& C : Result)
            if (C >= 'A' && C <= 'Z')
                C = static_cast<char>(C - 'A' + 'a');
    return Result;
}

bool TSiblingNames::IsFree(const std::string& Name) const {
    for (const char* Suffix : OccupiedSuffixes)
        if (FTaken.count(Key(Name + Suffix)))
            return false;
    return true;
}

std::string TSiblingNames::Claim(const std::string& Name) {
    std::string Result = Name;
    for (int Number = 2; !IsFree(Result); ++Number)
        Result = Name + " (" + std::to_string(Number) + ")";
    for (const char* Suffix : OccupiedSuffixes)
        FTaken.insert(Key(Result + Suffix));
    return Result;
}

bool NativeFileNamesIgnoreCase() {
    // The Windows path rules are the ones whose file systems ignore letter case.
    return NativePathRules::IsDelimiter('\\');
}
