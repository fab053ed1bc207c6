// The Win32 window in the user's language: started by the test in the language of the
// test's own locale (CTest runs it once per language, each with its LC_ALL, which wine turns
// into the user's UI language; scripts/test-windows.sh makes the locales), at the screen's
// DPI (96, and 144 in a second pass). No text of the main area or the About panel is cut, no
// control overlaps another; the pseudo-language, 40 % longer than English, finds the tight places.
// Each text is measured with GDI in the window's fonts against its control.

#include "app/ConversionSteps.h"
#include "filesystem/WideText_windows.h"
#include "i18n/UserText.h"
#include "tests/TempDir.h"
#include "tests/window/WindowDriver.h"
#include "window/WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

using namespace WindowDriver;
namespace fs = std::filesystem;

namespace {

// The language the run is meant for ("de"), from the command line.
std::string WantedLanguage;

fs::path ProgramPath() {
    wchar_t Own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, Own, MAX_PATH);
    return fs::path(Own).parent_path() / QUILLMERE_WINDOW_RELATIVE_PATH;
}

// --- the window in every language ---

// The controls with a text, the component each stands for (its font), whether its text
// wraps into its height (the labels that are no single line), and its text's identifier
// (Verbatim: the application title, the same in every language).
struct TTextControl {
    int Id;
    TComponent Component;
    bool Wraps;
    TTextId Text;
};
constexpr TTextControl TextControls[] = {
    {IdlblInstruction2, TComponent::lblInstruction2, true, TTextId::HeaderLine},
    {IdlblOutputFolderName, TComponent::lblOutputFolderName, false, TTextId::MainFolderCaption},
    {IdlblSourceDir, TComponent::lblSourceDir, false, TTextId::SourceDirCaption},
    {IdlblTargetDir, TComponent::lblTargetDir, false, TTextId::TargetDirCaption},
    {IdbtnSourceDir, TComponent::btnSourceDir, false, TTextId::BrowseCaption},
    {IdbtnTargetDir, TComponent::btnTargetDir, false, TTextId::BrowseCaption},
    {IdchkMarkRead, TComponent::chkMarkRead, false, TTextId::MarkReadCaption},
    {IdlblStatus, TComponent::lblStatus, false, TTextId::ReadyStatus},
    {IdbtnImport, TComponent::btnImport, false, TTextId::ConvertCaption},
    {IdlblAboutTitle, TComponent::lblAboutTitle, false, TTextId::Verbatim},
    {IdlblCopyright, TComponent::lblCopyright, false, TTextId::Copyright},
    {IdlblVersion, TComponent::lblVersion, false, TTextId::VersionLine},
    {IdLabel2, TComponent::Label2, true, TTextId::HowToSource},
    {IdLabel3, TComponent::Label3, true, TTextId::HowToTarget},
    {IdLabel1, TComponent::Label1, true, TTextId::HowToConvert},
    {IdbtnClose, TComponent::btnClose, false, TTextId::CloseCaption},
};

// The font the window gives Component at Dpi, made here as the window makes it: a font
// handle of another process cannot be selected into this one's device context.
HFONT DesignFont(TComponent Component, int Dpi) {
    const TFontDesign& Design = FontDesign(FontOf(Component));
    const int Height = ScaledPixels(Design.Height, Dpi);
    return CreateFontW(Design.CellHeight ? Height : -Height, 0, 0, 0,
                       Design.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
}

// The size Text takes in Font: on one line (a button's "&" takes no room, a label's does),
// or wrapped at word boundaries into Width.
SIZE TextSize(HFONT Font, const std::wstring& Text, UINT Format, int Width = 0) {
    HDC Screen = GetDC(nullptr);
    const HGDIOBJ Old = SelectObject(Screen, Font);
    RECT Box{0, 0, Width, 0};
    DrawTextW(Screen, Text.c_str(), static_cast<int>(Text.size()), &Box, DT_CALCRECT | Format);
    SelectObject(Screen, Old);
    ReleaseDC(nullptr, Screen);
    return {Box.right, Box.bottom};
}

// The texts of the running window that its controls cut (measured with GDI in the window's
// fonts against each control's size, less a button's frame and a check box's box), for
// btnImport Stop's caption too; and the visible controls of one panel that overlap (the
// About panel lies over the log by design).
std::vector<std::string> CutTexts(const TProgram& Program, int Dpi, const std::wstring& Stop) {
    std::vector<std::string> Cut;
    const auto Report = [&Cut](int Id, const std::wstring& Text, long Need, long Room) {
        Cut.push_back(std::to_string(Id) + " \"" + Utf8FromWide(Text) + "\": needs " +
                      std::to_string(Need) + ", has " + std::to_string(Room));
    };
    for (const TTextControl& Control : TextControls) {
        HWND Window = Program.Control(Control.Id);
        const std::wstring Text = ReadText(Window);
        if (!IsWindowVisible(Window) || Text.empty())
            continue;
        RECT Client{};
        GetClientRect(Window, &Client);
        const HFONT Font = DesignFont(Control.Component, Dpi);
        wchar_t Class[32] = {};
        GetClassNameW(Window, Class, 32);
        const bool Button = _wcsicmp(Class, L"Button") == 0;
        std::vector<std::wstring> Captions = {Text};
        if (Control.Id == IdbtnImport)
            Captions.push_back(Stop);
        for (const std::wstring& Caption : Captions) {
            if (Control.Wraps) {
                const SIZE Need = TextSize(Font, Caption, DT_WORDBREAK | DT_NOPREFIX, Client.right);
                if (Need.cy > Client.bottom || Need.cx > Client.right)
                    Report(Control.Id, Caption, Need.cy, Client.bottom);
                continue;
            }
            const SIZE Need = TextSize(Font, Caption, DT_SINGLELINE | (Button ? 0 : DT_NOPREFIX));
            // A push button's frame and the space inside it; a check box's box and the gap.
            const long Frame =
                Control.Id == IdchkMarkRead
                    ? GetSystemMetricsForDpi(SM_CXMENUCHECK, Dpi) + ScaledPixels(4, Dpi)
                    : (Button ? ScaledPixels(8, Dpi) : 0);
            if (Need.cx + Frame > Client.right)
                Report(Control.Id, Caption, Need.cx + Frame, Client.right);
            if (Need.cy > Client.bottom)
                Report(Control.Id, Caption, Need.cy, Client.bottom);
        }
        DeleteObject(Font);
    }
    // Each panel's visible children apart from one another and inside it.
    for (const int Panel :
         {IdpnlTop, IdpnlMain, IdPanel2, IdPanel3, IdPanel1, IdpnlBottom, IdpnlLog, IdpnlAbout}) {
        HWND Parent = Program.Control(Panel);
        if (!IsWindowVisible(Parent))
            continue;
        RECT Inside{};
        GetClientRect(Parent, &Inside);
        std::vector<std::pair<int, RECT>> Children;
        for (HWND Child = GetWindow(Parent, GW_CHILD); Child;
             Child = GetWindow(Child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(Child))
                continue;
            RECT Box{};
            GetWindowRect(Child, &Box);
            MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Box), 2);
            const int Id = GetDlgCtrlID(Child);
            if (Box.left < Inside.left || Box.top < Inside.top || Box.right > Inside.right ||
                Box.bottom > Inside.bottom)
                Cut.push_back(std::to_string(Id) + " sticks out of " + std::to_string(Panel));
            for (const auto& [Other, OtherBox] : Children) {
                RECT Common{};
                const bool AboutOverLog = (Id == IdpnlAbout && Other == IdMemoLog) ||
                                          (Id == IdMemoLog && Other == IdpnlAbout);
                if (!AboutOverLog && IntersectRect(&Common, &Box, &OtherBox))
                    Cut.push_back(std::to_string(Id) + " overlaps " + std::to_string(Other));
            }
            Children.emplace_back(Id, Box);
        }
    }
    return Cut;
}

// The texts of the main area and of the About panel that the running window cuts, in its
// language and at its DPI.
std::vector<std::string> CutTextsShown(const TProgram& Program, const std::wstring& Stop) {
    const int Dpi = static_cast<int>(GetDpiForWindow(Program.Form));
    std::vector<std::string> Cut = CutTexts(Program, Dpi, Stop);
    ChooseMenuItem(Program.Form, IdAbout2);
    if (!WaitUntil([&] { return IsWindowVisible(Program.Control(IdpnlAbout)) != FALSE; }))
        Cut.push_back("the About panel did not show");
    PaintNow(Program.Form);
    for (std::string& Line : CutTexts(Program, Dpi, Stop))
        Cut.push_back(std::move(Line));
    PostMessageW(Program.Control(IdbtnClose), BM_CLICK, 0, 0);
    WaitUntil([&] { return !IsWindowVisible(Program.Control(IdpnlAbout)); });
    std::sort(Cut.begin(), Cut.end());
    Cut.erase(std::unique(Cut.begin(), Cut.end()), Cut.end());
    return Cut;
}

// In the language of the test's locale, at the screen's DPI (scripts/test-windows.sh runs
// these tests a second time with the screen at 150 %, and names the DPI it set in
// QUILLMERE_EXPECTED_DPI). The English run also puts the pseudo-language's texts into the
// controls and has the window lay itself out again: Windows gives no program the
// pseudo-locale by an environment variable.
TEST(Win32WindowLanguages, TextsFit) {
    const TLanguage Language = UserLanguage();
    if (!WantedLanguage.empty() && LanguageCode(Language) != WantedLanguage)
        GTEST_SKIP() << "the system does not speak " << WantedLanguage
                     << " here (under wine: its locale for LC_ALL is missing)";
    TTempDir Temp;
    fs::create_directories(Temp.Path() / "AppData");
    TProgram Program(ProgramPath(), (Temp.Path() / "AppData").wstring());
    ASSERT_NE(Program.Form, nullptr);
    const int Dpi = static_cast<int>(GetDpiForWindow(Program.Form));
    if (const char* Expected = std::getenv("QUILLMERE_EXPECTED_DPI")) {
        ASSERT_EQ(Dpi, std::atoi(Expected));
    }
    std::cout << LanguageCode(Language) << " at " << Dpi << " DPI\n";
    EXPECT_EQ(ReadText(Program.Control(IdbtnImport)),
              WideFromUtf8(Text(Language, TTextId::ConvertCaption)));
    EXPECT_EQ(CutTextsShown(Program, WideFromUtf8(Text(Language, TTextId::StopCaption))),
              std::vector<std::string>());

    if (Language != TLanguage::English)
        return;
    for (const TTextControl& Control : TextControls) {
        if (Control.Text != TTextId::Verbatim)
            WriteText(
                Program.Control(Control.Id),
                WideFromUtf8(Text(TLanguage::Pseudo, Control.Text, {std::string("1.0.0.0")})));
    }
    // A new size lays the window out again, for the texts it now holds.
    RECT Frame{};
    GetWindowRect(Program.Form, &Frame);
    for (const int More : {1, 0})
        SetWindowPos(Program.Form, nullptr, 0, 0, Frame.right - Frame.left + More,
                     Frame.bottom - Frame.top, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(CutTextsShown(Program, WideFromUtf8(Text(TLanguage::Pseudo, TTextId::StopCaption))),
              std::vector<std::string>())
        << "in the pseudo-language";
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int I = 1; I < argc; ++I) {
        const std::string Argument = argv[I];
        if (Argument.rfind("--language=", 0) == 0)
            WantedLanguage = Argument.substr(11);
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return RUN_ALL_TESTS();
}
