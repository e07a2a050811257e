// A window's controls, made from its layout: each control's rectangle in client pixels,
// whether it is enabled and its text, kept for the window's whole life; and, while the
// window is shown, the widgets of the visible ones, each placed exactly at its layout
// rectangle over the painted canvas, grown with the client area's zoom. Window thread
// only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/paint/Geometry.h"
#include "platform/window/WindowTemplate.h"

class CWindowIcon;
struct _GtkWidget;
struct _GtkButton;
struct _GtkOverlay;
struct _cairo_rectangle_int; // GdkRectangle

class CWindowControls {
public:
    // A visible button was pressed; the argument is its id.
    using FAction = std::function<void(int)>;
    static constexpr int kNoButton = -1;

    CWindowControls(const CWindowTemplate& layout, FAction fnAction);
    CWindowControls(const CWindowControls&) = delete;
    CWindowControls& operator=(const CWindowControls&) = delete;

    // Puts the visible controls over pCanvas and returns the widget that holds them all.
    _GtkWidget* Build(_GtkWidget* pCanvas);
    // Puts a widget that takes no clicks into the overlay Build returned, at rc (client
    // pixels).
    void AddPassive(_GtkWidget* pOverlay, _GtkWidget* pWidget, const CIntRect& rc);
    // Places and sizes the shown controls, their text included, at the zoom (percent).
    void SetZoom(int nZoom);
    // The lowest bottom edge of the shown controls; 0 when none is shown.
    int GetShownBottom() const;
    // The widgets went with their window.
    void Forget();
    // Draws the icon controls afresh at pWindow's scale.
    void RefreshIcons(_GtkWidget* pWindow);

    // The first button the player can use, or null: it takes the first keyboard focus.
    _GtkWidget* GetFirstFocus() const;
    // Makes the visible default button the one Enter presses in the window.
    void GrabDefault();
    // The default button's id when the player can see and use it, else kNoButton.
    int GetUsableDefault() const;

    bool Enable(int nId, bool bEnable);
    // Empty when the layout has no such control.
    CIntRect GetRect(int nId) const;
    std::string GetText(int nId) const;
    void SetText(int nId, const std::string& strText);

private:
    struct CControl {
        CWindowControl m_def;
        CIntRect m_rc;
        _GtkWidget* m_pWidget = nullptr; // the widget placed in the window (null: hidden)
        _GtkWidget* m_pText = nullptr;   // the label or button that carries the text
        bool m_bEnabled = true;
        std::string m_strText; // a hidden control's text
    };
    struct CIconImage {
        _GtkWidget* m_pImage;
        const CWindowIcon* m_pIcon;
    };

    const CControl* Find(int nId) const;
    CControl* Find(int nId);
    _GtkWidget* MakeWidget(CControl& control);
    _GtkWidget* MakeLabel(CControl& control);
    _GtkWidget* MakeButton(CControl& control);
    _GtkWidget* MakeIcon(CControl& control);

    static void OnClicked(_GtkButton* pButton, void* pData);
    static int OnChildPosition(_GtkOverlay* pOverlay, _GtkWidget* pWidget,
                               _cairo_rectangle_int* pAlloc, void* pData);

    const CWindowTemplate& m_Layout;
    FAction m_fnAction;
    std::vector<CControl> m_Controls;
    // Each shown widget's place in client pixels, zoomed when it is placed.
    std::map<_GtkWidget*, CIntRect> m_Placement;
    _GtkWidget* m_pOverlay = nullptr;
    int m_nZoom = 100;
    std::string m_strZoomClass;
    std::vector<CIconImage> m_IconImages;
};
