#include "platform/gtk/WindowApp.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "platform/FontFace.h"
#include "platform/gtk/WindowHost.h"

namespace {
CWindowApp* s_pApp = nullptr;

// A logout (SIGTERM), a closed terminal (SIGHUP) or Ctrl+C (SIGINT) closes the windows
// as their close buttons do, so the program stops its game, saves and exits with 0. The
// signal arrives on the window thread, through the main loop.
gboolean OnEndSignal(gpointer) {
    CWindowHost::CloseAll();
    return G_SOURCE_CONTINUE;
}
} // namespace

CWindowApp::CWindowApp() {
    s_pApp = this;
}

CWindowApp::~CWindowApp() {
    if (s_pApp == this) {
        s_pApp = nullptr;
    }
}

int CWindowApp::Run(int argc, char** argv, const char* pszDesktopId) {
    // The same name on X11 (WM_CLASS) and Wayland (app id) lets a desktop find the
    // program's .desktop file and icon for its window.
    g_set_prgname(pszDesktopId);
    // Read while the toolkit starts; the first window waits for it before it is shown.
    StartLoadingFontConfiguration();
    // Without a display the program still loads and saves its table; the window simply
    // cannot be made, which DoModal reports to InitInstance.
    gtk_init_check(&argc, &argv);
    // Set after start-up, which would otherwise capitalise the name for the X11 class.
    gdk_set_program_class(pszDesktopId);
    for (int nSignal : {SIGTERM, SIGHUP, SIGINT}) {
        g_unix_signal_add(nSignal, OnEndSignal, nullptr);
    }
    if (s_pApp != nullptr) {
        s_pApp->InitInstance();
    }
    return 0;
}
