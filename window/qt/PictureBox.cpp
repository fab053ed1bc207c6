#include "window/qt/PictureBox.h"

TPictureBox::TPictureBox(QWidget* Parent) : QLabel(Parent) {
    setAlignment(Qt::AlignCenter);
}

void TPictureBox::setPicture(const QPixmap& Picture) {
    FPicture = Picture;
    Rescale();
}

void TPictureBox::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    Rescale();
}

void TPictureBox::Rescale() {
    if (FPicture.isNull() || width() <= 0 || height() <= 0) {
        setPixmap(FPicture);
        return;
    }
    // Scaled once per size, in device pixels, so that it stays sharp on high-DPI screens.
    const qreal Ratio = devicePixelRatioF();
    QPixmap Scaled = FPicture.scaled(size() * Ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Scaled.setDevicePixelRatio(Ratio);
    setPixmap(Scaled);
}
