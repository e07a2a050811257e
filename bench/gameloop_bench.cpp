// One real game on its worker thread, with the game's own 10 ms sleeps and shafts in
// flight: how long a pass of the loop (step, repaint request, end test, sleep,
// checkpoint) really takes. The loop has no clock of its own, so this period is the
// game's speed; the figures stand next to the 10 ms it is paced by.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "app/PlayLayout.h"
#include "res/Resources.h"
#include "field/PlayField.h"
#include "task/GameTask.h"
#include "app/HighScoresTable.h"

namespace {

using Clock = std::chrono::steady_clock;

const CIntRect kPlayArea = GetLayoutRect(kTemplateMain, kIdPlayArea);
constexpr int kShaftEvery = 60;                      // passes between two loosed shafts
constexpr int kShaftsLoosed = CBow::kQuiverSize - 1; // one stays, so the game never ends

// Every pass asks for one repaint of the play area; its time is the pass's time.
class CTimingWindow : public COwnerWindow {
public:
    void InvalidateRect(const CIntRect&, bool) override {
        std::lock_guard<std::mutex> hold(m_mx);
        m_times.push_back(Clock::now());
    }
    void InvalidateClient(bool) override {}
    bool EnableControl(int, bool) override { return false; }

    std::size_t Count() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return m_times.size();
    }
    std::vector<Clock::time_point> Times() const {
        std::lock_guard<std::mutex> hold(m_mx);
        return m_times;
    }

private:
    mutable std::mutex m_mx;
    std::vector<Clock::time_point> m_times;
};

void BM_GameLoopPassPeriod(benchmark::State& state) {
    const std::size_t nPasses = static_cast<std::size_t>(state.range(0));
    std::vector<double> periods;
    for (auto _ : state) {
        CPlayField field;
        field.SetPlayArea(kPlayArea);
        field.SetTargetArea(kPlayArea);
        CTimingWindow window;
        CHighScoresTable table(*CHighScores::GetInstance());
        CGameTask task;
        task.SetOwner(&window);
        task.m_pPlayField = &field;
        task.m_pHighScores = &table;
        field.m_nMode = CScreenBase::kModePlay;
        task.Start();
        int nLoosed = 0;
        while (window.Count() <= nPasses) {
            // The window thread looses a shaft towards the target now and then, as a
            // player would.
            if (nLoosed < kShaftsLoosed &&
                window.Count() >= static_cast<std::size_t>(kShaftEvery * (nLoosed + 1))) {
                const CIntRect rcBow = field.GetBowRect();
                field.SetDragPoint(rcBow.right + 60, (rcBow.top + rcBow.bottom) / 2 + 20);
                field.Release();
                ++nLoosed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        task.StopAndWait();
        const std::vector<Clock::time_point> times = window.Times();
        for (std::size_t i = 1; i <= nPasses; ++i)
            periods.push_back(
                std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    }
    std::vector<double> sorted = periods;
    std::sort(sorted.begin(), sorted.end());
    const double dMean =
        std::accumulate(periods.begin(), periods.end(), 0.0) / static_cast<double>(periods.size());
    const std::size_t nP99 = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
    state.counters["mean_ms"] = dMean;
    state.counters["p99_ms"] = sorted[nP99];
    state.counters["max_ms"] = sorted.back();
    state.counters["paced_ms"] = CGameTask::kStepMs;
    state.counters["passes"] = static_cast<double>(periods.size());
}

BENCHMARK(BM_GameLoopPassPeriod)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
