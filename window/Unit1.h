#pragma once
// The program's one window: the inputs of a conversion (main folder name, source and target
// directories), the Convert command with its progress bar, status line and log, the About
// panel and the Exit command. The conversion itself is done by BuildThunderbirdMailboxes;
// this module only collects the inputs, shows what happens and hands errors to the error box.

#include <QMainWindow>

#include <cstdint>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TPictureBox;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the components, then runs FormCreate; an error there is shown in the error
    // box and the window is usable all the same.
    explicit TForm1(QWidget* Parent = nullptr);

    // The components; each one's objectName is its member name.
    QWidget* pnlLog;
    QPlainTextEdit* MemoLog;
    QWidget* pnlTop;
    QLabel* lblInstruction1;
    TPictureBox* Image1;
    QLabel* lblInstruction2;
    QMenuBar* MainMenu1;
    QAction* About1;
    QAction* About2;
    QFrame* pnlAbout;
    QPushButton* btnClose;
    QLabel* lblAboutTitle;
    QLabel* lblCopyright;
    QWidget* pnlMain;
    QWidget* Panel2;
    QLabel* lblOutputFolderName;
    QLineEdit* edtOutputFolderName;
    QWidget* Panel3;
    QLineEdit* edtSourceDir;
    QLabel* lblSourceDir;
    QWidget* Panel1;
    QLabel* lblTargetDir;
    QLineEdit* edtTargetDir;
    QWidget* pnlBottom;
    QProgressBar* ProgressBar1;
    QPushButton* btnImport;
    QPushButton* btnTargetDir;
    QPushButton* btnSourceDir;
    QLabel* lblStatus;
    QLabel* lblVersion;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QStatusBar* StatusBar1;

    // Enable / disable, in this order, the three boxes, Convert, both Browse buttons and
    // both menu items. They do not count: one ctrEnable undoes any number of ctrDisable.
    void ctrEnable();
    void ctrDisable();

    // Event handlers. Each may raise; the window calls them through the error box.
    void FormCreate(QObject* Sender);
    void About1Click(QObject* Sender);       // menu "Exit"
    void About2Click(QObject* Sender);       // menu "About"
    void btnCloseClick(QObject* Sender);     // About panel's "Close"
    void btnImportClick(QObject* Sender);    // "Convert"
    void btnSourceDirClick(QObject* Sender); // "Browse" beside the source box
    void btnTargetDirClick(QObject* Sender); // "Browse" beside the target box

protected:
    // A close request during a conversion ends the program once the conversion is done.
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateComponents();
    void ConnectHandlers();
    void FitRowLabels();
    void SetInputsEnabled(bool Enabled);
    void SetOutputFolderName(const QString& Name);
    void ClearLog();
    void AppendLogLine(const std::string& Line);
    void ShowProgress(std::int32_t Current, std::int32_t Total, const std::string& Path);
    void PickFolder(const QString& Title, QLineEdit* Box);

    bool FConverting = false;  // inside BuildThunderbirdMailboxes
    bool FLogHasLines = false; // MemoLog holds at least one line (possibly empty)
};

// The application's main window, set by the start-up.
extern TForm1* Form1;
