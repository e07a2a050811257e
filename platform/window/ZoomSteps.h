// The window's zoom, in percent: the steps the player moves through, and how the layout's
// pixels become the zoomed window's. A client pixel c covers the zoomed pixels from c * z
// up to (c + 1) * z; a layout edge lands on the first zoomed pixel at or after its place,
// and a zoomed pixel speaks for the client pixel it starts in.
#pragma once

#include <cstdint>

#include "platform/paint/Geometry.h"

struct CZoomSize {
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CZoomSteps {
public:
    static constexpr int kNormal = 100;
    static constexpr int kSteps[] = {100, 125, 150, 175, 200, 250, 300};
    static constexpr int kLargest = 300;

    static bool IsStep(int nZoom);
    // The next step up or down from nZoom (a step or not); the last step stays where it is.
    static int Larger(int nZoom);
    static int Smaller(int nZoom);
    // The step nearest the desktop's text scale (1.25 for Large Text); halfway goes up.
    static int FromTextScale(double dScale);
    // The largest step at or below both nZoom and nLargest, and never below 100.
    static int Fit(int nZoom, int nLargest);
    // The largest step at which the client area, with the frame and caption around it
    // (the same at every zoom), fits the work area; 100 when none does.
    static int LargestFitting(CZoomSize client, CZoomSize frame, CZoomSize workArea);

    // A layout length or edge at the zoom: rounded up to a whole pixel.
    static int32_t Zoomed(int32_t n, int nZoom);
    // The layout rectangle at the zoom, each edge by Zoomed.
    static CIntRect ZoomedRect(const CIntRect& rc, int nZoom);
    // Every zoomed pixel that shows part of rc.
    static CIntRect CoveringRect(const CIntRect& rc, int nZoom);
    // The client pixel whose span holds the zoomed point.
    static int32_t Unzoomed(double dZoomed, int nZoom);
};
