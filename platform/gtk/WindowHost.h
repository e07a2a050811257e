// A fixed-size modal window made from a layout resource. Controls that the layout hides
// exist only as rectangles; visible labels, buttons and icons are real widgets. The
// client area is painted by the window's class through a persistent back buffer:
// invalidations, from any thread, collect into an update region, and the window thread
// paints that region in one pass before the buffer is shown.
//
// Everything but InvalidateRect and InvalidateClient belongs to the window thread.
#pragma once

#include <memory>
#include <string>

#include "platform/window/DrawnItem.h"
#include "platform/paint/Geometry.h"
#include "platform/window/OwnerWindow.h"
#include "platform/window/ShortcutList.h"
#include "platform/window/WindowKey.h"
#include "platform/gtk/WindowMenu.h"

class CPaintDevice;
struct CWindowTemplate;
class CWindowDataExchange;
class CWindowIcon;

class CWindowHost : public COwnerWindow {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kResultFailed = -1;
    // The window menu's own Close entry, also sent by the caption's close button.
    static constexpr int kCommandClose = CWindowMenu::kCommandClose;
    // The low four bits of a window-menu command are the system's own; compare the rest.
    static constexpr int kCommandMask = 0xFFF0;

    // The keys a window may act on, and the modifiers held with them.
    using EKey = EWindowKey;
    static constexpr int kModShift = kWindowModShift;
    static constexpr int kModCtrl = kWindowModCtrl;

    // A window made from the program's layout, which outlives it (null: a window that
    // cannot be shown). A window given an owner is its modal child.
    explicit CWindowHost(const CWindowTemplate* pLayout, CWindowHost* pOwner = nullptr);
    ~CWindowHost() override;
    CWindowHost(const CWindowHost&) = delete;
    CWindowHost& operator=(const CWindowHost&) = delete;

    // Shows the window and runs until EndModal; returns EndModal's result, or
    // kResultFailed at once when the window cannot be made.
    int DoModal();
    void EndModal(int nResult);
    // Closes every window in a modal run, the innermost first, as their close buttons
    // would, and any window shown afterwards at once: the end of the session (a logout's
    // SIGTERM, a hang-up, Ctrl+C) ends the program the way a close does.
    static void CloseAll();

    void InvalidateRect(const CIntRect& rc, bool bErase) override;
    void InvalidateClient(bool bErase) override;
    bool EnableControl(int nId, bool bEnable) override;

    // The control's rectangle in client pixels; empty when the layout has no such control.
    CIntRect GetControlRect(int nId) const;
    CIntRect GetClientArea() const;
    std::string GetControlText(int nId) const;
    void SetControlText(int nId, const std::string& strText);
    // Copies the label texts out of the window (true) or into it (false).
    bool UpdateData(bool bSaveAndValidate = true);

    // The large icon is the one desktops show for the window; the small one sits on the
    // caption's window-menu button.
    void SetWindowIcon(const CWindowIcon* pIcon, bool bBigIcon);
    void StartTimer(int nId, int nElapseMs);
    void StopTimer(int nId);
    // Gives the keyboard focus to the window itself (not to one of its controls).
    void SetFocusToWindow();

    // The zoom, in percent of the layout's size. The labels, the buttons and the painted
    // area grow with it; the client coordinates (painting, the mouse, the controls'
    // rectangles) stay the layout's pixels. The caption keeps the desktop's size.
    enum class EZoom { kIn, kOut, kNormal };
    // Sets the largest zoom step at or below nZoom at which the window with its caption
    // fits the work area of its screen (100 at the least), and gives it back. From
    // OnInitDialog on.
    int SetZoom(int nZoom);
    int GetZoom() const;
    // The desktop's text scale, which the labels' text follows: 1 at the normal text
    // size, 1.25 for Large Text.
    double GetTextScale() const;

    // Opens the list of controls over the window, modal like a box, and returns at once:
    // what runs in the window goes on behind it. Shown again, it comes to the front.
    void ShowShortcuts(const CShortcutList& list);

    bool HasWindowMenu() const;
    void AppendMenuSeparator();
    // "&" in the text marks the entry's access key; strKeys ("<Primary>plus") names keys
    // that do the same, shown beside it (the window acts on them itself).
    void AppendMenuItem(int nCommand, const std::string& strText, const std::string& strKeys = "");

protected:
    // Called once the controls exist, before the window is shown. True lets the host
    // choose the first keyboard focus.
    virtual bool OnInitDialog() { return true; }
    virtual void DoDataExchange(CWindowDataExchange&) {}
    // Paints the update region; the device is clipped to it.
    virtual void OnPaint(CPaintDevice&) {}
    virtual void OnTimer(int) {}
    virtual void OnLButtonDown(int, int) {}
    virtual void OnMouseMove(int, int) {}
    virtual void OnLButtonUp(int, int) {}
    // A visible button, Enter or Escape: kIdOk goes to OnOK, kIdCancel to OnCancel.
    virtual void OnAction(int nId);
    // A window-menu entry or the caption's close button.
    virtual void OnSysCommand(int nCommand);
    // F1 or Ctrl+?. A window without help leaves it doing nothing.
    virtual void OnHelp() {}
    // Ctrl+plus (and Ctrl+equal and the keypad's plus), Ctrl+minus and Ctrl+0, whatever
    // has the keyboard focus. A window that does not zoom leaves them doing nothing.
    virtual void OnZoomKey(EZoom) {}
    // A key pressed while the window's drawn area has the keyboard focus, or any key held
    // with Ctrl. True when the window acted on it; otherwise the toolkit does what it does
    // with the key (a focused button presses itself on Enter). Escape, F10, Alt+Space,
    // Alt+F4, F1 and the zoom keys never come here: they are the host's.
    virtual bool OnKeyDown(EKey, int) { return false; }
    virtual void OnOK();
    virtual void OnCancel();
    // The modal run has ended and the window is about to go: the last moment to stop
    // anything that still uses it.
    virtual void OnEndModal() {}
    // What the client area shows that a screen reader should find, in reading order; a
    // button is pressed through OnLButtonDown and OnLButtonUp at its middle, as a click.
    virtual CDrawnItems DescribeDrawing() const { return {}; }
    // The drawing may have changed what DescribeDrawing tells. Cheap: nothing is
    // described until an assistive tool has looked at the window.
    void RefreshDrawnItems();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
