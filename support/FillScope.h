// A 1-pixel outline pen and a fill brush, for boxes.
#pragma once

#include "support/PenBrushScope.h"

class CFillScope : public CPenBrushScope {
public:
    CFillScope(CPaintDevice& dc, uint32_t crPen, uint32_t crBrush);
};
