// A second yardstick for the window benchmark's start-up and memory figures: the bare
// window, plus the text a game window cannot do without, shown the plainest way in the
// game's own faces. A label in the labels' face above the black client area, and in the
// area a Japanese line and a Latin line in the play area's face, with the play area's
// font options (its own font map, Japanese as the language, grey antialiasing, unhinted
// metrics, slight hinting). It runs the text stack as the game does: both font files
// opened, both hinted, Japanese glyphs drawn. Nothing else.
// tolvesk_text_window WIDTH HEIGHT.
#include <pango/pangocairo.h>

#include "Yardstick.h"

namespace {

// The label's text and the lines painted in the area, with the em heights in pixels at
// which the game paints text of each kind.
constexpr const char kLabelText[] = "残り:5 本です。";
constexpr const char kJapaneseLine[] = "ハイスコアです。50 点";
constexpr int kJapaneseEm = 40;
constexpr const char kLatinLine[] = "Start";
constexpr int kLatinEm = 26;

struct SArea {
    PangoFontMap* pFontMap = nullptr;
    PangoContext* pContext = nullptr;
};

void PaintLine(cairo_t* cr, SArea& area, const char* pszText, int nEm, double y) {
    PangoLayout* pLayout = pango_layout_new(area.pContext);
    PangoFontDescription* pDescription = pango_font_description_from_string("IPAGothic");
    pango_font_description_set_absolute_size(pDescription, nEm * PANGO_SCALE);
    pango_layout_set_font_description(pLayout, pDescription);
    pango_layout_set_text(pLayout, pszText, -1);
    cairo_move_to(cr, 0, y);
    pango_cairo_show_layout(cr, pLayout);
    pango_font_description_free(pDescription);
    g_object_unref(pLayout);
}

gboolean Paint(GtkWidget* pWidget, cairo_t* cr, gpointer pData) {
    SArea& area = *static_cast<SArea*>(pData);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (area.pFontMap == nullptr) {
        area.pFontMap = pango_cairo_font_map_new();
        area.pContext = pango_font_map_create_context(area.pFontMap);
        pango_context_set_language(area.pContext, pango_language_from_string("ja"));
        cairo_font_options_t* pOptions = cairo_font_options_create();
        cairo_font_options_set_antialias(pOptions, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
        // The game paints into an image of its own, which brings no screen options, so its
        // text is hinted as the font configuration says by default (slight, here); this
        // window paints onto the screen's surface and would otherwise take the screen's.
        cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(area.pContext, pOptions);
        cairo_font_options_destroy(pOptions);
        pango_cairo_context_set_resolution(area.pContext, 96);
    }
    pango_cairo_update_context(cr, area.pContext);
    // Well inside the area, so that its black outline stays whole.
    const int nHeight = gtk_widget_get_allocated_height(pWidget);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_translate(cr, 16, 0);
    PaintLine(cr, area, kLatinLine, kLatinEm, nHeight / 4.0);
    PaintLine(cr, area, kJapaneseLine, kJapaneseEm, nHeight / 2.0);
    return TRUE;
}

// The label above the area, in the labels' face.
GtkWidget* AddLabel(GtkWidget* pArea) {
    GtkCssProvider* pProvider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        pProvider, "label { font-family: \"IPAPGothic\"; font-size: 9pt; }", -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(pProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pProvider);
    GtkWidget* pBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(pBox), gtk_label_new(kLabelText));
    gtk_container_add(GTK_CONTAINER(pBox), pArea);
    return pBox;
}

} // namespace

int main(int argc, char** argv) {
    static SArea s_Area;
    return RunYardstick(argc, argv, G_CALLBACK(Paint), &s_Area, AddLabel);
}
