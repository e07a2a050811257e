/*
 * Keeps a keyboard focus for each screen among the drawn buttons and reports what must be
 * repainted when it moves. MoveFocus collects the shown screen's stops, keeping a button only when
 * GetButtonRect gives it a rectangle, and steps round them. ShowFocusChange is called after a key,
 * with the focus from before it.
 */
#include "field/ScreenBase.h"

#include <algorithm>
#include <span>
#include <vector>

void CScreenBase::MoveFocus(bool bForward) {
    // The bow (kNone) is always there to aim with; a button only with its rectangle.
    const bool bTitle = m_nMode == kModeTitle;
    std::vector<EButton> stops;
    static constexpr EButton kTitleStops[] = {EButton::kStart, EButton::kExit};
    static constexpr EButton kPlayStops[] = {EButton::kNone, EButton::kStop};
    for (EButton eButton : bTitle ? std::span<const EButton>(kTitleStops)
                                  : std::span<const EButton>(kPlayStops)) {
        if (eButton == EButton::kNone || !RectIsEmpty(GetButtonRect(eButton)))
            stops.push_back(eButton);
    }
    if (stops.empty())
        return;
    // A reference, so the step below writes the focus of the screen being shown and leaves the
    // other screen's alone.
    EButton& eFocus = bTitle ? m_eTitleFocus : m_ePlayFocus;
    const auto it = std::find(stops.begin(), stops.end(), eFocus);
    const int nCount = static_cast<int>(stops.size());
    // A focus that is not among the stops starts from the first one.
    int nAt = it != stops.end() ? static_cast<int>(it - stops.begin()) : (bForward ? -1 : 0);
    // Going back adds nCount - 1 instead of subtracting 1, so the sum never goes negative: with
    // two stops and the focus at 0, (0 + 1) % 2 gives 1.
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

void CScreenBase::ShowFocusChange(EButton eBefore, CKeyAnswer& answer) {
    const bool bNewlyShown = !m_bFocusShown;
    m_bFocusShown = true;
    const EButton eAfter = GetFocus();
    if (eAfter == eBefore && !bNewlyShown)
        return;
    const auto repaint = [&answer](const CIntRect& rc) {
        if (!RectIsEmpty(rc))
            answer.m_Repaint.push_back(rc);
    };
    // The old mark is repainted even when the focus did not move, so a first key brings the mark
    // up where the focus already is.
    repaint(GetFocusRect(eBefore));
    if (eAfter != eBefore)
        repaint(GetFocusRect(eAfter));
}
