// The pixels of a 1-pixel line as the game's pictures draw it: the pixel nearest the ideal
// line in each column (or row, for a steep line) from the start up to, but not including,
// the end point. Cairo has no such line, so the paint device sets these pixels itself.
#pragma once

#include <functional>

#include "platform/paint/Geometry.h"

class CLineRuns {
public:
    // Takes pixels nFirst .. nLast of row nRow.
    using FRun = std::function<void(int nRow, int nFirst, int nLast)>;

    // The line's pixels on a nWidth x nHeight surface, as runs along rows.
    static void Thin(CIntPoint ptFrom, CIntPoint ptTo, int nWidth, int nHeight, const FRun& run);
    // Cuts the segment to the box [dMin, dMaxX] x [dMin, dMaxY], keeping its direction;
    // false when nothing of it lies inside.
    static bool CutToBox(double& x1, double& y1, double& x2, double& y2, double dMin, double dMaxX,
                         double dMaxY);
};
