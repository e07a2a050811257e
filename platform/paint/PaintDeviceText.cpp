// The device's single lines of centred text: laid out once and kept, and on a plain
// background the pixels they leave are kept too, so a text that comes round again in the
// same place, ink and background is copied back rather than drawn glyph by glyph.
#include <pango/pangocairo.h>

#include "platform/paint/PaintDevice.h"

namespace {

// Glyphs may reach a little beyond the ink extents Pango reports once they are
// rasterised; a text stamp takes this many device pixels more on every side.
constexpr int kStampPadding = 2;
// Around a stamp, this many device pixels are checked to be untouched before it is kept.
constexpr int kStampMargin = 4;

} // namespace

void CPaintDevice::PaintCentredLine(const CIntRect& rc, const std::string& strText) {
    if (strText.empty() || RectIsEmpty(rc) || IsClippedAway(rc))
        return;
    SLaidOutLine& line = LayOutLine(strText);
    const int64_t x = rc.left + (int64_t{rc.right} - rc.left - line.nWidth) / 2;
    const int64_t y = rc.top + (int64_t{rc.bottom} - rc.top - line.nHeight) / 2;
    PushClip(rc);
    if (m_eBacking == EBacking::kFilled)
        FillRect(x, y, x + line.nWidth, y + line.nHeight, m_crBacking);
    PaintLaidOutLine(line, rc, x, y);
    PopClip();
}

void CPaintDevice::PaintLaidOutLine(SLaidOutLine& line, const CIntRect& rc, int64_t x, int64_t y) {
    // Where the glyphs can land, in device pixels; the stamp is kept only when all of it
    // is on the surface.
    const int64_t nOriginX = x - line.nX;
    const int64_t nOriginY = y - line.nY;
    const int64_t s = m_nScale;
    const int64_t nStampLeft = (nOriginX + line.rcInk.left) * s - kStampPadding;
    const int64_t nStampTop = (nOriginY + line.rcInk.top) * s - kStampPadding;
    const int64_t nStampRight = (nOriginX + line.rcInk.right) * s + kStampPadding;
    const int64_t nStampBottom = (nOriginY + line.rcInk.bottom) * s + kStampPadding;
    const CIntRect rcBounds = m_Pixels.GetBounds();
    const bool bOnSurface = nStampLeft >= rcBounds.left && nStampTop >= rcBounds.top &&
                            nStampRight <= rcBounds.right && nStampBottom <= rcBounds.bottom;
    const CIntRect rcStamp =
        bOnSurface ? CIntRect{static_cast<int32_t>(nStampLeft), static_cast<int32_t>(nStampTop),
                              static_cast<int32_t>(nStampRight), static_cast<int32_t>(nStampBottom)}
                   : CIntRect{};
    const uint32_t nInk = OpaquePixel(m_crTextInk);
    uint32_t nGround = 0;
    const bool bOnPlain = bOnSurface && m_Pixels.IsPlain(rcStamp, &nGround);
    STextStamp& stamp = line.stamp;
    if (bOnPlain && stamp.rcDevice == rcStamp && stamp.nInk == nInk && stamp.nGround == nGround &&
        !stamp.pixels.empty()) {
        m_Pixels.CopyIn(rcStamp, stamp.pixels, m_Pixels.ToDevice(rc), m_ClipRects);
        return;
    }

    SetSourceColour(m_crTextInk);
    cairo_move_to(m_pCairo, static_cast<double>(nOriginX), static_cast<double>(nOriginY));
    pango_cairo_show_layout(m_pCairo, line.pLayout);
    const CIntRect rcCut = m_Pixels.ToDevice(rc);
    // Kept only from a line drawn whole on its plain ground, with nothing cut off by the
    // clip and nothing changed around the stamp.
    const CIntRect rcAround = RectInflated(rcStamp, kStampMargin, kStampMargin);
    uint32_t nAround = 0;
    bool bWhole = false;
    for (const CIntRect& rcClip : m_ClipRects)
        bWhole = bWhole || RectIntersection(rcAround, m_Pixels.ToDevice(rcClip)) == rcAround;
    bWhole = bWhole && RectIntersection(rcAround, rcCut) == rcAround;
    if (bOnPlain && bWhole && m_Pixels.IsPlain(rcAround, &nAround) && nAround == nGround &&
        m_Pixels.HasOnly(rcAround, rcStamp, nGround)) {
        stamp.rcDevice = rcStamp;
        stamp.nInk = nInk;
        stamp.nGround = nGround;
        m_Pixels.CopyOut(rcStamp, stamp.pixels);
    }
    m_Pixels.Forget(rcCut);
}

CPaintDevice::SLaidOutLine& CPaintDevice::LayOutLine(const std::string& strText) {
    for (SLaidOutLine& line : m_LaidOut) {
        if (line.strText == strText &&
            pango_font_description_equal(line.pDescription, m_pFont->pDescription))
            return line;
    }
    SLaidOutLine* pLine = nullptr;
    if (m_LaidOut.size() < kLaidOutLines) {
        pLine = &m_LaidOut.emplace_back();
    } else {
        pLine = &m_LaidOut[m_nNextToReplace];
        m_nNextToReplace = (m_nNextToReplace + 1) % kLaidOutLines;
        g_object_unref(pLine->pLayout);
        pango_font_description_free(pLine->pDescription);
    }
    pLine->strText = strText;
    pLine->pDescription = pango_font_description_copy(m_pFont->pDescription);
    pLine->pLayout = pango_layout_new(m_pPango);
    pango_layout_set_single_paragraph_mode(pLine->pLayout, TRUE);
    pango_layout_set_font_description(pLine->pLayout, pLine->pDescription);
    pango_layout_set_text(pLine->pLayout, strText.c_str(), static_cast<int>(strText.size()));
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pLine->pLayout, &ink, &logical);
    pLine->rcInk = {ink.x, ink.y, ink.x + ink.width, ink.y + ink.height};
    pLine->stamp = {};
    pLine->nX = logical.x;
    pLine->nY = logical.y;
    pLine->nWidth = logical.width;
    pLine->nHeight = logical.height;
    return *pLine;
}

bool CPaintDevice::HasEveryGlyph(const std::string& strText) {
    pango_layout_set_font_description(m_pLayout, m_pFont->pDescription);
    pango_layout_set_text(m_pLayout, strText.c_str(), static_cast<int>(strText.size()));
    return pango_layout_get_unknown_glyphs_count(m_pLayout) == 0;
}
