#include "platform/gtk/WindowCaption.h"

#include <gtk/gtk.h>

#include <vector>

#include "platform/window/WindowTemplate.h"
#include "platform/gtk/WindowIcon.h"
#include "platform/gtk/WindowStyle.h"

namespace {
constexpr int kMenuIconSize = 16;
// The largest rendition handed to the window manager, in logical pixels. Title bars, task
// bars and window switchers draw a window's own icon at 16 to 64; larger pictures come from the
// icon theme, where the package installs every size under the desktop file's name. The
// two large renditions would cost a game more than a megabyte and a half: their decoded
// pixels, the window manager's copy of them at 8 bytes a pixel, and the X pixmap GDK
// makes of the largest.
constexpr int kLargestWindowIcon = 64;

// The header bar's own title labels are made with the bar, before it is in the window,
// and lay out their first text in the desktop's default face: the window's first sizing
// then loads that face for a label nobody sees. A title made once the bar is in the window
// starts in the window's face. It is set up as the bar sets up its own (title style, one
// line, ellipsis) but asks for no least width in characters: measuring a character means
// shaping a sample paragraph at every sizing, and the caption of a window of fixed size
// is wider than its title anyway, so the title sits and looks the same.
GtkWidget* MakeTitle(const std::string& strTitle) {
    GtkWidget* pTitle = gtk_label_new(strTitle.c_str());
    gtk_style_context_add_class(gtk_widget_get_style_context(pTitle), GTK_STYLE_CLASS_TITLE);
    gtk_label_set_line_wrap(GTK_LABEL(pTitle), FALSE);
    gtk_label_set_single_line_mode(GTK_LABEL(pTitle), TRUE);
    gtk_label_set_ellipsize(GTK_LABEL(pTitle), PANGO_ELLIPSIZE_END);
    gtk_widget_set_valign(pTitle, GTK_ALIGN_CENTER);
    gtk_widget_show(pTitle);
    return pTitle;
}
} // namespace

CWindowCaption::CWindowCaption(GtkWidget* pWindow, const CWindowTemplate& layout,
                               CWindowMenu::FCommand fnCommand)
    : m_pWindow(pWindow) {
    const std::string& strTitle = layout.m_strCaption;
    m_pHeader = gtk_header_bar_new();
    // The window takes its title (for the window manager and screen readers) from the bar.
    gtk_header_bar_set_title(GTK_HEADER_BAR(m_pHeader), strTitle.c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(m_pHeader), TRUE);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(m_pHeader), ":close");
    gtk_window_set_titlebar(GTK_WINDOW(m_pWindow), m_pHeader);
    gtk_header_bar_set_custom_title(GTK_HEADER_BAR(m_pHeader), MakeTitle(strTitle));
    SetCloseIconFromFile(m_pHeader);
    // The caption makes its buttons anew when it is realised.
    g_signal_connect_after(m_pHeader, "realize", G_CALLBACK(SetCloseIconFromFile), nullptr);
    if (!layout.m_bWindowMenu) {
        return;
    }
    m_pMenu = std::make_unique<CWindowMenu>(m_pWindow, layout.m_strMenuClose, std::move(fnCommand));
    m_pMenuButton = gtk_button_new();
    gtk_widget_set_can_focus(m_pMenuButton, FALSE);
    gtk_button_set_relief(GTK_BUTTON(m_pMenuButton), GTK_RELIEF_NONE);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_pMenuButton), "tolvesk-menu-button");
    atk_object_set_name(gtk_widget_get_accessible(m_pMenuButton),
                        layout.m_strMenuButton.c_str());
    m_pMenuImage = gtk_image_new();
    gtk_container_add(GTK_CONTAINER(m_pMenuButton), m_pMenuImage);
    gtk_header_bar_pack_start(GTK_HEADER_BAR(m_pHeader), m_pMenuButton);
    g_signal_connect(m_pMenuButton, "clicked", G_CALLBACK(&CWindowCaption::OnMenuButtonClicked),
                     this);
    // Shown once the window has an icon to put on it.
    gtk_widget_set_no_show_all(m_pMenuButton, TRUE);
}

void CWindowCaption::PopupMenu(GdkEvent* pEvent) {
    if (m_pMenu == nullptr) {
        return;
    }
    GtkWidget* pAnchor = m_pMenuButton != nullptr && gtk_widget_get_visible(m_pMenuButton)
                             ? m_pMenuButton
                             : m_pHeader;
    m_pMenu->Popup(pAnchor, pEvent);
}

void CWindowCaption::ShowIcons(const CWindowIcon* pSmallIcon, const CWindowIcon* pBigIcon) {
    if (pSmallIcon != nullptr && m_pMenuImage != nullptr) {
        pSmallIcon->ShowIn(m_pMenuImage, kMenuIconSize, m_pWindow);
        gtk_widget_set_no_show_all(m_pMenuButton, FALSE);
        gtk_widget_show_all(m_pMenuButton);
    }
    if (pBigIcon != nullptr) {
        m_pBigIcon = pBigIcon;
        if (m_bDrawn) {
            HandBigIcon();
        } else if (m_nDrawnHandler == 0) {
            m_nDrawnHandler = g_signal_connect_after(
                m_pWindow, "draw", G_CALLBACK(&CWindowCaption::OnWindowDrawn), this);
        }
    }
}

void CWindowCaption::HandBigIcon() {
    std::vector<GdkPixbuf*> images =
        m_pBigIcon->GetImages(kLargestWindowIcon * gtk_widget_get_scale_factor(m_pWindow));
    GList* pList = nullptr;
    for (GdkPixbuf* pImage : images) {
        pList = g_list_append(pList, pImage);
    }
    gtk_window_set_icon_list(GTK_WINDOW(m_pWindow), pList);
    g_list_free(pList);
}

int CWindowCaption::OnWindowDrawn(GtkWidget*, cairo_t*, void* pData) {
    auto* pCaption = static_cast<CWindowCaption*>(pData);
    g_signal_handler_disconnect(pCaption->m_pWindow, pCaption->m_nDrawnHandler);
    pCaption->m_nDrawnHandler = 0;
    pCaption->m_bDrawn = true;
    // Once the frame has gone out, when nothing else waits.
    pCaption->m_nHandSource =
        g_idle_add_full(G_PRIORITY_LOW, &CWindowCaption::OnHandBigIcon, pCaption, nullptr);
    return FALSE;
}

int CWindowCaption::OnHandBigIcon(void* pData) {
    auto* pCaption = static_cast<CWindowCaption*>(pData);
    pCaption->m_nHandSource = 0;
    pCaption->HandBigIcon();
    return G_SOURCE_REMOVE;
}

CWindowCaption::~CWindowCaption() {
    if (m_nHandSource != 0) {
        g_source_remove(m_nHandSource);
    }
}

void CWindowCaption::OnMenuButtonClicked(GtkButton*, void* pData) {
    static_cast<CWindowCaption*>(pData)->PopupMenu(nullptr);
}
