// The yardstick for the window benchmark: a bare GTK window with a black client area of
// the size it is given (the benchmark passes the game's), started the same way as the
// game, doing nothing else: tolvesk_bare_window WIDTH HEIGHT.
#include "Yardstick.h"

namespace {
gboolean PaintBlack(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    return TRUE;
}
} // namespace

int main(int argc, char** argv) {
    return RunYardstick(argc, argv, G_CALLBACK(PaintBlack), nullptr);
}
