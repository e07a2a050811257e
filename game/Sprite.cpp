/*
 * A sprite positioned by its centre in doubles, with an integer width and height from which its
 * box is derived for hit tests and painting.
 */
#include "game/Sprite.h"

#include "platform/paint/BitmapResource.h"
#include "platform/paint/PaintDevice.h"

CIntRect CSprite::GetRect() const {
    // Halved in integers first, so an odd size loses a pixel: 5 wide gives 4.
    const int w2 = m_nWidth / 2;
    const int h2 = m_nHeight / 2;
    const double x = m_dX;
    const double y = m_dY;
    return {TruncToInt(x - w2), TruncToInt(y - h2), TruncToInt(x + w2), TruncToInt(y + h2)};
}

CIntPoint CSprite::GetPoint() const {
    return {TruncToInt(m_dX), TruncToInt(m_dY)};
}

void CSprite::SetPos(double x, double y) {
    m_dX = x;
    m_dY = y;
}

void CSprite::SetPos(int x, int y) {
    m_dX = static_cast<double>(x);
    m_dY = static_cast<double>(y);
}

void CSprite::MoveBy(double dx, double dy) {
    m_dX = m_dX + dx;
    m_dY = m_dY + dy;
}

// Moves by the step offsets m_dStepX and m_dStepY; CShaft::Step moves by its own velocity instead.
void CSprite::StepBoth() {
    m_dX = m_dX + m_dStepX;
    m_dY = m_dY + m_dStepY;
}

bool CSprite::PtInSprite(int x, int y) const {
    return RectContains(GetRect(), x, y);
}

void CSprite::DrawBitmap(CPaintDevice& dc, uint16_t nId) const {
    // An unknown id paints nothing; a found bitmap is handed over with its own size and the
    // sprite's box.
    const CBitmapResource* pBitmap = CBitmapResource::Find(nId);
    if (!pBitmap)
        return;
    dc.PaintBitmap(GetRect(), pBitmap->nWidth, pBitmap->nHeight, pBitmap->pPixels);
}
