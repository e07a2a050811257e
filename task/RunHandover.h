// How one worker task passes from run to run without two runs sharing the board: each
// start or close is a new generation, and only the current run's work takes effect.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "support/SharedWord.h"

class CRunHandover {
public:
    // Every sleep lasts dSleepScale times as long; the game always uses 1.0, tests pass
    // less (0 skips the sleeps).
    explicit CRunHandover(double dSleepScale) : m_dSleepScale(dSleepScale) {}
    CRunHandover(const CRunHandover&) = delete;
    CRunHandover& operator=(const CRunHandover&) = delete;
    ~CRunHandover() { Join(); }

    // Window thread. Takes the task from the current run and returns the new generation.
    // fnUnderLock runs under the hand-over lock once the count has moved, so nothing it
    // does can interleave with an old run's DoIfCurrent.
    template <typename F>
    uint32_t Supersede(F fnUnderLock) {
        uint32_t nGeneration;
        {
            std::lock_guard<std::mutex> hold(m_mx);
            nGeneration = m_nGeneration + 1;
            m_nGeneration = nGeneration;
            fnUnderLock();
        }
        m_cv.notify_all();
        return nGeneration;
    }
    uint32_t Supersede() {
        return Supersede([] {});
    }
    // Window thread. Runs fnRun as generation nGeneration on a new thread, once the
    // previous thread has ended. Never waits. Without a thread nothing runs, and the
    // previous thread stays to be joined.
    void Launch(uint32_t nGeneration, std::function<void()> fnRun);
    // Window thread. Waits for the last thread launched.
    void Join();

    // Worker thread: whether a newer generation has taken the task from the calling run.
    bool IsSuperseded() const { return m_nGeneration != m_nRunGeneration; }
    // Worker thread: sleeps nMs milliseconds (scaled), or less once the run is superseded.
    void SleepFor(int nMs);
    // Worker thread: runs fn under the hand-over lock, only if the calling run is still
    // current; says whether it ran.
    template <typename F>
    bool DoIfCurrent(F fn) {
        std::lock_guard<std::mutex> hold(m_mx);
        if (IsSuperseded())
            return false;
        fn();
        return true;
    }

private:
    static void ThreadProc(CRunHandover* pHandover, std::shared_ptr<std::thread> pPrevious,
                           uint32_t nGeneration, std::function<void()> fnRun);

    std::mutex m_mx;
    std::condition_variable m_cv;
    CSharedWord<uint32_t> m_nGeneration{0};
    CSharedWord<uint32_t> m_nRunGeneration{0};
    const double m_dSleepScale;
    std::thread m_thread; // window thread only
};
