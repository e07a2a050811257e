// The yardstick for the window benchmark: a bare GTK window with a black client area of
// the size it is given (the benchmark passes the game's), started the same way as the
// game. tolvesk_bare_window WIDTH HEIGHT does nothing else; given a play area as well
// (WIDTH HEIGHT LEFT TOP RIGHT BOTTOM), a box of the target's size swings in it as the
// target does, moved every 10 ms as the game loop steps: a window animating its moving
// part and nothing more. A last argument "thread" adds a thread that only sleeps 10 ms at a
// time, as the game loop's thread does between its steps: what that thread alone costs.
#include <pthread.h>
#include <time.h>

#include <cmath>
#include <cstring>

#include "Yardstick.h"

namespace {

// The target's size, place and swing: 5 x 50, 100 pixels in from the play area's left
// edge, up and down by 0.3 of the area's height over about 100 steps.
constexpr int kBoxWidth = 5;
constexpr int kBoxHeight = 50;
constexpr int kBoxInset = 100;
constexpr double kSwing = 0.3;
constexpr double kPhasePerStep = 0.0628;
constexpr unsigned kStepMs = 10;

struct SBox {
    GtkWidget* pArea = nullptr;
    GdkRectangle rcPlay{};
    int nStep = 0;
    GdkRectangle rcBox{};
};
SBox s_Box;

GdkRectangle BoxAt(int nStep) {
    const double dMiddle = s_Box.rcPlay.y + s_Box.rcPlay.height / 2.0;
    const int y =
        static_cast<int>(dMiddle + std::sin(nStep * kPhasePerStep) * s_Box.rcPlay.height * kSwing);
    return {s_Box.rcPlay.x + kBoxInset, y - kBoxHeight / 2, kBoxWidth, kBoxHeight};
}

gboolean Step(gpointer) {
    // The old place and the new: what a window that animates one box has to show.
    const GdkRectangle& rcOld = s_Box.rcBox;
    gtk_widget_queue_draw_area(s_Box.pArea, rcOld.x, rcOld.y, rcOld.width, rcOld.height);
    s_Box.rcBox = BoxAt(++s_Box.nStep);
    const GdkRectangle& rcNew = s_Box.rcBox;
    gtk_widget_queue_draw_area(s_Box.pArea, rcNew.x, rcNew.y, rcNew.width, rcNew.height);
    return G_SOURCE_CONTINUE;
}

gboolean Paint(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (s_Box.pArea != nullptr) {
        const GdkRectangle& rc = s_Box.rcBox;
        cairo_set_source_rgb(cr, 0.8, 0, 0);
        cairo_rectangle(cr, rc.x, rc.y, rc.width, rc.height);
        cairo_fill(cr);
    }
    return TRUE;
}

// Sleeps 10 ms at a time for ever on a timed condition wait, the game loop's sleep.
void* SleepLikeTheLoop(void*) {
    pthread_mutex_t mx = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cv = PTHREAD_COND_INITIALIZER;
    constexpr long kNsPerS = 1000000000L;
    constexpr long kNsPerMs = 1000000L;
    for (;;) {
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_nsec += kStepMs * kNsPerMs;
        if (until.tv_nsec >= kNsPerS) {
            until.tv_nsec -= kNsPerS;
            ++until.tv_sec;
        }
        pthread_mutex_lock(&mx);
        pthread_cond_clockwait(&cv, &mx, CLOCK_MONOTONIC, &until);
        pthread_mutex_unlock(&mx);
    }
    return nullptr;
}

bool StartBox(GtkWidget* pArea, int argc, char** argv) {
    const bool bThread = argc == 5 && std::strcmp(argv[4], "thread") == 0;
    if (argc != 4 && !bThread) {
        g_printerr("usage: tolvesk_bare_window WIDTH HEIGHT [LEFT TOP RIGHT BOTTOM [thread]]\n");
        return false;
    }
    pthread_t thread;
    if (bThread && pthread_create(&thread, nullptr, SleepLikeTheLoop, nullptr) != 0) {
        g_printerr("tolvesk_bare_window: no thread\n");
        return false;
    }
    const int nLeft = std::atoi(argv[0]);
    const int nTop = std::atoi(argv[1]);
    s_Box.rcPlay = {nLeft, nTop, std::atoi(argv[2]) - nLeft, std::atoi(argv[3]) - nTop};
    s_Box.pArea = pArea;
    s_Box.rcBox = BoxAt(0);
    g_timeout_add(kStepMs, Step, nullptr);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return RunYardstick(argc, argv, G_CALLBACK(Paint), nullptr, nullptr, StartBox);
}
