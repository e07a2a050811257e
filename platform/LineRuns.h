// Which client pixels a straight line covers, as runs along rows, for the paint
// device's solid pens. A 1-pixel line is the pixel nearest the ideal line in each
// column (or row, for a steep line) from the start up to, but not including, the end
// point. A wider line is every pixel whose centre lies in the band of the pen's width
// around the segment between the two end pixels' centres, with round ends. Only pixels
// on a nWidth x nHeight surface are given.
#pragma once

#include <functional>

#include "platform/Geometry.h"

class CLineRuns {
public:
    // Pixels nFirst .. nLast of row nRow.
    using FRun = std::function<void(int nRow, int nFirst, int nLast)>;

    static void Thin(CIntPoint ptFrom, CIntPoint ptTo, int nWidth, int nHeight, const FRun& run);
    static void Wide(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth, int nWidth, int nHeight,
                     const FRun& run);
};
