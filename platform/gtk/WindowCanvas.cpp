#include "platform/gtk/WindowCanvas.h"

#include <cairo.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/paint/PaintDevice.h"
#include "platform/window/ZoomSteps.h"
#include "platform/gtk/WindowAccessible.h"
#include "platform/gtk/WindowDisplay.h"

// What the threads share: the region invalidated since the last delivery, and the wake-up
// that tells the window thread to fetch it. The game's thread only takes the lock and
// writes to the wake-up: it never calls into the main loop, whose own locks are out of
// sight of the thread checker. The wake-up's source goes with the canvas, on the window
// thread, so a delivery always finds its canvas. Once a delivery has asked for a paint, the wake-up stays
// quiet until that paint, which takes whatever came since: the game invalidates every
// step, more often than the screen shows a frame, and a wake-up between two frames
// would only ask again for the paint already asked for.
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
    // the window's own repaints take them.
    if (m_pQueue->m_nWake >= 0)
        m_nWakeSource = g_unix_fd_add_full(
            G_PRIORITY_HIGH_IDLE, m_pQueue->m_nWake, G_IO_IN,
            [](gint, GIOCondition, gpointer pData) -> gboolean { return OnDeliver(pData); },
            this, nullptr);
}

CWindowCanvas::~CWindowCanvas() {
    if (m_nWakeSource != 0)
        g_source_remove(m_nWakeSource);
    if (m_pScaledDown != nullptr)
        cairo_surface_destroy(m_pScaledDown);
    cairo_region_destroy(m_pDirty);
    cairo_region_destroy(m_pPaneShow);
}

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
    if (m_pScaledDown != nullptr) {
        cairo_surface_destroy(m_pScaledDown);
        m_pScaledDown = nullptr;
    }
    m_rcPaneShown = CZoomSteps::ZoomedRect(m_rcPane, m_nZoom);
    if (m_pWidget != nullptr) {
        gtk_widget_set_size_request(m_pWidget, CZoomSteps::Zoomed(m_nWidth, m_nZoom),
                                    CZoomSteps::Zoomed(m_nHeight, m_nZoom));
    }
    if (m_pPane != nullptr) {
        gtk_widget_set_size_request(m_pPane, m_rcPaneShown.Width(), m_rcPaneShown.Height());
    }
    const cairo_rectangle_int_t all{0, 0, m_nWidth, m_nHeight};
    cairo_region_t* pAll = cairo_region_create_rectangle(&all);
    TakeUpdate(pAll, true, false);
    cairo_region_destroy(pAll);
}

CIntRect CWindowCanvas::ShownRect(const CIntRect& rc) const {
    CIntRect rcShown = CZoomSteps::CoveringRect(rc, m_nZoom);
    if (m_nZoom % CZoomSteps::kNormal != 0) {
        constexpr int kBlend = 2;
        rcShown = RectInflated(rcShown, kBlend, kBlend);
    }
    return RectIntersection(rcShown, CIntRect{0, 0, CZoomSteps::Zoomed(m_nWidth, m_nZoom),
                                              CZoomSteps::Zoomed(m_nHeight, m_nZoom)});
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
    const bool bAsked =
        !cairo_region_is_empty(pRegion) && pCanvas->TakeUpdate(pRegion, bErase, false);
    cairo_region_destroy(pRegion);
    if (!bAsked) {
        std::lock_guard<std::mutex> hold(queue.m_cs);
        queue.m_bQueued = false;
        if (!cairo_region_is_empty(queue.m_pPending)) {
            // Invalidated again meanwhile, with the wake-up already read: wake once more.
            queue.Wake();
        }
    }
    return G_SOURCE_CONTINUE;
}

void CWindowCanvas::TakeLatest(bool bPaintingPane) {
    cairo_region_t* pRegion = nullptr;
    bool bErase = false;
    {
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        // Without a wake-up nothing is queued, and what was collected is taken here.
        if (!m_pQueue->m_bQueued && cairo_region_is_empty(m_pQueue->m_pPending)) {
            return;
        }
        // A wake-up still unread finds nothing to take and lets the next one through.
        m_pQueue->m_bQueued = false;
        pRegion = m_pQueue->TakePending(bErase);
    }
    if (!cairo_region_is_empty(pRegion)) {
        TakeUpdate(pRegion, bErase, bPaintingPane);
    }
    cairo_region_destroy(pRegion);
}

bool CWindowCanvas::TakeUpdate(const cairo_region_t* pRegion, bool bErase, bool bPaintingPane) {
    cairo_region_union(m_pDirty, pRegion);
    m_bDirtyErase = m_bDirtyErase || bErase;
    // GTK is asked for the pixels shown, which the zoom makes more.
    cairo_region_t* pShown = cairo_region_create();
    const int nRects = cairo_region_num_rectangles(pRegion);
    for (int i = 0; i < nRects; ++i) {
        cairo_rectangle_int_t rc;
        cairo_region_get_rectangle(pRegion, i, &rc);
        const CIntRect rcShown = ShownRect(CIntRect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height});
        const cairo_rectangle_int_t shown{rcShown.left, rcShown.top, rcShown.Width(),
                                          rcShown.Height()};
        cairo_region_union_rectangle(pShown, &shown);
    }
    const bool bAsked = AskForPaints(pShown, bPaintingPane);
    cairo_region_destroy(pShown);
    return bAsked;
}

bool CWindowCanvas::AskForPaints(const cairo_region_t* pRegion, bool bPaintingPane) {
    if (m_pPane == nullptr) {
        if (m_pWidget != nullptr) {
            gtk_widget_queue_draw_region(m_pWidget, pRegion);
            return true;
        }
        return false;
    }
    // The part under the pane is shown by the pane, the rest by the drawing area.
    const cairo_rectangle_int_t pane{m_rcPaneShown.left, m_rcPaneShown.top, m_rcPaneShown.Width(),
                                     m_rcPaneShown.Height()};
    bool bAsked = false;
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(pRegion, &extents);
    const CIntRect rcExtents{extents.x, extents.y, extents.x + extents.width,
                             extents.y + extents.height};
    // During a game every update lies under the pane: nothing to split off for the area.
    if (RectIntersection(rcExtents, m_rcPaneShown) != rcExtents) {
        cairo_region_t* pOutside = cairo_region_copy(pRegion);
        cairo_region_subtract_rectangle(pOutside, &pane);
        if (m_pWidget != nullptr && !cairo_region_is_empty(pOutside)) {
            gtk_widget_queue_draw_region(m_pWidget, pOutside);
            bAsked = true;
        }
        cairo_region_destroy(pOutside);
    }
    cairo_region_t* pInside = cairo_region_copy(pRegion);
    cairo_region_intersect_rectangle(pInside, &pane);
    cairo_region_translate(pInside, -m_rcPaneShown.left, -m_rcPaneShown.top);
    if (!cairo_region_is_empty(pInside)) {
        cairo_region_union(m_pPaneShow, pInside);
        // The pane being painted shows it in this very paint.
        if (!bPaintingPane) {
            gtk_widget_queue_draw_region(m_pPane, pInside);
            bAsked = true;
        }
    }
    cairo_region_destroy(pInside);
    return bAsked;
}

int CWindowCanvas::OnDraw(GtkWidget*, cairo_t* cr, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    // What came since lies outside this paint's clip: it is asked for again, for the next.
    pCanvas->TakeLatest(false);
    pCanvas->Paint(cr, 0, 0);
    return TRUE;
}

int CWindowCanvas::OnDrawPane(GtkWidget*, cairo_t* cr, void* pData) {
    auto* pCanvas = static_cast<CWindowCanvas*>(pData);
    pCanvas->TakeLatest(true);
    if (gdk_frame_clock_get_frame_counter(gtk_widget_get_frame_clock(pCanvas->m_pPane)) <=
        pCanvas->m_nPaneWholeUntil) {
        const cairo_rectangle_int_t all{0, 0, pCanvas->m_rcPaneShown.Width(),
                                        pCanvas->m_rcPaneShown.Height()};
        cairo_region_union_rectangle(pCanvas->m_pPaneShow, &all);
        gtk_widget_queue_draw(pCanvas->m_pPane); // and again in the next frame
    }
    // GTK hands an unbuffered paint the whole window as its clip. After an invalidation
    // only what it touched is sent; anything else (the window shown again, say) shows all.
    if (!cairo_region_is_empty(pCanvas->m_pPaneShow)) {
        gdk_cairo_region(cr, pCanvas->m_pPaneShow);
        cairo_clip(cr);
        cairo_region_destroy(pCanvas->m_pPaneShow);
        pCanvas->m_pPaneShow = cairo_region_create();
    }
    pCanvas->Paint(cr, pCanvas->m_rcPaneShown.left, pCanvas->m_rcPaneShown.top);
    // Nothing else flushes the window's own surface after an unbuffered paint.
    cairo_surface_flush(cairo_get_target(cr));
    return TRUE;
}

std::unique_ptr<CPaintDevice> CWindowCanvas::MakeDevice(cairo_surface_t* pTarget, int nScale) {
    // An image like the window's own lives in shared memory with the X server, so the
    // picture goes to the screen straight from the buffer, with no copy into an upload
    // pool on the way. Anywhere else it is an ordinary image in memory.
    cairo_surface_t* pSurface = cairo_surface_create_similar_image(
        pTarget, CAIRO_FORMAT_ARGB32, m_nWidth * nScale, m_nHeight * nScale);
    if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_data(pSurface) == nullptr) {
        cairo_surface_destroy(pSurface);
        return std::make_unique<CPaintDevice>(m_nWidth, m_nHeight, nScale);
    }
    // Shared memory may come back from an earlier image: a device starts transparent.
    cairo_t* pClear = cairo_create(pSurface);
    cairo_set_operator(pClear, CAIRO_OPERATOR_CLEAR);
    cairo_paint(pClear);
    cairo_destroy(pClear);
    return std::make_unique<CPaintDevice>(pSurface, m_nWidth, m_nHeight, nScale);
}

void CWindowCanvas::Paint(cairo_t* cr, int nLeft, int nTop) {
    const int nWindowScale = gtk_widget_get_scale_factor(m_pWidget);
    // The picture is painted at the whole scale at or above the zoomed window's; in
    // between it is scaled down to the window's.
    const int nZoomedScale = m_nZoom * nWindowScale;
    const int nScale = (nZoomedScale + CZoomSteps::kNormal - 1) / CZoomSteps::kNormal;
    const bool bWholeScale = nScale * CZoomSteps::kNormal == nZoomedScale;
    if (m_pDevice == nullptr || m_pDevice->GetScale() != nScale) {
        // A new buffer (first paint, or the window moved to a screen of another scale)
        // holds nothing yet: all of it is painted afresh.
        m_pDevice = MakeDevice(cairo_get_target(cr), nScale);
        const cairo_rectangle_int_t all{0, 0, m_nWidth, m_nHeight};
        cairo_region_union_rectangle(m_pDirty, &all);
        m_bDirtyErase = true;
    }
    // The text follows the desktop's font settings as the labels do, also when the player
    // changes them (a change is taken up by the frames painted afterwards).
    m_pDevice->SetFontOptions(
        pango_cairo_context_get_font_options(gtk_widget_get_pango_context(m_pWidget)));
    std::vector<CIntRect> rects;
    if (!cairo_region_is_empty(m_pDirty)) {
        const int nRects = cairo_region_num_rectangles(m_pDirty);
        for (int i = 0; i < nRects; ++i) {
            cairo_rectangle_int_t rc;
            cairo_region_get_rectangle(m_pDirty, i, &rc);
            rects.push_back(CIntRect{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height});
        }
        // An erase, asked for by any invalidation since the last pass, clears the whole
        // update region to the window's background before the picture is drawn.
        if (m_bDirtyErase) {
            for (const CIntRect& rc : rects) {
                m_pDevice->FillSolid(rc, m_crBackground);
            }
        }
        cairo_region_destroy(m_pDirty);
        m_pDirty = cairo_region_create();
        m_bDirtyErase = false;

        m_pDevice->SetClipRects(rects);
        m_fnPaint(*m_pDevice);
        m_pDevice->ResetClip();
    }
    if (!bWholeScale) {
        ScaleDown(rects, cairo_get_target(cr), nWindowScale);
    }
    cairo_surface_t* pBuffer = bWholeScale ? m_pDevice->GetPicture() : m_pScaledDown;
    cairo_surface_flush(pBuffer);
    // Every pixel of the buffer is opaque (a new one is erased whole before anything else),
    // so a plain copy shows the same picture as blending it, without reading the window.
    // The painted buffer's unit is a client pixel, the scaled-down one's a shown pixel;
    // either way one pixel of the buffer is one of the window's.
    const double dShownPerUnit = bWholeScale ? m_nZoom / double{CZoomSteps::kNormal} : 1.0;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, dShownPerUnit, dShownPerUnit);
    cairo_set_source_surface(cr, pBuffer, -nLeft / dShownPerUnit, -nTop / dShownPerUnit);
    cairo_paint(cr);
}

void CWindowCanvas::ScaleDown(std::vector<CIntRect> rects, cairo_surface_t* pTarget,
                              int nWindowScale) {
    double dScale = 0.0;
    if (m_pScaledDown != nullptr) {
        cairo_surface_get_device_scale(m_pScaledDown, &dScale, nullptr);
    }
    // Made anew for a zoom (SetZoom lets the old one go) or a window scale: all of the
    // painted picture is scaled down into it.
    if (dScale != nWindowScale) {
        if (m_pScaledDown != nullptr) {
            cairo_surface_destroy(m_pScaledDown);
        }
        const int nWidth = CZoomSteps::Zoomed(m_nWidth, m_nZoom) * nWindowScale;
        const int nHeight = CZoomSteps::Zoomed(m_nHeight, m_nZoom) * nWindowScale;
        m_pScaledDown =
            cairo_surface_create_similar_image(pTarget, CAIRO_FORMAT_ARGB32, nWidth, nHeight);
        if (cairo_surface_status(m_pScaledDown) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_pScaledDown);
            m_pScaledDown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight);
        }
        cairo_surface_set_device_scale(m_pScaledDown, nWindowScale, nWindowScale);
        rects.assign(1, CIntRect{0, 0, m_nWidth, m_nHeight});
    }
    if (rects.empty()) {
        return;
    }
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
}
