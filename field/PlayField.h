// The game board: the bow, the target and the shafts in flight. It resets and steps a
// game without any window, answers the status questions and passes the player's drag on
// to the bow.
//
// Two threads use it at once: the window thread drags, looses and paints; the game
// thread resets, steps and runs the end test. A loosed shaft spends a moment in neither
// the quiver nor the flying list, so Release and IsGameOver share one lock (m_csLoose)
// and the end test can never see that moment as the end of the game. That lock is only
// ever taken before a list's lock, never while one is held.
#pragma once

#include <mutex>

#include "field/ScreenBase.h"
#include "game/Bow.h"
#include "game/Shaft.h"
#include "game/Target.h"
#include "platform/window/DrawnItem.h"
#include "platform/window/WindowKey.h"
#include "support/LockedList.h"

class CPlayField : public CScreenBase {
public:
    static constexpr int kBowInset = 100;     // from the play area's right edge
    static constexpr double kTargetX = 100.0; // absolute, in client pixels

    static constexpr uint32_t kBackground = 0x000000;
    static constexpr uint32_t kTitleBox = 0xF0F0FF;
    static constexpr uint32_t kButtonFace = 0xFAFAFA;
    static constexpr uint32_t kStopOutline = 0x262626;
    static constexpr uint32_t kLabelColour = 0xCC000C;
    static constexpr uint32_t kPanelColour = 0x8C8C8C;
    static constexpr uint32_t kMessageColour = 0x00D1E5;
    // Text sizes in tenths of a point.
    static constexpr int kTitleSize = 400;
    static constexpr int kMessageSize = 300;
    static constexpr int kButtonSize = 200;
    static constexpr int kPanelInset = 10;      // from the play area's sides
    static constexpr int kPanelHalfHeight = 30; // above and below the middle row
    static constexpr int kFocusInset = 4;       // the focus mark, inside a button's edges
    // The bow's focus mark: a grey that reads on black without drawing the eye from play,
    // as far outside the bow's body as a button's mark lies inside its edges.
    static constexpr uint32_t kBowFocusColour = 0x8C8C8C;
    // How far one arrow key moves the drag point, in client pixels; with Shift, one.
    static constexpr int kKeyPullStep = 4;

    CPlayField() = default;
    ~CPlayField() override;

    // Start-of-game state: quiver full, score and target cleared, bow and target placed,
    // nothing in flight. The mode, the drag and the title are left alone.
    void Reset();
    // One tick: shafts fly, the target swings, hits score and stick, shafts whose centre
    // has left the play area are deleted.
    void Step();
    void RemoveOutside();

    void AddFlying(CShaft* pShaft) { m_Flying.AddTail(pShaft); }
    int FlyingCount() const { return m_Flying.GetCount(); }
    int GetShaftsLeft() const { return m_Bow.GetShaftsLeft(); }
    int GetGameScore() const { return m_Target.m_nScore; }
    void SetTargetArea(const CIntRect& rc) { m_Target.m_rcArea = rc; }

    void BeginDrag(int x, int y) { m_Bow.BeginDrag(x, y); }
    void SetDragPoint(int x, int y) { m_Bow.SetDragPoint(x, y); }
    bool IsDragging() const { return m_Bow.IsDragging() != 0; }
    CIntRect GetBowRect() const { return m_Bow.GetRect(); }
    // Ends the drag and puts the quiver's last shaft, if any, into flight.
    void Release();

    // A pull made with the arrow keys: the first opens a drag at the bow's centre, as a
    // press there does, and each moves the drag point by (dx, dy). A drag the mouse opened
    // is the mouse's: the keys leave it alone and this gives false.
    bool PullByKey(int dx, int dy);
    // Whether the open drag is the keys'. The mouse does not move it until a press takes
    // it over (TakeOverPull); a release, by key or mouse, ends it like any drag.
    bool IsKeyPull() const { return m_bKeyPull != 0; }
    void TakeOverPull() { m_bKeyPull = 0; }

    // A key the window hands on, with the modifiers held and whether a game runs: Tab
    // moves the focus, the arrow keys pull, Enter and Space press the focused button or
    // loose the keys' pull, Ctrl+N presses Start and Ctrl+Q closes. The answer says what
    // the window must do besides.
    CKeyAnswer PressKey(EWindowKey eKey, int nMods, bool bRunning);
    // The bow's mark on the play screen; a button's rectangle otherwise.
    CIntRect GetFocusRect(EButton eButton) const override;

    // The game loop's end test: the quiver is empty and nothing flies. A shaft being
    // loosed at that moment is never missed.
    bool IsGameOver() const;

    // The title screen in mode 0, else the play screen: bow, shafts in flight, target,
    // message panel and Stop button, each painted over the ones before.
    void Draw(CPaintDevice& dc, std::string strMessage) override;
    void DrawBackground(CPaintDevice& dc, uint32_t crColour);
    void DrawTitle(CPaintDevice& dc);
    void DrawTitleButtons(CPaintDevice& dc, int nTextSize);
    void DrawStopButton(CPaintDevice& dc, int nTextSize);
    // The dotted mark inside the focused button, when the focus is shown.
    void DrawFocus(CPaintDevice& dc, EButton eButton);
    // The dotted mark around the bow, when the focus is shown and on the bow; it lies under
    // the bow, its string and the shafts.
    void DrawBowFocus(CPaintDevice& dc);
    // Each shaft is looked up and drawn under the list's lock, one at a time, so the
    // game thread cannot delete it half way; the count is read afresh on every pass.
    void DrawShafts(CPaintDevice& dc);
    // A grey band across the middle of the play area when there is text, and the text
    // centred in the whole play area.
    void DrawMessagePanel(CPaintDevice& dc, const std::string& strText, int nTextSize,
                          uint32_t crText, uint32_t crBox);
    // The grey band a message is shown on.
    CIntRect GetMessagePanelRect() const;
    // What Draw shows, in words, for screen readers: the title and its two buttons, or
    // the message (when there is one) and Stop, the focused button marked as such. A
    // button or box the layout left without a rectangle is not there to find.
    CDrawnItems Describe(const std::string& strMessage) const;

    CLockedList<CShaft> m_Flying;
    CBow m_Bow;
    CTarget m_Target;

private:
    // An arrow key: begins or moves a pull, when a game runs and the mouse has none.
    void AnswerPull(int dx, int dy, bool bRunning, CKeyAnswer& answer);
    // Enter and Space: loose a pull the keys made, or press the focused button.
    void AnswerPress(CKeyAnswer& answer);

    mutable std::recursive_mutex m_csLoose;
    // Window thread only, like the drag; a word, as the drag state is.
    CSharedWord<int32_t> m_bKeyPull{0};
};
