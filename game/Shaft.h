// The projectile: a 40 x 2 box that flies with its velocity under a constant gravity.
// Its box stays horizontal whatever the direction of flight; only its picture follows
// the velocity.
#pragma once

#include <cstdint>

#include "game/Sprite.h"

class CPaintDevice;

class CShaft : public CSprite {
public:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 2;
    static constexpr double kGravity = 0.2;
    static constexpr double kUnloosedSpeed = 25.0;
    static constexpr double kDrawLength = 30.0;
    static constexpr uint32_t kColour = 0x8C8C8C;
    static constexpr int kLineWidth = 2;

    CShaft();
    ~CShaft() override = default;

    // One game step: move with the velocity from before this step's gravity.
    void Step();
    // Touches or overlaps: the shaft's box grown by one pixel on every side meets the
    // other's, so a shared edge is already a hit.
    bool HitTest(const CSprite& other) const;

    // A grey line from the box's centre 30 pixels along the flight, measured with the
    // speed truncated to whole pixels per step.
    void Draw(CPaintDevice& dc) const;

    // Height of the shaft's point above (negative) or below the target's centre at the
    // moment it stuck; set by the target.
    CSharedWord<int32_t> m_nStuckDy{0};
};
