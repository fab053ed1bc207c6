#include "window/qt/ErrorBox.h"

#include "app/ConversionSteps.h"

#include <QMessageBox>

QString ErrorBoxText(const QString& Message) {
    return QString::fromStdString(ErrorBoxText(Message.toStdString()));
}

void ShowErrorBoxText(const QString& Text) {
    QMessageBox Box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), Text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // Paths and messages are plain text, never markup.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

void ShowErrorBox(const std::exception& Error) {
    ShowErrorBoxText(QString::fromStdString(ErrorBoxText(std::string(Error.what()))));
}

TQuillmereApplication::TQuillmereApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TQuillmereApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        ShowErrorBox(Error);
        return false;
    }
}
