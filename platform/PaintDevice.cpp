/*
 * Paints into an off-screen Cairo ARGB32 surface measured in client pixels but stored at nScale
 * device pixels each, with antialiasing off so figures land on whole pixels. Boxes, fills, arcs,
 * text and bitmaps go through Cairo, while solid pen lines are written straight into the surface
 * memory through CLineRuns and PutRun, which is why every clip is kept twice, as Cairo's clip and
 * as m_ClipRects. The selected pen, brush and font are raw pointers swapped in by the Use calls
 * and freed only through the Discard calls. Text is laid out by Pango in a font map of the
 * device's own, and recent lines are kept in a small cache.
 */
#include "platform/PaintDevice.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/Colour.h"
#include "platform/FontFace.h"
#include "platform/LineRuns.h"

namespace {

constexpr int kStockEmHeight = 12;
// How far outside each surface edge AddRect and ClipTo cut coordinates; an edge cut back to this
// margin still lies off the surface, so what is painted stays the same.
constexpr double kOffSurface = 64.0;
constexpr double kArcTolerance = 0.5;
// Cairo's own default tolerance, put back after each arc so later paths are flattened as before.
constexpr double kDefaultTolerance = 0.1;
constexpr const char* kStockFamily = "IPAGothic";

// Returns a new description that the caller owns and frees with pango_font_description_free. An em
// height of 12 becomes 12 * PANGO_SCALE Pango units; a negative height is treated as 0.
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

// Pango would load the font configuration on a helper thread of its own and hand it
// over with locks no thread checker can see. Loading it here first, once, on the thread
// that makes the first device, keeps the configuration itself out of that hand-over;
// the helpers still match and sort font sets.
void LoadFontConfiguration() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { FcInit(); });
}

} // namespace

// Negative sizes become 0 and a scale below 1 becomes 1. A 200 x 100 device at scale 2 has a 400 x
// 200 surface, and the device scale makes Cairo double every client coordinate.
CPaintDevice::CPaintDevice(int nWidth, int nHeight, int nScale)
    : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0)),
      m_nScale(std::max(nScale, 1)) {
    m_pSurface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_nWidth * m_nScale, m_nHeight * m_nScale);
    cairo_surface_set_device_scale(m_pSurface, m_nScale, m_nScale);
    m_pCairo = cairo_create(m_pSurface);
    // PutRun writes only inside m_ClipRects, so the list must start as the whole surface for lines
    // to show before any clip is set.
    m_ClipRects.assign(1, CIntRect{0, 0, m_nWidth, m_nHeight});
    cairo_set_antialias(m_pCairo, CAIRO_ANTIALIAS_NONE);

    LoadFontConfiguration();
    // A font map of the device's own: Pango's shared one belongs to whichever thread
    // asked first, and a device may be made on one thread and painted on another.
    m_pFontMap = pango_cairo_font_map_new();
    m_pPango = pango_font_map_create_context(m_pFontMap);
    // The language steers Pango's choice among fonts for characters shared by several scripts.
    pango_context_set_language(m_pPango, pango_language_from_string("ja"));
    cairo_font_options_t* pOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(pOptions, CAIRO_ANTIALIAS_GRAY);
    // Unhinted metrics keep a line of text the same width at every scale.
    cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(m_pPango, pOptions);
    cairo_font_options_destroy(pOptions);
    pango_cairo_context_set_resolution(m_pPango, kPixelsPerInch);
    pango_cairo_update_context(m_pCairo, m_pPango);
    m_pLayout = pango_layout_new(m_pPango);
    // In single-paragraph mode a line break in the text is shown as a glyph instead of starting a
    // new line.
    pango_layout_set_single_paragraph_mode(m_pLayout, TRUE);

    m_StockFont.nEmHeight = kStockEmHeight;
    m_StockFont.pDescription = DescribeFont(kStockFamily, kStockEmHeight);
}

// Frees the cached lines and the stock font only; pens, brushes and fonts from the Make calls stay
// with whoever made them. Layouts go before the context, the context before the font map, the
// Cairo context before its surface.
CPaintDevice::~CPaintDevice() {
    for (SLaidOutLine& line : m_LaidOut) {
        g_object_unref(line.pLayout);
        pango_font_description_free(line.pDescription);
    }
    pango_font_description_free(m_StockFont.pDescription);
    g_object_unref(m_pLayout);
    g_object_unref(m_pPango);
    g_object_unref(m_pFontMap);
    cairo_destroy(m_pCairo);
    cairo_surface_destroy(m_pSurface);
}

void CPaintDevice::SetClipRects(const std::vector<CIntRect>& rects) {
    cairo_reset_clip(m_pCairo);
    cairo_new_path(m_pCairo);
    m_ClipRects.clear();
    for (const CIntRect& rc : rects) {
        // Parts off the surface are cut away and empty results dropped, so every stored rectangle
        // lies on the surface, which PutRun depends on.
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

// Cairo's state is saved so PopClip can undo ClipTo, and the direct-write list is narrowed to
// match: a clip {0,0,100,100} pushed with {50,50,200,200} becomes {50,50,100,100}; rectangles
// missing rc are dropped.
void CPaintDevice::PushClip(const CIntRect& rc) {
    cairo_save(m_pCairo);
    ClipTo(rc);
    std::vector<CIntRect> narrowed;
    for (const CIntRect& rcClip : m_ClipRects) {
        const CIntRect rcBoth = RectIntersection(rcClip, rc);
        if (!RectIsEmpty(rcBoth))
            narrowed.push_back(rcBoth);
    }
    // The previous list goes on a stack that PopClip restores from, so pushes and pops must pair
    // up; a pop with no push changes nothing.
    m_PushedClips.push_back(std::exchange(m_ClipRects, std::move(narrowed)));
}

void CPaintDevice::PopClip() {
    if (m_PushedClips.empty())
        return;
    cairo_restore(m_pCairo);
    m_ClipRects = std::move(m_PushedClips.back());
    m_PushedClips.pop_back();
}

// Fills with the given colour as it is, ignoring pen, brush and mix mode; the 64-bit differences
// keep the size of a rectangle with far-apart edges from overflowing.
void CPaintDevice::FillSolid(const CIntRect& rc, uint32_t crColour) {
    if (RectIsEmpty(rc))
        return;
    SetSourceColour(crColour);
    FillRect(rc.left, rc.top, static_cast<double>(int64_t{rc.right} - rc.left),
             static_cast<double>(int64_t{rc.bottom} - rc.top));
}

// Pens, brushes and fonts made here belong to the caller, who returns them through the matching
// Discard call.
CPaintPen* CPaintDevice::MakePen(int nWidth, uint32_t crColour) {
    return new CPaintPen{nWidth, crColour};
}

CPaintBrush* CPaintDevice::MakeBrush(uint32_t crColour) {
    return new CPaintBrush{crColour};
}

CPaintFont* CPaintDevice::MakeFont(const std::string& strFace, int nEmHeight) {
    return new CPaintFont{nEmHeight, DescribeFont(MapFontFace(strFace), nEmHeight)};
}

// Selects the pen and returns the one it replaces, for the caller to put back later; null changes
// nothing and returns null.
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

// The stock pen and the selected pen are never deleted, so a pen must be swapped out before
// discarding it has any effect.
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

// Fills the brush inside an outline of the pen, whose width is held between 1 and the shorter
// side. A 10 x 6 box with a 4-pixel pen has no inside, as 6 is not above 8, and is one
// pen-coloured fill; a 10 x 10 box with a 1-pixel pen of another colour gets strips 10 x 1, 10 x
// 1, 1 x 8 and 1 x 8, then an 8 x 8 inside.
void CPaintDevice::PaintBox(const CIntRect& rc) {
    const int64_t nWidth = int64_t{rc.right} - rc.left;
    const int64_t nHeight = int64_t{rc.bottom} - rc.top;
    if (nWidth <= 0 || nHeight <= 0)
        return;
    // The outline is a band of the pen's width just inside the edges.
    const int64_t nPen = std::clamp<int64_t>(m_pPen->nWidth, 1, std::min(nWidth, nHeight));
    // Both colours pass through the mix mode before they are compared.
    const uint32_t crPen = MixColour(m_pPen->crColour);
    const uint32_t crBrush = MixColour(m_pBrush->crColour);
    const bool bHasInside = nWidth > 2 * nPen && nHeight > 2 * nPen;
    SetSourceColour(crPen);
    // A box of one colour, like every band and background of the game, is one fill.
    if (!bHasInside || crPen == crBrush) {
        FillRect(rc.left, rc.top, nWidth, nHeight);
        return;
    }
    // The ring as four strips that do not overlap, filled at once.
    cairo_new_path(m_pCairo);
    AddRect(rc.left, rc.top, nWidth, nPen);
    AddRect(rc.left, rc.bottom - nPen, nWidth, nPen);
    AddRect(rc.left, rc.top + nPen, nPen, nHeight - 2 * nPen);
    AddRect(rc.right - nPen, rc.top + nPen, nPen, nHeight - 2 * nPen);
    cairo_fill(m_pCairo);
    SetSourceColour(crBrush);
    FillRect(rc.left + nPen, rc.top + nPen, nWidth - 2 * nPen, nHeight - 2 * nPen);
}

void CPaintDevice::MovePenTo(int x, int y) {
    m_ptPen = CIntPoint{x, y};
}

// Leaves the pen at (x, y), so a run of calls draws a connected path; a 1-pixel line stops short
// of its end pixel, so joined segments paint each shared corner once.
void CPaintDevice::StrokeTo(int x, int y) {
    const CIntPoint ptTo{x, y};
    // A line that goes nowhere paints nothing, whatever the pen.
    if (ptTo == m_ptPen)
        return;
    SetSourceColour(MixColour(m_pPen->crColour));
    if (m_pPen->nWidth <= 1)
        StrokeThinLine(m_ptPen, ptTo);
    else
        StrokeWideLine(m_ptPen, ptTo, m_pPen->nWidth);
    m_ptPen = ptTo;
}

// Strokes the part of the ellipse in rcBox that runs counter-clockwise from the ray through
// ptStart to the ray through ptEnd. For a box {0,0,11,11} the centre is (5.5, 5.5) and both radii
// are 5, so the path passes the centres of columns 0 and 10. A box one pixel wide or less paints
// nothing.
void CPaintDevice::StrokeArc(const CIntRect& rcBox, CIntPoint ptStart, CIntPoint ptEnd) {
    // The path runs through pixel centres, so the ellipse spans columns left .. right - 1
    // like every other figure; the rays are taken from the box's own centre.
    const double cx = (static_cast<double>(rcBox.left) + rcBox.right) / 2.0;
    const double cy = (static_cast<double>(rcBox.top) + rcBox.bottom) / 2.0;
    const double rx = (static_cast<double>(rcBox.right) - rcBox.left - 1.0) / 2.0;
    const double ry = (static_cast<double>(rcBox.bottom) - rcBox.top - 1.0) / 2.0;
    if (!(rx > 0.0) || !(ry > 0.0))
        return;
    // Dividing by the radii turns each ray into an angle on the unit circle drawn below, so it
    // meets the ellipse where it points even in a box that is not square.
    const double dStart = std::atan2((ptStart.y - cy) / ry, (ptStart.x - cx) / rx);
    const double dEnd = std::atan2((ptEnd.y - cy) / ry, (ptEnd.x - cx) / rx);

    // cairo_save does not keep the path, so it is cleared first.
    cairo_new_path(m_pCairo);
    cairo_save(m_pCairo);
    cairo_translate(m_pCairo, cx, cy);
    cairo_scale(m_pCairo, rx, ry);
    // y grows downwards, so decreasing angles run counter-clockwise on the screen.
    cairo_arc_negative(m_pCairo, 0.0, 0.0, 1.0, dStart, dEnd);
    // The transform is undone before stroking so the line width stays in client pixels instead of
    // being stretched by rx and ry.
    cairo_restore(m_pCairo);
    SetSourceColour(MixColour(m_pPen->crColour));
    cairo_set_line_width(m_pCairo, std::max(m_pPen->nWidth, 1));
    cairo_set_line_cap(m_pCairo, CAIRO_LINE_CAP_ROUND);
    // Without antialiasing a curve flattened finer than half a pixel looks no different
    // and only costs time.
    cairo_set_tolerance(m_pCairo, kArcTolerance);
    cairo_stroke(m_pCairo);
    cairo_set_tolerance(m_pCairo, kDefaultTolerance);
}

// Text 37 pixels wide in a 100-pixel rectangle starts 31 pixels in, the division truncating; text
// wider than rc starts left of it and is cut at the edges by the clip.
void CPaintDevice::PaintCentredLine(const CIntRect& rc, const std::string& strText) {
    if (strText.empty() || RectIsEmpty(rc))
        return;
    const SLaidOutLine& line = LayOutLine(strText);
    const int64_t x = rc.left + (int64_t{rc.right} - rc.left - line.nWidth) / 2;
    const int64_t y = rc.top + (int64_t{rc.bottom} - rc.top - line.nHeight) / 2;

    cairo_save(m_pCairo);
    ClipTo(rc);
    if (m_eBacking == EBacking::kFilled) {
        SetSourceColour(m_crBacking);
        FillRect(x, y, line.nWidth, line.nHeight);
    }
    SetSourceColour(m_crTextInk);
    // The logical box may start away from the layout's origin; subtracting nX and nY puts its top
    // left corner at (x, y).
    cairo_move_to(m_pCairo, static_cast<double>(x - line.nX), static_cast<double>(y - line.nY));
    pango_cairo_show_layout(m_pCairo, line.pLayout);
    cairo_restore(m_pCairo);
}

// Reuses an entry whose text and font description both match. Up to kLaidOutLines entries are
// kept; once full, entries are overwritten in turn from m_nNextToReplace, wrapping round, however
// recently they were used.
const CPaintDevice::SLaidOutLine& CPaintDevice::LayOutLine(const std::string& strText) {
    for (const SLaidOutLine& line : m_LaidOut) {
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
    // A copy, so the entry stays usable and comparable after its font is discarded.
    pLine->pDescription = pango_font_description_copy(m_pFont->pDescription);
    pLine->pLayout = pango_layout_new(m_pPango);
    pango_layout_set_single_paragraph_mode(pLine->pLayout, TRUE);
    pango_layout_set_font_description(pLine->pLayout, pLine->pDescription);
    pango_layout_set_text(pLine->pLayout, strText.c_str(), static_cast<int>(strText.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pLine->pLayout, nullptr, &logical);
    pLine->nX = logical.x;
    pLine->nY = logical.y;
    pLine->nWidth = logical.width;
    pLine->nHeight = logical.height;
    return *pLine;
}

// True when Pango, falling back to other fonts as it needs, finds a glyph for every character in
// the selected font; the scratch layout leaves the cached lines untouched.
bool CPaintDevice::HasEveryGlyph(const std::string& strText) {
    pango_layout_set_font_description(m_pLayout, m_pFont->pDescription);
    pango_layout_set_text(m_pLayout, strText.c_str(), static_cast<int>(strText.size()));
    return pango_layout_get_unknown_glyphs_count(m_pLayout) == 0;
}

// Stretches an nWidth x nHeight row-major pixel array over rcDest; a null array, a non-positive
// size, an empty rectangle or an image that cannot be made paints nothing.
void CPaintDevice::PaintBitmap(const CIntRect& rcDest, int nWidth, int nHeight,
                               const uint32_t* pPixels) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || RectIsEmpty(rcDest))
        return;
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    if (cairo_surface_status(pImage) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pImage);
        return;
    }
    // Cairo needs a flush before its pixel memory is written directly and mark_dirty afterwards,
    // or it may use stale contents; rows are addressed by its stride.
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
    // A 16 x 16 bitmap on a 32 x 32 rectangle gets a factor of 2 and, with nearest filtering, each
    // pixel becomes a sharp 2 x 2 block.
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
    // Inverse mode takes the complement of the 24 colour bits, so 0x0000CC becomes 0xFFFF33: a
    // fixed colour, not a combination with what is already painted.
    return m_eMix == EMix::kInverse ? (~crColour & 0xFFFFFF) : crColour;
}

void CPaintDevice::FillRect(double x, double y, double w, double h) {
    cairo_new_path(m_pCairo);
    AddRect(x, y, w, h);
    cairo_fill(m_pCairo);
}

// With a 200-pixel-wide surface, x = -1000 and w = 1100 give left -64 and right 100; a rectangle
// with nothing left adds nothing to the path.
void CPaintDevice::AddRect(double x, double y, double w, double h) {
    // Cut to just beyond the surface first: Cairo's fixed-point coordinates cannot hold
    // the far ends of a rectangle flung outside the window.
    const double dLeft = std::max(x, -kOffSurface);
    const double dTop = std::max(y, -kOffSurface);
    const double dRight = std::min(x + w, m_nWidth + kOffSurface);
    const double dBottom = std::min(y + h, m_nHeight + kOffSurface);
    if (dRight <= dLeft || dBottom <= dTop)
        return;
    cairo_rectangle(m_pCairo, dLeft, dTop, dRight - dLeft, dBottom - dTop);
}

// An inverted rc gives a zero-size rectangle, which clips away everything, instead of a rectangle
// of negative size.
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
    // The surface memory is written directly in between, so the flush and mark_dirty keep Cairo's
    // view of it current.
    cairo_surface_flush(m_pSurface);
    CLineRuns::Thin(ptFrom, ptTo, m_nWidth, m_nHeight,
                    [&](int nRow, int nFirst, int nLast) { PutRun(nRow, nFirst, nLast, nPixel); });
    cairo_surface_mark_dirty(m_pSurface);
}

void CPaintDevice::StrokeWideLine(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth) {
    const uint32_t nPixel = OpaquePixel(MixColour(m_pPen->crColour));
    cairo_surface_flush(m_pSurface);
    CLineRuns::Wide(ptFrom, ptTo, nPenWidth, m_nWidth, m_nHeight,
                    [&](int nRow, int nFirst, int nLast) { PutRun(nRow, nFirst, nLast, nPixel); });
    cairo_surface_mark_dirty(m_pSurface);
}

uint32_t CPaintDevice::OpaquePixel(uint32_t crColour) {
    // Full alpha in the top byte, since the pixel goes into the ARGB32 surface as it is.
    return 0xFF000000u | SwapRedAndBlue(crColour);
}

// Each client pixel becomes a scale-by-scale block: at scale 2, client pixels 3 .. 5 of row r
// become device columns 6 .. 11 on device rows 2r and 2r + 1. A run that misses a clip rectangle
// leaves nFrom at or past nTo and writes nothing; overlapping clip rectangles write the same
// pixels again.
void CPaintDevice::PutRun(int nRow, int nFirst, int nLast, uint32_t nPixel) {
    // Straight into the surface, inside the clip rectangles, at the device's scale.
    unsigned char* pData = cairo_image_surface_get_data(m_pSurface);
    const int nStride = cairo_image_surface_get_stride(m_pSurface);
    for (const CIntRect& rcClip : m_ClipRects) {
        if (nRow < rcClip.top || nRow >= rcClip.bottom)
            continue;
        const int nFrom = std::max(nFirst, rcClip.left) * m_nScale;
        const int nTo = (std::min(nLast, rcClip.right - 1) + 1) * m_nScale;
        for (int nDeviceRow = nRow * m_nScale; nDeviceRow < (nRow + 1) * m_nScale; ++nDeviceRow) {
            auto* pRow =
                reinterpret_cast<uint32_t*>(pData + static_cast<size_t>(nDeviceRow) * nStride);
            for (int x = nFrom; x < nTo; ++x)
                pRow[x] = nPixel;
        }
    }
}
