#pragma once
// What the main window does, independent of the toolkit that draws it: the texts (from the
// catalogue, i18n/UserText.h, in the user's language) and defaults set at start-up, the Convert
// command with its progress, status line and log (and the offer to add Local Folders to a
// Thunderbird profile that has none), the About panel, Exit, the Browse buttons, a folder dropped
// onto a box, Stop and a close request during a run, and the error box text. Each window (the Qt
// one, the Win32 one) is a thin view that implements TFormView and calls the handlers of TFormLogic
// from its events.

#include "app/ConversionPlan.h"
#include "app/ConversionSteps.h"
#include "builder/walk/ThunderbirdMailboxBuilder.h"
#include "i18n/UserText.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The components of the window's design; each view maps them to its own controls of the same
// name (ComponentOf, window/ComponentOf.h). The logic reads or changes those up to About2;
// Form1 is the window itself (its caption). The panels, the picture and the status bar after
// them only the layout places (window/WindowLayout.h).
enum class TComponent {
    Form1,
    MemoLog,
    pnlAbout,
    btnClose,
    lblAboutTitle,
    lblVersion,
    lblOutputFolderName,
    edtOutputFolderName,
    edtSourceDir,
    lblSourceDir,
    lblTargetDir,
    edtTargetDir,
    ProgressBar1,
    btnImport,
    btnTargetDir,
    btnSourceDir,
    lblStatus,
    chkMarkRead,     // "Mark converted messages as read"
    lblInstruction1, // the header's two lines
    lblInstruction2,
    lblCopyright, // the About panel's fixed lines
    Label1,
    Label2,
    Label3,
    About1, // menu "Exit"
    About2, // menu "About"
    pnlTop, // the header, with the picture Image1
    Image1,
    pnlMain, // the rows: Panel2, Panel3, Panel1, then the check box, the status line, pnlBottom
    Panel2,
    Panel3,
    Panel1,
    pnlBottom, // the bar and Convert
    pnlLog,    // the log, and the About panel over it
    StatusBar1,
};

// The window as the logic sees it. Texts are UTF-8, and every text it shows comes from the
// logic: a view has none of its own (what it needs besides, the names of its message boxes'
// buttons and its own errors, it takes from TFormLogic::Say). A caption may hold an access key, "&"
// before its letter ("変換(&C)"), which the view shows as its toolkit does; "&&" is an "&". No call
// raises, except PickFolder when the system's dialog fails and ProcessMessages for an error of a
// handler it ran.
class TFormView {
public:
    virtual ~TFormView() = default;

    virtual std::string Text(TComponent Component) const = 0;
    // Caption of a label, button, menu item or the window, text of an edit box. A text set
    // here is kept whole, also beyond the length limit that applies to typing.
    virtual void SetText(TComponent Component, const std::string& Text) = 0;
    virtual void SetHint(TComponent Component, const std::string& Hint) = 0;
    virtual void SetEnabled(TComponent Component, bool Enabled) = 0;
    virtual void SetVisible(TComponent Component, bool Visible) = 0;
    // Whether a check box is ticked, and ticking or clearing it.
    virtual bool Checked(TComponent Component) const = 0;
    virtual void SetChecked(TComponent Component, bool Checked) = 0;

    virtual void ClearLog() = 0;
    // Adds Text at the end of the log as it is, and shows its last line. The form logic
    // decides the lines: Text starts with a line break unless it is the log's first text,
    // and its lines are parted by LogLineBreak.
    virtual void AppendLog(const std::string& Text) = 0;
    virtual void SetProgress(int Percent) = 0;

    // The plain message box: application title as caption, no icon, OK; returns when closed.
    virtual void ShowMessage(const std::string& Text) = 0;
    // The error box: application title as caption, error icon, OK; returns when closed.
    virtual void ShowErrorBox(const std::string& Text) = 0;
    // The question box: application title as caption, question icon, Yes and No (the
    // default); true when the user chose Yes.
    virtual bool AskYesNo(const std::string& Text) = 0;
    // The system's folder picker with Title; true and the full path when the user chose a
    // folder, false when cancelled.
    virtual bool PickFolder(const std::string& Title, std::string& Folder) = 0;
    // Handles every pending window message (repaints included) and returns when none is
    // left.
    virtual void ProcessMessages() = 0;
    // Asks the message loop to end once control is back in it.
    virtual void Terminate() = 0;
};

// How lines of the log are parted: CR LF, as the Windows edit box wants them; Qt's text
// document reads it as one break too.
inline constexpr const char* LogLineBreak = "\r\n";

// The application title: window caption, About title, caption of every message box. A
// name, the same in every language.
inline constexpr const char* ApplicationTitle = "Quillmere";
inline constexpr int OutputFolderNameMaxLength = 50; // what can be typed into the name box
// The main folder's name until the user types another: a folder name, which Thunderbird
// shows as it is, the same in every language.
inline constexpr const char* DefaultRootName = "Converted";

// During a run the window handles its messages (moves, clicks, closing, repaints) at most
// every MessageInterval, also while the files are counted, shows the current file and the
// bar at most every DisplayInterval, and adds the new log lines at most every LogInterval,
// with a showing of the file. All are far cheaper than the work of the widgets for every
// file; an addition to the log costs the most (the Win32 edit box under wine takes about
// 15 ms for one, scrolling sideways and back), so it comes less often, with more lines.
// The last state of a run, every log line included, is always shown.
inline constexpr std::chrono::milliseconds MessageInterval{15};
inline constexpr std::chrono::milliseconds DisplayInterval{25};
inline constexpr std::chrono::milliseconds LogInterval{500};

// Bar position for file Current of Total: Current * 100 / Total rounded to the nearest
// whole number, halves to the even neighbour (1 of 8 gives 12, 3 of 8 gives 38).
int ProgressPercent(std::int32_t Current, std::int32_t Total);
// The status line for file Current of Total at Path: "3 / 8: note.eml" in English.
std::string ProgressStatusText(std::int32_t Current, std::int32_t Total, const std::string& Path,
                               TLanguage Language = TLanguage::English);

class TFormLogic : private TConversionFront {
public:
    explicit TFormLogic(TFormView& View, TConversionServices Services = {});

    // The handlers; each may raise. A view calls them through Run. A command that arrives
    // while the inputs are disabled or a run is on (a posted message, a click queued before
    // the switch) is ignored here, so that no view needs to check.
    void FormCreate();
    void About1Click();   // menu "Exit"
    void About2Click();   // menu "About"
    void btnCloseClick(); // About panel's "Close"
    // "Convert"; during a run the same button is "Stop": it stops the run at once, without a
    // question, and the run leaves nothing in the target ("Stopped: nothing was written.").
    void btnImportClick();
    void btnSourceDirClick(); // "Browse" beside the source box
    void btnTargetDirClick(); // "Browse" beside the target box
    // A folder dropped onto the source or target box fills that box while the inputs are
    // enabled; anything that is not a directory is ignored.
    void FolderDropped(TComponent Box, const std::string& Path);
    // Whether commands and dropped folders are taken now: the inputs are enabled and no run
    // is on. A view shows it to the user while a folder is dragged over a box.
    bool TakesInput() const { return FInputsEnabled && !FConverting; }

    // The window asks whether it may close now: not during a run. A close request during
    // a run stops it, as Stop does (the user asked to leave), and is kept; once the handler
    // that runs it is done, whatever it showed at its end, the message loop is asked to end
    // (Run).
    bool CloseQuery();

    // Enable / disable, in this order, the three boxes, the check box, Convert, both Browse
    // buttons and both menu items (during a run Convert, as Stop, is enabled again). They do not
    // count: one ctrEnable undoes any number of ctrDisable.
    void ctrEnable();
    void ctrDisable();

    bool Converting() const { return FConverting; }
    // The language the window speaks, chosen once (TConversionServices::Language).
    TLanguage Language() const { return FLanguage; }
    // The text of Id in the window's language.
    std::string Say(TTextId Id, std::initializer_list<TTextValue> Values = {}) const {
        return Text(FLanguage, Id, Values);
    }
    bool InputsEnabled() const { return FInputsEnabled; }

    // Runs a handler and shows whatever error escapes it in the error box.
    template <typename TAction> void Run(TAction&& Action) noexcept {
        try {
            Action();
        } catch (const std::exception& Error) {
            ShowError(Error);
        } catch (...) {
            ShowError(std::runtime_error(Say(TTextId::UnexpectedError)));
        }
        EndIfCloseRequested();
    }
    // The error box for Error; the full-stop rule applied. Never raises.
    void ShowError(const std::exception& Error) noexcept;

private:
    // TConversionFront: the window's side of the conversion plan. The Local Folders question
    // is asked in a box; a run disables the inputs, shows its lines in the log and its
    // progress in the bar and the status line, and enables the inputs again.
    void RootNameSettled(const std::string& Name) override;
    bool AddLocalFolders(const std::string& ProfileDir) override;
    void RunStarting() override;
    void Line(const TUserLine& Line, TRunLine Kind) override;
    void Progress(std::int32_t Current, std::int32_t Total, const std::string& Path,
                  std::uint64_t BytesRead) override;
    void RunEnded() noexcept override;

    void ShowErrorText(const std::string& Message) noexcept;
    // Asks the message loop to end when a close request came during a run now over.
    void EndIfCloseRequested() noexcept;
    void SetInputsEnabled(bool Enabled);
    // What a run has to show: log lines are kept until the next showing, of the progress
    // only the latest.
    struct TRunProgress {
        std::int32_t Current = 0;
        std::int32_t Total = 0;
        std::string Path;
        bool Shown = true;
        int Percent = 0; // what the bar shows
    };
    using TTime = std::chrono::steady_clock::time_point;

    void ClearLog();
    // Adds Lines to the log, each a line of its own.
    void ShowLogLines(const std::vector<std::string>& Lines);
    void AppendLogLine(const std::string& Message);
    void ShowProgress(std::int32_t Current, std::int32_t Total, const std::string& Path);
    void WhileCounting();
    void HandleMessagesWhenDue(TTime Now);
    // Shows the progress not shown yet and the log lines kept: all of them, or during the
    // run (Now given) the lines only once LogInterval has passed since the last ones.
    void ShowPending(std::optional<TTime> Now = std::nullopt);
    void PickFolder(const std::string& Title, TComponent Box);

    TFormView& FView;
    TConversionServices FServices;
    TLanguage FLanguage;
    bool FConverting = false;
    bool FCloseRequested = false; // the window was asked to close during the run
    TStopRequest FStop;           // Stop was clicked, or the window closed, during the run
    bool FInputsEnabled = true;
    bool FAboutShown = false;
    TRunProgress FProgress;
    std::vector<std::string> FLogLines; // not yet shown
    bool FLogHasLines = false;          // the log holds at least one line (possibly empty)
    TTime FLastDisplay;
    TTime FLastLog;
    TTime FLastMessages;
};
