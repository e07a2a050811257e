// How long the board takes for one tick with a full sky, and for a whole game played
// without a window and without the game loop's pauses.
#include <benchmark/benchmark.h>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "field/PlayField.h"

namespace {

const CIntRect kPlayArea = GetLayoutRect(kTemplateMain, kIdPlayArea);

// Five shafts hanging still in the sky, clear of the target, and five stuck in it: every
// tick walks both scans over five shafts and hit-tests each one.
void BM_StepFiveFlyingFiveStuck(benchmark::State& state) {
    CPlayField field;
    field.SetPlayArea(kPlayArea);
    field.SetTargetArea(kPlayArea);
    field.Reset();
    for (int i = 0; i < 5; ++i) {
        CShaft* pStuck = new CShaft;
        pStuck->SetPos(100.0, 150.0 + i * 5);
        field.m_Target.AddStuck(pStuck);

        CShaft* pFlying = new CShaft;
        pFlying->SetPos(300.0 + i * 50, 100.0 + i * 40);
        pFlying->m_dVx = 0.0;
        pFlying->m_dGravity = 0.0;
        field.AddFlying(pFlying);
    }
    for (auto _ : state) {
        field.Step();
        benchmark::DoNotOptimize(field.FlyingCount());
    }
    if (field.FlyingCount() != 5 || field.m_Target.m_Stuck.GetCount() != 5)
        state.SkipWithError("the board changed while it was measured");
}
BENCHMARK(BM_StepFiveFlyingFiveStuck);

// Reset, five shafts loosed at their ticks (two centre hits, a graze, a high hit and a
// miss), steps until the end test: 75 ticks, 120 points.
void BM_WholeGame(benchmark::State& state) {
    struct SShot {
        int nTick, x, y;
    };
    constexpr SShot kShots[] = {
        {1, 645, 185}, {1, 645, 180}, {1, 632, 184}, {58, 675, 234}, {1, 453, 184}};

    CPlayField field;
    field.SetPlayArea(kPlayArea);
    field.SetTargetArea(kPlayArea);
    int nTicks = 0;
    for (auto _ : state) {
        field.Reset();
        nTicks = 0;
        do {
            ++nTicks;
            for (const SShot& shot : kShots) {
                if (shot.nTick == nTicks) {
                    field.BeginDrag(553, 184);
                    field.SetDragPoint(shot.x, shot.y);
                    field.Release();
                }
            }
            field.Step();
        } while (!field.IsGameOver());
        benchmark::DoNotOptimize(field.GetGameScore());
    }
    if (field.GetGameScore() != 120 || nTicks != 75)
        state.SkipWithError("the game did not play out as planned");
    state.counters["ticks"] = nTicks;
}
BENCHMARK(BM_WholeGame);

} // namespace

BENCHMARK_MAIN();
