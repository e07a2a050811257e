// The painter's boxes, lines and text on a real paint device, and the device it hands
// back after every operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PaintProbe.h"
#include "support/Painter.h"

namespace {

// The colours are in the probe's 0x00BBGGRR form and differ from each other and from kUnpainted,
// so each pixel shows which part of the box painted it.
constexpr uint32_t kOutline = 0x123456;
constexpr uint32_t kInside = 0xABCDEF;
constexpr uint32_t kBlack = 0x000000;

TEST(PainterTest, DrawRectPaintsOutlineAndInsideWithoutRightAndBottomEdges) {
    // At scale 2 each client pixel is a 2x2 device block, and BlockIs checks all four, so an edge
    // drawn half a client pixel off fails at that scale.
    for (int nScale : {1, 2}) {
        SCOPED_TRACE(nScale);
        CPaintDevice dc(20, 12, nScale);
        CPainter(dc).DrawRect(0, 0, 10, 5, kOutline, kInside);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                // DrawRect(0, 0, 10, 5) covers x 0..9 and y 0..4: the right and bottom values are
                // exclusive, so the ring is at x == 9 and y == 4, not 10 and 5.
                const bool bInBox = x < 10 && y < 5;
                const bool bRing = bInBox && (x == 0 || x == 9 || y == 0 || y == 4);
                const uint32_t crWanted =
                    !bInBox ? probe::kUnpainted : (bRing ? kOutline : kInside);
                ASSERT_TRUE(probe::BlockIs(dc, x, y, crWanted)) << x << ", " << y;
            }
        }
    }
}

TEST(PainterTest, EmptyOrInsideOutRectPaintsNothing) {
    // Zero width, zero height, left greater than right, and all zero.
    const CIntRect kRects[] = {{3, 3, 3, 8}, {3, 3, 8, 3}, {8, 3, 3, 8}, {0, 0, 0, 0}};
    for (const CIntRect& rc : kRects) {
        CPaintDevice dc(12, 12);
        CPainter(dc).DrawRect(rc.left, rc.top, rc.right, rc.bottom, kOutline, kInside);
        // Any pixel that is not still transparent counts, across the whole 12x12 device.
        EXPECT_EQ(probe::CountOther(dc, {0, 0, 12, 12}, probe::kUnpainted), 0)
            << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    }
}

TEST(PainterTest, EveryOperationHandsTheDeviceBackAsItWas) {
    using FOperation = std::function<void(CPainter&)>;
    const struct {
        const char* pszName;
        FOperation operation;
        // Picks the expected backing and mix after the operation: text sets backing to clear and
        // keeps the mix, while lines and boxes keep backing and set the mix to copy.
        bool bText;
    } kOperations[] = {
        {"rect", [](CPainter& p) { p.DrawRect(1, 1, 30, 20, kOutline, kInside); }, false},
        {"thin line", [](CPainter& p) { p.DrawLine(1, 1, 30, 20, kOutline, 1); }, false},
        {"wide line", [](CPainter& p) { p.DrawLine(1, 1, 30, 20, kOutline, 3); }, false},
        {"text",
         [](CPainter& p) {
             p.DrawTextCentered({0, 0, 40, 30}, "Stop", 200, 1);
         },
         true},
        {"no text",
         [](CPainter& p) {
             // An empty string must still leave the device as the text case expects.
             p.DrawTextCentered({0, 0, 40, 30}, "", 200, 1);
         },
         true},
    };
    for (const auto& op : kOperations) {
        SCOPED_TRACE(op.pszName);
        CPaintDevice dc(40, 30);
        // The test's own pen, brush and font are selected first, so the test can tell a restored
        // selection from whatever the painter selected.
        CPaintPen* pPen = dc.MakePen(4, 0x010203);
        CPaintBrush* pBrush = dc.MakeBrush(0x040506);
        CPaintFont* pFont = dc.MakeFont("IPAGothic", 9);
        // Use* returns the previously selected object, kept here so it can be selected again at
        // the end.
        CPaintPen* pStockPen = dc.UsePen(pPen);
        CPaintBrush* pStockBrush = dc.UseBrush(pBrush);
        CPaintFont* pStockFont = dc.UseFont(pFont);
        dc.SetTextInk(0x070809);
        // A mix other than copy, so the test can tell whether the operation changed it.
        dc.SetMix(CPaintDevice::EMix::kInverse);
        const CPaintDevice::EBacking eBacking = dc.GetTextBacking();

        CPainter painter(dc);
        op.operation(painter);

        EXPECT_EQ(dc.GetPen(), pPen);
        EXPECT_EQ(dc.GetBrush(), pBrush);
        EXPECT_EQ(dc.GetFont(), pFont);
        EXPECT_EQ(dc.GetTextInk(), 0x070809u);
        EXPECT_EQ(dc.GetTextBacking(), op.bText ? CPaintDevice::EBacking::kClear : eBacking);
        // Lines and boxes end mixing by plain copy; text leaves the mix alone.
        EXPECT_EQ(dc.GetMix(), op.bText ? CPaintDevice::EMix::kInverse : CPaintDevice::EMix::kCopy);
        // Selecting the first objects again returns the test's own, which are then discarded.
        dc.DiscardPen(dc.UsePen(pStockPen));
        dc.DiscardBrush(dc.UseBrush(pStockBrush));
        dc.DiscardFont(dc.UseFont(pStockFont));
    }
}

// Text of size 400 is far taller and wider than this box; line breaks make no new lines.
TEST(PainterTest, TextIsOneLineCutAtItsRectangle) {
    const CIntRect rcBox{30, 20, 70, 40};
    for (const std::string& strText : {std::string("WWWWWWWW"), std::string("W\nW\nW\nW")}) {
        SCOPED_TRACE(strText);
        CPaintDevice dc(100, 60);
        dc.FillSolid({0, 0, 100, 60}, kBlack);
        CPainter(dc).DrawTextCentered(rcBox, strText, 400, 0xFFFFFF);
        int nInkInside = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Any colour but black counts, so antialiased glyph edges count as ink too.
                const bool bInk = probe::Pixel(dc, x, y) != kBlack;
                if (RectContains(rcBox, x, y))
                    nInkInside += bInk ? 1 : 0;
                else
                    ASSERT_FALSE(bInk) << x << ", " << y;
            }
        }
        // Proves the text was drawn at all, so the clean outside is not just an empty picture.
        EXPECT_GT(nInkInside, 20);
    }
    // Without the break, a glyph row far above the box would show in a tall rectangle.
    CPaintDevice dc(100, 200);
    dc.FillSolid({0, 0, 100, 200}, kBlack);
    // At size 200 one centred line stays well inside rows 60 to 140, while stacked lines would
    // reach the top and bottom bands checked below.
    CPainter(dc).DrawTextCentered({0, 0, 100, 200}, "W\nW\nW", 200, 0xFFFFFF);
    EXPECT_EQ(probe::CountOther(dc, {0, 0, 100, 60}, kBlack), 0);
    EXPECT_EQ(probe::CountOther(dc, {0, 140, 100, 200}, kBlack), 0);
}

TEST(PainterTest, TextSizeInTenthsOfAPointGivesEmHeightAtNinetySixPerInch) {
    // A full-width letter advances by exactly one em: the ink of two of them side by
    // side starts one em apart.
    const struct {
        int nSize;
        int nEm;
    } kCases[] = {{200, 26}, {300, 40}, {400, 53}};
    for (const auto& c : kCases) {
        CPaintDevice dc(200, 100);
        dc.FillSolid({0, 0, 200, 100}, kBlack);
        // Two full-width characters, whose ink is separated by a gap of blank columns.
        CPainter(dc).DrawTextCentered({0, 0, 200, 100}, "口口", c.nSize, 0xFFFFFF);
        std::vector<int> starts;
        bool bInInk = false;
        for (int x = 0; x < 200; ++x) {
            bool bInk = false;
            for (int y = 0; y < 100 && !bInk; ++y)
                bInk = probe::Pixel(dc, x, y) == 0xFFFFFF;
            // A start is an inked column that follows an uninked one.
            if (bInk && !bInInk)
                starts.push_back(x);
            bInInk = bInk;
        }
        ASSERT_EQ(starts.size(), 2u) << c.nSize;
        // The tolerance of one allows for rounding where each glyph is placed.
        EXPECT_NEAR(starts[1] - starts[0], c.nEm, 1) << c.nSize;
    }
}

} // namespace
