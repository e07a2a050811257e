// A window's menu, the one behind the icon at the left of its caption: the standard
// Close entry, then whatever the window appends. Choosing an entry passes its command to
// the window.
#pragma once

#include <functional>
#include <string>

struct _GtkWidget;
union _GdkEvent;

class CWindowMenu {
public:
    using FCommand = std::function<void(int)>;

    // The command of the standard Close entry, which the caption's close button sends too.
    static constexpr int kCommandClose = 0xF060;

    // Window thread; the menu lives as long as pWindow.
    CWindowMenu(_GtkWidget* pWindow, FCommand fnCommand);

    void AppendSeparator();
    // "&" in the text marks the entry's access key.
    void AppendItem(int nCommand, const std::string& strText);
    // Opens the menu below pAnchor; pEvent is the click or key that asked for it.
    void Popup(_GtkWidget* pAnchor, _GdkEvent* pEvent);

private:
    void Append(_GtkWidget* pItem, int nCommand);
    static void OnActivate(_GtkWidget* pItem, void* pData);

    _GtkWidget* m_pMenu;
    FCommand m_fnCommand;
};
