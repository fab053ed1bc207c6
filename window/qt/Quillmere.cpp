// Start-up of the window program: the application object, the one window, the message loop.
// The program takes no command-line arguments of its own.

#include "window/qt/ErrorBox.h"
#include "window/qt/Unit1.h"

int main(int argc, char** argv) {
    // The toolkit initialises here; PNG pictures are built into Qt.
    TQuillmereApplication Application(argc, argv);
    // The window itself owns its button on the task bar; Qt has no hidden application window.
    TForm1 MainWindow;
    Form1 = &MainWindow;
    MainWindow.show();
    const int ExitCode = TQuillmereApplication::exec();
    Form1 = nullptr;
    return ExitCode;
}
