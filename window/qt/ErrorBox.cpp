#include "window/qt/ErrorBox.h"

#include "app/ConversionSteps.h"
#include "i18n/UserText.h"

#include <QPushButton>

QString ErrorBoxText(const QString& Message) {
    return QString::fromStdString(ErrorBoxText(Message.toStdString()));
}

void NameButtons(QMessageBox& Box, TLanguage Language) {
    for (const auto& [Button, Id] : {std::pair{QMessageBox::Ok, TTextId::ButtonOk},
                                     std::pair{QMessageBox::Yes, TTextId::ButtonYes},
                                     std::pair{QMessageBox::No, TTextId::ButtonNo}}) {
        if (QAbstractButton* Shown = Box.button(Button))
            Shown->setText(QString::fromStdString(Text(Language, Id)));
    }
}

void ShowErrorBoxText(const QString& Text, TLanguage Language) {
    QMessageBox Box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), Text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // Paths and messages are plain text, never markup.
    Box.setTextFormat(Qt::PlainText);
    NameButtons(Box, Language);
    Box.exec();
}

void ShowErrorBox(const std::exception& Error) {
    ShowErrorBoxText(QString::fromStdString(ErrorBoxText(std::string(Error.what()))),
                     UserLanguage());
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
