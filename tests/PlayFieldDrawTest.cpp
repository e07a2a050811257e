// The title and play screens as the window paints them, laid out as the window lays
// them out.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "PaintProbe.h"
#include "field/PlayField.h"
#include "tools/Scenes.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0x8C8C8C;
constexpr uint32_t kButtonFace = 0xFAFAFA;
constexpr uint32_t kWindow = scenes::kDialogBackground;
const CIntRect kClient{0, 0, scenes::kClientWidth, scenes::kClientHeight};

// The whole client erased as the window does, then the board's picture on top.
class CScreenTest : public ::testing::Test {
protected:
    CPlayField m_field;
    CPaintDevice m_dc{scenes::kClientWidth, scenes::kClientHeight};

    void Paint(const std::string& strMessage) {
        m_dc.FillSolid(kClient, kWindow);
        m_field.Draw(m_dc, strMessage);
    }
    // Pixels of rc that are not black, leaving out the band where a message would be.
    int CountLit(const CIntRect& rc) { return probe::CountOther(m_dc, rc, kBlack); }
};

TEST_F(CScreenTest, TitleScreenShowsTitleAndButtonsAndNothingOfAGame) {
    // A game's leftovers and a message must not show through.
    scenes::SetUp(m_field, scenes::EScene::kPlayPulled);
    m_field.m_nMode = CScreenBase::kModeTitle;
    Paint("スコア：220 点");

    const CIntRect& rcPlay = scenes::kPlay;
    EXPECT_EQ(probe::Pixel(m_dc, rcPlay.left, rcPlay.top), kBlack);
    EXPECT_EQ(probe::Pixel(m_dc, rcPlay.right - 1, rcPlay.bottom - 1), kBlack);
    EXPECT_EQ(probe::CountOther(m_dc, {0, 0, kClient.right, rcPlay.top}, kWindow), 0);
    EXPECT_EQ(probe::CountOther(m_dc, {0, rcPlay.bottom, kClient.right, kClient.bottom}, kWindow),
              0)
        << "no Stop button";
    // Boxes: the corners are exact, the labels are somewhere inside in blue.
    const struct {
        CIntRect rc;
        uint32_t crFace;
    } kBoxes[] = {
        {scenes::kTitle, 0xF0F0FF}, {scenes::kStart, kButtonFace}, {scenes::kExit, kButtonFace}};
    for (const auto& box : kBoxes) {
        EXPECT_EQ(probe::Pixel(m_dc, box.rc.left, box.rc.top), box.crFace);
        EXPECT_EQ(probe::Pixel(m_dc, box.rc.right - 1, box.rc.bottom - 1), box.crFace);
        EXPECT_EQ(probe::Pixel(m_dc, box.rc.right, box.rc.bottom), kBlack);
        EXPECT_GT(probe::CountOther(m_dc, box.rc, box.crFace), 20) << "label";
    }
    // Everything else of the play area is black: no bow, shaft, target or panel.
    const CIntRect kGameParts[] = {
        {rcPlay.left, rcPlay.top, scenes::kTitle.left, rcPlay.bottom},
        {scenes::kTitle.right, rcPlay.top, rcPlay.right, rcPlay.bottom},
        {scenes::kTitle.left, scenes::kExit.bottom, scenes::kTitle.right, rcPlay.bottom}};
    for (const CIntRect& rc : kGameParts)
        EXPECT_EQ(CountLit(rc), 0);
}

TEST_F(CScreenTest, PlayScreenWithoutMessageHasNoBandAndAStopButton) {
    scenes::SetUp(m_field, scenes::EScene::kPlayAtRest);
    Paint("");
    const int nMiddle = (scenes::kPlay.top + scenes::kPlay.bottom) / 2;
    // Between the target and the bow the middle rows are black.
    EXPECT_EQ(CountLit({200, nMiddle - 30, 500, nMiddle + 30}), 0);
    const CIntRect& rcStop = scenes::kStop;
    EXPECT_EQ(probe::Pixel(m_dc, rcStop.left, rcStop.top), 0x262626);
    EXPECT_EQ(probe::Pixel(m_dc, rcStop.left + 1, rcStop.top + 1), kButtonFace);
    EXPECT_EQ(probe::Pixel(m_dc, rcStop.right, rcStop.bottom), kWindow);
    EXPECT_GT(probe::CountOther(m_dc, RectInflated(rcStop, -1, -1), kButtonFace), 20);
}

TEST_F(CScreenTest, MessageBandIsSixtyRowsAroundTheMiddleRowRoundedDown) {
    // 25 + 400 is odd: the middle row is 212 and the band covers rows 182 to 241.
    scenes::SetUp(m_field, scenes::EScene::kPlayAtRest);
    m_field.SetPlayArea({10, 25, 653, 400});
    m_field.m_rcStop = {};
    Paint("スコア：220 点");
    for (int y : {182, 241})
        for (int x : {20, 100, 642})
            EXPECT_EQ(probe::Pixel(m_dc, x, y), kGrey) << x << ", " << y;
    for (int y : {181, 242})
        EXPECT_EQ(probe::Pixel(m_dc, 300, y), kBlack) << y;
    EXPECT_EQ(probe::Pixel(m_dc, 19, 212), kBlack);
    EXPECT_EQ(probe::Pixel(m_dc, 643, 212), kBlack);
    // Golden glyphs somewhere in the band.
    int nGold = 0;
    for (int y = 182; y < 242; ++y)
        for (int x = 20; x < 643; ++x)
            nGold += probe::Pixel(m_dc, x, y) == 0x00D1E5 ? 1 : 0;
    EXPECT_GT(nGold, 50);
}

// Before the first game the bow and the target still stand at the window's corner, and
// a string may be pulled out past the play area; the window around it stays as it was.
TEST_F(CScreenTest, PlayScreenPaintsNothingOutsideThePlayAreaButTheStopButton) {
    LayOutPlayField(m_field);
    m_field.m_nMode = CScreenBase::kModePlay;
    m_field.m_Bow.BeginDrag(0, 0);
    m_field.m_Bow.SetDragPoint(400, 200);
    m_field.AddFlying(scenes::NewShaft(640.0, 40.0, 5.0, -5.0));
    Paint("ハイスコアです。260 点");
    const CIntRect& rcPlay = scenes::kPlay;
    const CIntRect kAround[] = {{0, 0, kClient.right, rcPlay.top},
                                {0, rcPlay.top, rcPlay.left, kClient.bottom},
                                {rcPlay.right, rcPlay.top, kClient.right, scenes::kStop.top},
                                {rcPlay.left, rcPlay.bottom, scenes::kStop.left, kClient.bottom}};
    for (const CIntRect& rc : kAround)
        EXPECT_EQ(probe::CountOther(m_dc, rc, kWindow), 0)
            << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    EXPECT_EQ(probe::Pixel(m_dc, 200, 112), 0x0000CCu) << "the string inside is drawn";
}

TEST_F(CScreenTest, EmptyButtonRectanglePaintsNothing) {
    scenes::SetUp(m_field, scenes::EScene::kTitle);
    m_field.m_rcStart = {};
    m_field.m_rcExit = {scenes::kExit.left, scenes::kExit.top, scenes::kExit.left,
                        scenes::kExit.bottom};
    Paint("");
    EXPECT_EQ(CountLit({scenes::kStart.left, scenes::kStart.top, scenes::kStart.right,
                        scenes::kExit.bottom}),
              0);

    scenes::SetUp(m_field, scenes::EScene::kPlayAtRest);
    m_field.m_rcStop = {};
    Paint("");
    EXPECT_EQ(
        probe::CountOther(m_dc, {0, scenes::kPlay.bottom, kClient.right, kClient.bottom}, kWindow),
        0);
}

// The focused button carries a dotted mark 4 pixels inside its edges, in the label's
// colour, once the keyboard has been used; the bow, focused during a game, a grey one 4
// pixels outside its body, under the bow itself. Until a key is used the picture is the
// one the mouse player has always seen.
TEST_F(CScreenTest, FocusMarkIsDottedOnTheFocusedButtonOrAroundTheBowOnceShown) {
    constexpr uint32_t kLabelInk = 0xCC000C;
    CPlayField laidOut;
    scenes::SetUp(laidOut, scenes::EScene::kPlayAtRest);
    const CIntRect rcBow = laidOut.GetBowRect();
    const struct {
        scenes::EScene eScene;
        bool bMoveFocus;
        CIntRect rcMark;
        uint32_t crMark;
        uint32_t crBeside; // what the second pixel of the mark's top row shows
        CIntRect rcUnmarked;
    } cases[] = {
        {scenes::EScene::kTitle, false, RectInflated(scenes::kStart, -4, -4), kLabelInk,
         kButtonFace, scenes::kExit},
        {scenes::EScene::kTitle, true, RectInflated(scenes::kExit, -4, -4), kLabelInk,
         kButtonFace, scenes::kStart},
        {scenes::EScene::kPlayAtRest, true, RectInflated(scenes::kStop, -4, -4), kLabelInk,
         kButtonFace, {}},
        {scenes::EScene::kPlayAtRest, false, RectInflated(rcBow, 14, 4), 0x8C8C8C, kBlack,
         scenes::kStop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << static_cast<int>(c.eScene)
                                        << (c.bMoveFocus ? ", after a Tab" : ""));
        CPlayField field;
        scenes::SetUp(field, c.eScene);
        field.ResetFocus();
        if (c.bMoveFocus)
            field.MoveFocus(true);
        CPaintDevice dcHidden{scenes::kClientWidth, scenes::kClientHeight};
        dcHidden.FillSolid(kClient, kWindow);
        field.Draw(dcHidden, "");
        field.m_bFocusShown = true;
        m_dc.FillSolid(kClient, kWindow);
        field.Draw(m_dc, "");

        const CIntRect& rcMark = c.rcMark;
        int nDiffering = 0;
        for (int y = 0; y < kClient.bottom; ++y) {
            for (int x = 0; x < kClient.right; ++x) {
                if (probe::Pixel(m_dc, x, y) == probe::Pixel(dcHidden, x, y))
                    continue;
                ++nDiffering;
                const bool bOnMark = (x == rcMark.left || x == rcMark.right - 1 ||
                                      y == rcMark.top || y == rcMark.bottom - 1) &&
                                     RectContains(rcMark, x, y);
                EXPECT_TRUE(bOnMark) << x << ", " << y << " changed off the mark";
            }
        }
        // Every other pixel of the mark's outline, from its top-left corner round.
        const int nOutline = 2 * (rcMark.Width() + rcMark.Height()) - 4;
        EXPECT_EQ(nDiffering, nOutline / 2);
        EXPECT_EQ(probe::Pixel(m_dc, rcMark.left, rcMark.top), c.crMark);
        EXPECT_EQ(probe::Pixel(m_dc, rcMark.left + 1, rcMark.top), c.crBeside);
        EXPECT_EQ(probe::Pixel(m_dc, rcMark.left + 2, rcMark.top), c.crMark);
        if (!RectIsEmpty(c.rcUnmarked)) {
            EXPECT_EQ(probe::Pixel(m_dc, c.rcUnmarked.left + 4, c.rcUnmarked.top + 4),
                      kButtonFace);
        }
    }
}

// The bow's mark lies under what is drawn after it: a pulled string crosses it unbroken.
TEST_F(CScreenTest, BowFocusMarkLiesUnderTheString) {
    scenes::SetUp(m_field, scenes::EScene::kPlayPulled);
    m_field.m_bFocusShown = true;
    Paint("");
    CPaintDevice dcHidden{scenes::kClientWidth, scenes::kClientHeight};
    dcHidden.FillSolid(kClient, kWindow);
    m_field.m_bFocusShown = false;
    m_field.Draw(dcHidden, "");
    const CIntRect rcMark = m_field.GetFocusRect(CScreenBase::EButton::kNone);
    int nString = 0;
    for (int y = rcMark.top; y < rcMark.bottom; ++y) {
        const int x = rcMark.right - 1;
        if (probe::Pixel(dcHidden, x, y) == CBow::kStringColour) {
            ++nString;
            EXPECT_EQ(probe::Pixel(m_dc, x, y), CBow::kStringColour) << y;
        }
    }
    EXPECT_GT(nString, 0) << "the string crosses the mark's right edge";
}

TEST_F(CScreenTest, ScaleTwoPaintsTheSamePictureAtTwiceTheResolution) {
    for (const scenes::SSceneName& scene : scenes::kSceneNames) {
        SCOPED_TRACE(scene.pszName);
        const std::string strMessage = scenes::SetUp(m_field, scene.eScene);
        CPaintDevice dc2(scenes::kClientWidth, scenes::kClientHeight, 2);
        Paint(strMessage);
        dc2.FillSolid(kClient, kWindow);
        m_field.Draw(dc2, strMessage);
        // Text and the antialiased edges of slanted lines may differ; boxes, bands and
        // straight lines may not, and they are nearly all of the picture.
        int nDiffering = 0;
        for (int y = 0; y < kClient.bottom; ++y)
            for (int x = 0; x < kClient.right; ++x)
                nDiffering += probe::Pixel(m_dc, x, y) != probe::Pixel(dc2, x, y) ? 1 : 0;
        EXPECT_LT(nDiffering, kClient.right * kClient.bottom / 100);
        EXPECT_EQ(probe::Pixel(dc2, scenes::kPlay.left, scenes::kPlay.top), kBlack);
        EXPECT_TRUE(probe::BlockIs(dc2, scenes::kPlay.right - 1, scenes::kPlay.bottom - 1, kBlack));
        EXPECT_TRUE(probe::BlockIs(dc2, scenes::kPlay.right, scenes::kPlay.bottom, kWindow));
    }
}

// The game thread deletes and adds back a shaft over and over while the window thread
// draws the flying shafts: each frame shows the shaft whole or not at all.
TEST_F(CScreenTest, ShaftDeletedWhileShaftsAreDrawnIsDrawnWholeOrNotAtAll) {
    LayOutPlayField(m_field);
    const CIntRect rcArea{250, 150, 360, 230};
    auto addShaft = [&] { m_field.AddFlying(scenes::NewShaft(300.0, 200.0, 3.0, -4.0)); };
    addShaft();
    m_dc.FillSolid(kClient, kBlack);
    m_field.DrawShafts(m_dc);
    const int nWhole = CountLit(rcArea);
    ASSERT_GT(nWhole, 30);

    std::atomic<bool> bStop{false};
    std::thread worker([&] {
        while (!bStop.load()) {
            m_field.m_Flying.DeleteAt(0);
            addShaft();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 300; ++i) {
        m_dc.FillSolid(rcArea, kBlack);
        m_field.DrawShafts(m_dc);
        const int nLit = CountLit(rcArea);
        ASSERT_TRUE(nLit == 0 || nLit == nWhole) << nLit;
    }
    bStop = true;
    worker.join();
    m_dc.FillSolid(rcArea, kBlack);
    m_field.DrawShafts(m_dc);
    EXPECT_EQ(CountLit(rcArea), nWhole);
}

} // namespace
