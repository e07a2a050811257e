// The inside of a window host: the frame window, its timers and the events it routes to
// the window's handlers. The controls and the caption are objects of their own.
// Window thread only.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>

#include "platform/gtk/WindowAccessible.h"
#include "platform/gtk/WindowCanvas.h"
#include "platform/gtk/WindowCaption.h"
#include "platform/gtk/WindowControls.h"
#include "platform/gtk/WindowHost.h"

struct CWindowHost::CImpl {
    struct CTimer {
        CImpl* m_pImpl;
        int m_nId;
    };

    CWindowHost* m_pHost = nullptr;
    CWindowHost* m_pOwner = nullptr;
    const CWindowTemplate* m_pLayout = nullptr;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    int m_nZoom = 100;
    std::unique_ptr<CWindowControls> m_pControls;
    std::unique_ptr<CWindowCanvas> m_pCanvas;
    std::unique_ptr<CWindowAccessible> m_pAccessible;
    const CWindowIcon* m_pSmallIcon = nullptr;
    const CWindowIcon* m_pBigIcon = nullptr;

    // While the window is shown.
    GtkWidget* m_pWindow = nullptr;
    GtkWidget* m_pCanvasWidget = nullptr;
    std::unique_ptr<CWindowCaption> m_pCaption;
    GtkWidget* m_pShortcuts = nullptr; // the list of controls, while it is open
    std::map<int, guint> m_Timers;
    GMainLoop* m_pLoop = nullptr;
    bool m_bEnded = false;
    int m_nResult = 0;

    void Build();
    void BuildFrame();
    void BuildClientArea();
    void ConnectEvents();
    void Destroy();
    void RefreshIcons();
    void PressDrawnItem(const CDrawnItem& item);
    bool OnKey(const GdkEventKey* pEvent);
    bool PassKey(const GdkEventKey* pEvent);
    static EKey KeyOf(guint nKeyval);
    void ShowShortcuts(const CShortcutList& list);
    // The largest zoom at which the window fits the work area of its screen.
    int GetLargestZoom();
    void ApplyZoom();
    // The client pixel under a point of the zoomed client area; false outside it.
    bool ToClient(double x, double y, int& nX, int& nY) const;

    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* pEvent, gpointer pData);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* pEvent, gpointer pData);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* pEvent, gpointer pData);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* pEvent, gpointer pData);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer pData);
    static void OnScaleFactor(GObject*, GParamSpec*, gpointer pData);
    static gboolean OnTimerTick(gpointer pData);
    static void OnTimerGone(gpointer pData);
};
