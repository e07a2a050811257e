#include "platform/paint/ArcRuns.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kArcTolerance = 0.5;

} // namespace

CArcRuns::CArcRuns(int nWidth, int nHeight, int nScale)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nScale(std::max(nScale, 1)) {}

void CArcRuns::AddStroke(cairo_t* pCairo, const CIntRect& rcBox, CIntPoint ptStart, CIntPoint ptEnd,
                         int nPenWidth) {
    // The path runs through pixel centres, so the ellipse spans columns left .. right - 1
    // like every other figure; the rays are taken from the box's own centre.
    const double cx = (static_cast<double>(rcBox.left) + rcBox.right) / 2.0;
    const double cy = (static_cast<double>(rcBox.top) + rcBox.bottom) / 2.0;
    const double rx = (static_cast<double>(rcBox.right) - rcBox.left - 1.0) / 2.0;
    const double ry = (static_cast<double>(rcBox.bottom) - rcBox.top - 1.0) / 2.0;
    const double dStart = std::atan2((ptStart.y - cy) / ry, (ptStart.x - cx) / rx);
    const double dEnd = std::atan2((ptEnd.y - cy) / ry, (ptEnd.x - cx) / rx);

    cairo_new_path(pCairo);
    cairo_save(pCairo);
    cairo_translate(pCairo, cx, cy);
    cairo_scale(pCairo, rx, ry);
    // y grows downwards, so decreasing angles run counter-clockwise on the screen.
    cairo_arc_negative(pCairo, 0.0, 0.0, 1.0, dStart, dEnd);
    cairo_restore(pCairo);
    cairo_set_line_width(pCairo, std::max(nPenWidth, 1));
    cairo_set_line_cap(pCairo, CAIRO_LINE_CAP_ROUND);
    // Without antialiasing a curve flattened finer than half a pixel looks no different
    // and only costs time.
    cairo_set_tolerance(pCairo, kArcTolerance);
}

const std::vector<CArcRuns::SRun>* CArcRuns::Find(const CIntRect& rcBox, CIntPoint ptStart,
                                                  CIntPoint ptEnd, int nPenWidth) {
    const int nPen = std::max(nPenWidth, 1);
    for (const SKept& kept : m_Kept) {
        if (kept.rcBox == rcBox && kept.ptStart == ptStart && kept.ptEnd == ptEnd &&
            kept.nPenWidth == nPen)
            return &kept.runs;
    }
    const CIntRect rcReach{ClampToInt32(int64_t{rcBox.left} - nPen - 1),
                           ClampToInt32(int64_t{rcBox.top} - nPen - 1),
                           ClampToInt32(int64_t{rcBox.right} + nPen + 1),
                           ClampToInt32(int64_t{rcBox.bottom} + nPen + 1)};
    if (RectIntersection(rcReach, {0, 0, m_nWidth, m_nHeight}) != rcReach || RectIsEmpty(rcReach))
        return nullptr;
    const CIntRect rcDevice{rcReach.left * m_nScale, rcReach.top * m_nScale,
                            rcReach.right * m_nScale, rcReach.bottom * m_nScale};
    cairo_surface_t* pMask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, rcDevice.Width(), rcDevice.Height());
    if (cairo_surface_status(pMask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pMask);
        return nullptr;
    }
    // The mask stands where the arc's part of the surface stands, whole device pixels
    // away from its corner, so the same path lands on the same pixels.
    cairo_surface_set_device_scale(pMask, m_nScale, m_nScale);
    cairo_surface_set_device_offset(pMask, -rcDevice.left, -rcDevice.top);
    cairo_t* pCairo = cairo_create(pMask);
    cairo_set_antialias(pCairo, CAIRO_ANTIALIAS_NONE);
    AddStroke(pCairo, rcBox, ptStart, ptEnd, nPen);
    cairo_stroke(pCairo);
    cairo_destroy(pCairo);
    cairo_surface_flush(pMask);

    SKept kept{rcBox, ptStart, ptEnd, nPen, {}};
    const unsigned char* pData = cairo_image_surface_get_data(pMask);
    const int nStride = cairo_image_surface_get_stride(pMask);
    for (int y = 0; y < rcDevice.Height(); ++y) {
        const unsigned char* pRow = pData + static_cast<size_t>(y) * nStride;
        for (int x = 0; x < rcDevice.Width();) {
            if (pRow[x] == 0) {
                ++x;
                continue;
            }
            const int nFirst = x;
            while (x < rcDevice.Width() && pRow[x] != 0)
                ++x;
            kept.runs.push_back({rcDevice.top + y, rcDevice.left + nFirst, rcDevice.left + x - 1});
        }
    }
    cairo_surface_destroy(pMask);
    if (m_Kept.size() < kKept) {
        m_Kept.push_back(std::move(kept));
        return &m_Kept.back().runs;
    }
    SKept& slot = m_Kept[m_nNextToReplace];
    m_nNextToReplace = (m_nNextToReplace + 1) % kKept;
    slot = std::move(kept);
    return &slot.runs;
}
