#pragma once
// The decisions around a conversion that the command line makes the way the window's
// Convert command makes them: the default target, the main folder's name, and the advice
// after the run. The window's own steps (ConversionSteps) by default; a test puts its own
// in place.

#include "app/ConversionSteps.h"

#include <functional>
#include <optional>
#include <string>

// The name of the folder Source stands for, which names the main folder when no name is
// given: taken from its absolute path with "." and ".." resolved, so that ".", "src/" and
// "src//" give the real folder's name; empty for a root directory. As the folder has it:
// SanitizeMailboxName makes the main folder's name of it ("Mailbox" for a root directory),
// the way a child folder's name is made, and that name is never refused.
std::string SourceFolderName(const std::string& Source);

struct TConvertSteps {
    std::function<std::optional<std::string>()> DefaultTarget = DefaultTargetDir;
    std::function<TRootNameStep(const std::string&, const std::string&)> RootName = SettleRootName;
    std::function<std::optional<std::string>(const std::string&)> AfterRun = RestartHint;
};
