/*
 * Chooses zoom percentages from the kSteps table and converts coordinates between client and
 * zoomed pixels, rounding each way on purpose. The step queries scan kSteps in order and fall back
 * to kNormal or kLargest when nothing matches; the scaling helpers work in 64 bits and clamp
 * results to int32.
 */
#include "platform/window/ZoomSteps.h"

#include <cmath>

namespace {

constexpr int kPercent = 100;

// n * nZoom / 100 rounded down or up, in 64 bits so no layout can overflow it.
int64_t ScaledDown(int64_t n, int nZoom) {
    const int64_t nProduct = n * nZoom;
    // Floor division also for negatives: -3 at 150 gives -450, then -(450 + 99) / 100 = -5, the
    // floor of -4.5.
    return nProduct >= 0 ? nProduct / kPercent : -((-nProduct + kPercent - 1) / kPercent);
}

int64_t ScaledUp(int64_t n, int nZoom) {
    // Ceiling by symmetry: 3 at 150 gives 5.
    return -ScaledDown(-n, nZoom);
}

} // namespace

bool CZoomSteps::IsStep(int nZoom) {
    for (int nStep : kSteps) {
        if (nStep == nZoom) {
            return true;
        }
    }
    return false;
}

int CZoomSteps::Larger(int nZoom) {
    for (int nStep : kSteps) {
        if (nStep > nZoom) {
            return nStep;
        }
    }
    return kLargest;
}

int CZoomSteps::Smaller(int nZoom) {
    int nBelow = kNormal;
    for (int nStep : kSteps) {
        // The last step in table order below nZoom wins; none below gives kNormal.
        if (nStep < nZoom) {
            nBelow = nStep;
        }
    }
    return nBelow;
}

int CZoomSteps::FromTextScale(double dScale) {
    if (!std::isfinite(dScale)) {
        return kNormal;
    }
    const double dPercent = dScale * kPercent;
    int nNearest = kNormal;
    for (int nStep : kSteps) {
        // Ties go to the later step, since <= lets it replace an equally near one.
        if (std::fabs(dPercent - nStep) <= std::fabs(dPercent - nNearest)) {
            nNearest = nStep;
        }
    }
    return nNearest;
}

int CZoomSteps::Fit(int nZoom, int nLargest) {
    int nFit = kNormal;
    for (int nStep : kSteps) {
        if (nStep <= nZoom && nStep <= nLargest) {
            nFit = nStep;
        }
    }
    return nFit;
}

int CZoomSteps::LargestFitting(CZoomSize client, CZoomSize frame, CZoomSize workArea) {
    int nLargest = kNormal;
    for (int nStep : kSteps) {
        // The frame is added in 64 bits; if no step fits, kNormal is returned anyway.
        if (Zoomed(client.m_nWidth, nStep) + int64_t{frame.m_nWidth} <= workArea.m_nWidth &&
            Zoomed(client.m_nHeight, nStep) + int64_t{frame.m_nHeight} <= workArea.m_nHeight) {
            nLargest = nStep;
        }
    }
    return nLargest;
}

int32_t CZoomSteps::Zoomed(int32_t n, int nZoom) {
    return ClampToInt32(ScaledUp(n, nZoom));
}

CIntRect CZoomSteps::ZoomedRect(const CIntRect& rc, int nZoom) {
    return CIntRect{Zoomed(rc.left, nZoom), Zoomed(rc.top, nZoom), Zoomed(rc.right, nZoom),
                    Zoomed(rc.bottom, nZoom)};
}

// Left and top round down, right and bottom up, so {1,1,2,2} at 150 becomes {1,1,3,3}, where
// ZoomedRect gives {2,2,3,3}.
CIntRect CZoomSteps::CoveringRect(const CIntRect& rc, int nZoom) {
    return CIntRect{ClampToInt32(ScaledDown(rc.left, nZoom)),
                    ClampToInt32(ScaledDown(rc.top, nZoom)), Zoomed(rc.right, nZoom),
                    Zoomed(rc.bottom, nZoom)};
}

int32_t CZoomSteps::Unzoomed(double dZoomed, int nZoom) {
    if (nZoom <= 0) {
        return TruncToInt(dZoomed);
    }
    // The zoomed pixel the point lies in, then the client pixel whose span holds it.
    const int64_t nPixel = TruncToInt(std::floor(dZoomed));
    const int64_t nProduct = nPixel * kPercent;
    // Floor division back: 2.7 at 150 lies in zoomed pixel 2, and 200 / 150 gives client pixel 1;
    // -0.5 lies in pixel -1 and gives -1.
    return ClampToInt32(nProduct >= 0 ? nProduct / nZoom : -((-nProduct + nZoom - 1) / nZoom));
}
