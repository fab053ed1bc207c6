#include "cli/ConvertSteps.h"

#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"

#include <vector>

std::string SourceFolderName(const std::string& Source) {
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
    return Parts.empty() || OnlyTheDrive ? std::string() : Parts.back();
}
