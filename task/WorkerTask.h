// Work that runs on a thread of its own while the window stays free to paint and follow
// the mouse. The window starts a task; the worker calls Run; Run calls Checkpoint where
// it may be stopped, and a requested stop ends Run there by throwing the stop signal
// (the int -1), which only the thread's entry catches. Any other exception a run throws
// is a bug in the run: it leaves the thread and ends the program with its message. The
// task also carries the message the play screen shows; the worker writes it and the
// painter reads it, each under its lock.
//
// Starting again while the last worker is still ending (it has been stopped but not yet
// reached its checkpoint, or it is in the pause after a finished game): Start never
// waits. The old run is superseded and stops at its next checkpoint; see CRunHandover
// for how the runs pass the task on without overlapping.
//
// Going away: StopAndWait requests a stop, supersedes the run so that even the
// two-second pause after a game ends at once, and joins the worker; the window calls it
// before the task, the board and the window itself are destroyed. The destructors call
// it too, so a task never outlives its worker; a class that overrides Run calls it in
// its own destructor, before the parts that Run uses are gone.
//
// Locks: the hand-over lock is taken before the message or prompt lock, never after;
// no other lock is held with any of them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/window/OwnerWindow.h"
#include "support/SharedWord.h"
#include "task/RunHandover.h"

class CWorkerTask {
public:
    static constexpr int kStopSignal = -1;
    static constexpr int kIdleStepMs = 10;

    // Every sleep of a run lasts dSleepScale times as long: the game keeps 1.0, tests
    // shorten the pauses (0 skips them).
    explicit CWorkerTask(double dSleepScale = 1.0);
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

    CSharedWord<int32_t> m_bPause{0};
    CSharedWord<int32_t> m_bStopRequest{0};
    CSharedWord<int32_t> m_bRunning{0};
    CSharedWord<int32_t> m_bWaiting{0};

protected:
    void Reset();
    void SetRunning(int32_t bRunning) { m_bRunning = bRunning; }

    // Sleeps nMs milliseconds (scaled for tests); wakes at once when the run has been
    // superseded.
    void SleepFor(int nMs) { m_Handover.SleepFor(nMs); }
    // Whether a newer Start or StopAndWait has taken the task from the calling run.
    bool IsSuperseded() const { return m_Handover.IsSuperseded(); }
    // Runs fn under the hand-over lock, only if the calling run is still current; says
    // whether it ran. What a run does here cannot interleave with a new Start.
    template <typename F>
    bool DoIfCurrent(F fn) {
        return m_Handover.DoIfCurrent(fn);
    }
    // Called by Start under the hand-over lock, after the old run is superseded.
    virtual void OnStart() {}

private:
    // The worker thread's entry, once the previous run's thread has ended.
    void TaskThreadProc();
    // Idles in short sleeps while the flag is set; a stop ends the run from there.
    void IdleWhile(const CSharedWord<int32_t>& bFlag, bool bNotifyStopping);
    // Ends the run when it has been superseded or a stop has been requested; a requested
    // stop is taken (cleared), after OnStopping when bNotifyStopping says so.
    void EndRunIfAsked(bool bNotifyStopping);

    mutable std::recursive_mutex m_csMessage;
    std::string m_strMessage;
    mutable std::recursive_mutex m_csPrompt;
    std::string m_strPrompt;
    COwnerWindow* m_pOwner = nullptr;
    CRunHandover m_Handover;
};
