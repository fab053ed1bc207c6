#include "window/WindowLayout.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

int ScaledPixels(int Pixels, int Dpi) {
    // MulDiv: the exact product, divided and rounded half away from zero.
    const std::int64_t Product = static_cast<std::int64_t>(Pixels) * Dpi;
    const std::int64_t Half = Product < 0 ? -48 : 48;
    return static_cast<int>((Product + Half) / 96);
}

const TFontDesign& FontDesign(TFontRole Role) {
    static constexpr TFontDesign Designs[] = {
        {12, false, false}, // Normal
        {13, false, false}, // Row
        {16, false, true},  // Instruction
        {18, true, true},   // AboutTitle
    };
    return Designs[static_cast<int>(Role)];
}

TFontRole FontOf(TComponent Which) {
    switch (Which) {
    case TComponent::lblInstruction1:
        return TFontRole::Instruction;
    case TComponent::lblAboutTitle:
        return TFontRole::AboutTitle;
    case TComponent::lblInstruction2:
    case TComponent::lblOutputFolderName:
    case TComponent::edtOutputFolderName:
    case TComponent::lblSourceDir:
    case TComponent::edtSourceDir:
    case TComponent::btnSourceDir:
    case TComponent::lblTargetDir:
    case TComponent::edtTargetDir:
    case TComponent::btnTargetDir:
    case TComponent::chkMarkRead:
    case TComponent::lblStatus:
    case TComponent::btnImport:
        return TFontRole::Row;
    default:
        return TFontRole::Normal;
    }
}

bool LayoutFollowsText(TComponent Which) {
    switch (Which) {
    case TComponent::lblOutputFolderName:
    case TComponent::lblSourceDir:
    case TComponent::lblTargetDir:
    case TComponent::lblAboutTitle:
    case TComponent::lblCopyright:
    case TComponent::lblVersion:
    case TComponent::Label1:
    case TComponent::Label2:
    case TComponent::Label3:
    case TComponent::btnSourceDir:
    case TComponent::btnTargetDir:
    case TComponent::btnImport:
    case TComponent::btnClose:
        return true;
    default:
        return false;
    }
}

int LabelColumnWidth(int ScaledMinimum, std::initializer_list<int> CaptionWidths) {
    int Width = ScaledMinimum;
    for (const int Caption : CaptionWidths)
        Width = std::max(Width, Caption + 1); // one pixel more: the last letter is not clipped
    return Width;
}

int AboutTextSide(int PanelWidth, int WidestLine, int MinimumSide, int MaximumSide) {
    return std::clamp((PanelWidth - WidestLine) / 2, MinimumSide, MaximumSide);
}

int AboutCloseSide(int PanelWidth, int DesignSide, int MinimumWidth) {
    return std::clamp((PanelWidth - MinimumWidth) / 2, 0, DesignSide);
}

int ButtonColumnWidth(int ScaledMinimum, int ScaledPadding,
                      std::initializer_list<int> CaptionWidths) {
    int Width = ScaledMinimum;
    for (const int Caption : CaptionWidths)
        Width = std::max(Width, Caption + ScaledPadding);
    return Width;
}

namespace {

// The design's docking in numbers at 96 DPI: the header, the three rows with the check box,
// the status line and Convert, the log with the About panel over it, the status bar.
constexpr int HeaderHeight = 87;
constexpr int RowsHeight = 182; // the three rows, the check box, the status line and the bar
constexpr int Margin = 3;       // around each box, button and panel

class TPlacer {
public:
    TPlacer(int Dpi, std::vector<TPlacement>& Placements) : FDpi(Dpi), FPlacements(Placements) {}

    int S(int Pixels) const { return ScaledPixels(Pixels, FDpi); }
    void Place(TComponent Which, int Left, int Top, int Width, int Height) {
        FPlacements.push_back({Which, {Left, Top, std::max(Width, 0), std::max(Height, 0)}});
    }

private:
    int FDpi;
    std::vector<TPlacement>& FPlacements;
};

void LayOutHeader(TPlacer& P, int Width) {
    const int S3 = P.S(Margin);
    const int TopHeight = P.S(HeaderHeight);
    P.Place(TComponent::pnlTop, 0, 0, Width, TopHeight);
    P.Place(TComponent::Image1, P.S(15), S3, P.S(85), TopHeight - 2 * S3);
    P.Place(TComponent::lblInstruction1, P.S(117), P.S(10), P.S(230), P.S(21));
    P.Place(TComponent::lblInstruction2, P.S(117), P.S(37), P.S(460), P.S(34));
}

void LayOutRows(TPlacer& P, int Width, const TTextMeasure& Measure) {
    const int S3 = P.S(Margin);
    const int MainHeight = P.S(RowsHeight);
    P.Place(TComponent::pnlMain, 0, P.S(HeaderHeight), Width, MainHeight);
    const int LabelWidth =
        LabelColumnWidth(P.S(RowLabelWidth), {Measure.TextWidth(TComponent::lblOutputFolderName),
                                              Measure.TextWidth(TComponent::lblSourceDir),
                                              Measure.TextWidth(TComponent::lblTargetDir)});
    // The boxes of the rows, and the check box below them, begin right of the label column.
    const int BoxLeft = P.S(5) + LabelWidth + 2 * S3;
    const int Browse = ButtonColumnWidth(P.S(ButtonWidth), P.S(ButtonPadding),
                                         {Measure.TextWidth(TComponent::btnSourceDir),
                                          Measure.TextWidth(TComponent::btnTargetDir),
                                          Measure.TextWidth(TComponent::btnImport)});
    int Y = 0;
    const auto Row = [&](TComponent Panel, int RowHeight, TComponent Caption, TComponent Box,
                         std::optional<TComponent> Button) {
        P.Place(Panel, 0, Y, Width, RowHeight);
        P.Place(Caption, P.S(5), P.S(8), LabelWidth, RowHeight - P.S(11));
        int Right = Width - S3;
        if (Button) {
            P.Place(*Button, Width - S3 - Browse, S3, Browse, RowHeight - 2 * S3);
            Right -= Browse + 2 * S3;
        }
        P.Place(Box, BoxLeft, S3, Right - BoxLeft, RowHeight - 2 * S3);
        Y += RowHeight;
    };
    Row(TComponent::Panel2, P.S(34), TComponent::lblOutputFolderName,
        TComponent::edtOutputFolderName, std::nullopt);
    Row(TComponent::Panel3, P.S(34), TComponent::lblSourceDir, TComponent::edtSourceDir,
        TComponent::btnSourceDir);
    Row(TComponent::Panel1, P.S(33), TComponent::lblTargetDir, TComponent::edtTargetDir,
        TComponent::btnTargetDir);
    // A font with tall lines (Japanese ones) needs more than the design's 18 pixels; the
    // check box may grow into the gap above the status line, which stays where it is.
    const int BoxHeight =
        std::clamp(Measure.TextHeight(TComponent::chkMarkRead, 0), P.S(18), P.S(24) - S3);
    P.Place(TComponent::chkMarkRead, BoxLeft, Y + S3, Width - S3 - BoxLeft, BoxHeight);
    Y += P.S(24);
    // The status line, too, as high as its text's line (Convert and the bar give the room).
    const int StatusHeight = std::max(P.S(17), Measure.TextHeight(TComponent::lblStatus, 0));
    P.Place(TComponent::lblStatus, P.S(5), Y + P.S(5), Width - P.S(10), StatusHeight);
    Y += P.S(5) + StatusHeight + S3;
    // Convert and the bar take what is left.
    const int BottomHeight = MainHeight - Y;
    P.Place(TComponent::pnlBottom, 0, Y, Width, BottomHeight);
    P.Place(TComponent::btnImport, Width - S3 - Browse, S3, Browse, BottomHeight - 2 * S3);
    P.Place(TComponent::ProgressBar1, S3, S3, Width - Browse - 4 * S3, BottomHeight - 2 * S3);
}

// The About panel's client area is Width by Height.
void LayOutAbout(TPlacer& P, int Width, int Height, const TTextMeasure& Measure) {
    const int S3 = P.S(Margin);
    int Y = P.S(10);
    const int TitleHeight = Measure.TextHeight(TComponent::lblAboutTitle, Width - 2 * S3);
    P.Place(TComponent::lblAboutTitle, S3, Y, Width - 2 * S3, TitleHeight);
    Y += TitleHeight + S3;
    const int CopyrightHeight = Measure.TextHeight(TComponent::lblCopyright, Width);
    P.Place(TComponent::lblCopyright, 0, Y, Width, CopyrightHeight);
    Y += CopyrightHeight + S3;
    const int VersionHeight = Measure.TextHeight(TComponent::lblVersion, Width - 2 * S3);
    P.Place(TComponent::lblVersion, S3, Y, Width - 2 * S3, VersionHeight);
    Y += VersionHeight + S3;
    // The three how-to lines stand 100 pixels in from both sides, less before they wrap.
    int Widest = 0;
    for (const TComponent Line : {TComponent::Label2, TComponent::Label3, TComponent::Label1})
        Widest = std::max(Widest, Measure.TextWidth(Line) + 1);
    const int Side = AboutTextSide(Width, Widest, P.S(10), P.S(100));
    const int LineWidth = Width - 2 * Side;
    int TextBottom = Y;
    for (const auto& [Line, Above] :
         {std::pair{TComponent::Label2, P.S(15)}, std::pair{TComponent::Label3, S3},
          std::pair{TComponent::Label1, S3}}) {
        Y += Above;
        const int LineHeight = Measure.TextHeight(Line, LineWidth);
        P.Place(Line, Side, Y, LineWidth, LineHeight);
        TextBottom = Y + LineHeight;
        Y += LineHeight + S3;
    }
    // Close stands 20 pixels above the bottom, but never closer than 10 pixels to the last
    // line: where the panel is short, it is pushed down (and cut off) rather than laid over
    // the text.
    const int CloseSide = AboutCloseSide(
        Width, P.S(250),
        ButtonColumnWidth(P.S(75), P.S(ButtonPadding), {Measure.TextWidth(TComponent::btnClose)}));
    P.Place(TComponent::btnClose, CloseSide,
            std::max(Height - P.S(20) - P.S(25), TextBottom + P.S(10)), Width - 2 * CloseSide,
            P.S(25));
}

} // namespace

std::vector<TPlacement> LayOutWindow(const TWindowMetrics& Window, const TTextMeasure& Measure) {
    std::vector<TPlacement> Placements;
    TPlacer P(Window.Dpi, Placements);
    const int Width = Window.ClientWidth;
    const int S3 = P.S(Margin);
    LayOutHeader(P, Width);
    LayOutRows(P, Width, Measure);

    const int StatusHeight = P.S(StatusBarHeight);
    P.Place(TComponent::StatusBar1, 0, Window.ClientHeight - StatusHeight, Width, StatusHeight);
    const int LogTop = P.S(HeaderHeight) + P.S(RowsHeight);
    const int LogHeight = Window.ClientHeight - StatusHeight - LogTop;
    P.Place(TComponent::pnlLog, 0, LogTop, Width, LogHeight);
    P.Place(TComponent::MemoLog, S3, S3, Width - 2 * S3, LogHeight - 2 * S3);
    P.Place(TComponent::pnlAbout, S3, S3, Width - 2 * S3, LogHeight - 2 * S3);
    const TRect About = Placements.back().Rect;
    LayOutAbout(P, std::max(About.Width - 2 * Window.AboutFrame, 0),
                std::max(About.Height - 2 * Window.AboutFrame, 0), Measure);
    return Placements;
}

int MinimumClientHeight(int Dpi) {
    return ScaledPixels(HeaderHeight, Dpi) + ScaledPixels(RowsHeight, Dpi) +
           ScaledPixels(StatusBarHeight, Dpi);
}
