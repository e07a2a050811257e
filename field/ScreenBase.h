// The layout of the drawn area and which screen it shows. The window measures the
// rectangles once from its layout and writes them here; the mode is switched by the
// window on Start and Stop and by the game at the end of a game.
//
// It also keeps which drawn button the keyboard works on each screen. The window's own
// keyboard focus stays on the window; this focus lives in the board's picture, so the two
// never compete. Window thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/Geometry.h"
#include "support/SharedWord.h"

class CPaintDevice;

class CScreenBase {
public:
    static constexpr int32_t kModeTitle = 0;
    static constexpr int32_t kModePlay = 1;

    CScreenBase() = default;
    CScreenBase(const CScreenBase&) = delete;
    CScreenBase& operator=(const CScreenBase&) = delete;
    virtual ~CScreenBase() = default;

    virtual void SetPlayArea(const CIntRect& rc) { m_rcPlay = rc; }
    void SetTitle(const std::string& strTitle) { m_strTitle = strTitle; }
    // The texts of the drawn buttons, handed in with the layout like the title.
    void SetButtonCaptions(const std::string& strStart, const std::string& strExit,
                           const std::string& strStop) {
        m_strStart = strStart;
        m_strExit = strExit;
        m_strStop = strStop;
    }

    // Paints the drawn area for the current mode. It changes one thing on the board: the
    // target's stuck shafts are moved to the target's current height as they are drawn.
    virtual void Draw(CPaintDevice& dc, std::string strMessage) = 0;

    // The drawn buttons the keyboard reaches. On the play screen kNone is the bow, where
    // the arrow keys aim.
    enum class EButton { kNone, kStart, kExit, kStop };

    // What the window does with a key the board was handed.
    struct CKeyAnswer {
        // False: the key is none of the board's, and the toolkit does what it does with it.
        bool m_bTaken = false;
        // A click at m_ptClick, press and release, as the mouse makes it: how a drawn
        // button is pressed from the keyboard.
        bool m_bClick = false;
        CIntPoint m_ptClick{};
        // Close the window, as Exit does.
        bool m_bClose = false;
        // What the board now paints differently: the focus marks that came and went, the
        // bow when a pull begins.
        std::vector<CIntRect> m_Repaint;
    };

    // Switches to the title (kModeTitle) or the play screen; each opens with its first
    // focus, as ResetFocus gives it.
    void ShowScreen(int32_t nMode) {
        ResetFocus();
        m_nMode = nMode;
    }

    // The focused button of the screen shown.
    EButton GetFocus() const { return m_nMode == kModeTitle ? m_eTitleFocus : m_ePlayFocus; }
    // Tab (forwards) and Shift+Tab: the next button of the screen shown, round and round;
    // on the play screen the bow is one of the stops. A button the layout left without a
    // rectangle is passed over.
    void MoveFocus(bool bForward);
    // Back to the bow, on the play screen.
    void FocusBow() { m_ePlayFocus = EButton::kNone; }
    // Each screen as it opens: the title with Start focused (Exit when there is no Start),
    // the play screen with the bow.
    void ResetFocus();
    // Empty for kNone and for a button the layout lacks.
    CIntRect GetButtonRect(EButton eButton) const;
    // Where the mark of that focus is painted, on the screen shown: the button itself,
    // or nothing for kNone.
    virtual CIntRect GetFocusRect(EButton eButton) const { return GetButtonRect(eButton); }

    bool PtInStartButton(int x, int y) const { return RectContains(m_rcStart, x, y); }
    bool PtInExitButton(int x, int y) const { return RectContains(m_rcExit, x, y); }
    bool PtInStopButton(int x, int y) const { return RectContains(m_rcStop, x, y); }

    // Written once while the window initialises, before any game thread exists.
    CIntRect m_rcPlay{};
    CIntRect m_rcTitle{};
    CIntRect m_rcStart{};
    CIntRect m_rcStop{};
    CIntRect m_rcExit{};
    CSharedWord<int32_t> m_nMode{kModeTitle};
    std::string m_strTitle;
    // The buttons' own labels until the layout hands in the player's language.
    std::string m_strStart = "Start";
    std::string m_strExit = "Exit";
    std::string m_strStop = "Stop";
    // Whether the board marks the focused button. Only once the keyboard has been used: a
    // mouse player's pictures are as they always were.
    bool m_bFocusShown = false;

protected:
    // The focus was eBefore before the key: the first key the player uses brings the mark
    // up where the focus already is, and a move repaints both marks.
    void ShowFocusChange(EButton eBefore, CKeyAnswer& answer);

private:
    EButton m_eTitleFocus = EButton::kStart;
    EButton m_ePlayFocus = EButton::kNone;
};
