// Profile discovery on Windows: the private-profile (INI) service of the system and the
// user's roaming application-data directory.
#include "app/ThunderbirdProfile.h"

#include "app/IniFile.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "filesystem/Platform.h"

#include <windows.h>

#include "filesystem/WideText_windows.h"

namespace {

// Calls the service with a growing buffer until what it returns is complete. Truncation
// shows as a result of Size - 2 for lists (no section and key given) and Size - 1 for a
// single value.
std::wstring QueryProfile(const wchar_t* Section, const wchar_t* Key, const wchar_t* Default,
                          const std::wstring& Path) {
    const DWORD Truncated = (Section == nullptr || Key == nullptr) ? 2 : 1;
    std::wstring Buffer(2048, L'\0');
    for (;;) {
        const DWORD Size = static_cast<DWORD>(Buffer.size());
        const DWORD Length =
            GetPrivateProfileStringW(Section, Key, Default, Buffer.data(), Size, Path.c_str());
        if (Length < Size - Truncated) {
            Buffer.resize(Length);
            return Buffer;
        }
        Buffer.assign(Buffer.size() * 2, L'\0');
    }
}

} // namespace

struct TProfileList::TImpl {
    std::wstring Path; // empty: no list to read
};

TProfileList::TProfileList(const std::string& Path) : FImpl(std::make_unique<TImpl>()) {
    // The service reads the whole file, however large: a list larger than any real one (or
    // one that cannot be read) is not handed to it and counts as one without sections.
    try {
        if (ReadFileUpTo(Path, MaxProfileListBytes))
            FImpl->Path = WideFromUtf8(Path);
    } catch (const EQuillmereError&) {
    }
}

TProfileList::~TProfileList() = default;

std::vector<std::string> TProfileList::SectionNames() const {
    if (FImpl->Path.empty())
        return {};
    // The names come back one after the other, each ended by a NUL.
    const std::wstring List = QueryProfile(nullptr, nullptr, L"", FImpl->Path);
    std::vector<std::string> Names;
    std::size_t Start = 0;
    while (Start < List.size()) {
        std::size_t End = List.find(L'\0', Start);
        if (End == std::wstring::npos)
            End = List.size();
        Names.push_back(Utf8FromWide(std::wstring_view(List.data() + Start, End - Start)));
        Start = End + 1;
    }
    return Names;
}

std::string TProfileList::ReadString(const std::string& Section, const std::string& Key,
                                     const std::string& Default) const {
    if (FImpl->Path.empty())
        return Default;
    const std::wstring Value =
        QueryProfile(WideFromUtf8(Section).c_str(), WideFromUtf8(Key).c_str(),
                     WideFromUtf8(Default).c_str(), FImpl->Path);
    return Utf8FromWide(Value);
}

std::vector<std::string> ThunderbirdDirectories() {
    const std::string AppData = ReadEnvironmentVariable("APPDATA").value_or("");
    if (AppData.empty())
        return {};
    return {CombinePath(AppData, "Thunderbird")};
}

std::string LocalFoldersSubPath() {
    return "Mail\\Local Folders";
}
