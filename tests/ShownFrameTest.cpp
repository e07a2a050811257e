// What the window presents of a frame: only what changed since the last one, and all of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PaintProbe.h"
#include "field/PlayField.h"
#include "platform/paint/ShownFrame.h"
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

// Through a game's frames, as the window paints them (the whole client for the title,
// the play area alone during a game), a screen that takes only the changes shows every
// frame whole; a game step changes a few rectangles, not the play area.
TEST(ShownFrameTest, AScreenGivenOnlyTheChangesShowsEveryFrame) {
    for (int nScale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << nScale);
        CPaintDevice dc(kClient.right, kClient.bottom, nScale);
        CShownFrame shown;
        CScreen screen(kClient.right, kClient.bottom, nScale);
        const auto frame = [&](CPlayField& field, const std::string& strMessage, bool bTitle) {
            const CIntRect rcAsked = bTitle ? kClient : scenes::kPlay;
            if (bTitle)
                dc.FillSolid(kClient, scenes::kDialogBackground);
            dc.SetClipRects({rcAsked});
            field.Draw(dc, strMessage);
            dc.ResetClip();
            const std::vector<CIntRect> changes =
                shown.TakeChanges(dc.GetPicture(), nScale, {rcAsked});
            for (const CIntRect& rc : changes)
                EXPECT_EQ(RectIntersection(rc, rcAsked), rc) << "outside what was asked";
            const int nPresented = screen.Present(dc, changes);
            EXPECT_EQ(screen.Differing(dc), 0);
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
        shown.Forget();
        EXPECT_EQ(frame(title, {}, true), kClient.right * kClient.bottom);
    }
}

// One changed pixel comes back as a small rectangle round it, at either scale; a picture
// of another size is all news.
TEST(ShownFrameTest, OneChangedPixelIsOneSmallRectangle) {
    for (int nScale : {1, 2}) {
        CPaintDevice dc(100, 60, nScale);
        dc.FillSolid({0, 0, 100, 60}, 0x000000);
        CShownFrame shown;
        shown.TakeChanges(dc.GetPicture(), nScale, {{0, 0, 100, 60}});
        dc.FillSolid({41, 17, 42, 18}, 0xFFFFFF);
        const std::vector<CIntRect> changes =
            shown.TakeChanges(dc.GetPicture(), nScale, {{0, 0, 100, 60}});
        ASSERT_EQ(changes.size(), 1u) << "scale " << nScale;
        EXPECT_EQ(changes[0], (CIntRect{41, 17, 42, 18})) << "scale " << nScale;
        EXPECT_TRUE(shown.TakeChanges(dc.GetPicture(), nScale, {{0, 0, 100, 60}}).empty());

        CPaintDevice other(90, 60, nScale);
        EXPECT_EQ(shown.TakeChanges(other.GetPicture(), nScale, {{0, 0, 100, 60}}),
                  (std::vector<CIntRect>{{0, 0, 90, 60}}));
    }
}

} // namespace
