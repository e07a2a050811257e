/*
 * Opens the message catalogue found from the program's directory, then hands the process to the
 * window application.
 */
#include "res/VersionRecord.h"
#include "res/MessageCatalogue.h"
#include "platform/gtk/WindowApp.h"
#include "store/ProfileFile.h"

int main(int argc, char** argv) {
    CMessageCatalogue::Open(
        CMessageCatalogue::FindLocaleDir(GetModuleDirectory(), TOLVESK_LOCALE_FROM_PROGRAM));
    return CWindowApp::Run(argc, argv, kDesktopId);
}
