#pragma once
// The steps that the window and the command-line program share around one conversion: the
// default target, the root folder name, the restart hint after the run, and the text rules
// of the messages they show. Plain C++; no window, no console.

#include <optional>
#include <string>

// The default target directory: the Local Folders directory of the user's default
// Thunderbird profile, blanks trimmed, when that directory exists; otherwise nothing. Raises
// the discovery's "Invalid characters in path" error.
std::optional<std::string> DefaultTargetDir();

// The root folder name a conversion into TargetDir uses when Wanted is asked for: made
// unique against what is already in TargetDir, then checked. Name is the made-unique name
// also when it is refused; Reason is the refusal's reason, nothing when the name is
// accepted. Raises the "Invalid characters in path" error of the unique-name step.
struct TRootNameStep {
    std::string Name;
    std::optional<std::string> Reason;
    bool Accepted() const { return !Reason; }
};
TRootNameStep SettleRootName(const std::string& TargetDir, const std::string& Wanted);

// "Root Folder name is invalid: " followed by the reason.
std::string RootNameRefusedText(const std::string& Reason);

// The line that tells the user to restart Thunderbird after a conversion into TargetDir,
// when a running Thunderbird holds the profile that TargetDir belongs to; otherwise empty.
std::optional<std::string> RestartHint(const std::string& TargetDir);

// The text an error box shows for Message (UTF-8): a full stop is appended when the last
// character lies above U+002E, so "…: C:\Mail" gets one and "…specified." or "…: " do not.
std::string ErrorBoxText(const std::string& Message);
