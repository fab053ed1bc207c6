// The Qt window: what only this view does. Its components, layout, sizes and keyboard order,
// the wiring of its events to the form logic (tested on its own in test_FormLogic), its
// message boxes and folder dialog, plain-text labels, dropped folders, and the ending of the
// message loop. Runs under QT_QPA_PLATFORM=offscreen; modal boxes are answered by
// TModalCloser.

#include "filesystem/Error.h"
#include "tests/FakeClock.h"
#include "window/qt/ErrorBox.h"
#include "window/qt/PictureBox.h"
#include "window/qt/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

namespace {

// What a message box showed, and whether the window's inputs were enabled at that moment.
struct TSeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    bool InputsEnabled = false;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Answers every modal message box (OK, or Answer to a question) and folder dialog that opens
// while it lives.
class TModalCloser : public QObject {
public:
    using TDialogAction = std::function<void(QFileDialog&)>;

    explicit TModalCloser(TForm1* Form = nullptr, TDialogAction OnDialog = {})
        : FForm(Form), FOnDialog(std::move(OnDialog)) {
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
        FTimer.start();
    }
    void SetForm(TForm1* Form) { FForm = Form; }

    QList<TSeenBox> Boxes;
    QStringList DialogTitles;
    QMessageBox::StandardButton Answer = QMessageBox::No;

private:
    void Poll() {
        QWidget* Modal = QApplication::activeModalWidget();
        if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
            Boxes.append({Box->windowTitle(), Box->text(), Box->icon(), Box->standardButtons(),
                          FForm && FForm->btnImport->isEnabled() &&
                              FForm->edtSourceDir->isEnabled() && FForm->About1->isEnabled(),
                          Box->defaultButton() ? Box->standardButton(Box->defaultButton())
                                               : QMessageBox::NoButton});
            Box->button(Box->button(QMessageBox::Ok) ? QMessageBox::Ok : Answer)->click();
        } else if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
            DialogTitles.append(Dialog->windowTitle());
            if (FOnDialog)
                FOnDialog(*Dialog);
            else
                Dialog->reject();
        }
    }
    TForm1* FForm;
    TDialogAction FOnDialog;
    QTimer FTimer;
};

void WriteFile(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

QByteArray Message(int Number) {
    return QByteArray("From: sender@example.org\r\nDate: Mon, 1 Mar 2027 10:00:00 +0000\r\n"
                      "Subject: note ") +
           QByteArray::number(Number) + "\r\n\r\nBody\r\n";
}

QStringList LogLines(const TForm1& Form) {
    return Form.MemoLog->toPlainText().split(QLatin1Char('\n'));
}

// The nine controls that ctrEnable and ctrDisable switch, by name.
QStringList EnabledInputs(const TForm1& Form) {
    QStringList Names;
    const QList<QWidget*> Widgets = {Form.edtSourceDir, Form.edtTargetDir, Form.edtOutputFolderName,
                                     Form.chkMarkRead,  Form.btnImport,    Form.btnSourceDir,
                                     Form.btnTargetDir};
    for (QWidget* Widget : Widgets) {
        if (Widget->isEnabled())
            Names << Widget->objectName();
    }
    for (QAction* Action : {Form.About1, Form.About2}) {
        if (Action->isEnabled())
            Names << Action->objectName();
    }
    return Names;
}

// The system's services, the window speaking Language whatever the test's locale.
TConversionServices Speaking(TLanguage Language = TLanguage::English) {
    TConversionServices Services = {};
    Services.Language = [Language] { return Language; };
    return Services;
}

// The system's services on a very slow machine: the clock moves on by a second each time it
// is read, so that the run shows every file and handles the window's events for each.
TConversionServices SlowMachine() {
    TConversionServices Services = Speaking();
    static TFakeClock Slow;
    Slow.SteadyTick = std::chrono::seconds(1);
    Services.Clock = &Slow;
    return Services;
}

const QStringList AllInputs = {"edtSourceDir", "edtTargetDir", "edtOutputFolderName",
                               "chkMarkRead",  "btnImport",    "btnSourceDir",
                               "btnTargetDir", "About1",       "About2"};

int Count(const QByteArray& Bytes, const QByteArray& Text) {
    return static_cast<int>(Bytes.count(Text));
}

// The room a button or check box has for its caption, by its style.
QRect CaptionRoom(const QAbstractButton& Button, QStyle::SubElement Contents, const QString& Text) {
    QStyleOptionButton Option;
    Option.initFrom(&Button);
    Option.text = Text;
    return Button.style()->subElementRect(Contents, &Option, &Button);
}

// The visible texts of Form that do not fit their controls, measured with Qt's metrics of
// each control's own font: a label's line (or its wrapped lines), a button's or check box's
// caption in the room its style gives it (for Convert, Stop's caption too), and the menu
// bar's items; and the visible controls of one parent that overlap, or stick out of it.
QStringList CutTexts(const TForm1& Form, const QString& StopCaption) {
    QStringList Cut;
    const auto Report = [&Cut](const QWidget& Widget, const QString& Text, int Need, int Room) {
        Cut << QStringLiteral("%1 \"%2\": needs %3, has %4")
                   .arg(Widget.objectName(), Text)
                   .arg(Need)
                   .arg(Room);
    };
    for (const QLabel* Label : Form.findChildren<QLabel*>()) {
        if (!Label->isVisibleTo(&Form) || Label->text().isEmpty())
            continue;
        const QRect Room = Label->contentsRect();
        const QFontMetrics Metrics = Label->fontMetrics();
        if (Label->wordWrap()) {
            if (const int Need = Label->heightForWidth(Room.width()); Need > Room.height())
                Report(*Label, Label->text(), Need, Room.height());
        } else {
            if (const int Need = Metrics.horizontalAdvance(Label->text()); Need > Room.width())
                Report(*Label, Label->text(), Need, Room.width());
            if (Metrics.height() > Room.height())
                Report(*Label, Label->text(), Metrics.height(), Room.height());
        }
    }
    for (const QAbstractButton* Button : Form.findChildren<QAbstractButton*>()) {
        if (!Button->isVisibleTo(&Form) || Button->text().isEmpty())
            continue;
        const bool Box = qobject_cast<const QCheckBox*>(Button) != nullptr;
        QStringList Captions = {Button->text()};
        if (Button == Form.btnImport)
            Captions << StopCaption;
        for (const QString& Caption : Captions) {
            const QRect Room = CaptionRoom(
                *Button, Box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                Caption);
            const QSize Need = Button->fontMetrics().size(Qt::TextShowMnemonic, Caption);
            if (Need.width() > Room.width())
                Report(*Button, Caption, Need.width(), Room.width());
            if (Need.height() > Room.height())
                Report(*Button, Caption, Need.height(), Room.height());
        }
    }
    if (const int Need = Form.MainMenu1->sizeHint().width(); Need > Form.width())
        Report(*Form.MainMenu1, QStringLiteral("menu"), Need, Form.width());
    // Each parent's visible children: inside it, and apart; the About panel lies over the
    // log by design.
    for (const QWidget* Parent : Form.findChildren<QWidget*>()) {
        QList<const QWidget*> Children;
        for (const QObject* Child : Parent->children()) {
            const auto* Widget = qobject_cast<const QWidget*>(Child);
            if (Widget && !Widget->isWindow() && Widget->isVisibleTo(&Form) &&
                Widget != Form.MainMenu1 && Widget != Form.StatusBar1 &&
                Widget->objectName().startsWith(QLatin1String("qt_")) == false &&
                !Widget->objectName().isEmpty())
                Children << Widget;
        }
        for (qsizetype I = 0; I < Children.size(); ++I) {
            if (!Parent->rect().contains(Children[I]->geometry()))
                Cut << Children[I]->objectName() + " sticks out of " + Parent->objectName();
            for (qsizetype J = I + 1; J < Children.size(); ++J) {
                const bool AboutOverLog =
                    (Children[I] == Form.pnlAbout && Children[J] == Form.MemoLog) ||
                    (Children[J] == Form.pnlAbout && Children[I] == Form.MemoLog);
                if (!AboutOverLog && Children[I]->geometry().intersects(Children[J]->geometry()))
                    Cut << Children[I]->objectName() + " overlaps " + Children[J]->objectName();
            }
        }
    }
    return Cut;
}

} // namespace

class TestUnit1 : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FHome; // HOME of the window under test: no real profile
    std::unique_ptr<QTemporaryDir> FWork; // source trees and targets

    std::unique_ptr<TForm1> MakeForm(TConversionServices Services = Speaking()) {
        auto Form = std::make_unique<TForm1>(nullptr, std::move(Services));
        Form->show();
        return Form;
    }
    QString WorkPath(const QString& Relative) const { return FWork->filePath(Relative); }

    // Converts with the inputs given and returns when Convert has returned.
    static void Convert(TForm1& Form, const QString& Source, const QString& Target) {
        Form.edtSourceDir->setText(Source);
        Form.edtTargetDir->setText(Target);
        QTest::mouseClick(Form.btnImport, Qt::LeftButton);
    }

private slots:
    void init() {
        FHome = std::make_unique<QTemporaryDir>();
        FWork = std::make_unique<QTemporaryDir>();
        QVERIFY(FHome->isValid() && FWork->isValid());
        qputenv("HOME", FHome->path().toUtf8());
    }

    void startUpDefaults_data() {
        QTest::addColumn<QByteArray>("ProfileList");
        QTest::addColumn<bool>("MakeLocalFolders");
        QTest::addColumn<QString>("ExpectedTarget"); // relative to HOME
        QTest::addColumn<QString>("ExpectedName");
        QTest::addColumn<QString>("ExpectedVersion");
        QTest::addColumn<QString>("ExpectedError");

        QTest::newRow("no profile list") << QByteArray() << false << QString() << "Converted"
                                         << "Software version: 1.0.0.0" << QString();
        QTest::newRow("default profile") << QByteArray("[Profile0]\nName=default\n"
                                                       "IsRelative=1\nPath=p.default\nDefault=1\n")
                                         << true << ".thunderbird/p.default/Mail/Local Folders"
                                         << "Converted"
                                         << "Software version: 1.0.0.0" << QString();
        QTest::newRow("profile without Local Folders")
            << QByteArray("[Profile0]\nPath=p.default\nDefault=1\n") << false << QString()
            << "Converted"
            << "Software version: 1.0.0.0" << QString();
        // A path no file system accepts: the error box comes first, the window opens with
        // the main-folder box and the version line left unset.
        QTest::newRow("discovery raises")
            << QByteArray("[Profile0]\nPath=p\0d\nDefault=1\n", 29) << false << QString()
            << QString() << QString() << "Invalid characters in path.";
    }
    void startUpDefaults() {
        QFETCH(QByteArray, ProfileList);
        QFETCH(bool, MakeLocalFolders);
        QFETCH(QString, ExpectedTarget);
        QFETCH(QString, ExpectedName);
        QFETCH(QString, ExpectedVersion);
        QFETCH(QString, ExpectedError);
        const QDir Home(FHome->path());
        if (!ProfileList.isEmpty())
            WriteFile(Home.filePath(".thunderbird/profiles.ini"), ProfileList);
        if (MakeLocalFolders)
            QVERIFY(Home.mkpath(".thunderbird/p.default/Mail/Local Folders"));

        TModalCloser Closer;
        const auto Form = MakeForm();

        QCOMPARE(Closer.Boxes.size(), ExpectedError.isEmpty() ? 0 : 1);
        if (!ExpectedError.isEmpty()) {
            QCOMPARE(Closer.Boxes[0].Text, ExpectedError);
            QCOMPARE(Closer.Boxes[0].Icon, QMessageBox::Critical);
        }
        QCOMPARE(Form->edtTargetDir->text(),
                 ExpectedTarget.isEmpty() ? QString() : Home.filePath(ExpectedTarget));
        QCOMPARE(Form->edtOutputFolderName->text(), ExpectedName);
        QCOMPARE(Form->lblOutputFolderName->text(),
                 ExpectedError.isEmpty() ? QString("Main Folder:") : QString());
        QCOMPARE(Form->lblVersion->text(), ExpectedVersion);
        // What comes before the discovery is done in every case.
        QCOMPARE(Form->windowTitle(), QString("Quillmere"));
        QCOMPARE(Form->lblAboutTitle->text(), QString("Quillmere"));
        QCOMPARE(Form->edtSourceDir->text(), QString());
        QCOMPARE(Form->lblStatus->text(),
                 QStringLiteral("Ready: choose the source folder, then click Convert."));
        QVERIFY(!Form->ProgressBar1->isVisible()); // no empty box under the status line
        QCOMPARE(Form->chkMarkRead->text(), QString("Mark converted messages as read"));
        QVERIFY(!Form->chkMarkRead->isChecked());
        QVERIFY(!Form->chkMarkRead->toolTip().isEmpty());
        QCOMPARE(Form->MemoLog->toPlainText(), QString());
        QVERIFY(Form->MemoLog->isReadOnly());
        QVERIFY(!Form->pnlAbout->isVisible());
        QCOMPARE(EnabledInputs(*Form), AllInputs);
    }

    // Every language at the design size (and, run with QT_SCALE_FACTOR=1.5, at 150 %): no
    // text is cut and no control overlaps another, in the main area and on the About panel.
    // The pseudo-language, 40 % longer than English, finds the tight places before a
    // translation does.
    void textsFitInEveryLanguage_data() {
        QTest::addColumn<int>("Language");
        for (const TLanguage Language :
             {TLanguage::English, TLanguage::German, TLanguage::French, TLanguage::Spanish,
              TLanguage::Japanese, TLanguage::Pseudo})
            QTest::newRow(LanguageCode(Language).data()) << static_cast<int>(Language);
    }
    void textsFitInEveryLanguage() {
        QFETCH(int, Language);
        const auto Spoken = static_cast<TLanguage>(Language);
        const auto Form = MakeForm(Speaking(Spoken));
        // The scaled run is scaled indeed.
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QCOMPARE(Form->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        QCOMPARE(Form->btnImport->text(),
                 QString::fromStdString(Text(Spoken, TTextId::ConvertCaption)));
        const QString Stop = QString::fromStdString(Text(Spoken, TTextId::StopCaption));
        QStringList Cut = CutTexts(*Form, Stop);
        Form->About2->trigger();
        QVERIFY(Form->pnlAbout->isVisible());
        Cut << CutTexts(*Form, Stop);
        Cut.removeDuplicates();
        QVERIFY2(Cut.isEmpty(), qPrintable(Cut.join(QLatin1Char('\n'))));
    }

    void layoutAndTexts() {
        const auto Form = MakeForm();
        // Every component can be found under its own name.
        for (const char* Name : {"pnlLog",
                                 "MemoLog",
                                 "pnlTop",
                                 "lblInstruction1",
                                 "Image1",
                                 "lblInstruction2",
                                 "pnlAbout",
                                 "btnClose",
                                 "lblAboutTitle",
                                 "lblCopyright",
                                 "pnlMain",
                                 "Panel2",
                                 "lblOutputFolderName",
                                 "edtOutputFolderName",
                                 "Panel3",
                                 "edtSourceDir",
                                 "lblSourceDir",
                                 "Panel1",
                                 "lblTargetDir",
                                 "edtTargetDir",
                                 "chkMarkRead",
                                 "pnlBottom",
                                 "ProgressBar1",
                                 "btnImport",
                                 "btnTargetDir",
                                 "btnSourceDir",
                                 "lblStatus",
                                 "lblVersion",
                                 "Label1",
                                 "Label2",
                                 "Label3",
                                 "StatusBar1",
                                 "MainMenu1",
                                 "About1",
                                 "About2"})
            QVERIFY2(Form->findChild<QObject*>(Name), Name);

        // Texts, with the non-breaking hyphen and the typographic apostrophe.
        QCOMPARE(Form->lblInstruction2->text(),
                 QString::fromUtf8("Automatically converts EML files into Thunderbird\u2011"
                                   "compatible folders."));
        QCOMPARE(Form->edtTargetDir->toolTip(),
                 QString::fromUtf8("Destination folder for converted mail (best placed in "
                                   "Thunderbird\u2019s Local Folders)."));
        QCOMPARE(Form->btnImport->text(), QString("Convert"));
        QCOMPARE(Form->lblSourceDir->text(), QString("Source Directory:"));

        // Two commands directly on the menu bar; no default button.
        const QList<QAction*> Actions = Form->MainMenu1->actions();
        QCOMPARE(Actions.size(), 2);
        QCOMPARE(Actions[0]->text(), QString("Exit"));
        QCOMPARE(Actions[1]->text(), QString("About"));
        QVERIFY(!Actions[0]->menu() && !Actions[1]->menu());
        for (QPushButton* Button : Form->findChildren<QPushButton*>())
            QVERIFY(!Button->isDefault() && !Button->autoDefault());

        // At most 50 characters can be typed into the main-folder box.
        Form->edtOutputFolderName->clear();
        QTest::keyClicks(Form->edtOutputFolderName, QString(60, QLatin1Char('x')));
        QCOMPARE(Form->edtOutputFolderName->text().size(), 50);

        // Keyboard order over the focusable controls.
        QStringList Chain;
        QWidget* Widget = Form->MemoLog;
        do {
            if (Widget->focusPolicy() & Qt::TabFocus && Widget->isVisible())
                Chain << Widget->objectName();
            Widget = Widget->nextInFocusChain();
        } while (Widget != Form->MemoLog);
        QCOMPARE(Chain,
                 QStringList({"MemoLog", "edtOutputFolderName", "edtSourceDir", "btnSourceDir",
                              "edtTargetDir", "btnTargetDir", "chkMarkRead", "btnImport"}));

        // The design's sizes (the offscreen screen has 96 dots per inch), and what takes the
        // extra room when the window grows.
        QCOMPARE(Form->centralWidget()->height() + Form->StatusBar1->height(), 488);
        QCOMPARE(Form->width(), 629);
        QCOMPARE(Form->pnlTop->height(), 87);
        QCOMPARE(Form->pnlMain->height(), 182);
        QCOMPARE(Form->pnlLog->height(), 200);
        // The check box has a row of its own under the target row, where the boxes begin;
        // the rows, the status line and the bar keep their sizes.
        QCOMPARE(Form->chkMarkRead->geometry(),
                 QRect(Form->edtTargetDir->geometry().left(), Form->Panel1->geometry().bottom() + 4,
                       629 - 3 - Form->edtTargetDir->geometry().left(), 18));
        QCOMPARE(Form->lblStatus->geometry().top(), Form->chkMarkRead->geometry().bottom() + 4 + 5);
        QCOMPARE(Form->lblStatus->height(), 17);
        QCOMPARE(Form->pnlBottom->height(), 32);
        QCOMPARE(Form->Image1->geometry(), QRect(15, 3, 85, 81));
        QCOMPARE(Form->btnSourceDir->size(), QSize(70, 28));
        QCOMPARE(Form->btnTargetDir->size(), QSize(70, 27));
        QCOMPARE(Form->edtSourceDir->height(), Form->btnSourceDir->height());
        QCOMPARE(Form->edtTargetDir->height(), Form->btnTargetDir->height());
        QCOMPARE(Form->btnImport->width(), 70);
        QCOMPARE(Form->MemoLog->geometry(), QRect(3, 3, 629 - 6, 200 - 6));
        const int EditWidth = Form->edtSourceDir->width();
        Form->resize(Form->width() + 100, Form->height() + 150);
        QTRY_COMPARE(Form->pnlLog->height(), 350);
        QCOMPARE(Form->pnlMain->height(), 182);
        QCOMPARE(Form->btnSourceDir->size(), QSize(70, 28));
        QCOMPARE(Form->edtSourceDir->width(), EditWidth + 100);
        QCOMPARE(Form->btnImport->geometry().right(), Form->pnlBottom->width() - 4);
    }

    void aboutPanel() {
        const auto Form = MakeForm();
        Form->MemoLog->setPlainText("earlier line");
        Form->About2->trigger();
        QVERIFY(Form->pnlAbout->isVisible());
        QCOMPARE(Form->pnlAbout->geometry(), Form->MemoLog->geometry());
        QWidget* OnTop = Form->pnlLog->childAt(Form->MemoLog->geometry().center());
        QVERIFY(OnTop == Form->pnlAbout || Form->pnlAbout->isAncestorOf(OnTop));
        QCOMPARE(EnabledInputs(*Form), QStringList());
        // Nothing else is switched off.
        QVERIFY(Form->MemoLog->isEnabled() && Form->ProgressBar1->isEnabled() &&
                Form->btnClose->isEnabled());
        QVERIFY(Form->lblVersion->text().startsWith("Software version: "));
        // The copyright line is shown whole, on one line.
        QCOMPARE(Form->lblCopyright->text(),
                 QString::fromUtf8("Copyright \u00a9 2026 The Quillmere developers. MIT License."));
        QVERIFY(Form->lblCopyright->fontMetrics().horizontalAdvance(Form->lblCopyright->text()) <=
                Form->lblCopyright->contentsRect().width());
        // The how-to lines move outwards rather than wrap, and Close stands clear of the
        // last of them, also in a window made smaller: pushed down rather than laid over it.
        const auto CloseStandsClear = [&] {
            return Form->btnClose->geometry().top() >= Form->Label1->geometry().bottom() + 10;
        };
        for (QLabel* Line : {Form->Label2, Form->Label3, Form->Label1}) {
            QVERIFY2(Line->fontMetrics().horizontalAdvance(Line->text()) <=
                         Line->contentsRect().width(),
                     qPrintable(Line->text()));
            QCOMPARE(Line->geometry().left(), Form->Label2->geometry().left());
        }
        QVERIFY(Form->Label2->geometry().left() <= 100);
        QVERIFY2(CloseStandsClear(), qPrintable(QString("Close at %1, last line ends at %2")
                                                    .arg(Form->btnClose->geometry().top())
                                                    .arg(Form->Label1->geometry().bottom())));
        for (const QSize Smaller : {QSize(629, 420), QSize(440, 488)}) {
            Form->resize(Smaller);
            QTRY_VERIFY2(CloseStandsClear(),
                         qPrintable(QString("%1 x %2").arg(Smaller.width()).arg(Smaller.height())));
            QTRY_VERIFY(Form->btnClose->width() >= 75); // still a button to click
        }
        Form->resize(629, 488 + Form->MainMenu1->height());

        QTest::mouseClick(Form->btnClose, Qt::LeftButton);
        QVERIFY(!Form->pnlAbout->isVisible());
        QCOMPARE(EnabledInputs(*Form), AllInputs);
        QCOMPARE(Form->MemoLog->toPlainText(), QString("earlier line"));

        // The switches do not count.
        Form->ctrDisable();
        Form->ctrDisable();
        Form->ctrEnable();
        QCOMPARE(EnabledInputs(*Form), AllInputs);
    }

    void convertEndToEnd() {
        WriteFile(WorkPath("src/a.eml"), Message(1));
        WriteFile(WorkPath("src/Sub/b.eml"), Message(2));
        WriteFile(WorkPath("src/Sub/c.eml"), Message(3));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        const auto Form = MakeForm(SlowMachine());

        // A zero-interval timer runs whenever pending events are processed: it shows what
        // the user sees between files.
        QStringList SeenDuringRun;
        QTimer Sampler;
        Sampler.setInterval(0);
        connect(&Sampler, &QTimer::timeout, [&] {
            const QString Sample = QString("%1 %2 %3")
                                       .arg(Form->ProgressBar1->value())
                                       .arg(Form->lblStatus->text())
                                       .arg(EnabledInputs(*Form).join(','));
            if (SeenDuringRun.isEmpty() || SeenDuringRun.last() != Sample)
                SeenDuringRun << Sample;
        });
        Sampler.start();
        Convert(*Form, WorkPath("src"), WorkPath("out"));
        Sampler.stop();

        // Each file was announced, with the window repainting and its inputs disabled but
        // Convert, which is Stop during the run.
        const QStringList DuringRun = SeenDuringRun.filter(QRegularExpression(" / 3: "));
        QCOMPARE(DuringRun.size(), 3);
        QVERIFY(DuringRun[0].startsWith("33 1 / 3: a.eml btnImport"));
        QVERIFY(
            QRegularExpression("^67 2 / 3: [bc]\\.eml btnImport$").match(DuringRun[1]).hasMatch());
        QVERIFY(
            QRegularExpression("^100 3 / 3: [bc]\\.eml btnImport$").match(DuringRun[2]).hasMatch());

        const QStringList Lines = LogLines(*Form);
        QCOMPARE(Lines.first(), QString("Starting Thunderbird mailbox build. Root=\"Converted\", "
                                        "Total EML=3"));
        QVERIFY(Lines.contains("Summary: Folders=2, Mailboxes=2, EML=3, MalformedRead=0, "
                               "MalformedHeaders=0"));
        QCOMPARE(Lines.last(), QString("Thunderbird mailbox build completed."));
        QCOMPARE(Form->ProgressBar1->value(), 100);
        QVERIFY(Form->ProgressBar1->isVisible()); // from the first run on
        QVERIFY(Form->lblStatus->text().startsWith("3 / 3: "));
        QCOMPARE(EnabledInputs(*Form), AllInputs);
        QVERIFY(QFileInfo(WorkPath("out/Converted")).isFile());
        QVERIFY(QFileInfo(WorkPath("out/Converted.msf")).isFile());
        QVERIFY(QFileInfo(WorkPath("out/Converted.sbd/Sub")).isFile());

        // A second run finds the first one's folder: new name, fresh log.
        Convert(*Form, WorkPath("src"), WorkPath("out"));
        QVERIFY(Form->edtOutputFolderName->text().startsWith("Converted-"));
        QCOMPARE(LogLines(*Form).first(),
                 QString("Starting Thunderbird mailbox build. Root=\"%1\", Total EML=3")
                     .arg(Form->edtOutputFolderName->text()));
    }

    // The check box, ticked with the mouse: every message of the run arrives marked read. It
    // is off during the run, and keeps its state after it.
    void markReadCheckBox() {
        WriteFile(WorkPath("src/a.eml"), Message(1));
        WriteFile(WorkPath("src/b.eml"), QByteArray("X-Mozilla-Status: 0000\r\n") + Message(2));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        const auto Form = MakeForm(SlowMachine());
        QTest::mouseClick(Form->chkMarkRead, Qt::LeftButton, {},
                          Form->chkMarkRead->rect().topLeft() + QPoint(8, 9));
        QVERIFY(Form->chkMarkRead->isChecked());
        bool EnabledDuringRun = false;
        QTimer Sampler;
        Sampler.setInterval(0);
        connect(&Sampler, &QTimer::timeout, [&] {
            if (Form->lblStatus->text().contains(" / 2: "))
                EnabledDuringRun = EnabledDuringRun || Form->chkMarkRead->isEnabled();
        });
        Sampler.start();
        Convert(*Form, WorkPath("src"), WorkPath("out"));
        Sampler.stop();
        QCOMPARE(LogLines(*Form).last(), QString("Thunderbird mailbox build completed."));
        QVERIFY(!EnabledDuringRun);
        QVERIFY(Form->chkMarkRead->isEnabled() && Form->chkMarkRead->isChecked());
        QFile Mailbox(WorkPath("out/Converted"));
        QVERIFY(Mailbox.open(QIODevice::ReadOnly));
        const QByteArray Bytes = Mailbox.readAll();
        QCOMPARE(Count(Bytes, "X-Mozilla-Status: 0001"), 2);
        QCOMPARE(Count(Bytes, "X-Mozilla-Status: 0000"), 0);
    }

    // A log longer than its box: after the run it holds every line and shows the last.
    void longLogEndsInView() {
        for (int I = 1; I <= 40; ++I)
            WriteFile(WorkPath(QString("src/Folder %1/a.eml").arg(I)), Message(I));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        const auto Form = MakeForm();
        Convert(*Form, WorkPath("src"), WorkPath("out"));
        QCoreApplication::processEvents(); // the layout after the last lines
        const QStringList Lines = LogLines(*Form);
        QCOMPARE(Lines.filter("Created mailbox and MSF: ").size(), 40);
        QCOMPARE(Lines.last(), QString("Thunderbird mailbox build completed."));
        const QScrollBar* Bar = Form->MemoLog->verticalScrollBar();
        QVERIFY(Bar->maximum() > 0);
        QCOMPARE(Bar->value(), Bar->maximum());
    }

    // Convert refused before the run, or ended by the builder's first checks.
    void convertRefused_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Source"); // "fixture", "missing" or empty
        QTest::addColumn<QString>("Target"); // "fixture" or a literal text
        QTest::addColumn<int>("Icon");
        QTest::addColumn<QString>("Text"); // %1: path of the missing source
        QTest::addColumn<bool>("LogKept");

        QTest::newRow("refused name")
            << "a;b"
            << "fixture"
            << "fixture" << int(QMessageBox::NoIcon)
            << "Root Folder name is invalid: Character \";\" is not allowed." << true;
        QTest::newRow("empty source box: the error box")
            << "Converted" << QString() << "fixture" << int(QMessageBox::Critical)
            << "No source folder given: choose the folder that holds your saved mail." << false;
    }
    void convertRefused() {
        QFETCH(QString, Name);
        QFETCH(QString, Source);
        QFETCH(QString, Target);
        QFETCH(int, Icon);
        QFETCH(QString, Text);
        QFETCH(bool, LogKept);
        WriteFile(WorkPath("src/a.eml"), Message(1));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        const QString SourcePath = Source == "fixture"   ? WorkPath("src")
                                   : Source == "missing" ? WorkPath("nowhere")
                                                         : Source;
        const auto Form = MakeForm();
        TModalCloser Closer(Form.get());
        Form->MemoLog->setPlainText("line of an earlier run");
        Form->edtOutputFolderName->setText(Name);

        Convert(*Form, SourcePath, Target == "fixture" ? WorkPath("out") : Target);

        QCOMPARE(Closer.Boxes.size(), 1);
        const TSeenBox& Box = Closer.Boxes[0];
        QCOMPARE(Box.Title, QString("Quillmere"));
        QCOMPARE(int(Box.Icon), Icon);
        QCOMPARE(Box.Text, Text.contains("%1") ? Text.arg(SourcePath) : Text);
        QCOMPARE(Box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(Box.InputsEnabled, "the inputs are enabled before the box shows");
        QCOMPARE(Form->MemoLog->toPlainText(), LogKept ? "line of an earlier run" : QString());
        QCOMPARE(Form->edtOutputFolderName->text(), Name);
        QCOMPARE(EnabledInputs(*Form), AllInputs);
        QVERIFY(QDir(WorkPath("out")).isEmpty());
    }

    // Convert into a profile without Local Folders asks, with Yes and No, No the default: No
    // writes nothing, Yes adds them and converts.
    void questionForAProfileWithoutLocalFolders() {
        WriteFile(WorkPath("src/a.eml"), Message(1));
        WriteFile(WorkPath("p/times.json"), "{}"); // as "thunderbird -CreateProfile" leaves it
        const QString Target = WorkPath("p/Mail/Local Folders");
        const auto Form = MakeForm(SlowMachine());
        TModalCloser Closer(Form.get());

        Convert(*Form, WorkPath("src"), Target);
        QCOMPARE(Closer.Boxes.size(), 1);
        QCOMPARE(Closer.Boxes[0].Title, QString("Quillmere"));
        QCOMPARE(Closer.Boxes[0].Icon, QMessageBox::Question);
        QCOMPARE(Closer.Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(Closer.Boxes[0].Default, QMessageBox::No);
        QVERIFY2(Closer.Boxes[0].Text.contains("has no Local Folders"),
                 qPrintable(Closer.Boxes[0].Text));
        QVERIFY(!QFile::exists(WorkPath("p/prefs.js")));
        QVERIFY(!QFile::exists(Target));
        QVERIFY(LogLines(*Form).last().contains("answer Yes to add them"));

        Closer.Answer = QMessageBox::Yes;
        Convert(*Form, WorkPath("src"), Target);
        QCOMPARE(Closer.Boxes.size(), 2);
        QVERIFY(QFile::exists(WorkPath("p/prefs.js")));
        QVERIFY(QFile::exists(Target + "/Converted"));
        QVERIFY(
            LogLines(*Form).first().startsWith("Local Folders added to Thunderbird's profile: "));
        QCOMPARE(EnabledInputs(*Form), AllInputs);
    }

    void uniqueNameWriteBack_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Kept"); // the part of Name before the stamp
        // The stamped name is longer than the 50 characters that can be typed, and than the
        // 55 that Thunderbird takes: the name is cut to make room for the stamp, and the box
        // shows the result whole.
        QTest::newRow("45 characters")
            << QString(45, QLatin1Char('n')) << QString(39, QLatin1Char('n'));
    }
    void uniqueNameWriteBack() {
        QFETCH(QString, Name);
        QFETCH(QString, Kept);
        WriteFile(WorkPath("src/a.eml"), Message(1));
        QVERIFY(QDir().mkpath(WorkPath("out/" + Name)));
        const auto Form = MakeForm();
        Form->edtOutputFolderName->setText(Name);

        Convert(*Form, WorkPath("src"), WorkPath("out"));

        const QString Used = Form->edtOutputFolderName->text();
        QVERIFY2(QRegularExpression("^" + Kept + "-\\d{8}-\\d{6}$").match(Used).hasMatch(),
                 qPrintable(Used));
        QCOMPARE(LogLines(*Form).first(),
                 QString("Starting Thunderbird mailbox build. Root=\"%1\", Total EML=1").arg(Used));
        QVERIFY(QFileInfo(WorkPath("out/" + Used)).isFile());
    }

    void browse_data() {
        QTest::addColumn<QString>("Button");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<bool>("Accept");
        QTest::newRow("source, chosen") << "btnSourceDir"
                                        << "Select a Source folder" << true;
        QTest::newRow("target, chosen") << "btnTargetDir"
                                        << "Select an Empty Target folder" << true;
        QTest::newRow("source, cancelled") << "btnSourceDir"
                                           << "Select a Source folder" << false;
    }
    void browse() {
        QFETCH(QString, Button);
        QFETCH(QString, Title);
        QFETCH(bool, Accept);
        QVERIFY(QDir().mkpath(WorkPath("picked")));
        const QString Picked = QDir::toNativeSeparators(WorkPath("picked"));
        const auto Form = MakeForm();
        auto* Box = Button == "btnSourceDir" ? Form->edtSourceDir : Form->edtTargetDir;
        Box->setText("before");
        TModalCloser Closer(Form.get(), [&](QFileDialog& Dialog) {
            if (!Accept) {
                Dialog.reject();
                return;
            }
            Dialog.setDirectory(Picked);
            static_cast<QDialog&>(Dialog).accept(); // QFileDialog's own accept, by dispatch
        });

        QTest::mouseClick(Form->findChild<QPushButton*>(Button), Qt::LeftButton);

        QCOMPARE(Closer.DialogTitles, QStringList(Title));
        QCOMPARE(Box->text(), Accept ? Picked : QString("before"));
    }

    // Labels show file names and paths as they are, never as markup.
    void labelsArePlainText() {
        const auto Form = MakeForm();
        for (QLabel* Label : Form->findChildren<QLabel*>())
            if (Label != Form->Image1) // the picture
                QVERIFY2(Label->textFormat() == Qt::PlainText, qPrintable(Label->objectName()));
#ifndef _WIN32 // "<" and ">" are no characters of a Windows file name
        WriteFile(WorkPath("src/<b>x<i>.eml"), Message(1));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        Convert(*Form, WorkPath("src"), WorkPath("out"));
        QCOMPARE(Form->lblStatus->text(), QString("1 / 1: <b>x<i>.eml"));
        QCOMPARE(Form->lblStatus->textFormat(), Qt::PlainText);
#endif
    }

    // A folder dragged from the file manager onto a box fills it; a file does not.
    void dropFolder() {
        QVERIFY(QDir().mkpath(WorkPath("Export")));
        WriteFile(WorkPath("note.eml"), Message(1));
        const auto Form = MakeForm();
        const auto Drop = [&](QLineEdit* Box, const QString& Path) {
            QMimeData Data;
            Data.setUrls({QUrl::fromLocalFile(Path)});
            const QPoint At = Box->rect().center();
            QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Box, &Enter);
            if (!Enter.isAccepted())
                return false;
            QDropEvent Dropped(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Box, &Dropped);
            return true;
        };
        QVERIFY(Drop(Form->edtSourceDir, WorkPath("Export")));
        QCOMPARE(Form->edtSourceDir->text(), QDir::toNativeSeparators(WorkPath("Export")));
        QVERIFY(Drop(Form->edtTargetDir, WorkPath("Export")));
        QCOMPARE(Form->edtTargetDir->text(), QDir::toNativeSeparators(WorkPath("Export")));
        Form->edtTargetDir->clear();
        Drop(Form->edtTargetDir, WorkPath("note.eml"));
        QCOMPARE(Form->edtTargetDir->text(), QString());
    }

    // A close request during a run stops it, as Stop does: the window stays on screen until
    // the run has removed what it staged and the inputs are back, and only then does the
    // message loop end. Nothing is written.
    void closeDuringRun() {
        for (int I = 1; I <= 3; ++I)
            WriteFile(WorkPath(QString("src/m%1.eml").arg(I)), Message(I));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        const auto Form = MakeForm(SlowMachine());
        Form->edtSourceDir->setText(WorkPath("src"));
        Form->edtTargetDir->setText(WorkPath("out"));

        bool VisibleAfterRun = false;
        QStringList EnabledAfterRun;
        QString LastLogLine;
        QTimer::singleShot(0, [&] {
            // Handled by the run's first pass over pending events.
            QTimer::singleShot(0, [&] { Form->close(); });
            QTest::mouseClick(Form->btnImport, Qt::LeftButton);
            VisibleAfterRun = Form->isVisible();
            EnabledAfterRun = EnabledInputs(*Form);
            LastLogLine = LogLines(*Form).last();
        });
        bool TimedOut = false;
        QTimer::singleShot(10000, [&] {
            TimedOut = true;
            QCoreApplication::exit(1);
        });

        const int ExitCode = QCoreApplication::exec();

        QVERIFY2(!TimedOut, "the message loop did not end after the run");
        QCOMPARE(ExitCode, 0);
        QVERIFY(VisibleAfterRun);
        QCOMPARE(EnabledAfterRun, AllInputs);
        QCOMPARE(LastLogLine, QString("Stopped: nothing was written."));
        QVERIFY(
            QDir(WorkPath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // During a run Convert is Stop, the one input enabled: a click stops the run without a
    // question, nothing is written, and the button is Convert again.
    void stopDuringRun() {
        for (int I = 1; I <= 3; ++I)
            WriteFile(WorkPath(QString("src/m%1.eml").arg(I)), Message(I));
        WriteFile(WorkPath("src/Sub/s.eml"), Message(4));
        QVERIFY(QDir().mkpath(WorkPath("out")));
        const auto Form = MakeForm(SlowMachine());
        Form->edtSourceDir->setText(WorkPath("src"));
        Form->edtTargetDir->setText(WorkPath("out"));

        TModalCloser Closer(Form.get());
        QString CaptionDuringRun;
        QStringList EnabledDuringRun;
        QTimer::singleShot(0, [&] {
            // Handled by the run's first pass over pending events.
            QTimer::singleShot(0, [&] {
                CaptionDuringRun = Form->btnImport->text();
                EnabledDuringRun = EnabledInputs(*Form);
                QTest::mouseClick(Form->btnImport, Qt::LeftButton);
            });
            QTest::mouseClick(Form->btnImport, Qt::LeftButton); // returns after the run
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });

        QCOMPARE(QCoreApplication::exec(), 0);

        QCOMPARE(CaptionDuringRun, QString("Stop"));
        QCOMPARE(EnabledDuringRun, QStringList{"btnImport"});
        QCOMPARE(Closer.Boxes.size(), 0);
        QCOMPARE(LogLines(*Form).last(), QString("Stopped: nothing was written."));
        QCOMPARE(Form->btnImport->text(), QString("Convert"));
        QCOMPARE(EnabledInputs(*Form), AllInputs);
        QVERIFY(
            QDir(WorkPath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void exitEndsTheLoop() {
        const auto Form = MakeForm();
        QTimer::singleShot(0, [&] { Form->About1->trigger(); });
        bool TimedOut = false;
        QTimer::singleShot(10000, [&] {
            TimedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!TimedOut);
    }

    // The last resort: an error that escapes event delivery reaches the error box through
    // the application's dispatch, and the program goes on.
    void errorEscapingDispatch() {
        class TThrowing : public QObject {
        public:
            bool event(QEvent* Event) override {
                if (Event->type() == QEvent::User)
                    throw EQuillmereError("Thrown while handling an event");
                return QObject::event(Event);
            }
        } Receiver;
        const auto Form = MakeForm(); // sets the application title
        TModalCloser Closer(Form.get());
        QEvent Event(QEvent::User);

        QCoreApplication::sendEvent(&Receiver, &Event);

        QCOMPARE(Closer.Boxes.size(), 1);
        QCOMPARE(Closer.Boxes[0].Title, QString("Quillmere"));
        QCOMPARE(Closer.Boxes[0].Text, QString("Thrown while handling an event."));
        QCOMPARE(Closer.Boxes[0].Icon, QMessageBox::Critical);
        QCOMPARE(Closer.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

int main(int argc, char** argv) {
    // The Qt folder dialog, which the test can answer, also where a native one exists.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TQuillmereApplication Application(argc, argv);
    TestUnit1 Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_Unit1.moc"
