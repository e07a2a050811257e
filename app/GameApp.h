// The program: loads the best scores, runs the main window until the player closes it,
// and saves the scores once the window is gone.
#pragma once

#include "platform/gtk/WindowApp.h"

class CGameApp : public CWindowApp {
public:
    bool InitInstance() override;
    // The game has no help pages, so F1 does nothing.
    void OnHelpKey() override {}
};
