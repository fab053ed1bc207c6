#pragma once
// The application's error box: every error that escapes a command of the window, or its
// start-up, ends here and is shown to the user; the program then goes on.

#include <QApplication>
#include <QString>

#include <exception>

// The text the box shows for Message: a full stop is appended when the last character
// lies above U+002E, so "…: C:\Mail" gets one and "…specified." or "…: " do not.
QString ErrorBoxText(const QString& Message);

// Shows Error's message (UTF-8) in a modal box with the application title as caption, the
// error icon and an OK button, and returns when the user has closed it.
void ShowErrorBox(const std::exception& Error);

// Runs Action and hands whatever error escapes it to ShowErrorBox. Every handler of the
// window is called through this, so no exception unwinds through the toolkit's frames.
template <typename TAction> void RunShowingErrors(TAction&& Action) {
    try {
        Action();
    } catch (const std::exception& Error) {
        ShowErrorBox(Error);
    }
}

// The application object of the program. Its event dispatch is the last resort for an
// error that a handler did not hand to the error box itself.
class TQuillmereApplication : public QApplication {
public:
    TQuillmereApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
