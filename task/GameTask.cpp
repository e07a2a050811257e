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
    bool bNewBest = false;
    // A game replaced by a new Start shows and stores nothing.
    const bool bCurrent = DoIfCurrent([&] {
        const int32_t nBest = pTable->GetScore(0);
        // While no best is stored yet, any finished game is the best.
        bNewBest = nBest < nScore || pTable->GetScore(0) == 0;
        if (bNewBest)
            pTable->SetScore(0, nScore);
    });
    if (!bCurrent)
        return;
    // A best is on disk before the player reads it: a logout, a lost display or a crash
    // after this cannot take it back. The save runs outside the hand-over lock, which the
    // window thread takes on Start.
    if (bNewBest)
        pTable->Save();
    const int nFormat = bNewBest ? kStringNewBestFormat : kStringResultFormat;
    if (!DoIfCurrent([&] { SetMessageText(FormatString(nFormat, nScore)); }))
        return;
    InvalidateClient(false);
    SleepFor(kResultMs);
    // The title has no Stop button: the erase takes the one the game showed away, as a
    // click on Stop does.
    if (DoIfCurrent([&] { field.m_nMode = CScreenBase::kModeTitle; }))
        InvalidateClient(true);
}

void CGameTask::InvalidateClient(bool bErase) {
    if (COwnerWindow* pOwner = GetOwner())
        pOwner->InvalidateClient(bErase);
}
