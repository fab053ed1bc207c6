#include "MailboxNames.h"

#include "FileSystem.h"
#include "Platform.h"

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

std::string FitMailboxName(const std::string& Name, std::size_t MaxBytes) {
    if (Name.size() <= MaxBytes)
        return Name;
    std::size_t End = MaxBytes;
    while (End > 0 && (static_cast<unsigned char>(Name[End]) & 0xC0) == 0x80)
        --End; // not inside a UTF-8 sequence
    while (End > 0 && (Name[End - 1] == ' ' || Name[End - 1] == '.'))
        --End;
    return End == 0 ? "Mailbox" : Name.substr(0, End);
}

std::string TSiblingNames::Key(const std::string& FileName) const {
    return FIgnoreCase ? FileNameCaseKey(FileName) : FileName;
}

bool TSiblingNames::IsFree(const std::string& Name) const {
    for (const char* Suffix : OccupiedSuffixes)
        if (FTaken.count(Key(Name + Suffix)))
            return false;
    return true;
}

std::string TSiblingNames::Claim(const std::string& Name) {
    std::string Result = FitMailboxName(Name);
    for (int Number = 2; !IsFree(Result); ++Number) {
        const std::string Suffix = " (" + std::to_string(Number) + ")";
        Result = FitMailboxName(Name, MaxMailboxNameBytes - Suffix.size()) + Suffix;
    }
    for (const char* Suffix : OccupiedSuffixes)
        FTaken.insert(Key(Result + Suffix));
    return Result;
}
