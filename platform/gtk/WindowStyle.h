// How the windows look: the layouts' dialog font on labels and buttons, the recessed
// one-pixel frame of the status labels, both grown with a zoomed client area, and the
// theme's colours in the game's form.
// Window thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "platform/window/WindowTemplate.h"

// Installs the program's style sheet once; later calls do nothing.
void InstallWindowStyles();
// The style class that gives a window's labels and buttons its layout's font.
std::string DialogFontClass(const CWindowTemplate& layout);
// The style class that sizes the labels and buttons of a client area inside such a window
// at the zoom, in percent (empty at 100: the layout's own size).
std::string ZoomClass(const CWindowTemplate& layout, int nZoom);
// A recessed frame's border and its label's side padding in pixels, at the zoom.
int SunkenBorderWidth(int nZoom);
int SunkenLabelPadding(int nZoom);
// Gives the caption's close button its theme picture from the file the icon theme would
// pick, when that file is certain, so the theme need not be indexed at start-up.
void SetCloseIconFromFile(GtkWidget* pHeader);
// A theme colour as 0x00BBGGRR.
uint32_t ToColourRef(const GdkRGBA& rgba);
