/*
 * Shows exceptions as modal message boxes, with notify catching those that escape event handlers
 * so that the event loop goes on.
 */
#include "ErrorBox.h"

#include <QMessageBox>

QString ErrorBoxText(const QString& Message) {
    // The emptiness test comes first because back() needs a character; "Failed!" stays unchanged,
    // as U+0021 lies below U+002E.
    if (!Message.isEmpty() && Message.back() > QChar(u'.'))
        return Message + u'.';
    return Message;
}

void ShowErrorBox(const std::exception& Error) {
    QMessageBox Box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    ErrorBoxText(QString::fromUtf8(Error.what())), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Paths and messages are plain text, never markup.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

TQuillmereApplication::TQuillmereApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TQuillmereApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        // Only std::exception and types derived from it arrive here; anything else thrown passes
        // through.
        ShowErrorBox(Error);
        return false;
    }
}
