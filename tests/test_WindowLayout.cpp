// The window's layout, which both views apply: the design's rectangles at 96 and 144 DPI (as
// the Win32 and Qt views showed them before the layout was shared), what takes the extra
// room, the label column and the About panel's lines for wider fonts, and Close in a short
// panel. No toolkit: the texts are measured by a fake.

#include "window/ComponentOf.h"
#include "window/WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

void PrintTo(const TRect& Rect, std::ostream* Out) {
    *Out << Rect.Left << "," << Rect.Top << " " << Rect.Width << "x" << Rect.Height;
}

namespace {

// Texts as Segoe UI 9 pt measures them at 96 DPI, scaled: row captions 112 pixels wide,
// how-to lines at most 476, lines 14 high (the About title 18); a how-to line wraps onto a
// second line when it is given less than its width.
class TFakeMeasure final : public TTextMeasure {
public:
    explicit TFakeMeasure(int Dpi = 96) : FDpi(Dpi) {}
    std::map<TComponent, int> Widths = {{TComponent::lblOutputFolderName, 80},
                                        {TComponent::lblSourceDir, 112},
                                        {TComponent::lblTargetDir, 105},
                                        {TComponent::Label2, 476},
                                        {TComponent::Label3, 470},
                                        {TComponent::Label1, 300}};

    int TextWidth(TComponent Which) const override {
        const auto Found = Widths.find(Which);
        return Found == Widths.end() ? 0 : ScaledPixels(Found->second, FDpi);
    }
    int CheckBoxLine = 14; // a Japanese font's lines are taller
    int StatusLine = 14;

    int TextHeight(TComponent Which, int Width) const override {
        if (Which == TComponent::chkMarkRead)
            return ScaledPixels(CheckBoxLine, FDpi);
        if (Which == TComponent::lblStatus)
            return ScaledPixels(StatusLine, FDpi);
        const int Line = ScaledPixels(Which == TComponent::lblAboutTitle ? 18 : 14, FDpi);
        const bool Wraps = Which == TComponent::Label1 || Which == TComponent::Label2 ||
                           Which == TComponent::Label3;
        return Wraps && Width < TextWidth(Which) ? 2 * Line : Line;
    }

private:
    int FDpi;
};

std::map<TComponent, TRect> Places(const TWindowMetrics& Window, const TTextMeasure& Measure) {
    std::map<TComponent, TRect> Rects;
    for (const TPlacement& Place : LayOutWindow(Window, Measure))
        Rects[Place.Component] = Place.Rect;
    return Rects;
}

} // namespace

TEST(WindowLayout, PlacesEveryControlOnceParentsFirst) {
    const std::vector<TPlacement> Placements = LayOutWindow({}, TFakeMeasure());
    std::set<TComponent> Placed;
    for (const TPlacement& Place : Placements) {
        EXPECT_TRUE(Placed.insert(Place.Component).second) << "placed twice";
        EXPECT_GE(Place.Rect.Width, 0);
        EXPECT_GE(Place.Rect.Height, 0);
    }
    std::set<TComponent> Controls;
    ForEachControlComponent([&](TComponent Which) { Controls.insert(Which); });
    EXPECT_EQ(Placed, Controls);
    const auto Index = [&](TComponent Which) {
        return std::find_if(Placements.begin(), Placements.end(),
                            [&](const TPlacement& P) { return P.Component == Which; }) -
               Placements.begin();
    };
    for (const auto& [Parent, Child] : {std::pair{TComponent::pnlMain, TComponent::Panel3},
                                        std::pair{TComponent::Panel3, TComponent::edtSourceDir},
                                        std::pair{TComponent::pnlLog, TComponent::pnlAbout},
                                        std::pair{TComponent::pnlAbout, TComponent::btnClose}})
        EXPECT_LT(Index(Parent), Index(Child));
}

// The design at 96 and at 144 DPI (150 % scaling), in each component's parent, with the
// texts as the Win32 view measured them under wine.
TEST(WindowLayout, PlacesTheDesign) {
    struct TCase {
        TComponent Which;
        TRect At96;
        TRect At144;
    };
    const TCase Cases[] = {
        {TComponent::pnlTop, {0, 0, 629, 87}, {0, 0, 944, 131}},
        {TComponent::Image1, {15, 3, 85, 81}, {23, 5, 128, 121}},
        {TComponent::lblInstruction1, {117, 10, 230, 21}, {176, 15, 345, 32}},
        {TComponent::lblInstruction2, {117, 37, 460, 34}, {176, 56, 690, 51}},
        {TComponent::pnlMain, {0, 87, 629, 182}, {0, 131, 944, 273}},
        {TComponent::Panel2, {0, 0, 629, 34}, {0, 0, 944, 51}},
        {TComponent::lblOutputFolderName, {5, 8, 113, 23}, {8, 12, 175, 34}},
        {TComponent::edtOutputFolderName, {124, 3, 502, 28}, {193, 5, 746, 41}},
        {TComponent::Panel3, {0, 34, 629, 34}, {0, 51, 944, 51}},
        {TComponent::edtSourceDir, {124, 3, 426, 28}, {193, 5, 631, 41}},
        {TComponent::btnSourceDir, {556, 3, 70, 28}, {834, 5, 105, 41}},
        {TComponent::Panel1, {0, 68, 629, 33}, {0, 102, 944, 50}},
        {TComponent::lblTargetDir, {5, 8, 113, 22}, {8, 12, 175, 33}},
        {TComponent::edtTargetDir, {124, 3, 426, 27}, {193, 5, 631, 40}},
        {TComponent::btnTargetDir, {556, 3, 70, 27}, {834, 5, 105, 40}},
        {TComponent::chkMarkRead, {124, 104, 502, 18}, {193, 157, 746, 27}},
        {TComponent::lblStatus, {5, 130, 619, 17}, {8, 196, 929, 26}},
        {TComponent::pnlBottom, {0, 150, 629, 32}, {0, 227, 944, 46}},
        {TComponent::ProgressBar1, {3, 3, 547, 26}, {5, 5, 819, 36}},
        {TComponent::btnImport, {556, 3, 70, 26}, {834, 5, 105, 36}},
        {TComponent::pnlLog, {0, 269, 629, 200}, {0, 404, 944, 299}},
        {TComponent::MemoLog, {3, 3, 623, 194}, {5, 5, 934, 289}},
        {TComponent::pnlAbout, {3, 3, 623, 194}, {5, 5, 934, 289}},
        {TComponent::StatusBar1, {0, 469, 629, 19}, {0, 703, 944, 29}},
        // Inside the About panel's frame of 3 pixels.
        {TComponent::lblAboutTitle, {3, 10, 611, 18}, {5, 15, 918, 27}},
        {TComponent::lblCopyright, {0, 31, 617, 14}, {0, 47, 928, 21}},
        {TComponent::lblVersion, {3, 48, 611, 14}, {5, 73, 918, 21}},
        {TComponent::Label2, {70, 80, 477, 14}, {109, 122, 710, 21}},
        {TComponent::Label3, {70, 100, 477, 14}, {109, 153, 710, 21}},
        {TComponent::Label1, {70, 120, 477, 14}, {109, 184, 710, 21}},
        // The design's panel is a pixel short: Close stands 10 pixels below the last line.
        {TComponent::btnClose, {250, 144, 117, 25}, {375, 220, 178, 38}},
    };
    const auto At96 = Places({629, 488, 96, 3}, TFakeMeasure());
    // Hinted fonts do not scale evenly: at 144 DPI the widest caption is 174 pixels wide, the
    // widest how-to line 709.
    TFakeMeasure Measure144(144);
    Measure144.Widths[TComponent::lblSourceDir] = 116;
    Measure144.Widths[TComponent::Label2] = 472;
    const auto At144 = Places({944, 732, 144, 3}, Measure144);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(static_cast<int>(Case.Which));
        EXPECT_EQ(At96.at(Case.Which), Case.At96);
        EXPECT_EQ(At144.at(Case.Which), Case.At144);
    }
}

// A larger window: the boxes, the bar and the log take the extra room; the rows keep their
// heights, the buttons their widths.
TEST(WindowLayout, GivesExtraRoomToTheBoxesAndTheLog) {
    const auto Design = Places({629, 488, 96, 3}, TFakeMeasure());
    const auto Larger = Places({729, 638, 96, 3}, TFakeMeasure());
    for (const TComponent Grows :
         {TComponent::edtOutputFolderName, TComponent::edtSourceDir, TComponent::edtTargetDir,
          TComponent::ProgressBar1, TComponent::MemoLog, TComponent::chkMarkRead}) {
        EXPECT_EQ(Larger.at(Grows).Width, Design.at(Grows).Width + 100);
        EXPECT_EQ(Larger.at(Grows).Left, Design.at(Grows).Left);
    }
    EXPECT_EQ(Larger.at(TComponent::MemoLog).Height, Design.at(TComponent::MemoLog).Height + 150);
    for (const TComponent Keeps : {TComponent::pnlMain, TComponent::Panel3, TComponent::pnlBottom,
                                   TComponent::btnSourceDir, TComponent::btnImport})
        EXPECT_EQ(Larger.at(Keeps).Height, Design.at(Keeps).Height);
    EXPECT_EQ(Larger.at(TComponent::btnImport).Left, Design.at(TComponent::btnImport).Left + 100);
    EXPECT_EQ(Larger.at(TComponent::StatusBar1).Top, 638 - 19);
    // Room enough in the About panel: Close 20 pixels above its bottom, 250 in from each side.
    EXPECT_EQ(Larger.at(TComponent::btnClose), (TRect{250, 344 - 6 - 45, 717 - 500, 25}));
}

// A wider substitute font: the label column widens for the widest caption, and the boxes and
// the check box move with it; how-to lines wider than the panel allows wrap and push Close
// down, never under it.
TEST(WindowLayout, MakesRoomForWiderTexts) {
    TFakeMeasure Wide;
    Wide.Widths[TComponent::lblTargetDir] = 130;
    Wide.Widths[TComponent::Label2] = 700;
    const auto Rects = Places({629, 488, 96, 3}, Wide);
    for (const TComponent Caption :
         {TComponent::lblOutputFolderName, TComponent::lblSourceDir, TComponent::lblTargetDir})
        EXPECT_EQ(Rects.at(Caption).Width, 131);
    for (const TComponent Box : {TComponent::edtOutputFolderName, TComponent::edtSourceDir,
                                 TComponent::edtTargetDir, TComponent::chkMarkRead})
        EXPECT_EQ(Rects.at(Box).Left, 5 + 131 + 6);
    EXPECT_EQ(Rects.at(TComponent::Label2), (TRect{10, 80, 597, 28})); // the minimum side
    const TRect& Last = Rects.at(TComponent::Label1);
    EXPECT_EQ(Rects.at(TComponent::btnClose).Top, Last.Top + Last.Height + 10);
}

// The check box grows for a caption in taller lines than the design's, into the gap above
// the status line, and no further: the status line stays where the design has it.
TEST(WindowLayout, GivesTheCheckBoxTheHeightOfItsCaption) {
    struct TCase {
        int Dpi, Line, Height;
    };
    for (const TCase& Case : std::vector<TCase>{{96, 14, 18},
                                                {96, 18, 18},
                                                {96, 19, 19},
                                                {96, 21, 21},
                                                {96, 30, 21},
                                                {144, 19, 29},
                                                {144, 30, 31}}) {
        TFakeMeasure Measure(Case.Dpi);
        const TRect Status = Places({629, 488, Case.Dpi, 3}, Measure).at(TComponent::lblStatus);
        Measure.CheckBoxLine = Case.Line;
        const auto Rects = Places({629, 488, Case.Dpi, 3}, Measure);
        EXPECT_EQ(Rects.at(TComponent::chkMarkRead).Height, Case.Height)
            << Case.Line << " at " << Case.Dpi;
        EXPECT_EQ(Rects.at(TComponent::lblStatus), Status) << Case.Line << " at " << Case.Dpi;
    }
}

// The status line grows for taller lines too; Convert and the bar below it give the room.
TEST(WindowLayout, GivesTheStatusLineTheHeightOfItsText) {
    TFakeMeasure Measure;
    const auto Design = Places({629, 488, 96, 3}, Measure);
    Measure.StatusLine = 20;
    const auto Taller = Places({629, 488, 96, 3}, Measure);
    EXPECT_EQ(Taller.at(TComponent::lblStatus).Height, 20);
    EXPECT_EQ(Taller.at(TComponent::pnlBottom).Top, Design.at(TComponent::pnlBottom).Top + 3);
    EXPECT_EQ(Taller.at(TComponent::btnImport).Height, Design.at(TComponent::btnImport).Height - 3);
    EXPECT_EQ(Taller.at(TComponent::pnlMain), Design.at(TComponent::pnlMain));
}

// A window made small: nothing gets a negative size, and Close stays wide enough to click.
TEST(WindowLayout, ShrinksWithoutNegativeSizes) {
    for (const auto& [Width, Height] :
         {std::pair{200, 150}, std::pair{0, 0}, std::pair{440, 488}}) {
        const auto Rects = Places({Width, Height, 96, 3}, TFakeMeasure());
        for (const auto& [Which, Rect] : Rects) {
            EXPECT_GE(Rect.Width, 0);
            EXPECT_GE(Rect.Height, 0);
        }
        if (Width >= 100) {
            EXPECT_GE(Rects.at(TComponent::btnClose).Width, 75);
        }
    }
    EXPECT_EQ(MinimumClientHeight(96), 87 + 182 + 19);
}

TEST(ScaledPixels, RoundsAsMulDiv) {
    const std::pair<std::pair<int, int>, int> Cases[] = {{{3, 96}, 3},     {{3, 144}, 5},
                                                         {{87, 144}, 131}, {{15, 120}, 19},
                                                         {{99, 120}, 124}, {{0, 192}, 0}};
    for (const auto& [Input, Expected] : Cases)
        EXPECT_EQ(ScaledPixels(Input.first, Input.second), Expected)
            << Input.first << " at " << Input.second;
}

// Both views size the label column of the three rows by this one rule.
TEST(LabelColumnWidth, WidensOnlyForACaptionThatDoesNotFit) {
    struct TCase {
        int Minimum;
        std::initializer_list<int> Captions;
        int Expected;
    };
    const TCase Cases[] = {
        {99, {74, 98, 93}, 99},    // Segoe UI: every caption fits
        {99, {74, 99, 93}, 100},   // one pixel more than the caption, so that it is not clipped
        {124, {131, 90, 12}, 132}, // 125 % scaling, a wider substitute font
        {99, {}, 99},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(LabelColumnWidth(Case.Minimum, Case.Captions), Case.Expected) << Case.Minimum;
}

// Both views place the About panel's how-to lines by this one rule: 100 pixels in from each
// side, less (down to the minimum) where the widest line would otherwise wrap.
TEST(AboutTextSide, MovesOutwardsBeforeTheLinesWrap) {
    struct TCase {
        int PanelWidth;
        int WidestLine;
        int Expected;
    };
    const TCase Cases[] = {
        {619, 400, 100}, // Segoe UI: room to spare
        {619, 470, 74},  // a wider font: centred, 74 pixels each side
        {619, 610, 10},  // wider than the panel allows: the minimum, then it wraps
        {200, 0, 100},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(AboutTextSide(Case.PanelWidth, Case.WidestLine, 10, 100), Case.Expected)
            << Case.PanelWidth << " " << Case.WidestLine;
}

// Close keeps the design's 250 pixels each side where there is room, and 75 pixels of width
// centred in a narrower window.
TEST(AboutCloseSide, KeepsCloseWideEnoughToClick) {
    const std::pair<int, int> Cases[] = {{621, 250}, {575, 250}, {500, 212}, {60, 0}};
    for (const auto& [PanelWidth, Expected] : Cases)
        EXPECT_EQ(AboutCloseSide(PanelWidth, 250, 75), Expected) << PanelWidth;
}
