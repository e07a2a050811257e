/*
 * A bow sprite that owns its quiver of shafts: construction empties and fills it, Loose hands one
 * out with a launch velocity taken from the pull, and Draw paints the body and the string.
 */
#include "game/Bow.h"

#include "support/Painter.h"
#include "support/StrokeScope.h"

CBow::CBow() {
    Reset();
    Refill();
}

// Shafts already handed out by TakeShaft or Loose are no longer in the list and are not freed
// here.
CBow::~CBow() {
    m_Quiver.DeleteAll();
}

void CBow::Reset() {
    // Frees every shaft still in the quiver and leaves it empty; Refill must follow before a shaft
    // can be taken.
    m_Quiver.DeleteAll();
    SetPos(0.0, 0.0);
    m_ptDrag = CIntPoint{};
    m_bDragging = 0;
    SetWidth(kWidth);
    SetHeight(kHeight);
}

void CBow::Refill() {
    while (m_Quiver.GetCount() < kQuiverSize)
        m_Quiver.AddNew();
}

CShaft* CBow::TakeShaft() {
    if (m_Quiver.GetCount() <= 0)
        return nullptr;
    return m_Quiver.RemoveTail();
}

void CBow::BeginDrag(int x, int y) {
    if (!PtInSprite(x, y))
        return;
    m_bDragging = 1;
    m_ptDrag = CIntPoint{x, y};
}

CShaft* CBow::Loose() {
    CShaft* pShaft = TakeShaft();
    if (!pShaft)
        return nullptr;
    const CIntPoint p = GetPoint();
    const CIntPoint ptDrag = m_ptDrag;
    // The pull is taken in 64 bits: a drag point far outside the window must not wrap.
    pShaft->m_dVx = kPullFactor * static_cast<double>(int64_t{p.x} - ptDrag.x);
    pShaft->m_dVy = kPullFactor * static_cast<double>(int64_t{p.y} - ptDrag.y);
    pShaft->SetPos(p.x, p.y);
    return pShaft;
}

void CBow::Draw(CPaintDevice& dc) const {
    {
        CStrokeScope scope(dc, kBodyColour, kBodyWidth);
        const CIntRect R = RectInflated(GetRect(), kBodyBulge, 0);
        const int32_t xc = Midpoint(R.left, R.right);
        dc.StrokeArc(R, {xc, R.top}, {xc, R.bottom});
    }
    CPainter painter(dc);
    const CIntRect r = GetRect();
    const int32_t xc = Midpoint(r.left, r.right);
    const CIntPoint E = m_bDragging ? m_ptDrag.Get() : CIntPoint{xc, Midpoint(r.top, r.bottom)};
    painter.DrawLine(xc, r.top, E.x, E.y, kStringColour, kStringWidth);
    painter.DrawLine(xc, r.bottom, E.x, E.y, kStringColour, kStringWidth);
}
