// What the window benchmark's yardsticks share: started the same way as the game, a
// window of fixed size around a drawing area of the client size given on the command line
// (PROGRAM WIDTH HEIGHT [more]), painted by the yardstick's own handler. Plain GTK calls
// only, so a yardstick does not load the C++ runtime.
#pragma once

#include <gtk/gtk.h>

#include <cstdlib>

// fnAround, if given, puts more around the area and gives the window's child; fnStart, if
// given, is handed the area and any arguments after WIDTH HEIGHT before the window shows.
inline int RunYardstick(int argc, char** argv, GCallback fnPaint, gpointer pPaintData,
                        GtkWidget* (*fnAround)(GtkWidget* pArea) = nullptr,
                        bool (*fnStart)(GtkWidget* pArea, int argc, char** argv) = nullptr) {
    gtk_init(&argc, &argv);
    if (argc < 3 || (argc > 3 && fnStart == nullptr)) {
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
    if (argc > 3 && !fnStart(pArea, argc - 3, argv + 3)) {
        return 2;
    }
    gtk_container_add(GTK_CONTAINER(pWindow), fnAround != nullptr ? fnAround(pArea) : pArea);
    g_signal_connect(pWindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(pWindow);
    gtk_main();
    return 0;
}
