#pragma once
// Pure string rules for paths, one set per family of operating systems. Both sets are
// compiled everywhere so that each is unit-tested on every host; the file layer uses the
// native one (NativePathRules).

#include <string>
#include <string_view>

namespace WindowsPathRules {
// `\` separates; `/` is accepted as a separator too; `C:` is a drive prefix.
bool IsDelimiter(char c);             // '\\' or '/'
bool IsRooted(std::string_view path); // first char '\\' or '/', or second ':'
// Throws EQuillmereError("Invalid characters in path") for U+0000..U+001F, '"', '<', '>', '|'.
void CheckPathChars(std::string_view path);
std::string CombinePath(const std::string& base, const std::string& name);
std::string ExtractFileName(const std::string& path);              // after last '\\', '/' or ':'
std::string ExcludeTrailingPathDelimiter(const std::string& path); // one trailing '\\' only
// The directory part of path without its final delimiter, except where that delimiter is
// the root ("C:\\x" -> "C:\\", "\\x" -> "\\", "C:x" -> "C:"); empty when there is none.
std::string ParentDirectory(const std::string& path);
// Checks a path that is about to be created: CheckPathChars, plus "*" and "?" ("Invalid
// characters in path") and a ':' after the drive part ("The path format is not supported").
// A leading "\\\\?\\" or "\\\\.\\" prefix is allowed.
void CheckDirectoryPath(std::string_view path);
// The drive letter of "X:..." (also after "\\\\?\\"), or 0.
char DriveLetter(std::string_view path);
} // namespace WindowsPathRules

namespace PosixPathRules {
// `/` is the only separator; `\` and `:` are ordinary characters.
bool IsDelimiter(char c);                   // '/'
bool IsRooted(std::string_view path);       // first char '/'
void CheckPathChars(std::string_view path); // only NUL is refused
std::string CombinePath(const std::string& base, const std::string& name);
std::string ExtractFileName(const std::string& path);              // after last '/'
std::string ExcludeTrailingPathDelimiter(const std::string& path); // one trailing '/'
std::string ParentDirectory(const std::string& path); // "/a/b" -> "/a", "/a" -> "/", "a" -> ""
void CheckDirectoryPath(std::string_view path);       // only NUL is refused
char DriveLetter(std::string_view path);              // always 0: no drives
} // namespace PosixPathRules

#ifdef _WIN32
namespace NativePathRules = WindowsPathRules;
#else
namespace NativePathRules = PosixPathRules;
#endif
