#include "filesystem/PathRules.h"

#include "filesystem/Error.h"

namespace {

const char* const InvalidCharsMessage = "Invalid characters in path";

// Shared shape of both joins: empty parts give the other part, a rooted name stands alone,
// and the separator is added only when the base does not already end in one.
template <typename TIsRooted, typename TEndsInDelimiter, typename TCheck>
std::string Combine(const std::string& base, const std::string& name, char separator,
                    TIsRooted isRooted, TEndsInDelimiter endsInDelimiter, TCheck check) {
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    check(base);
    check(name);
    if (isRooted(name))
        return name;
    if (endsInDelimiter(base.back()))
        return base + name;
    return base + separator + name;
}

} // namespace

namespace WindowsPathRules {

bool IsDelimiter(char c) {
    return c == '\\' || c == '/';
}

bool IsRooted(std::string_view path) {
    return (!path.empty() && IsDelimiter(path[0])) || (path.size() >= 2 && path[1] == ':');
}

void CheckPathChars(std::string_view path) {
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '"' || c == '<' || c == '>' || c == '|')
            throw EQuillmereError(InvalidCharsMessage);
    }
}

std::string CombinePath(const std::string& base, const std::string& name) {
    return Combine(
        base, name, '\\', [](std::string_view p) { return IsRooted(p); },
        [](char c) { return IsDelimiter(c) || c == ':'; },
        [](std::string_view p) { CheckPathChars(p); });
}

std::string ExtractFileName(const std::string& path) {
    CheckPathChars(path);
    const auto pos = path.find_last_of("\\/:");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '\\')
        return path.substr(0, path.size() - 1);
    return path;
}

std::string ParentDirectory(const std::string& path) {
    const auto pos = path.find_last_of("\\/:");
    if (pos == std::string::npos)
        return {};
    if (path[pos] == ':')
        return path.substr(0, pos + 1); // "C:x" -> "C:"
    auto end = pos;
    while (end > 0 && IsDelimiter(path[end - 1]))
        --end;
    if (end == 0)
        return path.substr(0, pos + 1); // "\x" -> "\", "\\server" -> "\\"
    if (path[end - 1] == ':')
        return path.substr(0, end + 1); // "C:\x" -> "C:\"
    return path.substr(0, end);
}

void CheckDirectoryPath(std::string_view path) {
    // An extended-length or device prefix ("\\?\", "\\.\") is the one place '?' may appear.
    std::string_view rest = path;
    if (rest.size() >= 4 && IsDelimiter(rest[0]) && IsDelimiter(rest[1]) &&
        (rest[2] == '?' || rest[2] == '.') && IsDelimiter(rest[3]))
        rest.remove_prefix(4);
    CheckPathChars(rest);
    if (rest.find_first_of("*?") != std::string_view::npos)
        throw EQuillmereError(InvalidCharsMessage);
    const std::size_t driveEnd = rest.size() >= 2 && rest[1] == ':' ? 2 : 0;
    if (rest.find(':', driveEnd) != std::string_view::npos)
        throw EQuillmereError("The path format is not supported");
}

char DriveLetter(std::string_view path) {
    std::string_view rest = path;
    if (rest.size() >= 4 && IsDelimiter(rest[0]) && IsDelimiter(rest[1]) && rest[2] == '?' &&
        IsDelimiter(rest[3]))
        rest.remove_prefix(4);
    if (rest.size() >= 2 && rest[1] == ':') {
        const char c = rest[0];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return c;
    }
    return 0;
}

} // namespace WindowsPathRules

namespace PosixPathRules {

bool IsDelimiter(char c) {
    return c == '/';
}

bool IsRooted(std::string_view path) {
    return !path.empty() && path[0] == '/';
}

void CheckPathChars(std::string_view path) {
    if (path.find('\0') != std::string_view::npos)
        throw EQuillmereError(InvalidCharsMessage);
}

std::string CombinePath(const std::string& base, const std::string& name) {
    return Combine(
        base, name, '/', [](std::string_view p) { return IsRooted(p); },
        [](char c) { return IsDelimiter(c); }, [](std::string_view p) { CheckPathChars(p); });
}

std::string ExtractFileName(const std::string& path) {
    CheckPathChars(path);
    const auto pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '/')
        return path.substr(0, path.size() - 1);
    return path;
}

std::string ParentDirectory(const std::string& path) {
    const auto pos = path.rfind('/');
    if (pos == std::string::npos)
        return {};
    auto end = pos;
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return "/";
    return path.substr(0, end);
}

void CheckDirectoryPath(std::string_view path) {
    CheckPathChars(path);
}

char DriveLetter(std::string_view) {
    return 0;
}

} // namespace PosixPathRules
