// A window's menu, the one behind the icon at the left of its caption: the standard
// Close entry, then whatever the window appends. Choosing an entry passes its command to
// the window. The menu's widgets are made when it is first opened: made with the window,
// they would be styled and sized before the window's first frame, for a menu that most
// games never open.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct _GtkWidget;
union _GdkEvent;

class CWindowMenu {
public:
    using FCommand = std::function<void(int)>;

    // The command of the standard Close entry, which the caption's close button sends too.
    static constexpr int kCommandClose = 0xF060;

    // Window thread; the menu lives as long as pWindow. strClose is the Close entry's text.
    CWindowMenu(_GtkWidget* pWindow, std::string strClose, FCommand fnCommand);

    void AppendSeparator();
    // "&" in the text marks the entry's access key; strKeys, in the toolkit's accelerator
    // notation ("<Primary>plus"), names the keys that do the same, shown beside it.
    void AppendItem(int nCommand, const std::string& strText, const std::string& strKeys = "");
    // Opens the menu below pAnchor; pEvent is the click or key that asked for it.
    void Popup(_GtkWidget* pAnchor, _GdkEvent* pEvent);

private:
    struct SEntry {
        bool bSeparator;
        int nCommand;
        std::string strText;
        std::string strKeys;
    };

    void Build();
    // Keeps an entry for the menu, and adds it to the menu if that is made already.
    void Keep(SEntry entry);
    void AddEntry(const SEntry& entry);
    void Append(_GtkWidget* pItem, int nCommand);
    static void OnActivate(_GtkWidget* pItem, void* pData);

    _GtkWidget* m_pWindow;
    _GtkWidget* m_pMenu = nullptr; // made on first opening
    std::string m_strClose;
    std::vector<SEntry> m_entries;
    FCommand m_fnCommand;
};
