#include "task/WorkerTask.h"

#include <chrono>
#include <system_error>

CWorkerTask::CWorkerTask() {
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
    uint32_t nGeneration;
    {
        std::lock_guard<std::mutex> hold(m_mxHandover);
        nGeneration = m_nGeneration + 1;
        m_nGeneration = nGeneration;
        Reset();
        OnStart();
    }
    m_cvHandover.notify_all();

    // The new worker joins the old one before it runs, so the window never waits here.
    auto pPrevious = std::make_shared<std::thread>(std::move(m_thread));
    try {
        m_thread = std::thread(TaskThreadProc, this, pPrevious, nGeneration);
    } catch (const std::system_error&) {
        // No thread: nothing runs and nothing is shown; the old worker stays ours to join.
        m_thread = std::move(*pPrevious);
    }
    return 0;
}

int CWorkerTask::RequestStop() {
    m_bStopRequest = 1;
    return 0;
}

void CWorkerTask::StopAndWait() {
    RequestStop();
    Supersede();
    if (m_thread.joinable())
        m_thread.join();
}

void CWorkerTask::Supersede() {
    {
        std::lock_guard<std::mutex> hold(m_mxHandover);
        m_nGeneration = m_nGeneration + 1;
    }
    m_cvHandover.notify_all();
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

bool CWorkerTask::IsSuperseded() const {
    return m_nGeneration != m_nRunGeneration;
}

void CWorkerTask::ThrowIfSuperseded() const {
    if (IsSuperseded())
        throw kStopSignal;
}

void CWorkerTask::SleepFor(int nMs) {
    const auto duration =
        std::chrono::duration<double, std::milli>(static_cast<double>(nMs) * m_dSleepScale);
    std::unique_lock<std::mutex> hold(m_mxHandover);
    m_cvHandover.wait_for(hold, duration, [this] { return IsSuperseded(); });
}

// There is no message queue on the worker: the pump of the original design is an empty
// step here. A superseded run ends at any checkpoint without taking the new run's stop
// request.
void CWorkerTask::Checkpoint() {
    ThrowIfSuperseded();
    while (m_bPause != 0) {
        SleepFor(kIdleStepMs);
        ThrowIfSuperseded();
        if (m_bStopRequest != 0) {
            m_bStopRequest = 0;
            throw kStopSignal;
        }
    }
    while (m_bWaiting != 0) {
        SleepFor(kIdleStepMs);
        ThrowIfSuperseded();
        if (m_bStopRequest != 0) {
            OnStopping();
            m_bStopRequest = 0;
            throw kStopSignal;
        }
    }
    ThrowIfSuperseded();
    if (m_bStopRequest != 0) {
        OnStopping();
        m_bStopRequest = 0;
        throw kStopSignal;
    }
}

void CWorkerTask::TaskThreadProc(CWorkerTask* pTask, std::shared_ptr<std::thread> pPrevious,
                                 uint32_t nGeneration) {
    try {
        if (pPrevious->joinable())
            pPrevious->join();
    } catch (...) {
    }
    pPrevious.reset();
    pTask->m_nRunGeneration = nGeneration;
    pTask->SetRunning(1);
    try {
        // A Start or a close that came while this worker waited for the old one leaves
        // nothing for it to do.
        if (!pTask->IsSuperseded())
            pTask->Run();
    } catch (...) {
        // The stop signal ends a run here; anything else a run throws is dropped too.
    }
    pTask->SetRunning(0);
}
