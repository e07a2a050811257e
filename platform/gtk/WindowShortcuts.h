// The window that lists the game's controls: the toolkit's own shortcuts window, filled
// from a CShortcutList. Window thread only.
#pragma once

#include "platform/window/ShortcutList.h"

struct _GtkWidget;
struct _GtkWindow;

class CWindowShortcuts {
public:
    // A new window over pOwner, modal to it, not yet shown. It closes itself on Escape
    // and with its close button, and goes with its owner.
    static _GtkWidget* Make(const CShortcutList& list, _GtkWindow* pOwner);
};
