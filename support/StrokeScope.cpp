/*
 * Selects a pen of the given width with a brush of the same colour.
 */
#include "support/StrokeScope.h"

CStrokeScope::CStrokeScope(CPaintDevice& dc, uint32_t crColour, int nWidth) : CPenBrushScope(dc) {
    Select(nWidth, crColour, crColour);
}
