// The painted client area of a window: a back buffer that the window paints once a frame,
// from invalidations made on any thread, and of which only the pixels that changed since
// the last frame are presented (on X11 by a pane drawn straight to the screen).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/paint/Geometry.h"
#include "platform/paint/ShownFrame.h"
#include "platform/window/WindowTemplate.h"

class CPaintDevice;
struct _GdkFrameClock;
struct _GtkWidget;
struct _cairo;
struct _cairo_region;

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

private:
    struct CQueue;

    // The wake-up has fired: the window thread fetches what was invalidated and asks for
    // a frame.
    static int OnDeliver(void* pData);
    // The frame begins: what was invalidated is painted and what changed is presented.
    static int OnFrame(_GtkWidget* pWidget, _GdkFrameClock* pClock, void* pData);
    static int OnDraw(_GtkWidget* pWidget, _cairo* cr, void* pData);
    static int OnDrawPane(_GtkWidget* pWidget, _cairo* cr, void* pData);
    static void OnPaneRealize(_GtkWidget* pWidget, void* pData);
    // Adds the region to what the next paint pass paints.
    void TakeRegion(const _cairo_region* pRegion, bool bErase);
    // Takes what was invalidated since the last delivery, and lets the next invalidation
    // wake the window thread again.
    void TakeLatest();
    // Whether a frame was asked for, which will paint what is invalidated.
    bool AskForFrame();
    // Paints what is invalidated into the buffer; gives the changes since the last frame.
    std::vector<CIntRect> PaintPass();
    // Asks GTK to show the rectangles, from the pane or from the drawing area.
    void Present(const std::vector<CIntRect>& changes);
    // For a draw: a buffer at the widget's scale with every invalidation painted.
    void PrepareBuffer();
    void CopyBuffer(_cairo* cr, int nLeft, int nTop);

    const int m_nWidth;
    const int m_nHeight;
    const FPaint m_fnPaint;
    std::unique_ptr<CQueue> m_pQueue;
    unsigned m_nWakeSource = 0;
    _GtkWidget* m_pWidget = nullptr;
    _GtkWidget* m_pPane = nullptr;
    unsigned m_nFrameCallback = 0;
    CIntRect m_rcPane;
    // What the pane still has to show, in its own coordinates: it paints unbuffered,
    // and GTK does not clip such a paint to the update.
    _cairo_region* m_pPaneShow = nullptr;
    std::unique_ptr<CPaintDevice> m_pDevice;
    CShownFrame m_Shown;
    _cairo_region* m_pDirty = nullptr;
    bool m_bDirtyErase = false;
    uint32_t m_crBackground = kDialogBackgroundColour;
};
