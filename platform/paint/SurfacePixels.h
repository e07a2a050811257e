// Writes straight into the paint device's image surface: boxes of one colour and runs
// of a row, cut to the device's clip rectangles. Nearly every pixel of a frame is one of
// these, and written this way each costs a store, with nothing for Cairo's set-up.
//
// It also remembers the boxes it filled with one colour ("plain" boxes), and for each the
// parts drawn over since (its "dirt"): every pixel of a box outside its dirt is still the
// box's colour. So the device can tell when text lands on a plain background and the
// pixels it left there last time can be put back as they were; and a fill over a box of
// its own colour, like the black play area every frame begins with, writes only the box's
// dirt, the pixels that are not that colour already.
//
// Client rectangles are in client pixels and are scaled; rows, runs and the plain
// boxes are in device pixels. Pixels are Cairo's: 0xAARRGGBB, premultiplied, and every
// one written here is opaque.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/paint/Geometry.h"

class CSurfacePixels {
public:
    CSurfacePixels(cairo_surface_t* pSurface, int nScale);

    // The device rectangle of a client rectangle, cut to the surface.
    CIntRect ToDevice(const CIntRect& rc) const;
    // The whole surface, in device pixels.
    CIntRect GetBounds() const { return {0, 0, m_nWidth, m_nHeight}; }

    // Fills the client rectangle, inside the clip rectangles (client pixels, on the
    // surface), and remembers each filled piece as plain. Where a plain box of the same
    // colour holds a piece, only the box's dirt in it is written.
    void Fill(const CIntRect& rc, uint32_t nPixel, const std::vector<CIntRect>& clips);
    // Runs are set by the dozen for every line, so they leave the plain boxes to the
    // caller, who forgets the area a whole line covers once.
    // Client pixels nFirst .. nLast of client row nRow, as whole blocks.
    void PutRun(int nRow, int nFirst, int nLast, uint32_t nPixel,
                const std::vector<CIntRect>& clips);
    // Device pixels nFirst .. nLast of device row nRow.
    void PutDeviceRun(int nRow, int nFirst, int nLast, uint32_t nPixel,
                      const std::vector<CIntRect>& clips);

    // Whether every pixel of the device rectangle lies in one plain box, clear of its
    // dirt, and the box's colour.
    bool IsPlain(const CIntRect& rcDevice, uint32_t* pPixel) const;
    // Something else is drawn over the device rectangle (or within it): it is dirt of every
    // box it meets. Called before any pixel of it is written.
    void Forget(const CIntRect& rcDevice);
    void ForgetAll() { m_Plain.clear(); }

    // The pixels of a device rectangle on the surface, row by row.
    void CopyOut(const CIntRect& rcDevice, std::vector<uint32_t>& pixels);
    // Whether every pixel of rcDevice outside rcExcept is nPixel.
    bool HasOnly(const CIntRect& rcDevice, const CIntRect& rcExcept, uint32_t nPixel);
    // Puts pixels taken by CopyOut from rcDevice back, only where they fall in rcCut
    // (device pixels) and inside the clip rectangles.
    void CopyIn(const CIntRect& rcDevice, const std::vector<uint32_t>& pixels,
                const CIntRect& rcCut, const std::vector<CIntRect>& clips);

    // Cairo is told before pixels are touched behind its back and, when the surface is
    // handed out, that they were.
    void BeginDirect();
    void EndDirect();

private:
    struct SPlain {
        CIntRect rc;
        uint32_t nPixel;
        std::vector<CIntRect> dirt; // within rc, device pixels
    };
    // Enough for the boxes one frame fills and paints text on; the smallest goes first.
    static constexpr size_t kPlainBoxes = 16;
    // A frame of the game draws a few dozen figures over its background; past this many
    // pieces of dirt, a new piece joins the one it grows least.
    static constexpr size_t kDirtPieces = 24;

    static void AddDirt(SPlain& plain, const CIntRect& rc);
    void Remember(const CIntRect& rcDevice, uint32_t nPixel);

    uint32_t* Row(int y) const { return m_pPixels + static_cast<size_t>(y) * m_nStride; }

    cairo_surface_t* m_pSurface;
    uint32_t* m_pPixels;
    size_t m_nStride; // in pixels
    int m_nWidth;
    int m_nHeight;
    int m_nScale;
    bool m_bDirect = false;
    std::vector<SPlain> m_Plain;
};
