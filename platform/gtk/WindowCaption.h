// A window's caption: a header bar with the title and the close button and, at its left,
// a button showing the window's small icon that opens the window menu. There is no
// minimise or maximise button. It also gives the window its large icon, the one desktops
// show, once the window has been drawn: until then nothing reads it, and its renditions
// need not be decoded before the first frame. Window thread only; made anew for each
// showing of the window.
#pragma once

#include <memory>
#include <string>

#include "platform/gtk/WindowMenu.h"

class CWindowIcon;
struct CWindowTemplate;
struct _GtkButton;
struct _cairo;

class CWindowCaption {
public:
    // Puts the layout's caption on pWindow. With a window menu, its commands go to
    // fnCommand.
    CWindowCaption(_GtkWidget* pWindow, const CWindowTemplate& layout,
                   CWindowMenu::FCommand fnCommand);
    ~CWindowCaption();
    CWindowCaption(const CWindowCaption&) = delete;
    CWindowCaption& operator=(const CWindowCaption&) = delete;

    // Null when the window has no menu.
    CWindowMenu* GetMenu() const { return m_pMenu.get(); }
    // Opens the menu below its button (or the caption, while that is hidden); pEvent is
    // the click or key that asked for it.
    void PopupMenu(_GdkEvent* pEvent);
    // Shows the icons at the window's current scale; either may be null.
    void ShowIcons(const CWindowIcon* pSmallIcon, const CWindowIcon* pBigIcon);

private:
    static void OnMenuButtonClicked(_GtkButton* pButton, void* pData);
    static int OnWindowDrawn(_GtkWidget* pWindow, _cairo* cr, void* pData);
    static int OnHandBigIcon(void* pData);
    void HandBigIcon();

    _GtkWidget* m_pWindow;
    _GtkWidget* m_pHeader = nullptr;
    _GtkWidget* m_pMenuButton = nullptr;
    _GtkWidget* m_pMenuImage = nullptr;
    std::unique_ptr<CWindowMenu> m_pMenu;
    const CWindowIcon* m_pBigIcon = nullptr;
    bool m_bDrawn = false;
    unsigned long m_nDrawnHandler = 0;
    unsigned int m_nHandSource = 0;
};
