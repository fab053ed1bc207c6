#include "Unit1.h"

#include "DockLayout.h"
#include "ErrorBox.h"
#include "FileSystem.h"
#include "FileVersion.h"
#include "FolderNameRules.h"
#include "PictureBox.h"
#include "Platform.h"
#include "ThunderbirdLock.h"
#include "ThunderbirdMailboxBuilder.h"
#include "ThunderbirdProfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <utility>

TForm1* Form1 = nullptr;

static void InitResources() {
    Q_INIT_RESOURCE(quillmere);
}

namespace {

// Sizes are in pixels at 96 dots per inch; Qt scales them for the screen.
constexpr int ClientWidth = 629;
constexpr int ClientHeight = 464; // menu bar not included, status bar included
constexpr int OutputFolderNameMaxLength = 50;
constexpr int RowLabelWidth = 99;

QString ApplicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

// The system's user-interface font (Segoe UI on Windows) with a character height in pixels.
QFont UiFont(int PixelSize, bool Bold = false) {
    QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    return Font;
}

// The largest such font whose line (ascent plus descent) fits into CellHeight pixels.
QFont UiFontForCellHeight(int CellHeight, bool Bold) {
    for (int Size = CellHeight; Size > 1; --Size) {
        const QFont Font = UiFont(Size, Bold);
        if (QFontMetrics(Font).height() <= CellHeight)
            return Font;
    }
    return UiFont(CellHeight, Bold);
}

template <typename TWidget> TWidget* Make(QWidget* Parent, const char* Name) {
    auto* Widget = new TWidget(Parent);
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, Qt::Alignment Alignment = Qt::AlignLeft) {
    auto* Label = Make<QLabel>(Parent, Name);
    Label->setAlignment(Alignment | Qt::AlignTop);
    return Label;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name) {
    auto* Button = Make<QPushButton>(Parent, Name);
    // No button of the window reacts to Enter unless it has the focus.
    Button->setAutoDefault(false);
    Button->setDefault(false);
    return Button;
}

// Removes every character from U+0000 to U+0020 at both ends.
std::string TrimBlanks(const std::string& Text) {
    const auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= 0x20; };
    const auto First = std::find_if_not(Text.begin(), Text.end(), IsBlank);
    const auto Last = std::find_if_not(Text.rbegin(), Text.rend(), IsBlank).base();
    return First < Last ? std::string(First, Last) : std::string();
}

// The plain message box of the program: title as caption, no icon, OK, centred on the screen.
void ShowMessage(const QString& Text) {
    QMessageBox Box(QMessageBox::NoIcon, ApplicationTitle(), Text, QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

} // namespace

TForm1::TForm1(QWidget* Parent) : QMainWindow(Parent) {
    InitResources();
    CreateComponents();
    ConnectHandlers();
    RunShowingErrors([this] { FormCreate(this); });
    FitRowLabels();
}

void TForm1::CreateComponents() {
    setObjectName(QStringLiteral("Form1"));
    setFont(UiFont(12));
    setWindowIcon(QIcon(QStringLiteral(":/quillmere/icon.png")));
    const QFont Font13 = UiFont(13);
    const QMargins Margins3(3, 3, 3, 3);
    const QMargins RowLabelMargins(5, 8, 3, 3);

    auto* Client = new QWidget(this);
    auto* ClientLayout = new TDockLayout(Client);
    setCentralWidget(Client);

    // Header: white, with the picture and the two lines of text.
    pnlTop = Make<QWidget>(Client, "pnlTop");
    QPalette White = pnlTop->palette();
    White.setColor(QPalette::Window, Qt::white);
    pnlTop->setPalette(White);
    pnlTop->setAutoFillBackground(true);
    auto* TopLayout = new TDockLayout(pnlTop);
    Image1 = Make<TPictureBox>(pnlTop, "Image1");
    Image1->setPicture(QPixmap(QStringLiteral(":/quillmere/header.png")));
    TopLayout->addDocked(Image1, TDock::Left, QMargins(15, 3, 3, 3), 85);
    lblInstruction1 = MakeLabel(pnlTop, "lblInstruction1");
    lblInstruction1->setGeometry(117, 10, 230, 21);
    lblInstruction1->setFont(UiFont(16, true));
    lblInstruction1->setWordWrap(true);
    lblInstruction1->setText(QStringLiteral("Quillmere"));
    lblInstruction2 = MakeLabel(pnlTop, "lblInstruction2");
    lblInstruction2->setGeometry(117, 37, 460, 34);
    lblInstruction2->setFont(Font13);
    lblInstruction2->setWordWrap(true);
    lblInstruction2->setText(QStringLiteral(
        "Automatically converts EML files into Thunderbird\u2011compatible folders."));
    ClientLayout->addDocked(pnlTop, TDock::Top, {}, 87);

    // The three rows, the status line and the progress row.
    pnlMain = Make<QWidget>(Client, "pnlMain");
    auto* MainLayout = new TDockLayout(pnlMain);

    Panel2 = Make<QWidget>(pnlMain, "Panel2");
    auto* Row1 = new TDockLayout(Panel2);
    lblOutputFolderName = MakeLabel(Panel2, "lblOutputFolderName");
    lblOutputFolderName->setFont(Font13);
    Row1->addDocked(lblOutputFolderName, TDock::Left, RowLabelMargins, RowLabelWidth);
    edtOutputFolderName = Make<QLineEdit>(Panel2, "edtOutputFolderName");
    edtOutputFolderName->setFont(Font13);
    edtOutputFolderName->setMaxLength(OutputFolderNameMaxLength);
    Row1->addDocked(edtOutputFolderName, TDock::Client, Margins3);
    MainLayout->addDocked(Panel2, TDock::Top, {}, 34);

    Panel3 = Make<QWidget>(pnlMain, "Panel3");
    auto* Row2 = new TDockLayout(Panel3);
    edtSourceDir = Make<QLineEdit>(Panel3, "edtSourceDir");
    edtSourceDir->setFont(Font13);
    lblSourceDir = MakeLabel(Panel3, "lblSourceDir");
    lblSourceDir->setFont(Font13);
    btnSourceDir = MakeButton(Panel3, "btnSourceDir");
    btnSourceDir->setFont(Font13);
    Row2->addDocked(lblSourceDir, TDock::Left, RowLabelMargins, RowLabelWidth);
    Row2->addDocked(btnSourceDir, TDock::Right, Margins3, 70);
    Row2->addDocked(edtSourceDir, TDock::Client, Margins3);
    MainLayout->addDocked(Panel3, TDock::Top, {}, 34);

    Panel1 = Make<QWidget>(pnlMain, "Panel1");
    auto* Row3 = new TDockLayout(Panel1);
    lblTargetDir = MakeLabel(Panel1, "lblTargetDir");
    lblTargetDir->setFont(Font13);
    edtTargetDir = Make<QLineEdit>(Panel1, "edtTargetDir");
    edtTargetDir->setFont(Font13);
    btnTargetDir = MakeButton(Panel1, "btnTargetDir");
    btnTargetDir->setFont(Font13);
    Row3->addDocked(lblTargetDir, TDock::Left, RowLabelMargins, RowLabelWidth);
    Row3->addDocked(btnTargetDir, TDock::Right, Margins3, 70);
    Row3->addDocked(edtTargetDir, TDock::Client, Margins3);
    MainLayout->addDocked(Panel1, TDock::Top, {}, 33);

    lblStatus = MakeLabel(pnlMain, "lblStatus");
    lblStatus->setFont(Font13);
    MainLayout->addDocked(lblStatus, TDock::Top, QMargins(5, 5, 5, 3), 17);

    pnlBottom = Make<QWidget>(pnlMain, "pnlBottom");
    auto* BottomLayout = new TDockLayout(pnlBottom);
    ProgressBar1 = Make<QProgressBar>(pnlBottom, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    btnImport = MakeButton(pnlBottom, "btnImport");
    btnImport->setFont(Font13);
    BottomLayout->addDocked(btnImport, TDock::Right, Margins3, 70);
    BottomLayout->addDocked(ProgressBar1, TDock::Client, Margins3);
    MainLayout->addDocked(pnlBottom, TDock::Client);
    ClientLayout->addDocked(pnlMain, TDock::Top, {}, 158);

    // The log, and the About panel that lies over it while it is shown.
    pnlLog = Make<QWidget>(Client, "pnlLog");
    auto* LogLayout = new TDockLayout(pnlLog);
    MemoLog = Make<QPlainTextEdit>(pnlLog, "MemoLog");
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoLog->setTabChangesFocus(true);
    LogLayout->addDocked(MemoLog, TDock::Client, Margins3);

    pnlAbout = Make<QFrame>(pnlLog, "pnlAbout");
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAbout->setAutoFillBackground(true);
    auto* AboutLayout = new TDockLayout(pnlAbout);
    lblAboutTitle = MakeLabel(pnlAbout, "lblAboutTitle", Qt::AlignHCenter);
    lblAboutTitle->setFont(UiFontForCellHeight(18, true));
    AboutLayout->addDocked(lblAboutTitle, TDock::Top, QMargins(3, 10, 3, 3));
    lblCopyright = MakeLabel(pnlAbout, "lblCopyright", Qt::AlignHCenter);
    lblCopyright->setText(QStringLiteral("Copyright \u00a9 2026 The Quillmere developers"));
    AboutLayout->addDocked(lblCopyright, TDock::Top);
    lblVersion = MakeLabel(pnlAbout, "lblVersion", Qt::AlignHCenter);
    AboutLayout->addDocked(lblVersion, TDock::Top, Margins3);
    Label2 = MakeLabel(pnlAbout, "Label2");
    Label2->setText(
        QStringLiteral("1. Specify source directory containing EML files and folders to import"));
    AboutLayout->addDocked(Label2, TDock::Top, QMargins(100, 15, 100, 3));
    Label3 = MakeLabel(pnlAbout, "Label3");
    Label3->setText(QStringLiteral(
        "2. Choose a directory to save converted Thunderbird mailboxes (Local Folders)"));
    AboutLayout->addDocked(Label3, TDock::Top, QMargins(100, 3, 100, 3));
    Label1 = MakeLabel(pnlAbout, "Label1");
    Label1->setText(QStringLiteral("3. Click Convert button to start the conversion"));
    // One line each in Segoe UI; a wider font wraps them instead of cutting them off.
    for (QLabel* Label : {Label2, Label3, Label1})
        Label->setWordWrap(true);
    AboutLayout->addDocked(Label1, TDock::Top, QMargins(100, 3, 100, 3));
    btnClose = MakeButton(pnlAbout, "btnClose");
    AboutLayout->addDocked(btnClose, TDock::Bottom, QMargins(250, 3, 250, 20), 25);
    LogLayout->addDocked(pnlAbout, TDock::Client, Margins3);
    pnlAbout->raise();
    ClientLayout->addDocked(pnlLog, TDock::Client);

    // Menu bar with its two commands directly on the bar, and the empty status bar.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    About1 = MainMenu1->addAction(QStringLiteral("Exit"));
    About1->setObjectName(QStringLiteral("About1"));
    About2 = MainMenu1->addAction(QStringLiteral("About"));
    About2->setObjectName(QStringLiteral("About2"));
    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    // Keyboard order; the hidden Close button is skipped while the panel is hidden.
    QWidget::setTabOrder(MemoLog, btnClose);
    QWidget::setTabOrder(btnClose, edtOutputFolderName);
    QWidget::setTabOrder(edtOutputFolderName, edtSourceDir);
    QWidget::setTabOrder(edtSourceDir, btnSourceDir);
    QWidget::setTabOrder(btnSourceDir, edtTargetDir);
    QWidget::setTabOrder(edtTargetDir, btnTargetDir);
    QWidget::setTabOrder(btnTargetDir, btnImport);

    resize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
}

void TForm1::ConnectHandlers() {
    using THandler = void (TForm1::*)(QObject*);
    const auto Bind = [this](QObject* Sender, THandler Handler) {
        return [this, Sender, Handler] { RunShowingErrors([&] { (this->*Handler)(Sender); }); };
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
}

void TForm1::FitRowLabels() {
    // The captions fit into 99 pixels in Segoe UI; a wider user-interface font (DejaVu Sans
    // on many Linux systems) widens the label column of all three rows instead of cutting
    // the captions off.
    const std::pair<QWidget*, QLabel*> Rows[] = {
        {Panel2, lblOutputFolderName}, {Panel3, lblSourceDir}, {Panel1, lblTargetDir}};
    int Width = RowLabelWidth;
    for (const auto& [Row, Label] : Rows)
        Width = std::max(Width, Label->fontMetrics().horizontalAdvance(Label->text()) + 1);
    for (const auto& [Row, Label] : Rows)
        static_cast<TDockLayout*>(Row->layout())->setExtent(Label, Width);
}

void TForm1::FormCreate(QObject* /*Sender*/) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillmere"));
    setWindowTitle(ApplicationTitle());
    lblSourceDir->setText(QStringLiteral("Source Directory:"));
    lblTargetDir->setText(QStringLiteral("Target Directory:"));
    // The boxes take the height of their row's button from the layout.
    edtSourceDir->clear();
    edtSourceDir->setToolTip(QStringLiteral("Folder containing the EML files to convert."));
    edtTargetDir->clear();
    edtTargetDir->setToolTip(QStringLiteral("Destination folder for converted mail (best placed in "
                                            "Thunderbird\u2019s Local Folders)."));
    lblStatus->setText(QStringLiteral("Status"));
    ClearLog();
    // Read-only, but the text can still be selected and copied with mouse and keyboard.
    MemoLog->setReadOnly(true);
    MemoLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoLog->setFocusPolicy(Qt::StrongFocus);
    btnImport->setText(QStringLiteral("Convert"));
    btnSourceDir->setText(QStringLiteral("Browse"));
    btnTargetDir->setText(QStringLiteral("Browse"));
    // The panels have neither caption nor bevel to remove; only the About panel is framed.
    pnlAbout->hide();
    btnClose->setText(QStringLiteral("Close"));
    lblAboutTitle->setText(ApplicationTitle());

    // May raise (a profile path with characters no path may hold): then the name, its label
    // and the version line stay unset and the target box stays empty.
    const std::string LocalFolders = TrimBlanks(FindThunderbirdLocalFolders());

    edtOutputFolderName->setToolTip(
        QStringLiteral("This will be the main folder name in Thunderbird for all converted "
                       "mail. You may leave it unchanged."));
    SetOutputFolderName(QStringLiteral("Converted"));
    lblOutputFolderName->setText(QStringLiteral("Main Folder:"));
    if (!LocalFolders.empty() && DirectoryExists(LocalFolders))
        edtTargetDir->setText(QString::fromStdString(LocalFolders));
    lblVersion->setText(QStringLiteral("Software version: ") +
                        QString::fromStdString(GetFileVersionString(RunningExecutablePath())));
}

void TForm1::SetInputsEnabled(bool Enabled) {
    edtSourceDir->setEnabled(Enabled);
    edtTargetDir->setEnabled(Enabled);
    edtOutputFolderName->setEnabled(Enabled);
    btnImport->setEnabled(Enabled);
    btnSourceDir->setEnabled(Enabled);
    btnTargetDir->setEnabled(Enabled);
    About1->setEnabled(Enabled);
    About2->setEnabled(Enabled);
}

void TForm1::ctrEnable() {
    SetInputsEnabled(true);
}

void TForm1::ctrDisable() {
    SetInputsEnabled(false);
}

void TForm1::About1Click(QObject* /*Sender*/) {
    QCoreApplication::quit();
}

void TForm1::About2Click(QObject* /*Sender*/) {
    ctrDisable();
    pnlAbout->show();
    pnlAbout->raise();
}

void TForm1::btnCloseClick(QObject* /*Sender*/) {
    pnlAbout->hide();
    ctrEnable();
}

void TForm1::btnImportClick(QObject* /*Sender*/) {
    const std::string TargetDir = edtTargetDir->text().toStdString();
    SetOutputFolderName(QString::fromStdString(
        MakeUniqueRootName(TargetDir, edtOutputFolderName->text().toStdString())));
    std::string Reason;
    if (!ValidateFolderName(edtOutputFolderName->text().toStdString(), Reason)) {
        ShowMessage(QStringLiteral("Root Folder name is invalid: ") +
                    QString::fromStdString(Reason));
        return;
    }

    ctrDisable();
    // Whether the run returns or raises, the inputs come back before anything else is shown.
    struct TRunGuard {
        TForm1& Form;
        ~TRunGuard() {
            Form.FConverting = false;
            Form.ctrEnable();
        }
    } Guard{*this};

    TMailboxOptions Options;
    Options.Recursive = true;
    Options.OutputDir = edtTargetDir->text().toStdString();
    Options.RootMailboxName = edtOutputFolderName->text().toStdString();
    ProgressBar1->setValue(0);
    ClearLog();
    const TLogCallback Log = [this](const std::string& Line) { AppendLogLine(Line); };
    const TProgressCallback Progress = [this](std::int32_t Current, std::int32_t Total,
                                              const std::string& Path) {
        ShowProgress(Current, Total, Path);
    };
    FConverting = true;
    BuildThunderbirdMailboxes(edtSourceDir->text().toStdString(), Options, Log, Progress);

    // A running Thunderbird does not notice new folders until it is restarted; say so, or
    // the user finds nothing and believes the conversion failed.
    if (IsThunderbirdUsingTarget(Options.OutputDir)) {
        AppendLogLine(ThunderbirdRunningMessage);
        lblStatus->setText(QString::fromUtf8(ThunderbirdRunningMessage));
    }
}

void TForm1::btnSourceDirClick(QObject* /*Sender*/) {
    PickFolder(QStringLiteral("Select a Source folder"), edtSourceDir);
}

void TForm1::btnTargetDirClick(QObject* /*Sender*/) {
    PickFolder(QStringLiteral("Select an Empty Target folder"), edtTargetDir);
}

void TForm1::closeEvent(QCloseEvent* Event) {
    if (FConverting) {
        // The run is not interrupted and the window stays until it ends; the message loop
        // then ends at once. exit() rather than quit(): quit() would ask this window to
        // close again and be refused.
        Event->ignore();
        QCoreApplication::exit(0);
        return;
    }
    QMainWindow::closeEvent(Event);
}

void TForm1::SetOutputFolderName(const QString& Name) {
    // setText would cut the name to the length limit; a longer made-unique name stays whole.
    edtOutputFolderName->setMaxLength(
        std::max(OutputFolderNameMaxLength, static_cast<int>(Name.size())));
    edtOutputFolderName->setText(Name);
}

void TForm1::ClearLog() {
    MemoLog->clear();
    FLogHasLines = false;
}

void TForm1::AppendLogLine(const std::string& Line) {
    // Every message is a line of its own, an empty one included (appendPlainText would let
    // an empty first line disappear).
    QTextCursor Cursor(MemoLog->document());
    Cursor.movePosition(QTextCursor::End);
    if (FLogHasLines)
        Cursor.insertBlock();
    Cursor.insertText(QString::fromStdString(Line));
    FLogHasLines = true;
    MemoLog->verticalScrollBar()->setValue(MemoLog->verticalScrollBar()->maximum());
}

void TForm1::ShowProgress(std::int32_t Current, std::int32_t Total, const std::string& Path) {
    if (Total > 0) {
        // Rounded to nearest, halves to even (the default rounding mode): 1 of 8 gives 12.
        ProgressBar1->setValue(static_cast<int>(std::nearbyint(Current * 100.0 / Total)));
    }
    lblStatus->setText(QStringLiteral("%1 / %2: %3")
                           .arg(QString::number(Current), QString::number(Total),
                                QString::fromStdString(ExtractFileName(Path))));
    // The window repaints and reacts to the user here, once per file.
    QCoreApplication::processEvents();
}

void TForm1::PickFolder(const QString& Title, QLineEdit* Box) {
    QFileDialog Dialog(this, Title);
    Dialog.setFileMode(QFileDialog::Directory);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    Box->setText(QDir::toNativeSeparators(Dialog.selectedFiles().constFirst()));
}
