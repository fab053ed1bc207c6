#include "ConvertSteps.h"

#include "FileSystem.h"
#include "FolderNameRules.h"
#include "MailboxNames.h"
#include "PathRules.h"
#include "ThunderbirdLock.h"
#include "ThunderbirdProfile.h"
#include "filesystem/AsciiText.h"

#include <vector>

std::string DefaultConversionTarget() {
    const std::string Found = TrimBlanksAndControls(FindThunderbirdLocalFolders());
    return !Found.empty() && DirectoryExists(Found) ? Found : std::string();
}

std::string DefaultRootName(const std::string& Source) {
    const std::string Absolute = AbsolutePath(Source);
    std::vector<std::string> Parts;
    std::string Part;
    const auto EndPart = [&Parts, &Part] {
        if (Part == "..") {
            if (!Parts.empty())
                Parts.pop_back();
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Part.clear();
    };
    for (char C : Absolute) {
        if (NativePathRules::IsDelimiter(C))
            EndPart();
        else
            Part += C;
    }
    EndPart();
    // A drive ("C:") is no folder name.
    const bool OnlyTheDrive = Parts.size() == 1 && NativePathRules::DriveLetter(Absolute) != 0;
    return SanitizeMailboxName(Parts.empty() || OnlyTheDrive ? std::string() : Parts.back());
}

bool SettleRootName(const std::string& Target, const std::string& Wanted, std::string& Name,
                    std::string& Refusal) {
    // A name refused as it stands is refused before it is joined to the target: a character
    // that no path may hold would otherwise give the file layer's less helpful message.
    if (!ValidateFolderName(Wanted, Refusal))
        return false;
    Name = MakeUniqueRootName(Target, Wanted);
    return ValidateFolderName(Name, Refusal);
}

std::string RestartHint(const std::string& Target) {
    return IsThunderbirdUsingTarget(Target) ? ThunderbirdRunningMessage : std::string();
}
