#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "field/PlayField.h"

namespace {

// A board on which every shaft sticks in the target's centre band in its first tick: the
// target's swing area is empty, so its centre stays at (100, 0); the bow stands at
// (200, 0), and a pull to (700, 0) gives the velocity (-100, 0).
constexpr CIntRect kPlayArea{0, -100, 300, 100};
constexpr int kDragX = 700;
constexpr int kDragY = 0;
constexpr int kShafts = 5;
constexpr int kPointsPerShaft = 100;

// The window thread looses shafts as fast as it can and reads what the window reads; the
// game thread resets and steps the board and runs the end test. When the end test says the
// game is over, all five shafts must have been played: a shaft caught between the quiver
// and the flying list by the end test, or loosed from the new quiver and then cleared away
// by the same Reset, would show as a game with four stuck shafts.
TEST(PlayFieldThreads, EndTestNeverEndsAGameOnAShaftBeingLoosed) {
    CPlayField field;
    field.SetPlayArea(kPlayArea);

    std::atomic<bool> bDone{false};
    std::thread window([&] {
        long nSeen = 0;
        while (!bDone.load()) {
            if (field.GetShaftsLeft() > 0) {
                field.BeginDrag(200, 0);
                field.SetDragPoint(kDragX, kDragY);
                field.Release();
            }
            // What the labels and a paint read.
            nSeen += field.GetShaftsLeft() + field.GetGameScore();
            {
                CLockedList<CShaft>::CHold hold(field.m_Flying);
                for (int i = 0; i < field.FlyingCount(); ++i) {
                    if (const CShaft* pShaft = field.m_Flying.GetAt(i))
                        nSeen += pShaft->GetRect().left;
                }
            }
            for (int i = 0; i < field.m_Target.m_Stuck.GetCount(); ++i)
                nSeen += field.m_Target.GetStuckRect(i).top;
            std::this_thread::yield();
        }
        EXPECT_NE(nSeen, -1); // keeps the reads
    });

    using Clock = std::chrono::steady_clock;
    const Clock::time_point tEnd = Clock::now() + std::chrono::milliseconds(1000);
    int nGames = 0;
    int nBadGames = 0;
    while (nGames < 20000 && Clock::now() < tEnd) {
        field.Reset();
        long nTicks = 0;
        do {
            field.Step();
            ++nTicks;
            std::this_thread::yield();
        } while (!field.IsGameOver() && nTicks < 10000000);
        if (!field.IsGameOver()) {
            ADD_FAILURE() << "the window thread stopped loosing";
            break;
        }
        ++nGames;
        if (field.m_Target.m_Stuck.GetCount() != kShafts ||
            field.GetGameScore() != kShafts * kPointsPerShaft) {
            ++nBadGames;
        }
    }
    bDone = true;
    window.join();

    EXPECT_GT(nGames, 0);
    EXPECT_EQ(nBadGames, 0) << "of " << nGames << " games";
}

} // namespace
