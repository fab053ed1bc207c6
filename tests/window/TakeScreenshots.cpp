// Pictures of the Win32 window program for the README: after start-up, after converting a
// folder, and with the About panel. Starts quillmere.exe with a made-up user's APPDATA (so
// that the target box shows that user's Thunderbird Local Folders), types the source folder
// into its box and presses Convert. With "--high-contrast" only the converted window in a
// high-contrast colour scheme, as window-windows-high-contrast.png; with "--language CODE"
// only the converted window, as window-windows-CODE.png (the program speaks the language
// of the user's locale, which the caller sets).
//   quillmere-screenshots <quillmere.exe> <APPDATA> <source folder> <output folder>
//                         [--high-contrast | --language CODE]

#include "filesystem/WideText_windows.h"
#include "i18n/Language.h"
#include "i18n/UserText.h"
#include "tests/window/WindowDriver.h"

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

using namespace WindowDriver;

int wmain(int Argc, wchar_t** Argv) {
    const bool HighContrast = Argc == 6 && std::wcscmp(Argv[5], L"--high-contrast") == 0;
    const bool Language = Argc == 7 && std::wcscmp(Argv[5], L"--language") == 0;
    if (Argc != 5 && !HighContrast && !Language) {
        std::fputs("usage: quillmere-screenshots <quillmere.exe> <APPDATA> <source> <output> "
                   "[--high-contrast | --language CODE]\n",
                   stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<THighContrastColours> Scheme;
    if (HighContrast)
        Scheme.emplace();
    const std::filesystem::path Output = Argv[4];
    TProgram Program(Argv[1], Argv[2]);
    if (!Program.Form) {
        std::fputs("the window did not appear\n", stderr);
        return 1;
    }
    const auto Shot = [&](const wchar_t* Name) {
        SetForegroundWindow(Program.Form);
        std::this_thread::sleep_for(1500ms); // painted, tooltips and animations settled
        if (!SaveWindowPicture(Program.Form, Output / Name)) {
            std::fprintf(stderr, "cannot save %ls\n", Name);
            return false;
        }
        return true;
    };
    if (!HighContrast && !Language && !Shot(L"window-windows-start.png"))
        return 1;

    // The run's last line as the window says it, in its language.
    const std::wstring Completed = WideFromUtf8(
        Text(Language ? LanguageOfLocaleName(Utf8FromWide(Argv[6])) : TLanguage::English,
             TTextId::RunCompleted));
    WriteText(Program.Control(IdedtSourceDir), Argv[3]);
    Click(Program.Control(IdbtnImport));
    // Convert is disabled as Stop only for a moment: the run is over once the log has its
    // last line and the button is back.
    if (!WaitUntil([&] {
            return LastLine(ReadText(Program.Control(IdMemoLog))) == Completed &&
                   IsWindowEnabled(Program.Control(IdbtnImport));
        })) {
        std::fputs("the conversion did not finish\n", stderr);
        return 1;
    }
    if (HighContrast || Language) {
        std::wstring Name = L"window-windows-";
        Name += HighContrast ? L"high-contrast" : Argv[6];
        Name += L".png";
        const bool Taken = Shot(Name.c_str());
        PostMessageW(Program.Form, WM_CLOSE, 0, 0);
        return Taken ? 0 : 1;
    }
    if (!Shot(L"window-windows-converted.png"))
        return 1;

    ChooseMenuItem(Program.Form, IdAbout2);
    WaitUntil([&] { return IsWindowVisible(Program.Control(IdpnlAbout)) != FALSE; });
    if (!Shot(L"window-windows-about.png"))
        return 1;
    ChooseMenuItem(Program.Form, IdbtnClose);
    return 0;
}
