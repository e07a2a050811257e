/*
 * Paints the game's pictures onto a Cairo image surface of nScale device pixels per client pixel,
 * either at once or as recorded frames. Each painting method captures the current pen, brush,
 * font, mix, text settings and clip into a CDrawCall and hands it to Submit. Between BeginFrame
 * and EndFrame the calls are only kept; EndFrame compares them with the last frame's, works out
 * which rectangles may look different, and replays the frame's calls there only, within the
 * rectangles asked for, keeping the rest as stale for later frames. A call submitted outside a
 * frame is drawn at once and makes the next frame draw everything. Fills, boxes and lines in a
 * frame are written straight into the pixels with pixman; everything else goes through Cairo with
 * a clip.
 */
#include "platform/paint/PaintDevice.h"

#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/paint/Colour.h"
#include "platform/paint/FontFace.h"
#include "platform/paint/LineRuns.h"

namespace {

// The stock font's em height in client pixels, which LayOut turns into an absolute Pango size.
constexpr int kStockEmHeight = 12;
// How far beyond the surface a figure is still handed to Cairo whole.
constexpr double kOffSurface = 64.0;
// Cairo's own default tolerance; DrawArc puts it back after stroking with kArcTolerance, because
// the context is shared by every later path.
constexpr double kDefaultTolerance = 0.1;
// Without antialiasing a curve flattened finer than half a pixel looks no different.
constexpr double kArcTolerance = 0.5;
// An installed family named directly, so the stock font is not passed through MapFontFace as
// MakeFont's faces are.
constexpr const char* kStockFamily = "IPAGothic";

} // namespace

// Negative sizes become 0 and a scale below 1 becomes 1; the surface is m_nWidth * m_nScale by
// m_nHeight * m_nScale device pixels, and the call clip starts as the whole surface.
CPaintDevice::CPaintDevice(int nWidth, int nHeight, int nScale)
    : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0)), m_nScale(std::max(nScale, 1)),
      m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_nWidth * m_nScale,
                                            m_nHeight * m_nScale)),
      m_rcClip{0, 0, m_nWidth, m_nHeight} {
    // With the device scale set, every Cairo coordinate below is in client pixels; the pixman
    // paths bypass Cairo and multiply by m_nScale themselves.
    cairo_surface_set_device_scale(m_pSurface, m_nScale, m_nScale);
    m_pCairo = cairo_create(m_pSurface);
    // Figures are drawn aliased, so a device pixel is either painted or not, as with the runs
    // FillRuns sets directly; text gets its grey antialiasing from the font options instead.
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
    // The context's language is what Pango goes by when choosing fallback faces for the text.
    pango_context_set_language(m_pPango, pango_language_from_string("ja"));
    // Called before the layout exists, which is why SetFontOptions checks m_pLayout for null.
    SetFontOptions(nullptr);
    pango_cairo_context_set_resolution(m_pPango, kPixelsPerInch);
    // Brings the context in line with m_pCairo's transformation and font options, so layouts are
    // measured for this surface.
    pango_cairo_update_context(m_pCairo, m_pPango);
    m_pLayout = pango_layout_new(m_pPango);
    // Newlines are then shown as ordinary characters, so every text lays out as the single line
    // PaintCentredLine centres.
    pango_layout_set_single_paragraph_mode(m_pLayout, TRUE);
    // One description serves every layout; LayOut changes only its family and size.
    m_pLayoutFont = pango_font_description_new();
    pango_font_description_set_weight(m_pLayoutFont, PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(m_pLayoutFont, PANGO_STYLE_NORMAL);

    m_StockFont = CPaintFont{kStockEmHeight, kStockFamily};
}

// Releases everything in the reverse of its making: the layout before its context, the context
// before its font map, the Cairo context before its surface.
CPaintDevice::~CPaintDevice() {
    pango_font_description_free(m_pLayoutFont);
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
    // Set after the merge, so the desktop's options cannot turn hinted metrics back on.
    cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
    // Equal options leave the layout and the recorded frame alone, so setting them again forces no
    // redraw.
    if (m_pFontOptions != nullptr && cairo_font_options_equal(pOptions, m_pFontOptions)) {
        cairo_font_options_destroy(pOptions);
        return;
    }
    cairo_font_options_destroy(m_pFontOptions);
    m_pFontOptions = pOptions;
    // The layout has shaped its text for the old options; it must be told, or it keeps measuring
    // with them.
    pango_cairo_context_set_font_options(m_pPango, m_pFontOptions);
    if (m_pLayout != nullptr)
        pango_layout_context_changed(m_pLayout);
    // Text drawn before looks otherwise now.
    ForgetFrame();
}

// Flushes pending Cairo drawing so the pixels are complete when read; the surface stays owned by
// the device.
cairo_surface_t* CPaintDevice::GetPicture() {
    cairo_surface_flush(m_pSurface);
    return m_pSurface;
}

// A Cairo clip, apart from the call clip that PushClip narrows. Rectangles are cut to the surface
// first. The pixman fills of a frame ignore this clip; only the call's clip and the frame
// rectangle bound them.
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

// Clears only the Cairo clip; the pushed call clips stay as they are.
void CPaintDevice::ResetClip() {
    cairo_reset_clip(m_pCairo);
}

// Clips only ever narrow. Example: a clip of {0, 0, 100, 100} with {50, 50, 200, 200} pushed
// becomes {50, 50, 100, 100}; a disjoint push gives (0, 0, 0, 0), and Submit drops every call
// until the matching PopClip.
void CPaintDevice::PushClip(const CIntRect& rc) {
    m_PushedClips.push_back(m_rcClip);
    m_rcClip = RectIntersection(m_rcClip, rc);
}

// An unmatched pop is ignored and leaves the clip unchanged.
void CPaintDevice::PopClip() {
    if (m_PushedClips.empty())
        return;
    m_rcClip = m_PushedClips.back();
    m_PushedClips.pop_back();
}

// From here until EndFrame, Submit keeps calls instead of drawing them.
void CPaintDevice::BeginFrame() {
    m_Frame.clear();
    m_bRecording = true;
}

namespace {

// Turns a region's (x, y, width, height) rectangles into edge form; a region's rectangles do not
// overlap.
std::vector<CIntRect> RectsOf(const cairo_region_t* pRegion) {
    std::vector<CIntRect> rects;
    for (int i = 0; i < cairo_region_num_rectangles(pRegion); ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(pRegion, i, &r);
        rects.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    return rects;
}

} // namespace

// Returns the client rectangles it redrew, each part of both a changed rectangle and an asked one.
// Example: last frame A, B, C and this frame A, B', C change only the reach of B and of B'; if the
// asked rectangles cover half of that, the other half is kept in m_Stale and drawn by a later
// EndFrame that asks for it.
std::vector<CIntRect> CPaintDevice::EndFrame(const std::vector<CIntRect>& rects) {
    m_bRecording = false;
    const CIntRect rcSurface{0, 0, m_nWidth, m_nHeight};
    // What may look otherwise: where the calls changed and what earlier frames left
    // undrawn, or everything when the picture's calls are not known. A few rectangles
    // apart cost less to draw and to show than their exact outline.
    std::vector<CIntRect> changed = m_Stale;
    // Unknown after a direct draw or ForgetFrame: the picture may hold pixels that no call of
    // m_LastFrame explains.
    if (m_bFrameKnown) {
        const std::vector<CIntRect> reach = ChangedReach(m_LastFrame, m_Frame);
        changed.insert(changed.end(), reach.begin(), reach.end());
    } else {
        changed.push_back(rcSurface);
    }
    // Merged, the changed rectangles do not overlap, and neither do a region's, so the drawn
    // pieces never overlap and no call paints a pixel twice.
    MergeOverlapping(changed);

    // What is asked for, as rectangles apart; what changed outside it stays to be drawn.
    cairo_region_t* pAsked = cairo_region_create();
    for (const CIntRect& rc : rects) {
        const CIntRect rcOn = RectIntersection(rc, rcSurface);
        const cairo_rectangle_int_t r{rcOn.left, rcOn.top, rcOn.Width(), rcOn.Height()};
        cairo_region_union_rectangle(pAsked, &r);
    }
    // An asked rectangle off the surface is cut to nothing and adds nothing to the region.
    const std::vector<CIntRect> asked = RectsOf(pAsked);
    std::vector<CIntRect> drawn;
    cairo_region_t* pStale = cairo_region_create();
    for (const CIntRect& rc : changed) {
        for (const CIntRect& rcAsked : asked) {
            if (RectsIntersect(rc, rcAsked))
                drawn.push_back(RectIntersection(rc, rcAsked));
        }
        const cairo_rectangle_int_t r{rc.left, rc.top, rc.Width(), rc.Height()};
        cairo_region_union_rectangle(pStale, &r);
    }
    // Whatever changed but was not asked for stays stale, merged with the next frame's changes.
    cairo_region_subtract(pStale, pAsked);
    m_Stale = RectsOf(pStale);
    cairo_region_destroy(pStale);
    cairo_region_destroy(pAsked);

    // Nothing clears a drawn piece first: the frame's calls that reach it are replayed, in order,
    // over what the picture holds there.
    for (const CIntRect& rcDrawn : drawn) {
        for (const CDrawCall& call : m_Frame) {
            if (RectsIntersect(call.Reach(), rcDrawn))
                Draw(call, &rcDrawn);
        }
    }
    // This frame becomes the one the next frame is compared with.
    std::swap(m_LastFrame, m_Frame);
    m_Frame.clear();
    m_bFrameKnown = true;
    return drawn;
}

// The colour is taken as given; the mix applies only to pen and brush colours.
void CPaintDevice::FillSolid(const CIntRect& rc, uint32_t crColour) {
    Submit({.eKind = CDrawCall::EKind::kFill, .rc = rc, .crInk = crColour});
}

// The caller owns what it gets and gives it back through DiscardPen; the same holds for brushes
// and fonts.
CPaintPen* CPaintDevice::MakePen(int nWidth, uint32_t crColour) {
    return new CPaintPen{nWidth, crColour};
}

CPaintBrush* CPaintDevice::MakeBrush(uint32_t crColour) {
    return new CPaintBrush{crColour};
}

CPaintFont* CPaintDevice::MakeFont(const std::string& strFace, int nEmHeight) {
    return new CPaintFont{nEmHeight, MapFontFace(strFace)};
}

// A null pen is refused: the current pen stays and null is returned. Otherwise the previous pen is
// returned for restoring; the device does not own either.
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

// The stock pen and the pen in use are kept; select another pen before discarding this one.
void CPaintDevice::DiscardPen(CPaintPen* pPen) {
    if (pPen != &m_StockPen && pPen != m_pPen)
        delete pPen;
}

void CPaintDevice::DiscardBrush(CPaintBrush* pBrush) {
    if (pBrush != &m_StockBrush && pBrush != m_pBrush)
        delete pBrush;
}

void CPaintDevice::DiscardFont(CPaintFont* pFont) {
    if (pFont != &m_StockFont && pFont != m_pFont)
        delete pFont;
}

// Returns the previous mix. It changes the colours of later boxes, lines and arcs through
// MixColour, not fills, dots, text or bitmaps.
CPaintDevice::EMix CPaintDevice::SetMix(EMix eMix) {
    return std::exchange(m_eMix, eMix);
}

// These setters return the previous value for restoring; PaintCentredLine reads them when it
// submits.
uint32_t CPaintDevice::SetTextInk(uint32_t crColour) {
    return std::exchange(m_crTextInk, crColour);
}

CPaintDevice::EBacking CPaintDevice::SetTextBacking(EBacking eBacking) {
    return std::exchange(m_eBacking, eBacking);
}

uint32_t CPaintDevice::SetBackingColour(uint32_t crColour) {
    return std::exchange(m_crBacking, crColour);
}

// The pen's width and the mixed colours are copied now, so changing or discarding the pen
// afterwards leaves the recorded call as it was.
void CPaintDevice::PaintBox(const CIntRect& rc) {
    Submit({.eKind = CDrawCall::EKind::kBox,
            .rc = rc,
            .nPen = m_pPen->nWidth,
            .crInk = MixColour(m_pPen->crColour),
            .crBrush = MixColour(m_pBrush->crColour)});
}

void CPaintDevice::PaintDottedFrame(const CIntRect& rc, uint32_t crColour) {
    Submit({.eKind = CDrawCall::EKind::kDots, .rc = rc, .crInk = crColour});
}

void CPaintDevice::MovePenTo(int x, int y) {
    m_ptPen = CIntPoint{x, y};
}

// The pen moves to the end point whether or not anything is drawn. As a thin line leaves out its
// end point, a polyline of thin strokes sets each joint once.
void CPaintDevice::StrokeTo(int x, int y) {
    const CIntPoint ptTo{x, y};
    // A line that goes nowhere paints nothing, whatever the pen.
    if (ptTo != m_ptPen) {
        Submit({.eKind = CDrawCall::EKind::kLine,
                .pt1 = m_ptPen,
                .pt2 = ptTo,
                .nPen = m_pPen->nWidth,
                .crInk = MixColour(m_pPen->crColour)});
    }
    m_ptPen = ptTo;
}

// A box one pixel wide or high would give a radius of (1 - 1) / 2 = 0 and a division by zero when
// angles are worked out, so it is skipped; the widths are taken in 64 bits so far-flung edges
// cannot overflow.
void CPaintDevice::StrokeArc(const CIntRect& rcBox, CIntPoint ptStart, CIntPoint ptEnd) {
    if (rcBox.right - int64_t{rcBox.left} <= 1 || rcBox.bottom - int64_t{rcBox.top} <= 1)
        return;
    Submit({.eKind = CDrawCall::EKind::kArc,
            .rc = rcBox,
            .pt1 = ptStart,
            .pt2 = ptEnd,
            .nPen = std::max(m_pPen->nWidth, 1),
            .crInk = MixColour(m_pPen->crColour)});
}

// Empty text paints nothing. The backing colour is recorded as 0 when unused, so a changed but
// unused backing colour does not make two frames' calls differ.
void CPaintDevice::PaintCentredLine(const CIntRect& rc, const std::string& strText) {
    if (strText.empty())
        return;
    const bool bBacked = m_eBacking == EBacking::kFilled;
    Submit({.eKind = CDrawCall::EKind::kText,
            .rc = rc,
            .crInk = m_crTextInk,
            .crBrush = bBacked ? m_crBacking : 0,
            .bBacked = bBacked,
            .strText = strText,
            .strFamily = m_pFont->strFamily,
            .nEmHeight = m_pFont->nEmHeight});
}

// Lays the text out in the current font and counts glyphs the font lacks; it leaves m_pLayout
// holding this text, which DrawText sets again itself.
bool CPaintDevice::HasEveryGlyph(const std::string& strText) {
    LayOut(m_pFont->strFamily, m_pFont->nEmHeight, strText);
    return pango_layout_get_unknown_glyphs_count(m_pLayout) == 0;
}

// The nWidth * nHeight pixels are copied into the call now, so the caller's buffer need only live
// through this call.
void CPaintDevice::PaintBitmap(const CIntRect& rcDest, int nWidth, int nHeight,
                               const uint32_t* pPixels) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return;
    Submit({.eKind = CDrawCall::EKind::kBitmap,
            .rc = rcDest,
            .nBitmapWidth = nWidth,
            .nBitmapHeight = nHeight,
            .Pixels = {pPixels, pPixels + static_cast<size_t>(nWidth) * nHeight}});
}

// The clip is stamped now, so later pushes and pops do not change the recorded call.
void CPaintDevice::Submit(CDrawCall&& call) {
    call.rcClip = m_rcClip;
    // A call that can change no pixel is neither drawn nor kept.
    if (RectIsEmpty(call.Reach()))
        return;
    if (m_bRecording) {
        m_Frame.push_back(std::move(call));
        return;
    }
    Draw(call, nullptr);
    // The picture no longer shows the last frame's calls alone.
    m_bFrameKnown = false;
}

// pFrameRect is null for a direct draw and one drawn piece of EndFrame otherwise.
void CPaintDevice::Draw(const CDrawCall& call, const CIntRect* pFrameRect) {
    // A frame draws one rectangle at a time. Fills and lines go straight into the pixels,
    // cut to that rectangle; Cairo is cut to it only for what Cairo draws.
    if (pFrameRect != nullptr) {
        const CIntRect rcCut = RectIntersection(call.rcClip, *pFrameRect);
        if (call.eKind == CDrawCall::EKind::kFill || call.eKind == CDrawCall::EKind::kBox ||
            call.eKind == CDrawCall::EKind::kLine) {
            DrawShape(call, &rcCut);
            return;
        }
        cairo_save(m_pCairo);
        ClipTo(rcCut);
        DrawShape(call, nullptr);
        cairo_restore(m_pCairo);
        return;
    }
    // Only a call clipped inside the surface needs a Cairo clip; a whole-surface clip saves the
    // save and restore.
    const bool bClipped = call.rcClip != CIntRect{0, 0, m_nWidth, m_nHeight};
    if (bClipped) {
        cairo_save(m_pCairo);
        ClipTo(call.rcClip);
    }
    DrawShape(call, nullptr);
    if (bClipped)
        cairo_restore(m_pCairo);
}

// pPixels, when given, is the client rectangle to write straight into the pixels; fills, boxes and
// lines honour it, and the rest draw through Cairo.
void CPaintDevice::DrawShape(const CDrawCall& call, const CIntRect* pPixels) {
    switch (call.eKind) {
    case CDrawCall::EKind::kFill:
        FillBlock(call.rc, call.crInk, pPixels);
        break;
    case CDrawCall::EKind::kBox:
        DrawBox(call, pPixels);
        break;
    case CDrawCall::EKind::kDots:
        DrawDots(call);
        break;
    case CDrawCall::EKind::kLine:
        // A thin line's runs are in client pixels, a wide line's in device pixels.
        if (call.nPen <= 1) {
            // The unit is the number of device pixels per run step. Example: at scale 2 a thin
            // line's pixel (3, 4) fills device columns 6 to 7 of rows 8 to 9, while a wide line's
            // runs are already device pixels.
            FillRuns(
                [&](const CLineRuns::FRun& run) {
                    CLineRuns::Thin(call.pt1, call.pt2, m_nWidth, m_nHeight, run);
                },
                m_nScale, call.crInk, pPixels);
        } else {
            FillRuns(
                [&](const CLineRuns::FRun& run) {
                    CLineRuns::Wide(call.pt1, call.pt2, call.nPen, m_nScale, m_nWidth * m_nScale,
                                    m_nHeight * m_nScale, run);
                },
                1, call.crInk, pPixels);
        }
        break;
    case CDrawCall::EKind::kArc:
        DrawArc(call);
        break;
    case CDrawCall::EKind::kText:
        DrawText(call);
        break;
    case CDrawCall::EKind::kBitmap:
        DrawBitmap(call);
        break;
    }
}

void CPaintDevice::DrawBox(const CDrawCall& call, const CIntRect* pPixels) {
    const CIntRect& rc = call.rc;
    // Submit dropped every box with an empty rectangle, so width and height are at least 1 and the
    // pen's clamp range is never empty.
    const int64_t nWidth = int64_t{rc.right} - rc.left;
    const int64_t nHeight = int64_t{rc.bottom} - rc.top;
    // The outline is a band of the pen's width just inside the edges.
    const auto nPen =
        static_cast<int32_t>(std::clamp<int64_t>(call.nPen, 1, std::min(nWidth, nHeight)));
    // A box of one colour, like every band and background of the game, is one fill.
    if (nWidth <= 2 * nPen || nHeight <= 2 * nPen || call.crInk == call.crBrush) {
        // Example: a 10 x 6 box with a pen of 3 has 6 <= 2 * 3, no inside left, and is one fill of
        // the pen's colour.
        FillBlock(rc, call.crInk, pPixels);
        return;
    }
    // The ring as four strips that do not overlap, then the inside.
    FillBlock({rc.left, rc.top, rc.right, rc.top + nPen}, call.crInk, pPixels);
    FillBlock({rc.left, rc.bottom - nPen, rc.right, rc.bottom}, call.crInk, pPixels);
    // Example: a 10 x 8 box at (0, 0) with a pen of 2 gets rows 0 to 1 and 6 to 7 whole, columns 0
    // to 1 and 8 to 9 of rows 2 to 5, and the inside 2..8 x 2..6 in the brush colour.
    FillBlock({rc.left, rc.top + nPen, rc.left + nPen, rc.bottom - nPen}, call.crInk, pPixels);
    FillBlock({rc.right - nPen, rc.top + nPen, rc.right, rc.bottom - nPen}, call.crInk, pPixels);
    FillBlock({rc.left + nPen, rc.top + nPen, rc.right - nPen, rc.bottom - nPen}, call.crBrush,
              pPixels);
}

void CPaintDevice::DrawDots(const CDrawCall& call) {
    const CIntRect& rc = call.rc;
    // The dots keep one rhythm all the way round: a pixel is set where x + y has the
    // corner's parity. Only the part on the surface is walked.
    const int64_t nParity = (int64_t{rc.left} + rc.top) & 1;
    // Example: a corner at (3, 5) has parity 0, so (3, 5) and (5, 5) are dots and (4, 5) is not.
    const auto dot = [&](int64_t x, int64_t y) {
        if (((x + y) & 1) == nParity && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
            cairo_rectangle(m_pCairo, static_cast<double>(x), static_cast<double>(y), 1, 1);
    };
    cairo_new_path(m_pCairo);
    const int64_t nLast = int64_t{rc.right} - 1;
    const int64_t nBottom = int64_t{rc.bottom} - 1;
    // The top and bottom rows take the corners; the side loop below starts one row down and stops
    // before the bottom row, so no dot is added twice.
    for (int64_t x = std::max<int64_t>(rc.left, 0); x <= std::min<int64_t>(nLast, m_nWidth); ++x) {
        dot(x, rc.top);
        dot(x, nBottom);
    }
    for (int64_t y = std::max<int64_t>(int64_t{rc.top} + 1, 0);
         y < std::min<int64_t>(nBottom, m_nHeight); ++y) {
        dot(rc.left, y);
        dot(nLast, y);
    }
    SetSourceColour(call.crInk);
    cairo_fill(m_pCairo);
}

// Always drawn through Cairo, so inside a frame it is bounded by the clip Draw set.
void CPaintDevice::DrawArc(const CDrawCall& call) {
    const CIntRect& rcBox = call.rc;
    // The path runs through pixel centres, so the ellipse spans columns left .. right - 1
    // like every other figure; the rays are taken from the box's own centre.
    const double cx = (static_cast<double>(rcBox.left) + rcBox.right) / 2.0;
    const double cy = (static_cast<double>(rcBox.top) + rcBox.bottom) / 2.0;
    // Example: a box {0, 0, 11, 7} gives a centre (5.5, 3.5) and radii 5 and 3, so the path passes
    // through the centres of columns 0 and 10.
    const double rx = (static_cast<double>(rcBox.right) - rcBox.left - 1.0) / 2.0;
    const double ry = (static_cast<double>(rcBox.bottom) - rcBox.top - 1.0) / 2.0;
    // Angles are taken in the unit circle the path is drawn in, after dividing by the radii, so
    // each ray passes through its point once the scale is applied.
    const double dStart = std::atan2((call.pt1.y - cy) / ry, (call.pt1.x - cx) / rx);
    const double dEnd = std::atan2((call.pt2.y - cy) / ry, (call.pt2.x - cx) / rx);
    cairo_new_path(m_pCairo);
    cairo_save(m_pCairo);
    cairo_translate(m_pCairo, cx, cy);
    cairo_scale(m_pCairo, rx, ry);
    // y grows downwards, so decreasing angles run counter-clockwise on the screen.
    cairo_arc_negative(m_pCairo, 0.0, 0.0, 1.0, dStart, dEnd);
    // Restored before stroking, because Cairo applies the line width in the user space current at
    // stroke time; under the scale the pen would be squashed to an ellipse.
    cairo_restore(m_pCairo);
    cairo_set_line_width(m_pCairo, call.nPen);
    cairo_set_line_cap(m_pCairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_tolerance(m_pCairo, kArcTolerance);
    SetSourceColour(call.crInk);
    cairo_stroke(m_pCairo);
    cairo_set_tolerance(m_pCairo, kDefaultTolerance);
}

void CPaintDevice::DrawText(const CDrawCall& call) {
    // A text wholly outside the Cairo clip's bounding box is skipped before any layout work.
    const CIntRect& rc = call.rc;
    if (IsClippedAway(rc))
        return;
    LayOut(call.strFamily, call.nEmHeight, call.strText);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_pLayout, nullptr, &logical);
    // Integer division truncates. Example: a 100 pixel wide rectangle and 37 pixel wide text give
    // x = left + 31; text wider than the rectangle starts left of it and is cut by the clip below.
    const int64_t x = rc.left + (int64_t{rc.right} - rc.left - logical.width) / 2;
    const int64_t y = rc.top + (int64_t{rc.bottom} - rc.top - logical.height) / 2;
    cairo_save(m_pCairo);
    ClipTo(rc);
    if (call.bBacked)
        FillRect(x, y, x + logical.width, y + logical.height, call.crBrush);
    SetSourceColour(call.crInk);
    // Subtracting the logical offset puts the logical rectangle's corner at (x, y), where the
    // backing box was filled.
    cairo_move_to(m_pCairo, static_cast<double>(x - logical.x), static_cast<double>(y - logical.y));
    pango_cairo_show_layout(m_pCairo, m_pLayout);
    cairo_restore(m_pCairo);
}

// Negative em heights become 0; the family and size are set again each time, as every call may
// name another face.
void CPaintDevice::LayOut(const std::string& strFamily, int nEmHeight, const std::string& strText) {
    pango_font_description_set_family(m_pLayoutFont, strFamily.c_str());
    // An absolute size is the em height in user units, which are client pixels.
    pango_font_description_set_absolute_size(
        m_pLayoutFont, static_cast<double>(std::max(nEmHeight, 0)) * PANGO_SCALE);
    pango_layout_set_font_description(m_pLayout, m_pLayoutFont);
    pango_layout_set_text(m_pLayout, strText.c_str(), static_cast<int>(strText.size()));
}

void CPaintDevice::DrawBitmap(const CDrawCall& call) {
    const int nWidth = call.nBitmapWidth;
    const int nHeight = call.nBitmapHeight;
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, nWidth, nHeight);
    if (cairo_surface_status(pImage) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pImage);
        return;
    }
    // Flushed before its pixels are written directly and marked dirty after, as Cairo requires for
    // direct access.
    cairo_surface_flush(pImage);
    unsigned char* pData = cairo_image_surface_get_data(pImage);
    const int nStride = cairo_image_surface_get_stride(pImage);
    for (int y = 0; y < nHeight; ++y) {
        // Rows are stride bytes apart, which may exceed four bytes a pixel; the top byte is unused
        // in RGB24.
        auto* pRow = reinterpret_cast<uint32_t*>(pData + static_cast<size_t>(y) * nStride);
        for (int x = 0; x < nWidth; ++x)
            pRow[x] = SwapRedAndBlue(call.Pixels[static_cast<size_t>(y) * nWidth + x]);
    }
    cairo_surface_mark_dirty(pImage);

    const CIntRect& rcDest = call.rc;
    cairo_save(m_pCairo);
    ClipTo(rcDest);
    // Clipped to the destination first, so the scaled image cannot spill past it.
    cairo_translate(m_pCairo, rcDest.left, rcDest.top);
    cairo_scale(m_pCairo, (static_cast<double>(rcDest.right) - rcDest.left) / nWidth,
                (static_cast<double>(rcDest.bottom) - rcDest.top) / nHeight);
    cairo_set_source_surface(m_pCairo, pImage, 0.0, 0.0);
    // Nearest filtering keeps enlarged pixels as solid blocks: a 4 x 4 bitmap in a 16 x 16 place
    // shows each pixel as a 4 x 4 square.
    cairo_pattern_set_filter(cairo_get_source(m_pCairo), CAIRO_FILTER_NEAREST);
    cairo_paint(m_pCairo);
    cairo_restore(m_pCairo);
    cairo_surface_destroy(pImage);
}

// Without pPixels the fill goes through Cairo and its clip; with it, only the part inside pPixels
// is written.
void CPaintDevice::FillBlock(const CIntRect& rc, uint32_t crColour, const CIntRect* pPixels) {
    if (pPixels == nullptr) {
        FillRect(rc.left, rc.top, rc.right, rc.bottom, crColour);
        return;
    }
    const CIntRect rcCut = RectIntersection(rc, *pPixels);
    if (RectIsEmpty(rcCut))
        return;
    // Flushed before writing behind Cairo's back and marked dirty after, so Cairo neither
    // overwrites nor misses the new pixels.
    cairo_surface_flush(m_pSurface);
    const int s = m_nScale;
    // pixman takes the stride in 32-bit words and the rectangle in device pixels; the colour is
    // made opaque with red high, the surface's ARGB32 order.
    pixman_fill(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_pSurface)),
                cairo_image_surface_get_stride(m_pSurface) / 4, 32, rcCut.left * s, rcCut.top * s,
                rcCut.Width() * s, rcCut.Height() * s, 0xFF000000u | SwapRedAndBlue(crColour));
    cairo_surface_mark_dirty(m_pSurface);
}

// Splits 0x00BBGGRR into Cairo's red, green and blue fractions.
void CPaintDevice::SetSourceColour(uint32_t crColour) {
    cairo_set_source_rgb(m_pCairo, RedOf(crColour), GreenOf(crColour), BlueOf(crColour));
}

// The inverse mix complements each channel: 0x000000 becomes 0xFFFFFF and 0x123456 becomes
// 0xEDCBA9.
uint32_t CPaintDevice::MixColour(uint32_t crColour) const {
    return m_eMix == EMix::kInverse ? (~crColour & 0xFFFFFF) : crColour;
}

// Edges are clamped to kOffSurface pixels beyond the surface, so Cairo never gets far-flung
// coordinates; the clamped part is off the surface anyway. Example: left -1000000000 and right 10
// become -64 and 10. A rectangle wholly off one side ends with right <= left and adds no path.
void CPaintDevice::AddRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const double dLeft = std::max<double>(left, -kOffSurface);
    const double dTop = std::max<double>(top, -kOffSurface);
    const double dRight = std::min<double>(right, m_nWidth + kOffSurface);
    const double dBottom = std::min<double>(bottom, m_nHeight + kOffSurface);
    if (dRight > dLeft && dBottom > dTop)
        cairo_rectangle(m_pCairo, dLeft, dTop, dRight - dLeft, dBottom - dTop);
}

// A fresh path, so nothing left over from an earlier figure is filled with it.
void CPaintDevice::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom,
                            uint32_t crColour) {
    cairo_new_path(m_pCairo);
    AddRect(left, top, right, bottom);
    SetSourceColour(crColour);
    cairo_fill(m_pCairo);
}

// Compares with the clip's bounding box only, so it may say false for a rectangle that still falls
// between the clip's parts.
bool CPaintDevice::IsClippedAway(const CIntRect& rc) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    cairo_clip_extents(m_pCairo, &x1, &y1, &x2, &y2);
    return !(rc.left < x2 && rc.right > x1 && rc.top < y2 && rc.bottom > y1);
}

// cairo_clip intersects with the clip already set; callers save and restore around it.
void CPaintDevice::ClipTo(const CIntRect& rc) {
    // A rectangle wholly off the surface adds no path: the clip is then empty.
    cairo_new_path(m_pCairo);
    AddRect(rc.left, rc.top, rc.right, rc.bottom);
    cairo_clip(m_pCairo);
}

// walk feeds runs to the callback it is given; nUnit is the number of device pixels a run step
// covers.
void CPaintDevice::FillRuns(const std::function<void(const CLineRuns::FRun&)>& walk, int nUnit,
                            uint32_t crColour, const CIntRect* pPixels) {
    // Each run is turned into device pixels and cut to the frame rectangle, also in device pixels,
    // before pixman fills it.
    if (pPixels != nullptr) {
        const int s = m_nScale;
        const CIntRect rcDevice{pPixels->left * s, pPixels->top * s, pPixels->right * s,
                                pPixels->bottom * s};
        cairo_surface_flush(m_pSurface);
        auto* pData = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_pSurface));
        const int nStride = cairo_image_surface_get_stride(m_pSurface) / 4;
        // The colour is made opaque and put in the surface's red-high order, as in FillBlock.
        const uint32_t nPixel = 0xFF000000u | SwapRedAndBlue(crColour);
        walk([&](int nRow, int nFirst, int nLast) {
            const CIntRect rc = RectIntersection(
                {nFirst * nUnit, nRow * nUnit, (nLast + 1) * nUnit, (nRow + 1) * nUnit}, rcDevice);
            if (!RectIsEmpty(rc))
                pixman_fill(pData, nStride, 32, rc.left, rc.top, rc.Width(), rc.Height(), nPixel);
        });
        cairo_surface_mark_dirty(m_pSurface);
        return;
    }
    // Pixels next to each other in a row make one rectangle.
    const double dUnit = static_cast<double>(nUnit) / m_nScale;
    // dUnit turns run steps into client pixels: 1 for thin lines at unit m_nScale, 1 / m_nScale
    // for wide lines at unit 1.
    cairo_new_path(m_pCairo);
    int nRunRow = -1;
    int nRunFirst = 0;
    // The first run cannot extend anything, because nRunRow starts at -1, which no row matches.
    int nRunLast = -2;
    const auto addRun = [&] {
        if (nRunRow >= 0)
            cairo_rectangle(m_pCairo, nRunFirst * dUnit, nRunRow * dUnit,
                            (nRunLast - nRunFirst + 1) * dUnit, dUnit);
    };
    walk([&](int nRow, int nFirst, int nLast) {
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
    SetSourceColour(crColour);
    cairo_fill(m_pCairo);
}
