// One drawing call as a frame keeps it, with everything its pixels depend on, so that two
// frames' calls can be compared and a frame drawn again only where it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/Geometry.h"

struct CDrawCall {
    enum class EKind : uint8_t { kFill, kBox, kDots, kLine, kArc, kText, kBitmap };

    EKind eKind = EKind::kFill;
    // The figure's rectangle: a fill's, a box's, a dotted frame's, an arc's ellipse's, the
    // text's line or the bitmap's place.
    CIntRect rc{};
    CIntPoint pt1{}; // a line's start, an arc's start ray
    CIntPoint pt2{}; // a line's end, an arc's end ray
    int32_t nPen = 1;
    uint32_t crInk = 0;   // a fill's, the dots', the pen's or the text's colour, mixed
    uint32_t crBrush = 0; // a box's inside, mixed, or the text's backing
    bool bBacked = false; // text on a box of its backing colour
    CIntRect rcClip{};    // where the call may paint, within the surface
    std::string strText{};
    std::string strFamily{}; // the text's face
    int32_t nEmHeight = 0;
    int32_t nBitmapWidth = 0;
    int32_t nBitmapHeight = 0;
    std::vector<uint32_t> Pixels{}; // the bitmap's, a copy

    // The client pixels the call may change: its figure, within its clip.
    CIntRect Reach() const;

    friend bool operator==(const CDrawCall&, const CDrawCall&) = default;
};

// The client rectangles where frame now may differ from frame last, both painted on the
// same picture: the reach of every call that is not one of the calls the two frames
// begin and end with alike.
std::vector<CIntRect> ChangedReach(const std::vector<CDrawCall>& last,
                                   const std::vector<CDrawCall>& now);

// Joins rectangles that overlap into the rectangle around both, until none overlap, and
// drops empty ones.
void MergeOverlapping(std::vector<CIntRect>& rects);
