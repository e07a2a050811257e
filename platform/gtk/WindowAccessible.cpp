#include "platform/gtk/WindowAccessible.h"

#include <algorithm>
#include <vector>

#include "platform/gtk/WindowAccessibleObjects.h"

// A few small object types speak for the drawn area: the area's own accessible object,
// whose children are the drawn items (here), and an item's object, with a click action
// for buttons and its words as text for the rest (WindowAccessibleItems.cpp). The area
// finds its CWindowAccessible through the widget.
namespace drawn {

namespace {

constexpr char kOwnerKey[] = "tolvesk-drawn-items";
constexpr char kAccessibleKey[] = "tolvesk-drawn-area-accessible";

struct TolveskDrawnArea {
    GtkDrawingArea m_parent;
};
struct TolveskDrawnAreaClass {
    GtkDrawingAreaClass m_parentClass;
};

G_DEFINE_TYPE(TolveskDrawnArea, tolvesk_drawn_area, GTK_TYPE_DRAWING_AREA)
G_DEFINE_TYPE(TolveskAreaAccessible, tolvesk_area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

} // namespace

TolveskAreaAccessible* AreaOf(gpointer p) {
    return G_TYPE_CHECK_INSTANCE_TYPE(p, tolvesk_area_accessible_get_type())
               ? static_cast<TolveskAreaAccessible*>(p)
               : nullptr;
}

namespace {

void tolvesk_drawn_area_init(TolveskDrawnArea*) {}

void tolvesk_drawn_area_class_init(TolveskDrawnAreaClass* pClass) {
    GtkWidgetClass* pWidgetClass = GTK_WIDGET_CLASS(pClass);
    gtk_widget_class_set_accessible_type(pWidgetClass, tolvesk_area_accessible_get_type());
    gtk_widget_class_set_accessible_role(pWidgetClass, ATK_ROLE_CANVAS);
}

// ---- the drawn area's accessible object

void tolvesk_area_accessible_init(TolveskAreaAccessible* pArea) {
    pArea->m_pChildren = g_ptr_array_new_with_free_func(g_object_unref);
    pArea->m_pOwner = nullptr;
}

void AreaInitialize(AtkObject* pObject, gpointer pData) {
    ATK_OBJECT_CLASS(tolvesk_area_accessible_parent_class)->initialize(pObject, pData);
    pObject->role = ATK_ROLE_CANVAS;
    GObject* pWidget = G_OBJECT(pData);
    g_object_set_data(pWidget, kAccessibleKey, pObject);
    if (auto* pOwner = static_cast<CWindowAccessible*>(g_object_get_data(pWidget, kOwnerKey))) {
        pOwner->Attach(pObject);
    }
}

gint AreaGetNChildren(AtkObject* pObject) {
    return static_cast<gint>(AreaOf(pObject)->m_pChildren->len);
}

AtkObject* AreaRefChild(AtkObject* pObject, gint i) {
    GPtrArray* pChildren = AreaOf(pObject)->m_pChildren;
    if (i < 0 || static_cast<guint>(i) >= pChildren->len) {
        return nullptr;
    }
    return ATK_OBJECT(g_object_ref(g_ptr_array_index(pChildren, i)));
}

void AreaWidgetUnset(GtkAccessible* pAccessible) {
    if (TolveskAreaAccessible* pArea = AreaOf(pAccessible); pArea->m_pOwner != nullptr) {
        pArea->m_pOwner->Detach();
    }
    auto* pParentClass = GTK_ACCESSIBLE_CLASS(tolvesk_area_accessible_parent_class);
    if (pParentClass->widget_unset != nullptr) {
        pParentClass->widget_unset(pAccessible);
    }
}

void AreaFinalize(GObject* pObject) {
    TolveskAreaAccessible* pArea = AreaOf(pObject);
    // Normally detached with its widget; an object on its way out sends no signals.
    if (pArea->m_pOwner != nullptr) {
        pArea->m_pOwner->Detach(false);
    }
    g_ptr_array_unref(pArea->m_pChildren);
    G_OBJECT_CLASS(tolvesk_area_accessible_parent_class)->finalize(pObject);
}

void tolvesk_area_accessible_class_init(TolveskAreaAccessibleClass* pClass) {
    G_OBJECT_CLASS(pClass)->finalize = AreaFinalize;
    AtkObjectClass* pAtkClass = ATK_OBJECT_CLASS(pClass);
    pAtkClass->initialize = AreaInitialize;
    pAtkClass->get_n_children = AreaGetNChildren;
    pAtkClass->ref_child = AreaRefChild;
    GTK_ACCESSIBLE_CLASS(pClass)->widget_unset = AreaWidgetUnset;
}

// ---- the area's children

void RemoveChild(TolveskAreaAccessible* pArea, guint nIndex, bool bNotify = true) {
    auto* pChild = ATK_OBJECT(g_object_ref(g_ptr_array_index(pArea->m_pChildren, nIndex)));
    g_ptr_array_remove_index(pArea->m_pChildren, nIndex);
    ItemOf(pChild)->m_bDefunct = TRUE;
    if (bNotify) {
        g_signal_emit_by_name(pArea, "children-changed::remove", nIndex, pChild);
        atk_object_notify_state_change(pChild, ATK_STATE_DEFUNCT, TRUE);
    }
    g_object_unref(pChild);
}

// Items that stay keep their objects (a tool may be resting on one); the rest go and
// the new ones come, each with the signals a tool listens for.
void UpdateChildren(TolveskAreaAccessible* pArea, const CDrawnItems& items) {
    GPtrArray* pChildren = pArea->m_pChildren;
    std::vector<bool> bKeep(pChildren->len, false);
    std::vector<bool> bKept(items.size(), false);
    guint nNext = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        for (guint k = nNext; k < pChildren->len; ++k) {
            if (*ItemOf(g_ptr_array_index(pChildren, k))->m_pItem == items[i]) {
                bKeep[k] = bKept[i] = true;
                nNext = k + 1;
                break;
            }
        }
    }
    for (guint k = pChildren->len; k-- > 0;) {
        if (!bKeep[k]) {
            RemoveChild(pArea, k);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!bKept[i]) {
            CDrawnItem item = items[i];
            item.m_bFocused = false; // gained below, with the others
            AtkObject* pChild = NewItemAccessible(item, ATK_OBJECT(pArea));
            g_ptr_array_insert(pChildren, static_cast<gint>(i), pChild);
            g_signal_emit_by_name(pArea, "children-changed::add", static_cast<guint>(i), pChild);
            // Appearing is what makes a screen reader read out a message.
            atk_object_notify_state_change(pChild, ATK_STATE_SHOWING, TRUE);
        }
    }
}

// The children stand as the items do; the focus leaves its old item before a screen
// reader hears of the new one, which it announces.
void UpdateFocus(TolveskAreaAccessible* pArea, const CDrawnItems& items) {
    GPtrArray* pChildren = pArea->m_pChildren;
    for (int nPass = 0; nPass < 2; ++nPass) {
        const bool bGain = nPass == 1;
        for (guint k = 0; k < pChildren->len && k < items.size(); ++k) {
            AtkObject* pChild = ATK_OBJECT(g_ptr_array_index(pChildren, k));
            CDrawnItem* pItem = ItemOf(pChild)->m_pItem;
            if (items[k].m_bFocused == bGain && pItem->m_bFocused != bGain) {
                pItem->m_bFocused = bGain;
                atk_object_notify_state_change(pChild, ATK_STATE_FOCUSED, bGain);
            }
        }
    }
}

} // namespace

} // namespace drawn

using namespace drawn;

CWindowAccessible::CWindowAccessible(FDescribe fnDescribe, FPress fnPress)
    : m_fnDescribe(std::move(fnDescribe)), m_fnPress(std::move(fnPress)) {}

CWindowAccessible::~CWindowAccessible() {
    Unbind();
}

GtkWidget* CWindowAccessible::MakeDrawnArea() {
    return GTK_WIDGET(g_object_new(tolvesk_drawn_area_get_type(), nullptr));
}

void CWindowAccessible::Bind(GtkWidget* pArea, const std::string& strName) {
    Unbind();
    m_pArea = pArea;
    m_strName = strName;
    g_object_set_data(G_OBJECT(pArea), kOwnerKey, this);
    // Only an area whose accessible object has already been asked for has one.
    if (auto* pAccessible =
            static_cast<AtkObject*>(g_object_get_data(G_OBJECT(pArea), kAccessibleKey))) {
        Attach(pAccessible);
    }
}

void CWindowAccessible::Unbind() {
    Detach();
    if (m_pArea != nullptr) {
        g_object_set_data(G_OBJECT(m_pArea), kOwnerKey, nullptr);
        m_pArea = nullptr;
    }
}

void CWindowAccessible::Attach(AtkObject* pAreaAccessible) {
    if (pAreaAccessible == m_pAreaAccessible) {
        return;
    }
    Detach();
    m_pAreaAccessible = pAreaAccessible;
    TolveskAreaAccessible* pArea = AreaOf(pAreaAccessible);
    pArea->m_pOwner = this;
    atk_object_set_name(pAreaAccessible, m_strName.c_str());
    // The tool is looking for the first time: the items are simply there.
    m_Items = m_fnDescribe();
    for (const CDrawnItem& item : m_Items) {
        g_ptr_array_add(pArea->m_pChildren, NewItemAccessible(item, pAreaAccessible));
    }
}

void CWindowAccessible::Detach(bool bNotify) {
    if (m_pAreaAccessible == nullptr) {
        return;
    }
    TolveskAreaAccessible* pArea = AreaOf(m_pAreaAccessible);
    pArea->m_pOwner = nullptr;
    for (guint k = pArea->m_pChildren->len; k-- > 0;) {
        RemoveChild(pArea, k, bNotify);
    }
    m_pAreaAccessible = nullptr;
    m_Items.clear();
}

void CWindowAccessible::Refresh() {
    if (m_pAreaAccessible == nullptr) {
        return;
    }
    CDrawnItems items = m_fnDescribe();
    const bool bSameItems = items == m_Items;
    const bool bSameFocus = std::equal(
        items.begin(), items.end(), m_Items.begin(), m_Items.end(),
        [](const CDrawnItem& a, const CDrawnItem& b) { return a.m_bFocused == b.m_bFocused; });
    if (bSameItems && bSameFocus) {
        return;
    }
    if (!bSameItems) {
        UpdateChildren(AreaOf(m_pAreaAccessible), items);
    }
    UpdateFocus(AreaOf(m_pAreaAccessible), items);
    m_Items = std::move(items);
}
