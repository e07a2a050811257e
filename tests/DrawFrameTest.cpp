// What the window draws and presents of a frame: only where the game's drawing differs from
// the last frame's, and all of that.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PaintProbe.h"
#include "field/PlayField.h"
#include "tools/Scenes.h"

namespace {

const CIntRect kClient{0, 0, scenes::kClientWidth, scenes::kClientHeight};

// A screen that shows a device's picture and is updated only where it is told to be.
class CScreen {
public:
    CScreen(int nWidth, int nHeight, int nScale)
        : m_nWidth(nWidth * nScale), m_nScale(nScale),
          m_Pixels(static_cast<size_t>(m_nWidth) * nHeight * nScale, 0u) {}

    // Copies the changed rectangles of the picture; gives how many client pixels they hold.
    int Present(CPaintDevice& dc, const std::vector<CIntRect>& changes) {
        cairo_surface_t* pPicture = dc.GetPicture();
        const unsigned char* pData = cairo_image_surface_get_data(pPicture);
        const int nStride = cairo_image_surface_get_stride(pPicture);
        int nPresented = 0;
        for (const CIntRect& rc : changes) {
            nPresented += rc.Width() * rc.Height();
            for (int y = rc.top * m_nScale; y < rc.bottom * m_nScale; ++y)
                std::memcpy(&m_Pixels[static_cast<size_t>(y) * m_nWidth + rc.left * m_nScale],
                            pData + static_cast<size_t>(y) * nStride + rc.left * m_nScale * 4,
                            static_cast<size_t>(rc.Width()) * m_nScale * 4);
        }
        return nPresented;
    }
    // Device pixels that differ from the picture.
    int Differing(CPaintDevice& dc) {
        cairo_surface_t* pPicture = dc.GetPicture();
        const unsigned char* pData = cairo_image_surface_get_data(pPicture);
        const int nStride = cairo_image_surface_get_stride(pPicture);
        int n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(pPicture); ++y) {
            const auto* pRow =
                reinterpret_cast<const uint32_t*>(pData + static_cast<size_t>(y) * nStride);
            for (int x = 0; x < m_nWidth; ++x)
                n += pRow[x] != m_Pixels[static_cast<size_t>(y) * m_nWidth + x] ? 1 : 0;
        }
        return n;
    }

private:
    int m_nWidth; // device pixels
    int m_nScale;
    std::vector<uint32_t> m_Pixels;
};

// Through a game's frames, as the window asks for them (the whole client erased for the
// title, the play area alone during a game), the buffer and a screen that takes only the
// changes both show what drawing every frame whole shows; a game step changes a few
// rectangles, not the play area.
TEST(DrawFrameTest, AScreenGivenOnlyTheChangesShowsEveryFrame) {
    for (int nScale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << nScale);
        CPaintDevice dc(kClient.right, kClient.bottom, nScale);
        CPaintDevice whole(kClient.right, kClient.bottom, nScale);
        CScreen screen(kClient.right, kClient.bottom, nScale);
        const auto frame = [&](CPlayField& field, const std::string& strMessage, bool bTitle) {
            const CIntRect rcAsked = bTitle ? kClient : scenes::kPlay;
            dc.BeginFrame();
            if (bTitle)
                dc.FillSolid(kClient, scenes::kDialogBackground);
            field.Draw(dc, strMessage);
            const std::vector<CIntRect> changes = dc.EndFrame({rcAsked});
            for (const CIntRect& rc : changes)
                EXPECT_EQ(RectIntersection(rc, rcAsked), rc) << "outside what was asked";
            const int nPresented = screen.Present(dc, changes);

            if (bTitle)
                whole.FillSolid(kClient, scenes::kDialogBackground);
            whole.SetClipRects({rcAsked});
            field.Draw(whole, strMessage);
            whole.ResetClip();
            EXPECT_EQ(probe::DifferingPixels(dc, whole), 0);
            EXPECT_EQ(screen.Differing(whole), 0);
            return nPresented;
        };
        CPlayField title;
        scenes::SetUp(title, scenes::EScene::kTitle);
        EXPECT_EQ(frame(title, {}, true), kClient.right * kClient.bottom) << "the first frame";
        EXPECT_EQ(frame(title, {}, true), 0) << "the same frame again";
        CPlayField play;
        scenes::SetUp(play, scenes::EScene::kPlayPulled);
        frame(play, {}, false);
        const int nPlayArea = scenes::kPlay.Width() * scenes::kPlay.Height();
        for (int i = 0; i < 20; ++i) {
            play.Step();
            EXPECT_LT(frame(play, {}, false), nPlayArea / 10) << "step " << i;
        }
        for (scenes::EScene eScene : {scenes::EScene::kResult, scenes::EScene::kBestScore}) {
            CPlayField result;
            frame(result, scenes::SetUp(result, eScene), false);
        }
        frame(title, {}, true);
        // Forgotten (the window painted afresh), everything asked for is news again.
        dc.ForgetFrame();
        EXPECT_EQ(frame(title, {}, true), kClient.right * kClient.bottom);
    }
}

// One dot on a black picture: moved, it comes back as its old and its new place, at either
// scale; drawn alike, as nothing. Moved outside what a frame asks for, the new place is
// drawn by the first frame that takes it in. A new device draws all it is asked for.
TEST(DrawFrameTest, OnlyTheChangedCallsAreDrawn) {
    const CIntRect rcAll{0, 0, 100, 60};
    for (int nScale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << nScale);
        CPaintDevice dc(100, 60, nScale);
        const auto frame = [&](const CIntRect& rcDot, const CIntRect& rcAsked) {
            dc.BeginFrame();
            dc.FillSolid(rcAll, 0x000000);
            dc.FillSolid(rcDot, 0xFFFFFF);
            return dc.EndFrame({rcAsked});
        };
        EXPECT_EQ(frame({41, 17, 42, 18}, rcAll), (std::vector<CIntRect>{rcAll}));
        EXPECT_TRUE(frame({41, 17, 42, 18}, rcAll).empty());
        EXPECT_EQ(frame({60, 30, 61, 31}, rcAll),
                  (std::vector<CIntRect>{{41, 17, 42, 18}, {60, 30, 61, 31}}));
        EXPECT_EQ(probe::Pixel(dc, 41, 17), 0x000000u);
        EXPECT_EQ(probe::Pixel(dc, 60, 30), 0xFFFFFFu);

        // The dot moves while only the left half is asked for.
        EXPECT_TRUE(frame({80, 10, 81, 11}, {0, 0, 50, 60}).empty());
        EXPECT_EQ(probe::Pixel(dc, 80, 10), 0x000000u);
        EXPECT_EQ(frame({80, 10, 81, 11}, {0, 0, 100, 20}),
                  (std::vector<CIntRect>{{80, 10, 81, 11}}));
        EXPECT_EQ(probe::Pixel(dc, 80, 10), 0xFFFFFFu);
        EXPECT_EQ(probe::Pixel(dc, 60, 30), 0xFFFFFFu) << "not asked for yet";
        EXPECT_EQ(frame({80, 10, 81, 11}, rcAll), (std::vector<CIntRect>{{60, 30, 61, 31}}));
        EXPECT_EQ(probe::Pixel(dc, 60, 30), 0x000000u);

        CPaintDevice other(90, 60, nScale);
        other.BeginFrame();
        EXPECT_EQ(other.EndFrame({rcAll}), (std::vector<CIntRect>{{0, 0, 90, 60}}));
    }
}

} // namespace
