// The picture last shown on the screen, kept beside the window's back buffer so that a new
// frame's pixels can be compared with it: only the rectangles that changed need to be
// presented, though the game repaints its whole play area every step.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/paint/Geometry.h"

class CShownFrame {
public:
    // What changed within rects (client pixels) of the picture, an ARGB32 image surface at
    // nScale device pixels to the client pixel, since the last call, in client rectangles
    // that may take in a few unchanged pixels around the changed ones; those pixels now
    // count as shown. Everything asked for counts as changed the first time and after
    // Forget, or when the picture's size differs from the last one's.
    std::vector<CIntRect> TakeChanges(cairo_surface_t* pPicture, int nScale,
                                      const std::vector<CIntRect>& rects);
    void Forget() { m_Pixels.clear(); }

private:
    std::vector<uint32_t> m_Pixels; // device pixels, row by row
    int m_nWidth = 0;               // device pixels
    int m_nHeight = 0;
};
