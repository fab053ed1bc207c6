// The profile list, read with our own INI reader on every platform. The Windows
// private-profile service reads a file without a byte-order mark in the ANSI code page, so a
// UTF-8 list with a profile path outside that code page would not be found there.
#include "app/ThunderbirdProfile.h"

#include "app/IniFile.h"
#include "filesystem/Error.h"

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
