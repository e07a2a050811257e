/*
 * The controls of a window layout (labels, buttons and icons), laid over the canvas in a
 * GtkOverlay, each at its layout rectangle scaled by the zoom. The constructor copies each
 * definition into per-control state (pixel rectangle, enabled flag, text) that outlives the
 * widgets. Build makes widgets for the visible controls and records where each goes, which
 * OnChildPosition reads at every allocation. Forget drops the widget pointers when the window
 * goes, while Enable keeps its flag for the next Build. SetZoom swaps a style class on the overlay
 * and queues a relayout; clicks reach fnAction with the id stored on the button.
 */
#include "platform/gtk/WindowControls.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/WindowIcon.h"
#include "platform/gtk/WindowLabelFit.h"
#include "platform/gtk/WindowStyle.h"
#include "platform/window/ZoomSteps.h"

namespace {

// The key under which each button carries its control id, read back by OnClicked.
constexpr char kIdKey[] = "tolvesk-id";
// The side of an icon control in logical pixels: MakeIcon forces the rectangle to it, and
// RefreshIcons renders at it.
constexpr int kControlIconSize = 32;

// Only these kinds take clicks, get first focus or count as a usable default.
bool IsButton(EWindowControlKind nKind) {
    return nKind == EWindowControlKind::kButton || nKind == EWindowControlKind::kDefaultButton;
}

} // namespace

// m_Controls keeps layout order, which Find, GetFirstFocus and GrabDefault search in; enabled flag
// and text live here, so calls made before Build or between showings are kept.
CWindowControls::CWindowControls(const CWindowTemplate& layout, FAction fnAction)
    : m_Layout(layout), m_fnAction(std::move(fnAction)) {
    for (const CWindowControl& def : layout.m_Controls) {
        CControl control;
        control.m_def = def;
        control.m_rc = ControlRectInPixels(def);
        control.m_bEnabled = def.m_bEnabled;
        control.m_strText = def.m_strCaption;
        m_Controls.push_back(std::move(control));
    }
}

GtkWidget* CWindowControls::Build(GtkWidget* pCanvas) {
    GtkWidget* pOverlay = gtk_overlay_new();
    m_pOverlay = pOverlay;
    // The class may be empty, and then none is added.
    m_strZoomClass = ZoomClass(m_Layout, m_nZoom);
    if (!m_strZoomClass.empty()) {
        gtk_style_context_add_class(gtk_widget_get_style_context(pOverlay), m_strZoomClass.c_str());
    }
    gtk_container_add(GTK_CONTAINER(pOverlay), pCanvas);
    for (CControl& control : m_Controls) {
        if (!control.m_def.m_bVisible) {
            continue;
        }
        // A hidden control, or one whose widget is not made (an icon that fails to load, an
        // unknown kind), keeps a null m_pWidget and counts as not shown everywhere else.
        GtkWidget* pWidget = MakeWidget(control);
        if (pWidget == nullptr) {
            continue;
        }
        control.m_pWidget = pWidget;
        // Applies the kept enabled flag, so an Enable made while no window was shown takes effect
        // here.
        gtk_widget_set_sensitive(pWidget, control.m_bEnabled);
        // The rectangle is read after MakeWidget, so an icon's forced size is what gets placed.
        m_Placement[pWidget] = control.m_rc;
        gtk_overlay_add_overlay(GTK_OVERLAY(pOverlay), pWidget);
        if (!IsButton(control.m_def.m_nKind)) {
            // Labels and icons take no clicks: the window under them does.
            gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(pOverlay), pWidget, TRUE);
        }
    }
    g_signal_connect(pOverlay, "get-child-position", G_CALLBACK(&CWindowControls::OnChildPosition),
                     this);
    return pOverlay;
}

// A widget that is no layout control, placed at rc (zoomed like layout rectangles) and taking no
// clicks; Forget clears its placement with the rest.
void CWindowControls::AddPassive(GtkWidget* pOverlay, GtkWidget* pWidget, const CIntRect& rc) {
    m_Placement[pWidget] = rc;
    gtk_overlay_add_overlay(GTK_OVERLAY(pOverlay), pWidget);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(pOverlay), pWidget, TRUE);
}

void CWindowControls::SetZoom(int nZoom) {
    // An unchanged zoom returns before any relayout.
    if (nZoom == m_nZoom) {
        return;
    }
    m_nZoom = nZoom;
    if (m_pOverlay == nullptr) {
        return; // Build takes the zoom up
    }
    GtkStyleContext* pStyle = gtk_widget_get_style_context(m_pOverlay);
    // The old class goes before the new one is added, so the overlay carries at most one zoom
    // class.
    if (!m_strZoomClass.empty()) {
        gtk_style_context_remove_class(pStyle, m_strZoomClass.c_str());
    }
    m_strZoomClass = ZoomClass(m_Layout, nZoom);
    if (!m_strZoomClass.empty()) {
        gtk_style_context_add_class(pStyle, m_strZoomClass.c_str());
    }
    gtk_widget_queue_resize(m_pOverlay);
    // The frames grow now; their text is fitted again as its new size takes effect.
    for (CControl& control : m_Controls) {
        // Only labels inside a sunken frame pass: for them m_pText differs from m_pWidget.
        if (control.m_pText != nullptr && control.m_pText != control.m_pWidget &&
            GTK_IS_LABEL(control.m_pText)) {
            KeepLabelFitted(control.m_pText, CZoomSteps::ZoomedRect(control.m_rc, m_nZoom),
                            m_nZoom);
            FitLabel(control.m_pText);
        }
    }
}

// In unzoomed layout pixels; 0 when nothing is shown. An icon counts with the 32-pixel height
// MakeIcon gave it.
int CWindowControls::GetShownBottom() const {
    int nBottom = 0;
    for (const CControl& control : m_Controls) {
        if (control.m_pWidget != nullptr) {
            nBottom = std::max(nBottom, control.m_rc.bottom);
        }
    }
    return nBottom;
}

GtkWidget* CWindowControls::MakeWidget(CControl& control) {
    switch (control.m_def.m_nKind) {
    case EWindowControlKind::kStatic:
        return MakeLabel(control);
    case EWindowControlKind::kButton:
    case EWindowControlKind::kDefaultButton:
        return MakeButton(control);
    case EWindowControlKind::kIcon:
        return MakeIcon(control);
    }
    // Reached for a kind the switch does not name; Build then skips the control.
    return nullptr;
}

GtkWidget* CWindowControls::MakeLabel(CControl& control) {
    const CWindowControl& def = control.m_def;
    GtkWidget* pLabel = gtk_label_new(nullptr);
    // A no-prefix caption is shown literally; any other goes through ToMnemonic and is set with
    // mnemonics.
    if (def.m_bNoPrefix) {
        gtk_label_set_text(GTK_LABEL(pLabel), def.m_strCaption.c_str());
    } else {
        gtk_label_set_text_with_mnemonic(GTK_LABEL(pLabel), ToMnemonic(def.m_strCaption).c_str());
    }
    // The text starts at the top left of its rectangle.
    gtk_label_set_xalign(GTK_LABEL(pLabel), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(pLabel), 0.0f);
    // m_pText is the label even when the frame is the placed widget.
    control.m_pText = pLabel;
    if (!def.m_bSunken) {
        return pLabel;
    }
    GtkWidget* pFrame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(pFrame), GTK_SHADOW_IN);
    gtk_style_context_add_class(gtk_widget_get_style_context(pFrame), "tolvesk-sunken");
    gtk_container_add(GTK_CONTAINER(pFrame), pLabel);
    // The frame keeps its layout rectangle at any text size; the text fits itself in.
    KeepLabelFitted(pLabel, CZoomSteps::ZoomedRect(control.m_rc, m_nZoom), m_nZoom);
    return pFrame;
}

GtkWidget* CWindowControls::MakeButton(CControl& control) {
    const CWindowControl& def = control.m_def;
    GtkWidget* pButton = gtk_button_new_with_mnemonic(ToMnemonic(def.m_strCaption).c_str());
    // For a button m_pText is the button itself, so GetText answers from the stored m_strText.
    control.m_pText = pButton;
    // The id travels inside the pointer value, read back by GPOINTER_TO_INT.
    g_object_set_data(G_OBJECT(pButton), kIdKey, GINT_TO_POINTER(def.m_nId));
    g_signal_connect(pButton, "clicked", G_CALLBACK(&CWindowControls::OnClicked), this);
    if (def.m_nKind == EWindowControlKind::kDefaultButton) {
        gtk_widget_set_can_default(pButton, TRUE);
    }
    return pButton;
}

GtkWidget* CWindowControls::MakeIcon(CControl& control) {
    const CWindowIcon* pIcon = CWindowIcon::Load(control.m_def.m_Icon);
    if (pIcon == nullptr) {
        return nullptr; // a missing icon leaves an empty spot
    }
    // An icon is shown at its natural size, whatever the layout says.
    control.m_rc.right = control.m_rc.left + kControlIconSize;
    control.m_rc.bottom = control.m_rc.top + kControlIconSize;
    GtkWidget* pImage = gtk_image_new();
    // The image stays empty until RefreshIcons renders the icon for the window's scale.
    m_IconImages.push_back(CIconImage{pImage, pIcon});
    return pImage;
}

void CWindowControls::Forget() {
    for (CControl& control : m_Controls) {
        // Enabled flags, texts and the zoom are kept; only the widgets of the gone window are let
        // go.
        control.m_pWidget = control.m_pText = nullptr;
    }
    m_pOverlay = nullptr;
    m_Placement.clear();
    m_IconImages.clear();
}

void CWindowControls::RefreshIcons(GtkWidget* pWindow) {
    for (const CIconImage& image : m_IconImages) {
        // Each icon is rendered at 32 logical pixels for the window given.
        image.m_pIcon->ShowIn(image.m_pImage, kControlIconSize, pWindow);
    }
}

GtkWidget* CWindowControls::GetFirstFocus() const {
    for (const CControl& control : m_Controls) {
        // First in layout order wins.
        if (control.m_pWidget != nullptr && control.m_bEnabled && IsButton(control.m_def.m_nKind)) {
            return control.m_pWidget;
        }
    }
    return nullptr;
}

void CWindowControls::GrabDefault() {
    for (const CControl& control : m_Controls) {
        // Every shown default button grabs in turn, so with several the last one ends as the
        // default.
        if (control.m_def.m_nKind == EWindowControlKind::kDefaultButton &&
            control.m_pWidget != nullptr) {
            gtk_widget_grab_default(control.m_pWidget);
        }
    }
}

int CWindowControls::GetUsableDefault() const {
    for (const CControl& control : m_Controls) {
        if (control.m_def.m_nKind == EWindowControlKind::kDefaultButton &&
            control.m_pWidget != nullptr && control.m_bEnabled) {
            return control.m_def.m_nId;
        }
    }
    // No default button is both shown and enabled.
    return kNoButton;
}

bool CWindowControls::Enable(int nId, bool bEnable) {
    CControl* pControl = Find(nId);
    // False only when no control has the id; with duplicate ids the first is changed.
    if (pControl == nullptr) {
        return false;
    }
    pControl->m_bEnabled = bEnable;
    if (pControl->m_pWidget != nullptr) {
        gtk_widget_set_sensitive(pControl->m_pWidget, bEnable);
    }
    return true;
}

CIntRect CWindowControls::GetRect(int nId) const {
    const CControl* pControl = Find(nId);
    return pControl != nullptr ? pControl->m_rc : CIntRect{};
}

std::string CWindowControls::GetText(int nId) const {
    const CControl* pControl = Find(nId);
    if (pControl == nullptr) {
        return {};
    }
    // A label is read from its widget, so the answer is what is shown; otherwise the stored text.
    if (pControl->m_pText != nullptr && GTK_IS_LABEL(pControl->m_pText)) {
        return gtk_label_get_text(GTK_LABEL(pControl->m_pText));
    }
    return pControl->m_strText;
}

void CWindowControls::SetText(int nId, const std::string& strText) {
    CControl* pControl = Find(nId);
    if (pControl == nullptr) {
        return;
    }
    pControl->m_strText = strText;
    if (pControl->m_pText != nullptr && GTK_IS_LABEL(pControl->m_pText)) {
        // Unchanged texts are left alone, so the labels do not relayout five times a second.
        if (strText != gtk_label_get_text(GTK_LABEL(pControl->m_pText))) {
            gtk_label_set_text(GTK_LABEL(pControl->m_pText), strText.c_str());
            // A changed text may need another size to fit its rectangle.
            FitLabel(pControl->m_pText);
        }
    } else if (pControl->m_pText != nullptr && GTK_IS_BUTTON(pControl->m_pText)) {
        // Buttons get the text through ToMnemonic, as MakeButton did.
        gtk_button_set_label(GTK_BUTTON(pControl->m_pText), ToMnemonic(strText).c_str());
    }
}

const CWindowControls::CControl* CWindowControls::Find(int nId) const {
    for (const CControl& control : m_Controls) {
        if (control.m_def.m_nId == nId) {
            return &control;
        }
    }
    return nullptr;
}

CWindowControls::CControl* CWindowControls::Find(int nId) {
    // Reuses the const search rather than repeat the loop.
    return const_cast<CControl*>(static_cast<const CWindowControls*>(this)->Find(nId));
}

void CWindowControls::OnClicked(GtkButton* pButton, void* pData) {
    auto* pControls = static_cast<CWindowControls*>(pData);
    pControls->m_fnAction(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pButton), kIdKey)));
}

// Every control sits exactly at its layout rectangle at the zoom, even when its text would
// like more room: the status labels are as small as their layout makes them.
int CWindowControls::OnChildPosition(GtkOverlay*, GtkWidget* pWidget, GdkRectangle* pAlloc,
                                     void* pData) {
    auto* pControls = static_cast<CWindowControls*>(pData);
    auto it = pControls->m_Placement.find(pWidget);
    // A child without a placement is left to the overlay's own placement.
    if (it == pControls->m_Placement.end()) {
        return FALSE;
    }
    // The stored rectangle is unzoomed; it is zoomed at each allocation, so a changed zoom moves
    // every child at the next layout.
    const CIntRect rc = CZoomSteps::ZoomedRect(it->second, pControls->m_nZoom);
    *pAlloc = GdkRectangle{rc.left, rc.top, rc.Width(), rc.Height()};
    return TRUE;
}
