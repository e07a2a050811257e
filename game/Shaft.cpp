#include "game/Shaft.h"

#include <algorithm>
#include <cmath>

#include "support/Painter.h"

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

void CShaft::Draw(CPaintDevice& dc) const {
    CPainter painter(dc);
    const CIntRect r = GetRect();
    const int32_t cx = Midpoint(r.left, r.right);
    const int32_t cy = Midpoint(r.top, r.bottom);
    const double dVx = m_dVx;
    const double dVy = m_dVy;
    // Below one pixel per step the whole-pixel speed is 0 and gives no direction; such a
    // shaft has just dropped from the bow. It is measured as if its speed were 1: a stub
    // 30 times its speed long along its flight (nothing while it is quite still) that
    // grows into the full-length shaft as gravity speeds it up.
    const int32_t m = std::max(TruncToInt(std::sqrt(dVx * dVx + dVy * dVy)), 1);
    const double ux = dVx / static_cast<double>(m);
    const double uy = dVy / static_cast<double>(m);
    const int32_t x2 = TruncToInt(m_dX + ux * kDrawLength);
    const int32_t y2 = TruncToInt(m_dY + uy * kDrawLength);
    painter.DrawLine(cx, cy, x2, y2, kColour, kLineWidth);
}
