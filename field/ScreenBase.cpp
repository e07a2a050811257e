#include "field/ScreenBase.h"

#include <algorithm>
#include <vector>

void CScreenBase::MoveFocus(bool bForward) {
    std::vector<EButton> stops;
    if (m_nMode == kModeTitle) {
        for (EButton eButton : {EButton::kStart, EButton::kExit}) {
            if (!RectIsEmpty(GetButtonRect(eButton)))
                stops.push_back(eButton);
        }
    } else {
        stops.push_back(EButton::kNone);
        if (!RectIsEmpty(m_rcStop))
            stops.push_back(EButton::kStop);
    }
    if (stops.empty())
        return;
    EButton& eFocus = m_nMode == kModeTitle ? m_eTitleFocus : m_ePlayFocus;
    const auto it = std::find(stops.begin(), stops.end(), eFocus);
    const int nCount = static_cast<int>(stops.size());
    // A focus that is not among the stops starts from the first one.
    int nAt = it != stops.end() ? static_cast<int>(it - stops.begin()) : (bForward ? -1 : 0);
    nAt = (nAt + (bForward ? 1 : nCount - 1)) % nCount;
    eFocus = stops[static_cast<size_t>(nAt)];
}

void CScreenBase::ResetFocus() {
    m_eTitleFocus = RectIsEmpty(m_rcStart) && !RectIsEmpty(m_rcExit) ? EButton::kExit
                                                                      : EButton::kStart;
    m_ePlayFocus = EButton::kNone;
}

CIntRect CScreenBase::GetButtonRect(EButton eButton) const {
    switch (eButton) {
    case EButton::kStart:
        return m_rcStart;
    case EButton::kExit:
        return m_rcExit;
    case EButton::kStop:
        return m_rcStop;
    case EButton::kNone:
        break;
    }
    return CIntRect{};
}
