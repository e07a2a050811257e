/*
 * Enables or disables the owner window's listed controls by the running flag. On destruction it
 * joins the worker before emptying both lists.
 */
#include "task/WindowTask.h"

namespace {

void EnableListed(const CLockedList<int32_t>& list, COwnerWindow* pOwner, bool bEnable) {
    for (int i = 0; i < list.GetCount(); ++i) {
        if (const int32_t* pId = list.GetAt(i))
            pOwner->EnableControl(*pId, bEnable);
    }
}

} // namespace

CWindowTask::~CWindowTask() {
    StopAndWait();
    m_listEnableWhenRunning.DeleteAll();
    m_listEnableWhenIdle.DeleteAll();
}

void CWindowTask::UpdateControls() {
    // Read once so both lists agree even if a worker starts or ends meanwhile.
    const int32_t bRunning = m_bRunning;
    COwnerWindow* pOwner = GetOwner();
    if (!pOwner)
        return;
    EnableListed(m_listEnableWhenRunning, pOwner, bRunning == 1);
    EnableListed(m_listEnableWhenIdle, pOwner, bRunning == 0);
}
