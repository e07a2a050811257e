// The layout of the drawn area and which screen it shows. The window measures the
// rectangles once from its layout and writes them here; the mode is switched by the
// window on Start and Stop and by the game at the end of a game.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"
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
};
