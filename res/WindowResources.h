// The resources compiled into the program: layouts and icons by id (res/Resources.cpp).
// The window host asks them for what it shows; the board, the tests and the tools take
// their rectangles from the same layouts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/window/ShortcutList.h"
#include "platform/window/WindowTemplate.h"

// Null when the program has no layout with that id.
const CWindowTemplate* FindWindowTemplate(int nId);
// Every rendition of the icon, smallest first; empty when there is no such icon.
std::vector<CWindowIconImage> FindIconImages(int nId);

// The control's rectangle in client pixels; empty when the layout has no such control.
CIntRect GetLayoutRect(int nTemplateId, int nControlId);
// The layout's whole client area, from (0, 0); empty when there is no such layout.
CIntRect GetLayoutClientArea(int nTemplateId);

// The game's controls, mouse and keyboard, in the player's language, as F1 lists them.
CShortcutList GetControlsList();
