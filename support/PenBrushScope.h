// Selects a pen and a brush of its own into a paint device for one drawing operation
// and, when it ends, puts the device's previous pen and brush back, frees its own and
// leaves the device mixing by plain copy. Made only through CFillScope or CStrokeScope.
#pragma once

#include "platform/paint/PaintDevice.h"

class CPenBrushScope {
public:
    virtual ~CPenBrushScope();
    CPenBrushScope(const CPenBrushScope&) = delete;
    CPenBrushScope& operator=(const CPenBrushScope&) = delete;

protected:
    explicit CPenBrushScope(CPaintDevice& dc) : m_dc(dc) {}
    // Makes the pen, then the brush, then selects them in that order.
    void Select(int nPenWidth, uint32_t crPen, uint32_t crBrush);

private:
    CPaintBrush* m_pOldBrush = nullptr;
    CPaintPen* m_pOldPen = nullptr;
    CPaintBrush* m_pBrush = nullptr;
    CPaintPen* m_pPen = nullptr;
    CPaintDevice& m_dc;
};
