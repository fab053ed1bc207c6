#include "window/ThunderbirdLock.h"

#include "filesystem/AsciiText.h"
#include "filesystem/FileSystem.h"
#include "filesystem/PathRules.h"

std::vector<std::string> ProfileDirsOfTarget(const std::string& TargetDir) {
    std::vector<std::string> profiles;
    if (TargetDir.empty())
        return profiles;
    // Walk up one level at a time; a level named "Local Folders" under one named "Mail"
    // marks the profile above. Case is ignored because Windows and macOS ignore it; on a
    // case-sensitive system a wrong guess only costs one lock test that finds no lock.
    // A trailing delimiter gives one level with an empty name, which matches nothing.
    std::string level = AbsolutePath(TargetDir);
    while (!level.empty()) {
        const std::string parent = NativePathRules::ParentDirectory(level);
        if (parent.empty() || parent == level)
            break;
        if (EqualsIgnoringAsciiCase(NativePathRules::ExtractFileName(level), "Local Folders") &&
            EqualsIgnoringAsciiCase(NativePathRules::ExtractFileName(parent), "Mail")) {
            const std::string profile = NativePathRules::ParentDirectory(parent);
            if (!profile.empty() && profile != parent)
                profiles.push_back(profile);
        }
        level = parent;
    }
    return profiles;
}

bool IsThunderbirdUsingTarget(const std::string& TargetDir) noexcept {
    try {
        for (const std::string& profile : ProfileDirsOfTarget(TargetDir))
            if (IsThunderbirdProfileLocked(profile))
                return true;
    } catch (...) {
        // A path that cannot be made absolute or checked: not known to be running.
    }
    return false;
}
