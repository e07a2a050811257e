#include "platform/gtk/WindowCanvas.h"

#include <cairo.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/gtk/WindowAccessible.h"
#include "platform/gtk/WindowDisplay.h"
#include "platform/paint/PaintDevice.h"
#include "platform/window/ZoomSteps.h"

// What the threads share: the region invalidated since the last delivery, and the wake-up
// that tells the window thread to fetch it. The game's thread only takes the lock and
// writes to the wake-up: it never calls into the main loop, whose own locks are out of
// sight of the thread checker. The wake-up's source goes with the canvas, on the window
// thread, so a delivery always finds its canvas. Once a delivery has asked for a frame,
// the wake-up stays quiet until a frame finds nothing new: each frame takes whatever came
// since the last, as the game invalidates every step, more often than the screen shows
// a frame.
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
            [](gint, GIOCondition, gpointer pData) -> gboolean { return OnDeliver(pData); }, this,
            nullptr);
}

CWindowCanvas::~CWindowCanvas() {
    if (m_nWakeSource != 0)
        g_source_remove(m_nWakeSource);
    if (m_pScaledDown != nullptr)
        cairo_surface_destroy(m_pScaledDown);
    cairo_region_destroy(m_pDirty);
    cairo_region_destroy(m_pPaneShow);
}

namespace {

// The pane's window knows its canvas while the canvas knows the pane.
constexpr char kCanvasKey[] = "tolvesk-canvas";

cairo_region_t* RegionOf(const std::vector<CIntRect>& rects) {
    cairo_region_t* pRegion = cairo_region_create();
    for (const CIntRect& rc : rects) {
        const cairo_rectangle_int_t area{rc.left, rc.top, rc.Width(), rc.Height()};
        cairo_region_union_rectangle(pRegion, &area);
    }
    return pRegion;
}

} // namespace

GtkWidget* CWindowCanvas::MakeWidget() {
    m_pWidget = CWindowAccessible::MakeDrawnArea();
    gtk_widget_set_size_request(m_pWidget, CZoomSteps::Zoomed(m_nWidth, m_nZoom),
                                CZoomSteps::Zoomed(m_nHeight, m_nZoom));
    g_signal_connect(m_pWidget, "draw", G_CALLBACK(&CWindowCanvas::OnDraw), this);
    return m_pWidget;
}

GtkWidget* CWindowCanvas::MakePane(const CIntRect& rc) {
    m_rcPane = RectIntersection(rc, CIntRect{0, 0, m_nWidth, m_nHeight});
    if (RectIsEmpty(m_rcPane) || !DisplayShowsUnbufferedPaint(gtk_widget_get_display(m_pWidget))) {
        return nullptr;
    }
    m_rcPaneShown = CZoomSteps::ZoomedRect(m_rcPane, m_nZoom);
    m_pPane = gtk_drawing_area_new();
    gtk_widget_set_size_request(m_pPane, m_rcPaneShown.Width(), m_rcPaneShown.Height());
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

void CWindowCanvas::OnPaneRealize(GtkWidget* pWidget, void* pData) {
    // Unbuffered painting needs a window of its own; it takes no input, so clicks and
    // moves go to the drawing area beneath as before.
    GdkWindow* pWindow = gtk_widget_get_window(pWidget);
    gdk_window_ensure_native(pWindow);
    g_object_set_data(G_OBJECT(pWindow), kCanvasKey, pData);
    gdk_window_set_invalidate_handler(pWindow, &CWindowCanvas::OnPaneInvalidate);
    // Before, not after, the window's own handler, which ends the signal.
    g_signal_connect(gtk_widget_get_toplevel(pWidget), "configure-event",
                     G_CALLBACK(&CWindowCanvas::OnConfigure), pData);
    cairo_region_t* pNone = cairo_region_create();
    GdkWindow* pTop = gtk_widget_get_window(gtk_widget_get_toplevel(pWidget));
    for (GdkWindow* p = pWindow; p != nullptr && p != pTop; p = gdk_window_get_parent(p)) {
        gdk_window_input_shape_combine_region(p, pNone, 0, 0);
    }
    cairo_region_destroy(pNone);
}

void CWindowCanvas::OnPaneInvalidate(GdkWindow* pWindow, cairo_region_t*) {
    auto* pCanvas = static_cast<CWindowCanvas*>(g_object_get_data(G_OBJECT(pWindow), kCanvasKey));
    if (pCanvas == nullptr || pCanvas->m_bPresenting)
        return;
    // A paint that shows only the last changes would leave the rest of what was exposed
    // as the screen had it (seen after a box closed over the window, and on uncovering).
    const cairo_rectangle_int_t all{0, 0, pCanvas->m_rcPaneShown.Width(),
                                    pCanvas->m_rcPaneShown.Height()};
    cairo_region_union_rectangle(pCanvas->m_pPaneShow, &all);
}

// What is drawn on the pane in the frames that move or resize the window (a zoom) does
// not all reach the screen (seen on Xvfb): the pane is painted whole until that is over.
int CWindowCanvas::OnConfigure(GtkWidget*, GdkEvent*, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    if (pCanvas->m_pPane != nullptr) {
        constexpr int64_t kSettlingFrames = 2;
        pCanvas->m_nPaneWholeUntil =
            gdk_frame_clock_get_frame_counter(gtk_widget_get_frame_clock(pCanvas->m_pPane)) +
            kSettlingFrames;
        gtk_widget_queue_draw(pCanvas->m_pPane);
    }
    return FALSE;
}

void CWindowCanvas::ForgetWidget() {
    if (m_pWidget != nullptr && m_nFrameCallback != 0)
        gtk_widget_remove_tick_callback(m_pWidget, m_nFrameCallback);
    m_nFrameCallback = 0;
    {
        // No frame is coming: the next invalidation wakes the window thread.
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        m_pQueue->m_bQueued = false;
    }
    if (m_pPane != nullptr) {
        if (GdkWindow* pWindow = gtk_widget_get_window(m_pPane)) {
            gdk_window_set_invalidate_handler(pWindow, nullptr);
            g_object_set_data(G_OBJECT(pWindow), kCanvasKey, nullptr);
        }
    }
    m_pWidget = nullptr;
    m_pPane = nullptr;
    m_pDevice.reset();
    if (m_pScaledDown != nullptr) {
        cairo_surface_destroy(m_pScaledDown);
        m_pScaledDown = nullptr;
    }
}

void CWindowCanvas::SetZoom(int nZoom) {
    if (nZoom == m_nZoom) {
        return;
    }
    m_nZoom = nZoom;
    m_rcPaneShown = CZoomSteps::ZoomedRect(m_rcPane, m_nZoom);
    // The next draw makes the buffer for the zoom and paints all of it; frames until
    // then have nothing to paint into.
    m_pDevice.reset();
    if (m_pScaledDown != nullptr) {
        cairo_surface_destroy(m_pScaledDown);
        m_pScaledDown = nullptr;
    }
    if (m_pWidget != nullptr) {
        gtk_widget_set_size_request(m_pWidget, CZoomSteps::Zoomed(m_nWidth, m_nZoom),
                                    CZoomSteps::Zoomed(m_nHeight, m_nZoom));
        gtk_widget_queue_draw(m_pWidget);
    }
    if (m_pPane != nullptr) {
        gtk_widget_set_size_request(m_pPane, m_rcPaneShown.Width(), m_rcPaneShown.Height());
        gtk_widget_queue_draw(m_pPane);
    }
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

bool CWindowCanvas::TakeLatest() {
    cairo_region_t* pRegion = nullptr;
    bool bErase = false;
    bool bNews = false;
    {
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        pRegion = m_pQueue->TakePending(bErase);
        // While frames keep finding something to paint, the next frame takes what comes
        // and the wake-up stays quiet; a frame with nothing lets the next one through. A
        // wake-up still unread finds nothing to take.
        bNews = !cairo_region_is_empty(pRegion) || !cairo_region_is_empty(m_pDirty);
        m_pQueue->m_bQueued = bNews;
    }
    TakeRegion(pRegion, bErase);
    cairo_region_destroy(pRegion);
    return bNews;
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
    // During a game every frame has news: the clock keeps ticking, and the game's steps
    // wake nobody.
    if (!pCanvas->TakeLatest()) {
        pCanvas->m_nFrameCallback = 0;
        return G_SOURCE_REMOVE;
    }
    pCanvas->Refresh(EFrom::kFrame);
    return G_SOURCE_CONTINUE;
}

int CWindowCanvas::PaintScale() const {
    const int nZoomedScale = m_nZoom * gtk_widget_get_scale_factor(m_pWidget);
    return (nZoomedScale + CZoomSteps::kNormal - 1) / CZoomSteps::kNormal;
}

void CWindowCanvas::Refresh(EFrom eFrom) {
    const int nWindowScale = gtk_widget_get_scale_factor(m_pWidget);
    const int nScale = PaintScale();
    const bool bNew = m_pDevice == nullptr || m_pDevice->GetScale() != nScale;
    if (bNew) {
        // Before the first draw, after a zoom or on a screen of another scale, the draw
        // that follows makes the buffer and paints all of it.
        if (eFrom == EFrom::kFrame)
            return;
        // A new buffer holds nothing yet: all of it is painted afresh, and all of it is
        // news. It is an ordinary image: only a few thousand pixels a frame go to the
        // screen, and an image shared with the X server would have to be waited for
        // before each frame's drawing.
        m_pDevice = std::make_unique<CPaintDevice>(m_nWidth, m_nHeight, nScale);
        const cairo_rectangle_int_t all{0, 0, m_nWidth, m_nHeight};
        cairo_region_union_rectangle(m_pDirty, &all);
        m_bDirtyErase = true;
        if (m_pScaledDown != nullptr) {
            cairo_surface_destroy(m_pScaledDown);
            m_pScaledDown = nullptr;
        }
        if (nScale * CZoomSteps::kNormal != m_nZoom * nWindowScale) {
            m_pScaledDown = cairo_image_surface_create(
                CAIRO_FORMAT_ARGB32, CZoomSteps::Zoomed(m_nWidth, m_nZoom) * nWindowScale,
                CZoomSteps::Zoomed(m_nHeight, m_nZoom) * nWindowScale);
            cairo_surface_set_device_scale(m_pScaledDown, nWindowScale, nWindowScale);
        }
    }
    // The text follows the desktop's font settings as the labels do, also when the player
    // changes them (a change is taken up by the frames painted afterwards).
    m_pDevice->SetFontOptions(
        pango_cairo_context_get_font_options(gtk_widget_get_pango_context(m_pWidget)));
    const std::vector<CIntRect> changes = PaintPass();
    if (m_pScaledDown != nullptr)
        ScaleDown(changes);
    if (!bNew) {
        Present(changes, eFrom);
    } else if (m_pPane != nullptr) {
        // GTK draws the area whole after such a change; the pane shows all at its draw.
        const cairo_rectangle_int_t all{0, 0, m_rcPaneShown.Width(), m_rcPaneShown.Height()};
        cairo_region_union_rectangle(m_pPaneShow, &all);
    }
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
    // The game draws its whole picture each time; only what differs from the last frame
    // is drawn into the buffer and shown. An erase, asked for by any invalidation since
    // the last pass, clears the whole update region to the window's background first.
    m_pDevice->BeginFrame();
    if (m_bDirtyErase) {
        for (const CIntRect& rc : rects)
            m_pDevice->FillSolid(rc, m_crBackground);
    }
    cairo_region_destroy(m_pDirty);
    m_pDirty = cairo_region_create();
    m_bDirtyErase = false;
    m_fnPaint(*m_pDevice);
    return m_pDevice->EndFrame(rects);
}

CIntRect CWindowCanvas::ShownRect(const CIntRect& rc) const {
    CIntRect rcShown = CZoomSteps::CoveringRect(rc, m_nZoom);
    if (m_pScaledDown != nullptr) {
        constexpr int kBlend = 2;
        rcShown = RectInflated(rcShown, kBlend, kBlend);
    }
    return RectIntersection(rcShown, CIntRect{0, 0, CZoomSteps::Zoomed(m_nWidth, m_nZoom),
                                              CZoomSteps::Zoomed(m_nHeight, m_nZoom)});
}

void CWindowCanvas::ScaleDown(const std::vector<CIntRect>& rects) {
    if (rects.empty())
        return;
    cairo_t* pScaled = cairo_create(m_pScaledDown);
    for (const CIntRect& rc : rects) {
        const CIntRect rcShown = ShownRect(rc);
        cairo_rectangle(pScaled, rcShown.left, rcShown.top, rcShown.Width(), rcShown.Height());
    }
    cairo_clip(pScaled);
    const double dZoom = m_nZoom / double{CZoomSteps::kNormal};
    cairo_scale(pScaled, dZoom, dZoom);
    cairo_set_source_surface(pScaled, m_pDevice->GetPicture(), 0, 0);
    // Bilinear: it looks as smooth here as a box filter over the larger picture's pixels
    // and costs a fifth of its CPU during a game. The edges repeat rather than fade.
    cairo_pattern_set_filter(cairo_get_source(pScaled), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(pScaled), CAIRO_EXTEND_PAD);
    cairo_set_operator(pScaled, CAIRO_OPERATOR_SOURCE);
    cairo_paint(pScaled);
    cairo_destroy(pScaled);
    cairo_surface_flush(m_pScaledDown);
}

void CWindowCanvas::Present(const std::vector<CIntRect>& changes, EFrom eFrom) {
    if (changes.empty() || m_pWidget == nullptr)
        return;
    std::vector<CIntRect> shown;
    shown.reserve(changes.size());
    for (const CIntRect& rc : changes)
        shown.push_back(ShownRect(rc));
    cairo_region_t* pOutside = RegionOf(shown);
    m_bPresenting = true;
    // The part under the pane is shown by the pane, the rest by the drawing area.
    if (m_pPane != nullptr) {
        const cairo_rectangle_int_t pane{m_rcPaneShown.left, m_rcPaneShown.top,
                                         m_rcPaneShown.Width(), m_rcPaneShown.Height()};
        cairo_region_t* pInside = cairo_region_copy(pOutside);
        cairo_region_intersect_rectangle(pInside, &pane);
        cairo_region_subtract_rectangle(pOutside, &pane);
        cairo_region_translate(pInside, -m_rcPaneShown.left, -m_rcPaneShown.top);
        // A pane out of sight is shown whole when it comes back; what it would have had
        // to show meanwhile would only cut that short. The pane being drawn shows it now.
        GdkWindow* pPaneWindow = gtk_widget_get_window(m_pPane);
        if (!cairo_region_is_empty(pInside) && pPaneWindow != nullptr &&
            gdk_window_is_viewable(pPaneWindow)) {
            cairo_region_union(m_pPaneShow, pInside);
            if (eFrom != EFrom::kPane)
                gtk_widget_queue_draw_region(m_pPane, pInside);
        }
        cairo_region_destroy(pInside);
    }
    if (!cairo_region_is_empty(pOutside))
        gtk_widget_queue_draw_region(m_pWidget, pOutside);
    m_bPresenting = false;
    cairo_region_destroy(pOutside);
}

int CWindowCanvas::OnDraw(GtkWidget*, cairo_t* cr, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    pCanvas->Refresh(EFrom::kArea);
    pCanvas->CopyBuffer(cr, 0, 0);
    return TRUE;
}

int CWindowCanvas::OnDrawPane(GtkWidget*, cairo_t* cr, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    pCanvas->Refresh(EFrom::kPane);
    if (gdk_frame_clock_get_frame_counter(gtk_widget_get_frame_clock(pCanvas->m_pPane)) <=
        pCanvas->m_nPaneWholeUntil) {
        const cairo_rectangle_int_t all{0, 0, pCanvas->m_rcPaneShown.Width(),
                                        pCanvas->m_rcPaneShown.Height()};
        cairo_region_union_rectangle(pCanvas->m_pPaneShow, &all);
        gtk_widget_queue_draw(pCanvas->m_pPane); // and again in the next frame
    }
    // GTK hands an unbuffered paint the whole window as its clip. After a frame only what
    // changed is sent; anything else (the window shown again, say) shows all.
    if (!cairo_region_is_empty(pCanvas->m_pPaneShow)) {
        gdk_cairo_region(cr, pCanvas->m_pPaneShow);
        cairo_clip(cr);
        cairo_region_destroy(pCanvas->m_pPaneShow);
        pCanvas->m_pPaneShow = cairo_region_create();
    }
    pCanvas->CopyBuffer(cr, pCanvas->m_rcPaneShown.left, pCanvas->m_rcPaneShown.top);
    // Nothing else flushes the window's own surface after an unbuffered paint.
    cairo_surface_flush(cairo_get_target(cr));
    return TRUE;
}

void CWindowCanvas::CopyBuffer(cairo_t* cr, int nLeft, int nTop) {
    // Every pixel of the buffer is opaque (a new one is erased whole before anything else),
    // so a plain copy shows the same picture as blending it, without reading the window.
    // The painted buffer's unit is a client pixel, the scaled-down one's a shown pixel;
    // either way one pixel of the buffer is one of the window's.
    const bool bScaledDown = m_pScaledDown != nullptr;
    cairo_surface_t* pBuffer = bScaledDown ? m_pScaledDown : m_pDevice->GetPicture();
    const double dShownPerUnit = bScaledDown ? 1.0 : m_nZoom / double{CZoomSteps::kNormal};
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, dShownPerUnit, dShownPerUnit);
    cairo_set_source_surface(cr, pBuffer, -nLeft / dShownPerUnit, -nTop / dShownPerUnit);
    cairo_paint(cr);
}
