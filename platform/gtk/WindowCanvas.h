// The painted client area of a window: a drawing area that shows a persistent back
// buffer. Invalidations, from any thread, collect into an update region (with a flag
// for erasing it first) and reach the window thread through a wake-up it watches; there
// one paint pass per frame erases what was asked, clips the buffer to the region, lets
// the window paint and shows the buffer. The buffer is made at the window's scale
// factor times its zoom, rounded up to a whole scale, so a HiDPI screen and a zoomed
// window get a sharp picture (a zoom between whole scales is scaled down smoothly from
// the next one); the client coordinates stay the layout's at every zoom. Where the
// display allows, the buffer lives in memory shared with the X server, so it needs no
// copy into an upload pool. On X11, where no control lies over it, the picture is shown
// by a pane with an X window of its own that is drawn straight to the screen: the frames
// of a game skip GTK's per-frame buffer and the window's background. Elsewhere (Wayland)
// an unbuffered paint never reaches the screen, so the drawing area shows all of the
// picture through GDK's own buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/paint/Geometry.h"
#include "platform/window/WindowTemplate.h"

class CPaintDevice;
struct _GtkWidget;
struct _cairo;
struct _cairo_region;
struct _cairo_surface;

class CWindowCanvas {
public:
    using FPaint = std::function<void(CPaintDevice&)>;

    CWindowCanvas(int nWidth, int nHeight, FPaint fnPaint);
    ~CWindowCanvas();
    CWindowCanvas(const CWindowCanvas&) = delete;
    CWindowCanvas& operator=(const CWindowCanvas&) = delete;

    // Window thread. The drawing area, made anew for each showing of the window; it
    // belongs to the window it is put into, and ForgetWidget is called when that goes.
    _GtkWidget* MakeWidget();
    // Window thread, after MakeWidget. The pane for the part of the client at rc, which
    // nothing may cover; the host places it there. Null when rc is empty or the display
    // is not X11: then the drawing area shows that part too.
    _GtkWidget* MakePane(const CIntRect& rc);
    void ForgetWidget();
    // The colour an erase fills with (0x00BBGGRR).
    void SetBackground(uint32_t crBackground) { m_crBackground = crBackground; }

    // Any thread; never waits for the paint. Only the part inside the client counts.
    void Invalidate(const CIntRect& rc, bool bErase);
    // Window thread. The zoom in percent the picture is shown at: the drawing area and
    // the pane grow with it, and all of the picture is painted afresh.
    void SetZoom(int nZoom);

private:
    struct CQueue;

    // The wake-up has fired: the window thread fetches what was invalidated.
    static int OnDeliver(void* pData);
    static int OnDraw(_GtkWidget* pWidget, _cairo* cr, void* pData);
    static int OnDrawPane(_GtkWidget* pWidget, _cairo* cr, void* pData);
    static void OnPaneRealize(_GtkWidget* pWidget, void* pData);
    static int OnConfigure(_GtkWidget* pWindow, union _GdkEvent* pEvent, void* pData);
    // Unions the region into the update and asks GTK for the paints that show it, but
    // none of the pane while the pane is being painted. Whether it asked for any.
    bool TakeUpdate(const _cairo_region* pRegion, bool bErase, bool bPaintingPane);
    bool AskForPaints(const _cairo_region* pShown, bool bPaintingPane);
    // The shown pixels a change of the client rectangle reaches; a picture scaled down
    // blends a pixel or two around it.
    CIntRect ShownRect(const CIntRect& rc) const;
    // The picture between whole scales, brought up to date around the painted rects.
    void ScaleDown(std::vector<CIntRect> rects, _cairo_surface* pTarget, int nWindowScale);
    // At the start of a paint: takes what was invalidated since the last delivery, and
    // lets the next invalidation wake the window thread again.
    void TakeLatest(bool bPaintingPane);
    void Paint(_cairo* cr, int nLeft, int nTop);
    // A cleared buffer at the scale, made to suit the surface the window paints on.
    std::unique_ptr<CPaintDevice> MakeDevice(_cairo_surface* pTarget, int nScale);

    const int m_nWidth;
    const int m_nHeight;
    int m_nZoom = 100;
    const FPaint m_fnPaint;
    std::unique_ptr<CQueue> m_pQueue;
    unsigned m_nWakeSource = 0;
    _GtkWidget* m_pWidget = nullptr;
    _GtkWidget* m_pPane = nullptr;
    CIntRect m_rcPane;
    CIntRect m_rcPaneShown; // the pane's place in the drawing area, zoomed
    // What the pane still has to show, in its own coordinates: it paints unbuffered,
    // and GTK does not clip such a paint to the update.
    _cairo_region* m_pPaneShow = nullptr;
    // The last frame the pane is painted whole in, after the window was moved or resized.
    int64_t m_nPaneWholeUntil = -1;
    std::unique_ptr<CPaintDevice> m_pDevice;
    // At a zoom between whole scales: the picture shown, at the window's scale.
    _cairo_surface* m_pScaledDown = nullptr;
    _cairo_region* m_pDirty = nullptr;
    bool m_bDirtyErase = false;
    uint32_t m_crBackground = kDialogBackgroundColour;
};
