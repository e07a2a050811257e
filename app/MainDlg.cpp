#include "app/MainDlg.h"

#include "app/AboutDlg.h"
#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "res/Strings.h"
#include "platform/paint/PaintDevice.h"
#include "res/WindowResources.h"
#include "platform/gtk/WindowDataExchange.h"
#include "platform/gtk/WindowIcon.h"
#include "store/HighScores.h"
#include "platform/window/ZoomSteps.h"

CMainDlg::CMainDlg() : CWindowHost(FindWindowTemplate(kTemplateMain)) {
    m_hIcon = CWindowIcon::Load(FindIconImages(kIconMain));
}

void CMainDlg::DoDataExchange(CWindowDataExchange& dx) {
    dx.Text(kIdShaftsLeftLabel, m_strShaftsLeft);
    dx.Text(kIdScoreLabel, m_strScore);
    dx.Text(kIdHighScoreLabel, m_strHighScore);
}

bool CMainDlg::OnInitDialog() {
    CWindowHost::OnInitDialog();
    AddZoomEntries();
    AddAboutEntry();
    OpenAtChosenZoom();
    SetWindowIcon(m_hIcon, true);
    SetWindowIcon(m_hIcon, false);

    LayOutPlayField(m_PlayField);
    m_PlayField.ResetFocus();
    m_GameTask.SetOwner(this);
    m_GameTask.m_pPlayField = &m_PlayField;
    m_GameTask.m_pHighScores = &m_HighScores;

    StartTimer(kTimerLabels, kLabelsPeriodMs);
    StartTimer(kTimerFocus, kFocusPeriodMs);
    return true;
}

void CMainDlg::AddAboutEntry() {
    if (!HasWindowMenu()) {
        return;
    }
    const std::string strEntry = LoadString(kStringAboutEntry);
    if (!strEntry.empty()) {
        AppendMenuSeparator();
        AppendMenuItem(kCommandAbout, strEntry);
    }
}

void CMainDlg::AddZoomEntries() {
    if (!HasWindowMenu()) {
        return;
    }
    AppendMenuSeparator();
    AppendMenuItem(kCommandZoomIn, LoadString(kStringMenuZoomIn), "<Primary>plus");
    AppendMenuItem(kCommandZoomOut, LoadString(kStringMenuZoomOut), "<Primary>minus");
    AppendMenuItem(kCommandZoomNormal, LoadString(kStringMenuZoomNormal), "<Primary>0");
}

void CMainDlg::OpenAtChosenZoom() {
    const int nPicked = m_ZoomChoice.Load();
    SetZoom(nPicked != 0 ? nPicked : CZoomSteps::FromTextScale(GetTextScale()));
}

void CMainDlg::OnZoomKey(EZoom eZoom) {
    PickZoom(eZoom);
}

void CMainDlg::PickZoom(EZoom eZoom) {
    const int nBefore = GetZoom();
    const int nWanted = eZoom == EZoom::kIn    ? CZoomSteps::Larger(nBefore)
                        : eZoom == EZoom::kOut ? CZoomSteps::Smaller(nBefore)
                                               : CZoomSteps::kNormal;
    // At the largest step the screen allows, zooming in leaves the window as it is.
    if (SetZoom(nWanted) != nBefore) {
        m_ZoomChoice.Save(GetZoom());
    }
}

void CMainDlg::OnSysCommand(int nCommand) {
    if ((nCommand & kCommandMask) == kCommandZoomIn) {
        PickZoom(EZoom::kIn);
    } else if ((nCommand & kCommandMask) == kCommandZoomOut) {
        PickZoom(EZoom::kOut);
    } else if ((nCommand & kCommandMask) == kCommandZoomNormal) {
        PickZoom(EZoom::kNormal);
    } else if ((nCommand & kCommandMask) == kCommandAbout) {
        // The game goes on behind the box: the worker keeps playing and this window
        // keeps painting and refreshing its labels.
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
    } else {
        CWindowHost::OnSysCommand(nCommand);
    }
}

void CMainDlg::OnAction(int nId) {
    if (nId == kIdStart) {
        OnStart();
    } else if (nId == kIdStop) {
        OnStop();
    } else {
        CWindowHost::OnAction(nId);
    }
}

void CMainDlg::OnTimer(int nId) {
    if (nId == kTimerLabels) {
        UpdateStatusLabels();
        m_GameTask.UpdateControls();
        // The game thread changes the screen and the message on its own; screen readers
        // learn of it here, at the labels' pace.
        RefreshDrawnItems();
    } else if (nId == kTimerFocus) {
        SetFocusToWindow();
    }
}

void CMainDlg::UpdateStatusLabels() {
    m_strShaftsLeft = FormatString(kStringShaftsLeftFormat, m_PlayField.GetShaftsLeft());
    m_strScore = FormatString(kStringScoreFormat, m_PlayField.GetGameScore());
    m_strHighScore = FormatString(kStringHighScoreFormat, CHighScores::GetInstance()->GetScore(0));
    UpdateData(false);
}

void CMainDlg::OnPaint(CPaintDevice& dc) {
    m_PlayField.Draw(dc, m_GameTask.GetMessageText());
}

void CMainDlg::OnLButtonDown(int x, int y) {
    if (m_GameTask.m_bRunning == 1) {
        // A pull the keys began is the mouse's from here on.
        m_PlayField.TakeOverPull();
        m_PlayField.BeginDrag(x, y);
        InvalidateRect(m_PlayField.GetBowRect(), true);
    }
}

void CMainDlg::OnMouseMove(int x, int y) {
    // The mouse passing over the window leaves a pull of the keys where the keys put it.
    if (m_GameTask.m_bRunning == 1 && m_PlayField.IsDragging() && !m_PlayField.IsKeyPull()) {
        m_PlayField.SetDragPoint(x, y);
    }
}

void CMainDlg::OnLButtonUp(int x, int y) {
    if (m_PlayField.m_nMode == CScreenBase::kModeTitle) {
        if (m_PlayField.PtInStartButton(x, y)) {
            PlayFromTitle();
        } else if (m_PlayField.PtInExitButton(x, y)) {
            OnOK();
        }
    } else if (m_PlayField.m_nMode == CScreenBase::kModePlay) {
        if (m_PlayField.PtInStopButton(x, y)) {
            StopToTitle();
        }
        if (m_PlayField.IsDragging()) {
            m_PlayField.Release();
        }
    }
}

void CMainDlg::PlayFromTitle() {
    // The title comes back with Start focused, and a game begins at the bow.
    m_PlayField.ResetFocus();
    m_PlayField.m_nMode = CScreenBase::kModePlay;
    InvalidateClient(true);
    m_GameTask.Start();
    RefreshDrawnItems();
}

void CMainDlg::StopToTitle() {
    m_GameTask.RequestStop();
    m_PlayField.m_nMode = CScreenBase::kModeTitle;
    InvalidateClient(true);
    RefreshDrawnItems();
}

bool CMainDlg::OnKeyDown(EKey eKey, int nMods) {
    const bool bTitle = m_PlayField.m_nMode == CScreenBase::kModeTitle;
    if ((nMods & kModCtrl) != 0) {
        if (eKey == EKey::kN && nMods == kModCtrl) {
            if (bTitle) {
                PlayFromTitle();
            }
            return true;
        }
        if (eKey == EKey::kQ && nMods == kModCtrl) {
            OnOK(); // as Exit does
            return true;
        }
        return false;
    }
    const int nStep = (nMods & kModShift) != 0 ? 1 : kKeyPullStep;
    switch (eKey) {
    case EKey::kTab:
        MoveFocus((nMods & kModShift) == 0);
        return true;
    case EKey::kLeft:
        PullByKey(-nStep, 0);
        return true;
    case EKey::kRight:
        PullByKey(nStep, 0);
        return true;
    case EKey::kUp:
        PullByKey(0, -nStep);
        return true;
    case EKey::kDown:
        PullByKey(0, nStep);
        return true;
    case EKey::kEnter:
    case EKey::kSpace:
        PressByKey();
        return true;
    default:
        return false;
    }
}

void CMainDlg::MoveFocus(bool bForward) {
    const CScreenBase::EButton eBefore = m_PlayField.GetFocus();
    m_PlayField.MoveFocus(bForward);
    ShowFocusChange(eBefore);
}

void CMainDlg::PullByKey(int dx, int dy) {
    if (m_GameTask.m_bRunning != 1 || m_PlayField.m_nMode != CScreenBase::kModePlay) {
        return;
    }
    const bool bBegins = !m_PlayField.IsDragging();
    if (!m_PlayField.PullByKey(dx, dy)) {
        return; // the mouse is pulling
    }
    if (bBegins) {
        InvalidateRect(m_PlayField.GetBowRect(), true); // as a press on the bow does
    }
    // The keys work the bow now: Enter looses rather than presses Stop.
    const CScreenBase::EButton eBefore = m_PlayField.GetFocus();
    m_PlayField.FocusBow();
    ShowFocusChange(eBefore);
}

void CMainDlg::PressByKey() {
    const bool bPlay = m_PlayField.m_nMode == CScreenBase::kModePlay;
    // A pull of the mouse's is left to the mouse's release.
    if (bPlay && m_PlayField.IsDragging() && !m_PlayField.IsKeyPull()) {
        return;
    }
    const CIntRect rc = m_PlayField.GetButtonRect(m_PlayField.GetFocus());
    if (!RectIsEmpty(rc)) {
        // Exactly what a click in its middle does.
        const int x = Midpoint(rc.left, rc.right);
        const int y = Midpoint(rc.top, rc.bottom);
        OnLButtonDown(x, y);
        OnLButtonUp(x, y);
    } else if (bPlay && m_PlayField.IsKeyPull()) {
        m_PlayField.Release(); // as the mouse's release does
    }
}

void CMainDlg::ShowFocusChange(CScreenBase::EButton eBefore) {
    // The first key the player uses brings the mark up where the focus already is.
    const bool bNewlyShown = !m_PlayField.m_bFocusShown;
    m_PlayField.m_bFocusShown = true;
    const CScreenBase::EButton eAfter = m_PlayField.GetFocus();
    if (eAfter == eBefore && !bNewlyShown) {
        return;
    }
    InvalidateRect(m_PlayField.GetButtonRect(eBefore), false);
    InvalidateRect(m_PlayField.GetButtonRect(eAfter), false);
    RefreshDrawnItems();
}

void CMainDlg::OnHelp() {
    ShowShortcuts(GetControlsList());
}

CDrawnItems CMainDlg::DescribeDrawing() const {
    return m_PlayField.Describe(m_GameTask.GetMessageText());
}

void CMainDlg::OnStart() {
    m_GameTask.Start();
}

void CMainDlg::OnStop() {
    m_GameTask.RequestStop();
}

void CMainDlg::OnEndModal() {
    // However the window was closed, even during a result pause, the game thread is
    // over before the table is saved and the playfield goes away.
    m_GameTask.StopAndWait();
}
