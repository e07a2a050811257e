#include "platform/paint/PaintDevice.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/paint/Colour.h"
#include "platform/paint/FontFace.h"
#include "platform/paint/LineRuns.h"

namespace {

constexpr int kStockEmHeight = 12;
constexpr double kOffSurface = 64.0;
constexpr double kDefaultTolerance = 0.1;
constexpr const char* kStockFamily = "IPAGothic";

PangoFontDescription* DescribeFont(const std::string& strFamily, int nEmHeight) {
    PangoFontDescription* pDescription = pango_font_description_new();
    pango_font_description_set_family(pDescription, strFamily.c_str());
    pango_font_description_set_weight(pDescription, PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(pDescription, PANGO_STYLE_NORMAL);
    // An absolute size is the em height in user units, which are client pixels.
    pango_font_description_set_absolute_size(
        pDescription, static_cast<double>(std::max(nEmHeight, 0)) * PANGO_SCALE);
    return pDescription;
}

} // namespace

CPaintDevice::CPaintDevice(int nWidth, int nHeight, int nScale)
    : CPaintDevice(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                              std::max(nWidth, 0) * std::max(nScale, 1),
                                              std::max(nHeight, 0) * std::max(nScale, 1)),
                   nWidth, nHeight, nScale) {}

CPaintDevice::CPaintDevice(cairo_surface_t* pSurface, int nWidth, int nHeight, int nScale)
    : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0)), m_nScale(std::max(nScale, 1)),
      m_pSurface(pSurface), m_Pixels(m_pSurface, m_nScale),
      m_KeptArcs(m_nWidth, m_nHeight, m_nScale) {
    cairo_surface_set_device_scale(m_pSurface, m_nScale, m_nScale);
    m_pCairo = cairo_create(m_pSurface);
    m_ClipRects.assign(1, CIntRect{0, 0, m_nWidth, m_nHeight});
    cairo_set_antialias(m_pCairo, CAIRO_ANTIALIAS_NONE);

    // Pango would load the font configuration on a helper thread of its own and hand it
    // over with locks no thread checker can see; loaded before the first font map, the
    // configuration itself stays out of that hand-over (the helpers still match and sort
    // font sets).
    WaitForFontConfiguration();
    // A font map of the device's own: Pango's shared one belongs to whichever thread
    // asked first, and a device may be made on one thread and painted on another.
    m_pFontMap = pango_cairo_font_map_new();
    m_pPango = pango_font_map_create_context(m_pFontMap);
    pango_context_set_language(m_pPango, pango_language_from_string("ja"));
    SetFontOptions(nullptr);
    pango_cairo_context_set_resolution(m_pPango, kPixelsPerInch);
    pango_cairo_update_context(m_pCairo, m_pPango);
    m_pLayout = pango_layout_new(m_pPango);
    pango_layout_set_single_paragraph_mode(m_pLayout, TRUE);

    m_StockFont.nEmHeight = kStockEmHeight;
    m_StockFont.pDescription = DescribeFont(kStockFamily, kStockEmHeight);
}

CPaintDevice::~CPaintDevice() {
    for (SLaidOutLine& line : m_LaidOut) {
        g_object_unref(line.pLayout);
        pango_font_description_free(line.pDescription);
    }
    pango_font_description_free(m_StockFont.pDescription);
    cairo_font_options_destroy(m_pFontOptions);
    g_object_unref(m_pLayout);
    g_object_unref(m_pPango);
    g_object_unref(m_pFontMap);
    cairo_destroy(m_pCairo);
    cairo_surface_destroy(m_pSurface);
}

void CPaintDevice::SetFontOptions(const cairo_font_options_t* pDesktop) {
    // Pinned rather than left to the font configuration, so that a picture painted
    // without a desktop looks the same on every machine.
    cairo_font_options_t* pOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(pOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_SLIGHT);
    if (pDesktop != nullptr)
        cairo_font_options_merge(pOptions, pDesktop);
    cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
    if (m_pFontOptions != nullptr && cairo_font_options_equal(pOptions, m_pFontOptions)) {
        cairo_font_options_destroy(pOptions);
        return;
    }
    cairo_font_options_destroy(m_pFontOptions);
    m_pFontOptions = pOptions;
    pango_cairo_context_set_font_options(m_pPango, m_pFontOptions);
    // Lines laid out, and the pixels kept of them, belong to the old options.
    for (SLaidOutLine& line : m_LaidOut) {
        g_object_unref(line.pLayout);
        pango_font_description_free(line.pDescription);
    }
    m_LaidOut.clear();
    m_nNextToReplace = 0;
    if (m_pLayout != nullptr)
        pango_layout_context_changed(m_pLayout);
}

cairo_surface_t* CPaintDevice::GetSurface() {
    m_Pixels.ForgetAll();
    return GetPicture();
}

cairo_surface_t* CPaintDevice::GetPicture() {
    m_Pixels.EndDirect();
    return m_pSurface;
}

void CPaintDevice::SetClipRects(const std::vector<CIntRect>& rects) {
    cairo_reset_clip(m_pCairo);
    cairo_new_path(m_pCairo);
    m_ClipRects.clear();
    for (const CIntRect& rc : rects) {
        const CIntRect rcOn = RectIntersection(rc, {0, 0, m_nWidth, m_nHeight});
        if (!RectIsEmpty(rcOn)) {
            cairo_rectangle(m_pCairo, rcOn.left, rcOn.top, rcOn.Width(), rcOn.Height());
            m_ClipRects.push_back(rcOn);
        }
    }
    // No rectangle at all leaves nothing to draw in.
    cairo_clip(m_pCairo);
}

void CPaintDevice::ResetClip() {
    cairo_reset_clip(m_pCairo);
    m_ClipRects.assign(1, CIntRect{0, 0, m_nWidth, m_nHeight});
}

void CPaintDevice::PushClip(const CIntRect& rc) {
    cairo_save(m_pCairo);
    ClipTo(rc);
    std::vector<CIntRect> narrowed;
    for (const CIntRect& rcClip : m_ClipRects) {
        const CIntRect rcBoth = RectIntersection(rcClip, rc);
        if (!RectIsEmpty(rcBoth))
            narrowed.push_back(rcBoth);
    }
    m_PushedClips.push_back(std::exchange(m_ClipRects, std::move(narrowed)));
}

void CPaintDevice::PopClip() {
    if (m_PushedClips.empty())
        return;
    cairo_restore(m_pCairo);
    m_ClipRects = std::move(m_PushedClips.back());
    m_PushedClips.pop_back();
}

void CPaintDevice::FillSolid(const CIntRect& rc, uint32_t crColour) {
    FillRect(rc.left, rc.top, rc.right, rc.bottom, crColour);
}

CPaintPen* CPaintDevice::MakePen(int nWidth, uint32_t crColour) {
    return new CPaintPen{nWidth, crColour};
}

CPaintBrush* CPaintDevice::MakeBrush(uint32_t crColour) {
    return new CPaintBrush{crColour};
}

CPaintFont* CPaintDevice::MakeFont(const std::string& strFace, int nEmHeight) {
    return new CPaintFont{nEmHeight, DescribeFont(MapFontFace(strFace), nEmHeight)};
}

CPaintPen* CPaintDevice::UsePen(CPaintPen* pPen) {
    if (!pPen)
        return nullptr;
    return std::exchange(m_pPen, pPen);
}

CPaintBrush* CPaintDevice::UseBrush(CPaintBrush* pBrush) {
    if (!pBrush)
        return nullptr;
    return std::exchange(m_pBrush, pBrush);
}

CPaintFont* CPaintDevice::UseFont(CPaintFont* pFont) {
    if (!pFont)
        return nullptr;
    return std::exchange(m_pFont, pFont);
}

void CPaintDevice::DiscardPen(CPaintPen* pPen) {
    if (pPen != &m_StockPen && pPen != m_pPen)
        delete pPen;
}

void CPaintDevice::DiscardBrush(CPaintBrush* pBrush) {
    if (pBrush != &m_StockBrush && pBrush != m_pBrush)
        delete pBrush;
}

void CPaintDevice::DiscardFont(CPaintFont* pFont) {
    if (!pFont || pFont == &m_StockFont || pFont == m_pFont)
        return;
    pango_font_description_free(pFont->pDescription);
    delete pFont;
}

CPaintDevice::EMix CPaintDevice::SetMix(EMix eMix) {
    return std::exchange(m_eMix, eMix);
}

uint32_t CPaintDevice::SetTextInk(uint32_t crColour) {
    return std::exchange(m_crTextInk, crColour);
}

CPaintDevice::EBacking CPaintDevice::SetTextBacking(EBacking eBacking) {
    return std::exchange(m_eBacking, eBacking);
}

uint32_t CPaintDevice::SetBackingColour(uint32_t crColour) {
    return std::exchange(m_crBacking, crColour);
}

void CPaintDevice::PaintBox(const CIntRect& rc) {
    const int64_t nWidth = int64_t{rc.right} - rc.left;
    const int64_t nHeight = int64_t{rc.bottom} - rc.top;
    if (nWidth <= 0 || nHeight <= 0)
        return;
    // The outline is a band of the pen's width just inside the edges.
    const int64_t nPen = std::clamp<int64_t>(m_pPen->nWidth, 1, std::min(nWidth, nHeight));
    const uint32_t crPen = MixColour(m_pPen->crColour);
    const uint32_t crBrush = MixColour(m_pBrush->crColour);
    const bool bHasInside = nWidth > 2 * nPen && nHeight > 2 * nPen;
    // A box of one colour, like every band and background of the game, is one fill.
    if (!bHasInside || crPen == crBrush) {
        FillRect(rc.left, rc.top, rc.right, rc.bottom, crPen);
        return;
    }
    // The ring as four strips that do not overlap, then the inside.
    FillRect(rc.left, rc.top, rc.right, rc.top + nPen, crPen);
    FillRect(rc.left, rc.bottom - nPen, rc.right, rc.bottom, crPen);
    FillRect(rc.left, rc.top + nPen, rc.left + nPen, rc.bottom - nPen, crPen);
    FillRect(rc.right - nPen, rc.top + nPen, rc.right, rc.bottom - nPen, crPen);
    FillRect(rc.left + nPen, rc.top + nPen, rc.right - nPen, rc.bottom - nPen, crBrush);
}

void CPaintDevice::PaintDottedFrame(const CIntRect& rc, uint32_t crColour) {
    if (int64_t{rc.right} - rc.left < 1 || int64_t{rc.bottom} - rc.top < 1)
        return;
    const CIntRect rcEdges[] = {{rc.left, rc.top, rc.right, rc.top + 1},
                                {rc.left, rc.bottom - 1, rc.right, rc.bottom},
                                {rc.left, rc.top, rc.left + 1, rc.bottom},
                                {rc.right - 1, rc.top, rc.right, rc.bottom}};
    for (const CIntRect& rcEdge : rcEdges)
        m_Pixels.Forget(m_Pixels.ToDevice(rcEdge));
    const uint32_t nPixel = OpaquePixel(crColour);
    // The dots keep one rhythm all the way round: a pixel is set where x + y has the
    // corner's parity.
    const int64_t nParity = (int64_t{rc.left} + rc.top) & 1;
    const auto dot = [&](int64_t x, int64_t y) {
        if (((x + y) & 1) == nParity && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
            m_Pixels.PutRun(static_cast<int>(y), static_cast<int>(x), static_cast<int>(x), nPixel,
                            m_ClipRects);
    };
    // Only the part on the surface is walked.
    const int64_t nLast = int64_t{rc.right} - 1;
    const int64_t nBottom = int64_t{rc.bottom} - 1;
    for (int64_t x = std::max<int64_t>(rc.left, 0); x <= std::min<int64_t>(nLast, m_nWidth); ++x) {
        dot(x, rc.top);
        dot(x, nBottom);
    }
    for (int64_t y = std::max<int64_t>(int64_t{rc.top} + 1, 0);
         y < std::min<int64_t>(nBottom, m_nHeight); ++y) {
        dot(rc.left, y);
        dot(nLast, y);
    }
}

void CPaintDevice::MovePenTo(int x, int y) {
    m_ptPen = CIntPoint{x, y};
}

void CPaintDevice::StrokeTo(int x, int y) {
    const CIntPoint ptTo{x, y};
    // A line that goes nowhere paints nothing, whatever the pen.
    if (ptTo == m_ptPen)
        return;
    // A line that lies wholly outside the clip, pen and all, is not walked at all.
    const int64_t nReach = std::max(m_pPen->nWidth, 1);
    const CIntRect rcReach{ClampToInt32(std::min(m_ptPen.x, ptTo.x) - nReach),
                           ClampToInt32(std::min(m_ptPen.y, ptTo.y) - nReach),
                           ClampToInt32(std::max(m_ptPen.x, ptTo.x) + nReach + 1),
                           ClampToInt32(std::max(m_ptPen.y, ptTo.y) + nReach + 1)};
    if (IsClippedAway(rcReach)) {
        m_ptPen = ptTo;
        return;
    }
    m_Pixels.Forget(m_Pixels.ToDevice(rcReach));
    if (m_pPen->nWidth <= 1)
        StrokeThinLine(m_ptPen, ptTo);
    else
        StrokeWideLine(m_ptPen, ptTo, m_pPen->nWidth);
    m_ptPen = ptTo;
}

void CPaintDevice::StrokeArc(const CIntRect& rcBox, CIntPoint ptStart, CIntPoint ptEnd) {
    if (rcBox.right - int64_t{rcBox.left} <= 1 || rcBox.bottom - int64_t{rcBox.top} <= 1)
        return;
    const int nPen = std::max(m_pPen->nWidth, 1);
    // The stroke reaches at most half the pen's width beyond the ellipse.
    const CIntRect rcReach{
        ClampToInt32(int64_t{rcBox.left} - nPen), ClampToInt32(int64_t{rcBox.top} - nPen),
        ClampToInt32(int64_t{rcBox.right} + nPen), ClampToInt32(int64_t{rcBox.bottom} + nPen)};
    if (IsClippedAway(rcReach))
        return;
    const uint32_t crInk = MixColour(m_pPen->crColour);
    m_Pixels.Forget(m_Pixels.ToDevice(rcReach));
    // The bow's arc is the same on every frame: its runs are worked out once.
    if (const std::vector<CArcRuns::SRun>* pRuns = m_KeptArcs.Find(rcBox, ptStart, ptEnd, nPen)) {
        const uint32_t nPixel = OpaquePixel(crInk);
        for (const CArcRuns::SRun& run : *pRuns)
            m_Pixels.PutDeviceRun(run.nRow, run.nFirst, run.nLast, nPixel, m_ClipRects);
        return;
    }
    CArcRuns::AddStroke(m_pCairo, rcBox, ptStart, ptEnd, nPen);
    SetSourceColour(crInk);
    cairo_stroke(m_pCairo);
    cairo_set_tolerance(m_pCairo, kDefaultTolerance);
}

void CPaintDevice::PaintBitmap(const CIntRect& rcDest, int nWidth, int nHeight,
                               const uint32_t* pPixels) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || RectIsEmpty(rcDest))
        return;
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    if (cairo_surface_status(pImage) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pImage);
        return;
    }
    cairo_surface_flush(pImage);
    unsigned char* pData = cairo_image_surface_get_data(pImage);
    const int nStride = cairo_image_surface_get_stride(pImage);
    for (int y = 0; y < nHeight; ++y) {
        auto* pRow = reinterpret_cast<uint32_t*>(pData + static_cast<size_t>(y) * nStride);
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t cr = pPixels[static_cast<size_t>(y) * nWidth + x];
            pRow[x] = SwapRedAndBlue(cr);
        }
    }
    cairo_surface_mark_dirty(pImage);

    cairo_save(m_pCairo);
    ClipTo(rcDest);
    cairo_translate(m_pCairo, rcDest.left, rcDest.top);
    cairo_scale(m_pCairo, (static_cast<double>(rcDest.right) - rcDest.left) / nWidth,
                (static_cast<double>(rcDest.bottom) - rcDest.top) / nHeight);
    cairo_set_source_surface(m_pCairo, pImage, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(m_pCairo), CAIRO_FILTER_NEAREST);
    cairo_paint(m_pCairo);
    cairo_restore(m_pCairo);
    cairo_surface_destroy(pImage);
    m_Pixels.Forget(m_Pixels.ToDevice(rcDest));
}

void CPaintDevice::SetSourceColour(uint32_t crColour) {
    cairo_set_source_rgb(m_pCairo, RedOf(crColour), GreenOf(crColour), BlueOf(crColour));
}

uint32_t CPaintDevice::MixColour(uint32_t crColour) const {
    return m_eMix == EMix::kInverse ? (~crColour & 0xFFFFFF) : crColour;
}

void CPaintDevice::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom,
                            uint32_t crColour) {
    if (right <= left || bottom <= top)
        return;
    m_Pixels.Fill(
        {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)},
        OpaquePixel(crColour), m_ClipRects);
}

bool CPaintDevice::IsClippedAway(const CIntRect& rc) const {
    return std::none_of(m_ClipRects.begin(), m_ClipRects.end(),
                        [&](const CIntRect& rcClip) { return RectsIntersect(rc, rcClip); });
}

void CPaintDevice::ClipTo(const CIntRect& rc) {
    const double dLeft = std::max<double>(rc.left, -kOffSurface);
    const double dTop = std::max<double>(rc.top, -kOffSurface);
    const double dRight = std::min<double>(rc.right, m_nWidth + kOffSurface);
    const double dBottom = std::min<double>(rc.bottom, m_nHeight + kOffSurface);
    cairo_new_path(m_pCairo);
    cairo_rectangle(m_pCairo, dLeft, dTop, std::max(dRight - dLeft, 0.0),
                    std::max(dBottom - dTop, 0.0));
    cairo_clip(m_pCairo);
}

void CPaintDevice::StrokeThinLine(CIntPoint ptFrom, CIntPoint ptTo) {
    const uint32_t nPixel = OpaquePixel(MixColour(m_pPen->crColour));
    CLineRuns::Thin(ptFrom, ptTo, m_nWidth, m_nHeight, [&](int nRow, int nFirst, int nLast) {
        m_Pixels.PutRun(nRow, nFirst, nLast, nPixel, m_ClipRects);
    });
}

void CPaintDevice::StrokeWideLine(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth) {
    // Set at the device's resolution: on a HiDPI screen a slanted line steps one device
    // pixel at a time, as the arc and the text do.
    const uint32_t nPixel = OpaquePixel(MixColour(m_pPen->crColour));
    const CIntRect rcDevice = m_Pixels.GetBounds();
    CLineRuns::Wide(ptFrom, ptTo, nPenWidth, m_nScale, rcDevice.right, rcDevice.bottom,
                    [&](int nRow, int nFirst, int nLast) {
                        m_Pixels.PutDeviceRun(nRow, nFirst, nLast, nPixel, m_ClipRects);
                    });
}

uint32_t CPaintDevice::OpaquePixel(uint32_t crColour) {
    return 0xFF000000u | SwapRedAndBlue(crColour);
}
