#include "app/VersionRecord.h"
#include "platform/WindowApp.h"

int main(int argc, char** argv) {
    return CWindowApp::Run(argc, argv, kDesktopId);
}
