// A worker task that enables the owner window's controls by whether a worker runs: the
// window's 200 ms timer calls UpdateControls. The game puts no ids in the lists; they
// are here for a window that wants controls tied to a running game.
#pragma once

#include <cstdint>

#include "support/LockedList.h"
#include "task/WorkerTask.h"

class CWindowTask : public CWorkerTask {
public:
    explicit CWindowTask(double dSleepScale = 1.0) : CWorkerTask(dSleepScale) {}
    ~CWindowTask() override;

    void Run() override {}
    // Window thread.
    virtual void UpdateControls();

    CLockedList<int32_t> m_listEnableWhenRunning;
    CLockedList<int32_t> m_listEnableWhenIdle;
};
