// The pixels of a line as the game's pictures draw it, which Cairo cannot draw exactly, so
// the paint device sets them itself: a thin line leaves out its end point, and a wide line
// takes exactly the pixels whose centres lie in its band.
#pragma once

#include <functional>

#include "platform/paint/Geometry.h"

class CLineRuns {
public:
    // Takes pixels nFirst .. nLast of row nRow.
    using FRun = std::function<void(int nRow, int nFirst, int nLast)>;

    // The pixel nearest the ideal line in each column (or row, for a steep line) from the
    // start up to, but not including, the end point, on a nWidth x nHeight surface.
    static void Thin(CIntPoint ptFrom, CIntPoint ptTo, int nWidth, int nHeight, const FRun& run);
    // Every device pixel whose centre, nudged a hair right and down, lies nearer than half
    // the pen's width to the segment between the end pixels' centres. The surface is
    // nWidth x nHeight device pixels of nScale to the client pixel; the points and the pen
    // are in client pixels. One run a row.
    static void Wide(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth, int nScale, int nWidth,
                     int nHeight, const FRun& run);
};
