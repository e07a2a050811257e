// How the bow, a flying shaft, the target and a bitmap sprite look, pixel by pixel
// where their shapes are exact.
#include <gtest/gtest.h>

#include "PaintProbe.h"
#include "game/Bow.h"
#include "game/Shaft.h"
#include "game/Sprite.h"
#include "game/Target.h"
#include "platform/paint/BitmapResource.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000CC;
constexpr uint32_t kNearWhite = 0xFAFAFA;
constexpr uint32_t kYellow = 0x00D1E5;
constexpr uint32_t kGrey = 0x8C8C8C;

class CDrawTest : public ::testing::Test {
protected:
    CPaintDevice m_dc{700, 400};
    void SetUp() override { m_dc.FillSolid({0, 0, 700, 400}, kBlack); }
};

TEST_F(CDrawTest, BowAtRestHasAStraightStringAndABodyBulgingLeft) {
    CBow bow;
    bow.SetPos(540.0, 180.0);
    bow.Draw(m_dc);
    // The string: both halves meet at the centre, tip to tip.
    for (int y = 156; y < 205; ++y)
        ASSERT_EQ(probe::Pixel(m_dc, 540, y), kRed) << y;
    EXPECT_EQ(probe::Pixel(m_dc, 536, 180), kBlack);
    EXPECT_EQ(probe::Pixel(m_dc, 544, 180), kBlack);
    // The body: the left half of the ellipse in (525, 155, 555, 205), never the right.
    int nWhiteLeft = 0;
    for (int x = 523; x < 530; ++x)
        nWhiteLeft += probe::Pixel(m_dc, x, 180) == kNearWhite ? 1 : 0;
    EXPECT_GE(nWhiteLeft, 1);
    EXPECT_EQ(probe::CountOther(m_dc, {545, 150, 600, 210}, kBlack), 0);
}

TEST_F(CDrawTest, PulledBowStringRunsFromBothTipsToTheDragPoint) {
    CBow bow;
    bow.SetPos(540.0, 180.0);
    bow.BeginDrag(540, 180);
    bow.SetDragPoint(640, 230);
    bow.Draw(m_dc);
    // Points along (540, 155) -> (640, 230) and (540, 205) -> (640, 230).
    for (int i = 1; i < 10; ++i) {
        ASSERT_EQ(probe::Pixel(m_dc, 540 + 10 * i, 155 + 75 * i / 10), kRed) << i;
        ASSERT_EQ(probe::Pixel(m_dc, 540 + 10 * i, 205 + 25 * i / 10), kRed) << i;
    }
    EXPECT_EQ(probe::Pixel(m_dc, 540, 180), kBlack);
    EXPECT_EQ(probe::Pixel(m_dc, 645, 233), kBlack);
}

// A shaft at (300.0, 200.0) has the box (280, 199, 320, 201), centre (300, 200).
TEST_F(CDrawTest, ShaftLineEndsThirtyPixelsPerWholePixelOfSpeedAlongItsFlight) {
    const struct {
        double dVx;
        double dVy;
        CIntPoint ptEnd;
    } kCases[] = {
        {3.0, 4.0, {318, 224}},  {-20.0, 0.0, {270, 200}},
        {1.5, 0.0, {345, 200}}, // the speed 1.5 counts as 1: the line is 45 long
        {0.5, 0.0, {315, 200}}, // below 1 the speed counts as 1 as well
        {0.0, -0.6, {300, 182}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.dVx << ", " << c.dVy);
        SetUp();
        CShaft shaft;
        shaft.SetPos(300.0, 200.0);
        shaft.m_dVx = c.dVx;
        shaft.m_dVy = c.dVy;
        shaft.Draw(m_dc);
        EXPECT_EQ(probe::Pixel(m_dc, 300, 200), kGrey);
        EXPECT_EQ(probe::Pixel(m_dc, (300 + c.ptEnd.x) / 2, (200 + c.ptEnd.y) / 2), kGrey);
        EXPECT_EQ(probe::Pixel(m_dc, c.ptEnd.x, c.ptEnd.y), kGrey);
        // Past the round end by more than the pen's width there is nothing.
        const int dx = c.ptEnd.x > 300 ? 3 : (c.ptEnd.x < 300 ? -3 : 0);
        const int dy = c.ptEnd.y > 200 ? 3 : (c.ptEnd.y < 200 ? -3 : 0);
        EXPECT_EQ(probe::Pixel(m_dc, c.ptEnd.x + dx, c.ptEnd.y + dy), kBlack);
    }
}

TEST_F(CDrawTest, StillShaftPaintsNothing) {
    CShaft shaft;
    shaft.SetPos(300.0, 200.0);
    shaft.m_dVx = 0.0;
    shaft.m_dVy = 0.0;
    shaft.Draw(m_dc);
    EXPECT_EQ(probe::CountOther(m_dc, {0, 0, 700, 400}, kBlack), 0);
}

TEST_F(CDrawTest, TargetIsFiveSolidBandsWithStuckShaftsAcrossThem) {
    CTarget target;
    target.SetPos(100.0, 200.0);
    CShaft* pShaft = new CShaft;
    pShaft->SetPos(118.0, 190.0);
    target.AddStuck(pShaft);
    target.Draw(m_dc);
    // The box (98, 175, 102, 225) in bands of 10 rows; stuck shaft (98, 189, 138, 191).
    const uint32_t kBands[] = {kRed, kNearWhite, kYellow, kNearWhite, kRed};
    for (int nBand = 0; nBand < 5; ++nBand) {
        const CIntRect rcBand{98, 175 + 10 * nBand, 102, 185 + 10 * nBand};
        const CIntRect rcClear =
            nBand == 1 ? CIntRect{98, 192, 102, 195} : rcBand; // clear of the shaft
        EXPECT_EQ(probe::CountOther(m_dc, rcClear, kBands[nBand]), 0) << nBand;
    }
    EXPECT_EQ(probe::CountOther(m_dc, {0, 0, 96, 400}, kBlack), 0); // the round end reaches 97
    EXPECT_EQ(probe::CountOther(m_dc, {98, 0, 102, 175}, kBlack), 0);
    EXPECT_EQ(probe::Pixel(m_dc, 118, 190), kRed);
    EXPECT_EQ(probe::Pixel(m_dc, 130, 190), kRed);
    EXPECT_EQ(probe::Pixel(m_dc, 150, 190), kBlack);
}

// On a HiDPI screen a slanted string or shaft is set at the screen's own resolution:
// its edge climbs one device pixel a row, not two every second row as a picture made
// of 2 x 2 blocks would, and its pen is as wide as at scale 1.
TEST_F(CDrawTest, SlantedStringAndShaftAtScaleTwoStepOneDevicePixelAtATime) {
    const auto drawString = [](CPaintDevice& dc) {
        CBow bow;
        bow.SetPos(540.0, 180.0);
        bow.BeginDrag(540, 180);
        bow.SetDragPoint(600, 215); // the upper half runs from the tip (540, 155) at 45 degrees
        bow.Draw(dc);
    };
    const auto drawShaft = [](CPaintDevice& dc) {
        CShaft shaft;
        shaft.SetPos(560.0, 160.0);
        shaft.m_dVx = 10.0;
        shaft.m_dVy = 10.0;
        shaft.Draw(dc);
    };
    const struct {
        const char* pszName;
        void (*pDraw)(CPaintDevice&);
        uint32_t crInk;
        CIntRect rcEdge; // client pixels where the line's left edge is followed
    } kCases[] = {
        {"string", +drawString, kRed, {545, 165, 580, 185}},
        {"shaft", +drawShaft, kGrey, {560, 165, 590, 175}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CPaintDevice dc1(700, 400, 1);
        CPaintDevice dc2(700, 400, 2);
        for (CPaintDevice* pDc : {&dc1, &dc2}) {
            pDc->FillSolid({0, 0, 700, 400}, kBlack);
            c.pDraw(*pDc);
        }
        int nPreviousLeft = -1;
        for (int y = 2 * c.rcEdge.top; y < 2 * c.rcEdge.bottom; ++y) {
            int nLeft = 2 * c.rcEdge.left;
            while (nLeft < 2 * c.rcEdge.right && probe::DevicePixel(dc2, nLeft, y) != c.crInk)
                ++nLeft;
            ASSERT_LT(nLeft, 2 * c.rcEdge.right) << y;
            if (nPreviousLeft >= 0) {
                ASSERT_EQ(nLeft - nPreviousLeft, 1) << "device row " << y;
            }
            nPreviousLeft = nLeft;
        }
        int nLit1 = 0;
        int nLit2 = 0;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1400; ++x) {
                nLit1 += (x % 2 == 0 && y % 2 == 0 && probe::Pixel(dc1, x / 2, y / 2) == c.crInk);
                nLit2 += probe::DevicePixel(dc2, x, y) == c.crInk;
            }
        // About four device pixels for each client pixel: the pen's width grew with the
        // scale (a thin band sampled finer covers a little less of its slanted edges).
        EXPECT_NEAR(nLit2, 4.0 * nLit1, 0.2 * 4.0 * nLit1);
    }
}

TEST_F(CDrawTest, BitmapStretchesOverTheSpriteAndAnUnknownIdPaintsNothing) {
    CSprite sprite; // 10 x 10 at (50, 50): the box (45, 45, 55, 55)
    sprite.SetPos(50.0, 50.0);
    sprite.DrawBitmap(m_dc, 0xFFFF);
    EXPECT_EQ(probe::CountOther(m_dc, {0, 0, 700, 400}, kBlack), 0);

    sprite.DrawBitmap(m_dc, kBitmapBadge);
    EXPECT_EQ(probe::CountOther(m_dc, {45, 45, 50, 50}, kRed), 0);
    EXPECT_EQ(probe::CountOther(m_dc, {50, 45, 55, 50}, kNearWhite), 0);
    EXPECT_EQ(probe::CountOther(m_dc, {45, 50, 50, 55}, kYellow), 0);
    EXPECT_EQ(probe::CountOther(m_dc, {50, 50, 55, 55}, 0xCC000C), 0);
    EXPECT_EQ(probe::CountOther(m_dc, {55, 40, 60, 60}, kBlack), 0);
    EXPECT_EQ(probe::CountOther(m_dc, {40, 55, 60, 60}, kBlack), 0);
}

} // namespace
