// Work that runs on a thread of its own while the window stays free to paint and follow
// the mouse. The window starts a task; the worker calls Run; Run calls Checkpoint where
// it may be stopped, and a requested stop ends Run there by throwing the stop signal
// (the int -1), which only the thread's entry catches. The task also carries the message
// the play screen shows; the worker writes it and the painter reads it, each under its
// lock.
//
// Starting again while the last worker is still ending (it has been stopped but not yet
// reached its checkpoint, or it is in the pause after a finished game): Start never
// waits. It marks the old run as superseded and hands the old thread to the new one,
// which joins it before it calls Run, so two runs never share the board. A superseded
// run stops at its next checkpoint, its sleeps wake at once, and it leaves out every
// step that still belongs to its own game (the result, the return to the title screen:
// see DoIfCurrent), so the end of an old game can never throw the new one back.
//
// Going away: StopAndWait requests a stop, supersedes the run so that even the
// two-second pause after a game ends at once, and joins the worker; the window calls it
// before the task, the board and the window itself are destroyed. The destructors call
// it too, so a task never outlives its worker; a class that overrides Run calls it in
// its own destructor, before the parts that Run uses are gone.
//
// Locks: the hand-over lock (m_mxHandover) is taken before the message or prompt lock,
// never after; no other lock is held with any of them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/OwnerWindow.h"
#include "support/SharedWord.h"

class CWorkerTask {
public:
    static constexpr int kStopSignal = -1;
    static constexpr int kIdleStepMs = 10;

    CWorkerTask();
    CWorkerTask(const CWorkerTask&) = delete;
    CWorkerTask& operator=(const CWorkerTask&) = delete;
    virtual ~CWorkerTask();

    void SetOwner(COwnerWindow* pOwner) { m_pOwner = pOwner; }
    COwnerWindow* GetOwner() const { return m_pOwner; }

    // Window thread. Clears the flags and texts and starts a worker; returns 0 whether
    // or not a thread could be made. Never blocks for more than a moment.
    int Start();
    // Window thread. The next checkpoint ends the run; does not wait.
    int RequestStop();
    // Window thread. Stops the run, cuts any pause short and waits for the worker.
    void StopAndWait();
    std::string GetMessageText() const;

    // Worker thread.
    virtual void Checkpoint();
    virtual void Run() = 0;
    virtual void OnPrompt() {}
    virtual void OnReserved1() {}
    virtual void OnReserved2() {}
    virtual void OnStopping() {}
    virtual void SetMessageText(const std::string& strText);
    // Idles in the checkpoint until a stop ends the run.
    virtual void Prompt(const std::string& strText);
    void SetPromptText(const std::string& strText);

    // Tests only, before Start: every sleep of the run lasts dScale times as long
    // (0 skips them). The game itself always sleeps 1.0 times.
    void SetSleepScale(double dScale) { m_dSleepScale = dScale; }

    CSharedWord<int32_t> m_bPause{0};
    CSharedWord<int32_t> m_bStopRequest{0};
    CSharedWord<int32_t> m_bRunning{0};
    CSharedWord<int32_t> m_bWaiting{0};

protected:
    void Reset();
    void SetRunning(int32_t bRunning) { m_bRunning = bRunning; }

    // Sleeps nMs milliseconds (scaled for tests); wakes at once when the run has been
    // superseded.
    void SleepFor(int nMs);
    // Whether a newer Start or StopAndWait has taken the task from the calling run.
    bool IsSuperseded() const;
    // Runs fn under the hand-over lock, only if the calling run is still current; says
    // whether it ran. What a run does here cannot interleave with a new Start.
    template <typename F>
    bool DoIfCurrent(F fn) {
        std::lock_guard<std::mutex> hold(m_mxHandover);
        if (IsSuperseded())
            return false;
        fn();
        return true;
    }
    // Called by Start under the hand-over lock, after the old run is superseded.
    virtual void OnStart() {}

private:
    static void TaskThreadProc(CWorkerTask* pTask, std::shared_ptr<std::thread> pPrevious,
                               uint32_t nGeneration);
    void Supersede();
    void ThrowIfSuperseded() const;

    mutable std::recursive_mutex m_csMessage;
    std::string m_strMessage;
    mutable std::recursive_mutex m_csPrompt;
    std::string m_strPrompt;
    COwnerWindow* m_pOwner = nullptr;

    // Each Start or StopAndWait counts one up; a run is current while the count still
    // equals the one it was started with.
    std::mutex m_mxHandover;
    std::condition_variable m_cvHandover;
    CSharedWord<uint32_t> m_nGeneration{0};
    CSharedWord<uint32_t> m_nRunGeneration{0};
    double m_dSleepScale = 1.0;
    std::thread m_thread; // window thread only
};
