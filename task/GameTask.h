// One game on the worker thread: reset, then step, repaint, test for the end, sleep 10 ms
// and pass a checkpoint until the quiver is empty and nothing flies; then the result.
#pragma once

#include "field/PlayField.h"
#include "task/ScoreTable.h"
#include "task/WindowTask.h"

class CGameTask : public CWindowTask {
public:
    static constexpr int kStepMs = 10;
    static constexpr int kResultMs = 2000;

    explicit CGameTask(double dSleepScale = 1.0) : CWindowTask(dSleepScale) {}
    ~CGameTask() override;

    void Run() override;

    // Set once by the window before any Start; without either a run ends at once.
    CPlayField* m_pPlayField = nullptr;
    CScoreTable* m_pHighScores = nullptr;

protected:
    // A Start always shows the play screen, even when the game it replaces was just
    // about to go back to the title screen.
    void OnStart() override;

private:
    void ShowResult(CPlayField& field);
    void InvalidateClient(bool bErase);
};
