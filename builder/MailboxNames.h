#pragma once
// How source folders are named as mailboxes.

#include <set>
#include <string>

// Trims characters up to U+0020 from both ends, drops trailing spaces and full stops, turns
// "\" and "/" into "_"; "Mailbox" when nothing is left.
std::string SanitizeMailboxName(const std::string& Name);

// SanitizeMailboxName of the last component of a directory path (a trailing delimiter
// ignored).
std::string MailboxNameFromDirectory(const std::string& Path);

// Hands out the mailbox names of the children of one folder so that no two share a mailbox
// file, a ".sbd" directory, a ".msf" or a ".tmp" file: a name that is taken becomes
// "Name (2)", "Name (3)", ... in the order the names are claimed.
class TSiblingNames {
public:
    // IgnoreCase: names that differ only in ASCII letter case are the same name (as on a
    // file system that ignores case).
    explicit TSiblingNames(bool IgnoreCase) : FIgnoreCase(IgnoreCase) {}
    std::string Claim(const std::string& Name);

private:
    std::string Key(const std::string& FileName) const;
    bool IsFree(const std::string& Name) const;

    bool FIgnoreCase;
    std::set<std::string> FTaken; // file names in use, as Key gives them
};

// True where the native file system takes names that differ only in letter case as one.
bool NativeFileNamesIgnoreCase();
