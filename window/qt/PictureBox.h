#pragma once
// A picture that is scaled to fit its box with its proportions kept, centred, and drawn
// over whatever lies behind it (transparent where the picture is).

#include <QLabel>
#include <QPixmap>

class TPictureBox : public QLabel {
public:
    explicit TPictureBox(QWidget* Parent = nullptr);
    void setPicture(const QPixmap& Picture);
    const QPixmap& picture() const { return FPicture; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Rescale();
    QPixmap FPicture;
};
