// How long one frame of the game takes to paint, against the cheapest thing a frame
// does: filling the play area black. The worst play frame has the bow pulled, five
// shafts in flight, five stuck and the result message up. After the usual table it
// prints each frame's time as a multiple of the bare fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "field/PlayField.h"
#include "platform/PaintDevice.h"
#include "tools/Scenes.h"

namespace {

constexpr const char* kBareFill = "BM_BareBlackFill";
constexpr const char* kPlayFrame = "BM_WorstPlayFrame";
constexpr const char* kTitleFrame = "BM_TitleFrame";

void PaintFrames(benchmark::State& state, scenes::EScene eScene, const std::string& strMessage) {
    CPlayField field;
    scenes::SetUp(field, eScene);
    CPaintDevice dc(scenes::kClientWidth, scenes::kClientHeight, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.Draw(dc, strMessage);
        benchmark::ClobberMemory();
    }
    cairo_surface_flush(dc.GetSurface());
}

void BM_WorstPlayFrame(benchmark::State& state) {
    PaintFrames(state, scenes::EScene::kPlayPulled, "スコア：220 点");
}

void BM_TitleFrame(benchmark::State& state) {
    PaintFrames(state, scenes::EScene::kTitle, "");
}

void BM_BareBlackFill(benchmark::State& state) {
    CPaintDevice dc(scenes::kClientWidth, scenes::kClientHeight, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dc.FillSolid(scenes::kPlay, 0x000000);
        benchmark::ClobberMemory();
    }
    cairo_surface_flush(dc.GetSurface());
}

BENCHMARK(BM_BareBlackFill)->Arg(1)->Arg(2);
BENCHMARK(BM_WorstPlayFrame)->Arg(1)->Arg(2);
BENCHMARK(BM_TitleFrame)->Arg(1)->Arg(2);

// Keeps each run's time per iteration, by name, as the console shows it.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nFrame time as a multiple of a bare black fill of the play area:\n");
    for (const char* pszScale : {"1", "2"}) {
        const auto fill = reporter.m_times.find(std::string(kBareFill) + "/" + pszScale);
        if (fill == reporter.m_times.end() || fill->second <= 0.0)
            continue;
        std::printf("  scale %s: bare fill %.1f us\n", pszScale, fill->second / 1000.0);
        for (const char* pszFrame : {kPlayFrame, kTitleFrame}) {
            const auto frame = reporter.m_times.find(std::string(pszFrame) + "/" + pszScale);
            if (frame == reporter.m_times.end())
                continue;
            std::printf("  scale %s: %-18s %8.1f us  %5.1fx\n", pszScale, pszFrame,
                        frame->second / 1000.0, frame->second / fill->second);
        }
    }
    return 0;
}
