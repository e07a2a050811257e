#include "app/GameApp.h"

#include "app/MainDlg.h"
#include "store/HighScores.h"

namespace {
// The one program object; main() hands control to it.
CGameApp s_App;
} // namespace

bool CGameApp::InitInstance() {
    CHighScores::GetInstance()->Load();
    {
        CMainDlg dlg;
        // The window has stopped its game before DoModal returns, so nothing else
        // touches the table while it is saved.
        dlg.DoModal();
        CHighScores::GetInstance()->Save();
    }
    return false;
}
