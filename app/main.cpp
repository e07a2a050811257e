#include "app/VersionRecord.h"
#include "platform/gtk/WindowApp.h"

int main(int argc, char** argv) {
    return CWindowApp::Run(argc, argv, kDesktopId);
}
