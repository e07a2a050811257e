#include <gtest/gtest.h>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "res/Strings.h"
#include "field/PlayField.h"
#include "platform/WindowTemplate.h"

namespace {

CWindowControl Control(int x, int y, int cx, int cy) {
    CWindowControl control;
    control.m_nX = x;
    control.m_nY = y;
    control.m_nWidth = cx;
    control.m_nHeight = cy;
    return control;
}

// Position and size are scaled and truncated each on its own: the play area's right edge
// is 10 + 643, not the scaled right edge 436 * 1.5 = 654.
TEST(WindowLayout, DialogUnitsBecomeTheGamesPixels) {
    struct {
        CWindowControl control;
        CIntRect rcPixels;
    } const cases[] = {
        {Control(7, 25, 429, 196), {10, 37, 653, 331}},    // play area
        {Control(115, 56, 210, 45), {172, 84, 487, 151}},  // title box
        {Control(175, 123, 93, 36), {262, 184, 401, 238}}, // Start
        {Control(176, 172, 93, 36), {264, 258, 403, 312}}, // Exit
        {Control(370, 224, 66, 22), {555, 336, 654, 369}}, // Stop
        {Control(7, 7, 99, 9), {10, 10, 158, 23}},         // best-score label
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlRectInPixels(c.control), c.rcPixels) << c.control.m_nX;
    }
    EXPECT_EQ(DialogUnitsToPixels(443), 664);
    EXPECT_EQ(DialogUnitsToPixels(253), 379);
}

// The board is laid out from the main layout itself: each rectangle lands in the field it
// belongs to, at the pixels the window puts its control at.
TEST(WindowLayout, TheBoardTakesTheMainLayoutsRectangles) {
    CPlayField field;
    LayOutPlayField(field);
    struct {
        int nId;
        CIntRect rcInField;
        CIntRect rcPixels;
    } const cases[] = {
        {kIdPlayArea, field.m_rcPlay, {10, 37, 653, 331}},
        {kIdTitleBox, field.m_rcTitle, {172, 84, 487, 151}},
        {kIdStart, field.m_rcStart, {262, 184, 401, 238}},
        {kIdExit, field.m_rcExit, {264, 258, 403, 312}},
        {kIdStop, field.m_rcStop, {555, 336, 654, 369}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLayoutRect(kTemplateMain, c.nId), c.rcPixels) << c.nId;
        EXPECT_EQ(c.rcInField, c.rcPixels) << c.nId;
    }
    EXPECT_EQ(field.m_Target.m_rcArea, field.m_rcPlay);
    EXPECT_EQ(field.m_strTitle, LoadString(kStringTitle));
    EXPECT_EQ(field.m_strStart, LoadString(kStringStart));
    EXPECT_EQ(field.m_strExit, LoadString(kStringExit));
    EXPECT_EQ(field.m_strStop, LoadString(kStringStop));
    EXPECT_EQ(GetLayoutClientArea(kTemplateMain), (CIntRect{0, 0, 664, 379}));
    // Unknown controls and layouts have no rectangle.
    EXPECT_EQ(GetLayoutRect(kTemplateMain, -12345), CIntRect{});
    EXPECT_EQ(GetLayoutRect(-1, kIdPlayArea), CIntRect{});
    EXPECT_EQ(GetLayoutClientArea(-1), CIntRect{});
}

TEST(WindowLayout, AccessKeysTurnIntoMnemonics) {
    struct {
        const char* pszIn;
        const char* pszOut;
    } const cases[] = {
        {"Tolvesk のﾊﾞｰｼﾞｮﾝ情報(&A)...", "Tolvesk のﾊﾞｰｼﾞｮﾝ情報(_A)..."},
        {"OK", "OK"},
        {"a_b", "a__b"}, // a real underscore stays one
        {"Tom && Jerry", "Tom & Jerry"},
        {"trailing&", "trailing&"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToMnemonic(c.pszIn), c.pszOut) << c.pszIn;
    }
}

} // namespace
