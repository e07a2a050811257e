// Fits a framed label's line into its frame, which keeps its layout rectangle whatever
// the desktop's text size: at the label's own size when the ink fits with a pixel to spare
// on every side, otherwise at the largest smaller size that does. A label that fits is
// left exactly as it was. Window thread only.
#pragma once

#include "platform/paint/Geometry.h"

struct _GtkWidget;

// Fits pLabel's text whenever its style (its font, the text size) changes. rcFrame is the
// frame's rectangle as shown at the zoom (percent), with the sunken border of that zoom;
// called again when the zoom changes.
void KeepLabelFitted(_GtkWidget* pLabel, const CIntRect& rcFrame, int nZoom);
// After the label's text has changed.
void FitLabel(_GtkWidget* pLabel);
