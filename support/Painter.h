// The one way the game draws: a box with an outline, a line of some width, a line of text
// centred in a rectangle. Each call makes its own pen, brush or font and gives the device
// back as it found it (text leaves it drawing without a backing).
#pragma once

#include <cstdint>
#include <string>

#include "platform/paint/Geometry.h"
#include "platform/paint/PaintDevice.h"

class CPainter {
public:
    // The face every text of the game asks for.
    static constexpr const char* kFace = "ＭＳ ゴシック";

    explicit CPainter(CPaintDevice& dc) : m_dc(dc) {}
    virtual ~CPainter() = default;
    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    // Columns left .. right - 1, rows top .. bottom - 1: the outermost ring in the pen
    // colour, the inside in the brush colour.
    void DrawRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t crPen,
                  uint32_t crBrush);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t crColour,
                  int32_t nWidth);
    // nSize in tenths of a point, measured against the screen's resolution.
    void DrawTextCentered(CIntRect rc, std::string strText, int32_t nSize, uint32_t crText);

private:
    CPaintDevice& m_dc;
};
