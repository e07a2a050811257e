// The program object: one static instance of a class derived from this, whose
// InitInstance runs the whole life of the program. main() hands control over with Run.
#pragma once

class CWindowApp {
public:
    CWindowApp();
    CWindowApp(const CWindowApp&) = delete;
    CWindowApp& operator=(const CWindowApp&) = delete;
    virtual ~CWindowApp();

    // Called once at start-up on the window thread. A false result ends the program
    // without any further message loop.
    virtual bool InitInstance() = 0;
    // Sets the program's desktop id (which desktops match to its .desktop file),
    // connects to the display and runs InitInstance. Returns the exit status. The locale
    // is the program's to set, before this.
    static int Run(int argc, char** argv, const char* pszDesktopId);
};
