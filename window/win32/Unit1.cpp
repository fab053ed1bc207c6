#include "window/win32/Unit1.h"

#include "filesystem/Error.h"
#include "filesystem/WideText_windows.h"
#include "window/win32/ControlIds.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

constexpr const wchar_t* PanelClassName = L"QuillmerePanel";
constexpr const wchar_t* PictureClassName = L"QuillmerePicture";
constexpr const wchar_t* PanelBrushProperty = L"QuillmerePanelBrush";
constexpr const wchar_t* HeaderPictureName = L"HEADER_PNG";
constexpr const wchar_t* IconName = L"IDI_QUILLMERE";

// Sizes at 96 dots per inch; Scale() turns them into pixels of the window's monitor.
constexpr int ClientWidth = 629;
constexpr int ClientHeight = 464; // menu bar not included, status bar included
constexpr int RowLabelWidth = 99;

// The window of a control: the top-level window holds the TForm1 in its user data.
TForm1* FormOf(HWND Window) {
    const HWND Root = GetAncestor(Window, GA_ROOT);
    return Root ? reinterpret_cast<TForm1*>(GetWindowLongPtrW(Root, GWLP_USERDATA)) : nullptr;
}

void Place(HWND Window, int X, int Y, int Width, int Height) {
    MoveWindow(Window, X, Y, std::max(Width, 0), std::max(Height, 0), TRUE);
}

// Places Children in this order at the top of their parent's z-order, which is also the
// order the Tab key follows.
void StackInOrder(std::initializer_list<HWND> Children) {
    HWND After = HWND_TOP;
    for (HWND Child : Children) {
        SetWindowPos(Child, After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        After = Child;
    }
}

int LineHeight(HFONT Font) {
    HDC Screen = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Screen, Font);
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Screen, &Metrics);
    SelectObject(Screen, Old);
    ReleaseDC(nullptr, Screen);
    return Metrics.tmHeight;
}

// Height of Window's text in Font, wrapped at word boundaries into Width pixels.
int WrappedHeight(HWND Window, HFONT Font, int Width) {
    const int Length = GetWindowTextLengthW(Window);
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    GetWindowTextW(Window, Text.data(), Length + 1);
    HDC Screen = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Screen, Font);
    RECT Box{0, 0, std::max(Width, 1), 0};
    DrawTextW(Screen, Text.c_str(), Length, &Box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(Screen, Old);
    ReleaseDC(nullptr, Screen);
    return std::max<int>(Box.bottom, LineHeight(Font));
}

int TextWidth(HWND Window, HFONT Font) {
    const int Length = GetWindowTextLengthW(Window);
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    GetWindowTextW(Window, Text.data(), Length + 1);
    HDC Screen = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Screen, Font);
    SIZE Size{};
    GetTextExtentPoint32W(Screen, Text.c_str(), Length, &Size);
    SelectObject(Screen, Old);
    ReleaseDC(nullptr, Screen);
    return Size.cx;
}

std::wstring WindowText(HWND Window) {
    const int Length = GetWindowTextLengthW(Window);
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    const int Copied = GetWindowTextW(Window, Text.data(), Length + 1);
    Text.resize(static_cast<std::size_t>(std::max(Copied, 0)));
    return Text;
}

// Releases a COM interface at the end of its scope.
template <typename T> struct TComRelease {
    T* Pointer = nullptr;
    ~TComRelease() {
        if (Pointer)
            Pointer->Release();
    }
};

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
        Form->FLogic.ShowError(std::runtime_error("Unexpected error"));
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

// --- creation ---

TForm1::TForm1(HINSTANCE Instance)
    : About1(IdAbout1), About2(IdAbout2), FInstance(Instance), FLogic(*this) {
    const HICON Icon = LoadIconW(Instance, IconName);
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpfnWndProc = FormProc;
    Class.lpszClassName = FormClassName;
    Class.hIcon = Icon;
    Class.hIconSm = Icon;
    RegisterClassExW(&Class);
    Class.hIcon = Class.hIconSm = nullptr;
    Class.lpfnWndProc = PanelProc;
    Class.lpszClassName = PanelClassName;
    RegisterClassExW(&Class);
    Class.lpfnWndProc = PictureProc;
    Class.lpszClassName = PictureClassName;
    Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassExW(&Class);

    FWhite = CreateSolidBrush(RGB(255, 255, 255));
    FPicture.Load(Instance, HeaderPictureName); // without it the header shows no picture

    // A normal top-level window with a sizeable frame, placed where the system places new
    // windows. Its size follows once the DPI of its monitor is known.
    CreateWindowExW(0, FormClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance, this);
    if (!Handle)
        throw EQuillmereError("Cannot create the window.");
    FDpi = GetDpiForWindow(Handle);
    if (FDpi == 0)
        FDpi = 96;
    CreateFonts();
    CreateComponents();
    ApplyFonts();
    RECT Frame{0, 0, Scale(ClientWidth), Scale(ClientHeight)};
    AdjustWindowRectExForDpi(&Frame, WS_OVERLAPPEDWINDOW, TRUE, 0, FDpi);
    SetWindowPos(Handle, nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FCreated = true;
    FLogic.Run([this] { FormCreate(Handle); });
    Relayout();
}

TForm1::~TForm1() {
    if (IsWindow(Handle))
        DestroyWindow(Handle);
    for (HGDIOBJ Object : {static_cast<HGDIOBJ>(FFont), static_cast<HGDIOBJ>(FFont13),
                           static_cast<HGDIOBJ>(FFontInstruction),
                           static_cast<HGDIOBJ>(FFontAboutTitle), static_cast<HGDIOBJ>(FWhite)})
        if (Object)
            DeleteObject(Object);
}

void TForm1::CreateComponents() {
    const auto Child = [this](const wchar_t* Class, HWND Parent, int Id, DWORD Style,
                              DWORD ExStyle = 0, const wchar_t* Text = L"") {
        HWND Window =
            CreateWindowExW(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0, Parent,
                            reinterpret_cast<HMENU>(INT_PTR(Id)), FInstance, nullptr);
        if (!Window)
            throw EQuillmereError("Cannot create the window.");
        return Window;
    };
    const auto Panel = [&](HWND Parent, int Id, DWORD Style = 0) {
        return Child(PanelClassName, Parent, Id, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | Style,
                     WS_EX_CONTROLPARENT);
    };
    // Labels show their text as it is: no "&" mnemonics, since paths and file names may
    // hold that character.
    const auto Label = [&](HWND Parent, int Id, const wchar_t* Text = L"",
                           DWORD Alignment = SS_LEFT) {
        return Child(WC_STATICW, Parent, Id, Alignment | SS_NOPREFIX, 0, Text);
    };
    const auto Button = [&](HWND Parent, int Id) {
        return Child(WC_BUTTONW, Parent, Id, WS_TABSTOP | BS_PUSHBUTTON);
    };
    const auto Edit = [&](HWND Parent, int Id, DWORD ExStyle = 0) {
        return Child(WC_EDITW, Parent, Id, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE | ExStyle);
    };

    // Header: white, with the picture and the two lines of text.
    pnlTop = Panel(Handle, IdpnlTop);
    SetPropW(pnlTop, PanelBrushProperty, HeaderBrush());
    Image1 = Child(PictureClassName, pnlTop, IdImage1, 0);
    lblInstruction1 = Label(pnlTop, IdlblInstruction1, L"Quillmere");
    lblInstruction2 =
        Label(pnlTop, IdlblInstruction2,
              L"Automatically converts EML files into Thunderbird\u2011compatible folders.");

    // The three rows, the status line and the progress row.
    pnlMain = Panel(Handle, IdpnlMain);
    Panel2 = Panel(pnlMain, IdPanel2);
    lblOutputFolderName = Label(Panel2, IdlblOutputFolderName);
    edtOutputFolderName = Edit(Panel2, IdedtOutputFolderName);
    // The limit applies to typing only; a longer name set by the program stays whole.
    SendMessageW(edtOutputFolderName, EM_SETLIMITTEXT, OutputFolderNameMaxLength, 0);
    Panel3 = Panel(pnlMain, IdPanel3);
    lblSourceDir = Label(Panel3, IdlblSourceDir);
    edtSourceDir = Edit(Panel3, IdedtSourceDir, WS_EX_ACCEPTFILES);
    btnSourceDir = Button(Panel3, IdbtnSourceDir);
    Panel1 = Panel(pnlMain, IdPanel1);
    lblTargetDir = Label(Panel1, IdlblTargetDir);
    edtTargetDir = Edit(Panel1, IdedtTargetDir, WS_EX_ACCEPTFILES);
    btnTargetDir = Button(Panel1, IdbtnTargetDir);
    lblStatus = Label(pnlMain, IdlblStatus, L"", SS_LEFT | SS_ENDELLIPSIS);
    pnlBottom = Panel(pnlMain, IdpnlBottom);
    ProgressBar1 = Child(PROGRESS_CLASSW, pnlBottom, IdProgressBar1, 0);
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, 100);
    SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
    btnImport = Button(pnlBottom, IdbtnImport);

    // The log, and the About panel that lies over it while it is shown.
    pnlLog = Panel(Handle, IdpnlLog);
    MemoLog = Child(WC_EDITW, pnlLog, IdMemoLog,
                    WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | ES_MULTILINE | ES_AUTOVSCROLL |
                        ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL,
                    WS_EX_CLIENTEDGE);
    SendMessageW(MemoLog, EM_SETLIMITTEXT, 0, 0); // as much text as the control can hold
    pnlAbout = Child(PanelClassName, pnlLog, IdpnlAbout, WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                     WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME);
    lblAboutTitle = Label(pnlAbout, IdlblAboutTitle, L"", SS_CENTER);
    lblCopyright =
        Label(pnlAbout, IdlblCopyright,
              L"Copyright \u00a9 2026 The Quillmere developers. MIT License.", SS_CENTER);
    lblVersion = Label(pnlAbout, IdlblVersion, L"", SS_CENTER);
    Label2 = Label(pnlAbout, IdLabel2,
                   L"1. Specify source directory containing EML files and folders to import");
    Label3 =
        Label(pnlAbout, IdLabel3,
              L"2. Choose a directory to save converted Thunderbird mailboxes (Local Folders)");
    Label1 = Label(pnlAbout, IdLabel1, L"3. Click Convert button to start the conversion");
    btnClose = Button(pnlAbout, IdbtnClose);

    StatusBar1 = Child(STATUSCLASSNAMEW, Handle, IdStatusBar1,
                       SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);

    // Menu bar with its two commands directly on the bar.
    MainMenu1 = CreateMenu();
    AppendMenuW(MainMenu1, MF_STRING, About1, L"Exit");
    AppendMenuW(MainMenu1, MF_STRING, About2, L"About");
    SetMenu(Handle, MainMenu1);

    // The hints of the edit boxes.
    FToolTip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, Handle, nullptr, FInstance, nullptr);

    // A folder dragged from Explorer onto the source or target box.
    for (HWND Box : {edtSourceDir, edtTargetDir}) {
        SetWindowSubclass(Box, DropProc, 1, reinterpret_cast<DWORD_PTR>(this));
        DragAcceptFiles(Box, TRUE);
    }

    // Keyboard order: the log, the About panel's Close button while it is shown, then the
    // three rows and Convert. The About panel lies over the log.
    StackInOrder({pnlLog, pnlTop, pnlMain, StatusBar1});
    StackInOrder({pnlAbout, MemoLog});
    StackInOrder({Panel2, Panel3, Panel1, lblStatus, pnlBottom});
    StackInOrder({lblOutputFolderName, edtOutputFolderName});
    StackInOrder({lblSourceDir, edtSourceDir, btnSourceDir});
    StackInOrder({lblTargetDir, edtTargetDir, btnTargetDir});
    StackInOrder({ProgressBar1, btnImport});
    StackInOrder({lblAboutTitle, lblCopyright, lblVersion, Label2, Label3, Label1, btnClose});
}

int TForm1::Scale(int Pixels) const {
    return MulDiv(Pixels, static_cast<int>(FDpi), 96);
}

void TForm1::CreateFonts() {
    for (HFONT* Font : {&FFont, &FFont13, &FFontInstruction, &FFontAboutTitle}) {
        if (*Font)
            DeleteObject(*Font);
        *Font = nullptr;
    }
    // A negative height is the character height in pixels, a positive one the cell height.
    const auto Make = [this](int Height, int Weight) {
        return CreateFontW(Height < 0 ? -Scale(-Height) : Scale(Height), 0, 0, 0, Weight, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
    };
    FFont = Make(-12, FW_NORMAL); // Segoe UI 9 pt
    FFont13 = Make(-13, FW_NORMAL);
    FFontInstruction = Make(-16, FW_BOLD);
    FFontAboutTitle = Make(18, FW_BOLD);
}

void TForm1::ApplyFonts() {
    const auto Use = [](HFONT Font, std::initializer_list<HWND> Windows) {
        for (HWND Window : Windows)
            SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
    };
    Use(FFont, {MemoLog, btnClose, lblCopyright, lblVersion, Label1, Label2, Label3, StatusBar1,
                FToolTip});
    Use(FFont13,
        {lblInstruction2, lblOutputFolderName, edtOutputFolderName, lblSourceDir, edtSourceDir,
         btnSourceDir, lblTargetDir, edtTargetDir, btnTargetDir, lblStatus, btnImport});
    Use(FFontInstruction, {lblInstruction1});
    Use(FFontAboutTitle, {lblAboutTitle});
    SendMessageW(FToolTip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
}

// --- layout: the design's docking, in pixels of the window's DPI ---

void TForm1::Relayout() {
    if (!FCreated)
        return;
    RECT Client;
    GetClientRect(Handle, &Client);
    const int Width = Client.right;
    const int Height = Client.bottom;
    const int S3 = Scale(3);

    const int TopHeight = Scale(87);
    Place(pnlTop, 0, 0, Width, TopHeight);
    Place(Image1, Scale(15), S3, Scale(85), TopHeight - 2 * S3);
    Place(lblInstruction1, Scale(117), Scale(10), Scale(230), Scale(21));
    Place(lblInstruction2, Scale(117), Scale(37), Scale(460), Scale(34));

    const int MainHeight = Scale(158);
    Place(pnlMain, 0, TopHeight, Width, MainHeight);
    // The captions fit into 99 pixels in Segoe UI; a wider substitute font widens the label
    // column of all three rows instead of cutting the captions off.
    int LabelWidth = Scale(RowLabelWidth);
    for (HWND Caption : {lblOutputFolderName, lblSourceDir, lblTargetDir})
        LabelWidth = std::max(LabelWidth, TextWidth(Caption, FFont13) + 1);
    int Y = 0;
    const auto Row = [&](HWND Row, int RowHeight, HWND Caption, HWND Box, HWND Browse) {
        Place(Row, 0, Y, Width, RowHeight);
        Place(Caption, Scale(5), Scale(8), LabelWidth, RowHeight - Scale(11));
        int Right = Width - S3;
        if (Browse) {
            Place(Browse, Width - S3 - Scale(70), S3, Scale(70), RowHeight - 2 * S3);
            Right -= Scale(70) + 2 * S3;
        }
        const int Left = Scale(5) + LabelWidth + 2 * S3;
        Place(Box, Left, S3, Right - Left, RowHeight - 2 * S3);
        Y += RowHeight;
    };
    Row(Panel2, Scale(34), lblOutputFolderName, edtOutputFolderName, nullptr);
    Row(Panel3, Scale(34), lblSourceDir, edtSourceDir, btnSourceDir);
    Row(Panel1, Scale(33), lblTargetDir, edtTargetDir, btnTargetDir);
    Place(lblStatus, Scale(5), Y + Scale(5), Width - Scale(10), Scale(17));
    Y += Scale(5) + Scale(17) + S3;
    const int BottomHeight = MainHeight - Y;
    Place(pnlBottom, 0, Y, Width, BottomHeight);
    Place(btnImport, Width - S3 - Scale(70), S3, Scale(70), BottomHeight - 2 * S3);
    Place(ProgressBar1, S3, S3, Width - Scale(70) - 4 * S3, BottomHeight - 2 * S3);

    const int StatusHeight = Scale(19);
    Place(StatusBar1, 0, Height - StatusHeight, Width, StatusHeight);
    const int LogTop = TopHeight + MainHeight;
    const int LogHeight = Height - StatusHeight - LogTop;
    Place(pnlLog, 0, LogTop, Width, LogHeight);
    Place(MemoLog, S3, S3, Width - 2 * S3, LogHeight - 2 * S3);
    Place(pnlAbout, S3, S3, Width - 2 * S3, LogHeight - 2 * S3);

    RECT About;
    GetClientRect(pnlAbout, &About);
    const int AboutWidth = About.right;
    Y = Scale(10);
    const int TitleHeight = LineHeight(FFontAboutTitle);
    Place(lblAboutTitle, S3, Y, AboutWidth - 2 * S3, TitleHeight);
    Y += TitleHeight + S3;
    const int Line = LineHeight(FFont);
    Place(lblCopyright, 0, Y, AboutWidth, Line);
    Y += Line + S3;
    Place(lblVersion, S3, Y, AboutWidth - 2 * S3, Line);
    Y += Line + S3;
    // The three how-to lines stand 100 pixels in from both sides. A font wider than Segoe
    // UI would wrap them and push them under the Close button: then they move outwards
    // (down to 10 pixels) before they wrap.
    int Widest = 0;
    for (HWND Text : {Label2, Label3, Label1})
        Widest = std::max(Widest, TextWidth(Text, FFont) + 1);
    const int Side = std::clamp((AboutWidth - Widest) / 2, Scale(10), Scale(100));
    const int TextWidthInPanel = AboutWidth - 2 * Side;
    for (const auto& [Text, Above] :
         {std::pair{Label2, Scale(15)}, std::pair{Label3, S3}, std::pair{Label1, S3}}) {
        Y += Above;
        const int TextHeight = WrappedHeight(Text, FFont, TextWidthInPanel);
        Place(Text, Side, Y, TextWidthInPanel, TextHeight);
        Y += TextHeight + S3;
    }
    Place(btnClose, Scale(250), About.bottom - Scale(20) - Scale(25), AboutWidth - 2 * Scale(250),
          Scale(25));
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
    // A command of a disabled control or menu item is not carried out, also when it comes
    // as a posted message.
    const auto Enabled = [](HWND Control) { return IsWindowEnabled(Control) != FALSE; };
    const auto ItemEnabled = [this](UINT Item) {
        return (GetMenuState(MainMenu1, Item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    };
    switch (Id) {
    case IdAbout1:
        if (ItemEnabled(About1))
            FLogic.Run([this] { About1Click(nullptr); });
        break;
    case IdAbout2:
        if (ItemEnabled(About2))
            FLogic.Run([this] { About2Click(nullptr); });
        break;
    case IdbtnClose:
        if (Enabled(btnClose) && IsWindowVisible(pnlAbout))
            FLogic.Run([this] { btnCloseClick(btnClose); });
        break;
    case IdbtnImport:
        if (Enabled(btnImport))
            FLogic.Run([this] { btnImportClick(btnImport); });
        break;
    case IdbtnSourceDir:
        if (Enabled(btnSourceDir))
            FLogic.Run([this] { btnSourceDirClick(btnSourceDir); });
        break;
    case IdbtnTargetDir:
        if (Enabled(btnTargetDir))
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
    switch (Which) {
    case TComponent::Form1:
        return Handle;
    case TComponent::MemoLog:
        return MemoLog;
    case TComponent::pnlAbout:
        return pnlAbout;
    case TComponent::btnClose:
        return btnClose;
    case TComponent::lblAboutTitle:
        return lblAboutTitle;
    case TComponent::lblVersion:
        return lblVersion;
    case TComponent::lblOutputFolderName:
        return lblOutputFolderName;
    case TComponent::edtOutputFolderName:
        return edtOutputFolderName;
    case TComponent::edtSourceDir:
        return edtSourceDir;
    case TComponent::lblSourceDir:
        return lblSourceDir;
    case TComponent::lblTargetDir:
        return lblTargetDir;
    case TComponent::edtTargetDir:
        return edtTargetDir;
    case TComponent::ProgressBar1:
        return ProgressBar1;
    case TComponent::btnImport:
        return btnImport;
    case TComponent::btnTargetDir:
        return btnTargetDir;
    case TComponent::btnSourceDir:
        return btnSourceDir;
    case TComponent::lblStatus:
        return lblStatus;
    case TComponent::About1:
    case TComponent::About2:
        return nullptr; // menu items have no window
    }
    return nullptr;
}

std::string TForm1::Text(TComponent Which) const {
    HWND Window = Component(Which);
    return Window ? Utf8FromWide(WindowText(Window)) : std::string();
}

void TForm1::SetText(TComponent Which, const std::string& Text) {
    HWND Window = Component(Which);
    if (!Window)
        return;
    const std::wstring Wide = WideFromUtf8(Text);
    if (Which == TComponent::Form1)
        FTitle = Wide; // the application title
    SetWindowTextW(Window, Wide.c_str());
    if (Which == TComponent::lblOutputFolderName || Which == TComponent::lblSourceDir ||
        Which == TComponent::lblTargetDir || Which == TComponent::lblVersion)
        Relayout(); // the label column follows the widest caption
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

void TForm1::ClearLog() {
    SetWindowTextW(MemoLog, L"");
    FLogHasLines = false;
}

void TForm1::AppendLogLine(const std::string& Line) {
    // Every message is a line of its own, an empty one included.
    const std::wstring Text = (FLogHasLines ? L"\r\n" : L"") + WideFromUtf8(Line);
    const int End = GetWindowTextLengthW(MemoLog);
    SendMessageW(MemoLog, EM_SETSEL, End, End);
    SendMessageW(MemoLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Text.c_str()));
    // The box scrolled to the end of the new line, sideways too: back to its start, as a
    // memo's added line does, so that every line shows from column 0. Only the user
    // scrolls sideways.
    const auto LastLine = SendMessageW(MemoLog, EM_GETLINECOUNT, 0, 0) - 1;
    const auto LineStart = SendMessageW(MemoLog, EM_LINEINDEX, LastLine, 0);
    SendMessageW(MemoLog, EM_SETSEL, LineStart, LineStart);
    SendMessageW(MemoLog, EM_SCROLLCARET, 0, 0);
    FLogHasLines = true;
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

bool TForm1::PickFolder(const std::string& Title, std::string& Folder) {
    TComRelease<IFileOpenDialog> Dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(&Dialog.Pointer))))
        throw EQuillmereError("Cannot open the folder dialog.");
    FILEOPENDIALOGOPTIONS Options = 0;
    Dialog.Pointer->GetOptions(&Options);
    // Only folders of the file system: a library or a virtual folder has no path to convert.
    Dialog.Pointer->SetOptions(Options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    Dialog.Pointer->SetTitle(WideFromUtf8(Title).c_str());
    const HRESULT Shown = Dialog.Pointer->Show(Handle);
    if (Shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return false;
    if (FAILED(Shown))
        throw EQuillmereError("Cannot open the folder dialog.");
    TComRelease<IShellItem> Item;
    PWSTR Path = nullptr;
    if (FAILED(Dialog.Pointer->GetResult(&Item.Pointer)) ||
        FAILED(Item.Pointer->GetDisplayName(SIGDN_FILESYSPATH, &Path)))
        throw EQuillmereError("The chosen folder has no path in the file system.");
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
