#include "window/win32/Unit1.h"

#include "filesystem/Error.h"
#include "window/ComponentOf.h"
#include "window/WindowLayout.h"
#include "window/win32/ControlIds.h"

#include <commctrl.h>
#include <shellapi.h>

#include <initializer_list>

namespace {

constexpr const wchar_t* PanelClassName = L"QuillmerePanel";
constexpr const wchar_t* PictureClassName = L"QuillmerePicture";
constexpr const wchar_t* HeaderPictureName = L"HEADER_PNG";
constexpr const wchar_t* IconName = L"IDI_QUILLMERE";

// Places Children in this order at the top of their parent's z-order, which is also the
// order the Tab key follows.
void StackInOrder(std::initializer_list<HWND> Children) {
    HWND After = HWND_TOP;
    for (HWND Child : Children) {
        SetWindowPos(Child, After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        After = Child;
    }
}

} // namespace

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

    FWhite.Reset(CreateSolidBrush(RGB(255, 255, 255)));
    FPicture.Load(Instance, HeaderPictureName); // without it the header shows no picture

    // A normal top-level window with a sizeable frame, placed where the system places new
    // windows. Its size follows once the DPI of its monitor is known.
    CreateWindowExW(0, FormClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance, this);
    if (!Handle)
        throw EQuillmereError(FLogic.Say(TTextId::WindowNotCreated));
    FDpi = GetDpiForWindow(Handle);
    if (FDpi == 0)
        FDpi = 96;
    CreateFonts();
    CreateComponents();
    ApplyFonts();
    RECT Frame{0, 0, Scale(DesignClientWidth), Scale(DesignClientHeight)};
    AdjustWindowRectExForDpi(&Frame, WS_OVERLAPPEDWINDOW, TRUE, 0, FDpi);
    SetWindowPos(Handle, nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FCreated = true;
    FLogic.Run([this] { FormCreate(Handle); });
    Relayout();
}

// The members release the window, its fonts and its brush (FWindowOwner, TGdiObject).
TForm1::~TForm1() = default;

// The child windows of the components. Labels show their text as it is: no "&" mnemonics,
// since paths and file names may hold that character. Their texts come from the form logic.
struct TForm1::TChildMaker {
    HINSTANCE Instance;
    const TFormLogic& Logic; // the error's text

    HWND Child(const wchar_t* Class, HWND Parent, int Id, DWORD Style, DWORD ExStyle = 0) const {
        HWND Window =
            CreateWindowExW(ExStyle, Class, L"", WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0, Parent,
                            reinterpret_cast<HMENU>(INT_PTR(Id)), Instance, nullptr);
        if (!Window)
            throw EQuillmereError(Logic.Say(TTextId::WindowNotCreated));
        return Window;
    }
    HWND Panel(HWND Parent, int Id, DWORD ExStyle = 0) const {
        return Child(PanelClassName, Parent, Id, WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                     WS_EX_CONTROLPARENT | ExStyle);
    }
    HWND Label(HWND Parent, int Id, DWORD Alignment = SS_LEFT) const {
        return Child(WC_STATICW, Parent, Id, Alignment | SS_NOPREFIX);
    }
    HWND Button(HWND Parent, int Id) const {
        return Child(WC_BUTTONW, Parent, Id, WS_TABSTOP | BS_PUSHBUTTON);
    }
    HWND CheckBox(HWND Parent, int Id) const {
        return Child(WC_BUTTONW, Parent, Id, WS_TABSTOP | BS_AUTOCHECKBOX);
    }
    HWND Edit(HWND Parent, int Id, DWORD ExStyle = 0) const {
        return Child(WC_EDITW, Parent, Id, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE | ExStyle);
    }
};

void TForm1::CreateComponents() {
    const TChildMaker Make{FInstance, FLogic};
    CreateHeader(Make);
    CreateRows(Make);
    CreateLogAndAbout(Make);
    CreateMenuAndStatusBar(Make);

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
    StackInOrder({Panel2, Panel3, Panel1, chkMarkRead, lblStatus, pnlBottom});
    StackInOrder({lblOutputFolderName, edtOutputFolderName});
    StackInOrder({lblSourceDir, edtSourceDir, btnSourceDir});
    StackInOrder({lblTargetDir, edtTargetDir, btnTargetDir});
    StackInOrder({ProgressBar1, btnImport});
    StackInOrder({lblAboutTitle, lblCopyright, lblVersion, Label2, Label3, Label1, btnClose});
}

// Header: white, with the picture and the two lines of text.
void TForm1::CreateHeader(const TChildMaker& Make) {
    pnlTop = Make.Panel(Handle, IdpnlTop);
    SetPropW(pnlTop, PanelBrushProperty, HeaderBrush());
    Image1 = Make.Child(PictureClassName, pnlTop, IdImage1, 0);
    lblInstruction1 = Make.Label(pnlTop, IdlblInstruction1);
    lblInstruction2 = Make.Label(pnlTop, IdlblInstruction2);
}

// The three rows, the check box, the status line and the progress row.
void TForm1::CreateRows(const TChildMaker& Make) {
    pnlMain = Make.Panel(Handle, IdpnlMain);
    Panel2 = Make.Panel(pnlMain, IdPanel2);
    lblOutputFolderName = Make.Label(Panel2, IdlblOutputFolderName);
    edtOutputFolderName = Make.Edit(Panel2, IdedtOutputFolderName);
    // The limit applies to typing only; a longer name set by the program stays whole.
    SendMessageW(edtOutputFolderName, EM_SETLIMITTEXT, OutputFolderNameMaxLength, 0);
    Panel3 = Make.Panel(pnlMain, IdPanel3);
    lblSourceDir = Make.Label(Panel3, IdlblSourceDir);
    edtSourceDir = Make.Edit(Panel3, IdedtSourceDir, WS_EX_ACCEPTFILES);
    btnSourceDir = Make.Button(Panel3, IdbtnSourceDir);
    Panel1 = Make.Panel(pnlMain, IdPanel1);
    lblTargetDir = Make.Label(Panel1, IdlblTargetDir);
    edtTargetDir = Make.Edit(Panel1, IdedtTargetDir, WS_EX_ACCEPTFILES);
    btnTargetDir = Make.Button(Panel1, IdbtnTargetDir);
    chkMarkRead = Make.CheckBox(pnlMain, IdchkMarkRead);
    lblStatus = Make.Label(pnlMain, IdlblStatus, SS_LEFT | SS_ENDELLIPSIS);
    pnlBottom = Make.Panel(pnlMain, IdpnlBottom);
    ProgressBar1 = Make.Child(PROGRESS_CLASSW, pnlBottom, IdProgressBar1, 0);
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, 100);
    SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
    btnImport = Make.Button(pnlBottom, IdbtnImport);
}

// The log, and the About panel that lies over it while it is shown.
void TForm1::CreateLogAndAbout(const TChildMaker& Make) {
    pnlLog = Make.Panel(Handle, IdpnlLog);
    MemoLog = Make.Child(WC_EDITW, pnlLog, IdMemoLog,
                         WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | ES_MULTILINE | ES_AUTOVSCROLL |
                             ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL,
                         WS_EX_CLIENTEDGE);
    SendMessageW(MemoLog, EM_SETLIMITTEXT, 0, 0); // as much text as the control can hold
    pnlAbout = Make.Panel(pnlLog, IdpnlAbout, WS_EX_DLGMODALFRAME);
    lblAboutTitle = Make.Label(pnlAbout, IdlblAboutTitle, SS_CENTER);
    lblCopyright = Make.Label(pnlAbout, IdlblCopyright, SS_CENTER);
    lblVersion = Make.Label(pnlAbout, IdlblVersion, SS_CENTER);
    Label2 = Make.Label(pnlAbout, IdLabel2);
    Label3 = Make.Label(pnlAbout, IdLabel3);
    Label1 = Make.Label(pnlAbout, IdLabel1);
    btnClose = Make.Button(pnlAbout, IdbtnClose);
}

// The menu bar, whose two commands the form logic names, and the empty status bar.
void TForm1::CreateMenuAndStatusBar(const TChildMaker& Make) {
    StatusBar1 = Make.Child(STATUSCLASSNAMEW, Handle, IdStatusBar1,
                            SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
    MainMenu1 = CreateMenu();
    SetMenu(Handle, MainMenu1);
}

int TForm1::Scale(int Pixels) const {
    return ScaledPixels(Pixels, static_cast<int>(FDpi));
}

void TForm1::CreateFonts() {
    // A negative height is the character height in pixels, a positive one the cell height.
    for (const TFontRole Role :
         {TFontRole::Normal, TFontRole::Row, TFontRole::Instruction, TFontRole::AboutTitle}) {
        const TFontDesign& Design = FontDesign(Role);
        FFonts[static_cast<int>(Role)].Reset(
            CreateFontW(Design.CellHeight ? Scale(Design.Height) : -Scale(Design.Height), 0, 0, 0,
                        Design.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Segoe UI"));
    }
}

HFONT TForm1::FontFor(TComponent Which) const {
    return FFonts[static_cast<int>(FontOf(Which))];
}

void TForm1::ApplyFonts() {
    ForEachControlComponent([this](TComponent Which) {
        SendMessageW(Component(Which), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(Which)), TRUE);
    });
    SendMessageW(
        FToolTip, WM_SETFONT,
        reinterpret_cast<WPARAM>(static_cast<HFONT>(FFonts[static_cast<int>(TFontRole::Normal)])),
        TRUE);
    SendMessageW(FToolTip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
}
