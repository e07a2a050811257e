// The device pixels an arc of the paint device covers, as runs along device rows. They
// are worked out once, by rasterising the arc alone on a mask of its own with the same
// path and the same whole-pixel rasterising, and kept for the next arc drawn the same:
// the bow's arc is the same on every frame, and stroking it costs more than the rest of
// the bow.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/paint/Geometry.h"

class CArcRuns {
public:
    struct SRun {
        int nRow;
        int nFirst;
        int nLast;
    };

    // For a surface of nWidth x nHeight client pixels at nScale device pixels each.
    CArcRuns(int nWidth, int nHeight, int nScale);

    // Adds the path of the part of the ellipse inscribed in rcBox from the ray through
    // ptStart counter-clockwise to the ray through ptEnd, and sets the pen to stroke it
    // with (width, round ends, how finely the curve is flattened).
    static void AddStroke(cairo_t* pCairo, const CIntRect& rcBox, CIntPoint ptStart,
                          CIntPoint ptEnd, int nPenWidth);
    // The runs of that stroke, or null when the arc does not lie wholly on the surface.
    const std::vector<SRun>* Find(const CIntRect& rcBox, CIntPoint ptStart, CIntPoint ptEnd,
                                  int nPenWidth);

private:
    struct SKept {
        CIntRect rcBox;
        CIntPoint ptStart;
        CIntPoint ptEnd;
        int nPenWidth;
        std::vector<SRun> runs;
    };
    static constexpr size_t kKept = 2;

    int m_nWidth;
    int m_nHeight;
    int m_nScale;
    std::vector<SKept> m_Kept;
    size_t m_nNextToReplace = 0;
};
