// The process's high-score table seen through the game task's CScoreTable: the
// window hands this to the game, so the game itself never reaches the store.
#pragma once

#include "store/HighScores.h"
#include "task/ScoreTable.h"

class CHighScoresTable : public CScoreTable {
public:
    explicit CHighScoresTable(CHighScores& table) : m_Table(table) {}

    int32_t GetScore(int nSlot) const override { return m_Table.GetScore(nSlot); }
    void SetScore(int nSlot, int32_t nScore) override { m_Table.SetScore(nSlot, nScore); }
    void Save() override { m_Table.Save(); }

private:
    CHighScores& m_Table;
};
