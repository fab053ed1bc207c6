#pragma once
// How source folders are named as mailboxes.

#include <cstddef>
#include <set>
#include <string>

// Trims characters up to U+0020 from both ends, drops trailing spaces and full stops, turns
// "\" and "/" into "_"; "Mailbox" when nothing is left.
std::string SanitizeMailboxName(const std::string& Name);

// SanitizeMailboxName of the last component of a directory path (a trailing delimiter
// ignored).
std::string MailboxNameFromDirectory(const std::string& Path);

// The longest mailbox name in bytes: it leaves room for ".sbd", ".msf" and ".tmp" within the
// 255 bytes (ext4 and others) or 255 UTF-16 units (NTFS) that a file name may have.
constexpr std::size_t MaxMailboxNameBytes = 251;

// Name cut to at most MaxBytes bytes at a character boundary, with the spaces and full stops
// that the cut leaves at its end removed (Windows drops them from file names); "Mailbox"
// when nothing is left. A name that fits is returned unchanged.
std::string FitMailboxName(const std::string& Name, std::size_t MaxBytes = MaxMailboxNameBytes);

// Hands out the mailbox names of the children of one folder so that no two share a mailbox
// file, a ".sbd" directory, a ".msf" or a ".tmp" file: a name that is taken becomes
// "Name (2)", "Name (3)", ... in the order the names are claimed. Names are fitted to
// MaxMailboxNameBytes first, the number included.
class TSiblingNames {
public:
    // IgnoreCase: names with the same FileNameCaseKey are the same name (as on a file
    // system that ignores case).
    explicit TSiblingNames(bool IgnoreCase) : FIgnoreCase(IgnoreCase) {}
    std::string Claim(const std::string& Name);

private:
    std::string Key(const std::string& FileName) const;
    bool IsFree(const std::string& Name) const;

    bool FIgnoreCase;
    std::set<std::string> FTaken; // file names in use, as Key gives them
};
