// The game's window: three status labels over the play area that the playfield paints.
// It routes the mouse and the keys to the board, starts and stops the game task,
// refreshes the labels five times a second, offers the version box in its window menu and
// lists the controls on F1.
#pragma once

#include <string>

#include "field/PlayField.h"
#include "platform/gtk/WindowHost.h"
#include "task/GameTask.h"
#include "app/HighScoresTable.h"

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
    void OnEndModal() override;
    CDrawnItems DescribeDrawing() const override;

private:
    void AddAboutEntry();

    std::string m_strShaftsLeft;
    std::string m_strScore;
    std::string m_strHighScore;
    const CWindowIcon* m_hIcon = nullptr;
    CPlayField m_PlayField;
    CHighScoresTable m_HighScores{*CHighScores::GetInstance()};
    CGameTask m_GameTask;
};
