#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/ZoomSteps.h"

namespace {

TEST(ZoomSteps, LargerAndSmallerMoveOneStepAndStopAtTheEnds) {
    struct {
        int nFrom;
        int nLarger;
        int nSmaller;
    } const cases[] = {
        {100, 125, 100},
        {125, 150, 100},
        {150, 175, 125},
        {175, 200, 150},
        {200, 250, 175},
        {250, 300, 200},
        {300, 300, 250},
        // Between steps (a zoom from elsewhere), and outside them.
        {110, 125, 100},
        {260, 300, 250},
        {50, 100, 100},
        {400, 300, 300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CZoomSteps::Larger(c.nFrom), c.nLarger) << c.nFrom;
        EXPECT_EQ(CZoomSteps::Smaller(c.nFrom), c.nSmaller) << c.nFrom;
    }
}

// Large Text (1.25) opens at 125 %; a scale between steps takes the nearer one.
TEST(ZoomSteps, TextScaleRoundsToTheNearestStep) {
    struct {
        double dScale;
        int nZoom;
    } const cases[] = {
        {1.0, 100},   {1.25, 125}, {1.5, 150}, {1.1, 100},      {1.13, 125},
        {1.125, 125}, {2.2, 200},  {2.3, 250}, {0.8, 100},      {0.0, 100},
        {-1.0, 100},  {4.0, 300},  {NAN, 100}, {INFINITY, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CZoomSteps::FromTextScale(c.dScale), c.nZoom) << c.dScale;
    }
}

// The window with its caption (10 x 56 around 664 x 379 on X11) must fit the work area.
TEST(ZoomSteps, TheLargestStepIsTheLastThatFitsTheWorkArea) {
    const CZoomSize client{664, 379};
    const CZoomSize frame{10, 56};
    struct {
        CZoomSize work;
        int nLargest;
    } const cases[] = {
        {{1600, 1000}, 200}, {{1920, 1053}, 250}, {{1366, 768}, 175}, {{3840, 2160}, 300},
        {{1338, 814}, 200},  {{1337, 814}, 175},  {{1338, 813}, 175}, {{800, 600}, 100},
        {{640, 480}, 100}, // not even 100 % fits: it stays the smallest
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CZoomSteps::LargestFitting(client, frame, c.work), c.nLargest)
            << c.work.m_nWidth << " x " << c.work.m_nHeight;
    }
    EXPECT_EQ(CZoomSteps::Fit(300, 200), 200);
    EXPECT_EQ(CZoomSteps::Fit(150, 200), 150);
    EXPECT_EQ(CZoomSteps::Fit(260, 300), 250); // no step of its own: the one below
    EXPECT_EQ(CZoomSteps::Fit(300, 110), 100);
    EXPECT_EQ(CZoomSteps::Fit(50, 300), 100);
}

// Every zoomed pixel speaks for exactly one client pixel, and each client pixel's span
// starts where its edge is placed: a click anywhere on it reaches it.
TEST(ZoomSteps, ZoomedPixelsMapBackToTheirClientPixel) {
    for (int nZoom : CZoomSteps::kSteps) {
        for (int c = 0; c < 700; ++c) {
            const int nFirst = CZoomSteps::Zoomed(c, nZoom);
            const int nNext = CZoomSteps::Zoomed(c + 1, nZoom);
            ASSERT_LT(nFirst, nNext) << c << " at " << nZoom;
            EXPECT_EQ(CZoomSteps::Unzoomed(nFirst, nZoom), c) << nZoom;
            EXPECT_EQ(CZoomSteps::Unzoomed(nNext - 1 + 0.9, nZoom), c) << nZoom;
        }
    }
    EXPECT_EQ(CZoomSteps::Unzoomed(-0.5, 150), -1);
}

TEST(ZoomSteps, RectanglesAtAZoom) {
    const CIntRect rcPlay{10, 37, 653, 331};
    EXPECT_EQ(CZoomSteps::ZoomedRect(rcPlay, 100), rcPlay);
    EXPECT_EQ(CZoomSteps::ZoomedRect(rcPlay, 200), (CIntRect{20, 74, 1306, 662}));
    EXPECT_EQ(CZoomSteps::ZoomedRect(rcPlay, 150), (CIntRect{15, 56, 980, 497}));
    // What must be shown again for a change in rcPlay: the pixels half covered too.
    EXPECT_EQ(CZoomSteps::CoveringRect(rcPlay, 150), (CIntRect{15, 55, 980, 497}));
    EXPECT_EQ(CZoomSteps::CoveringRect({-3, -1, 1, 1}, 125), (CIntRect{-4, -2, 2, 2}));
    EXPECT_EQ(CZoomSteps::Zoomed(664, 125), 830);
    EXPECT_EQ(CZoomSteps::Zoomed(379, 175), 664);
    EXPECT_EQ(CZoomSteps::Zoomed(0x7FFFFFFF, 300), 0x7FFFFFFF); // saturates
}

} // namespace
