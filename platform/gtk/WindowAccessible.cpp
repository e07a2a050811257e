#include "platform/gtk/WindowAccessible.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <vector>

// A few small object types speak for the drawn area: the area's own accessible object,
// whose children are the drawn items, and an item's object, with a click action for
// buttons and its words as text for the rest. The area finds its CWindowAccessible
// through the widget.
namespace {

constexpr char kOwnerKey[] = "tolvesk-drawn-items";
constexpr char kAccessibleKey[] = "tolvesk-drawn-area-accessible";

struct TolveskDrawnArea {
    GtkDrawingArea m_parent;
};
struct TolveskDrawnAreaClass {
    GtkDrawingAreaClass m_parentClass;
};

struct TolveskAreaAccessible {
    GtkWidgetAccessible m_parent;
    GPtrArray* m_pChildren; // item objects, one reference each
    CWindowAccessible* m_pOwner;
};
struct TolveskAreaAccessibleClass {
    GtkWidgetAccessibleClass m_parentClass;
};

struct TolveskItemAccessible {
    AtkObject m_parent;
    CDrawnItem* m_pItem;
    gboolean m_bDefunct;
};
struct TolveskItemAccessibleClass {
    AtkObjectClass m_parentClass;
};
struct TolveskButtonAccessible {
    TolveskItemAccessible m_parent;
};
struct TolveskButtonAccessibleClass {
    TolveskItemAccessibleClass m_parentClass;
};
struct TolveskTextAccessible {
    TolveskItemAccessible m_parent;
};
struct TolveskTextAccessibleClass {
    TolveskItemAccessibleClass m_parentClass;
};

void tolvesk_item_component_init(AtkComponentIface* pIface);
void tolvesk_button_action_init(AtkActionIface* pIface);
void tolvesk_text_text_init(AtkTextIface* pIface);

G_DEFINE_TYPE(TolveskDrawnArea, tolvesk_drawn_area, GTK_TYPE_DRAWING_AREA)
G_DEFINE_TYPE(TolveskAreaAccessible, tolvesk_area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)
G_DEFINE_TYPE_WITH_CODE(TolveskItemAccessible, tolvesk_item_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, tolvesk_item_component_init))
G_DEFINE_TYPE_WITH_CODE(TolveskButtonAccessible, tolvesk_button_accessible,
                        tolvesk_item_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, tolvesk_button_action_init))
G_DEFINE_TYPE_WITH_CODE(TolveskTextAccessible, tolvesk_text_accessible,
                        tolvesk_item_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tolvesk_text_text_init))

TolveskAreaAccessible* AreaOf(gpointer p) {
    return G_TYPE_CHECK_INSTANCE_TYPE(p, tolvesk_area_accessible_get_type())
               ? static_cast<TolveskAreaAccessible*>(p)
               : nullptr;
}

TolveskItemAccessible* ItemOf(gpointer p) {
    return static_cast<TolveskItemAccessible*>(p);
}

// ---- the drawn area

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

// ---- a drawn item

void tolvesk_item_accessible_init(TolveskItemAccessible* pItem) {
    pItem->m_pItem = nullptr;
    pItem->m_bDefunct = FALSE;
}

void ItemFinalize(GObject* pObject) {
    delete ItemOf(pObject)->m_pItem;
    G_OBJECT_CLASS(tolvesk_item_accessible_parent_class)->finalize(pObject);
}

gint ItemGetIndexInParent(AtkObject* pObject) {
    TolveskAreaAccessible* pArea = AreaOf(pObject->accessible_parent);
    guint nIndex = 0;
    if (pArea == nullptr || !g_ptr_array_find(pArea->m_pChildren, pObject, &nIndex)) {
        return -1;
    }
    return static_cast<gint>(nIndex);
}

AtkStateSet* ItemRefStateSet(AtkObject* pObject) {
    AtkStateSet* pStates =
        ATK_OBJECT_CLASS(tolvesk_item_accessible_parent_class)->ref_state_set(pObject);
    if (ItemOf(pObject)->m_bDefunct) {
        atk_state_set_add_state(pStates, ATK_STATE_DEFUNCT);
    } else {
        for (AtkStateType eState :
             {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING}) {
            atk_state_set_add_state(pStates, eState);
        }
    }
    return pStates;
}

AtkAttribute* NewAttribute(const char* pszName, const char* pszValue) {
    auto* pAttribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    pAttribute->name = g_strdup(pszName);
    pAttribute->value = g_strdup(pszValue);
    return pAttribute;
}

// A message is a live region: screen readers read it out when it appears, whole.
AtkAttributeSet* ItemGetAttributes(AtkObject* pObject) {
    AtkAttributeSet* pAttributes = nullptr;
    const CDrawnItem* pItem = ItemOf(pObject)->m_pItem;
    if (pItem != nullptr && pItem->m_eKind == CDrawnItem::EKind::kMessage) {
        pAttributes = g_slist_append(pAttributes, NewAttribute("live", "polite"));
        pAttributes = g_slist_append(pAttributes, NewAttribute("atomic", "true"));
    }
    return pAttributes;
}

void tolvesk_item_accessible_class_init(TolveskItemAccessibleClass* pClass) {
    G_OBJECT_CLASS(pClass)->finalize = ItemFinalize;
    AtkObjectClass* pAtkClass = ATK_OBJECT_CLASS(pClass);
    pAtkClass->get_index_in_parent = ItemGetIndexInParent;
    pAtkClass->ref_state_set = ItemRefStateSet;
    pAtkClass->get_attributes = ItemGetAttributes;
}

// The item's client rectangle, placed by the area's own extents in the coordinates asked.
void ItemGetExtents(AtkComponent* pComponent, gint* pX, gint* pY, gint* pWidth, gint* pHeight,
                    AtkCoordType eCoords) {
    TolveskItemAccessible* pItem = ItemOf(pComponent);
    AtkObject* pParent = ATK_OBJECT(pComponent)->accessible_parent;
    if (pItem->m_bDefunct || pItem->m_pItem == nullptr || AreaOf(pParent) == nullptr) {
        *pX = *pY = *pWidth = *pHeight = -1;
        return;
    }
    gint nLeft = 0;
    gint nTop = 0;
    if (eCoords != ATK_XY_PARENT) {
        atk_component_get_extents(ATK_COMPONENT(pParent), &nLeft, &nTop, nullptr, nullptr, eCoords);
    }
    const CIntRect& rc = pItem->m_pItem->m_rc;
    *pX = nLeft + rc.left;
    *pY = nTop + rc.top;
    *pWidth = rc.Width();
    *pHeight = rc.Height();
}

void tolvesk_item_component_init(AtkComponentIface* pIface) {
    pIface->get_extents = ItemGetExtents;
}

// ---- a drawn button

void tolvesk_button_accessible_init(TolveskButtonAccessible*) {}
void tolvesk_button_accessible_class_init(TolveskButtonAccessibleClass*) {}

// The CWindowAccessible that a live item's press goes to, when the window takes input:
// a mouse click would not reach it either while a modal box is open over it.
CWindowAccessible* PressTarget(TolveskItemAccessible* pItem) {
    TolveskAreaAccessible* pArea = AreaOf(ATK_OBJECT(pItem)->accessible_parent);
    if (pItem->m_bDefunct || pArea == nullptr || pArea->m_pOwner == nullptr) {
        return nullptr;
    }
    GtkWidget* pWidget = gtk_accessible_get_widget(GTK_ACCESSIBLE(pArea));
    GtkWidget* pGrab = gtk_grab_get_current();
    if (pWidget == nullptr ||
        (pGrab != nullptr && pGrab != pWidget && !gtk_widget_is_ancestor(pWidget, pGrab))) {
        return nullptr;
    }
    return pArea->m_pOwner;
}

// The press runs from the main loop, after the tool's call has been answered, like a
// click that arrives as an event.
gboolean OnPressLater(gpointer pData) {
    TolveskItemAccessible* pItem = ItemOf(pData);
    if (CWindowAccessible* pOwner = PressTarget(pItem)) {
        pOwner->Press(*pItem->m_pItem);
    }
    return G_SOURCE_REMOVE;
}

gint ButtonGetNActions(AtkAction*) {
    return 1;
}

const gchar* ButtonGetName(AtkAction*, gint i) {
    return i == 0 ? "click" : nullptr;
}

gboolean ButtonDoAction(AtkAction* pAction, gint i) {
    TolveskItemAccessible* pItem = ItemOf(pAction);
    if (i != 0 || PressTarget(pItem) == nullptr) {
        return FALSE;
    }
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OnPressLater, g_object_ref(pItem), g_object_unref);
    return TRUE;
}

void tolvesk_button_action_init(AtkActionIface* pIface) {
    pIface->get_n_actions = ButtonGetNActions;
    pIface->get_name = ButtonGetName;
    pIface->do_action = ButtonDoAction;
}

// ---- a drawn text: the title or a message. Offsets count characters.

void tolvesk_text_accessible_init(TolveskTextAccessible*) {}
void tolvesk_text_accessible_class_init(TolveskTextAccessibleClass*) {}

const char* TextOf(gpointer pText) {
    return ItemOf(pText)->m_pItem->m_strName.c_str();
}

gint TextGetCharacterCount(AtkText* pText) {
    return static_cast<gint>(g_utf8_strlen(TextOf(pText), -1));
}

// The characters from nStart up to nEnd; an nEnd of -1 (or past the end) is the end.
gchar* TextGetText(AtkText* pText, gint nStart, gint nEnd) {
    const gint nCount = TextGetCharacterCount(pText);
    nEnd = nEnd < 0 || nEnd > nCount ? nCount : nEnd;
    nStart = CLAMP(nStart, 0, nEnd);
    return g_utf8_substring(TextOf(pText), nStart, nEnd);
}

gunichar TextGetCharacterAtOffset(AtkText* pText, gint nOffset) {
    if (nOffset < 0 || nOffset >= TextGetCharacterCount(pText)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(TextOf(pText), nOffset));
}

// Drawn text has no caret.
gint TextGetCaretOffset(AtkText*) {
    return -1;
}

void tolvesk_text_text_init(AtkTextIface* pIface) {
    pIface->get_text = TextGetText;
    pIface->get_character_count = TextGetCharacterCount;
    pIface->get_character_at_offset = TextGetCharacterAtOffset;
    pIface->get_caret_offset = TextGetCaretOffset;
}

// ---- the area's children

AtkRole RoleOf(CDrawnItem::EKind eKind) {
    switch (eKind) {
    case CDrawnItem::EKind::kButton:
        return ATK_ROLE_PUSH_BUTTON;
    case CDrawnItem::EKind::kMessage:
        return ATK_ROLE_NOTIFICATION;
    case CDrawnItem::EKind::kLabel:
        break;
    }
    return ATK_ROLE_LABEL;
}

AtkObject* NewItemAccessible(const CDrawnItem& item, AtkObject* pArea) {
    const GType type = item.m_eKind == CDrawnItem::EKind::kButton
                           ? tolvesk_button_accessible_get_type()
                           : tolvesk_text_accessible_get_type();
    auto* pObject = ATK_OBJECT(g_object_new(type, nullptr));
    ItemOf(pObject)->m_pItem = new CDrawnItem(item);
    atk_object_set_parent(pObject, pArea);
    atk_object_set_role(pObject, RoleOf(item.m_eKind));
    atk_object_set_name(pObject, item.m_strName.c_str());
    return pObject;
}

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
            AtkObject* pChild = NewItemAccessible(items[i], ATK_OBJECT(pArea));
            g_ptr_array_insert(pChildren, static_cast<gint>(i), pChild);
            g_signal_emit_by_name(pArea, "children-changed::add", static_cast<guint>(i), pChild);
            // Appearing is what makes a screen reader read out a message.
            atk_object_notify_state_change(pChild, ATK_STATE_SHOWING, TRUE);
        }
    }
}

} // namespace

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
    if (items != m_Items) {
        UpdateChildren(AreaOf(m_pAreaAccessible), items);
        m_Items = std::move(items);
    }
}
