#pragma once
// Rules for the name of the main folder that a conversion creates in the target directory.
// Plain string and path logic: no window, no dialogs.

#include "builder/walk/TargetNames.h"
#include "filesystem/Clock.h"
#include "filesystem/TimeStamp.h"
#include "i18n/UserText.h"

#include <optional>
#include <string>

// Why Name cannot serve as the main folder name: the one-line reason for the user; nothing
// when it can. Raises nothing.
std::optional<TUserText> FolderNameRefusal(const std::string& Name);
// True when Name can serve as the main folder name. Otherwise false, and Message holds the
// reason in English; on success Message is empty. Raises nothing.
bool ValidateFolderName(const std::string& Name, std::string& Message);

// True when Name, with the letters A to Z in any case, is the name of one of the folders that
// Thunderbird gives a role of its own at the top of a Local Folders account: Inbox, Trash,
// Sent, Drafts, Templates, Archives, Unsent Messages (shown as "Outbox") and Junk (shown as
// "Spam"). Thunderbird shows such a folder as its own one, empty when the letter case
// differs; other letters that resemble these ("ſent", full-width "Ｉｎｂｏｘ") are ordinary.
bool IsThunderbirdSpecialFolderName(const std::string& Name);

// The main folder name as the conversion will write it (SanitizeMailboxName: trimmed,
// adjusted to Thunderbird's rules, at most 55 UTF-16 units), made unique in TargetDir. It is
// taken when it is a special folder name (IsThunderbirdSpecialFolderName), when a running
// conversion stages under that name (StagedTree.h), or when an entry of TargetDir has that name, or
// that name followed by ".sbd", ".msf" or ".tmp", compared without regard to letter case as
// Thunderbird compares folder names (and as the file system does where it ignores case); a plain
// file counts too, because the conversion would otherwise replace an earlier mailbox file of that
// name. A taken name gets
// "-" and the local time stamp "yyyymmdd-hhnnss", and when that is taken too, " (2)",
// " (3)", ... after the stamp; the name is cut short to keep them within the length limit.
// A taken name that ends in such a stamp already (with or without the number) gets the new
// stamp in its place: "Converted-20261231-030008" becomes "Converted-20261231-030011".
// Anything at all at one of those four paths (a pipe, a socket, a link that leads nowhere)
// makes the name taken too. The builder writes the result as it is. A name that
// ValidateFolderName refuses is returned unchanged, so that its message names what the user
// typed; a name that is a reserved device name once trimmed (" CON", "NUL<TAB>") is
// returned trimmed, for ValidateFolderName to refuse. Raises the "Invalid characters
// in path" error of CombinePath for a TargetDir the path layer refuses.
std::string MakeUniqueRootName(const std::string& TargetDir, const std::string& Name);

// The same with the clock supplied by the caller; it is read once, and only when a stamp
// is needed.
std::string MakeUniqueRootName(const std::string& TargetDir, const std::string& Name,
                               const TClock& Clock);
