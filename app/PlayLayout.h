// The main window's layout in client pixels, and the board laid out on it. The window,
// the scene painter, the tests and the benchmarks all take the rectangles from here, so
// the layout is written down once (app/Resources.cpp).
#pragma once

#include "platform/Geometry.h"

class CPlayField;

// The control's rectangle in client pixels; empty when the layout has no such control.
CIntRect GetLayoutRect(int nTemplateId, int nControlId);
// The layout's whole client area, from (0, 0); empty when there is no such layout.
CIntRect GetLayoutClientArea(int nTemplateId);

// The main layout's play area, drawn buttons and title box, the title and the buttons'
// texts, written into the board. Called once, before any game thread exists.
void LayOutPlayField(CPlayField& field);
