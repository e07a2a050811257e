// The paint device's own rules: thin and wide lines, arcs, clipping, mixing and the faces the
// game asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PaintProbe.h"
#include "platform/paint/PaintDevice.h"

namespace {

constexpr uint32_t kInk = 0x3366CC;

TEST(PaintDeviceTest, ThinLineLeavesOutItsEndPoint) {
    const struct {
        CIntPoint ptFrom;
        CIntPoint ptTo;
        std::vector<CIntPoint> painted;
    } kCases[] = {
        {{1, 1}, {6, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{6, 2}, {2, 2}, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{3, 6}, {3, 1}, {{3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}}},
    };
    for (const auto& c : kCases) {
        CPaintDevice dc(8, 8);
        CPaintPen* pPen = dc.MakePen(1, kInk);
        CPaintPen* pOld = dc.UsePen(pPen);
        dc.MovePenTo(c.ptFrom.x, c.ptFrom.y);
        dc.StrokeTo(c.ptTo.x, c.ptTo.y);
        dc.DiscardPen(dc.UsePen(pOld));
        for (const CIntPoint& pt : c.painted)
            EXPECT_EQ(probe::Pixel(dc, pt.x, pt.y), kInk) << pt.x << ", " << pt.y;
        EXPECT_EQ(probe::CountOther(dc, {0, 0, 8, 8}, probe::kUnpainted),
                  static_cast<int>(c.painted.size()));
    }
}

// A wide line covers exactly the device pixels whose centres, nudged 1/256 right and down
// so that no centre sits on an edge, lie nearer than half the pen's width to the segment
// between the end pixels' centres: a band with round ends. Cairo's own stroke misses or
// adds a few edge pixels on several of these.
TEST(PaintDeviceTest, WideLineCoversThePixelCentresInsideItsBand) {
    const struct {
        CIntPoint ptFrom;
        CIntPoint ptTo;
        int nPen;
    } kCases[] = {
        {{3, 4}, {20, 4}, 2},   {{12, 3}, {12, 18}, 3},  {{2, 2}, {19, 19}, 3},
        {{18, 5}, {3, 11}, 2},  {{6, 17}, {9, 2}, 3},    {{10, 10}, {11, 12}, 3},
        {{4, 15}, {17, 13}, 5}, {{-30, 8}, {40, 14}, 2},
    };
    constexpr int kSize = 24;
    for (int nScale : {1, 2, 3}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(testing::Message() << "scale " << nScale << ", pen " << c.nPen << " from "
                                            << c.ptFrom.x << "," << c.ptFrom.y);
            CPaintDevice dc(kSize, kSize, nScale);
            CPaintPen* pOld = dc.UsePen(dc.MakePen(c.nPen, kInk));
            dc.MovePenTo(c.ptFrom.x, c.ptFrom.y);
            dc.StrokeTo(c.ptTo.x, c.ptTo.y);
            dc.DiscardPen(dc.UsePen(pOld));
            const double x1 = (c.ptFrom.x + 0.5) * nScale;
            const double y1 = (c.ptFrom.y + 0.5) * nScale;
            const double dx = (c.ptTo.x - c.ptFrom.x) * static_cast<double>(nScale);
            const double dy = (c.ptTo.y - c.ptFrom.y) * static_cast<double>(nScale);
            const double r = c.nPen * nScale / 2.0;
            int nWrong = 0;
            for (int y = 0; y < kSize * nScale; ++y) {
                for (int x = 0; x < kSize * nScale; ++x) {
                    const double px = x + 0.5 + 1.0 / 256 - x1;
                    const double py = y + 0.5 + 1.0 / 256 - y1;
                    const double t =
                        std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                    const double ex = px - t * dx;
                    const double ey = py - t * dy;
                    const uint32_t crWanted = ex * ex + ey * ey < r * r ? kInk : probe::kUnpainted;
                    nWrong += probe::DevicePixel(dc, x, y) != crWanted ? 1 : 0;
                }
            }
            EXPECT_EQ(nWrong, 0);
        }
    }
}

TEST(PaintDeviceTest, ArcRunsCounterClockwiseOnTheScreen) {
    // From the top to the bottom counter-clockwise is the left half; the other way
    // round it is the right half.
    const struct {
        CIntPoint ptStart;
        CIntPoint ptEnd;
        bool bLeft;
    } kCases[] = {{{15, 0}, {15, 50}, true}, {{15, 50}, {15, 0}, false}};
    for (const auto& c : kCases) {
        CPaintDevice dc(40, 60);
        CPaintPen* pPen = dc.MakePen(2, kInk);
        CPaintPen* pOld = dc.UsePen(pPen);
        dc.StrokeArc({0, 0, 30, 50}, c.ptStart, c.ptEnd);
        dc.DiscardPen(dc.UsePen(pOld));
        const int nLeft = probe::CountOther(dc, {0, 5, 12, 45}, probe::kUnpainted);
        const int nRight = probe::CountOther(dc, {18, 5, 40, 45}, probe::kUnpainted);
        EXPECT_EQ(nLeft > 0, c.bLeft);
        EXPECT_EQ(nRight > 0, !c.bLeft);
        // Never filled.
        EXPECT_EQ(probe::Pixel(dc, 15, 25), probe::kUnpainted);
    }
}

TEST(PaintDeviceTest, DrawingIsCutToTheUnionOfTheClipRectangles) {
    CPaintDevice dc(20, 20, 2);
    dc.SetClipRects({{0, 0, 5, 5}, {10, 10, 15, 20}});
    dc.FillSolid({0, 0, 20, 20}, kInk);
    EXPECT_EQ(probe::CountOther(dc, {0, 0, 20, 20}, kInk), 400 - 25 - 50);
    EXPECT_TRUE(probe::BlockIs(dc, 4, 4, kInk));
    EXPECT_TRUE(probe::BlockIs(dc, 14, 19, kInk));
    EXPECT_TRUE(probe::BlockIs(dc, 5, 5, probe::kUnpainted));
    dc.ResetClip();
    dc.FillSolid({0, 0, 20, 20}, kInk);
    EXPECT_EQ(probe::CountOther(dc, {0, 0, 20, 20}, kInk), 0);
}

TEST(PaintDeviceTest, InverseMixPaintsTheInvertedColour) {
    CPaintDevice dc(10, 10);
    CPaintPen* pOldPen = dc.UsePen(dc.MakePen(1, kInk));
    CPaintBrush* pOldBrush = dc.UseBrush(dc.MakeBrush(kInk));
    dc.SetMix(CPaintDevice::EMix::kInverse);
    dc.PaintBox({0, 0, 4, 4});
    dc.DiscardPen(dc.UsePen(pOldPen));
    dc.DiscardBrush(dc.UseBrush(pOldBrush));
    EXPECT_EQ(probe::CountOther(dc, {0, 0, 4, 4}, ~kInk & 0xFFFFFF), 0);
}

// Text takes the desktop's antialiasing: without it the letters are ink and ground only;
// a device handed none again draws its grey edges again, also for a line it drew before.
TEST(PaintDeviceTest, TextFollowsTheDesktopsFontOptions) {
    const CIntRect rc{0, 0, 120, 40};
    auto paint = [&](CPaintDevice& dc) {
        dc.FillSolid(rc, 0xFFFFFF);
        CPaintFont* pOld = dc.UseFont(dc.MakeFont("ＭＳ ゴシック", 26));
        dc.SetTextInk(0x000000);
        dc.PaintCentredLine(rc, "スタート");
        dc.DiscardFont(dc.UseFont(pOld));
    };
    // Pixels neither white nor black.
    auto greys = [&](CPaintDevice& dc) {
        return probe::CountOther(dc, rc, 0xFFFFFF) + probe::CountOther(dc, rc, 0x000000) -
               rc.Width() * rc.Height();
    };
    CPaintDevice dc(rc.right, rc.bottom);
    paint(dc);
    const int nGreyByDefault = greys(dc);
    EXPECT_GT(nGreyByDefault, 0);

    cairo_font_options_t* pDesktop = cairo_font_options_create();
    cairo_font_options_set_antialias(pDesktop, CAIRO_ANTIALIAS_NONE);
    dc.SetFontOptions(pDesktop);
    cairo_font_options_destroy(pDesktop);
    paint(dc);
    EXPECT_EQ(greys(dc), 0);
    EXPECT_GT(probe::CountOther(dc, rc, 0xFFFFFF), 0);

    dc.SetFontOptions(nullptr);
    paint(dc);
    EXPECT_EQ(greys(dc), nGreyByDefault);
}

TEST(PaintDeviceTest, JapaneseTextOfTheGameHasEveryGlyphInBothFaces) {
    CPaintDevice dc(10, 10);
    for (const char* pszFace : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"}) {
        CPaintFont* pFont = dc.MakeFont(pszFace, 26);
        CPaintFont* pOld = dc.UseFont(pFont);
        for (const char* pszText : {"ハイスコアです。260 点", "スコア：220 点", "残り:5 本です。",
                                    "ハイスコア：0", "スタート終了表示エリア"})
            EXPECT_TRUE(dc.HasEveryGlyph(pszText)) << pszFace << " " << pszText;
        dc.UseFont(pOld);
        dc.DiscardFont(pFont);
    }
}

} // namespace

namespace {

// Coordinates at the ends of the 32-bit range (a shaft flung far away) paint what lands
// on the surface and nothing else, and never overflow on the way.
TEST(PaintDeviceTest, FarFlungCoordinatesPaintOnlyWhatLandsOnTheSurface) {
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    const struct {
        CIntPoint ptFrom;
        CIntPoint ptTo;
        bool bCrosses;
    } kLines[] = {
        {{kMin, kMin}, {kMax, kMax}, true},
        {{kMax, 5}, {kMin, 5}, true},
        {{kMin, kMax}, {kMin + 1, kMin}, false},
        {{5, 5}, {kMax, kMin}, true},
    };
    for (int nPenWidth : {1, 3}) {
        for (const auto& line : kLines) {
            CPaintDevice dc(20, 20);
            CPaintPen* pOld = dc.UsePen(dc.MakePen(nPenWidth, kInk));
            dc.MovePenTo(line.ptFrom.x, line.ptFrom.y);
            dc.StrokeTo(line.ptTo.x, line.ptTo.y);
            dc.DiscardPen(dc.UsePen(pOld));
            EXPECT_EQ(probe::CountOther(dc, {0, 0, 20, 20}, probe::kUnpainted) > 0, line.bCrosses)
                << nPenWidth << ": " << line.ptFrom.x << "," << line.ptFrom.y;
        }
    }
    CPaintDevice dc(20, 20, 2);
    CPaintBrush* pOld = dc.UseBrush(dc.MakeBrush(kInk));
    dc.PaintBox({kMin, kMin, kMax, kMax});
    dc.DiscardBrush(dc.UseBrush(pOld));
    EXPECT_EQ(probe::CountOther(dc, {0, 0, 20, 20}, kInk), 0);
    dc.PaintCentredLine({kMin, kMin, kMax, kMax}, "Stop");
    dc.PaintBitmap({kMin, kMin, kMax, kMax}, 1, 1, &kInk);
}

} // namespace
