/*
 * Keeps the window's menu entries in m_entries and makes the menu only on first Popup, where Build
 * adds the Close entry and then replays every kept entry; entries appended afterwards go straight
 * into the made menu through Keep. Every item carries its command as object data, and OnActivate
 * reads it back and passes it to m_fnCommand.
 */
#include "platform/gtk/WindowMenu.h"

#include <gtk/gtk.h>

#include <utility>

#include "platform/window/WindowTemplate.h"

namespace {
constexpr char kCommandKey[] = "tolvesk-command";
} // namespace

CWindowMenu::CWindowMenu(GtkWidget* pWindow, std::string strClose, FCommand fnCommand)
    : m_pWindow(pWindow), m_strClose(std::move(strClose)), m_fnCommand(std::move(fnCommand)) {}

void CWindowMenu::AppendSeparator() {
    Keep(SEntry{true, 0, std::string(), std::string()});
}

void CWindowMenu::AppendItem(int nCommand, const std::string& strText, const std::string& strKeys) {
    Keep(SEntry{false, nCommand, strText, strKeys});
}

void CWindowMenu::Keep(SEntry entry) {
    m_entries.push_back(std::move(entry));
    // A menu already made takes the entry at once; otherwise Build does.
    if (m_pMenu != nullptr) {
        AddEntry(m_entries.back());
    }
}

void CWindowMenu::Build() {
    m_pMenu = gtk_menu_new();
    // Attached to the window, the menu goes with it and is placed on its screen.
    gtk_menu_attach_to_widget(GTK_MENU(m_pMenu), m_pWindow, nullptr);
    GtkWidget* pClose =
        gtk_menu_item_new_with_mnemonic(ToMnemonic(m_strClose).c_str());
    // Only shows Alt+F4 beside the label; no key is bound here.
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(pClose))), GDK_KEY_F4,
                              GDK_MOD1_MASK);
    Append(pClose, kCommandClose);
    for (const SEntry& entry : m_entries) {
        AddEntry(entry);
    }
}

void CWindowMenu::AddEntry(const SEntry& entry) {
    if (entry.bSeparator) {
        GtkWidget* pItem = gtk_separator_menu_item_new();
        gtk_widget_show(pItem);
        gtk_menu_shell_append(GTK_MENU_SHELL(m_pMenu), pItem);
    } else {
        GtkWidget* pItem = gtk_menu_item_new_with_mnemonic(ToMnemonic(entry.strText).c_str());
        guint nKey = 0;
        GdkModifierType eMods = static_cast<GdkModifierType>(0);
        if (!entry.strKeys.empty()) {
            // The parsed keys are only shown beside the entry; choosing by those keys is handled
            // elsewhere.
            gtk_accelerator_parse(entry.strKeys.c_str(), &nKey, &eMods);
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(pItem))), nKey,
                                      eMods);
        }
        Append(pItem, entry.nCommand);
    }
}

void CWindowMenu::Append(GtkWidget* pItem, int nCommand) {
    // Stored on the item itself, so the single OnActivate handler serves every entry.
    g_object_set_data(G_OBJECT(pItem), kCommandKey, GINT_TO_POINTER(nCommand));
    // The menu object is the handler's data, so it must live as long as its items.
    g_signal_connect(pItem, "activate", G_CALLBACK(&CWindowMenu::OnActivate), this);
    gtk_widget_show(pItem);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_pMenu), pItem);
}

void CWindowMenu::OnActivate(GtkWidget* pItem, void* pData) {
    auto* pMenu = static_cast<CWindowMenu*>(pData);
    pMenu->m_fnCommand(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pItem), kCommandKey)));
}

void CWindowMenu::Popup(GtkWidget* pAnchor, GdkEvent* pEvent) {
    if (m_pMenu == nullptr) {
        Build();
    }
    gtk_menu_popup_at_widget(GTK_MENU(m_pMenu), pAnchor, GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, pEvent);
    // Highlights the first entry, Close, so the keyboard can move through the menu at once.
    gtk_menu_shell_select_first(GTK_MENU_SHELL(m_pMenu), FALSE);
}
