// The object types that speak for a window's drawn area to assistive tools, shared by
// the area's own object (WindowAccessible.cpp) and its items' objects
// (WindowAccessibleItems.cpp). Window thread only.
#pragma once

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "platform/window/DrawnItem.h"

class CWindowAccessible;

namespace drawn {

// The drawn area's accessible object: its children are the drawn items.
struct TolveskAreaAccessible {
    GtkWidgetAccessible m_parent;
    GPtrArray* m_pChildren; // item objects, one reference each
    CWindowAccessible* m_pOwner;
};
struct TolveskAreaAccessibleClass {
    GtkWidgetAccessibleClass m_parentClass;
};

// One drawn item: a button with a click action, or a text (the title or a message).
struct TolveskItemAccessible {
    AtkObject m_parent;
    CDrawnItem* m_pItem;
    gboolean m_bDefunct;
};
struct TolveskItemAccessibleClass {
    AtkObjectClass m_parentClass;
};

// The area's object, or null for anything else.
TolveskAreaAccessible* AreaOf(gpointer p);
inline TolveskItemAccessible* ItemOf(gpointer p) {
    return static_cast<TolveskItemAccessible*>(p);
}

// A new object for the item, a child of pArea, with its role and name.
AtkObject* NewItemAccessible(const CDrawnItem& item, AtkObject* pArea);

} // namespace drawn
