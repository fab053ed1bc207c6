// Thunderbird's profile lock on Windows.
//
// A running Thunderbird keeps <profile>\parent.lock open without sharing (share mode 0) and
// has it deleted when the handle closes. Any other open that asks for data access then fails
// with a sharing violation, which is the sign looked for here. The probe asks only for read
// access and allows full sharing, never creates the file and closes it at once, so it holds
// nothing a starting Thunderbird would need for longer than that one call.

#include "app/ThunderbirdLock.h"

#include "filesystem/PathRules.h"

#include <windows.h>

#include <string>

namespace {

// UTF-8 to UTF-16; empty when the text is not well-formed UTF-8.
std::wstring Utf16(const std::string& Text) {
    if (Text.empty())
        return {};
    const int Size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(),
                                           static_cast<int>(Text.size()), nullptr, 0);
    if (Size <= 0)
        return {};
    std::wstring Wide(static_cast<std::size_t>(Size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()),
                          Wide.data(), Size);
    return Wide;
}

} // namespace

bool IsThunderbirdProfileLocked(const std::string& ProfileDir) noexcept {
    try {
        const std::wstring Path = Utf16(WindowsPathRules::CombinePath(ProfileDir, "parent.lock"));
        if (Path.empty())
            return false;
        const HANDLE Handle = ::CreateFileW(Path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(Handle);
            return false; // nobody holds it exclusively
        }
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    } catch (...) {
        return false;
    }
}
