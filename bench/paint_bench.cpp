// How long one frame of the game takes to paint, against the cheapest thing a frame
// does: filling the play area black on the same device.
//
// Each frame is painted as the window paints it: a play frame cut to the play area (the
// game invalidates only that during a game), a title frame cut to the whole client area.
// The play frames are the ones a game shows: the bow pulled with shafts in flight and
// stuck, and each result message over the stuck shafts once everything has landed. The
// last row is what the window does for each frame of a game: the bow pulled, the board
// one step on from the frame before, drawn as a frame (on a device of its own), where only
// the calls that changed are drawn.
//
// The machines this runs on are shared and noisy, so fill and frames take turns on one
// device, a batch each, round after round; time is the painting thread's own CPU time.
// Each figure is the min and the median over the rounds, and each ratio is taken within
// a round, frame against the fill just before it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "field/PlayField.h"
#include "platform/paint/PaintDevice.h"
#include "tools/Scenes.h"

namespace {

constexpr int kRounds = 41;
// A batch long enough that the clock's grain and a context switch hardly show.
constexpr double kBatchSeconds = 0.004;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct SFrame {
    const char* pszName;
    scenes::EScene eScene;
    bool bPlay; // a play frame (cut to the play area and counted for the worst)
};
constexpr SFrame kFrames[] = {
    {"title", scenes::EScene::kTitle, false},
    {"play, bow pulled", scenes::EScene::kPlayPulled, true},
    {"play, result", scenes::EScene::kResult, true},
    {"play, best score", scenes::EScene::kBestScore, true},
};
constexpr size_t kFrameCount = std::size(kFrames);
// The subjects after the bare fill: each frame, then a game step with its changes.
constexpr size_t kSubjects = 1 + kFrameCount + 1;

// One thing to time: the bare fill or one frame of a board set up for it.
struct SSubject {
    std::string strName;
    CPlayField field;
    std::string strMessage;
    CIntRect rcClip{};
    bool bFill = false;
    bool bPlay = false;
    // A step and the changes: the frames alternate between field and fieldNext, a step on.
    bool bChanges = false;
    CPlayField fieldNext;
    bool bNext = false;
    std::unique_ptr<CPaintDevice> pFrames; // the device the frames are drawn on
    int nBatch = 1;
    std::vector<double> times;  // seconds per paint, one a round
    std::vector<double> ratios; // against the round's fill
};

void PaintOnce(CPaintDevice& dc, SSubject& subject) {
    if (subject.bFill) {
        dc.FillSolid(scenes::kPlay, 0x000000);
    } else if (subject.bChanges) {
        subject.bNext = !subject.bNext;
        subject.pFrames->BeginFrame();
        (subject.bNext ? subject.fieldNext : subject.field).Draw(*subject.pFrames, {});
        subject.pFrames->EndFrame({subject.rcClip});
    } else {
        dc.SetClipRects({subject.rcClip});
        subject.field.Draw(dc, subject.strMessage);
        dc.ResetClip();
    }
    benchmark::ClobberMemory();
}

double TimeBatch(CPaintDevice& dc, SSubject& subject, int nBatch) {
    const double dStart = ThreadSeconds();
    for (int i = 0; i < nBatch; ++i)
        PaintOnce(dc, subject);
    return (ThreadSeconds() - dStart) / nBatch;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Min(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// Runs every round at one scale and prints its table; false when it could not measure.
bool MeasureScale(int nScale) {
    CPaintDevice dc(scenes::kClientWidth, scenes::kClientHeight, nScale);
    dc.FillSolid({0, 0, scenes::kClientWidth, scenes::kClientHeight}, scenes::kDialogBackground);
    std::vector<SSubject> subjects(kSubjects);
    subjects[0].strName = "bare fill";
    subjects[0].bFill = true;
    for (size_t i = 0; i < kFrameCount; ++i) {
        SSubject& subject = subjects[1 + i];
        subject.strName = kFrames[i].pszName;
        subject.strMessage = scenes::SetUp(subject.field, kFrames[i].eScene);
        subject.bPlay = kFrames[i].bPlay;
        subject.rcClip = subject.bPlay
                             ? scenes::kPlay
                             : CIntRect{0, 0, scenes::kClientWidth, scenes::kClientHeight};
    }
    SSubject& step = subjects.back();
    step.strName = "step, as a frame";
    step.bPlay = true;
    step.bChanges = true;
    step.rcClip = scenes::kPlay;
    scenes::SetUp(step.field, scenes::EScene::kPlayPulled);
    scenes::SetUp(step.fieldNext, scenes::EScene::kPlayPulled);
    step.fieldNext.Step();
    step.pFrames =
        std::make_unique<CPaintDevice>(scenes::kClientWidth, scenes::kClientHeight, nScale);
    // Warm up (fonts loaded, pages touched), then size each batch.
    for (SSubject& subject : subjects) {
        const double dOnce = std::max(TimeBatch(dc, subject, 20), 1e-7);
        subject.nBatch = std::clamp(static_cast<int>(kBatchSeconds / dOnce), 5, 100000);
    }
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        double dFill = 0.0;
        for (SSubject& subject : subjects) {
            const double dTime = TimeBatch(dc, subject, subject.nBatch);
            subject.times.push_back(dTime);
            if (subject.bFill)
                dFill = dTime;
            else if (dFill > 0.0)
                subject.ratios.push_back(dTime / dFill);
        }
    }
    if (!(Min(subjects[0].times) > 0.0)) {
        std::fprintf(stderr, "scale %d: the bare fill took no measurable time\n", nScale);
        return false;
    }

    std::printf("scale %d (%d rounds, thread CPU time per paint)\n", nScale, kRounds);
    std::printf("  %-18s %10s %10s %9s %9s\n", "", "min us", "median us", "min x", "median x");
    double dWorstPlay = 0.0;
    for (const SSubject& subject : subjects) {
        std::printf("  %-18s %10.1f %10.1f", subject.strName.c_str(), Min(subject.times) * 1e6,
                    Median(subject.times) * 1e6);
        if (!subject.ratios.empty())
            std::printf(" %9.2f %9.2f", Min(subject.ratios), Median(subject.ratios));
        std::printf("\n");
        if (subject.bPlay)
            dWorstPlay = std::max(dWorstPlay, Median(subject.ratios));
    }
    std::printf("  worst play frame / bare fill (median): %.2fx\n\n", dWorstPlay);
    return true;
}

} // namespace

int main() {
    std::printf("Frame time against a bare black fill of the play area, on one device.\n\n");
    bool bMeasured = true;
    for (int nScale : {1, 2})
        bMeasured = MeasureScale(nScale) && bMeasured;
    return bMeasured ? 0 : 1;
}
