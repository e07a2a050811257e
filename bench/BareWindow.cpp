// The yardstick for the window benchmark: a bare GTK window with a black client area of
// the size it is given (the benchmark passes the game's), started the same way as the
// game, doing nothing else: tolvesk_bare_window WIDTH HEIGHT.
#include <gtk/gtk.h>

#include <cstdlib>

namespace {
gboolean PaintBlack(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    return TRUE;
}
} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 3) {
        g_printerr("usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int nWidth = std::atoi(argv[1]);
    const int nHeight = std::atoi(argv[2]);
    GtkWidget* pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_resizable(GTK_WINDOW(pWindow), FALSE);
    GtkWidget* pArea = gtk_drawing_area_new();
    gtk_widget_set_size_request(pArea, nWidth, nHeight);
    g_signal_connect(pArea, "draw", G_CALLBACK(PaintBlack), nullptr);
    gtk_container_add(GTK_CONTAINER(pWindow), pArea);
    g_signal_connect(pWindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(pWindow);
    gtk_main();
    return 0;
}
