// Which client pixels a straight line covers, as runs along rows, for the paint
// device's solid pens. A 1-pixel line is the pixel nearest the ideal line in each
// column (or row, for a steep line) from the start up to, but not including, the end
// point. A wider line is every pixel whose centre lies in the band of the pen's width
// around the segment between the two end pixels' centres, with round ends. Only pixels
// on a nWidth x nHeight surface are given.
//
// A wide line can also be set at nScale device pixels to the client pixel: the same band,
// end centres and width grown nScale times, sampled at every device pixel, so its edges
// step one device pixel at a time. At scale 1 the two are the same pixels.
#pragma once

#include "platform/paint/Geometry.h"

class CLineRuns {
public:
    // Takes pixels nFirst .. nLast of row nRow. It only refers to the callable it is
    // made from, which must outlive it (a lambda passed straight to Thin or Wide does);
    // runs come by the dozen on every frame, and a std::function would cost a call more.
    class FRun {
    public:
        template <typename F>
        FRun(const F& fn) // NOLINT: made implicitly from any callable
            : m_pCallable(&fn), m_pCall([](const void* p, int nRow, int nFirst, int nLast) {
                  (*static_cast<const F*>(p))(nRow, nFirst, nLast);
              }) {}
        void operator()(int nRow, int nFirst, int nLast) const {
            m_pCall(m_pCallable, nRow, nFirst, nLast);
        }

    private:
        const void* m_pCallable;
        void (*m_pCall)(const void*, int, int, int);
    };

    static void Thin(CIntPoint ptFrom, CIntPoint ptTo, int nWidth, int nHeight, FRun run);
    // nWidth x nHeight is the surface in device pixels; the points and the pen's width
    // are in client pixels.
    static void Wide(CIntPoint ptFrom, CIntPoint ptTo, int nPenWidth, int nScale, int nWidth,
                     int nHeight, FRun run);
};
