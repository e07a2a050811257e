#include <gtest/gtest.h>

#include <string>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "field/PlayField.h"

namespace {

using EKind = CDrawnItem::EKind;

class PlayFieldDescribeTest : public ::testing::Test {
protected:
    void SetUp() override {
        LayOutPlayField(m_field);
        m_field.SetTitle("Velmora");
        m_field.SetButtonCaptions("Start", "Exit", "Stop");
    }

    CPlayField m_field;
    const CIntRect m_rcPlay = GetLayoutRect(kTemplateMain, kIdPlayArea);
    const CIntRect m_rcTitle = GetLayoutRect(kTemplateMain, kIdTitleBox);
    const CIntRect m_rcStart = GetLayoutRect(kTemplateMain, kIdStart);
    const CIntRect m_rcExit = GetLayoutRect(kTemplateMain, kIdExit);
    const CIntRect m_rcStop = GetLayoutRect(kTemplateMain, kIdStop);
};

// Each screen names exactly what it paints, top to bottom, where it paints it; the
// other screen's buttons are not there to be pressed.
TEST_F(PlayFieldDescribeTest, EachScreenNamesWhatItPaints) {
    // The panel is the grey band across the middle of the play area, inset at both sides.
    const CIntRect rcPanel{m_rcPlay.left + 10, Midpoint(m_rcPlay.top, m_rcPlay.bottom) - 30,
                           m_rcPlay.right - 10, Midpoint(m_rcPlay.top, m_rcPlay.bottom) + 30};
    const struct {
        int32_t nMode;
        std::string strMessage;
        CDrawnItems expected;
    } cases[] = {
        {CScreenBase::kModeTitle,
         "",
         {{EKind::kLabel, "Velmora", m_rcTitle},
          {EKind::kButton, "Start", m_rcStart},
          {EKind::kButton, "Exit", m_rcExit}}},
        // The message is only ever painted on the play screen.
        {CScreenBase::kModeTitle,
         "Score: 0 points",
         {{EKind::kLabel, "Velmora", m_rcTitle},
          {EKind::kButton, "Start", m_rcStart},
          {EKind::kButton, "Exit", m_rcExit}}},
        {CScreenBase::kModePlay, "", {{EKind::kButton, "Stop", m_rcStop}}},
        {CScreenBase::kModePlay,
         "Score: 0 points",
         {{EKind::kMessage, "Score: 0 points", rcPanel}, {EKind::kButton, "Stop", m_rcStop}}},
        // Like the painting, any other mode is the play screen.
        {7, "", {{EKind::kButton, "Stop", m_rcStop}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.nMode << ", message '" << c.strMessage << "'");
        m_field.m_nMode = c.nMode;
        EXPECT_EQ(m_field.Describe(c.strMessage), c.expected);
    }
}

// A control the layout lacks leaves an empty rectangle, which no click can hit: such a
// button is left out rather than offered as something that cannot be pressed.
TEST_F(PlayFieldDescribeTest, ButtonWithoutRectangleIsLeftOut) {
    m_field.m_rcStart = CIntRect{};
    m_field.m_rcTitle = CIntRect{};
    EXPECT_EQ(m_field.Describe(""), (CDrawnItems{{EKind::kButton, "Exit", m_rcExit}}));
    m_field.m_nMode = CScreenBase::kModePlay;
    m_field.m_rcStop = CIntRect{};
    EXPECT_TRUE(m_field.Describe("").empty());
}

// A board handed no captions still labels its buttons with their own names.
TEST_F(PlayFieldDescribeTest, BoardWithoutCaptionsNamesItsOwnButtons) {
    CPlayField field;
    field.m_rcStart = m_rcStart;
    field.m_rcExit = m_rcExit;
    field.m_rcStop = m_rcStop;
    EXPECT_EQ(field.Describe(""), (CDrawnItems{{EKind::kButton, "Start", m_rcStart},
                                                {EKind::kButton, "Exit", m_rcExit}}));
    field.m_nMode = CScreenBase::kModePlay;
    EXPECT_EQ(field.Describe(""), (CDrawnItems{{EKind::kButton, "Stop", m_rcStop}}));
}

} // namespace
