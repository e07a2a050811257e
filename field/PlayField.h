// The game board: the bow, the target and the shafts in flight. It resets and steps a
// game without any window, answers the status questions and passes the player's drag on
// to the bow.
//
// Two threads use it at once: the window thread drags, looses and paints; the game
// thread resets, steps and runs the end test. A loosed shaft spends a moment in neither
// the quiver nor the flying list, so Release and IsGameOver share one lock (m_csLoose)
// and the end test can never see that moment as the end of the game. That lock is only
// ever taken before a list's lock, never while one is held.
#pragma once

#include <mutex>

#include "field/ScreenBase.h"
#include "game/Bow.h"
#include "game/Shaft.h"
#include "game/Target.h"
#include "support/LockedList.h"

class CPlayField : public CScreenBase {
public:
    static constexpr int kBowInset = 100;     // from the play area's right edge
    static constexpr double kTargetX = 100.0; // absolute, in client pixels

    CPlayField() = default;
    ~CPlayField() override;

    // Start-of-game state: quiver full, score and target cleared, bow and target placed,
    // nothing in flight. The mode, the drag and the title are left alone.
    void Reset();
    // One tick: shafts fly, the target swings, hits score and stick, shafts whose centre
    // has left the play area are deleted.
    void Step();
    void RemoveOutside();

    void AddFlying(CShaft* pShaft) { m_Flying.AddTail(pShaft); }
    int FlyingCount() const { return m_Flying.GetCount(); }
    int GetShaftsLeft() const { return m_Bow.GetShaftsLeft(); }
    int GetGameScore() const { return m_Target.m_nScore; }
    void SetTargetArea(const CIntRect& rc) { m_Target.m_rcArea = rc; }

    void BeginDrag(int x, int y) { m_Bow.BeginDrag(x, y); }
    void SetDragPoint(int x, int y) { m_Bow.SetDragPoint(x, y); }
    bool IsDragging() const { return m_Bow.IsDragging() != 0; }
    CIntRect GetBowRect() const { return m_Bow.GetRect(); }
    // Ends the drag and puts the quiver's last shaft, if any, into flight.
    void Release();

    // The game loop's end test: the quiver is empty and nothing flies. A shaft being
    // loosed at that moment is never missed.
    bool IsGameOver() const;

    CLockedList<CShaft> m_Flying;
    CBow m_Bow;
    CTarget m_Target;

private:
    mutable std::recursive_mutex m_csLoose;
};
