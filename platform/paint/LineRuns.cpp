#include "platform/paint/LineRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Centres are sampled this far below and right of the middle, so a band edge running
// exactly through a row or column of centres takes one side of it, not both.
constexpr double kSampleNudge = 1.0 / 256.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Cuts the segment to the box [dMin, dMaxX] x [dMin, dMaxY], keeping its direction; false
// when nothing of it lies inside (Liang-Barsky).
bool CutToBox(double& x1, double& y1, double& x2, double& y2, double dMin, double dMaxX,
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

// Narrows [dLo, dHi] to the x for which dLow <= k * x + c <= dHigh.
void NarrowTo(double k, double c, double dLow, double dHigh, double& dLo, double& dHi) {
    if (k == 0.0) {
        if (c < dLow || c > dHigh)
            dHi = -kInfinity;
        return;
    }
    double a = (dLow - c) / k;
    double b = (dHigh - c) / k;
    if (k < 0.0)
        std::swap(a, b);
    dLo = std::max(dLo, a);
    dHi = std::min(dHi, b);
}

} // namespace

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

void CLineRuns::Wide(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth, int nScale, int nWidth,
                     int nHeight, const FRun& run) {
    // From here on every length is in device pixels; a client pixel's centre lies in the
    // middle of its nScale x nScale block. A segment reaching far off the surface is cut
    // first; its cut end is out of sight.
    const double s = std::max(nScale, 1);
    double x1 = (ptFrom.x + 0.5) * s;
    double y1 = (ptFrom.y + 0.5) * s;
    double x2 = (ptTo.x + 0.5) * s;
    double y2 = (ptTo.y + 0.5) * s;
    const double r = nPenWidth * s / 2.0;
    const double dMargin = (nPenWidth + 2.0) * s;
    if (!CutToBox(x1, y1, x2, y2, -dMargin, nWidth + dMargin, nHeight + dMargin))
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double dLengthSquared = dx * dx + dy * dy;
    const double dLength = std::sqrt(dLengthSquared);

    const int nFirstRow = std::max(TruncToInt(std::floor(std::min(y1, y2) - r)), 0);
    const int nLastRow = std::min(TruncToInt(std::ceil(std::max(y1, y2) + r)), nHeight - 1);
    for (int nRow = nFirstRow; nRow <= nLastRow; ++nRow) {
        const double Y = nRow + 0.5 + kSampleNudge;
        double dLo = kInfinity;
        double dHi = -kInfinity;
        // The round ends.
        for (const auto& [px, py] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            const double dRise = Y - py;
            if (std::fabs(dRise) < r) {
                const double h = std::sqrt(r * r - dRise * dRise);
                dLo = std::min(dLo, px - h);
                dHi = std::max(dHi, px + h);
            }
        }
        // The band between them: along the segment within its length, and across it
        // within half the pen's width.
        if (dLengthSquared > 0.0) {
            double dBandLo = -kInfinity;
            double dBandHi = kInfinity;
            const double dRise = Y - y1;
            NarrowTo(dx, dRise * dy - x1 * dx, 0.0, dLengthSquared, dBandLo, dBandHi);
            NarrowTo(dy, -dRise * dx - x1 * dy, -r * dLength, r * dLength, dBandLo, dBandHi);
            if (dBandLo < dBandHi) {
                dLo = std::min(dLo, dBandLo);
                dHi = std::max(dHi, dBandHi);
            }
        }
        if (!(dLo < dHi))
            continue;
        // Columns whose nudged centre lies strictly inside (lo, hi).
        const double dFirst = std::floor(dLo - 0.5 - kSampleNudge) + 1.0;
        const double dLast = std::ceil(dHi - 0.5 - kSampleNudge) - 1.0;
        const int nLeft = TruncToInt(std::max(dFirst, 0.0));
        const int nRight = TruncToInt(std::min(dLast, nWidth - 1.0));
        if (nLeft <= nRight)
            run(nRow, nLeft, nRight);
    }
}
