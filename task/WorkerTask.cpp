#include "task/WorkerTask.h"

CWorkerTask::CWorkerTask(double dSleepScale) : m_Handover(dSleepScale) {
    Reset();
}

CWorkerTask::~CWorkerTask() {
    StopAndWait();
}

void CWorkerTask::Reset() {
    m_bPause = 0;
    m_bRunning = 0;
    m_bStopRequest = 0;
    m_bWaiting = 0;
    // An old run may still be ending on its own thread, so the texts are cleared under
    // their locks.
    {
        std::lock_guard<std::recursive_mutex> hold(m_csMessage);
        m_strMessage.clear();
    }
    std::lock_guard<std::recursive_mutex> hold(m_csPrompt);
    m_strPrompt.clear();
}

int CWorkerTask::Start() {
    const uint32_t nGeneration = m_Handover.Supersede([this] {
        Reset();
        OnStart();
    });
    m_Handover.Launch(nGeneration, [this] { TaskThreadProc(); });
    return 0;
}

int CWorkerTask::RequestStop() {
    m_bStopRequest = 1;
    return 0;
}

void CWorkerTask::StopAndWait() {
    RequestStop();
    m_Handover.Supersede();
    m_Handover.Join();
}

std::string CWorkerTask::GetMessageText() const {
    std::lock_guard<std::recursive_mutex> hold(m_csMessage);
    return m_strMessage;
}

void CWorkerTask::SetMessageText(const std::string& strText) {
    std::lock_guard<std::recursive_mutex> hold(m_csMessage);
    m_strMessage = strText;
}

void CWorkerTask::SetPromptText(const std::string& strText) {
    std::lock_guard<std::recursive_mutex> hold(m_csPrompt);
    m_strPrompt = strText;
}

void CWorkerTask::Prompt(const std::string& strText) {
    SetPromptText(strText);
    m_bWaiting = 1;
    OnPrompt();
    Checkpoint();
}

// The worker has no message queue, so the checkpoint only idles and ends runs. A
// superseded run ends at any checkpoint without taking the new run's stop request.
void CWorkerTask::Checkpoint() {
    IdleWhile(m_bPause, false);
    IdleWhile(m_bWaiting, true);
    EndRunIfAsked(true);
}

void CWorkerTask::IdleWhile(const CSharedWord<int32_t>& bFlag, bool bNotifyStopping) {
    while (bFlag != 0) {
        SleepFor(kIdleStepMs);
        EndRunIfAsked(bNotifyStopping);
    }
}

void CWorkerTask::EndRunIfAsked(bool bNotifyStopping) {
    if (IsSuperseded())
        throw kStopSignal;
    if (m_bStopRequest == 0)
        return;
    if (bNotifyStopping)
        OnStopping();
    m_bStopRequest = 0;
    throw kStopSignal;
}

void CWorkerTask::TaskThreadProc() {
    SetRunning(1);
    try {
        // A Start or a close that came while this worker waited for the old one leaves
        // nothing for it to do.
        if (!IsSuperseded())
            Run();
    } catch (int nSignal) {
        // Only the stop signal ends a run quietly; anything else is a bug and goes on to
        // std::terminate, which prints it.
        if (nSignal != kStopSignal)
            throw;
    }
    SetRunning(0);
}
