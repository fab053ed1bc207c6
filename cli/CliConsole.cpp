#include "cli/CliConsole.h"

#include "cli/Console.h"

#include <cstdio>

TStandardConsole::TStandardConsole()
    : FOutputIsTerminal(StandardOutputIsTerminal()), FErrorIsTerminal(StandardErrorIsTerminal()) {}

bool TStandardConsole::WriteOutput(std::string_view Text) {
    if (FOutputClosed)
        return false;
    // Flushed at once: the lines of a long run show as they come, and a closed stream is
    // noticed at the line that met it.
    if (std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() ||
        std::fflush(stdout) != 0) {
        FOutputClosed = true;
        std::clearerr(stdout);
    }
    return !FOutputClosed;
}

void TStandardConsole::WriteError(std::string_view Text) {
    std::fwrite(Text.data(), 1, Text.size(), stderr);
    std::fflush(stderr);
}

std::size_t TStandardConsole::ErrorColumns() const {
    return TerminalColumns(); // asked every time: the user may resize the window meanwhile
}
