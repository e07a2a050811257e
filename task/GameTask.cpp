#include "task/GameTask.h"

#include "res/Strings.h"

CGameTask::~CGameTask() {
    StopAndWait();
}

void CGameTask::OnStart() {
    if (m_pPlayField)
        m_pPlayField->m_nMode = CScreenBase::kModePlay;
}

void CGameTask::Run() {
    CPlayField* pField = m_pPlayField;
    if (!pField || !m_pHighScores)
        return;
    pField->Reset();
    // The pace is the sleep alone: every speed in the game is per pass of this loop.
    for (;;) {
        pField->Step();
        const CIntRect rcPlay = pField->m_rcPlay;
        if (COwnerWindow* pOwner = GetOwner())
            pOwner->InvalidateRect(rcPlay, false);
        if (pField->IsGameOver())
            break;
        SleepFor(kStepMs);
        Checkpoint();
    }
    ShowResult(*pField);
}

void CGameTask::ShowResult(CPlayField& field) {
    const int32_t nScore = field.GetGameScore();
    CScoreTable* pTable = m_pHighScores;
    // A game replaced by a new Start shows and stores nothing.
    const bool bCurrent = DoIfCurrent([&] {
        const int32_t nBest = pTable->GetScore(0);
        // While no best is stored yet, any finished game is the best.
        if (nBest < nScore || pTable->GetScore(0) == 0) {
            SetMessageText(FormatString(kStringNewBestFormat, nScore));
            pTable->SetScore(0, nScore);
        } else {
            SetMessageText(FormatString(kStringResultFormat, nScore));
        }
    });
    if (!bCurrent)
        return;
    InvalidateClient();
    SleepFor(kResultMs);
    if (DoIfCurrent([&] { field.m_nMode = CScreenBase::kModeTitle; }))
        InvalidateClient();
}

void CGameTask::InvalidateClient() {
    if (COwnerWindow* pOwner = GetOwner())
        pOwner->InvalidateClient(false);
}
