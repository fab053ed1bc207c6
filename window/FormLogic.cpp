#include "window/FormLogic.h"

#include "app/ConversionPlan.h"
#include "app/ConversionSteps.h"
#include "builder/walk/ZipFolders.h"
#include "filesystem/Error.h"
#include "filesystem/FileSystem.h"
#include "text/VisibleText.h"

#include <cmath>
#include <utility>

int ProgressPercent(std::int32_t Current, std::int32_t Total) {
    // std::nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<int>(std::nearbyint(Current * 100.0 / Total));
}

std::string ProgressStatusText(std::int32_t Current, std::int32_t Total, const std::string& Path) {
    return std::to_string(Current) + " / " + std::to_string(Total) + ": " +
           VisibleText(ExtractFileName(Path));
}

TFormLogic::TFormLogic(TFormView& View, TConversionServices Services)
    : FView(View), FServices(std::move(Services)) {}

void TFormLogic::ShowError(const std::exception& Error) noexcept {
    ShowErrorText(Error.what());
}

void TFormLogic::ShowErrorText(const std::string& Message) noexcept {
    try {
        FView.ShowErrorBox(ErrorBoxText(Message));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

void TFormLogic::FormCreate() {
    FView.SetText(TComponent::Form1, ApplicationTitle);
    FView.SetText(TComponent::lblSourceDir, "Source Directory:");
    FView.SetText(TComponent::lblTargetDir, "Target Directory:");
    FView.SetText(TComponent::edtSourceDir, "");
    FView.SetHint(TComponent::edtSourceDir, "Folder containing the EML files to convert.");
    FView.SetText(TComponent::edtTargetDir, "");
    FView.SetHint(TComponent::edtTargetDir, "Destination folder for converted mail (best placed "
                                            "in Thunderbird\u2019s Local Folders).");
    FView.SetText(TComponent::chkMarkRead, "Mark converted messages as read");
    FView.SetHint(TComponent::chkMarkRead,
                  "Every converted message arrives as read in Thunderbird (placeholders for "
                  "files that could not be used stay unread). Otherwise each message keeps the "
                  "state its file gives it, most often unread.");
    FView.SetChecked(TComponent::chkMarkRead, false);
    // Until the first run the status line says what to do, and no empty bar stands below it
    // looking like a text box.
    FView.SetText(TComponent::lblStatus, ReadyStatusText);
    FView.SetVisible(TComponent::ProgressBar1, false);
    ClearLog();
    FView.SetText(TComponent::btnImport, ConvertCaption);
    FView.SetText(TComponent::btnSourceDir, "Browse");
    FView.SetText(TComponent::btnTargetDir, "Browse");
    FView.SetVisible(TComponent::pnlAbout, false);
    FView.SetText(TComponent::btnClose, "Close");
    FView.SetText(TComponent::lblAboutTitle, ApplicationTitle);
    FView.SetText(TComponent::lblInstruction1, ApplicationTitle);
    FView.SetText(TComponent::lblInstruction2,
                  "Automatically converts EML files into Thunderbird\u2011compatible folders.");
    FView.SetText(TComponent::lblCopyright,
                  "Copyright \u00a9 2026 The Quillmere developers. MIT License.");
    FView.SetText(TComponent::Label2,
                  "1. Specify source directory containing EML files and folders to import");
    FView.SetText(TComponent::Label3,
                  "2. Choose a directory to save converted Thunderbird mailboxes (Local Folders)");
    FView.SetText(TComponent::Label1, "3. Click Convert button to start the conversion");
    FView.SetText(TComponent::About1, "Exit");
    FView.SetText(TComponent::About2, "About");

    // May raise (a profile path with characters no path may hold): then the name, its label
    // and the version line stay unset and the target box stays empty.
    const std::optional<TDefaultTarget> Target = FindDefaultTarget(FServices);

    FView.SetHint(TComponent::edtOutputFolderName,
                  "This will be the main folder name in Thunderbird for all converted mail. You "
                  "may leave it unchanged.");
    FView.SetText(TComponent::edtOutputFolderName, "Converted");
    FView.SetText(TComponent::lblOutputFolderName, "Main Folder:");
    FView.SetText(TComponent::lblVersion, "Software version: " + FServices.VersionString());
    if (!Target)
        return;
    FView.SetText(TComponent::edtTargetDir, Target->Dir);
    // Convert offers to add the Local Folders of a fresh profile.
    if (Target->ProfileWithoutLocalFolders)
        ShowLogLines({NoLocalFoldersText(*Target->ProfileWithoutLocalFolders) +
                      ": Convert offers to add them."});
}

void TFormLogic::SetInputsEnabled(bool Enabled) {
    for (const TComponent Input :
         {TComponent::edtSourceDir, TComponent::edtTargetDir, TComponent::edtOutputFolderName,
          TComponent::chkMarkRead, TComponent::btnImport, TComponent::btnSourceDir,
          TComponent::btnTargetDir, TComponent::About1, TComponent::About2})
        FView.SetEnabled(Input, Enabled);
    FInputsEnabled = Enabled;
}

void TFormLogic::ctrEnable() {
    SetInputsEnabled(true);
}

void TFormLogic::ctrDisable() {
    SetInputsEnabled(false);
}

void TFormLogic::About1Click() {
    if (!TakesInput())
        return;
    FView.Terminate();
}

void TFormLogic::About2Click() {
    if (!TakesInput())
        return;
    ctrDisable();
    FView.SetVisible(TComponent::pnlAbout, true);
    FAboutShown = true;
}

void TFormLogic::btnCloseClick() {
    if (!FAboutShown)
        return;
    FView.SetVisible(TComponent::pnlAbout, false);
    FAboutShown = false;
    ctrEnable();
}

void TFormLogic::btnImportClick() {
    if (FConverting) { // the button is Stop now
        FStop.Request();
        return;
    }
    if (!TakesInput())
        return;
    TConversionRequest Request;
    Request.Source = FView.Text(TComponent::edtSourceDir);
    Request.Target = FView.Text(TComponent::edtTargetDir);
    Request.RootName = FView.Text(TComponent::edtOutputFolderName);
    Request.HomeFolder = FServices.HomeFolder(); // "~/Mail" as the file dialogs read it
    // The rule of quillmere-convert --mark-read.
    if (FView.Checked(TComponent::chkMarkRead))
        Request.ReadMark = TReadMark::MarkRead;
    Request.WhileCounting = [this] { WhileCounting(); };
    Request.Stop = &FStop;
    const TConversionResult Result = RunConversionPlan(Request, FServices, *this);
    switch (Result.End) {
    case TConversionEnd::Completed:
        if (Result.RestartHint) {
            AppendLogLine(*Result.RestartHint);
            ShowPending();
            FView.SetText(TComponent::lblStatus, *Result.RestartHint);
        }
        // Folders were passed over: that stays in sight, over the hint the log keeps.
        if (Result.Incomplete)
            FView.SetText(TComponent::lblStatus, *Result.Incomplete);
        return;
    case TConversionEnd::NameRefused:
        FView.ShowMessage(Result.Message);
        return;
    case TConversionEnd::Stopped: // asked for: said in the log, no error box
        AppendLogLine(Result.Message);
        ShowPending();
        FView.SetText(TComponent::lblStatus, Result.Message);
        return;
    case TConversionEnd::LocalFoldersDeclined:
        // The user was told why and what to do.
        return;
    case TConversionEnd::NoTarget:
        // Never: the target box is always given, as it is.
    case TConversionEnd::TargetFailed:
    case TConversionEnd::NameFailed:
    case TConversionEnd::LocalFoldersFailed:
    case TConversionEnd::RunFailed:
        break;
    }
    ShowErrorText(Result.Message);
}

void TFormLogic::RootNameSettled(const std::string& Name) {
    FView.SetText(TComponent::edtOutputFolderName, Name);
}

bool TFormLogic::AddLocalFolders(const std::string& ProfileDir) {
    const std::string Missing = NoLocalFoldersText(ProfileDir);
    // A running Thunderbird writes its own prefs.js over any change when it ends.
    if (FServices.ProfileInUse(ProfileDir)) {
        FView.ShowMessage(Missing + ": close Thunderbird, then press Convert to add them.");
        return false;
    }
    if (!FView.AskYesNo(Missing + ".\r\n\r\nAdd Local Folders to this profile now, as Thunderbird "
                                  "adds them when it sets up a mail account? Its prefs.js is "
                                  "kept as a backup copy.")) {
        const std::string Line =
            Missing + ": press Convert and answer Yes to add them, or choose another target.";
        ShowLogLines({Line});
        FView.SetText(TComponent::lblStatus, Line);
        return false;
    }
    return true;
}

void TFormLogic::RunStarting() {
    ctrDisable();
    // The one input a run takes: Convert becomes Stop.
    FView.SetText(TComponent::btnImport, StopCaption);
    FView.SetEnabled(TComponent::btnImport, true);
    FStop.Clear();
    FView.SetProgress(0);
    FView.SetVisible(TComponent::ProgressBar1, true);
    ClearLog();
    FConverting = true;
    FProgress = TRunProgress();
    FLogLines.clear();
    const TTime Start = FServices.Clock->SteadyNow();
    FLastDisplay = Start - DisplayInterval; // the first file is shown at once
    FLastMessages = Start;
}

void TFormLogic::Line(const std::string& Line, TRunLine /*Kind*/) {
    AppendLogLine(Line);
}

void TFormLogic::Progress(std::int32_t Current, std::int32_t Total, const std::string& Path,
                          std::uint64_t /*BytesRead*/) {
    ShowProgress(Current, Total, Path);
}

void TFormLogic::RunEnded() noexcept {
    // Whether the run completed or failed, what it left to show is shown (the last file and
    // 100 %), and the inputs come back before anything else is shown.
    try {
        ShowPending();
        FView.SetText(TComponent::btnImport, ConvertCaption);
    } catch (...) {
        // The window could not take it; the error of the run, if any, follows.
    }
    FConverting = false;
    ctrEnable();
}

void TFormLogic::btnSourceDirClick() {
    if (!TakesInput())
        return;
    PickFolder("Select a Source folder", TComponent::edtSourceDir);
}

void TFormLogic::btnTargetDirClick() {
    if (!TakesInput())
        return;
    PickFolder("Select an Empty Target folder", TComponent::edtTargetDir);
}

void TFormLogic::PickFolder(const std::string& Title, TComponent Box) {
    std::string Folder;
    if (FView.PickFolder(Title, Folder))
        FView.SetText(Box, Folder);
}

void TFormLogic::FolderDropped(TComponent Box, const std::string& Path) {
    if (!TakesInput())
        return;
    if (Box != TComponent::edtSourceDir && Box != TComponent::edtTargetDir)
        return;
    // A zip archive is a source too: it converts as the folder it stands for.
    const bool ZipSource = Box == TComponent::edtSourceDir && IsZipName(Path) && FileExists(Path);
    if (!Path.empty() && (DirectoryExists(Path) || ZipSource))
        FView.SetText(Box, Path);
}

bool TFormLogic::CloseQuery() {
    if (!FConverting)
        return true;
    // The run stops, as Stop stops it; the window stays until the run has removed what it
    // staged and shown how it ended, and the message loop ends then.
    FStop.Request();
    FCloseRequested = true;
    return false;
}

void TFormLogic::EndIfCloseRequested() noexcept {
    if (!FCloseRequested || FConverting)
        return;
    FCloseRequested = false;
    FView.Terminate();
}

void TFormLogic::AppendLogLine(const std::string& Message) {
    // A message that holds line breaks would spread over several lines of the log and look
    // like several messages; each break is shown as a space instead.
    FLogLines.push_back(FlattenLineBreaks(Message, " "));
}

void TFormLogic::ShowProgress(std::int32_t Current, std::int32_t Total, const std::string& Path) {
    FProgress.Current = Current;
    FProgress.Total = Total;
    FProgress.Path = Path;
    FProgress.Shown = false;
    const TTime Now = FServices.Clock->SteadyNow();
    if (Now - FLastDisplay >= DisplayInterval) {
        FLastDisplay = Now;
        ShowPending();
    }
    HandleMessagesWhenDue(Now);
}

void TFormLogic::WhileCounting() {
    HandleMessagesWhenDue(FServices.Clock->SteadyNow());
}

void TFormLogic::HandleMessagesWhenDue(TTime Now) {
    if (Now - FLastMessages < MessageInterval)
        return;
    FLastMessages = Now;
    // The window repaints what was shown and reacts to the user here.
    FView.ProcessMessages();
}

void TFormLogic::ShowPending() {
    if (!FLogLines.empty()) {
        ShowLogLines(FLogLines);
        FLogLines.clear();
    }
    if (FProgress.Shown)
        return;
    if (FProgress.Total > 0)
        FView.SetProgress(ProgressPercent(FProgress.Current, FProgress.Total));
    FView.SetText(TComponent::lblStatus,
                  ProgressStatusText(FProgress.Current, FProgress.Total, FProgress.Path));
    FProgress.Shown = true;
}

void TFormLogic::ClearLog() {
    FView.ClearLog();
    FLogHasLines = false;
}

void TFormLogic::ShowLogLines(const std::vector<std::string>& Lines) {
    // Every message is a line of its own, an empty one included: a break before each line
    // but the log's first. One text for the batch: the view lays out and scrolls once.
    std::string Text;
    for (const std::string& Line : Lines) {
        if (FLogHasLines)
            Text += LogLineBreak;
        Text += Line;
        FLogHasLines = true;
    }
    FView.AppendLog(Text);
}
