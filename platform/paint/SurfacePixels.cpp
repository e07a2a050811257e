/*
 * Writes device pixels of a Cairo image surface directly and keeps m_Plain, a short list of
 * one-colour boxes, each with dirt rectangles where it may no longer be its colour. Fill records
 * what it paints as plain or, when a same-coloured box already encloses the piece, rewrites only
 * that box's dirt. Forget and CopyIn turn any other drawing into dirt, which IsPlain checks. Every
 * pixel access first calls BeginDirect, which flushes Cairo once, and EndDirect marks the surface
 * dirty before Cairo uses it again.
 */
#include "platform/paint/SurfacePixels.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace {

// Containment for half-open rectangles: an equal rectangle counts as enclosed.
bool Encloses(const CIntRect& rcOuter, const CIntRect& rcInner) {
    return rcInner.left >= rcOuter.left && rcInner.top >= rcOuter.top &&
           rcInner.right <= rcOuter.right && rcInner.bottom <= rcOuter.bottom;
}

} // namespace

// The stride is kept in 32-bit pixels, so Row steps whole pixels; an nScale below 1 is treated as
// 1.
CSurfacePixels::CSurfacePixels(cairo_surface_t* pSurface, int nScale)
    : m_pSurface(pSurface),
      m_pPixels(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(pSurface))),
      m_nStride(static_cast<size_t>(cairo_image_surface_get_stride(pSurface)) / 4),
      m_nWidth(cairo_image_surface_get_width(pSurface)),
      m_nHeight(cairo_image_surface_get_height(pSurface)), m_nScale(std::max(nScale, 1)) {
    // A surface Cairo could not make has no pixels to write.
    if (!m_pPixels)
        m_nWidth = m_nHeight = 0;
}

CIntRect CSurfacePixels::ToDevice(const CIntRect& rc) const {
    // Client bounds are the device size divided by the scale, truncated: at scale 2 an
    // 801-pixel-wide surface gives 400 client columns, so its last device column is never reached
    // here.
    const CIntRect rcClient =
        RectIntersection(rc, {0, 0, m_nWidth / m_nScale, m_nHeight / m_nScale});
    return {rcClient.left * m_nScale, rcClient.top * m_nScale, rcClient.right * m_nScale,
            rcClient.bottom * m_nScale};
}

void CSurfacePixels::Fill(const CIntRect& rc, uint32_t nPixel, const std::vector<CIntRect>& clips) {
    for (const CIntRect& rcClip : clips) {
        // Each clip piece is handled alone; overlapping clips fill their shared pixels twice with
        // the same colour.
        const CIntRect rcOn = ToDevice(RectIntersection(rc, rcClip));
        if (RectIsEmpty(rcOn))
            continue;
        BeginDirect();
        // Only a box of the same colour that holds the whole piece lets the write shrink to that
        // box's dirt.
        const auto same = std::find_if(m_Plain.begin(), m_Plain.end(), [&](const SPlain& plain) {
            return plain.nPixel == nPixel && Encloses(plain.rc, rcOn);
        });
        if (same == m_Plain.end()) {
            // pixman_fill takes its stride in 32-bit words, as m_nStride is kept.
            pixman_fill(m_pPixels, static_cast<int>(m_nStride), 32, rcOn.left, rcOn.top,
                        rcOn.Width(), rcOn.Height(), nPixel);
            // Forget runs before Remember so the new box does not become dirt of itself; boxes the
            // piece covers whole are dropped, and the rest gain the piece as dirt.
            Forget(rcOn);
            Remember(rcOn, nPixel);
            continue;
        }
        // Outside its dirt the box is this colour already: only the dirt is written, and
        // the box, set aside meanwhile, is clean wherever the piece covers its dirt whole.
        SPlain box = std::move(*same);
        // The box is taken out of m_Plain so the Forget calls below dirty other boxes but not this
        // one, whose written pixels hold its colour again.
        m_Plain.erase(same);
        std::vector<CIntRect> written;
        for (const CIntRect& rcDirt : box.dirt) {
            const CIntRect rcWrite = RectIntersection(rcDirt, rcOn);
            if (RectIsEmpty(rcWrite))
                continue;
            pixman_fill(m_pPixels, static_cast<int>(m_nStride), 32, rcWrite.left, rcWrite.top,
                        rcWrite.Width(), rcWrite.Height(), nPixel);
            written.push_back(rcWrite);
        }
        // Dirt only partly inside the piece stays whole, so the box is at worst thought dirtier
        // than it is.
        std::erase_if(box.dirt, [&](const CIntRect& rcDirt) { return Encloses(rcOn, rcDirt); });
        for (const CIntRect& rcWrite : written)
            Forget(rcWrite);
        // Put back at the end of the list; Remember evicts by area, not by position.
        m_Plain.push_back(std::move(box));
    }
}

// nLast is inclusive, so client pixels 3..5 at scale 2 become device pixels 6..11, on two device
// rows.
void CSurfacePixels::PutRun(int nRow, int nFirst, int nLast, uint32_t nPixel,
                            const std::vector<CIntRect>& clips) {
    // A client pixel is m_nScale device pixels square.
    for (int y = nRow * m_nScale; y < (nRow + 1) * m_nScale; ++y)
        PutDeviceRun(y, nFirst * m_nScale, (nLast + 1) * m_nScale - 1, nPixel, clips);
}

void CSurfacePixels::PutDeviceRun(int nRow, int nFirst, int nLast, uint32_t nPixel,
                                  const std::vector<CIntRect>& clips) {
    for (const CIntRect& rcClip : clips) {
        if (nRow < rcClip.top * m_nScale || nRow >= rcClip.bottom * m_nScale)
            continue;
        const int nFrom = std::max(nFirst, rcClip.left * m_nScale);
        // nTo is exclusive, one past the clipped nLast. No plain box is updated here; the caller
        // must Forget the area.
        const int nTo = std::min(nLast + 1, rcClip.right * m_nScale);
        if (nFrom >= nTo)
            continue;
        // Called only once a clip meets the run, so a run outside every clip never flushes Cairo.
        BeginDirect();
        std::fill(Row(nRow) + nFrom, Row(nRow) + nTo, nPixel);
    }
}

bool CSurfacePixels::IsPlain(const CIntRect& rcDevice, uint32_t* pPixel) const {
    // The first box that encloses the rectangle and whose dirt misses it answers. Dirt can be
    // joined larger than what was drawn, so this may answer false for pixels still the box's
    // colour.
    for (const SPlain& plain : m_Plain) {
        if (Encloses(plain.rc, rcDevice) &&
            std::none_of(plain.dirt.begin(), plain.dirt.end(), [&](const CIntRect& rcDirt) {
                return RectsIntersect(rcDirt, rcDevice);
            })) {
            *pPixel = plain.nPixel;
            return true;
        }
    }
    return false;
}

void CSurfacePixels::Forget(const CIntRect& rcDevice) {
    // A box drawn over whole is plain no more at all.
    std::erase_if(m_Plain, [&](const SPlain& plain) { return Encloses(rcDevice, plain.rc); });
    // Each remaining box the rectangle meets gets the overlap as dirt, cut to the box so its dirt
    // stays within rc.
    for (SPlain& plain : m_Plain) {
        const CIntRect rc = RectIntersection(rcDevice, plain.rc);
        if (!RectIsEmpty(rc))
            AddDirt(plain, rc);
    }
}

void CSurfacePixels::AddDirt(SPlain& plain, const CIntRect& rc) {
    std::vector<CIntRect>& dirt = plain.dirt;
    // A piece already inside existing dirt adds nothing; dirt inside the new piece is dropped
    // first, which can make room under kDirtPieces.
    if (std::any_of(dirt.begin(), dirt.end(),
                    [&](const CIntRect& rcDirt) { return Encloses(rcDirt, rc); }))
        return;
    std::erase_if(dirt, [&](const CIntRect& rcDirt) { return Encloses(rc, rcDirt); });
    if (dirt.size() < kDirtPieces) {
        dirt.push_back(rc);
        return;
    }
    // At the limit the piece joins the dirt whose bounding box grows least: with dirt {0,0,10,10}
    // and {50,50,60,60}, a new {10,0,20,10} grows the first by 100 pixels and the second by 2900,
    // so the first becomes {0,0,20,10}. The count never rises above kDirtPieces.
    const auto Joined = [&](const CIntRect& rcDirt) {
        return CIntRect{std::min(rcDirt.left, rc.left), std::min(rcDirt.top, rc.top),
                        std::max(rcDirt.right, rc.right), std::max(rcDirt.bottom, rc.bottom)};
    };
    const auto Growth = [&](const CIntRect& rcDirt) {
        const CIntRect rcJoined = Joined(rcDirt);
        // Areas are computed in 64 bits so large rectangles cannot overflow.
        return int64_t{rcJoined.Width()} * rcJoined.Height() -
               int64_t{rcDirt.Width()} * rcDirt.Height();
    };
    CIntRect& rcLeast =
        *std::min_element(dirt.begin(), dirt.end(), [&](const CIntRect& a, const CIntRect& b) {
            return Growth(a) < Growth(b);
        });
    rcLeast = Joined(rcLeast);
}

void CSurfacePixels::Remember(const CIntRect& rcDevice, uint32_t nPixel) {
    // A full list drops its smallest box by area before the new one, which starts without dirt, is
    // added.
    if (m_Plain.size() == kPlainBoxes) {
        m_Plain.erase(
            std::min_element(m_Plain.begin(), m_Plain.end(), [](const SPlain& a, const SPlain& b) {
                return int64_t{a.rc.Width()} * a.rc.Height() <
                       int64_t{b.rc.Width()} * b.rc.Height();
            }));
    }
    m_Plain.push_back({rcDevice, nPixel, {}});
}

void CSurfacePixels::CopyOut(const CIntRect& rcDevice, std::vector<uint32_t>& pixels) {
    const CIntRect rc = RectIntersection(rcDevice, GetBounds());
    // The buffer is sized to the part on the surface, rows rc.Width() long, not to rcDevice.
    pixels.resize(static_cast<size_t>(rc.Width()) * rc.Height());
    BeginDirect();
    for (int y = rc.top; y < rc.bottom; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y - rc.top) * rc.Width()], Row(y) + rc.left,
                    static_cast<size_t>(rc.Width()) * 4);
}

bool CSurfacePixels::HasOnly(const CIntRect& rcDevice, const CIntRect& rcExcept, uint32_t nPixel) {
    const CIntRect rc = RectIntersection(rcDevice, GetBounds());
    BeginDirect();
    // An empty overlap checks nothing and reports true.
    for (int y = rc.top; y < rc.bottom; ++y) {
        const uint32_t* pRow = Row(y);
        const bool bRowExcepted = y >= rcExcept.top && y < rcExcept.bottom;
        for (int x = rc.left; x < rc.right; ++x) {
            if (bRowExcepted && x >= rcExcept.left && x < rcExcept.right)
                continue;
            if (pRow[x] != nPixel)
                return false;
        }
    }
    return true;
}

void CSurfacePixels::CopyIn(const CIntRect& rcDevice, const std::vector<uint32_t>& pixels,
                            const CIntRect& rcCut, const std::vector<CIntRect>& clips) {
    const size_t nWidth = static_cast<size_t>(rcDevice.Width());
    // A buffer whose size differs from rcDevice's area is ignored and nothing is written; rows are
    // rcDevice.Width() long, so source offsets are taken from rcDevice's corner.
    if (pixels.size() != nWidth * rcDevice.Height())
        return;
    const CIntRect rcOn = RectIntersection(RectIntersection(rcDevice, rcCut), GetBounds());
    for (const CIntRect& rcClip : clips) {
        const CIntRect rc =
            RectIntersection(rcOn, {rcClip.left * m_nScale, rcClip.top * m_nScale,
                                    rcClip.right * m_nScale, rcClip.bottom * m_nScale});
        if (RectIsEmpty(rc))
            continue;
        BeginDirect();
        // Forget before the copy: the restored pixels become dirt of every plain box they meet.
        Forget(rc);
        for (int y = rc.top; y < rc.bottom; ++y)
            std::memcpy(Row(y) + rc.left,
                        &pixels[static_cast<size_t>(y - rcDevice.top) * nWidth +
                                static_cast<size_t>(rc.left - rcDevice.left)],
                        static_cast<size_t>(rc.Width()) * 4);
    }
}

void CSurfacePixels::BeginDirect() {
    if (m_bDirect)
        return;
    // Flushed once per direct session, so drawing Cairo still holds lands before pixels are read
    // or overwritten.
    cairo_surface_flush(m_pSurface);
    m_bDirect = true;
}

void CSurfacePixels::EndDirect() {
    if (!m_bDirect)
        return;
    // Marking dirty tells Cairo the pixels changed outside it; clearing the flag makes the next
    // BeginDirect flush again.
    cairo_surface_mark_dirty(m_pSurface);
    m_bDirect = false;
}
