#include "platform/paint/ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace {

// Changes are gathered in bands of this many client rows, and within a band runs of
// changed pixels closer than the gap make one rectangle: a slanted string or shaft comes
// out as a few rectangles rather than one a row, and each rectangle has a cost of its own
// on the way to the screen.
constexpr int kBandRows = 8;
constexpr int kJoinGap = 16;
// Pixels compared at a time along a row.
constexpr int kBlock = 16;

// Changed device pixels: columns nFirst .. nLast of rows nTop .. nBottom - 1.
struct SSpan {
    int nFirst;
    int nLast;
    int nTop;
    int nBottom;
};

// Joins spans that overlap or lie within nGap of each other, in one band.
void JoinSpans(std::vector<SSpan>& spans, int nGap) {
    std::sort(spans.begin(), spans.end(),
              [](const SSpan& a, const SSpan& b) { return a.nFirst < b.nFirst; });
    std::vector<SSpan> joined;
    for (const SSpan& span : spans) {
        if (!joined.empty() && span.nFirst <= joined.back().nLast + nGap) {
            SSpan& last = joined.back();
            last.nLast = std::max(last.nLast, span.nLast);
            last.nTop = std::min(last.nTop, span.nTop);
            last.nBottom = std::max(last.nBottom, span.nBottom);
        } else {
            joined.push_back(span);
        }
    }
    spans = std::move(joined);
}

// Takes the changed run nFirst .. nLast of device row y (from the row's nLeft) as shown.
void AddRun(std::vector<SSpan>& spans, uint32_t* pOld, const uint32_t* pNew, int nLeft, int nFirst,
            int nLast, int y) {
    std::memcpy(pOld + nFirst, pNew + nFirst, static_cast<size_t>(nLast - nFirst + 1) * 4);
    spans.push_back({nLeft + nFirst, nLeft + nLast, y, y + 1});
}

} // namespace

std::vector<CIntRect> CShownFrame::TakeChanges(cairo_surface_t* pPicture, int nScale,
                                               const std::vector<CIntRect>& rects) {
    std::vector<CIntRect> changes;
    cairo_surface_flush(pPicture);
    const unsigned char* pData = cairo_image_surface_get_data(pPicture);
    if (pData == nullptr)
        return changes;
    const int nWidth = cairo_image_surface_get_width(pPicture);
    const int nHeight = cairo_image_surface_get_height(pPicture);
    const size_t nStride = static_cast<size_t>(cairo_image_surface_get_stride(pPicture));
    const int s = std::max(nScale, 1);
    const CIntRect rcClient{0, 0, nWidth / s, nHeight / s};
    const auto Row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(pData + static_cast<size_t>(y) * nStride);
    };
    const auto Shown = [&](int y) { return &m_Pixels[static_cast<size_t>(y) * m_nWidth]; };

    if (m_Pixels.empty() || nWidth != m_nWidth || nHeight != m_nHeight) {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_Pixels.resize(static_cast<size_t>(nWidth) * nHeight);
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(Shown(y), Row(y), static_cast<size_t>(nWidth) * 4);
        for (const CIntRect& rc : rects) {
            const CIntRect rcOn = RectIntersection(rc, rcClient);
            if (!RectIsEmpty(rcOn))
                changes.push_back(rcOn);
        }
        return changes;
    }

    const int nGap = kJoinGap * s;
    std::vector<SSpan> spans;
    for (const CIntRect& rc : rects) {
        const CIntRect rcOn = RectIntersection(rc, rcClient);
        if (RectIsEmpty(rcOn))
            continue;
        const int nLeft = rcOn.left * s;
        const int nCount = rcOn.Width() * s;
        for (int nBandTop = rcOn.top; nBandTop < rcOn.bottom;) {
            const int nBandBottom = std::min(rcOn.bottom, (nBandTop / kBandRows + 1) * kBandRows);
            spans.clear();
            for (int y = nBandTop * s; y < nBandBottom * s; ++y) {
                const uint32_t* pNew = Row(y) + nLeft;
                uint32_t* pOld = Shown(y) + nLeft;
                if (std::memcmp(pNew, pOld, static_cast<size_t>(nCount) * 4) == 0)
                    continue;
                // Blocks of pixels that compare equal are skipped whole.
                int nFirst = -1;
                int nLast = -1;
                for (int x = 0; x < nCount; x += kBlock) {
                    const int nEnd = std::min(x + kBlock, nCount);
                    if (std::memcmp(pNew + x, pOld + x, static_cast<size_t>(nEnd - x) * 4) == 0)
                        continue;
                    int nBlockFirst = x;
                    while (pNew[nBlockFirst] == pOld[nBlockFirst])
                        ++nBlockFirst;
                    int nBlockLast = nEnd - 1;
                    while (pNew[nBlockLast] == pOld[nBlockLast])
                        --nBlockLast;
                    if (nFirst >= 0 && nBlockFirst - nLast > nGap) {
                        AddRun(spans, pOld, pNew, nLeft, nFirst, nLast, y);
                        nFirst = -1;
                    }
                    if (nFirst < 0)
                        nFirst = nBlockFirst;
                    nLast = nBlockLast;
                }
                if (nFirst >= 0)
                    AddRun(spans, pOld, pNew, nLeft, nFirst, nLast, y);
            }
            JoinSpans(spans, nGap);
            for (const SSpan& span : spans)
                changes.push_back({span.nFirst / s, span.nTop / s, span.nLast / s + 1,
                                   (span.nBottom - 1) / s + 1});
            nBandTop = nBandBottom;
        }
    }
    return changes;
}
