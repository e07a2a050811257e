// The high-score table as a finished game sees it: the best, a new best, a save. The
// window hands the game the process's table; tests hand it one of their own.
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
