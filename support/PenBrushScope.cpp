#include "support/PenBrushScope.h"

CPenBrushScope::~CPenBrushScope() {
    // A null remembered object (nothing was selected) leaves the device as it is.
    m_dc.UsePen(m_pOldPen);
    m_dc.UseBrush(m_pOldBrush);
    m_dc.DiscardPen(m_pPen);
    m_dc.DiscardBrush(m_pBrush);
    m_dc.SetMix(CPaintDevice::EMix::kCopy);
}

void CPenBrushScope::Select(int nPenWidth, uint32_t crPen, uint32_t crBrush) {
    m_pPen = m_dc.MakePen(nPenWidth, crPen);
    m_pBrush = m_dc.MakeBrush(crBrush);
    m_pOldPen = m_dc.UsePen(m_pPen);
    m_pOldBrush = m_dc.UseBrush(m_pBrush);
}
