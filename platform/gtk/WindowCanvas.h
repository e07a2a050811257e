// The painted client area of a window: a back buffer brought up to date once a frame, at
// the window's scale times its zoom rounded up to a whole scale (scaled down in between),
// where only what the game drew differently from the last frame is drawn and presented
// (on X11 by a pane of its own).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/paint/Geometry.h"
#include "platform/window/WindowTemplate.h"

class CPaintDevice;
struct _GdkFrameClock;
struct _GdkWindow;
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
    // Who brings the buffer up to date: the frame, or a draw of the area or of the pane.
    enum class EFrom { kFrame, kArea, kPane };

    // The wake-up has fired: the window thread fetches what was invalidated and asks for
    // a frame.
    static int OnDeliver(void* pData);
    // The frame begins: what was invalidated is painted and what changed is presented.
    static int OnFrame(_GtkWidget* pWidget, _GdkFrameClock* pClock, void* pData);
    static int OnDraw(_GtkWidget* pWidget, _cairo* cr, void* pData);
    static int OnDrawPane(_GtkWidget* pWidget, _cairo* cr, void* pData);
    static void OnPaneRealize(_GtkWidget* pWidget, void* pData);
    static int OnConfigure(_GtkWidget* pWindow, union _GdkEvent* pEvent, void* pData);
    // Any part of the pane's window invalidated other than by a present (an expose, the
    // pane uncovered) shows the whole pane.
    static void OnPaneInvalidate(_GdkWindow* pWindow, _cairo_region* pRegion);
    // Adds the region to what the next paint pass paints.
    void TakeRegion(const _cairo_region* pRegion, bool bErase);
    // Takes what was invalidated since the last delivery; whether there is anything to
    // paint. When there is not, the next invalidation wakes the window thread again.
    bool TakeLatest();
    // Whether a frame was asked for, which will paint what is invalidated.
    bool AskForFrame();
    // The whole scale the picture is painted at: at or above the window's times the zoom.
    int PaintScale() const;
    // Paints what is invalidated, scales it down where the zoom asks, and presents what
    // changed; a draw first makes the buffer for the window's present scale and zoom.
    void Refresh(EFrom eFrom);
    // Paints what is invalidated into the buffer; gives the changes since the last frame.
    std::vector<CIntRect> PaintPass();
    // The shown pixels a change of the client rectangle reaches; a picture scaled down
    // blends a pixel or two around it.
    CIntRect ShownRect(const CIntRect& rc) const;
    // The picture between whole scales, brought up to date around the changed rects.
    void ScaleDown(const std::vector<CIntRect>& rects);
    // Asks GTK to show the changed client rectangles, from the pane or the drawing area.
    void Present(const std::vector<CIntRect>& changes, EFrom eFrom);
    void CopyBuffer(_cairo* cr, int nLeft, int nTop);

    const int m_nWidth;
    const int m_nHeight;
    int m_nZoom = 100;
    const FPaint m_fnPaint;
    std::unique_ptr<CQueue> m_pQueue;
    unsigned m_nWakeSource = 0;
    _GtkWidget* m_pWidget = nullptr;
    _GtkWidget* m_pPane = nullptr;
    unsigned m_nFrameCallback = 0;
    CIntRect m_rcPane;
    CIntRect m_rcPaneShown; // the pane's place in the drawing area, zoomed
    // What the pane still has to show, in its own coordinates: it paints unbuffered,
    // and GTK does not clip such a paint to the update.
    _cairo_region* m_pPaneShow = nullptr;
    // Set while a present invalidates the pane, which then shows only what it was given.
    bool m_bPresenting = false;
    // The last frame the pane is painted whole in, after the window was moved or resized.
    int64_t m_nPaneWholeUntil = -1;
    std::unique_ptr<CPaintDevice> m_pDevice;
    // At a zoom between whole scales: the picture shown, at the window's scale.
    _cairo_surface* m_pScaledDown = nullptr;
    _cairo_region* m_pDirty = nullptr;
    bool m_bDirtyErase = false;
    uint32_t m_crBackground = kDialogBackgroundColour;
};
