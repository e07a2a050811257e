#include "platform/gtk/WindowLabelFit.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/WindowStyle.h"

namespace {

constexpr char kFrameKey[] = "tolvesk-fit-frame";
// A quarter point at a time, down to a size that is still a size.
constexpr int kStep = PANGO_SCALE / 4;
constexpr int kSmallest = PANGO_SCALE;

// Inside the frame's border: its size, the label's own side padding (the sunken style's)
// and the gap kept between ink and border, as wide as the border.
struct CInside {
    int m_nWidth;
    int m_nHeight;
    int m_nSidePadding;
    int m_nMargin;
};

// How far down the line must sit for its ink to clear the top border, or -1 when at this
// size it cannot fit at all.
int PlaceLine(PangoLayout* pLayout, const CInside& inside) {
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pLayout, &ink, &logical);
    if (ink.width <= 0 || ink.height <= 0) {
        return 0; // nothing to see, nothing to cut
    }
    const int nDown = std::max(0, inside.m_nMargin - ink.y);
    const int nRight =
        inside.m_nSidePadding + std::max(ink.x + ink.width, logical.x + logical.width);
    if (nDown + ink.y + ink.height > inside.m_nHeight - inside.m_nMargin ||
        nRight > inside.m_nWidth - inside.m_nMargin) {
        return -1;
    }
    return nDown;
}

void Fit(GtkWidget* pLabel, const CInside& inside) {
    const char* pszText = gtk_label_get_text(GTK_LABEL(pLabel));
    // The labels start empty: nothing to measure before the window's first frame.
    if (*pszText == '\0') {
        return;
    }
    PangoLayout* pLayout = gtk_widget_create_pango_layout(pLabel, pszText);
    PangoFontDescription* pFont =
        pango_font_description_copy(pango_context_get_font_description(
            gtk_widget_get_pango_context(pLabel)));
    const int nOwnSize = pango_font_description_get_size(pFont);
    int nSize = nOwnSize;
    int nDown = PlaceLine(pLayout, inside);
    while (nDown < 0 && nSize - kStep >= kSmallest) {
        nSize -= kStep;
        pango_font_description_set_size(pFont, nSize);
        pango_layout_set_font_description(pLayout, pFont);
        nDown = PlaceLine(pLayout, inside);
    }
    pango_font_description_free(pFont);
    g_object_unref(pLayout);

    if (nSize == nOwnSize) {
        if (gtk_label_get_attributes(GTK_LABEL(pLabel)) != nullptr) {
            gtk_label_set_attributes(GTK_LABEL(pLabel), nullptr);
        }
    } else {
        PangoAttrList* pAttributes = pango_attr_list_new();
        pango_attr_list_insert(pAttributes, pango_attr_size_new(nSize));
        gtk_label_set_attributes(GTK_LABEL(pLabel), pAttributes);
        pango_attr_list_unref(pAttributes);
    }
    nDown = std::max(nDown, 0);
    if (gtk_widget_get_margin_top(pLabel) != nDown) {
        gtk_widget_set_margin_top(pLabel, nDown);
    }
}

void OnStyleUpdated(GtkWidget* pLabel, gpointer) {
    FitLabel(pLabel);
}

} // namespace

void KeepLabelFitted(GtkWidget* pLabel, const CIntRect& rcFrame, int nZoom) {
    const bool bFirst = g_object_get_data(G_OBJECT(pLabel), kFrameKey) == nullptr;
    const int nBorder = SunkenBorderWidth(nZoom);
    auto* pInside = new CInside{rcFrame.Width() - 2 * nBorder, rcFrame.Height() - 2 * nBorder,
                                SunkenLabelPadding(nZoom), nBorder};
    g_object_set_data_full(G_OBJECT(pLabel), kFrameKey, pInside,
                           [](gpointer p) { delete static_cast<CInside*>(p); });
    if (bFirst) {
        g_signal_connect(pLabel, "style-updated", G_CALLBACK(OnStyleUpdated), nullptr);
    }
}

void FitLabel(GtkWidget* pLabel) {
    const auto* pInside = static_cast<const CInside*>(g_object_get_data(G_OBJECT(pLabel), kFrameKey));
    // Only in its window does the label have the font it is shown in.
    if (pInside != nullptr && gtk_widget_get_toplevel(pLabel) != pLabel &&
        gtk_widget_is_toplevel(gtk_widget_get_toplevel(pLabel))) {
        Fit(pLabel, *pInside);
    }
}
