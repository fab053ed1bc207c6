// Start-up of the Win32 window program: COM for the folder dialog and the picture decoder,
// the common controls, the one window, the message loop. No command-line arguments.

#include "app/ConversionSteps.h"
#include "filesystem/WideText_windows.h"
#include "window/win32/Unit1.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE /*Previous*/, PWSTR /*CommandLine*/, int Show) {
    const HRESULT Com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX Controls{sizeof(Controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&Controls);
    int ExitCode = 0;
    try {
        // The window itself owns its button on the task bar; there is no hidden
        // application window.
        TForm1 MainWindow(Instance);
        Form1 = &MainWindow;
        ExitCode = MainWindow.Run(Show);
        Form1 = nullptr;
    } catch (const std::exception& Error) {
        // Only the window's own creation can fail here; every handler has its error box.
        MessageBoxW(nullptr, WideFromUtf8(ErrorBoxText(Error.what())).c_str(),
                    WideFromUtf8(ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
        ExitCode = 1;
    }
    if (SUCCEEDED(Com))
        CoUninitialize();
    return ExitCode;
}
