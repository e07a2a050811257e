/*
 * Draws boxes, lines and centred text. Pen and brush are restored by scope objects, and the font
 * and text ink are restored by hand.
 */
#include "support/Painter.h"

#include "support/FillScope.h"
#include "support/StrokeScope.h"

namespace {

// Tenths of a point per inch: 72 points times 10.
constexpr int64_t kTenthsPerInch = 720;

} // namespace

void CPainter::DrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t crPen,
                        uint32_t crBrush) {
    // The scope restores the pen and brush when the function returns, after PaintBox.
    CFillScope scope(m_dc, crPen, crBrush);
    m_dc.PaintBox({left, top, right, bottom});
}

void CPainter::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t crColour,
                        int32_t nWidth) {
    CStrokeScope scope(m_dc, crColour, nWidth);
    m_dc.MovePenTo(x1, y1);
    m_dc.StrokeTo(x2, y2);
}

void CPainter::DrawTextCentered(CIntRect rc, std::string strText, int32_t nSize, uint32_t crText) {
    // The em height in pixels; 200 tenths at 96 per inch give 26.
    const int64_t nEm = int64_t{m_dc.GetPixelsPerInch()} * nSize / kTenthsPerInch;
    CPaintFont* pFont = m_dc.MakeFont(kFace, ClampToInt32(nEm));
    CPaintFont* pOldFont = m_dc.UseFont(pFont);
    const uint32_t crOldText = m_dc.SetTextInk(crText);
    m_dc.SetTextBacking(CPaintDevice::EBacking::kClear);
    m_dc.PaintCentredLine(rc, strText);
    m_dc.SetTextInk(crOldText);
    // The old font goes back in before the new one is discarded, so the device never keeps a
    // discarded font selected.
    m_dc.UseFont(pOldFont);
    m_dc.DiscardFont(pFont);
}
