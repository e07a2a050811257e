// The board laid out on the main window's layout. The window, the scene painter, the
// tests and the benchmarks all lay it out here, from the layout written down once in
// res/Resources.cpp (whose rectangles res/WindowResources.h gives).
#pragma once

#include "res/WindowResources.h"

class CPlayField;

// The main layout's play area, drawn buttons and title box, the title and the buttons'
// texts, written into the board. Called once, before any game thread exists.
void LayOutPlayField(CPlayField& field);
