// What a screen reader finds in a window's painted client area. The window describes
// what it draws (its buttons, labels and messages, CDrawnItem); this shows those as the
// children of the drawn area's accessible object: buttons with a click action that goes
// through the window's own mouse handlers, text with its place on the screen, and a
// message that is read out when it appears.
//
// Nothing is asked of the window until an assistive tool first looks at the drawn area;
// after that the window calls Refresh when its picture may have changed, and only a
// change in the description reaches the tools. Window thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/window/DrawnItem.h"

struct _AtkObject;
struct _GtkWidget;

class CWindowAccessible {
public:
    using FDescribe = std::function<CDrawnItems()>;
    using FPress = std::function<void(const CDrawnItem&)>;

    CWindowAccessible(FDescribe fnDescribe, FPress fnPress);
    ~CWindowAccessible();
    CWindowAccessible(const CWindowAccessible&) = delete;
    CWindowAccessible& operator=(const CWindowAccessible&) = delete;

    // A drawing area whose accessible object shows the items of the CWindowAccessible it
    // is bound to, and nothing while it is bound to none.
    static _GtkWidget* MakeDrawnArea();
    // Binds the drawn area of one showing of the window; strName names the area itself.
    void Bind(_GtkWidget* pArea, const std::string& strName);
    // The area is about to go: its items are gone for the tools that still hold them.
    void Unbind();
    // The picture may have changed: describe it again and pass on what differs.
    void Refresh();

    // For the accessible objects.
    void Attach(_AtkObject* pAreaAccessible);
    // Without bNotify the tools are not told (the area's object is on its way out).
    void Detach(bool bNotify = true);
    void Press(const CDrawnItem& item) const { m_fnPress(item); }
    // The zoom (percent) the area is shown at: the items lie where it paints them.
    void SetZoom(int nZoom) { m_nZoom = nZoom; }
    int GetZoom() const { return m_nZoom; }

private:
    const FDescribe m_fnDescribe;
    const FPress m_fnPress;
    _GtkWidget* m_pArea = nullptr;
    _AtkObject* m_pAreaAccessible = nullptr;
    std::string m_strName;
    CDrawnItems m_Items;
    int m_nZoom = 100;
};
