#pragma once
// The application's error box: every error that escapes a command of the window, or its
// start-up, ends here and is shown to the user; the program then goes on.

#include "i18n/Language.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>

// The text the box shows for Message; see ErrorBoxText of ConversionSteps.h.
QString ErrorBoxText(const QString& Message);

// Names Box's standard buttons (OK, Yes, No) in Language: Qt's own names are English.
void NameButtons(QMessageBox& Box, TLanguage Language);

// Shows Text as it is in a modal box with the application title as caption, the error icon
// and an OK button named in Language, and returns when the user has closed it.
void ShowErrorBoxText(const QString& Text, TLanguage Language);

// Shows Error's message (UTF-8), with the full-stop rule applied, the button named in the
// user's language.
void ShowErrorBox(const std::exception& Error);

// The application object of the program. Its event dispatch is the last resort for an
// error that a handler did not hand to the error box itself.
class TQuillmereApplication : public QApplication {
public:
    TQuillmereApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
