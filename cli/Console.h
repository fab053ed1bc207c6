#pragma once
// What the command-line program needs from the console, per platform.

#include <string>
#include <vector>

// The program's arguments as UTF-8 (argv[1] onwards).
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Makes UTF-8 text written to the console show as such.
void PrepareConsoleOutput();
// True when standard error is an interactive terminal.
bool StandardErrorIsTerminal();
