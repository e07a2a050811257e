// The game's pictures set up without a window: the board laid out by the same function
// as the window's, in each of the states a player sees. The scene painter, the drawing tests
// and the paint benchmark share it.
#pragma once

#include <cstdint>
#include <string>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "res/Strings.h"
#include "field/PlayField.h"
#include "game/Shaft.h"
#include "platform/paint/Geometry.h"
#include "platform/window/WindowTemplate.h"

namespace scenes {

// The main layout in client pixels, as the window lays it out.
inline const CIntRect kClient = GetLayoutClientArea(kTemplateMain);
inline const int kClientWidth = kClient.Width();
inline const int kClientHeight = kClient.Height();
// What the window erases with, around and under the drawn area.
constexpr uint32_t kDialogBackground = kDialogBackgroundColour;

inline const CIntRect kPlay = GetLayoutRect(kTemplateMain, kIdPlayArea);
inline const CIntRect kTitle = GetLayoutRect(kTemplateMain, kIdTitleBox);
inline const CIntRect kStart = GetLayoutRect(kTemplateMain, kIdStart);
inline const CIntRect kExit = GetLayoutRect(kTemplateMain, kIdExit);
inline const CIntRect kStop = GetLayoutRect(kTemplateMain, kIdStop);

enum class EScene {
    kTitle,
    kTitleFocus,
    kPlayAtRest,
    kPlayFocus,
    kPlayPulled,
    kResult,
    kBestScore
};

struct SSceneName {
    EScene eScene;
    const char* pszName;
};
constexpr SSceneName kSceneNames[] = {
    {EScene::kTitle, "title"},
    {EScene::kTitleFocus, "title-focus"},
    {EScene::kPlayAtRest, "play-rest"},
    {EScene::kPlayFocus, "play-focus"},
    {EScene::kPlayPulled, "play-pulled"},
    {EScene::kResult, "result"},
    {EScene::kBestScore, "best-score"},
};

inline CShaft* NewShaft(double x, double y, double vx, double vy) {
    CShaft* pShaft = new CShaft;
    pShaft->SetPos(x, y);
    pShaft->m_dVx = vx;
    pShaft->m_dVy = vy;
    return pShaft;
}

// Five shafts on their way to the target, fanned out at different speeds.
inline void LooseFive(CPlayField& field) {
    field.AddFlying(NewShaft(470.0, 150.0, -16.0, -6.5));
    field.AddFlying(NewShaft(390.0, 118.0, -15.0, -2.0));
    field.AddFlying(NewShaft(310.0, 112.0, -14.0, 2.5));
    field.AddFlying(NewShaft(235.0, 150.0, -13.0, 6.0));
    field.AddFlying(NewShaft(170.0, 205.0, -12.0, 9.0));
}

// Five shafts stuck in the target across its bands.
inline void StickFive(CPlayField& field) {
    const double dY = field.m_Target.GetY();
    const double kOffsets[] = {-21.0, -8.0, 1.0, 12.0, 22.0};
    const double kXs[] = {118.0, 121.0, 116.0, 120.0, 122.0};
    for (int i = 0; i < 5; ++i)
        field.m_Target.AddStuck(NewShaft(kXs[i], dY + kOffsets[i], -14.0, 0.0));
}

// Sets the board to the scene and gives back the message the window would show.
inline std::string SetUp(CPlayField& field, EScene eScene) {
    LayOutPlayField(field);
    field.ResetFocus();
    field.m_bFocusShown = false;
    field.Reset();
    // The target some way into its swing, as in a game under way.
    for (int i = 0; i < 12; ++i)
        field.m_Target.Step();
    field.m_nMode = CScreenBase::kModePlay;
    switch (eScene) {
    case EScene::kTitle:
        field.m_nMode = CScreenBase::kModeTitle;
        return {};
    case EScene::kTitleFocus: // after a Tab: Exit focused and marked
        field.m_nMode = CScreenBase::kModeTitle;
        field.MoveFocus(true);
        field.m_bFocusShown = true;
        return {};
    case EScene::kPlayAtRest:
        return {};
    case EScene::kPlayFocus: // a key used in a game: the bow focused and marked
        field.m_bFocusShown = true;
        return {};
    case EScene::kPlayPulled: {
        const CIntPoint p = field.m_Bow.GetPoint();
        field.BeginDrag(p.x, p.y);
        field.SetDragPoint(p.x + 80, p.y + 40);
        LooseFive(field);
        StickFive(field);
        return {};
    }
    case EScene::kResult:
        StickFive(field);
        return FormatString(kStringResultFormat, 220);
    case EScene::kBestScore:
        StickFive(field);
        return FormatString(kStringNewBestFormat, 260);
    }
    return {};
}

} // namespace scenes
