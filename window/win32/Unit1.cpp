#include "window/win32/Unit1.h"

#include "filesystem/Error.h"
#include "filesystem/WideText_windows.h"
#include "window/ComponentOf.h"
#include "window/WindowLayout.h"
#include "window/win32/ComPtr.h"
#include "window/win32/ControlIds.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

// The window of a control: the top-level window holds the TForm1 in its user data.
TForm1* FormOf(HWND Window) {
    const HWND Root = GetAncestor(Window, GA_ROOT);
    return Root ? reinterpret_cast<TForm1*>(GetWindowLongPtrW(Root, GWLP_USERDATA)) : nullptr;
}

std::wstring WindowText(HWND Window) {
    const int Length = GetWindowTextLengthW(Window);
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    const int Copied = GetWindowTextW(Window, Text.data(), Length + 1);
    Text.resize(static_cast<std::size_t>(std::max(Copied, 0)));
    return Text;
}

} // namespace

// The header is white with black text, as designed, unless high contrast is on: then it
// takes the system's window colours as the rest of the window takes its colours.
bool TForm1::HighContrastOn() {
    HIGHCONTRASTW Setting{};
    Setting.cbSize = sizeof Setting;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof Setting, &Setting, 0) &&
           (Setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

HBRUSH TForm1::HeaderBrush() const {
    return HighContrastOn() ? GetSysColorBrush(COLOR_WINDOW) : FWhite;
}

// --- window procedures: the edge where no exception may pass into the system's code ---

LRESULT CALLBACK TForm1::FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* Form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (Message == WM_NCCREATE) {
        Form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Form));
        Form->Handle = Window;
    }
    if (!Form)
        return DefWindowProcW(Window, Message, WParam, LParam);
    try {
        return Form->HandleMessage(Message, WParam, LParam);
    } catch (const std::exception& Error) {
        Form->FLogic.ShowError(Error);
    } catch (...) {
        Form->FLogic.ShowError(std::runtime_error(Form->FLogic.Say(TTextId::UnexpectedError)));
    }
    return 0;
}

LRESULT CALLBACK TForm1::PanelProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    // Notifications and colour questions of the controls go to the window, which knows them.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        if (HWND Root = GetAncestor(Window, GA_ROOT); Root && Root != Window)
            return SendMessageW(Root, Message, WParam, LParam);
        break;
    case WM_ERASEBKGND:
        if (auto Brush = static_cast<HBRUSH>(GetPropW(Window, PanelBrushProperty))) {
            RECT Client;
            GetClientRect(Window, &Client);
            FillRect(reinterpret_cast<HDC>(WParam), &Client, Brush);
            return 1;
        }
        break;
    case WM_NCDESTROY:
        RemovePropW(Window, PanelBrushProperty);
        break;
    default:
        break;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

LRESULT CALLBACK TForm1::PictureProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_ERASEBKGND)
        return 1; // WM_PAINT fills the whole box
    if (Message != WM_PAINT)
        return DefWindowProcW(Window, Message, WParam, LParam);
    PAINTSTRUCT Paint;
    HDC Target = BeginPaint(Window, &Paint);
    RECT Client;
    GetClientRect(Window, &Client);
    TForm1* Form = FormOf(Window);
    FillRect(Target, &Client,
             Form ? Form->HeaderBrush() : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (Form)
        Form->FPicture.Draw(Target, Client);
    EndPaint(Window, &Paint);
    return 0;
}

LRESULT CALLBACK TForm1::DropProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam,
                                  UINT_PTR /*Id*/, DWORD_PTR Data) {
    auto* Form = reinterpret_cast<TForm1*>(Data);
    if (Message == WM_DROPFILES) {
        const auto Drop = reinterpret_cast<HDROP>(WParam);
        std::wstring Path;
        if (const UINT Length = DragQueryFileW(Drop, 0, nullptr, 0); Length > 0) {
            Path.resize(Length + 1);
            Path.resize(DragQueryFileW(Drop, 0, Path.data(), Length + 1));
        }
        DragFinish(Drop);
        const TComponent Box =
            Window == Form->edtSourceDir ? TComponent::edtSourceDir : TComponent::edtTargetDir;
        Form->FLogic.Run([&] { Form->FLogic.FolderDropped(Box, Utf8FromWide(Path)); });
        return 0;
    }
    if (Message == WM_NCDESTROY)
        RemoveWindowSubclass(Window, DropProc, 1);
    return DefSubclassProc(Window, Message, WParam, LParam);
}

// --- messages ---

LRESULT TForm1::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    case WM_COMMAND:
        // Buttons send BN_CLICKED (0) as the notification; menu items send 0 too, without a
        // control.
        if (HIWORD(WParam) == BN_CLICKED)
            Command(LOWORD(WParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto Control = reinterpret_cast<HWND>(LParam);
        const auto Target = reinterpret_cast<HDC>(WParam);
        if (Control == MemoLog) {
            // A read-only edit box asks as a static control; the log keeps the look of a
            // text box.
            SetBkColor(Target, GetSysColor(COLOR_WINDOW));
            SetTextColor(Target, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        if (GetParent(Control) == pnlTop) {
            const bool SystemColours = HighContrastOn();
            SetBkColor(Target, SystemColours ? GetSysColor(COLOR_WINDOW) : RGB(255, 255, 255));
            SetTextColor(Target, SystemColours ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(HeaderBrush());
        }
        // The text colour too: with a dark button face (high contrast) the default black
        // text would vanish.
        SetBkColor(Target, GetSysColor(COLOR_BTNFACE));
        SetTextColor(Target, GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE: // high contrast switched on or off
        SetPropW(pnlTop, PanelBrushProperty, HeaderBrush());
        InvalidateRect(Handle, nullptr, TRUE);
        return DefWindowProcW(Handle, Message, WParam, LParam);
    case WM_SIZE:
        Relayout();
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI, or its scale changed: new fonts, the suggested
        // frame, and the layout again.
        FDpi = HIWORD(WParam);
        CreateFonts();
        ApplyFonts();
        const auto* Suggested = reinterpret_cast<const RECT*>(LParam);
        SetWindowPos(Handle, nullptr, Suggested->left, Suggested->top,
                     Suggested->right - Suggested->left, Suggested->bottom - Suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Relayout();
        InvalidateRect(Handle, nullptr, TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        // Keeps the keyboard focus on its control while another window is active, as a
        // dialog does; the first time, the first box of the window gets it.
        if (LOWORD(WParam) == WA_INACTIVE) {
            FFocused = GetFocus();
        } else {
            HWND Target = FFocused && IsChild(Handle, FFocused) && IsWindowEnabled(FFocused) &&
                                  IsWindowVisible(FFocused)
                              ? FFocused
                              : edtOutputFolderName;
            if (IsWindowEnabled(Target))
                SetFocus(Target);
        }
        return 0;
    case WM_CLOSE: {
        bool MayClose = true;
        FLogic.Run([&] { MayClose = FLogic.CloseQuery(); });
        if (MayClose)
            DestroyWindow(Handle);
        return 0;
    }
    case WM_DESTROY:
        Terminate();
        return 0;
    default:
        return DefWindowProcW(Handle, Message, WParam, LParam);
    }
}

void TForm1::Command(int Id) {
    // Whether a command is carried out now (the control may have been disabled after the
    // message was posted) is the form logic's decision.
    switch (Id) {
    case IdAbout1:
        FLogic.Run([this] { About1Click(nullptr); });
        break;
    case IdAbout2:
        FLogic.Run([this] { About2Click(nullptr); });
        break;
    case IdbtnClose:
        FLogic.Run([this] { btnCloseClick(btnClose); });
        break;
    case IdbtnImport:
        FLogic.Run([this] { btnImportClick(btnImport); });
        break;
    case IdbtnSourceDir:
        FLogic.Run([this] { btnSourceDirClick(btnSourceDir); });
        break;
    case IdbtnTargetDir:
        FLogic.Run([this] { btnTargetDirClick(btnTargetDir); });
        break;
    default:
        break;
    }
}

int TForm1::Run(int Show) {
    ShowWindow(Handle, Show);
    UpdateWindow(Handle);
    MSG Message;
    while (!FTerminated) {
        const BOOL Got = GetMessageW(&Message, nullptr, 0, 0);
        if (Got == 0 || Got == -1)
            break;
        // Tab and Shift+Tab move between the controls as in a dialog.
        if (!IsDialogMessageW(Handle, &Message)) {
            TranslateMessage(&Message);
            DispatchMessageW(&Message);
        }
    }
    return 0;
}

// --- handlers ---

void TForm1::FormCreate(HWND /*Sender*/) {
    FLogic.FormCreate();
}
void TForm1::ctrEnable() {
    FLogic.ctrEnable();
}
void TForm1::ctrDisable() {
    FLogic.ctrDisable();
}
void TForm1::About1Click(HWND /*Sender*/) {
    FLogic.About1Click();
}
void TForm1::About2Click(HWND /*Sender*/) {
    FLogic.About2Click();
}
void TForm1::btnCloseClick(HWND /*Sender*/) {
    FLogic.btnCloseClick();
}
void TForm1::btnImportClick(HWND /*Sender*/) {
    FLogic.btnImportClick();
}
void TForm1::btnSourceDirClick(HWND /*Sender*/) {
    FLogic.btnSourceDirClick();
}
void TForm1::btnTargetDirClick(HWND /*Sender*/) {
    FLogic.btnTargetDirClick();
}

// --- TFormView ---

HWND TForm1::Component(TComponent Which) const {
    return ComponentOf<HWND>(*this, Which, Handle);
}

std::string TForm1::Text(TComponent Which) const {
    HWND Window = Component(Which);
    return Window ? Utf8FromWide(WindowText(Window)) : std::string();
}

void TForm1::SetText(TComponent Which, const std::string& Text) {
    const std::wstring Wide = WideFromUtf8(Text);
    if (Which == TComponent::About1 || Which == TComponent::About2) {
        SetMenuCaption(Which == TComponent::About1 ? About1 : About2, Wide);
        return;
    }
    HWND Window = Component(Which);
    if (!Window)
        return;
    if (Which == TComponent::Form1)
        FTitle = Wide; // the application title
    SetWindowTextW(Window, Wide.c_str());
    if (LayoutFollowsText(Which))
        Relayout(); // the label column and the About panel's lines follow their texts
}

void TForm1::SetMenuCaption(UINT Item, const std::wstring& Caption) {
    if (GetMenuState(MainMenu1, Item, MF_BYCOMMAND) == static_cast<UINT>(-1)) {
        // The first caption adds the item: "Exit" first on the bar, "About" after it.
        InsertMenuW(MainMenu1, Item == About1 ? 0 : static_cast<UINT>(-1),
                    MF_BYPOSITION | MF_STRING, Item, Caption.c_str());
    } else {
        MENUITEMINFOW Info{};
        Info.cbSize = sizeof(Info);
        Info.fMask = MIIM_STRING;
        Info.dwTypeData = const_cast<wchar_t*>(Caption.c_str());
        SetMenuItemInfoW(MainMenu1, Item, FALSE, &Info);
    }
    DrawMenuBar(Handle);
}

void TForm1::SetHint(TComponent Which, const std::string& Hint) {
    HWND Window = Component(Which);
    if (!Window || !FToolTip)
        return;
    std::wstring Wide = WideFromUtf8(Hint);
    TOOLINFOW Tool{};
    Tool.cbSize = sizeof(Tool);
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Tool.hwnd = Handle;
    Tool.uId = reinterpret_cast<UINT_PTR>(Window);
    SendMessageW(FToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
    Tool.lpszText = Wide.data();
    SendMessageW(FToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
}

void TForm1::SetEnabled(TComponent Which, bool Enabled) {
    if (Which == TComponent::About1 || Which == TComponent::About2) {
        EnableMenuItem(MainMenu1, Which == TComponent::About1 ? About1 : About2,
                       MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
        DrawMenuBar(Handle);
    } else if (HWND Window = Component(Which)) {
        EnableWindow(Window, Enabled ? TRUE : FALSE);
    }
}

void TForm1::SetVisible(TComponent Which, bool Visible) {
    HWND Window = Component(Which);
    if (!Window)
        return;
    if (Visible)
        SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    else
        ShowWindow(Window, SW_HIDE);
}

bool TForm1::Checked(TComponent Which) const {
    HWND Window = Component(Which);
    return Window && SendMessageW(Window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::SetChecked(TComponent Which, bool Checked) {
    if (HWND Window = Component(Which))
        SendMessageW(Window, BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TForm1::ClearLog() {
    SetWindowTextW(MemoLog, L"");
}

void TForm1::AppendLog(const std::string& Text) {
    // One replacement for the whole text: the edit box redraws and scrolls once.
    const std::wstring Wide = WideFromUtf8(Text);
    const int End = GetWindowTextLengthW(MemoLog);
    SendMessageW(MemoLog, EM_SETSEL, End, End);
    SendMessageW(MemoLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide.c_str()));
    // The box scrolled to the end of the new line, sideways too: back to its start, as a
    // memo's added line does, so that every line shows from column 0. Only the user
    // scrolls sideways.
    const auto LastLine = SendMessageW(MemoLog, EM_GETLINECOUNT, 0, 0) - 1;
    const auto LineStart = SendMessageW(MemoLog, EM_LINEINDEX, LastLine, 0);
    SendMessageW(MemoLog, EM_SETSEL, LineStart, LineStart);
    SendMessageW(MemoLog, EM_SCROLLCARET, 0, 0);
}

void TForm1::SetProgress(int Percent) {
    SendMessageW(ProgressBar1, PBM_SETPOS, Percent, 0);
}

void TForm1::ShowMessage(const std::string& Text) {
    const std::wstring Caption = FTitle.empty() ? WideFromUtf8(ApplicationTitle) : FTitle;
    MessageBoxW(Handle, WideFromUtf8(Text).c_str(), Caption.c_str(), MB_OK);
}

void TForm1::ShowErrorBox(const std::string& Text) {
    const std::wstring Caption = FTitle.empty() ? WideFromUtf8(ApplicationTitle) : FTitle;
    HWND Owner = GetActiveWindow();
    MessageBoxW(Owner ? Owner : Handle, WideFromUtf8(Text).c_str(), Caption.c_str(),
                MB_OK | MB_ICONERROR);
}

bool TForm1::AskYesNo(const std::string& Text) {
    const std::wstring Caption = FTitle.empty() ? WideFromUtf8(ApplicationTitle) : FTitle;
    return MessageBoxW(Handle, WideFromUtf8(Text).c_str(), Caption.c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool TForm1::PickFolder(const std::string& Title, std::string& Folder) {
    TComPtr<IFileOpenDialog> Dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(&Dialog))))
        throw EQuillmereError(FLogic.Say(TTextId::FolderDialogFailed));
    FILEOPENDIALOGOPTIONS Options = 0;
    Dialog->GetOptions(&Options);
    // Only folders of the file system: a library or a virtual folder has no path to convert.
    Dialog->SetOptions(Options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    Dialog->SetTitle(WideFromUtf8(Title).c_str());
    const HRESULT Shown = Dialog->Show(Handle);
    if (Shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return false;
    if (FAILED(Shown))
        throw EQuillmereError(FLogic.Say(TTextId::FolderDialogFailed));
    TComPtr<IShellItem> Item;
    PWSTR Path = nullptr;
    if (FAILED(Dialog->GetResult(&Item)) || FAILED(Item->GetDisplayName(SIGDN_FILESYSPATH, &Path)))
        throw EQuillmereError(FLogic.Say(TTextId::FolderWithoutPath));
    Folder = Utf8FromWide(Path);
    CoTaskMemFree(Path);
    return true;
}

void TForm1::ProcessMessages() {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            // Kept for the message loop, which ends once the current command is done.
            FTerminated = true;
            continue;
        }
        if (!IsDialogMessageW(Handle, &Message)) {
            TranslateMessage(&Message);
            DispatchMessageW(&Message);
        }
    }
}

void TForm1::Terminate() {
    FTerminated = true;
    PostQuitMessage(0);
}