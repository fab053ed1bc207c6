#include "cli/Console.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>
#include <stdio.h>

namespace {

std::string ToUtf8(const wchar_t* Text) {
    const int Size = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
    if (Size <= 1)
        return std::string();
    std::string Result(static_cast<std::size_t>(Size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text, -1, Result.data(), Size, nullptr, nullptr);
    Result.resize(static_cast<std::size_t>(Size - 1));
    return Result;
}

} // namespace

std::vector<std::string> ProgramArguments(int Argc, char** Argv) {
    // argv holds the arguments in the ANSI code page; the wide command line has them all.
    int Count = 0;
    LPWSTR* Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
    if (!Wide)
        return std::vector<std::string>(Argv + (Argc > 0 ? 1 : 0), Argv + Argc);
    std::vector<std::string> Result;
    for (int I = 1; I < Count; ++I)
        Result.push_back(ToUtf8(Wide[I]));
    LocalFree(Wide);
    return Result;
}

void PrepareConsoleOutput() {
    // Windows has no SIGPIPE: a write to a closed pipe fails and is handled as such.
    SetConsoleOutputCP(CP_UTF8);
}

bool StandardOutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

std::size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO Info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &Info))
        return 0;
    // The visible window, not the whole buffer, which may be far wider.
    const int Width = Info.srWindow.Right - Info.srWindow.Left + 1;
    return Width > 0 ? static_cast<std::size_t>(Width) : 0;
}
