// Start-up of the window program: the application object, the one window, the message loop.
// The program takes no command-line arguments of its own; asked for help, it shows the usage.

#include "app/ConversionSteps.h"
#include "window/WindowUsage.h"
#include "window/qt/ErrorBox.h"
#include "window/qt/Unit1.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (AsksForUsage(std::vector<std::string>(argv + 1, argv + argc))) {
#ifdef Q_OS_WIN
        // A program of the window subsystem has no console to print to.
        TQuillmereApplication Application(argc, argv);
        QMessageBox Box(QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle),
                        QString::fromUtf8(WindowUsageText), QMessageBox::Ok);
        Box.setTextFormat(Qt::PlainText);
        Box.exec();
#else
        // Before the toolkit starts: no display is needed for it.
        std::fputs(WindowUsageText, stdout);
#endif
        return 0;
    }
    // The toolkit initialises here; PNG pictures are built into Qt.
    TQuillmereApplication Application(argc, argv);
    // Qt's own texts (the file dialog's buttons, an edit box's menu) in the window's
    // language, where the system has Qt's translations of them; English otherwise.
    QTranslator QtTexts;
    if (QtTexts.load(QStringLiteral("qtbase_") + QString::fromUtf8(LanguageCode(UserLanguage())),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&QtTexts);
    // The window itself owns its button on the task bar; Qt has no hidden application window.
    TForm1 MainWindow;
    Form1 = &MainWindow;
    MainWindow.show();
    const int ExitCode = TQuillmereApplication::exec();
    Form1 = nullptr;
    return ExitCode;
}
