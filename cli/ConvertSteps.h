#pragma once
// The decisions around a conversion that the command line makes the way the window's
// Convert command makes them: the default target, the main folder's name, and the advice
// after the run. One function each, so that a caller (or a test) can put its own in place.

#include <functional>
#include <string>

// The Local Folders directory of the default Thunderbird profile when it exists, else the
// empty string. Raises when the profile list cannot be used.
std::string DefaultConversionTarget();

// The main folder's name when none is given: the name of the folder Source stands for,
// taken from its absolute path with "." and ".." resolved, so that ".", "src/" and "src//"
// give the real folder's name. "Mailbox" for a root directory.
std::string DefaultRootName(const std::string& Source);

// The main folder's name under the window's rules: Wanted made unique against Target, then
// validated (Wanted itself is validated first). False, with the reason for the user in
// Refusal, when it is refused. Raises the file layer's error for a path it cannot use.
bool SettleRootName(const std::string& Target, const std::string& Wanted, std::string& Name,
                    std::string& Refusal);

// What the user is told after a conversion into Target, or the empty string: a running
// Thunderbird shows new folders only after a restart.
std::string RestartHint(const std::string& Target);

struct TConvertSteps {
    std::function<std::string()> DefaultTarget = DefaultConversionTarget;
    std::function<bool(const std::string&, const std::string&, std::string&, std::string&)>
        RootName = SettleRootName;
    std::function<std::string(const std::string&)> AfterRun = RestartHint;
};
