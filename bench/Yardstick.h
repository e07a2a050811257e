// What the window benchmark's yardsticks share: started the same way as the game, a
// window of fixed size around a drawing area of the client size given on the command line
// (PROGRAM WIDTH HEIGHT), painted by the yardstick's own handler. fnAround, if given, puts
// more around the area and gives the window's child. Plain GTK calls only, so a yardstick
// does not load the C++ runtime.
#pragma once

#include <gtk/gtk.h>

#include <cstdlib>

inline int RunYardstick(int argc, char** argv, GCallback fnPaint, gpointer pPaintData,
                        GtkWidget* (*fnAround)(GtkWidget* pArea) = nullptr) {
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
    g_signal_connect(pArea, "draw", fnPaint, pPaintData);
    gtk_container_add(GTK_CONTAINER(pWindow), fnAround != nullptr ? fnAround(pArea) : pArea);
    g_signal_connect(pWindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(pWindow);
    gtk_main();
    return 0;
}
