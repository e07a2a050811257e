// The objects of the drawn items: where each lies, what state it is in, a click action
// for buttons that goes through the window's own mouse handlers, and its words as text
// for the title and messages.
#include "platform/gtk/WindowAccessible.h"
#include "platform/gtk/WindowAccessibleObjects.h"
#include "platform/window/ZoomSteps.h"

namespace drawn {

namespace {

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

G_DEFINE_TYPE_WITH_CODE(TolveskItemAccessible, tolvesk_item_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, tolvesk_item_component_init))
G_DEFINE_TYPE_WITH_CODE(TolveskButtonAccessible, tolvesk_button_accessible,
                        tolvesk_item_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, tolvesk_button_action_init))
G_DEFINE_TYPE_WITH_CODE(TolveskTextAccessible, tolvesk_text_accessible,
                        tolvesk_item_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tolvesk_text_text_init))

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
        const CDrawnItem* pItem = ItemOf(pObject)->m_pItem;
        if (pItem != nullptr && pItem->m_eKind == CDrawnItem::EKind::kButton) {
            atk_state_set_add_state(pStates, ATK_STATE_FOCUSABLE);
            if (pItem->m_bFocused) {
                atk_state_set_add_state(pStates, ATK_STATE_FOCUSED);
            }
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

// The item's client rectangle as the zoomed area shows it, placed by the area's own extents
// in the coordinates asked.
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
    const CWindowAccessible* pOwner = AreaOf(pParent)->m_pOwner;
    const int nZoom = pOwner != nullptr ? pOwner->GetZoom() : CZoomSteps::kNormal;
    const CIntRect rc = CZoomSteps::ZoomedRect(pItem->m_pItem->m_rc, nZoom);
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

} // namespace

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

} // namespace drawn
