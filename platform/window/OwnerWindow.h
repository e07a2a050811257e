// What the game task needs of the window that owns it. The real window implements it;
// tests use a fake that records the calls.
#pragma once

#include "platform/paint/Geometry.h"

class COwnerWindow {
public:
    virtual ~COwnerWindow() = default;

    // Marks a rectangle of the client area, or all of it, for repainting; with bErase the
    // marked area is filled with the window's background before the paint. Callable from
    // any thread; never waits for the paint.
    virtual void InvalidateRect(const CIntRect& rc, bool bErase) = 0;
    virtual void InvalidateClient(bool bErase) = 0;

    // Enables or disables the child control with that id. Returns false, changing
    // nothing, when the window has no such control. Window thread only.
    virtual bool EnableControl(int nId, bool bEnable) = 0;
};
