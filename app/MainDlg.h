// The game's window: three status labels over the play area that the playfield paints.
// It routes the mouse and the keys to the board, starts and stops the game task,
// refreshes the labels five times a second, offers the zoom and the version box in its
// window menu, lists the controls on F1 and opens at the zoom the player picked.
#pragma once

#include <string>

#include "field/PlayField.h"
#include "platform/gtk/WindowHost.h"
#include "task/GameTask.h"
#include "app/HighScoresTable.h"
#include "app/ZoomChoice.h"

class CWindowIcon;

class CMainDlg : public CWindowHost {
public:
    static constexpr int kTimerLabels = 0;
    static constexpr int kTimerFocus = 1;
    static constexpr int kLabelsPeriodMs = 200;
    static constexpr int kFocusPeriodMs = 1000;

    CMainDlg();

    void UpdateStatusLabels();
    void OnStart();
    void OnStop();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CWindowDataExchange& dx) override;
    void OnSysCommand(int nCommand) override;
    void OnAction(int nId) override;
    void OnPaint(CPaintDevice& dc) override;
    void OnTimer(int nId) override;
    void OnLButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool OnKeyDown(EKey eKey, int nMods) override;
    void OnHelp() override;
    void OnZoomKey(EZoom eZoom) override;
    void OnEndModal() override;
    CDrawnItems DescribeDrawing() const override;

private:
    void AddAboutEntry();
    void AddZoomEntries();
    // The zoom the player picked last, else the desktop's text size as a zoom step.
    void OpenAtChosenZoom();
    // A zoom step from the keys or the menu; one that changes the window is remembered.
    void PickZoom(EZoom eZoom);

    std::string m_strShaftsLeft;
    std::string m_strScore;
    std::string m_strHighScore;
    const CWindowIcon* m_hIcon = nullptr;
    CPlayField m_PlayField;
    CHighScoresTable m_HighScores{*CHighScores::GetInstance()};
    CGameTask m_GameTask;
    CZoomChoice m_ZoomChoice{CZoomChoice::DefaultPath()};
};
