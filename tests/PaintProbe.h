// Reading back what a paint device painted, in 0x00BBGGRR, for the drawing tests.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/paint/Colour.h"
#include "platform/paint/Geometry.h"
#include "platform/paint/PaintDevice.h"

namespace probe {

// What a pixel that was never painted over (still transparent) reads as.
constexpr uint32_t kUnpainted = 0xFF000000;

// The device pixel (x, y), not the client pixel.
inline uint32_t DevicePixel(CPaintDevice& dc, int x, int y) {
    cairo_surface_t* pSurface = dc.GetPicture();
    cairo_surface_flush(pSurface);
    const unsigned char* pData = cairo_image_surface_get_data(pSurface);
    const int nStride = cairo_image_surface_get_stride(pSurface);
    const uint32_t argb = *reinterpret_cast<const uint32_t*>(pData + y * nStride + x * 4);
    if ((argb >> 24) != 0xFF)
        return kUnpainted;
    return SwapRedAndBlue(argb);
}

// The client pixel (x, y): the top-left device pixel of its block.
inline uint32_t Pixel(CPaintDevice& dc, int x, int y) {
    return DevicePixel(dc, x * dc.GetScale(), y * dc.GetScale());
}

// Whether every device pixel of the client pixel's block has the colour.
inline bool BlockIs(CPaintDevice& dc, int x, int y, uint32_t crColour) {
    const int s = dc.GetScale();
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx)
            if (DevicePixel(dc, x * s + dx, y * s + dy) != crColour)
                return false;
    return true;
}

// How many client pixels of rc are not exactly the colour.
inline int CountOther(CPaintDevice& dc, const CIntRect& rc, uint32_t crColour) {
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += Pixel(dc, x, y) != crColour ? 1 : 0;
    return n;
}

// How many device pixels differ between two devices of the same size and scale.
inline int DifferingPixels(CPaintDevice& a, CPaintDevice& b) {
    cairo_surface_t* pA = a.GetPicture();
    cairo_surface_t* pB = b.GetPicture();
    cairo_surface_flush(pA);
    cairo_surface_flush(pB);
    const int nStrideA = cairo_image_surface_get_stride(pA);
    const int nStrideB = cairo_image_surface_get_stride(pB);
    const int nWidth = cairo_image_surface_get_width(pA);
    int n = 0;
    for (int y = 0; y < cairo_image_surface_get_height(pA); ++y) {
        const auto* pRowA = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pA) +
                                                              static_cast<size_t>(y) * nStrideA);
        const auto* pRowB = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pB) +
                                                              static_cast<size_t>(y) * nStrideB);
        for (int x = 0; x < nWidth; ++x)
            n += pRowA[x] != pRowB[x] ? 1 : 0;
    }
    return n;
}

} // namespace probe
