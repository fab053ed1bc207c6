#pragma once
// The window's design as one layout for both views: every number of it (at 96 DPI), the font
// each component takes, and each component's rectangle for a client area of a given size at
// a given DPI. A view measures what only its toolkit can (the width and height of a text in
// its font) and applies the rectangles; it decides no place of its own. Plain C++.

#include "window/FormLogic.h"

#include <initializer_list>
#include <vector>

// The client area of the design at 96 DPI: below the menu bar, the status bar included.
inline constexpr int DesignClientWidth = 629;
inline constexpr int DesignClientHeight = 488;
inline constexpr int StatusBarHeight = 19;

// Pixels at 96 DPI in pixels at Dpi, rounded to the nearest (as MulDiv).
int ScaledPixels(int Pixels, int Dpi);

// The fonts of the design: the system's user-interface font (Segoe UI on Windows) at a
// character height (CellHeight false) or a cell height (true) in pixels at 96 DPI.
enum class TFontRole { Normal, Row, Instruction, AboutTitle };
struct TFontDesign {
    int Height;
    bool CellHeight;
    bool Bold;
};
// Normal: Segoe UI 9 pt, the window's own; Row: the rows, the status line, Convert and the
// header's second line; Instruction: the header's first line; AboutTitle: the About title.
const TFontDesign& FontDesign(TFontRole Role);
// The font of Which's text.
TFontRole FontOf(TComponent Which);

// The components whose texts the layout measures: once one of their texts changes, the view
// lays the window out again.
bool LayoutFollowsText(TComponent Which);

// The label column of the three rows is RowLabelWidth pixels at 96 DPI; ScaledMinimum is that
// in the view's pixels. A caption wider than that (a substitute font wider than Segoe UI)
// widens the column of all three rows, so that no caption is cut off. CaptionWidths are in
// the same pixels.
inline constexpr int RowLabelWidth = 99;
int LabelColumnWidth(int ScaledMinimum, std::initializer_list<int> CaptionWidths);

// The About panel's how-to lines stand AboutTextSide pixels in from both sides of a panel
// PanelWidth wide, at 96 DPI 100 pixels. A font wider than Segoe UI would wrap them and push
// them down onto the Close button: then they move outwards, down to MinimumSide, before they
// wrap. WidestLine is the width of the widest line unwrapped; all in the view's pixels.
int AboutTextSide(int PanelWidth, int WidestLine, int MinimumSide, int MaximumSide);
// Close stands DesignSide pixels (250 at 96 DPI) in from both sides of the About panel; in a
// narrower window less, so that it stays at least MinimumWidth wide, centred.
int AboutCloseSide(int PanelWidth, int DesignSide, int MinimumWidth);

// The buttons of the rows (both Browse and Convert, one column) are ButtonWidth pixels wide
// at 96 DPI; ScaledMinimum is that in the view's pixels. A caption that would not fit with
// ButtonPadding pixels beside it (a longer language: "Durchsuchen") widens the column, and
// the boxes and the bar give way. The same rule keeps Close's caption whole.
inline constexpr int ButtonWidth = 70;
inline constexpr int ButtonPadding = 16; // at 96 DPI: the frame and the space on both sides
int ButtonColumnWidth(int ScaledMinimum, int ScaledPadding,
                      std::initializer_list<int> CaptionWidths);

// What the layout asks the view, in the view's pixels, each text in the font FontOf gives.
class TTextMeasure {
public:
    virtual ~TTextMeasure() = default;
    // The width of Which's text on one line; of a button's, as it shows it (an access key's
    // "&" takes no room).
    virtual int TextWidth(TComponent Which) const = 0;
    // The height of Which's text: wrapped at word boundaries into Width for the About
    // panel's how-to lines (Label1, Label2, Label3), one line for every other label and
    // for the check box's caption, as its characters draw (a Japanese font's lines are
    // taller than a Latin one's).
    virtual int TextHeight(TComponent Which, int Width) const = 0;
};

// The window as the view has it, in its pixels.
struct TWindowMetrics {
    int ClientWidth = DesignClientWidth; // the client area below the menu bar
    int ClientHeight = DesignClientHeight;
    int Dpi = 96; // a view that scales by itself (Qt) lays out at 96
    // The About panel's frame on each side: its client area is that much smaller.
    int AboutFrame = 0;
};

// A rectangle in the client area of the component's parent.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TRect&) const = default;
};

struct TPlacement {
    TComponent Component;
    TRect Rect;
};

// Every component of the window with a window of its own, placed, parents before their
// children; Form1 and the menu items are not among them. Widths and heights are never
// negative.
std::vector<TPlacement> LayOutWindow(const TWindowMetrics& Window, const TTextMeasure& Measure);

// The smallest client height that holds the header, the rows and the status bar: the
// rows stay whole while the log gives way.
int MinimumClientHeight(int Dpi);
