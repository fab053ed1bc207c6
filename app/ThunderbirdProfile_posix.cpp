// Profile discovery where the Windows profile service does not exist: our own INI reader and
// the places where Thunderbird keeps its profile list on Linux and macOS.
#include "app/ThunderbirdProfile.h"

#include "app/IniFile.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"

struct TProfileList::TImpl {
    TIniFile Ini;
};

TProfileList::TProfileList(const std::string& Path) : FImpl(std::make_unique<TImpl>()) {
    try {
        FImpl->Ini = TIniFile::Load(Path, MaxProfileListBytes);
    } catch (const EQuillmereError&) {
        // An unreadable profile list is treated as one without sections, as the Windows
        // service treats it; so is one too large to be a real one.
    }
}

TProfileList::~TProfileList() = default;

std::vector<std::string> TProfileList::SectionNames() const {
    return FImpl->Ini.SectionNames();
}

std::string TProfileList::ReadString(const std::string& Section, const std::string& Key,
                                     const std::string& Default) const {
    return FImpl->Ini.ReadString(Section, Key, Default);
}

std::vector<std::string> ThunderbirdDirectories() {
    const std::string Home = ReadEnvironmentVariable("HOME").value_or("");
    if (Home.empty())
        return {};
#ifdef __APPLE__
    return {CombinePath(Home, "Library/Thunderbird")};
#else
    // The distribution's package, then the snap and the Flatpak packages.
    return {CombinePath(Home, ".thunderbird"),
            CombinePath(Home, "snap/thunderbird/common/.thunderbird"),
            CombinePath(Home, ".var/app/org.mozilla.Thunderbird/.thunderbird")};
#endif
}

std::string LocalFoldersSubPath() {
    return "Mail/Local Folders";
}
