#include "platform/gtk/WindowCanvas.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <mutex>
#include <vector>

#include "platform/PaintDevice.h"
#include "platform/gtk/WindowAccessible.h"
#include "support/ThreadChecker.h"

// What the threads share: the region invalidated since the last delivery. The canvas
// may be gone when a delivery runs; it then finds no canvas and does nothing.
struct CWindowCanvas::CQueue {
    std::mutex m_cs;
    cairo_region_t* m_pPending = cairo_region_create();
    bool m_bErase = false;
    bool m_bQueued = false;
    CWindowCanvas* m_pCanvas = nullptr;

    ~CQueue() { cairo_region_destroy(m_pPending); }
};

CWindowCanvas::CWindowCanvas(int nWidth, int nHeight, FPaint fnPaint)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_fnPaint(std::move(fnPaint)),
      m_pQueue(std::make_shared<CQueue>()), m_pDirty(cairo_region_create()) {
    m_pQueue->m_pCanvas = this;
}

CWindowCanvas::~CWindowCanvas() {
    {
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        m_pQueue->m_pCanvas = nullptr;
    }
    cairo_region_destroy(m_pDirty);
}

GtkWidget* CWindowCanvas::MakeWidget() {
    m_pWidget = CWindowAccessible::MakeDrawnArea();
    gtk_widget_set_size_request(m_pWidget, m_nWidth, m_nHeight);
    g_signal_connect(m_pWidget, "draw", G_CALLBACK(&CWindowCanvas::OnDraw), this);
    return m_pWidget;
}

void CWindowCanvas::ForgetWidget() {
    m_pWidget = nullptr;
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
    if (!m_pQueue->m_bQueued) {
        // Many invalidations before the window thread gets round to them make one pass.
        m_pQueue->m_bQueued = true;
        auto* pDelivery = new std::shared_ptr<CQueue>(m_pQueue);
        MarkHandedOver(pDelivery);
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &CWindowCanvas::OnDeliver, pDelivery,
                        &CWindowCanvas::OnDelivered);
    }
}

void CWindowCanvas::OnDelivered(void* pData) {
    MarkTakenOver(pData);
    delete static_cast<std::shared_ptr<CQueue>*>(pData);
}

int CWindowCanvas::OnDeliver(void* pData) {
    MarkTakenOver(pData);
    CQueue& queue = **static_cast<std::shared_ptr<CQueue>*>(pData);
    cairo_region_t* pRegion = nullptr;
    bool bErase = false;
    CWindowCanvas* pCanvas = nullptr;
    {
        std::lock_guard<std::mutex> hold(queue.m_cs);
        queue.m_bQueued = false;
        pCanvas = queue.m_pCanvas;
        pRegion = queue.m_pPending;
        queue.m_pPending = cairo_region_create();
        bErase = queue.m_bErase;
        queue.m_bErase = false;
    }
    // The canvas is only destroyed on this thread, so it cannot go while this runs.
    if (pCanvas != nullptr) {
        pCanvas->TakeUpdate(pRegion, bErase);
    }
    cairo_region_destroy(pRegion);
    return G_SOURCE_REMOVE;
}

void CWindowCanvas::TakeUpdate(const cairo_region_t* pRegion, bool bErase) {
    cairo_region_union(m_pDirty, pRegion);
    m_bDirtyErase = m_bDirtyErase || bErase;
    if (m_pWidget != nullptr) {
        gtk_widget_queue_draw_region(m_pWidget, pRegion);
    }
}

int CWindowCanvas::OnDraw(GtkWidget*, cairo_t* cr, void* pData) {
    static_cast<CWindowCanvas*>(pData)->Paint(cr);
    return TRUE;
}

void CWindowCanvas::Paint(cairo_t* cr) {
    const int nScale = gtk_widget_get_scale_factor(m_pWidget);
    if (m_pDevice == nullptr || m_pDevice->GetScale() != nScale) {
        // A new buffer (first paint, or the window moved to a screen of another scale)
        // holds nothing yet: all of it is painted afresh.
        m_pDevice = std::make_unique<CPaintDevice>(m_nWidth, m_nHeight, nScale);
        const cairo_rectangle_int_t all{0, 0, m_nWidth, m_nHeight};
        cairo_region_union_rectangle(m_pDirty, &all);
        m_bDirtyErase = true;
    }
    if (!cairo_region_is_empty(m_pDirty)) {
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
    cairo_surface_flush(m_pDevice->GetSurface());
    cairo_set_source_surface(cr, m_pDevice->GetSurface(), 0, 0);
    cairo_paint(cr);
}
