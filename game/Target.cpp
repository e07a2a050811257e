#include "game/Target.h"

#include <cmath>

#include "game/CellGrid.h"
#include "support/Painter.h"

namespace {

// Bands in the order they are tested, with their points.
struct SBandScore {
    int nRow;
    int nPoints;
};
constexpr SBandScore kBandOrder[] = {{0, 10}, {4, 10}, {1, 50}, {3, 50}, {2, 100}};

// Band colours from the top: red, near-white, yellow, near-white, red.
constexpr uint32_t kBandColours[CTarget::kBands] = {0x0000CC, 0xFAFAFA, 0x00D1E5, 0xFAFAFA,
                                                    0x0000CC};

} // namespace

CTarget::CTarget() {
    SetWidth(kWidth);
    SetHeight(kHeight);
    Step();
}

CTarget::~CTarget() {
    m_Stuck.DeleteAll();
}

void CTarget::Step() {
    // Wraps instead of overflowing in a game left running for months.
    m_nTick = static_cast<int32_t>(static_cast<uint32_t>(m_nTick) + 1u);
    const double dH = static_cast<double>(int64_t{m_rcArea.bottom} - m_rcArea.top);
    const int32_t a = TruncToInt(std::sin(m_nTick * m_dPhaseStep * kTurn) * dH * kSwing);
    m_dY = std::trunc(a + dH * 0.5);
}

int CTarget::ScoreRect(const CIntRect& rc) const {
    CCellGrid grid(GetRect());
    grid.Split(1, kBands);
    for (const SBandScore& band : kBandOrder) {
        if (RectsIntersect(rc, grid.GetCell(0, band.nRow)))
            return band.nPoints;
    }
    return 0;
}

void CTarget::AddStuck(CShaft* pShaft) {
    const CIntPoint p = pShaft->GetPoint();
    pShaft->m_nStuckDy = TruncToInt(static_cast<double>(p.y) - m_dY);
    m_Stuck.AddTail(pShaft);
}

CIntRect CTarget::GetStuckRect(int nIndex) {
    // Held from the lookup to the end: the game thread may clear the stuck shafts.
    CLockedList<CShaft>::CHold hold(m_Stuck);
    CShaft* pShaft = m_Stuck.GetAt(nIndex);
    if (!pShaft)
        return {};
    pShaft->SetY(static_cast<double>(GetPoint().y));
    return RectOffset(pShaft->GetRect(), 0, pShaft->m_nStuckDy);
}

void CTarget::Draw(CPaintDevice& dc) {
    CPainter painter(dc);
    {
        CCellGrid grid(GetRect());
        grid.Split(1, kBands);
        for (int nRow = 0; nRow < kBands; ++nRow) {
            const CIntRect rc = grid.GetCell(0, nRow);
            painter.DrawRect(rc.left, rc.top, rc.right, rc.bottom, kBandColours[nRow],
                             kBandColours[nRow]);
        }
    }
    const int n = m_Stuck.GetCount();
    for (int i = 0; i < n; ++i) {
        const CIntRect R = GetStuckRect(i);
        painter.DrawLine(R.left, R.top, R.right, R.bottom, kStuckColour, kStuckWidth);
    }
}
