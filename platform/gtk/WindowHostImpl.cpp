#include "platform/gtk/WindowHostImpl.h"

#include "platform/window/WindowTemplate.h"
#include "platform/window/ZoomSteps.h"
#include "platform/gtk/WindowShortcuts.h"
#include "platform/gtk/WindowStyle.h"

void CWindowHost::CImpl::Build() {
    InstallWindowStyles();
    BuildFrame();
    m_pCaption = std::make_unique<CWindowCaption>(
        m_pWindow, *m_pLayout, [this](int nCommand) { m_pHost->OnSysCommand(nCommand); });
    BuildClientArea();
    ConnectEvents();
}

// The top-level window: its title, its owner and how the desktop should treat it.
void CWindowHost::CImpl::BuildFrame() {
    const CWindowTemplate& layout = *m_pLayout;
    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_pWindow), layout.m_strCaption.c_str());
    gtk_window_set_resizable(GTK_WINDOW(m_pWindow), FALSE);
    if (m_pOwner != nullptr && m_pOwner->m_pImpl->m_pWindow != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(m_pWindow),
                                     GTK_WINDOW(m_pOwner->m_pImpl->m_pWindow));
        gtk_window_set_position(GTK_WINDOW(m_pWindow), GTK_WIN_POS_CENTER_ON_PARENT);
        gtk_window_set_modal(GTK_WINDOW(m_pWindow), TRUE);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(m_pWindow), TRUE);
    }
    gtk_window_set_type_hint(GTK_WINDOW(m_pWindow), layout.m_bAppWindow
                                                        ? GDK_WINDOW_TYPE_HINT_NORMAL
                                                        : GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_pWindow), !layout.m_bAppWindow);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_pWindow),
                                DialogFontClass(layout).c_str());
    // A box that stays out of the task bar is a dialog to screen readers as well.
    if (!layout.m_bAppWindow) {
        atk_object_set_role(gtk_widget_get_accessible(m_pWindow), ATK_ROLE_DIALOG);
    }
}

// The client area: the painted canvas under the visible controls.
void CWindowHost::CImpl::BuildClientArea() {
    m_pCanvasWidget = m_pCanvas->MakeWidget();
    m_pAccessible->Bind(m_pCanvasWidget, m_pLayout->m_strCaption);
    gtk_widget_set_can_focus(m_pCanvasWidget, TRUE);
    gtk_widget_add_events(m_pCanvasWidget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                               GDK_POINTER_MOTION_MASK);
    GtkWidget* pOverlay = m_pControls->Build(m_pCanvasWidget);
    gtk_container_add(GTK_CONTAINER(m_pWindow), pOverlay);
    // Below the lowest control the picture has a pane of its own, drawn straight to the
    // screen, where the display allows (X11); elsewhere the canvas shows all of it.
    const CIntRect rcPane{0, m_pControls->GetShownBottom(), m_nClientWidth, m_nClientHeight};
    if (GtkWidget* pPane = m_pCanvas->MakePane(rcPane)) {
        m_pControls->AddPassive(pOverlay, pPane, rcPane);
    }

    GdkRGBA rgba;
    if (gtk_style_context_lookup_color(gtk_widget_get_style_context(m_pWindow), "theme_bg_color",
                                       &rgba)) {
        m_pCanvas->SetBackground(ToColourRef(rgba));
    }
}

// Mouse buttons and moves in client pixels, keys, the close button and a change of the
// screen's scale.
void CWindowHost::CImpl::ConnectEvents() {
    g_signal_connect(m_pCanvasWidget, "button-press-event", G_CALLBACK(&CImpl::OnButtonPress),
                     this);
    g_signal_connect(m_pCanvasWidget, "button-release-event", G_CALLBACK(&CImpl::OnButtonRelease),
                     this);
    g_signal_connect(m_pCanvasWidget, "motion-notify-event", G_CALLBACK(&CImpl::OnMotion), this);
    g_signal_connect(m_pWindow, "key-press-event", G_CALLBACK(&CImpl::OnKeyPress), this);
    g_signal_connect(m_pWindow, "delete-event", G_CALLBACK(&CImpl::OnDelete), this);
    g_signal_connect(m_pWindow, "notify::scale-factor", G_CALLBACK(&CImpl::OnScaleFactor), this);
}

void CWindowHost::CImpl::Destroy() {
    for (auto& [nId, nSource] : m_Timers) {
        g_source_remove(nSource);
    }
    m_Timers.clear();
    if (m_pShortcuts != nullptr) {
        gtk_widget_destroy(m_pShortcuts);
    }
    if (m_pWindow != nullptr) {
        m_pAccessible->Unbind();
        m_pCanvas->ForgetWidget();
        gtk_widget_destroy(m_pWindow);
        m_pCaption.reset();
        m_pControls->Forget();
        m_pWindow = m_pCanvasWidget = nullptr;
    }
}

void CWindowHost::CImpl::ShowShortcuts(const CShortcutList& list) {
    if (m_pWindow == nullptr) {
        return;
    }
    if (m_pShortcuts == nullptr) {
        m_pShortcuts = CWindowShortcuts::Make(list, GTK_WINDOW(m_pWindow));
        g_signal_connect(m_pShortcuts, "destroy", G_CALLBACK(gtk_widget_destroyed),
                         &m_pShortcuts);
    }
    gtk_window_present(GTK_WINDOW(m_pShortcuts));
}

int CWindowHost::CImpl::GetLargestZoom() {
    if (m_pWindow == nullptr) {
        return CZoomSteps::kLargest;
    }
    GdkDisplay* pDisplay = gtk_widget_get_display(m_pWindow);
    GdkWindow* pShown = gtk_widget_get_window(m_pWindow);
    // Before it is shown, the window is meant for the main screen.
    GdkMonitor* pMonitor = pShown != nullptr ? gdk_display_get_monitor_at_window(pDisplay, pShown)
                                             : gdk_display_get_primary_monitor(pDisplay);
    if (pMonitor == nullptr) {
        pMonitor = gdk_display_get_monitor(pDisplay, 0);
    }
    if (pMonitor == nullptr) {
        return CZoomSteps::kLargest;
    }
    GdkRectangle work;
    gdk_monitor_get_workarea(pMonitor, &work);
    // What the window asks for beyond its client area (the caption, the frame) is the same
    // at every zoom. Only what is shown counts: before the window is, its parts are
    // shown for it to measure them, as showing the window would.
    if (!gtk_widget_get_visible(m_pWindow)) {
        gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(m_pWindow)));
        if (GtkWidget* pCaption = gtk_window_get_titlebar(GTK_WINDOW(m_pWindow))) {
            gtk_widget_show_all(pCaption);
        }
    }
    GtkRequisition natural;
    gtk_widget_get_preferred_size(m_pWindow, nullptr, &natural);
    const CZoomSize frame{natural.width - CZoomSteps::Zoomed(m_nClientWidth, m_nZoom),
                          natural.height - CZoomSteps::Zoomed(m_nClientHeight, m_nZoom)};
    return CZoomSteps::LargestFitting({m_nClientWidth, m_nClientHeight}, frame,
                                      {work.width, work.height});
}

void CWindowHost::CImpl::ApplyZoom() {
    m_pControls->SetZoom(m_nZoom);
    m_pCanvas->SetZoom(m_nZoom);
    m_pAccessible->SetZoom(m_nZoom);
}

bool CWindowHost::CImpl::ToClient(double x, double y, int& nX, int& nY) const {
    if (x < 0 || y < 0 || x >= CZoomSteps::Zoomed(m_nClientWidth, m_nZoom) ||
        y >= CZoomSteps::Zoomed(m_nClientHeight, m_nZoom)) {
        return false;
    }
    nX = CZoomSteps::Unzoomed(x, m_nZoom);
    nY = CZoomSteps::Unzoomed(y, m_nZoom);
    return true;
}

void CWindowHost::CImpl::RefreshIcons() {
    if (m_pWindow != nullptr) {
        m_pControls->RefreshIcons(m_pWindow);
        m_pCaption->ShowIcons(m_pSmallIcon, m_pBigIcon);
    }
}

// Exactly what a click there does: the press, then the release, at the item's middle.
void CWindowHost::CImpl::PressDrawnItem(const CDrawnItem& item) {
    const int x = Midpoint(item.m_rc.left, item.m_rc.right);
    const int y = Midpoint(item.m_rc.top, item.m_rc.bottom);
    m_pHost->OnLButtonDown(x, y);
    m_pHost->OnLButtonUp(x, y);
}

bool CWindowHost::CImpl::OnKey(const GdkEventKey* pEvent) {
    const guint nMods = pEvent->state & gtk_accelerator_get_default_mod_mask();
    const guint nKey = pEvent->keyval;
    if (nMods == 0 && nKey == GDK_KEY_Escape) {
        m_pHost->OnAction(kIdCancel);
        return true;
    }
    if ((nMods == GDK_MOD1_MASK && nKey == GDK_KEY_space) || (nMods == 0 && nKey == GDK_KEY_F10)) {
        m_pCaption->PopupMenu(reinterpret_cast<GdkEvent*>(const_cast<GdkEventKey*>(pEvent)));
        return true;
    }
    if (nMods == GDK_MOD1_MASK && nKey == GDK_KEY_F4) {
        m_pHost->OnSysCommand(kCommandClose);
        return true;
    }
    // Ctrl+? is Ctrl+Shift+/ on many keyboards: Shift makes the question mark.
    if ((nMods == 0 && nKey == GDK_KEY_F1) ||
        ((nMods & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK && nKey == GDK_KEY_question)) {
        m_pHost->OnHelp();
        return true;
    }
    // Ctrl+plus is Ctrl+Shift+= on many keyboards, and Ctrl+= is taken for it unshifted.
    if ((nMods & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK) {
        switch (nKey) {
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add:
            m_pHost->OnZoomKey(EZoom::kIn);
            return true;
        case GDK_KEY_minus:
        case GDK_KEY_KP_Subtract:
            m_pHost->OnZoomKey(EZoom::kOut);
            return true;
        case GDK_KEY_0:
        case GDK_KEY_KP_0:
            m_pHost->OnZoomKey(EZoom::kNormal);
            return true;
        default:
            break;
        }
    }
    if (PassKey(pEvent)) {
        return true;
    }
    if (nMods == 0 && (nKey == GDK_KEY_Return || nKey == GDK_KEY_KP_Enter)) {
        GtkWidget* pFocus = gtk_window_get_focus(GTK_WINDOW(m_pWindow));
        if (pFocus != nullptr && GTK_IS_BUTTON(pFocus)) {
            return false; // the focused button presses itself
        }
        // Enter presses the default button, but only one the player can see and use.
        const int nDefault = m_pControls->GetUsableDefault();
        if (nDefault != CWindowControls::kNoButton) {
            m_pHost->OnAction(nDefault);
        }
        return true;
    }
    return false;
}

// Plain keys belong to whatever has the keyboard focus: the drawn area passes them to the
// window, a real button or the caption keeps them. Ctrl shortcuts reach the window always.
bool CWindowHost::CImpl::PassKey(const GdkEventKey* pEvent) {
    const guint nMods = pEvent->state & gtk_accelerator_get_default_mod_mask();
    if ((nMods & ~(GDK_SHIFT_MASK | GDK_CONTROL_MASK)) != 0) {
        return false;
    }
    GtkWidget* pFocus = gtk_window_get_focus(GTK_WINDOW(m_pWindow));
    if ((nMods & GDK_CONTROL_MASK) == 0 && pFocus != nullptr && pFocus != m_pCanvasWidget) {
        return false;
    }
    const EKey eKey = KeyOf(pEvent->keyval);
    if (eKey == EKey::kOther) {
        return false;
    }
    const int nHeld = ((nMods & GDK_SHIFT_MASK) != 0 ? kModShift : 0) |
                      ((nMods & GDK_CONTROL_MASK) != 0 ? kModCtrl : 0);
    return m_pHost->OnKeyDown(eKey, nHeld);
}

CWindowHost::EKey CWindowHost::CImpl::KeyOf(guint nKeyval) {
    switch (nKeyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab: // Shift+Tab
        return EKey::kTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return EKey::kEnter;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return EKey::kSpace;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return EKey::kLeft;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return EKey::kRight;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return EKey::kUp;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return EKey::kDown;
    case GDK_KEY_n:
    case GDK_KEY_N:
        return EKey::kN;
    case GDK_KEY_q:
    case GDK_KEY_Q:
        return EKey::kQ;
    default:
        return EKey::kOther;
    }
}

gboolean CWindowHost::CImpl::OnButtonPress(GtkWidget*, GdkEventButton* pEvent, gpointer pData) {
    auto* pImpl = static_cast<CImpl*>(pData);
    int x = 0;
    int y = 0;
    // A double click is two presses, nothing more.
    if (pEvent->type == GDK_BUTTON_PRESS && pEvent->button == 1 &&
        pImpl->ToClient(pEvent->x, pEvent->y, x, y)) {
        pImpl->m_pHost->OnLButtonDown(x, y);
    }
    return TRUE;
}

// GTK keeps sending a pressed button's moves and its release to the window even outside
// it; the game does not capture the mouse, so those are dropped here.
gboolean CWindowHost::CImpl::OnButtonRelease(GtkWidget*, GdkEventButton* pEvent, gpointer pData) {
    auto* pImpl = static_cast<CImpl*>(pData);
    int x = 0;
    int y = 0;
    if (pEvent->button == 1 && pImpl->ToClient(pEvent->x, pEvent->y, x, y)) {
        pImpl->m_pHost->OnLButtonUp(x, y);
    }
    return TRUE;
}

gboolean CWindowHost::CImpl::OnMotion(GtkWidget*, GdkEventMotion* pEvent, gpointer pData) {
    auto* pImpl = static_cast<CImpl*>(pData);
    int x = 0;
    int y = 0;
    if (pImpl->ToClient(pEvent->x, pEvent->y, x, y)) {
        pImpl->m_pHost->OnMouseMove(x, y);
    }
    return TRUE;
}

gboolean CWindowHost::CImpl::OnKeyPress(GtkWidget*, GdkEventKey* pEvent, gpointer pData) {
    return static_cast<CImpl*>(pData)->OnKey(pEvent);
}

gboolean CWindowHost::CImpl::OnDelete(GtkWidget*, GdkEvent*, gpointer pData) {
    static_cast<CImpl*>(pData)->m_pHost->OnSysCommand(kCommandClose);
    return TRUE;
}

void CWindowHost::CImpl::OnScaleFactor(GObject*, GParamSpec*, gpointer pData) {
    static_cast<CImpl*>(pData)->RefreshIcons();
}

gboolean CWindowHost::CImpl::OnTimerTick(gpointer pData) {
    auto* pTimer = static_cast<CTimer*>(pData);
    pTimer->m_pImpl->m_pHost->OnTimer(pTimer->m_nId);
    return G_SOURCE_CONTINUE;
}

void CWindowHost::CImpl::OnTimerGone(gpointer pData) {
    delete static_cast<CTimer*>(pData);
}
