// The high-score table as a finished game sees it: read the best score, store a new one
// and put it on disk.
// The window hands the game task the process's table (CHighScoresTable); tests hand it
// one of their own, so no test shares the process-wide table.
#pragma once

#include <cstdint>

class CScoreTable {
public:
    virtual ~CScoreTable() = default;

    // Slots as in CHighScores; the game uses slot 0. Called from either thread.
    virtual int32_t GetScore(int nSlot) const = 0;
    virtual void SetScore(int nSlot, int32_t nScore) = 0;
    // Writes the table to its file now, so a best the player has been shown survives
    // whatever ends the process next. Worker thread; never at the same time as the save
    // at exit, which waits for the game to end.
    virtual void Save() = 0;
};
