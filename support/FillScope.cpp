/*
 * Selects a one-pixel pen and a fill brush, each in its own colour.
 */
#include "support/FillScope.h"

CFillScope::CFillScope(CPaintDevice& dc, uint32_t crPen, uint32_t crBrush) : CPenBrushScope(dc) {
    Select(1, crPen, crBrush);
}
