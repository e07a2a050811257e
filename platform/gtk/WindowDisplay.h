// What the display GDK opened can show. Its own unit because the X11 headers define
// macros (FillSolid, None, Status) that collide with the game's names.
#pragma once

#include <gtk/gtk.h>

// Whether a paint into an unbuffered child window reaches the screen: on an X server it
// does; on Wayland such a paint lands in no buffer the compositor is ever given.
bool DisplayShowsUnbufferedPaint(GdkDisplay* pDisplay);
