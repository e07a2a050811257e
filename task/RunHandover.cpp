/*
 * Gives each run of a worker its own thread, which first joins the previous one, so runs never
 * overlap. Sleeps end early once a newer generation is issued.
 */
#include "task/RunHandover.h"

#include <chrono>
#include <system_error>
#include <utility>

void CRunHandover::Launch(uint32_t nGeneration, std::function<void()> fnRun) {
    // The new thread receives the old thread object and joins it.
    auto pPrevious = std::make_shared<std::thread>(std::move(m_thread));
    try {
        m_thread = std::thread(ThreadProc, this, pPrevious, nGeneration, std::move(fnRun));
    } catch (const std::system_error&) {
        // If thread creation fails, the old thread is restored so Join still waits for it.
        m_thread = std::move(*pPrevious);
    }
}

void CRunHandover::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

void CRunHandover::SleepFor(int nMs) {
    const auto duration =
        std::chrono::duration<double, std::milli>(static_cast<double>(nMs) * m_dSleepScale);
    std::unique_lock<std::mutex> hold(m_mx);
    // The predicate covers spurious wakeups and a Supersede issued before the wait began.
    m_cv.wait_for(hold, duration, [this] { return IsSuperseded(); });
}

void CRunHandover::ThreadProc(CRunHandover* pHandover, std::shared_ptr<std::thread> pPrevious,
                              uint32_t nGeneration, std::function<void()> fnRun) {
    if (pPrevious->joinable())
        pPrevious->join();
    pPrevious.reset();
    // Set only after the previous run has ended, so that run never sees itself as current again.
    pHandover->m_nRunGeneration = nGeneration;
    fnRun();
}
