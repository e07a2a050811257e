#include "platform/gtk/WindowShortcuts.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/WindowPicture.h"

namespace {

// The row shows its picture at the dialog icon size. Drawn here, on the window thread, in
// the row's device pixels, it stays sharp on a screen of any scale; a row that moves to a
// screen of another scale draws it again.
void ShowPicture(GtkWidget* pRow, GParamSpec* /*pScale*/, gpointer pSvg) {
    const std::string& strSvg = *static_cast<const std::string*>(pSvg);
    int nWidth = 0;
    int nHeight = 0;
    gtk_icon_size_lookup(GTK_ICON_SIZE_DIALOG, &nWidth, &nHeight);
    const int nPixels = nHeight * gtk_widget_get_scale_factor(pRow);
    GIcon* pPicture = G_ICON(DecodePicture(strSvg.data(), strSvg.size(), "svg", nPixels));
    if (pPicture == nullptr) {
        pPicture = g_themed_icon_new("input-mouse-symbolic");
    }
    g_object_set(pRow, "icon", pPicture, nullptr);
    g_object_unref(pPicture);
}

// A mouse action has no keys to show: its picture stands in their place, or a mouse.
GtkWidget* MakeRow(const CShortcutRow& row) {
    if (!row.m_strKeys.empty()) {
        return GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "visible", TRUE,
                                       "accelerator", row.m_strKeys.c_str(), "title",
                                       row.m_strTitle.c_str(), nullptr));
    }
    GtkWidget* pRow =
        GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SHORTCUT, "visible", TRUE, "shortcut-type",
                                GTK_SHORTCUT_GESTURE, "title", row.m_strTitle.c_str(), nullptr));
    auto* pSvg = new std::string(row.m_strPicture);
    ShowPicture(pRow, nullptr, pSvg);
    g_signal_connect_data(
        pRow, "notify::scale-factor", G_CALLBACK(ShowPicture), pSvg,
        [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    return pRow;
}

// With one page the window's header shows the toolkit's own word for such a window, in
// a label of its title stack; the list's caption goes there instead. A header made some
// other way keeps its word.
void ShowCaption(GtkWidget* pWindow, const std::string& strCaption) {
    GtkWidget* pBar = gtk_window_get_titlebar(GTK_WINDOW(pWindow));
    GtkWidget* pTitle =
        GTK_IS_HEADER_BAR(pBar) ? gtk_header_bar_get_custom_title(GTK_HEADER_BAR(pBar)) : nullptr;
    GtkWidget* pLabel =
        GTK_IS_STACK(pTitle) ? gtk_stack_get_child_by_name(GTK_STACK(pTitle), "title") : nullptr;
    if (GTK_IS_LABEL(pLabel)) {
        gtk_label_set_text(GTK_LABEL(pLabel), strCaption.c_str());
    }
}

} // namespace

GtkWidget* CWindowShortcuts::Make(const CShortcutList& list, GtkWindow* pOwner) {
    GtkWidget* pWindow =
        GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_WINDOW, "modal", TRUE, "transient-for", pOwner,
                                "destroy-with-parent", TRUE, nullptr));
    gtk_window_set_title(GTK_WINDOW(pWindow), list.m_strCaption.c_str());
    // Over the game, where the player's eyes are, not at the screen's corner.
    gtk_window_set_position(GTK_WINDOW(pWindow), GTK_WIN_POS_CENTER_ON_PARENT);
    // One page: the window shows no page switcher then, and the page's title in its
    // caption.
    GtkWidget* pSection = GTK_WIDGET(g_object_new(
        GTK_TYPE_SHORTCUTS_SECTION, "visible", TRUE, "section-name", "controls", "title",
        list.m_strCaption.c_str(), "max-height", 12, nullptr));
    for (const CShortcutGroup& group : list.m_Groups) {
        GtkWidget* pGroup = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_GROUP, "visible", TRUE,
                                                    "title", group.m_strTitle.c_str(), nullptr));
        for (const CShortcutRow& row : group.m_Rows) {
            gtk_container_add(GTK_CONTAINER(pGroup), MakeRow(row));
        }
        gtk_container_add(GTK_CONTAINER(pSection), pGroup);
    }
    gtk_container_add(GTK_CONTAINER(pWindow), pSection);
    ShowCaption(pWindow, list.m_strCaption);
    return pWindow;
}
