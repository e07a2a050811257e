/*
 * Hosts a window described by a layout template on GTK 3. The constructor turns the template into
 * controls with pixel rectangles; DoModal builds a toplevel with a header bar and an overlay that
 * holds a drawing area under widgets pinned to those rectangles, then runs a nested main loop
 * until EndDialog. Invalidations from any thread gather in a shared CUpdateQueue under its mutex,
 * an idle callback hands them to the window thread, and the draw handler repaints just the dirty
 * region of a CPaintDevice back buffer through OnPaint before copying it out. Input, timers and
 * the window menu become OnLButtonDown, OnLButtonUp, OnMouseMove, OnTimer, OnCommand and
 * OnSysCommand calls on the host.
 */
#include "platform/WindowHost.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <map>
#include <mutex>
#include <vector>

#include "platform/PaintDevice.h"
#include "platform/WindowApp.h"
#include "platform/WindowDataExchange.h"
#include "platform/WindowIcon.h"
#include "platform/WindowResources.h"
#include "platform/WindowTemplate.h"

namespace {

// Signal handlers are written as lambdas; GTK takes them as a generic callback.
template <typename TFunction>
GCallback ToCallback(TFunction* pfnHandler) {
    // Only captureless lambdas turned into plain function pointers with unary plus are passed, and
    // GTK calls each back with the signal's own arguments.
    return reinterpret_cast<GCallback>(pfnHandler);
}

constexpr int kMenuIconSize = 16;
constexpr int kControlIconSize = 32;
constexpr uint32_t kFallbackBackground = 0x00F0F0F0;

// Layout faces mapped to the installed IPA fonts of the same kind.
std::string MapFace(const std::string& strFace) {
    if (strFace == "ＭＳ Ｐゴシック") {
        return "IPAPGothic";
    }
    if (strFace == "ＭＳ ゴシック") {
        return "IPAGothic";
    }
    // An empty face, from a layout that names none, gets the proportional family; any other face
    // is passed on unchanged.
    return strFace.empty() ? "IPAPGothic" : strFace;
}

// "&A" marks an access key in layouts and menus; GTK writes it "_A" (and "__" for a
// real underscore). "&&" is a plain "&".
std::string ToMnemonic(const std::string& strText) {
    // Traced: "Save && &Quit_now" becomes "Save & _Quit__now", the letter after a single & being
    // copied on the next pass. A lone & at the very end has nothing after it and is kept.
    std::string strOut;
    for (size_t i = 0; i < strText.size(); ++i) {
        const char c = strText[i];
        if (c == '&' && i + 1 < strText.size()) {
            strOut += strText[i + 1] == '&' ? "&" : "_";
            if (strText[i + 1] == '&') {
                ++i;
            }
        } else if (c == '_') {
            strOut += "__";
        } else {
            strOut += c;
        }
    }
    return strOut;
}

uint32_t ToColorRef(const GdkRGBA& rgba) {
    // Each channel from 0.0 to 1.0 is rounded to 0 .. 255, red in the low byte and blue in bits 16
    // .. 23: red 1.0, green 0.5, blue 0 gives 0x0080FF.
    auto channel = [](double d) { return static_cast<uint32_t>(d * 255.0 + 0.5) & 0xFFu; };
    return channel(rgba.red) | channel(rgba.green) << 8 | channel(rgba.blue) << 16;
}

// One style sheet for the whole program: the layouts' dialog font for labels and
// buttons, and the recessed one-pixel frame of the status labels.
std::string FontClassFor(const CWindowTemplate& layout) {
    // One CSS class per distinct mapped face and point size, kept for the life of the process so
    // windows with the same font share it; names are numbered by how many came before, the first
    // ending in 0.
    static std::map<std::string, std::string> s_Classes;
    const std::string strKey =
        MapFace(layout.m_strFace) + "/" + std::to_string(layout.m_nPointSize);
    if (auto it = s_Classes.find(strKey); it != s_Classes.end()) {
        return it->second;
    }
    const std::string strClass = "tolvesk-font-" + std::to_string(s_Classes.size());
    const std::string strCss = "." + strClass + " label, ." + strClass +
                               " button { font-family: \"" + MapFace(layout.m_strFace) +
                               "\"; font-size: " + std::to_string(layout.m_nPointSize) + "pt; }\n";
    GtkCssProvider* pProvider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pProvider, strCss.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(pProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The default screen keeps its own reference to the provider, so the style stays in force
    // after this one is dropped.
    g_object_unref(pProvider);
    return s_Classes[strKey] = strClass;
}

void InstallFrameStyle() {
    // Installed on the default screen once per process, by the first window built.
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
    static const char kCss[] =
        "frame.tolvesk-sunken > border { border-style: solid; border-width: 1px;"
        " border-color: #a0a0a0 #ffffff #ffffff #a0a0a0; border-radius: 0; }\n"
        "frame.tolvesk-sunken label { padding: 0 2px; min-height: 0; }\n"
        "button.tolvesk-menu-button { padding: 2px; min-width: 0; min-height: 0; }\n";
    GtkCssProvider* pProvider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pProvider, kCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(pProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pProvider);
}

} // namespace

struct CWindowHost::CImpl {
    // Invalidations may come from the game thread. They collect here under a lock and
    // reach the window thread through the main context; the window may be gone by then.
    struct CUpdateQueue {
        // Guards every field here; taken by InvalidateRect on any thread and by OnDeliverUpdates
        // on the window thread.
        std::mutex m_cs;
        cairo_region_t* m_pPending = cairo_region_create();
        bool m_bErase = false;
        // True while a delivery is waiting on the main context, so a burst of invalidations queues
        // only one.
        bool m_bQueued = false;
        // Null before Build and after Destroy; a delivery arriving then is dropped.
        CImpl* m_pImpl = nullptr;

        ~CUpdateQueue() { cairo_region_destroy(m_pPending); }
    };
    struct CControl {
        CWindowControl m_def;
        // The control's place in client pixels from its layout; an icon's is forced to 32 x 32.
        CIntRect m_rc;
        GtkWidget* m_pWidget = nullptr; // the widget placed in the window (null: hidden)
        GtkWidget* m_pText = nullptr;   // the label or button that carries the text
        bool m_bEnabled = true;
        std::string m_strText; // a hidden control's text
    };
    struct CTimer {
        // Handed to GLib as a timer's data and freed by its destroy notify when the source is
        // removed.
        CImpl* m_pImpl;
        int m_nId;
    };
    // Every image showing an icon, kept so RefreshIcons can redraw it at a new scale factor.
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
    GtkWidget* m_pMenu = nullptr;
    GtkWidget* m_pCanvas = nullptr;
    // Where each placed widget goes, read by the overlay's get-child-position handler.
    std::map<GtkWidget*, CIntRect> m_Placement;
    std::vector<CIconImage> m_IconImages;
    const CWindowIcon* m_pSmallIcon = nullptr;
    const CWindowIcon* m_pBigIcon = nullptr;
    int m_nStandardMenuItems = 0;

    // Timer ids mapped to GLib source ids.
    std::map<int, guint> m_Timers;
    GMainLoop* m_pLoop = nullptr;
    // Set by EndDialog; an EndDialog made from OnInitDialog makes DoModal skip the loop.
    bool m_bEnded = false;
    int m_nResult = 0;

    // Shared so a delivery still queued on the main context can hold the queue after this object
    // is gone.
    std::shared_ptr<CUpdateQueue> m_pQueue = std::make_shared<CUpdateQueue>();
    std::unique_ptr<CPaintDevice> m_pDevice;
    // What awaits repainting, with m_bDirtyErase; both are reset by each paint.
    cairo_region_t* m_pDirty = cairo_region_create();
    bool m_bDirtyErase = false;
    uint32_t m_crBackground = kFallbackBackground;

    ~CImpl() { cairo_region_destroy(m_pDirty); }

    // Linear search by id: with duplicate ids the first wins, and an unknown id gives null.
    CControl* FindControl(int nId) {
        for (CControl& control : m_Controls) {
            if (control.m_def.m_nId == nId) {
                return &control;
            }
        }
        return nullptr;
    }

    bool Build();
    void Destroy();
    GtkWidget* MakeControlWidget(CControl& control);
    void RefreshIcons();
    void PopupMenu(GdkEvent* pEvent);
    void AppendMenuEntry(GtkWidget* pItem, int nCommand);
    void TakeUpdate(const cairo_region_t* pRegion, bool bErase);
    void Paint(cairo_t* cr);
    bool OnKey(const GdkEventKey* pEvent);
    bool IsInClient(double x, double y) const {
        return x >= 0 && y >= 0 && x < m_nClientWidth && y < m_nClientHeight;
    }

    static gboolean OnDeliverUpdates(gpointer pData);
    static gboolean OnTimerTick(gpointer pData);
};

// ---- building and tearing down

GtkWidget* CWindowHost::CImpl::MakeControlWidget(CControl& control) {
    // Records in m_pText the widget that carries the text; returns null when nothing can be shown,
    // which leaves the control without a widget.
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
        // A sunken static wraps its label in a frame with the sunken style class; m_pText stays
        // the label so its text can still be read and set.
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
        // The id rides on the widget so one handler serves every button.
        g_object_set_data(G_OBJECT(pButton), "tolvesk-id", GINT_TO_POINTER(nId));
        g_signal_connect(pButton, "clicked", ToCallback(+[](GtkButton* pWidget, gpointer pData) {
                             auto* pImpl = static_cast<CImpl*>(pData);
                             pImpl->m_pHost->OnCommand(GPOINTER_TO_INT(
                                 g_object_get_data(G_OBJECT(pWidget), "tolvesk-id")));
                         }),
                         this);
        if (def.m_nKind == EWindowControlKind::kDefaultButton) {
            // DoModal makes the window's default of it after OnInitDialog.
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

bool CWindowHost::CImpl::Build() {
    InstallFrameStyle();
    const CWindowTemplate& layout = *m_pLayout;

    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_pWindow), layout.m_strCaption.c_str());
    gtk_window_set_resizable(GTK_WINDOW(m_pWindow), FALSE);
    // Only a parent that is itself built makes this window modal, centred on it and destroyed with
    // it.
    if (m_pParent != nullptr && m_pParent->m_pImpl->m_pWindow != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(m_pWindow),
                                     GTK_WINDOW(m_pParent->m_pImpl->m_pWindow));
        gtk_window_set_position(GTK_WINDOW(m_pWindow), GTK_WIN_POS_CENTER_ON_PARENT);
        gtk_window_set_modal(GTK_WINDOW(m_pWindow), TRUE);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(m_pWindow), TRUE);
    }
    // An application window shows in the taskbar as a normal window; anything else is a dialog
    // kept out of it.
    gtk_window_set_type_hint(GTK_WINDOW(m_pWindow), layout.m_bAppWindow
                                                        ? GDK_WINDOW_TYPE_HINT_NORMAL
                                                        : GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_pWindow), !layout.m_bAppWindow);
    // The class from FontClassFor gives every label and button in the window the layout's face and
    // size.
    gtk_style_context_add_class(gtk_widget_get_style_context(m_pWindow),
                                FontClassFor(layout).c_str());

    // The caption: the title, the close button and, at the left, the icon that opens
    // the window menu. There is no minimise or maximise button.
    m_pHeader = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(m_pHeader), layout.m_strCaption.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(m_pHeader), TRUE);
    // Only the close button, at the right; the menu icon is packed at the start below.
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(m_pHeader), ":close");
    gtk_window_set_titlebar(GTK_WINDOW(m_pWindow), m_pHeader);

    if (layout.m_bWindowMenu) {
        m_pMenu = gtk_menu_new();
        gtk_menu_attach_to_widget(GTK_MENU(m_pMenu), m_pWindow, nullptr);
        GtkWidget* pClose = gtk_menu_item_new_with_mnemonic("閉じる(_C)");
        GtkWidget* pCloseLabel = gtk_bin_get_child(GTK_BIN(pClose));
        // The accelerator is only shown in the item; Alt+F4 itself is handled in OnKey.
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(pCloseLabel), GDK_KEY_F4, GDK_MOD1_MASK);
        AppendMenuEntry(pClose, kCommandClose);
        m_nStandardMenuItems = 1;

        m_pMenuButton = gtk_button_new();
        // The button never takes the keyboard focus, so keys keep going to the client area.
        gtk_widget_set_can_focus(m_pMenuButton, FALSE);
        gtk_button_set_relief(GTK_BUTTON(m_pMenuButton), GTK_RELIEF_NONE);
        gtk_style_context_add_class(gtk_widget_get_style_context(m_pMenuButton),
                                    "tolvesk-menu-button");
        atk_object_set_name(gtk_widget_get_accessible(m_pMenuButton), "ウィンドウ メニュー");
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

    // The client area: the painted canvas under the visible controls.
    GtkWidget* pOverlay = gtk_overlay_new();
    m_pCanvas = gtk_drawing_area_new();
    gtk_widget_set_size_request(m_pCanvas, m_nClientWidth, m_nClientHeight);
    gtk_widget_set_can_focus(m_pCanvas, TRUE);
    // A drawing area gets no pointer events unless asked for.
    gtk_widget_add_events(m_pCanvas, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                         GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(pOverlay), m_pCanvas);

    for (CControl& control : m_Controls) {
        // An invisible control gets no widget, so its text lives only in m_strText and its enabled
        // state only in m_bEnabled.
        if (!control.m_def.m_bVisible) {
            continue;
        }
        GtkWidget* pWidget = MakeControlWidget(control);
        if (pWidget == nullptr) {
            continue;
        }
        control.m_pWidget = pWidget;
        // Applies any EnableControl made before the window was built.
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
                         // FALSE lets the overlay place any widget missing from the map in its own
                         // way.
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
    // The erase colour follows the theme when it names a background colour.
    if (gtk_style_context_lookup_color(gtk_widget_get_style_context(m_pWindow), "theme_bg_color",
                                       &rgba)) {
        m_crBackground = ToColorRef(rgba);
    }

    g_signal_connect(m_pCanvas, "draw", ToCallback(+[](GtkWidget*, cairo_t* cr, gpointer pData) {
                         static_cast<CImpl*>(pData)->Paint(cr);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(m_pCanvas, "button-press-event",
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
    g_signal_connect(m_pCanvas, "button-release-event",
                     ToCallback(+[](GtkWidget*, GdkEventButton* pEvent, gpointer pData) {
                         auto* pImpl = static_cast<CImpl*>(pData);
                         if (pEvent->button == 1 && pImpl->IsInClient(pEvent->x, pEvent->y)) {
                             pImpl->m_pHost->OnLButtonUp(TruncToInt(pEvent->x),
                                                         TruncToInt(pEvent->y));
                         }
                         return TRUE;
                     }),
                     this);
    g_signal_connect(m_pCanvas, "motion-notify-event",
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
    // The window manager's close arrives here; GTK does not destroy the window but the host's
    // close command runs, which cancels by default.
    g_signal_connect(m_pWindow, "delete-event",
                     ToCallback(+[](GtkWidget*, GdkEvent*, gpointer pData) {
                         static_cast<CImpl*>(pData)->m_pHost->OnSysCommand(kCommandClose);
                         return TRUE;
                     }),
                     this);
    // A move to a screen of another scale redraws the icons; Paint makes its new buffer by itself.
    g_signal_connect(m_pWindow, "notify::scale-factor",
                     ToCallback(+[](GObject*, GParamSpec*, gpointer pData) {
                         static_cast<CImpl*>(pData)->RefreshIcons();
                     }),
                     this);

    {
        // Registered last: until now, deliveries found no window and dropped their regions.
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        m_pQueue->m_pImpl = this;
    }
    return true;
}

// Runs after each DoModal and again from the destructor; a second call finds everything cleared
// and changes nothing that matters.
void CWindowHost::CImpl::Destroy() {
    for (auto& [nId, nSource] : m_Timers) {
        // Removing a source also frees its CTimer through the destroy notify, and no tick reaches
        // the host after this.
        g_source_remove(nSource);
    }
    m_Timers.clear();
    {
        std::lock_guard<std::mutex> hold(m_pQueue->m_cs);
        // Deliveries still queued find null and discard their regions.
        m_pQueue->m_pImpl = nullptr;
    }
    if (m_pWindow != nullptr) {
        // Destroying the window destroys every widget in it, so all pointers to them are cleared
        // for later calls to see.
        gtk_widget_destroy(m_pWindow);
        m_pWindow = nullptr;
        m_pHeader = m_pMenuButton = m_pMenuImage = m_pMenu = m_pCanvas = nullptr;
        for (CControl& control : m_Controls) {
            control.m_pWidget = control.m_pText = nullptr;
        }
        m_Placement.clear();
        m_IconImages.clear();
    }
    // The next DoModal starts with a new buffer, painted afresh.
    m_pDevice.reset();
}

// Does nothing before Build.
void CWindowHost::CImpl::RefreshIcons() {
    if (m_pWindow == nullptr) {
        return;
    }
    const int nScale = gtk_widget_get_scale_factor(m_pWindow);
    // Each image is taken at size times scale and given that device scale, so at scale 2 a
    // 16-pixel menu icon comes from a 32-pixel image shown in 16 logical pixels.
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
        // The menu button appears only once a small icon exists, lifting the hold set in Build.
        gtk_widget_set_no_show_all(m_pMenuButton, FALSE);
        gtk_widget_show_all(m_pMenuButton);
    }
    if (m_pBigIcon != nullptr) {
        GList* pList = nullptr;
        for (GdkPixbuf* pImage : m_pBigIcon->GetImages()) {
            pList = g_list_append(pList, pImage);
        }
        gtk_window_set_icon_list(GTK_WINDOW(m_pWindow), pList);
        // Frees only the list cells; the images still belong to the icon.
        g_list_free(pList);
    }
}

// ---- the window menu and the keyboard

void CWindowHost::CImpl::AppendMenuEntry(GtkWidget* pItem, int nCommand) {
    // The command rides on the item, as ids do on buttons, so one handler serves every entry.
    g_object_set_data(G_OBJECT(pItem), "tolvesk-command", GINT_TO_POINTER(nCommand));
    g_signal_connect(pItem, "activate", ToCallback(+[](GtkMenuItem* pWidget, gpointer pData) {
                         static_cast<CImpl*>(pData)->m_pHost->OnSysCommand(GPOINTER_TO_INT(
                             g_object_get_data(G_OBJECT(pWidget), "tolvesk-command")));
                     }),
                     this);
    gtk_widget_show(pItem);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_pMenu), pItem);
}

void CWindowHost::CImpl::PopupMenu(GdkEvent* pEvent) {
    if (m_pMenu == nullptr) {
        return;
    }
    // Anchored under the icon when it is showing, otherwise under the header bar.
    GtkWidget* pAnchor = m_pMenuButton != nullptr && gtk_widget_get_visible(m_pMenuButton)
                             ? m_pMenuButton
                             : m_pHeader;
    gtk_menu_popup_at_widget(GTK_MENU(m_pMenu), pAnchor, GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, pEvent);
    gtk_menu_shell_select_first(GTK_MENU_SHELL(m_pMenu), FALSE);
}

bool CWindowHost::CImpl::OnKey(const GdkEventKey* pEvent) {
    // Lock keys and other modifiers outside GTK's default mask are ignored.
    const guint nMods = pEvent->state & gtk_accelerator_get_default_mod_mask();
    const guint nKey = pEvent->keyval;
    if (nMods == 0 && nKey == GDK_KEY_Escape) {
        m_pHost->OnCommand(kIdCancel);
        return true;
    }
    if ((nMods == GDK_MOD1_MASK && nKey == GDK_KEY_space) || (nMods == 0 && nKey == GDK_KEY_F10)) {
        // Consumed even when the window has no menu, since PopupMenu then does nothing.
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
            pApp->OnHelp();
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
                m_pHost->OnCommand(control.m_def.m_nId);
                return true;
            }
        }
        // Enter is consumed even when no default button qualifies.
        return true;
    }
    // Other keys go on to GTK, which handles access keys and focus moves.
    return false;
}

// ---- invalidation and painting

gboolean CWindowHost::CImpl::OnDeliverUpdates(gpointer pData) {
    // pData is a heap copy of the queue's shared pointer, deleted by the destroy notify after this
    // one-shot call.
    auto& pQueue = *static_cast<std::shared_ptr<CImpl::CUpdateQueue>*>(pData);
    cairo_region_t* pRegion = nullptr;
    bool bErase = false;
    CImpl* pImpl = nullptr;
    {
        std::lock_guard<std::mutex> hold(pQueue->m_cs);
        // Cleared first, under the lock, so any invalidation from now on queues a new delivery.
        pQueue->m_bQueued = false;
        pImpl = pQueue->m_pImpl;
        pRegion = pQueue->m_pPending;
        // The pending region is swapped for an empty one and merged outside the lock; it is freed
        // whether or not a window took it.
        pQueue->m_pPending = cairo_region_create();
        bErase = pQueue->m_bErase;
        pQueue->m_bErase = false;
    }
    if (pImpl != nullptr) {
        pImpl->TakeUpdate(pRegion, bErase);
    }
    cairo_region_destroy(pRegion);
    return G_SOURCE_REMOVE;
}

void CWindowHost::CImpl::TakeUpdate(const cairo_region_t* pRegion, bool bErase) {
    // Kept until Paint runs; an erase asked for now holds until then.
    cairo_region_union(m_pDirty, pRegion);
    m_bDirtyErase = m_bDirtyErase || bErase;
    if (m_pCanvas != nullptr) {
        gtk_widget_queue_draw_region(m_pCanvas, pRegion);
    }
}

// Repaints only the dirty region through OnPaint; an exposure with nothing dirty just copies the
// buffer as it stands.
void CWindowHost::CImpl::Paint(cairo_t* cr) {
    const int nScale = gtk_widget_get_scale_factor(m_pCanvas);
    if (m_pDevice == nullptr || m_pDevice->GetScale() != nScale) {
        // A new buffer (first paint, or the window moved to a screen of another scale)
        // holds nothing yet: all of it is painted afresh.
        m_pDevice = std::make_unique<CPaintDevice>(m_nClientWidth, m_nClientHeight, nScale);
        const cairo_rectangle_int_t all{0, 0, m_nClientWidth, m_nClientHeight};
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

        // Both Cairo's clip and PutRun's list are set to the dirty rectangles, so OnPaint can
        // touch nothing else.
        m_pDevice->SetClipRects(rects);
        m_pHost->OnPaint(*m_pDevice);
        // Later erases fill whole rectangles, so the clip goes back to the full buffer.
        m_pDevice->ResetClip();
    }
    // Flushed so pixels written directly by the line code reach the copy.
    cairo_surface_flush(m_pDevice->GetSurface());
    // The whole buffer is drawn; GTK has already clipped cr to the area it needs.
    cairo_set_source_surface(cr, m_pDevice->GetSurface(), 0, 0);
    cairo_paint(cr);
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
    // With no template by that id the client stays 0 x 0 with no controls, and DoModal fails.
    m_pImpl->m_pLayout = FindWindowTemplate(nTemplateId);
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
}

CWindowHost::~CWindowHost() {
    m_pImpl->Destroy();
}

int CWindowHost::DoModal() {
    // Fails without a template or without a display to show on.
    if (m_pImpl->m_pLayout == nullptr || !CWindowApp::HasDisplay()) {
        return kResultFailed;
    }
    m_pImpl->m_bEnded = false;
    m_pImpl->Build();
    InvalidateClient(true);
    // When OnInitDialog returns false the focus is left as it set it.
    if (OnInitDialog()) {
        // The first control the player can use takes the focus; with none, the window.
        GtkWidget* pFocus = m_pImpl->m_pCanvas;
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
            // With several default buttons the last one ends up as the default.
            gtk_widget_grab_default(control.m_pWidget);
        }
    }
    // Icons go on before show_all, so the menu button, no longer held back, is shown with the
    // rest.
    m_pImpl->RefreshIcons();
    gtk_widget_show_all(m_pImpl->m_pWindow);
    gtk_window_present(GTK_WINDOW(m_pImpl->m_pWindow));

    if (!m_pImpl->m_bEnded) {
        m_pImpl->m_pLoop = g_main_loop_new(nullptr, FALSE);
        // Runs until EndDialog quits it; events for every window are handled meanwhile.
        g_main_loop_run(m_pImpl->m_pLoop);
        g_main_loop_unref(m_pImpl->m_pLoop);
        m_pImpl->m_pLoop = nullptr;
    }
    // Hidden before OnEndModal and destroyed after it, so the handler can still read the controls.
    gtk_widget_hide(m_pImpl->m_pWindow);
    OnEndModal();
    m_pImpl->Destroy();
    return m_pImpl->m_nResult;
}

// Stops the loop if it is running; called before the loop starts, it makes DoModal skip it.
void CWindowHost::EndDialog(int nResult) {
    m_pImpl->m_nResult = nResult;
    m_pImpl->m_bEnded = true;
    if (m_pImpl->m_pLoop != nullptr) {
        g_main_loop_quit(m_pImpl->m_pLoop);
    }
}

void CWindowHost::InvalidateRect(const CIntRect& rc, bool bErase) {
    const CIntRect rcClip = RectIntersection(rc, GetClientRect());
    if (RectIsEmpty(rcClip)) {
        return;
    }
    // May run on the game thread: it touches only the shared queue, under its lock.
    std::shared_ptr<CImpl::CUpdateQueue> pQueue = m_pImpl->m_pQueue;
    std::lock_guard<std::mutex> hold(pQueue->m_cs);
    const cairo_rectangle_int_t area{rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height()};
    cairo_region_union_rectangle(pQueue->m_pPending, &area);
    pQueue->m_bErase = pQueue->m_bErase || bErase;
    if (!pQueue->m_bQueued) {
        // Many invalidations before the window thread gets round to them make one pass.
        pQueue->m_bQueued = true;
        // High-idle priority runs the delivery ahead of GTK's redraw, which sits at a lower
        // priority. The queue travels as a heap copy of its shared pointer, alive until the
        // destroy notify deletes it.
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, &CImpl::OnDeliverUpdates,
                        new std::shared_ptr<CImpl::CUpdateQueue>(pQueue), [](gpointer pData) {
                            delete static_cast<std::shared_ptr<CImpl::CUpdateQueue>*>(pData);
                        });
    }
}

void CWindowHost::InvalidateClient(bool bErase) {
    InvalidateRect(GetClientRect(), bErase);
}

bool CWindowHost::EnableControl(int nId, bool bEnable) {
    CImpl::CControl* pControl = m_pImpl->FindControl(nId);
    if (pControl == nullptr) {
        return false;
    }
    // Recorded even for a control with no widget, so a later Build applies it.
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

CIntRect CWindowHost::GetClientRect() const {
    return CIntRect{0, 0, m_pImpl->m_nClientWidth, m_pImpl->m_nClientHeight};
}

std::string CWindowHost::GetControlText(int nId) const {
    const CImpl::CControl* pControl = m_pImpl->FindControl(nId);
    if (pControl == nullptr) {
        return {};
    }
    // A label is read back from the widget, without its access-key marks; buttons and hidden
    // controls give the last text stored.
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
            // Set as plain text, so an & here shows as it is, unlike the caption given at build.
            gtk_label_set_text(GTK_LABEL(pControl->m_pText), strText.c_str());
        }
    } else if (pControl->m_pText != nullptr && GTK_IS_BUTTON(pControl->m_pText)) {
        // Button text, unlike labels, goes through ToMnemonic.
        gtk_button_set_label(GTK_BUTTON(pControl->m_pText), ToMnemonic(strText).c_str());
    }
}

bool CWindowHost::UpdateData(bool bSaveAndValidate) {
    // bSaveAndValidate picks which way the exchange runs; the result is always true.
    CWindowDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    return true;
}

void CWindowHost::SetIcon(const CWindowIcon* pIcon, bool bBigIcon) {
    (bBigIcon ? m_pImpl->m_pBigIcon : m_pImpl->m_pSmallIcon) = pIcon;
    m_pImpl->RefreshIcons();
}

void CWindowHost::SetTimer(int nId, int nElapseMs) {
    // Setting an id already running replaces that timer.
    KillTimer(nId);
    m_pImpl->m_Timers[nId] =
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(nElapseMs), &CImpl::OnTimerTick,
                           new CImpl::CTimer{m_pImpl.get(), nId},
                           [](gpointer pData) { delete static_cast<CImpl::CTimer*>(pData); });
}

void CWindowHost::KillTimer(int nId) {
    if (auto it = m_pImpl->m_Timers.find(nId); it != m_pImpl->m_Timers.end()) {
        g_source_remove(it->second);
        m_pImpl->m_Timers.erase(it);
    }
}

void CWindowHost::SetFocusToWindow() {
    if (m_pImpl->m_pCanvas != nullptr) {
        gtk_widget_grab_focus(m_pImpl->m_pCanvas);
    }
}

bool CWindowHost::HasWindowMenu() const {
    // True only between Build and Destroy, and only for a layout with a window menu.
    return m_pImpl->m_pMenu != nullptr;
}

void CWindowHost::AppendMenuSeparator() {
    // Entries can be appended only while the menu exists, between Build and Destroy, as from
    // OnInitDialog.
    if (m_pImpl->m_pMenu != nullptr) {
        GtkWidget* pItem = gtk_separator_menu_item_new();
        gtk_widget_show(pItem);
        gtk_menu_shell_append(GTK_MENU_SHELL(m_pImpl->m_pMenu), pItem);
    }
}

void CWindowHost::AppendMenuItem(int nCommand, const std::string& strText) {
    if (m_pImpl->m_pMenu != nullptr) {
        m_pImpl->AppendMenuEntry(gtk_menu_item_new_with_mnemonic(ToMnemonic(strText).c_str()),
                                 nCommand);
    }
}

// Only OK and Cancel are acted on here; other ids do nothing.
void CWindowHost::OnCommand(int nId) {
    if (nId == kIdOk) {
        OnOK();
    } else if (nId == kIdCancel) {
        OnCancel();
    }
}

void CWindowHost::OnSysCommand(int nCommand) {
    // Bits outside kCommandMask are dropped before comparing, and a close cancels the window.
    if ((nCommand & kCommandMask) == kCommandClose) {
        OnCommand(kIdCancel);
    }
}

void CWindowHost::OnOK() {
    // Controls are read back into the host's data before the window ends with kIdOk.
    UpdateData(true);
    EndDialog(kIdOk);
}

void CWindowHost::OnCancel() {
    EndDialog(kIdCancel);
}
