// The thing the player shoots at: a 5 x 50 sprite that swings up and down on a sine
// curve, is scored in five bands (10, 50, 100, 50, 10 from the top) and carries the
// shafts stuck in it along as it swings. It also holds the score of the current game.
#pragma once

#include <cstdint>

#include "game/Shaft.h"
#include "game/Sprite.h"
#include "support/LockedList.h"

class CPaintDevice;

class CTarget : public CSprite {
public:
    static constexpr int kWidth = 5;
    static constexpr int kHeight = 50;
    static constexpr int kBands = 5;
    // Not 2 pi: the swing's period is 2 pi / (0.01 * 6.28), about 100.05 steps.
    static constexpr double kTurn = 6.28;
    static constexpr double kPhaseStep = 0.01;
    static constexpr double kSwing = 0.3;
    static constexpr uint32_t kStuckColour = 0x0000CC;
    static constexpr int kStuckWidth = 2;

    CTarget();
    ~CTarget() override;

    // One swing step. The swing is measured from y = 0 of the window, not from the
    // area's top: only the area's height counts.
    void Step();
    // Points for a shaft's rectangle: the first band it overlaps in the order top,
    // bottom, the two white bands, centre; 0 when it overlaps none.
    int ScoreRect(const CIntRect& rc) const;
    // Takes over a shaft that hit, remembering its height relative to the centre.
    void AddStuck(CShaft* pShaft);
    // Where the stuck shaft at nIndex is now; moves the shaft to the target's height.
    // The empty rectangle for an index with no shaft.
    CIntRect GetStuckRect(int nIndex);
    void ClearStuck() { m_Stuck.DeleteAll(); }

    // The five bands, then every stuck shaft as a red diagonal across its box. Moves the
    // stuck shafts to the target's height, as GetStuckRect does.
    void Draw(CPaintDevice& dc);

    CIntRect m_rcArea{};
    CSharedWord<int32_t> m_nTick{0};
    CSharedWord<int32_t> m_nScore{0};
    double m_dPhaseStep = kPhaseStep;
    CLockedList<CShaft> m_Stuck;
};
