#include "field/PlayField.h"

#include "support/Painter.h"

namespace {
// A drawn button is pressed from the keyboard exactly as a click in its middle presses it.
void AnswerClick(const CIntRect& rc, CScreenBase::CKeyAnswer& answer) {
    answer.m_bClick = true;
    answer.m_ptClick = CIntPoint{Midpoint(rc.left, rc.right), Midpoint(rc.top, rc.bottom)};
}
} // namespace

CPlayField::~CPlayField() {
    m_Flying.DeleteAll();
}

void CPlayField::Reset() {
    // A release at this very moment either comes before the new quiver is filled or
    // after the board is set; its shaft is never deleted half way through.
    std::lock_guard<std::recursive_mutex> hold(m_csLoose);
    const CIntRect rc = m_rcPlay;
    const int32_t nMiddle = Midpoint(rc.top, rc.bottom);
    m_Bow.Refill();
    m_Target.m_nTick = 0;
    m_Target.m_nScore = 0;
    m_Target.ClearStuck();
    m_Bow.SetPos(static_cast<double>(int64_t{rc.right} - kBowInset), static_cast<double>(nMiddle));
    m_Target.SetPos(kTargetX, static_cast<double>(nMiddle));
    m_Flying.DeleteAll();
}

void CPlayField::Step() {
    // Every scan reads the count afresh: the window thread may append a shaft between
    // two list operations.
    for (int i = 0; i < FlyingCount(); ++i) {
        if (CShaft* pShaft = m_Flying.GetAt(i))
            pShaft->Step();
    }

    m_Target.Step();

    for (int i = 0; i < FlyingCount();) {
        CShaft* pShaft = m_Flying.GetAt(i);
        if (pShaft && pShaft->HitTest(m_Target)) {
            m_Target.m_nScore = m_Target.m_nScore + m_Target.ScoreRect(pShaft->GetRect());
            m_Flying.RemoveAt(i);
            m_Target.AddStuck(pShaft);
            i = 0;
        } else {
            ++i;
        }
    }

    RemoveOutside();
}

void CPlayField::RemoveOutside() {
    for (int i = 0; i < FlyingCount();) {
        CShaft* pShaft = m_Flying.GetAt(i);
        if (pShaft) {
            const CIntPoint p = pShaft->GetPoint();
            if (!RectContains(m_rcPlay, p.x, p.y)) {
                m_Flying.DeleteAt(i);
                i = 0;
                continue;
            }
        }
        ++i;
    }
}

void CPlayField::Release() {
    std::lock_guard<std::recursive_mutex> hold(m_csLoose);
    m_Bow.SetDragging(0);
    m_bKeyPull = 0;
    if (CShaft* pShaft = m_Bow.Loose())
        AddFlying(pShaft);
}

bool CPlayField::PullByKey(int dx, int dy) {
    if (IsDragging() && !IsKeyPull())
        return false;
    if (!IsDragging()) {
        const CIntPoint p = m_Bow.GetPoint();
        m_Bow.BeginDrag(p.x, p.y);
        if (!IsDragging())
            return false; // a bow of no size has no centre to press on
        m_bKeyPull = 1;
    }
    const CIntPoint ptDrag = m_Bow.GetDragPoint();
    m_Bow.SetDragPoint(ptDrag.x + dx, ptDrag.y + dy);
    return true;
}

CScreenBase::CKeyAnswer CPlayField::PressKey(EWindowKey eKey, int nMods, bool bRunning) {
    CKeyAnswer answer;
    answer.m_bTaken = true;
    if ((nMods & kWindowModCtrl) != 0) {
        if (nMods == kWindowModCtrl && eKey == EWindowKey::kN) {
            // Start is only there on the title.
            if (m_nMode == kModeTitle && !RectIsEmpty(m_rcStart))
                AnswerClick(m_rcStart, answer);
        } else if (nMods == kWindowModCtrl && eKey == EWindowKey::kQ) {
            answer.m_bClose = true; // on either screen
        } else {
            answer.m_bTaken = false;
        }
        return answer;
    }
    const int nStep = (nMods & kWindowModShift) != 0 ? 1 : kKeyPullStep;
    switch (eKey) {
    case EWindowKey::kTab: {
        const EButton eBefore = GetFocus();
        MoveFocus((nMods & kWindowModShift) == 0);
        ShowFocusChange(eBefore, answer);
        break;
    }
    case EWindowKey::kLeft:
        AnswerPull(-nStep, 0, bRunning, answer);
        break;
    case EWindowKey::kRight:
        AnswerPull(nStep, 0, bRunning, answer);
        break;
    case EWindowKey::kUp:
        AnswerPull(0, -nStep, bRunning, answer);
        break;
    case EWindowKey::kDown:
        AnswerPull(0, nStep, bRunning, answer);
        break;
    case EWindowKey::kEnter:
    case EWindowKey::kSpace:
        AnswerPress(answer);
        break;
    default:
        answer.m_bTaken = false;
        break;
    }
    return answer;
}

void CPlayField::AnswerPull(int dx, int dy, bool bRunning, CKeyAnswer& answer) {
    if (!bRunning || m_nMode != kModePlay)
        return;
    const bool bBegins = !IsDragging();
    if (!PullByKey(dx, dy))
        return; // the mouse is pulling
    if (bBegins)
        answer.m_Repaint.push_back(GetBowRect()); // as a press on the bow does
    // The keys work the bow now: Enter looses rather than presses Stop.
    const EButton eBefore = GetFocus();
    FocusBow();
    ShowFocusChange(eBefore, answer);
}

void CPlayField::AnswerPress(CKeyAnswer& answer) {
    const bool bPlay = m_nMode == kModePlay;
    // A pull of the mouse's is left to the mouse's release.
    if (bPlay && IsDragging() && !IsKeyPull())
        return;
    const CIntRect rc = GetButtonRect(GetFocus());
    if (!RectIsEmpty(rc))
        AnswerClick(rc, answer);
    else if (bPlay && IsKeyPull())
        Release(); // as the mouse's release does
}

CIntRect CPlayField::GetFocusRect(EButton eButton) const {
    if (eButton != EButton::kNone || m_nMode == kModeTitle)
        return GetButtonRect(eButton);
    return RectInflated(GetBowRect(), CBow::kBodyBulge + kFocusInset, kFocusInset);
}

bool CPlayField::IsGameOver() const {
    std::lock_guard<std::recursive_mutex> hold(m_csLoose);
    if (GetShaftsLeft() != 0)
        return false;
    return FlyingCount() == 0;
}

void CPlayField::Draw(CPaintDevice& dc, std::string strMessage) {
    DrawBackground(dc, kBackground);
    if (m_nMode == kModeTitle) {
        DrawTitle(dc);
        DrawTitleButtons(dc, kButtonSize);
        DrawFocus(dc, GetFocus());
        return;
    }
    // Only the Stop button lies outside the play area. The objects are cut at its edges:
    // before the first game has placed them the bow and the target stand at the window's
    // corner, and a shaft or a pulled string may reach past an edge, and none of that
    // may mark the window around the play area when the whole window is repainted.
    dc.PushClip(m_rcPlay);
    DrawBowFocus(dc);
    m_Bow.Draw(dc);
    DrawShafts(dc);
    m_Target.Draw(dc);
    DrawMessagePanel(dc, strMessage, kMessageSize, kMessageColour, kPanelColour);
    dc.PopClip();
    DrawStopButton(dc, kButtonSize);
    DrawFocus(dc, GetFocus());
}

void CPlayField::DrawBackground(CPaintDevice& dc, uint32_t crColour) {
    CPainter painter(dc);
    const CIntRect rc = m_rcPlay;
    painter.DrawRect(rc.left, rc.top, rc.right, rc.bottom, crColour, crColour);
}

void CPlayField::DrawTitle(CPaintDevice& dc) {
    CPainter painter(dc);
    const CIntRect rc = m_rcTitle;
    painter.DrawRect(rc.left, rc.top, rc.right, rc.bottom, kTitleBox, kTitleBox);
    painter.DrawTextCentered(rc, m_strTitle, kTitleSize, kLabelColour);
}

void CPlayField::DrawTitleButtons(CPaintDevice& dc, int nTextSize) {
    CPainter painter(dc);
    const CIntRect rcStart = m_rcStart;
    painter.DrawRect(rcStart.left, rcStart.top, rcStart.right, rcStart.bottom, kButtonFace,
                     kButtonFace);
    painter.DrawTextCentered(rcStart, m_strStart, nTextSize, kLabelColour);
    const CIntRect rcExit = m_rcExit;
    painter.DrawRect(rcExit.left, rcExit.top, rcExit.right, rcExit.bottom, kButtonFace,
                     kButtonFace);
    painter.DrawTextCentered(rcExit, m_strExit, nTextSize, kLabelColour);
}

void CPlayField::DrawStopButton(CPaintDevice& dc, int nTextSize) {
    CPainter painter(dc);
    const CIntRect rc = m_rcStop;
    painter.DrawRect(rc.left, rc.top, rc.right, rc.bottom, kStopOutline, kButtonFace);
    painter.DrawTextCentered(rc, m_strStop, nTextSize, kLabelColour);
}

void CPlayField::DrawFocus(CPaintDevice& dc, EButton eButton) {
    const CIntRect rc = GetButtonRect(eButton);
    if (!m_bFocusShown || RectIsEmpty(rc))
        return;
    dc.PaintDottedFrame(RectInflated(rc, -kFocusInset, -kFocusInset), kLabelColour);
}

void CPlayField::DrawBowFocus(CPaintDevice& dc) {
    if (m_bFocusShown && m_nMode != kModeTitle && GetFocus() == EButton::kNone)
        dc.PaintDottedFrame(GetFocusRect(EButton::kNone), kBowFocusColour);
}

void CPlayField::DrawShafts(CPaintDevice& dc) {
    for (int i = 0; i < m_Flying.GetCount(); ++i) {
        CLockedList<CShaft>::CHold hold(m_Flying);
        if (const CShaft* pShaft = m_Flying.GetAt(i))
            pShaft->Draw(dc);
    }
}

void CPlayField::DrawMessagePanel(CPaintDevice& dc, const std::string& strText, int nTextSize,
                                  uint32_t crText, uint32_t crBox) {
    CPainter painter(dc);
    const CIntRect rc = m_rcPlay;
    if (!strText.empty()) {
        const CIntRect rcPanel = GetMessagePanelRect();
        painter.DrawRect(rcPanel.left, rcPanel.top, rcPanel.right, rcPanel.bottom, kPanelColour,
                         crBox);
    }
    painter.DrawTextCentered(rc, strText, nTextSize, crText);
}

CIntRect CPlayField::GetMessagePanelRect() const {
    const CIntRect rc = m_rcPlay;
    const int32_t nMiddle = Midpoint(rc.top, rc.bottom);
    return CIntRect{rc.left + kPanelInset, nMiddle - kPanelHalfHeight, rc.right - kPanelInset,
                    nMiddle + kPanelHalfHeight};
}

CDrawnItems CPlayField::Describe(const std::string& strMessage) const {
    using EKind = CDrawnItem::EKind;
    CDrawnItems items;
    const EButton eFocus = GetFocus();
    const auto add = [&items, eFocus](EKind eKind, const std::string& strName,
                                      const CIntRect& rc, EButton eButton = EButton::kNone) {
        if (!RectIsEmpty(rc)) {
            items.push_back(
                CDrawnItem{eKind, strName, rc, eButton != EButton::kNone && eButton == eFocus});
        }
    };
    // Like Draw, every mode but the title's is the play screen.
    if (m_nMode == kModeTitle) {
        add(EKind::kLabel, m_strTitle, m_rcTitle);
        add(EKind::kButton, m_strStart, m_rcStart, EButton::kStart);
        add(EKind::kButton, m_strExit, m_rcExit, EButton::kExit);
    } else {
        if (!strMessage.empty()) {
            add(EKind::kMessage, strMessage, GetMessagePanelRect());
        }
        add(EKind::kButton, m_strStop, m_rcStop, EButton::kStop);
    }
    return items;
}
