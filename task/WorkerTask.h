// Work on a thread of its own while the window stays free: Run passes checkpoints where a
// requested stop ends it by throwing -1, and the task carries the play screen's message.
// Locks: the hand-over lock before the message or prompt lock, never after.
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
    // Stops and joins the worker. A class that overrides Run calls StopAndWait in its own
    // destructor, before the parts Run uses are gone.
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
