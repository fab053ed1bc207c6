#include "window/qt/Unit1.h"

#include "window/ComponentOf.h"
#include "window/WindowLayout.h"
#include "window/qt/ErrorBox.h"
#include "window/qt/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <utility>

TForm1* Form1 = nullptr;

static void InitResources() {
    Q_INIT_RESOURCE(quillmere);
}

namespace {

// The system's user-interface font (Segoe UI on Windows) as the design has it; Qt scales its
// pixels for the screen. A cell height is met by the largest size whose line (ascent plus
// descent) fits into it.
QFont UiFont(const TFontDesign& Design) {
    QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    Font.setBold(Design.Bold);
    Font.setPixelSize(Design.Height);
    for (int Size = Design.Height; Design.CellHeight && Size > 1; --Size) {
        Font.setPixelSize(Size);
        if (QFontMetrics(Font).height() <= Design.Height)
            return Font;
    }
    Font.setPixelSize(Design.Height);
    return Font;
}

template <typename TWidget> TWidget* Make(QWidget* Parent, const char* Name) {
    auto* Widget = new TWidget(Parent);
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, Qt::Alignment Alignment = Qt::AlignLeft) {
    auto* Label = Make<QLabel>(Parent, Name);
    Label->setAlignment(Alignment | Qt::AlignTop);
    // File names and paths are shown as they are: "<b>x</b>.eml" is no markup.
    Label->setTextFormat(Qt::PlainText);
    return Label;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name) {
    auto* Button = Make<QPushButton>(Parent, Name);
    // No button of the window reacts to Enter unless it has the focus.
    Button->setAutoDefault(false);
    Button->setDefault(false);
    return Button;
}

// The folder that a drag from the file manager carries: its first URL, when that is a local
// directory. Empty otherwise.
QString DraggedFolder(const QMimeData* Data) {
    if (!Data || !Data->hasUrls() || Data->urls().isEmpty())
        return {};
    const QString Path = Data->urls().constFirst().toLocalFile();
    return !Path.isEmpty() && QFileInfo(Path).isDir() ? QDir::toNativeSeparators(Path) : QString();
}

} // namespace

// Measures the texts of the window's labels and buttons in their own fonts.
class TForm1::TLabelMeasure final : public TTextMeasure {
public:
    explicit TLabelMeasure(const TForm1& Form) : FForm(Form) {}
    int TextWidth(TComponent Which) const override {
        if (const auto* Button = qobject_cast<const QAbstractButton*>(FForm.Component(Which)))
            return Button->fontMetrics().size(Qt::TextShowMnemonic, Button->text()).width();
        const QLabel* Label = LabelOf(Which);
        return Label ? Label->fontMetrics().horizontalAdvance(Label->text()) : 0;
    }
    int TextHeight(TComponent Which, int Width) const override {
        if (const auto* Box = qobject_cast<const QCheckBox*>(FForm.Component(Which)))
            return Box->fontMetrics().size(Qt::TextShowMnemonic, Box->text()).height();
        const QLabel* Label = LabelOf(Which);
        if (!Label)
            return 0;
        return Label->hasHeightForWidth() ? Label->heightForWidth(Width)
                                          : Label->sizeHint().height();
    }

private:
    const QLabel* LabelOf(TComponent Which) const {
        return qobject_cast<const QLabel*>(FForm.Component(Which));
    }
    const TForm1& FForm;
};

TForm1::TForm1(QWidget* Parent, TConversionServices Services)
    : QMainWindow(Parent), FLogic(*this, std::move(Services)) {
    InitResources();
    CreateComponents();
    ConnectHandlers();
    FLogic.Run([this] { FormCreate(this); });
    // The menu bar's height follows its captions, which FormCreate sets.
    resize(DesignClientWidth, DesignClientHeight + MainMenu1->sizeHint().height());
}

void TForm1::CreateComponents() {
    setObjectName(QStringLiteral("Form1"));
    setFont(UiFont(FontDesign(TFontRole::Normal)));
    setWindowIcon(QIcon(QStringLiteral(":/quillmere/icon.png")));
    auto* Client = new QWidget(this);
    setCentralWidget(Client);
    // The header and the rows stay whole; the log gives way.
    Client->setMinimumHeight(MinimumClientHeight(96) - StatusBarHeight);
    CreateHeader(Client);
    CreateRows(Client);
    CreateLogAndAbout(Client);
    CreateMenuAndStatusBar();
    ForEachControlComponent(
        [this](TComponent Which) { Component(Which)->setFont(UiFont(FontDesign(FontOf(Which)))); });

    // Keyboard order; the hidden Close button is skipped while the panel is hidden.
    QWidget::setTabOrder(MemoLog, btnClose);
    QWidget::setTabOrder(btnClose, edtOutputFolderName);
    QWidget::setTabOrder(edtOutputFolderName, edtSourceDir);
    QWidget::setTabOrder(edtSourceDir, btnSourceDir);
    QWidget::setTabOrder(btnSourceDir, edtTargetDir);
    QWidget::setTabOrder(edtTargetDir, btnTargetDir);
    QWidget::setTabOrder(btnTargetDir, chkMarkRead);
    QWidget::setTabOrder(chkMarkRead, btnImport);
}

// Header: white, with the picture and the two lines of text.
void TForm1::CreateHeader(QWidget* Client) {
    pnlTop = Make<QWidget>(Client, "pnlTop");
    QPalette White = pnlTop->palette();
    White.setColor(QPalette::Window, Qt::white);
    pnlTop->setPalette(White);
    pnlTop->setAutoFillBackground(true);
    Image1 = Make<TPictureBox>(pnlTop, "Image1");
    Image1->setPicture(QPixmap(QStringLiteral(":/quillmere/header.png")));
    lblInstruction1 = MakeLabel(pnlTop, "lblInstruction1");
    lblInstruction1->setWordWrap(true);
    lblInstruction2 = MakeLabel(pnlTop, "lblInstruction2");
    lblInstruction2->setWordWrap(true);
}

// The three rows, the check box, the status line and the progress row.
void TForm1::CreateRows(QWidget* Client) {
    pnlMain = Make<QWidget>(Client, "pnlMain");
    Panel2 = Make<QWidget>(pnlMain, "Panel2");
    lblOutputFolderName = MakeLabel(Panel2, "lblOutputFolderName");
    edtOutputFolderName = Make<QLineEdit>(Panel2, "edtOutputFolderName");
    edtOutputFolderName->setMaxLength(OutputFolderNameMaxLength);
    Panel3 = Make<QWidget>(pnlMain, "Panel3");
    edtSourceDir = Make<QLineEdit>(Panel3, "edtSourceDir");
    lblSourceDir = MakeLabel(Panel3, "lblSourceDir");
    btnSourceDir = MakeButton(Panel3, "btnSourceDir");
    Panel1 = Make<QWidget>(pnlMain, "Panel1");
    lblTargetDir = MakeLabel(Panel1, "lblTargetDir");
    edtTargetDir = Make<QLineEdit>(Panel1, "edtTargetDir");
    btnTargetDir = MakeButton(Panel1, "btnTargetDir");
    chkMarkRead = Make<QCheckBox>(pnlMain, "chkMarkRead");
    lblStatus = MakeLabel(pnlMain, "lblStatus");
    pnlBottom = Make<QWidget>(pnlMain, "pnlBottom");
    ProgressBar1 = Make<QProgressBar>(pnlBottom, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    btnImport = MakeButton(pnlBottom, "btnImport");
}

// The log, and the About panel that lies over it while it is shown.
void TForm1::CreateLogAndAbout(QWidget* Client) {
    pnlLog = Make<QWidget>(Client, "pnlLog");
    MemoLog = Make<QPlainTextEdit>(pnlLog, "MemoLog");
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoLog->setTabChangesFocus(true);

    pnlAbout = Make<QFrame>(pnlLog, "pnlAbout");
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAbout->setAutoFillBackground(true);
    lblAboutTitle = MakeLabel(pnlAbout, "lblAboutTitle", Qt::AlignHCenter);
    lblCopyright = MakeLabel(pnlAbout, "lblCopyright", Qt::AlignHCenter);
    lblVersion = MakeLabel(pnlAbout, "lblVersion", Qt::AlignHCenter);
    Label2 = MakeLabel(pnlAbout, "Label2");
    Label3 = MakeLabel(pnlAbout, "Label3");
    Label1 = MakeLabel(pnlAbout, "Label1");
    // One line each in Segoe UI; a wider font wraps them instead of cutting them off.
    for (QLabel* Label : {Label2, Label3, Label1})
        Label->setWordWrap(true);
    btnClose = MakeButton(pnlAbout, "btnClose");
    pnlAbout->raise();
}

// Menu bar with its two commands directly on the bar (their captions come from the form
// logic), and the empty status bar.
void TForm1::CreateMenuAndStatusBar() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    About1 = MainMenu1->addAction(QString());
    About1->setObjectName(QStringLiteral("About1"));
    About2 = MainMenu1->addAction(QString());
    About2->setObjectName(QStringLiteral("About2"));
    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setFixedHeight(StatusBarHeight);
    setStatusBar(StatusBar1);
}

void TForm1::ConnectHandlers() {
    using THandler = void (TForm1::*)(QObject*);
    const auto Bind = [this](QObject* Sender, THandler Handler) {
        return [this, Sender, Handler] { FLogic.Run([&] { (this->*Handler)(Sender); }); };
    };
    connect(About1, &QAction::triggered, this, Bind(About1, &TForm1::About1Click));
    connect(About2, &QAction::triggered, this, Bind(About2, &TForm1::About2Click));
    connect(btnClose, &QPushButton::clicked, this, Bind(btnClose, &TForm1::btnCloseClick));
    connect(btnImport, &QPushButton::clicked, this, Bind(btnImport, &TForm1::btnImportClick));
    connect(btnSourceDir, &QPushButton::clicked, this,
            Bind(btnSourceDir, &TForm1::btnSourceDirClick));
    connect(btnTargetDir, &QPushButton::clicked, this,
            Bind(btnTargetDir, &TForm1::btnTargetDirClick));
    // The length limit applies to typing only: a longer name written by the program stays
    // whole, and the limit comes back down as the user shortens it.
    connect(edtOutputFolderName, &QLineEdit::textEdited, this, [this](const QString& Text) {
        edtOutputFolderName->setMaxLength(
            std::max(OutputFolderNameMaxLength, static_cast<int>(Text.size())));
    });
    centralWidget()->installEventFilter(this);
    edtSourceDir->installEventFilter(this);
    edtTargetDir->installEventFilter(this);
    // Read-only, but the text can still be selected and copied with mouse and keyboard.
    MemoLog->setReadOnly(true);
    MemoLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoLog->setFocusPolicy(Qt::StrongFocus);
}

void TForm1::Relayout() {
    auto* Client = centralWidget();
    if (!Client)
        return;
    // The layout's client area holds the status bar, which the main window places itself.
    const TWindowMetrics Window{Client->width(), Client->height() + StatusBarHeight, 96,
                                pnlAbout->frameWidth()};
    for (const TPlacement& Place : LayOutWindow(Window, TLabelMeasure(*this))) {
        if (Place.Component == TComponent::StatusBar1)
            continue;
        QWidget* Widget = Component(Place.Component);
        // The rectangle lies in the parent's client area: inside the About panel's frame.
        const QPoint Origin = Widget->parentWidget()->contentsRect().topLeft();
        Widget->setGeometry(
            QRect(Place.Rect.Left, Place.Rect.Top, Place.Rect.Width, Place.Rect.Height)
                .translated(Origin));
    }
}

void TForm1::FormCreate(QObject* /*Sender*/) {
    FLogic.FormCreate();
}

void TForm1::ctrEnable() {
    FLogic.ctrEnable();
}

void TForm1::ctrDisable() {
    FLogic.ctrDisable();
}

void TForm1::About1Click(QObject* /*Sender*/) {
    FLogic.About1Click();
}

void TForm1::About2Click(QObject* /*Sender*/) {
    FLogic.About2Click();
}

void TForm1::btnCloseClick(QObject* /*Sender*/) {
    FLogic.btnCloseClick();
}

void TForm1::btnImportClick(QObject* /*Sender*/) {
    FLogic.btnImportClick();
}

void TForm1::btnSourceDirClick(QObject* /*Sender*/) {
    FLogic.btnSourceDirClick();
}

void TForm1::btnTargetDirClick(QObject* /*Sender*/) {
    FLogic.btnTargetDirClick();
}

void TForm1::closeEvent(QCloseEvent* Event) {
    if (!FLogic.CloseQuery()) {
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == centralWidget() && Event->type() == QEvent::Resize)
        Relayout();
    if (Watched != edtSourceDir && Watched != edtTargetDir)
        return QMainWindow::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* Drag = static_cast<QDragMoveEvent*>(Event);
        if (DraggedFolder(Drag->mimeData()).isEmpty() || !FLogic.TakesInput())
            return false; // the box's own handling: text can still be dropped
        Drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* Drop = static_cast<QDropEvent*>(Event);
        const QString Folder = DraggedFolder(Drop->mimeData());
        if (Folder.isEmpty())
            return false;
        const TComponent Box =
            Watched == edtSourceDir ? TComponent::edtSourceDir : TComponent::edtTargetDir;
        FLogic.Run([&] { FLogic.FolderDropped(Box, Folder.toStdString()); });
        Drop->acceptProposedAction();
        return true;
    }
    default:
        return QMainWindow::eventFilter(Watched, Event);
    }
}

QWidget* TForm1::Component(TComponent Which) const {
    return ComponentOf<QWidget*>(*this, Which, const_cast<TForm1*>(this));
}

std::string TForm1::Text(TComponent Which) const {
    QWidget* Widget = Component(Which);
    if (Which == TComponent::Form1)
        return windowTitle().toStdString();
    if (auto* Edit = qobject_cast<QLineEdit*>(Widget))
        return Edit->text().toStdString();
    if (auto* Label = qobject_cast<QLabel*>(Widget))
        return Label->text().toStdString();
    if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
        return Button->text().toStdString();
    return {};
}

void TForm1::SetText(TComponent Which, const std::string& Text) {
    const QString Value = QString::fromStdString(Text);
    QWidget* Widget = Component(Which);
    if (Which == TComponent::About1 || Which == TComponent::About2) {
        (Which == TComponent::About1 ? About1 : About2)->setText(Value);
    } else if (Which == TComponent::Form1) {
        // The application title: the caption of this window and of every message box.
        QGuiApplication::setApplicationDisplayName(Value);
        setWindowTitle(Value);
    } else if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) {
        // setText would cut the text to the length limit; a longer made-unique name stays
        // whole.
        if (Edit == edtOutputFolderName)
            Edit->setMaxLength(std::max(OutputFolderNameMaxLength, static_cast<int>(Value.size())));
        Edit->setText(Value);
    } else if (auto* Label = qobject_cast<QLabel*>(Widget)) {
        Label->setText(Value);
    } else if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) {
        Button->setText(Value);
    }
    if (LayoutFollowsText(Which))
        Relayout(); // the label column and the About panel's lines follow their texts
}

void TForm1::SetHint(TComponent Which, const std::string& Hint) {
    if (QWidget* Widget = Component(Which))
        Widget->setToolTip(QString::fromStdString(Hint));
}

void TForm1::SetEnabled(TComponent Which, bool Enabled) {
    if (Which == TComponent::About1)
        About1->setEnabled(Enabled);
    else if (Which == TComponent::About2)
        About2->setEnabled(Enabled);
    else if (QWidget* Widget = Component(Which))
        Widget->setEnabled(Enabled);
}

void TForm1::SetVisible(TComponent Which, bool Visible) {
    QWidget* Widget = Component(Which);
    if (!Widget)
        return;
    Widget->setVisible(Visible);
    if (Visible)
        Widget->raise();
}

bool TForm1::Checked(TComponent Which) const {
    const auto* Box = qobject_cast<const QCheckBox*>(Component(Which));
    return Box && Box->isChecked();
}

void TForm1::SetChecked(TComponent Which, bool Checked) {
    if (auto* Box = qobject_cast<QCheckBox*>(Component(Which)))
        Box->setChecked(Checked);
}

void TForm1::ClearLog() {
    MemoLog->clear();
}

void TForm1::AppendLog(const std::string& Text) {
    // The document makes a block of each line; the text as a whole is one edit: one layout,
    // one scroll.
    QTextCursor Cursor(MemoLog->document());
    Cursor.movePosition(QTextCursor::End);
    Cursor.insertText(QString::fromStdString(Text));
    MemoLog->verticalScrollBar()->setValue(MemoLog->verticalScrollBar()->maximum());
}

void TForm1::SetProgress(int Percent) {
    ProgressBar1->setValue(Percent);
}

void TForm1::ShowMessage(const std::string& Text) {
    // The plain message box of the program: title as caption, no icon, OK.
    QMessageBox Box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                    QString::fromStdString(Text), QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    NameButtons(Box, FLogic.Language());
    Box.exec();
}

void TForm1::ShowErrorBox(const std::string& Text) {
    ShowErrorBoxText(QString::fromStdString(Text), FLogic.Language());
}

bool TForm1::AskYesNo(const std::string& Text) {
    QMessageBox Box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    QString::fromStdString(Text), QMessageBox::Yes | QMessageBox::No, this);
    Box.setTextFormat(Qt::PlainText);
    NameButtons(Box, FLogic.Language());
    Box.setDefaultButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
}

bool TForm1::PickFolder(const std::string& Title, std::string& Folder) {
    QFileDialog Dialog(this, QString::fromStdString(Title));
    Dialog.setFileMode(QFileDialog::Directory);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    Folder = QDir::toNativeSeparators(Dialog.selectedFiles().constFirst()).toStdString();
    return true;
}

void TForm1::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TForm1::Terminate() {
    // exit() rather than quit(): quit() would ask this window to close again, and during a
    // run that is refused.
    QCoreApplication::exit(0);
}
