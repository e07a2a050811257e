#include "platform/paint/PaintDevice.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/paint/Colour.h"
#include "platform/paint/FontFace.h"
#include "platform/paint/LineRuns.h"

namespace {

constexpr int kStockEmHeight = 12;
// How far beyond the surface a figure is still handed to Cairo whole.
constexpr double kOffSurface = 64.0;
constexpr double kDefaultTolerance = 0.1;
// Without antialiasing a curve flattened finer than half a pixel looks no different.
constexpr double kArcTolerance = 0.5;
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
    : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0)), m_nScale(std::max(nScale, 1)),
      m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_nWidth * m_nScale,
                                            m_nHeight * m_nScale)) {
    cairo_surface_set_device_scale(m_pSurface, m_nScale, m_nScale);
    m_pCairo = cairo_create(m_pSurface);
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
    if (m_pLayout != nullptr)
        pango_layout_context_changed(m_pLayout);
}

cairo_surface_t* CPaintDevice::GetPicture() {
    cairo_surface_flush(m_pSurface);
    return m_pSurface;
}

void CPaintDevice::SetClipRects(const std::vector<CIntRect>& rects) {
    cairo_reset_clip(m_pCairo);
    cairo_new_path(m_pCairo);
    for (const CIntRect& rc : rects) {
        const CIntRect rcOn = RectIntersection(rc, {0, 0, m_nWidth, m_nHeight});
        if (!RectIsEmpty(rcOn))
            cairo_rectangle(m_pCairo, rcOn.left, rcOn.top, rcOn.Width(), rcOn.Height());
    }
    // No rectangle at all leaves nothing to draw in.
    cairo_clip(m_pCairo);
}

void CPaintDevice::ResetClip() {
    cairo_reset_clip(m_pCairo);
}

void CPaintDevice::PushClip(const CIntRect& rc) {
    cairo_save(m_pCairo);
    ClipTo(rc);
    ++m_nPushedClips;
}

void CPaintDevice::PopClip() {
    if (m_nPushedClips == 0)
        return;
    cairo_restore(m_pCairo);
    --m_nPushedClips;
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
    // A box of one colour, like every band and background of the game, is one fill.
    if (nWidth <= 2 * nPen || nHeight <= 2 * nPen || crPen == crBrush) {
        FillRect(rc.left, rc.top, rc.right, rc.bottom, crPen);
        return;
    }
    // The ring as four strips that do not overlap, then the inside.
    cairo_new_path(m_pCairo);
    AddRect(rc.left, rc.top, rc.right, rc.top + nPen);
    AddRect(rc.left, rc.bottom - nPen, rc.right, rc.bottom);
    AddRect(rc.left, rc.top + nPen, rc.left + nPen, rc.bottom - nPen);
    AddRect(rc.right - nPen, rc.top + nPen, rc.right, rc.bottom - nPen);
    SetSourceColour(crPen);
    cairo_fill(m_pCairo);
    FillRect(rc.left + nPen, rc.top + nPen, rc.right - nPen, rc.bottom - nPen, crBrush);
}

void CPaintDevice::PaintDottedFrame(const CIntRect& rc, uint32_t crColour) {
    if (int64_t{rc.right} - rc.left < 1 || int64_t{rc.bottom} - rc.top < 1)
        return;
    // The dots keep one rhythm all the way round: a pixel is set where x + y has the
    // corner's parity. Only the part on the surface is walked.
    const int64_t nParity = (int64_t{rc.left} + rc.top) & 1;
    const auto dot = [&](int64_t x, int64_t y) {
        if (((x + y) & 1) == nParity && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
            cairo_rectangle(m_pCairo, static_cast<double>(x), static_cast<double>(y), 1, 1);
    };
    cairo_new_path(m_pCairo);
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
    SetSourceColour(crColour);
    cairo_fill(m_pCairo);
}

void CPaintDevice::MovePenTo(int x, int y) {
    m_ptPen = CIntPoint{x, y};
}

void CPaintDevice::StrokeTo(int x, int y) {
    const CIntPoint ptTo{x, y};
    // A line that goes nowhere paints nothing, whatever the pen.
    if (ptTo != m_ptPen) {
        if (m_pPen->nWidth <= 1)
            StrokeThinLine(m_ptPen, ptTo);
        else
            StrokeWideLine(m_ptPen, ptTo, m_pPen->nWidth);
    }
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
    // The path runs through pixel centres, so the ellipse spans columns left .. right - 1
    // like every other figure; the rays are taken from the box's own centre.
    const double cx = (static_cast<double>(rcBox.left) + rcBox.right) / 2.0;
    const double cy = (static_cast<double>(rcBox.top) + rcBox.bottom) / 2.0;
    const double rx = (static_cast<double>(rcBox.right) - rcBox.left - 1.0) / 2.0;
    const double ry = (static_cast<double>(rcBox.bottom) - rcBox.top - 1.0) / 2.0;
    const double dStart = std::atan2((ptStart.y - cy) / ry, (ptStart.x - cx) / rx);
    const double dEnd = std::atan2((ptEnd.y - cy) / ry, (ptEnd.x - cx) / rx);
    cairo_new_path(m_pCairo);
    cairo_save(m_pCairo);
    cairo_translate(m_pCairo, cx, cy);
    cairo_scale(m_pCairo, rx, ry);
    // y grows downwards, so decreasing angles run counter-clockwise on the screen.
    cairo_arc_negative(m_pCairo, 0.0, 0.0, 1.0, dStart, dEnd);
    cairo_restore(m_pCairo);
    cairo_set_line_width(m_pCairo, nPen);
    cairo_set_line_cap(m_pCairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_tolerance(m_pCairo, kArcTolerance);
    SetSourceColour(MixColour(m_pPen->crColour));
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
}

void CPaintDevice::SetSourceColour(uint32_t crColour) {
    cairo_set_source_rgb(m_pCairo, RedOf(crColour), GreenOf(crColour), BlueOf(crColour));
}

uint32_t CPaintDevice::MixColour(uint32_t crColour) const {
    return m_eMix == EMix::kInverse ? (~crColour & 0xFFFFFF) : crColour;
}

void CPaintDevice::AddRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const double dLeft = std::max<double>(left, -kOffSurface);
    const double dTop = std::max<double>(top, -kOffSurface);
    const double dRight = std::min<double>(right, m_nWidth + kOffSurface);
    const double dBottom = std::min<double>(bottom, m_nHeight + kOffSurface);
    if (dRight > dLeft && dBottom > dTop)
        cairo_rectangle(m_pCairo, dLeft, dTop, dRight - dLeft, dBottom - dTop);
}

void CPaintDevice::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom,
                            uint32_t crColour) {
    cairo_new_path(m_pCairo);
    AddRect(left, top, right, bottom);
    SetSourceColour(crColour);
    cairo_fill(m_pCairo);
}

bool CPaintDevice::IsClippedAway(const CIntRect& rc) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    cairo_clip_extents(m_pCairo, &x1, &y1, &x2, &y2);
    return !(rc.left < x2 && rc.right > x1 && rc.top < y2 && rc.bottom > y1);
}

void CPaintDevice::ClipTo(const CIntRect& rc) {
    // A rectangle wholly off the surface adds no path: the clip is then empty.
    cairo_new_path(m_pCairo);
    AddRect(rc.left, rc.top, rc.right, rc.bottom);
    cairo_clip(m_pCairo);
}

void CPaintDevice::StrokeThinLine(CIntPoint ptFrom, CIntPoint ptTo) {
    // Pixels next to each other in a row make one rectangle.
    cairo_new_path(m_pCairo);
    int nRunRow = -1;
    int nRunFirst = 0;
    int nRunLast = -2;
    const auto addRun = [&] {
        if (nRunRow >= 0)
            cairo_rectangle(m_pCairo, nRunFirst, nRunRow, nRunLast - nRunFirst + 1, 1);
    };
    CLineRuns::Thin(ptFrom, ptTo, m_nWidth, m_nHeight, [&](int nRow, int nFirst, int nLast) {
        if (nRow == nRunRow && nFirst == nRunLast + 1) {
            nRunLast = nLast;
            return;
        }
        addRun();
        nRunRow = nRow;
        nRunFirst = nFirst;
        nRunLast = nLast;
    });
    addRun();
    SetSourceColour(MixColour(m_pPen->crColour));
    cairo_fill(m_pCairo);
}

void CPaintDevice::StrokeWideLine(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth) {
    // The runs are in device pixels.
    const double dPixel = 1.0 / m_nScale;
    cairo_new_path(m_pCairo);
    CLineRuns::Wide(ptFrom, ptTo, nPenWidth, m_nScale, m_nWidth * m_nScale, m_nHeight * m_nScale,
                    [&](int nRow, int nFirst, int nLast) {
                        cairo_rectangle(m_pCairo, nFirst * dPixel, nRow * dPixel,
                                        (nLast - nFirst + 1) * dPixel, dPixel);
                    });
    SetSourceColour(MixColour(m_pPen->crColour));
    cairo_fill(m_pCairo);
}

void CPaintDevice::PaintCentredLine(const CIntRect& rc, const std::string& strText) {
    if (strText.empty() || RectIsEmpty(rc) || IsClippedAway(rc))
        return;
    pango_layout_set_font_description(m_pLayout, m_pFont->pDescription);
    pango_layout_set_text(m_pLayout, strText.c_str(), static_cast<int>(strText.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_pLayout, nullptr, &logical);
    const int64_t x = rc.left + (int64_t{rc.right} - rc.left - logical.width) / 2;
    const int64_t y = rc.top + (int64_t{rc.bottom} - rc.top - logical.height) / 2;
    PushClip(rc);
    if (m_eBacking == EBacking::kFilled)
        FillRect(x, y, x + logical.width, y + logical.height, m_crBacking);
    SetSourceColour(m_crTextInk);
    cairo_move_to(m_pCairo, static_cast<double>(x - logical.x), static_cast<double>(y - logical.y));
    pango_cairo_show_layout(m_pCairo, m_pLayout);
    PopClip();
}

bool CPaintDevice::HasEveryGlyph(const std::string& strText) {
    pango_layout_set_font_description(m_pLayout, m_pFont->pDescription);
    pango_layout_set_text(m_pLayout, strText.c_str(), static_cast<int>(strText.size()));
    return pango_layout_get_unknown_glyphs_count(m_pLayout) == 0;
}
