#pragma once
// What the command-line program needs from the console, per platform.

#include <cstddef>
#include <string>
#include <vector>

// The program's arguments as UTF-8 (argv[1] onwards).
std::vector<std::string> ProgramArguments(int Argc, char** Argv);
// Makes UTF-8 text written to the console show as such, and makes writing to a closed pipe
// a failed write instead of the end of the program (POSIX sends SIGPIPE), so that a reader
// that goes away early, such as "| head", never stops a conversion halfway.
void PrepareConsoleOutput();
// True when standard output / standard error is an interactive terminal.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();
// The width in columns of the terminal behind standard error; 0 when it cannot be asked.
std::size_t TerminalColumns();
