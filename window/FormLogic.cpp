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

std::string ProgressStatusText(std::int32_t Current, std::int32_t Total, const std::string& Path,
                               TLanguage Language) {
    return Text(Language, TTextId::ProgressStatus,
                {std::int64_t{Current}, std::int64_t{Total}, VisibleText(ExtractFileName(Path))});
}

TFormLogic::TFormLogic(TFormView& View, TConversionServices Services)
    : FView(View), FServices(std::move(Services)), FLanguage(FServices.Language()) {}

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
    FView.SetText(TComponent::lblSourceDir, Say(TTextId::SourceDirCaption));
    FView.SetText(TComponent::lblTargetDir, Say(TTextId::TargetDirCaption));
    FView.SetText(TComponent::edtSourceDir, "");
    FView.SetHint(TComponent::edtSourceDir, Say(TTextId::SourceDirHint));
    FView.SetText(TComponent::edtTargetDir, "");
    FView.SetHint(TComponent::edtTargetDir, Say(TTextId::TargetDirHint));
    FView.SetText(TComponent::chkMarkRead, Say(TTextId::MarkReadCaption));
    FView.SetHint(TComponent::chkMarkRead, Say(TTextId::MarkReadHint));
    FView.SetChecked(TComponent::chkMarkRead, false);
    // Until the first run the status line says what to do, and no empty bar stands below it
    // looking like a text box.
    FView.SetText(TComponent::lblStatus, Say(TTextId::ReadyStatus));
    FView.SetVisible(TComponent::ProgressBar1, false);
    ClearLog();
    FView.SetText(TComponent::btnImport, Say(TTextId::ConvertCaption));
    FView.SetText(TComponent::btnSourceDir, Say(TTextId::BrowseCaption));
    FView.SetText(TComponent::btnTargetDir, Say(TTextId::BrowseCaption));
    FView.SetVisible(TComponent::pnlAbout, false);
    FView.SetText(TComponent::btnClose, Say(TTextId::CloseCaption));
    FView.SetText(TComponent::lblAboutTitle, ApplicationTitle);
    FView.SetText(TComponent::lblInstruction1, ApplicationTitle);
    FView.SetText(TComponent::lblInstruction2, Say(TTextId::HeaderLine));
    FView.SetText(TComponent::lblCopyright, Say(TTextId::Copyright));
    FView.SetText(TComponent::Label2, Say(TTextId::HowToSource));
    FView.SetText(TComponent::Label3, Say(TTextId::HowToTarget));
    FView.SetText(TComponent::Label1, Say(TTextId::HowToConvert));
    FView.SetText(TComponent::About1, Say(TTextId::MenuExit));
    FView.SetText(TComponent::About2, Say(TTextId::MenuAbout));

    // May raise (a profile path with characters no path may hold): then the name, its label
    // and the version line stay unset and the target box stays empty.
    const std::optional<TDefaultTarget> Target = FindDefaultTarget(FServices);

    FView.SetHint(TComponent::edtOutputFolderName, Say(TTextId::MainFolderHint));
    FView.SetText(TComponent::edtOutputFolderName, DefaultRootName);
    FView.SetText(TComponent::lblOutputFolderName, Say(TTextId::MainFolderCaption));
    FView.SetText(TComponent::lblVersion, Say(TTextId::VersionLine, {FServices.VersionString()}));
    if (!Target)
        return;
    FView.SetText(TComponent::edtTargetDir, Target->Dir);
    // Convert offers to add the Local Folders of a fresh profile.
    if (Target->ProfileWithoutLocalFolders)
        ShowLogLines({Say(TTextId::NoLocalFoldersOffer, {*Target->ProfileWithoutLocalFolders})});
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
    Request.Language = FLanguage;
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
    // A running Thunderbird writes its own prefs.js over any change when it ends.
    if (FServices.ProfileInUse(ProfileDir)) {
        FView.ShowMessage(Say(TTextId::NoLocalFoldersCloseThunderbird, {ProfileDir}));
        return false;
    }
    if (!FView.AskYesNo(Say(TTextId::NoLocalFoldersQuestion, {ProfileDir}))) {
        const std::string Line = Say(TTextId::NoLocalFoldersDeclined, {ProfileDir});
        ShowLogLines({Line});
        FView.SetText(TComponent::lblStatus, Line);
        return false;
    }
    return true;
}

void TFormLogic::RunStarting() {
    ctrDisable();
    // The one input a run takes: Convert becomes Stop.
    FView.SetText(TComponent::btnImport, Say(TTextId::StopCaption));
    FView.SetEnabled(TComponent::btnImport, true);
    FStop.Clear();
    FView.SetProgress(0);
    FView.SetVisible(TComponent::ProgressBar1, true);
    ClearLog();
    FConverting = true;
    FProgress = TRunProgress();
    FLogLines.clear();
    const TTime Start = FServices.Clock->SteadyNow();
    FLastDisplay = Start - DisplayInterval; // the first file is shown at once, with the
    FLastLog = Start - LogInterval;         // lines before it
    FLastMessages = Start;
}

void TFormLogic::Line(const TUserLine& Line, TRunLine /*Kind*/) {
    AppendLogLine(Line.In(FLanguage));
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
        FView.SetText(TComponent::btnImport, Say(TTextId::ConvertCaption));
    } catch (...) {
        // The window could not take it; the error of the run, if any, follows.
    }
    FConverting = false;
    ctrEnable();
}

void TFormLogic::btnSourceDirClick() {
    if (!TakesInput())
        return;
    PickFolder(Say(TTextId::PickSourceTitle), TComponent::edtSourceDir);
}

void TFormLogic::btnTargetDirClick() {
    if (!TakesInput())
        return;
    PickFolder(Say(TTextId::PickTargetTitle), TComponent::edtTargetDir);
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
        ShowPending(Now);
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

void TFormLogic::ShowPending(std::optional<TTime> Now) {
    if (!FLogLines.empty() && (!Now || *Now - FLastLog >= LogInterval)) {
        if (Now)
            FLastLog = *Now;
        ShowLogLines(FLogLines);
        FLogLines.clear();
    }
    if (FProgress.Shown)
        return;
    if (FProgress.Total > 0) {
        // The bar moves by whole percents: at most a hundred changes in a run of any length.
        const int Percent = ProgressPercent(FProgress.Current, FProgress.Total);
        if (Percent != FProgress.Percent)
            FView.SetProgress(Percent);
        FProgress.Percent = Percent;
    }
    FView.SetText(TComponent::lblStatus, ProgressStatusText(FProgress.Current, FProgress.Total,
                                                            FProgress.Path, FLanguage));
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
