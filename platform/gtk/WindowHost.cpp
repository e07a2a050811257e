#include "platform/gtk/WindowHost.h"

#include <gtk/gtk.h>

#include <map>
#include <vector>

#include "app/Strings.h"
#include "platform/gtk/WindowApp.h"
#include "platform/gtk/WindowCanvas.h"
#include "platform/gtk/WindowDataExchange.h"
#include "platform/gtk/WindowIcon.h"
#include "platform/gtk/WindowMenu.h"
#include "platform/WindowResources.h"
#include "platform/gtk/WindowStyle.h"
#include "platform/WindowTemplate.h"

namespace {

// Signal handlers are written as lambdas; GTK takes them as a generic callback.
template <typename TFunction>
GCallback ToCallback(TFunction* pfnHandler) {
    return reinterpret_cast<GCallback>(pfnHandler);
}

constexpr int kMenuIconSize = 16;
constexpr int kControlIconSize = 32;

} // namespace

struct CWindowHost::CImpl {
    struct CControl {
        CWindowControl m_def;
        CIntRect m_rc;
        GtkWidget* m_pWidget = nullptr; // the widget placed in the window (null: hidden)
        GtkWidget* m_pText = nullptr;   // the label or button that carries the text
        bool m_bEnabled = true;
        std::string m_strText; // a hidden control's text
    };
    struct CTimer {
        CImpl* m_pImpl;
        int m_nId;
    };
    struct CIconImage {
        GtkWidget* m_pImage;
        const CWindowIcon* m_pIcon;
        int m_nSize;
    };

    CWindowHost* m_pHost = nullptr;
    CWindowHost* m_pParent = nullptr;
    const CWindowTemplate* m_pLayout = nullptr;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    std::vector<CControl> m_Controls;

    GtkWidget* m_pWindow = nullptr;
    GtkWidget* m_pHeader = nullptr;
    GtkWidget* m_pMenuButton = nullptr;
    GtkWidget* m_pMenuImage = nullptr;
    std::unique_ptr<CWindowMenu> m_pMenu;
    std::unique_ptr<CWindowCanvas> m_pCanvas;
    GtkWidget* m_pCanvasWidget = nullptr;
    std::map<GtkWidget*, CIntRect> m_Placement;
    std::vector<CIconImage> m_IconImages;
    const CWindowIcon* m_pSmallIcon = nullptr;
    const CWindowIcon* m_pBigIcon = nullptr;

    std::map<int, guint> m_Timers;
    GMainLoop* m_pLoop = nullptr;
    bool m_bEnded = false;
    int m_nResult = 0;

    CControl* FindControl(int nId) {
        for (CControl& control : m_Controls) {
            if (control.m_def.m_nId == nId) {
                return &control;
            }
        }
        return nullptr;
    }

    void Build();
    void BuildFrame();
    void BuildCaption();
    void BuildClientArea();
    void ConnectEvents();
    void Destroy();
    GtkWidget* MakeControlWidget(CControl& control);
    void RefreshIcons();
    void PopupMenu(GdkEvent* pEvent);
    bool OnKey(const GdkEventKey* pEvent);
    bool IsInClient(double x, double y) const {
        return x >= 0 && y >= 0 && x < m_nClientWidth && y < m_nClientHeight;
    }

    static gboolean OnTimerTick(gpointer pData);
};

// ---- building and tearing down

GtkWidget* CWindowHost::CImpl::MakeControlWidget(CControl& control) {
    const CWindowControl& def = control.m_def;
    switch (def.m_nKind) {
    case EWindowControlKind::kStatic: {
        GtkWidget* pLabel = gtk_label_new(nullptr);
        if (def.m_bNoPrefix) {
            gtk_label_set_text(GTK_LABEL(pLabel), def.m_strCaption.c_str());
        } else {
            gtk_label_set_text_with_mnemonic(GTK_LABEL(pLabel),
                                             ToMnemonic(def.m_strCaption).c_str());
        }
        gtk_label_set_xalign(GTK_LABEL(pLabel), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(pLabel), 0.0f);
        control.m_pText = pLabel;
        if (!def.m_bSunken) {
            return pLabel;
        }
        GtkWidget* pFrame = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(pFrame), GTK_SHADOW_IN);
        gtk_style_context_add_class(gtk_widget_get_style_context(pFrame), "tolvesk-sunken");
        gtk_container_add(GTK_CONTAINER(pFrame), pLabel);
        return pFrame;
    }
    case EWindowControlKind::kButton:
    case EWindowControlKind::kDefaultButton: {
        GtkWidget* pButton = gtk_button_new_with_mnemonic(ToMnemonic(def.m_strCaption).c_str());
        control.m_pText = pButton;
        const int nId = def.m_nId;
        g_object_set_data(G_OBJECT(pButton), "tolvesk-id", GINT_TO_POINTER(nId));
        g_signal_connect(pButton, "clicked", ToCallback(+[](GtkButton* pWidget, gpointer pData) {
                             auto* pImpl = static_cast<CImpl*>(pData);
                             pImpl->m_pHost->OnAction(GPOINTER_TO_INT(
                                 g_object_get_data(G_OBJECT(pWidget), "tolvesk-id")));
                         }),
                         this);
        if (def.m_nKind == EWindowControlKind::kDefaultButton) {
            gtk_widget_set_can_default(pButton, TRUE);
        }
        return pButton;
    }
    case EWindowControlKind::kIcon: {
        const CWindowIcon* pIcon = CWindowIcon::Load(def.m_nIconId);
        if (pIcon == nullptr) {
            return nullptr; // a missing icon leaves an empty spot
        }
        // An icon is shown at its natural size, whatever the layout says.
        control.m_rc.right = control.m_rc.left + kControlIconSize;
        control.m_rc.bottom = control.m_rc.top + kControlIconSize;
        GtkWidget* pImage = gtk_image_new();
        m_IconImages.push_back(CIconImage{pImage, pIcon, kControlIconSize});
        return pImage;
    }
    }
    return nullptr;
}

void CWindowHost::CImpl::Build() {
    InstallWindowStyles();
    BuildFrame();
    BuildCaption();
    BuildClientArea();
    ConnectEvents();
}

// The top-level window: its title, its owner and how the desktop should treat it.
void CWindowHost::CImpl::BuildFrame() {
    const CWindowTemplate& layout = *m_pLayout;
    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_pWindow), layout.m_strCaption.c_str());
    gtk_window_set_resizable(GTK_WINDOW(m_pWindow), FALSE);
    // With no owner given, the program's main window owns the box, as in any dialog.
    CWindowHost* pOwner = m_pParent;
    if (pOwner == nullptr && CWindowApp::GetApp() != nullptr &&
        CWindowApp::GetApp()->m_pMainWindow != m_pHost) {
        pOwner = CWindowApp::GetApp()->m_pMainWindow;
    }
    if (pOwner != nullptr && pOwner->m_pImpl->m_pWindow != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(m_pWindow), GTK_WINDOW(pOwner->m_pImpl->m_pWindow));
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
}

// The caption: the title, the close button and, at the left, the icon that opens the
// window menu. There is no minimise or maximise button.
void CWindowHost::CImpl::BuildCaption() {
    const CWindowTemplate& layout = *m_pLayout;
    m_pHeader = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(m_pHeader), layout.m_strCaption.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(m_pHeader), TRUE);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(m_pHeader), ":close");
    gtk_window_set_titlebar(GTK_WINDOW(m_pWindow), m_pHeader);

    if (layout.m_bWindowMenu) {
        m_pMenu = std::make_unique<CWindowMenu>(
            m_pWindow, [this](int nCommand) { m_pHost->OnSysCommand(nCommand); });
        m_pMenuButton = gtk_button_new();
        gtk_widget_set_can_focus(m_pMenuButton, FALSE);
        gtk_button_set_relief(GTK_BUTTON(m_pMenuButton), GTK_RELIEF_NONE);
        gtk_style_context_add_class(gtk_widget_get_style_context(m_pMenuButton),
                                    "tolvesk-menu-button");
        atk_object_set_name(gtk_widget_get_accessible(m_pMenuButton),
                            LoadString(kStringMenuButton).c_str());
        m_pMenuImage = gtk_image_new();
        gtk_container_add(GTK_CONTAINER(m_pMenuButton), m_pMenuImage);
        gtk_header_bar_pack_start(GTK_HEADER_BAR(m_pHeader), m_pMenuButton);
        g_signal_connect(m_pMenuButton, "clicked", ToCallback(+[](GtkButton*, gpointer pData) {
                             static_cast<CImpl*>(pData)->PopupMenu(nullptr);
                         }),
                         this);
        // Shown once the window has an icon to put on it.
        gtk_widget_set_no_show_all(m_pMenuButton, TRUE);
    }
}

// The client area: the painted canvas under the visible controls, each control at its
// layout rectangle.
void CWindowHost::CImpl::BuildClientArea() {
    GtkWidget* pOverlay = gtk_overlay_new();
    m_pCanvasWidget = m_pCanvas->MakeWidget();
    gtk_widget_set_can_focus(m_pCanvasWidget, TRUE);
    gtk_widget_add_events(m_pCanvasWidget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                               GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(pOverlay), m_pCanvasWidget);

    for (CControl& control : m_Controls) {
        if (!control.m_def.m_bVisible) {
            continue;
        }
        GtkWidget* pWidget = MakeControlWidget(control);
        if (pWidget == nullptr) {
            continue;
        }
        control.m_pWidget = pWidget;
        gtk_widget_set_sensitive(pWidget, control.m_bEnabled);
        m_Placement[pWidget] = control.m_rc;
        gtk_overlay_add_overlay(GTK_OVERLAY(pOverlay), pWidget);
        if (control.m_def.m_nKind == EWindowControlKind::kStatic ||
            control.m_def.m_nKind == EWindowControlKind::kIcon) {
            // Labels and icons take no clicks: the window under them does.
            gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(pOverlay), pWidget, TRUE);
        }
    }
    // Every control sits exactly at its layout rectangle, even when its text would like
    // more room: the status labels are as small as their layout makes them.
    g_signal_connect(pOverlay, "get-child-position",
                     ToCallback(+[](GtkOverlay*, GtkWidget* pWidget, GdkRectangle* pAlloc,
                                    gpointer pData) -> gboolean {
                         auto* pImpl = static_cast<CImpl*>(pData);
                         auto it = pImpl->m_Placement.find(pWidget);
                         if (it == pImpl->m_Placement.end()) {
                             return FALSE;
                         }
                         *pAlloc = GdkRectangle{it->second.left, it->second.top, it->second.Width(),
                                                it->second.Height()};
                         return TRUE;
                     }),
                     this);
    gtk_container_add(GTK_CONTAINER(m_pWindow), pOverlay);

    GdkRGBA rgba;
    if (gtk_style_context_lookup_color(gtk_widget_get_style_context(m_pWindow), "theme_bg_color",
                                       &rgba)) {
        m_pCanvas->SetBackground(ToColourRef(rgba));
    }
}

// Mouse buttons and moves in client pixels, keys, the close button and a change of
// the screen's scale.
void CWindowHost::CImpl::ConnectEvents() {
    g_signal_connect(m_pCanvasWidget, "button-press-event",
                     ToCallback(+[](GtkWidget*, GdkEventButton* pEvent, gpointer pData) {
                         auto* pImpl = static_cast<CImpl*>(pData);
                         // A double click is two presses, nothing more.
                         if (pEvent->type == GDK_BUTTON_PRESS && pEvent->button == 1 &&
                             pImpl->IsInClient(pEvent->x, pEvent->y)) {
                             pImpl->m_pHost->OnLButtonDown(TruncToInt(pEvent->x),
                                                           TruncToInt(pEvent->y));
                         }
                         return TRUE;
                     }),
                     this);
    // GTK keeps sending a pressed button's moves and its release to the window even
    // outside it; the game does not capture the mouse, so those are dropped here.
    g_signal_connect(m_pCanvasWidget, "button-release-event",
                     ToCallback(+[](GtkWidget*, GdkEventButton* pEvent, gpointer pData) {
                         auto* pImpl = static_cast<CImpl*>(pData);
                         if (pEvent->button == 1 && pImpl->IsInClient(pEvent->x, pEvent->y)) {
                             pImpl->m_pHost->OnLButtonUp(TruncToInt(pEvent->x),
                                                         TruncToInt(pEvent->y));
                         }
                         return TRUE;
                     }),
                     this);
    g_signal_connect(m_pCanvasWidget, "motion-notify-event",
                     ToCallback(+[](GtkWidget*, GdkEventMotion* pEvent, gpointer pData) {
                         auto* pImpl = static_cast<CImpl*>(pData);
                         if (pImpl->IsInClient(pEvent->x, pEvent->y)) {
                             pImpl->m_pHost->OnMouseMove(TruncToInt(pEvent->x),
                                                         TruncToInt(pEvent->y));
                         }
                         return TRUE;
                     }),
                     this);
    g_signal_connect(m_pWindow, "key-press-event",
                     ToCallback(+[](GtkWidget*, GdkEventKey* pEvent, gpointer pData) -> gboolean {
                         return static_cast<CImpl*>(pData)->OnKey(pEvent);
                     }),
                     this);
    g_signal_connect(m_pWindow, "delete-event",
                     ToCallback(+[](GtkWidget*, GdkEvent*, gpointer pData) {
                         static_cast<CImpl*>(pData)->m_pHost->OnSysCommand(kCommandClose);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(m_pWindow, "notify::scale-factor",
                     ToCallback(+[](GObject*, GParamSpec*, gpointer pData) {
                         static_cast<CImpl*>(pData)->RefreshIcons();
                     }),
                     this);
}

void CWindowHost::CImpl::Destroy() {
    for (auto& [nId, nSource] : m_Timers) {
        g_source_remove(nSource);
    }
    m_Timers.clear();
    if (m_pWindow != nullptr) {
        m_pCanvas->ForgetWidget();
        gtk_widget_destroy(m_pWindow);
        m_pMenu.reset();
        m_pWindow = nullptr;
        m_pHeader = m_pMenuButton = m_pMenuImage = m_pCanvasWidget = nullptr;
        for (CControl& control : m_Controls) {
            control.m_pWidget = control.m_pText = nullptr;
        }
        m_Placement.clear();
        m_IconImages.clear();
    }
}

void CWindowHost::CImpl::RefreshIcons() {
    if (m_pWindow == nullptr) {
        return;
    }
    const int nScale = gtk_widget_get_scale_factor(m_pWindow);
    auto setImage = [nScale, this](GtkWidget* pImage, const CWindowIcon* pIcon, int nSize) {
        cairo_surface_t* pSurface = gdk_cairo_surface_create_from_pixbuf(
            pIcon->GetImage(nSize * nScale), nScale, gtk_widget_get_window(m_pWindow));
        gtk_image_set_from_surface(GTK_IMAGE(pImage), pSurface);
        cairo_surface_destroy(pSurface);
    };
    for (const CIconImage& image : m_IconImages) {
        setImage(image.m_pImage, image.m_pIcon, image.m_nSize);
    }
    if (m_pSmallIcon != nullptr && m_pMenuImage != nullptr) {
        setImage(m_pMenuImage, m_pSmallIcon, kMenuIconSize);
        gtk_widget_set_no_show_all(m_pMenuButton, FALSE);
        gtk_widget_show_all(m_pMenuButton);
    }
    if (m_pBigIcon != nullptr) {
        GList* pList = nullptr;
        for (GdkPixbuf* pImage : m_pBigIcon->GetImages()) {
            pList = g_list_append(pList, pImage);
        }
        gtk_window_set_icon_list(GTK_WINDOW(m_pWindow), pList);
        g_list_free(pList);
    }
}

// ---- the keyboard

void CWindowHost::CImpl::PopupMenu(GdkEvent* pEvent) {
    if (m_pMenu == nullptr) {
        return;
    }
    GtkWidget* pAnchor = m_pMenuButton != nullptr && gtk_widget_get_visible(m_pMenuButton)
                             ? m_pMenuButton
                             : m_pHeader;
    m_pMenu->Popup(pAnchor, pEvent);
}

bool CWindowHost::CImpl::OnKey(const GdkEventKey* pEvent) {
    const guint nMods = pEvent->state & gtk_accelerator_get_default_mod_mask();
    const guint nKey = pEvent->keyval;
    if (nMods == 0 && nKey == GDK_KEY_Escape) {
        m_pHost->OnAction(kIdCancel);
        return true;
    }
    if ((nMods == GDK_MOD1_MASK && nKey == GDK_KEY_space) || (nMods == 0 && nKey == GDK_KEY_F10)) {
        PopupMenu(reinterpret_cast<GdkEvent*>(const_cast<GdkEventKey*>(pEvent)));
        return true;
    }
    if (nMods == GDK_MOD1_MASK && nKey == GDK_KEY_F4) {
        m_pHost->OnSysCommand(kCommandClose);
        return true;
    }
    if (nMods == 0 && nKey == GDK_KEY_F1) {
        // The program has no help pages; its help command decides what F1 does.
        if (CWindowApp* pApp = CWindowApp::GetApp()) {
            pApp->OnHelpKey();
        }
        return true;
    }
    if (nMods == 0 && (nKey == GDK_KEY_Return || nKey == GDK_KEY_KP_Enter)) {
        GtkWidget* pFocus = gtk_window_get_focus(GTK_WINDOW(m_pWindow));
        if (pFocus != nullptr && GTK_IS_BUTTON(pFocus)) {
            return false; // the focused button presses itself
        }
        // Enter presses the default button, but only one the player can see and use.
        for (const CControl& control : m_Controls) {
            if (control.m_def.m_nKind == EWindowControlKind::kDefaultButton &&
                control.m_pWidget != nullptr && control.m_bEnabled) {
                m_pHost->OnAction(control.m_def.m_nId);
                return true;
            }
        }
        return true;
    }
    return false;
}

gboolean CWindowHost::CImpl::OnTimerTick(gpointer pData) {
    auto* pTimer = static_cast<CTimer*>(pData);
    pTimer->m_pImpl->m_pHost->OnTimer(pTimer->m_nId);
    return G_SOURCE_CONTINUE;
}

// ---- CWindowHost

CWindowHost::CWindowHost(int nTemplateId, CWindowHost* pParent) : m_pImpl(new CImpl) {
    m_pImpl->m_pHost = this;
    m_pImpl->m_pParent = pParent;
    m_pImpl->m_pLayout = FindWindowTemplate(nTemplateId);
    // A missing layout gives a window of no size, which DoModal refuses to show.
    if (m_pImpl->m_pLayout != nullptr) {
        m_pImpl->m_nClientWidth = DialogUnitsToPixels(m_pImpl->m_pLayout->m_nWidth);
        m_pImpl->m_nClientHeight = DialogUnitsToPixels(m_pImpl->m_pLayout->m_nHeight);
        for (const CWindowControl& def : m_pImpl->m_pLayout->m_Controls) {
            CImpl::CControl control;
            control.m_def = def;
            control.m_rc = ControlRectInPixels(def);
            control.m_bEnabled = def.m_bEnabled;
            control.m_strText = def.m_strCaption;
            m_pImpl->m_Controls.push_back(std::move(control));
        }
    }
    m_pImpl->m_pCanvas =
        std::make_unique<CWindowCanvas>(m_pImpl->m_nClientWidth, m_pImpl->m_nClientHeight,
                                        [this](CPaintDevice& dc) { OnPaint(dc); });
}

CWindowHost::~CWindowHost() {
    m_pImpl->Destroy();
}

int CWindowHost::DoModal() {
    if (m_pImpl->m_pLayout == nullptr || !CWindowApp::HasDisplay()) {
        return kResultFailed;
    }
    m_pImpl->m_bEnded = false;
    m_pImpl->Build();
    InvalidateClient(true);
    if (OnInitDialog()) {
        // The first control the player can use takes the focus; with none, the window.
        GtkWidget* pFocus = m_pImpl->m_pCanvasWidget;
        for (const CImpl::CControl& control : m_pImpl->m_Controls) {
            if (control.m_pWidget != nullptr && control.m_bEnabled &&
                (control.m_def.m_nKind == EWindowControlKind::kButton ||
                 control.m_def.m_nKind == EWindowControlKind::kDefaultButton)) {
                pFocus = control.m_pWidget;
                break;
            }
        }
        gtk_widget_grab_focus(pFocus);
    }
    for (const CImpl::CControl& control : m_pImpl->m_Controls) {
        if (control.m_def.m_nKind == EWindowControlKind::kDefaultButton &&
            control.m_pWidget != nullptr) {
            gtk_widget_grab_default(control.m_pWidget);
        }
    }
    m_pImpl->RefreshIcons();
    gtk_widget_show_all(m_pImpl->m_pWindow);
    gtk_window_present(GTK_WINDOW(m_pImpl->m_pWindow));

    if (!m_pImpl->m_bEnded) {
        m_pImpl->m_pLoop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(m_pImpl->m_pLoop);
        g_main_loop_unref(m_pImpl->m_pLoop);
        m_pImpl->m_pLoop = nullptr;
    }
    gtk_widget_hide(m_pImpl->m_pWindow);
    OnEndModal();
    m_pImpl->Destroy();
    return m_pImpl->m_nResult;
}

void CWindowHost::EndModal(int nResult) {
    m_pImpl->m_nResult = nResult;
    m_pImpl->m_bEnded = true;
    if (m_pImpl->m_pLoop != nullptr) {
        g_main_loop_quit(m_pImpl->m_pLoop);
    }
}

void CWindowHost::InvalidateRect(const CIntRect& rc, bool bErase) {
    m_pImpl->m_pCanvas->Invalidate(rc, bErase);
}

void CWindowHost::InvalidateClient(bool bErase) {
    InvalidateRect(GetClientArea(), bErase);
}

bool CWindowHost::EnableControl(int nId, bool bEnable) {
    CImpl::CControl* pControl = m_pImpl->FindControl(nId);
    if (pControl == nullptr) {
        return false;
    }
    pControl->m_bEnabled = bEnable;
    if (pControl->m_pWidget != nullptr) {
        gtk_widget_set_sensitive(pControl->m_pWidget, bEnable);
    }
    return true;
}

CIntRect CWindowHost::GetControlRect(int nId) const {
    const CImpl::CControl* pControl = m_pImpl->FindControl(nId);
    return pControl != nullptr ? pControl->m_rc : CIntRect{};
}

CIntRect CWindowHost::GetClientArea() const {
    return CIntRect{0, 0, m_pImpl->m_nClientWidth, m_pImpl->m_nClientHeight};
}

std::string CWindowHost::GetControlText(int nId) const {
    const CImpl::CControl* pControl = m_pImpl->FindControl(nId);
    if (pControl == nullptr) {
        return {};
    }
    if (pControl->m_pText != nullptr && GTK_IS_LABEL(pControl->m_pText)) {
        return gtk_label_get_text(GTK_LABEL(pControl->m_pText));
    }
    return pControl->m_strText;
}

void CWindowHost::SetControlText(int nId, const std::string& strText) {
    CImpl::CControl* pControl = m_pImpl->FindControl(nId);
    if (pControl == nullptr) {
        return;
    }
    pControl->m_strText = strText;
    if (pControl->m_pText != nullptr && GTK_IS_LABEL(pControl->m_pText)) {
        // Unchanged texts are left alone, so the labels do not relayout five times a second.
        if (strText != gtk_label_get_text(GTK_LABEL(pControl->m_pText))) {
            gtk_label_set_text(GTK_LABEL(pControl->m_pText), strText.c_str());
        }
    } else if (pControl->m_pText != nullptr && GTK_IS_BUTTON(pControl->m_pText)) {
        gtk_button_set_label(GTK_BUTTON(pControl->m_pText), ToMnemonic(strText).c_str());
    }
}

bool CWindowHost::UpdateData(bool bSaveAndValidate) {
    CWindowDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    return true;
}

void CWindowHost::SetWindowIcon(const CWindowIcon* pIcon, bool bBigIcon) {
    (bBigIcon ? m_pImpl->m_pBigIcon : m_pImpl->m_pSmallIcon) = pIcon;
    m_pImpl->RefreshIcons();
}

void CWindowHost::StartTimer(int nId, int nElapseMs) {
    StopTimer(nId);
    m_pImpl->m_Timers[nId] =
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(nElapseMs), &CImpl::OnTimerTick,
                           new CImpl::CTimer{m_pImpl.get(), nId},
                           [](gpointer pData) { delete static_cast<CImpl::CTimer*>(pData); });
}

void CWindowHost::StopTimer(int nId) {
    if (auto it = m_pImpl->m_Timers.find(nId); it != m_pImpl->m_Timers.end()) {
        g_source_remove(it->second);
        m_pImpl->m_Timers.erase(it);
    }
}

void CWindowHost::SetFocusToWindow() {
    if (m_pImpl->m_pCanvasWidget != nullptr) {
        gtk_widget_grab_focus(m_pImpl->m_pCanvasWidget);
    }
}

bool CWindowHost::HasWindowMenu() const {
    return m_pImpl->m_pMenu != nullptr;
}

void CWindowHost::AppendMenuSeparator() {
    if (m_pImpl->m_pMenu != nullptr) {
        m_pImpl->m_pMenu->AppendSeparator();
    }
}

void CWindowHost::AppendMenuItem(int nCommand, const std::string& strText) {
    if (m_pImpl->m_pMenu != nullptr) {
        m_pImpl->m_pMenu->AppendItem(nCommand, strText);
    }
}

void CWindowHost::OnAction(int nId) {
    if (nId == kIdOk) {
        OnOK();
    } else if (nId == kIdCancel) {
        OnCancel();
    }
}

void CWindowHost::OnSysCommand(int nCommand) {
    if ((nCommand & kCommandMask) == kCommandClose) {
        OnAction(kIdCancel);
    }
}

void CWindowHost::OnOK() {
    UpdateData(true);
    EndModal(kIdOk);
}

void CWindowHost::OnCancel() {
    EndModal(kIdCancel);
}
