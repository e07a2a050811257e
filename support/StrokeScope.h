// A pen of some width, and a brush of the same colour, for lines and arcs.
#pragma once

#include "support/PenBrushScope.h"

class CStrokeScope : public CPenBrushScope {
public:
    CStrokeScope(CPaintDevice& dc, uint32_t crColour, int nWidth);
};
