#include "window/win32/Unit1.h"

#include "window/WindowLayout.h"

#include <algorithm>
#include <string>

namespace {

std::wstring TextOf(HWND Window) {
    const int Length = GetWindowTextLengthW(Window);
    std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
    const int Copied = GetWindowTextW(Window, Text.data(), Length + 1);
    Text.resize(static_cast<std::size_t>(std::max(Copied, 0)));
    return Text;
}

} // namespace

// Measures the texts of the window's controls in their fonts, on the screen.
class TForm1::TScreenMeasure final : public TTextMeasure {
public:
    explicit TScreenMeasure(const TForm1& Form) : FForm(Form), FScreen(GetDC(nullptr)) {}
    ~TScreenMeasure() override { ReleaseDC(nullptr, FScreen); }
    TScreenMeasure(const TScreenMeasure&) = delete;
    TScreenMeasure& operator=(const TScreenMeasure&) = delete;

    int TextWidth(TComponent Which) const override {
        const std::wstring Text = TextOf(FForm.Component(Which));
        const HGDIOBJ Old = SelectObject(FScreen, FForm.FontFor(Which));
        SIZE Size{};
        if (IsButton(Which)) {
            // As the button draws it: "&C" is an underlined C.
            RECT Box{0, 0, 0, 0};
            DrawTextW(FScreen, Text.c_str(), static_cast<int>(Text.size()), &Box,
                      DT_CALCRECT | DT_SINGLELINE);
            Size.cx = Box.right;
        } else {
            GetTextExtentPoint32W(FScreen, Text.c_str(), static_cast<int>(Text.size()), &Size);
        }
        SelectObject(FScreen, Old);
        return Size.cx;
    }

    int TextHeight(TComponent Which, int Width) const override {
        const HGDIOBJ Old = SelectObject(FScreen, FForm.FontFor(Which));
        TEXTMETRICW Metrics{};
        GetTextMetricsW(FScreen, &Metrics);
        int Height = Metrics.tmHeight;
        // As the text draws: a character the font lacks comes from a linked font, whose
        // lines may be taller (Japanese ones are).
        const bool Wraps = Which == TComponent::Label1 || Which == TComponent::Label2 ||
                           Which == TComponent::Label3;
        const std::wstring Text = TextOf(FForm.Component(Which));
        if (!Text.empty()) {
            RECT Box{0, 0, std::max(Width, 1), 0};
            DrawTextW(FScreen, Text.c_str(), static_cast<int>(Text.size()), &Box,
                      DT_CALCRECT | DT_NOPREFIX | (Wraps ? DT_WORDBREAK : DT_SINGLELINE));
            Height = std::max<int>(Box.bottom, Height);
        }
        SelectObject(FScreen, Old);
        return Height;
    }

private:
    static bool IsButton(TComponent Which) {
        return Which == TComponent::btnSourceDir || Which == TComponent::btnTargetDir ||
               Which == TComponent::btnImport || Which == TComponent::btnClose;
    }
    const TForm1& FForm;
    HDC FScreen;
};

// --- layout: the design's (WindowLayout), in pixels of the window's DPI ---

void TForm1::Relayout() {
    if (!FCreated)
        return;
    RECT Client;
    GetClientRect(Handle, &Client);
    // The About panel's frame, from its styles: the layout places the lines in its client
    // area.
    RECT Frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&Frame, static_cast<DWORD>(GetWindowLongPtrW(pnlAbout, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(pnlAbout, GWL_EXSTYLE)),
                             FDpi);
    const TWindowMetrics Window{Client.right, Client.bottom, static_cast<int>(FDpi), -Frame.left};
    for (const TPlacement& Place : LayOutWindow(Window, TScreenMeasure(*this)))
        MoveWindow(Component(Place.Component), Place.Rect.Left, Place.Rect.Top, Place.Rect.Width,
                   Place.Rect.Height, TRUE);
}
