#include "game/Shaft.h"

CShaft::CShaft() {
    m_dVx = kUnloosedSpeed;
    m_dVy = 0.0;
    m_dGravity = kGravity;
    SetWidth(kWidth);
    SetHeight(kHeight);
}

void CShaft::Step() {
    m_dX = m_dX + m_dVx;
    m_dY = m_dY + m_dVy;
    m_dVy = m_dVy + m_dGravity;
}

bool CShaft::HitTest(const CSprite& other) const {
    return RectsIntersect(RectInflated(GetRect(), 1, 1), other.GetRect());
}
