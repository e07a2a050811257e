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
            m_PlayField.ShowScreen(CScreenBase::kModePlay);
            InvalidateClient(true);
            m_GameTask.Start();
            RefreshDrawnItems();
        } else if (m_PlayField.PtInExitButton(x, y)) {
            OnOK();
        }
    } else if (m_PlayField.m_nMode == CScreenBase::kModePlay) {
        if (m_PlayField.PtInStopButton(x, y)) {
            m_GameTask.RequestStop();
            m_PlayField.ShowScreen(CScreenBase::kModeTitle);
            InvalidateClient(true);
            RefreshDrawnItems();
        }
        if (m_PlayField.IsDragging()) {
            m_PlayField.Release();
        }
    }
}

bool CMainDlg::OnKeyDown(EKey eKey, int nMods) {
    const CScreenBase::CKeyAnswer answer =
        m_PlayField.PressKey(eKey, nMods, m_GameTask.m_bRunning == 1);
    for (const CIntRect& rc : answer.m_Repaint) {
        InvalidateRect(rc, false);
    }
    if (!answer.m_Repaint.empty()) {
        RefreshDrawnItems(); // the focus screen readers are told of may have moved
    }
    if (answer.m_bClick) {
        OnLButtonDown(answer.m_ptClick.x, answer.m_ptClick.y);
        OnLButtonUp(answer.m_ptClick.x, answer.m_ptClick.y);
    }
    if (answer.m_bClose) {
        OnOK(); // as Exit does
    }
    return answer.m_bTaken;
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
