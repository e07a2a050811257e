// A window's caption: a header bar with the title and the close button and, at its left,
// a button showing the window's small icon that opens the window menu. There is no
// minimise or maximise button. It also gives the window its large icon, the one desktops
// show. Window thread only; made anew for each showing of the window.
#pragma once

#include <memory>
#include <string>

#include "platform/gtk/WindowMenu.h"

class CWindowIcon;
struct _GtkButton;

class CWindowCaption {
public:
    // Puts the caption on pWindow. With bWindowMenu, the menu's commands go to fnCommand.
    CWindowCaption(_GtkWidget* pWindow, const std::string& strTitle, bool bWindowMenu,
                   CWindowMenu::FCommand fnCommand);

    // Null when the window has no menu.
    CWindowMenu* GetMenu() const { return m_pMenu.get(); }
    // Opens the menu below its button (or the caption, while that is hidden); pEvent is
    // the click or key that asked for it.
    void PopupMenu(_GdkEvent* pEvent);
    // Shows the icons at the window's current scale; either may be null.
    void ShowIcons(const CWindowIcon* pSmallIcon, const CWindowIcon* pBigIcon);

private:
    static void OnMenuButtonClicked(_GtkButton* pButton, void* pData);

    _GtkWidget* m_pWindow;
    _GtkWidget* m_pHeader = nullptr;
    _GtkWidget* m_pMenuButton = nullptr;
    _GtkWidget* m_pMenuImage = nullptr;
    std::unique_ptr<CWindowMenu> m_pMenu;
};
