#include "platform/gtk/WindowApp.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/paint/FontFace.h"
#include "platform/gtk/WindowHost.h"

namespace {
CWindowApp* s_pApp = nullptr;

// A logout (SIGTERM), a closed terminal (SIGHUP) or Ctrl+C (SIGINT) closes the windows
// as their close buttons do, so the program stops its game, saves and exits with 0. The
// handler only wakes the main loop, which does the closing on the window thread. (GLib's
// own signal sources would start a helper thread that outlives the window.)
int s_nEndSignal = -1;

void OnSignal(int) {
    const int nErrno = errno;
    const uint64_t nOne = 1;
    [[maybe_unused]] const ssize_t nWritten = write(s_nEndSignal, &nOne, sizeof nOne);
    errno = nErrno;
}

gboolean OnEndSignal(int nFd, GIOCondition, gpointer) {
    uint64_t nCount = 0;
    [[maybe_unused]] const ssize_t nRead = read(nFd, &nCount, sizeof nCount);
    CWindowHost::CloseAll();
    return G_SOURCE_CONTINUE;
}

void CloseOnEndSignals() {
    s_nEndSignal = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s_nEndSignal < 0) {
        return; // the signals keep their default: the scores of a new best are saved anyway
    }
    g_unix_fd_add(s_nEndSignal, G_IO_IN, OnEndSignal, nullptr);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int nSignal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(nSignal, &action, nullptr);
    }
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
    // The program has set its locale already, with the language of its messages; the
    // toolkit would set it again from the environment alone.
    gtk_disable_setlocale();
    // Without a display the program still loads and saves its table; the window simply
    // cannot be made, which DoModal reports to InitInstance.
    gtk_init_check(&argc, &argv);
    // Set after start-up, which would otherwise capitalise the name for the X11 class.
    gdk_set_program_class(pszDesktopId);
    CloseOnEndSignals();
    if (s_pApp != nullptr) {
        s_pApp->InitInstance();
    }
    return 0;
}
