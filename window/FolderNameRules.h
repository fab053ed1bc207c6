#pragma once
// Rules for the name of the main folder that a conversion creates in the target directory.
// Plain string and path logic: no window, no dialogs.

#include "Platform.h"

#include <functional>
#include <string>

// True when Name can serve as the main folder name. Otherwise false, and Message holds the
// one-line reason for the user; on success Message is empty. Raises nothing.
bool ValidateFolderName(const std::string& Name, std::string& Message);

// Name unchanged, or Name followed by "-" and the local time stamp "yyyymmdd-hhnnss" when
// something is already in the way in TargetDir: a directory or a file named Name, or named
// Name followed by ".sbd". A plain file counts too, because the conversion would otherwise
// replace an earlier mailbox file of that name. Raises the "Invalid characters in path"
// error of CombinePath.
std::string MakeUniqueRootName(const std::string& TargetDir, const std::string& Name);

// The same with the clock supplied by the caller; it is read only when a stamp is needed.
using TClock = std::function<TLocalTime()>;
std::string MakeUniqueRootName(const std::string& TargetDir, const std::string& Name,
                               const TClock& Clock);

// "yyyymmdd-hhnnss" with every field padded with zeros, independent of regional settings.
std::string FormatTimeStamp(const TLocalTime& Time);
