/*
 * Reports true only for an X11 display, and false when GDK was built without X11.
 */
#include "platform/gtk/WindowDisplay.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

bool DisplayShowsUnbufferedPaint(GdkDisplay* pDisplay) {
#ifdef GDK_WINDOWING_X11
    return GDK_IS_X11_DISPLAY(pDisplay);
#else
    (void)pDisplay;
    return false;
#endif
}
