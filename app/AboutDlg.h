// The version box: the icon, the name and version, and OK.
#pragma once

#include "platform/gtk/WindowHost.h"

class CAboutDlg : public CWindowHost {
public:
    CAboutDlg();
};
