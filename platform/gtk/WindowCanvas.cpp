#include "platform/gtk/WindowCanvas.h"

#include <cairo.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

#include "platform/paint/PaintDevice.h"
#include "platform/gtk/WindowAccessible.h"
#include "platform/gtk/WindowDisplay.h"

// What the threads share: the region invalidated since the last delivery, and the wake-up
// that tells the window thread to fetch it. The game's thread only takes the lock and
// writes to the wake-up: it never calls into the main loop, whose own locks are out of
// sight of the thread checker. The wake-up's source goes with the canvas, on the window
// thread, so a delivery always finds its canvas. Once a delivery has asked for a frame,
// the wake-up stays quiet until that frame, which takes whatever came since: the game
// invalidates every step, more often than the screen shows a frame.
struct CWindowCanvas::CQueue {
    std::mutex m_cs;
    cairo_region_t* m_pPending = cairo_region_create();
    bool m_bErase = false;
    bool m_bQueued = false;
    const int m_nWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    ~CQueue() {
        cairo_region_destroy(m_pPending);
        if (m_nWake >= 0)
            close(m_nWake);
    }

    // Under m_cs.
    void Wake() {
        m_bQueued = true;
        const uint64_t nOne = 1;
        [[maybe_unused]] const ssize_t nWritten = write(m_nWake, &nOne, sizeof nOne);
    }
    // The wake-up is read, so it does not fire again for what it announced.
    void Drain() const {
        uint64_t nCount = 0;
        [[maybe_unused]] const ssize_t nRead = read(m_nWake, &nCount, sizeof nCount);
    }
    // Under m_cs: what was invalidated since the last time, with its erase flag; the
    // caller owns the region.
    cairo_region_t* TakePending(bool& bErase) {
        cairo_region_t* pRegion = m_pPending;
        m_pPending = cairo_region_create();
        bErase = m_bErase;
        m_bErase = false;
        return pRegion;
    }
};

CWindowCanvas::CWindowCanvas(int nWidth, int nHeight, FPaint fnPaint)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_fnPaint(std::move(fnPaint)),
      m_pQueue(std::make_unique<CQueue>()), m_pPaneShow(cairo_region_create()),
      m_pDirty(cairo_region_create()) {
    // Without a wake-up (no file descriptors left) invalidations are only collected, and
    // the window's own frames take them.
    if (m_pQueue->m_nWake >= 0)
        m_nWakeSource = g_unix_fd_add_full(
            G_PRIORITY_HIGH_IDLE, m_pQueue->m_nWake, G_IO_IN,
            [](gint, GIOCondition, gpointer pData) -> gboolean { return OnDeliver(pData); },
            this, nullptr);
}

CWindowCanvas::~CWindowCanvas() {
    if (m_nWakeSource != 0)
        g_source_remove(m_nWakeSource);
    cairo_region_destroy(m_pDirty);
    cairo_region_destroy(m_pPaneShow);
}

GtkWidget* CWindowCanvas::MakeWidget() {
    m_pWidget = CWindowAccessible::MakeDrawnArea();
    gtk_widget_set_size_request(m_pWidget, m_nWidth, m_nHeight);
    g_signal_connect(m_pWidget, "draw", G_CALLBACK(&CWindowCanvas::OnDraw), this);
    return m_pWidget;
}

GtkWidget* CWindowCanvas::MakePane(const CIntRect& rc) {
    m_rcPane = RectIntersection(rc, CIntRect{0, 0, m_nWidth, m_nHeight});
    if (RectIsEmpty(m_rcPane) || !DisplayShowsUnbufferedPaint(gtk_widget_get_display(m_pWidget))) {
        return nullptr;
    }
    m_pPane = gtk_drawing_area_new();
    gtk_widget_set_size_request(m_pPane, m_rcPane.Width(), m_rcPane.Height());
    // The buffer is persistent and opaque: GTK's own buffer per frame would only be
    // filled with the background, painted over and copied out again.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(m_pPane, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_signal_connect(m_pPane, "draw", G_CALLBACK(&CWindowCanvas::OnDrawPane), this);
    g_signal_connect_after(m_pPane, "realize", G_CALLBACK(&CWindowCanvas::OnPaneRealize), this);
    cairo_region_destroy(m_pPaneShow);
    m_pPaneShow = cairo_region_create();
    return m_pPane;
}

void CWindowCanvas::OnPaneRealize(GtkWidget* pWidget, void*) {
    // Unbuffered painting needs a window of its own; it takes no input, so clicks and
    // moves go to the drawing area beneath as before.
    GdkWindow* pWindow = gtk_widget_get_window(pWidget);
    gdk_window_ensure_native(pWindow);
    cairo_region_t* pNone = cairo_region_create();
    GdkWindow* pTop = gtk_widget_get_window(gtk_widget_get_toplevel(pWidget));
    for (GdkWindow* p = pWindow; p != nullptr && p != pTop; p = gdk_window_get_parent(p)) {
        gdk_window_input_shape_combine_region(p, pNone, 0, 0);
    }
    cairo_region_destroy(pNone);
}

void CWindowCanvas::ForgetWidget() {
    if (m_pWidget != nullptr && m_nFrameCallback != 0)
        gtk_widget_remove_tick_callback(m_pWidget, m_nFrameCallback);
    m_nFrameCallback = 0;
    m_pWidget = nullptr;
    m_pPane = nullptr;
    m_pDevice.reset();
}

void CWindowCanvas::Invalidate(const CIntRect& rc, bool bErase) {
    const CIntRect rcClip = RectIntersection(rc, CIntRect{0, 0, m_nWidth, m_nHeight});
    if (RectIsEmpty(rcClip)) {
        return;
    }
    std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
    const cairo_rectangle_int_t area{rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height()};
    cairo_region_union_rectangle(m_pQueue->m_pPending, &area);
    m_pQueue->m_bErase = m_pQueue->m_bErase || bErase;
    if (!m_pQueue->m_bQueued && m_pQueue->m_nWake >= 0) {
        // Many invalidations before the window thread gets round to them make one pass.
        m_pQueue->Wake();
    }
}

int CWindowCanvas::OnDeliver(void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    CQueue& queue = *pCanvas->m_pQueue;
    queue.Drain();
    cairo_region_t* pRegion = nullptr;
    bool bErase = false;
    {
        std::lock_guard<std::mutex> hold(queue.m_cs);
        pRegion = queue.TakePending(bErase);
    }
    pCanvas->TakeRegion(pRegion, bErase);
    cairo_region_destroy(pRegion);
    if (!pCanvas->AskForFrame()) {
        std::lock_guard<std::mutex> hold(queue.m_cs);
        queue.m_bQueued = false;
        if (!cairo_region_is_empty(queue.m_pPending)) {
            // Invalidated again meanwhile, with the wake-up already read: wake once more.
            queue.Wake();
        }
    }
    return G_SOURCE_CONTINUE;
}

void CWindowCanvas::TakeRegion(const cairo_region_t* pRegion, bool bErase) {
    if (cairo_region_is_empty(pRegion))
        return;
    cairo_region_union(m_pDirty, pRegion);
    m_bDirtyErase = m_bDirtyErase || bErase;
}

void CWindowCanvas::TakeLatest() {
    cairo_region_t* pRegion = nullptr;
    bool bErase = false;
    {
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        // A wake-up still unread finds nothing to take and lets the next one through.
        m_pQueue->m_bQueued = false;
        pRegion = m_pQueue->TakePending(bErase);
    }
    TakeRegion(pRegion, bErase);
    cairo_region_destroy(pRegion);
}

bool CWindowCanvas::AskForFrame() {
    if (m_pWidget == nullptr)
        return false;
    // Painted at the start of the frame, so that the frame presents what changed.
    if (m_nFrameCallback == 0)
        m_nFrameCallback = gtk_widget_add_tick_callback(
            m_pWidget,
            [](GtkWidget* pWidget, GdkFrameClock* pClock, gpointer pData) -> gboolean {
                return OnFrame(pWidget, pClock, pData);
            },
            this, nullptr);
    return true;
}

int CWindowCanvas::OnFrame(GtkWidget*, GdkFrameClock*, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    pCanvas->m_nFrameCallback = 0;
    pCanvas->TakeLatest();
    // Before the first draw there is no buffer yet; that draw paints everything.
    if (pCanvas->m_pDevice != nullptr)
        pCanvas->Present(pCanvas->PaintPass());
    return G_SOURCE_REMOVE;
}

std::vector<CIntRect> CWindowCanvas::PaintPass() {
    if (cairo_region_is_empty(m_pDirty))
        return {};
    std::vector<CIntRect> rects;
    const int nRects = cairo_region_num_rectangles(m_pDirty);
    for (int i = 0; i < nRects; ++i) {
        cairo_rectangle_int_t rc;
        cairo_region_get_rectangle(m_pDirty, i, &rc);
        rects.push_back(CIntRect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height});
    }
    // An erase, asked for by any invalidation since the last pass, clears the whole
    // update region to the window's background before the picture is drawn.
    if (m_bDirtyErase) {
        for (const CIntRect& rc : rects)
            m_pDevice->FillSolid(rc, m_crBackground);
    }
    cairo_region_destroy(m_pDirty);
    m_pDirty = cairo_region_create();
    m_bDirtyErase = false;

    m_pDevice->SetClipRects(rects);
    m_fnPaint(*m_pDevice);
    m_pDevice->ResetClip();
    return m_Shown.TakeChanges(m_pDevice->GetPicture(), m_pDevice->GetScale(), rects);
}

void CWindowCanvas::Present(const std::vector<CIntRect>& changes) {
    if (changes.empty() || m_pWidget == nullptr)
        return;
    cairo_region_t* pOutside = cairo_region_create();
    for (const CIntRect& rc : changes) {
        const cairo_rectangle_int_t area{rc.left, rc.top, rc.Width(), rc.Height()};
        cairo_region_union_rectangle(pOutside, &area);
    }
    // The part under the pane is shown by the pane, the rest by the drawing area.
    if (m_pPane != nullptr) {
        const cairo_rectangle_int_t pane{m_rcPane.left, m_rcPane.top, m_rcPane.Width(),
                                         m_rcPane.Height()};
        cairo_region_t* pInside = cairo_region_copy(pOutside);
        cairo_region_intersect_rectangle(pInside, &pane);
        cairo_region_subtract_rectangle(pOutside, &pane);
        cairo_region_translate(pInside, -m_rcPane.left, -m_rcPane.top);
        // A pane out of sight is shown whole when it comes back; what it would have had
        // to show meanwhile would only cut that short.
        GdkWindow* pPaneWindow = gtk_widget_get_window(m_pPane);
        if (!cairo_region_is_empty(pInside) && pPaneWindow != nullptr &&
            gdk_window_is_viewable(pPaneWindow)) {
            cairo_region_union(m_pPaneShow, pInside);
            gtk_widget_queue_draw_region(m_pPane, pInside);
        }
        cairo_region_destroy(pInside);
    }
    if (!cairo_region_is_empty(pOutside))
        gtk_widget_queue_draw_region(m_pWidget, pOutside);
    cairo_region_destroy(pOutside);
}

int CWindowCanvas::OnDraw(GtkWidget*, cairo_t* cr, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    pCanvas->PrepareBuffer();
    pCanvas->CopyBuffer(cr, 0, 0);
    return TRUE;
}

int CWindowCanvas::OnDrawPane(GtkWidget*, cairo_t* cr, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    pCanvas->PrepareBuffer();
    // GTK hands an unbuffered paint the whole window as its clip. After a frame only what
    // changed is sent; anything else (the window shown again, say) shows all.
    if (!cairo_region_is_empty(pCanvas->m_pPaneShow)) {
        gdk_cairo_region(cr, pCanvas->m_pPaneShow);
        cairo_clip(cr);
        cairo_region_destroy(pCanvas->m_pPaneShow);
        pCanvas->m_pPaneShow = cairo_region_create();
    }
    pCanvas->CopyBuffer(cr, pCanvas->m_rcPane.left, pCanvas->m_rcPane.top);
    // Nothing else flushes the window's own surface after an unbuffered paint.
    cairo_surface_flush(cairo_get_target(cr));
    return TRUE;
}

void CWindowCanvas::PrepareBuffer() {
    const int nScale = gtk_widget_get_scale_factor(m_pWidget);
    const bool bNew = m_pDevice == nullptr || m_pDevice->GetScale() != nScale;
    if (bNew) {
        // A new buffer (first paint, or the window moved to a screen of another scale)
        // holds nothing yet: all of it is painted afresh, and all of it is news. It is an
        // ordinary image: only a few thousand pixels a frame go to the screen, and an image
        // shared with the X server would have to be waited for before each frame's drawing.
        m_pDevice = std::make_unique<CPaintDevice>(m_nWidth, m_nHeight, nScale);
        m_Shown.Forget();
        const cairo_rectangle_int_t all{0, 0, m_nWidth, m_nHeight};
        cairo_region_union_rectangle(m_pDirty, &all);
        m_bDirtyErase = true;
    }
    // The text follows the desktop's font settings as the labels do, also when the player
    // changes them (a change is taken up by the frames painted afterwards).
    m_pDevice->SetFontOptions(
        pango_cairo_context_get_font_options(gtk_widget_get_pango_context(m_pWidget)));
    // Anything still unpainted is painted now; a new buffer is drawn whole by GTK anyway.
    const std::vector<CIntRect> changes = PaintPass();
    if (!bNew)
        Present(changes);
}

void CWindowCanvas::CopyBuffer(cairo_t* cr, int nLeft, int nTop) {
    // Every pixel of the buffer is opaque (a new one is erased whole before anything else),
    // so a plain copy shows the same picture as blending it, without reading the window.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_pDevice->GetPicture(), -nLeft, -nTop);
    cairo_paint(cr);
}
