#include "platform/paint/LineRuns.h"

#include <algorithm>
#include <cstdlib>

// Liang-Barsky.
bool CLineRuns::CutToBox(double& x1, double& y1, double& x2, double& y2, double dMin, double dMaxX,
                         double dMaxY) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - dMin, dMaxX - x1, y1 - dMin, dMaxY - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = x1 + t0 * dx;
    y1 = y1 + t0 * dy;
    return true;
}

void CLineRuns::Thin(CIntPoint ptFrom, CIntPoint ptTo, int nWidth, int nHeight, const FRun& run) {
    // Only the part over the surface is walked, so far-flung ends cost nothing.
    const int64_t dx = int64_t{ptTo.x} - ptFrom.x;
    const int64_t dy = int64_t{ptTo.y} - ptFrom.y;
    const int64_t nMajor = std::max(std::llabs(dx), std::llabs(dy));
    if (nMajor == 0)
        return;
    const bool bAlongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t nStart = bAlongX ? ptFrom.x : ptFrom.y;
    const int64_t nStep = (bAlongX ? dx : dy) > 0 ? 1 : -1;
    const int64_t nMinor = bAlongX ? dy : dx;
    const int64_t nMinorStart = bAlongX ? ptFrom.y : ptFrom.x;
    const int64_t nLimit = bAlongX ? nWidth : nHeight;

    // Steps t = 0 .. nMajor - 1 put the major coordinate at nStart + t * nStep; keep
    // those on the surface.
    int64_t tFirst = 0;
    int64_t tLast = nMajor - 1;
    if (nStep > 0) {
        tFirst = std::max(tFirst, -nStart);
        tLast = std::min(tLast, nLimit - 1 - nStart);
    } else {
        tFirst = std::max(tFirst, nStart - (nLimit - 1));
        tLast = std::min(tLast, nStart);
    }
    for (int64_t t = tFirst; t <= tLast; ++t) {
        // Nearest minor coordinate, halves rounded away from the start. A line between
        // the far ends of the 32-bit range needs more than 64 bits for the product.
        const __int128 nNumerator = __int128{2} * t * std::llabs(nMinor) + nMajor;
        const int64_t nOffset =
            static_cast<int64_t>(nNumerator / (__int128{2} * nMajor)) * (nMinor < 0 ? -1 : 1);
        const int64_t nMajorPos = nStart + t * nStep;
        const int64_t nMinorPos = nMinorStart + nOffset;
        const int64_t x = bAlongX ? nMajorPos : nMinorPos;
        const int64_t y = bAlongX ? nMinorPos : nMajorPos;
        if (x >= 0 && x < nWidth && y >= 0 && y < nHeight)
            run(static_cast<int>(y), static_cast<int>(x), static_cast<int>(x));
    }
}
