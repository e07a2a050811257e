/*
 * Runs a window's modal life on the GTK main loop. The constructor sizes the client area from the
 * layout and makes the controls, canvas and accessibility helpers, each calling back into the host
 * through a lambda. DoModal builds the widgets, shows the window and runs its own main loop until
 * EndModal quits it, then hides the window and tears the widgets down. A file-scope stack holds
 * the windows whose loops are running, so CloseAll can reach them innermost first. Most other
 * methods forward to the controls, canvas or caption kept in CImpl, and timers are GLib sources
 * kept by id.
 */
#include "platform/gtk/WindowHost.h"

#include <vector>

#include "platform/paint/FontFace.h"
#include "platform/paint/PaintDevice.h"
#include "platform/window/ZoomSteps.h"
#include "platform/window/WindowTemplate.h"
#include "platform/gtk/WindowDataExchange.h"
#include "platform/gtk/WindowHostImpl.h"

namespace {
// The windows in a modal run, outermost first (window thread only).
std::vector<CWindowHost*> s_running;
// Once CloseAll sets it, nothing here clears it, so every later DoModal returns kIdCancel without
// building a window.
bool s_bClosingAll = false;
} // namespace

CWindowHost::CWindowHost(const CWindowTemplate* pLayout, CWindowHost* pOwner)
    : m_pImpl(new CImpl) {
    m_pImpl->m_pHost = this;
    m_pImpl->m_pOwner = pOwner;
    m_pImpl->m_pLayout = pLayout;
    // A missing layout gives a window of no size, which DoModal refuses to show.
    static const CWindowTemplate s_NoLayout;
    const CWindowTemplate& layout =
        m_pImpl->m_pLayout != nullptr ? *m_pImpl->m_pLayout : s_NoLayout;
    m_pImpl->m_nClientWidth = DialogUnitsToPixels(layout.m_nWidth);
    m_pImpl->m_nClientHeight = DialogUnitsToPixels(layout.m_nHeight);
    m_pImpl->m_pControls =
        std::make_unique<CWindowControls>(layout, [this](int nId) { OnAction(nId); });
    m_pImpl->m_pCanvas =
        std::make_unique<CWindowCanvas>(m_pImpl->m_nClientWidth, m_pImpl->m_nClientHeight,
                                        [this](CPaintDevice& dc) { OnPaint(dc); });
    m_pImpl->m_pAccessible = std::make_unique<CWindowAccessible>(
        [this] { return DescribeDrawing(); },
        [this](const CDrawnItem& item) { m_pImpl->PressDrawnItem(item); });
}

CWindowHost::~CWindowHost() {
    // Destroy skips the widget teardown when DoModal already ran it (m_pWindow null), but still
    // removes any running timers.
    m_pImpl->Destroy();
}

int CWindowHost::DoModal() {
    // Without a display (the program could not connect to one) no window can be made.
    if (m_pImpl->m_pLayout == nullptr || gdk_display_get_default() == nullptr) {
        return kResultFailed;
    }
    if (s_bClosingAll) {
        return kIdCancel;
    }
    // Cleared so an earlier run's EndModal cannot skip this run's loop; an EndModal from
    // OnInitDialog sets it again and is honoured below.
    m_pImpl->m_bEnded = false;
    m_pImpl->Build();
    InvalidateClient(true);
    if (OnInitDialog()) {
        // The first control the player can use takes the focus; with none, the window.
        GtkWidget* pFocus = m_pImpl->m_pControls->GetFirstFocus();
        gtk_widget_grab_focus(pFocus != nullptr ? pFocus : m_pImpl->m_pCanvasWidget);
    }
    m_pImpl->m_pControls->GrabDefault();
    m_pImpl->RefreshIcons();
    // Showing the window lays out its text.
    WaitForFontConfiguration();
    gtk_widget_show_all(m_pImpl->m_pWindow);
    gtk_window_present(GTK_WINDOW(m_pImpl->m_pWindow));

    // EndModal called before the loop exists only sets the flag, so the loop is skipped and the
    // window is hidden at once.
    if (!m_pImpl->m_bEnded) {
        // Pushed only while the loop runs; a child's DoModal pushes above it, keeping the
        // innermost window last.
        s_running.push_back(this);
        m_pImpl->m_pLoop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(m_pImpl->m_pLoop);
        g_main_loop_unref(m_pImpl->m_pLoop);
        m_pImpl->m_pLoop = nullptr;
        s_running.pop_back();
    }
    // Hide, then let the class stop its work, then drop the widgets; m_nResult survives Destroy
    // and is returned.
    gtk_widget_hide(m_pImpl->m_pWindow);
    OnEndModal();
    m_pImpl->Destroy();
    return m_pImpl->m_nResult;
}

void CWindowHost::EndModal(int nResult) {
    m_pImpl->m_nResult = nResult;
    m_pImpl->m_bEnded = true;
    // Null before the loop starts or after it ends; only the flag is set then.
    if (m_pImpl->m_pLoop != nullptr) {
        g_main_loop_quit(m_pImpl->m_pLoop);
    }
}

void CWindowHost::CloseAll() {
    s_bClosingAll = true;
    // OnSysCommand is virtual, so a window's own handling may change s_running; walking a copy
    // keeps the iteration valid.
    const std::vector<CWindowHost*> running = s_running;
    // Reverse order reaches the innermost window first.
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        (*it)->OnSysCommand(kCommandClose);
    }
}

void CWindowHost::InvalidateRect(const CIntRect& rc, bool bErase) {
    m_pImpl->m_pCanvas->Invalidate(rc, bErase);
}

void CWindowHost::InvalidateClient(bool bErase) {
    InvalidateRect(GetClientArea(), bErase);
}

bool CWindowHost::EnableControl(int nId, bool bEnable) {
    return m_pImpl->m_pControls->Enable(nId, bEnable);
}

CIntRect CWindowHost::GetControlRect(int nId) const {
    return m_pImpl->m_pControls->GetRect(nId);
}

CIntRect CWindowHost::GetClientArea() const {
    // Always the layout's pixel size, whatever the zoom.
    return CIntRect{0, 0, m_pImpl->m_nClientWidth, m_pImpl->m_nClientHeight};
}

std::string CWindowHost::GetControlText(int nId) const {
    return m_pImpl->m_pControls->GetText(nId);
}

void CWindowHost::SetControlText(int nId, const std::string& strText) {
    m_pImpl->m_pControls->SetText(nId, strText);
}

bool CWindowHost::UpdateData(bool bSaveAndValidate) {
    CWindowDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    // Always true: Text only copies strings, and nothing is validated.
    return true;
}

void CWindowHost::SetWindowIcon(const CWindowIcon* pIcon, bool bBigIcon) {
    (bBigIcon ? m_pImpl->m_pBigIcon : m_pImpl->m_pSmallIcon) = pIcon;
    // RefreshIcons does nothing before Build, so an icon set early is drawn when DoModal refreshes
    // the icons.
    m_pImpl->RefreshIcons();
}

void CWindowHost::StartTimer(int nId, int nElapseMs) {
    // Starting an id again replaces its source, so one id never has two timers.
    StopTimer(nId);
    // OnTimerTick always continues, so the timer repeats until stopped; OnTimerGone frees the
    // CTimer when GLib drops the source.
    m_pImpl->m_Timers[nId] =
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(nElapseMs), &CImpl::OnTimerTick,
                           new CImpl::CTimer{m_pImpl.get(), nId}, &CImpl::OnTimerGone);
}

void CWindowHost::StopTimer(int nId) {
    if (auto it = m_pImpl->m_Timers.find(nId); it != m_pImpl->m_Timers.end()) {
        g_source_remove(it->second);
        m_pImpl->m_Timers.erase(it);
    }
}

void CWindowHost::SetFocusToWindow() {
    if (m_pImpl->m_pCanvasWidget != nullptr) {
        gtk_widget_grab_focus(m_pImpl->m_pCanvasWidget);
    }
}

int CWindowHost::SetZoom(int nZoom) {
    // Only a changed zoom relays out the controls, canvas and accessibility; the fitted value is
    // returned either way so the caller learns what it got.
    const int nFit = CZoomSteps::Fit(nZoom, m_pImpl->GetLargestZoom());
    if (nFit != m_pImpl->m_nZoom) {
        m_pImpl->m_nZoom = nFit;
        m_pImpl->ApplyZoom();
    }
    return nFit;
}

int CWindowHost::GetZoom() const {
    return m_pImpl->m_nZoom;
}

double CWindowHost::GetTextScale() const {
    GdkScreen* pScreen = gdk_screen_get_default();
    // A screen reporting no resolution (negative) gives 1; a resolution of 1.25 times
    // kPixelsPerInch gives 1.25.
    const double dResolution = pScreen != nullptr ? gdk_screen_get_resolution(pScreen) : -1.0;
    return dResolution > 0 ? dResolution / CPaintDevice::kPixelsPerInch : 1.0;
}

void CWindowHost::ShowShortcuts(const CShortcutList& list) {
    m_pImpl->ShowShortcuts(list);
}

bool CWindowHost::HasWindowMenu() const {
    // The caption is null before Build and after Destroy, so menu calls then do nothing.
    return m_pImpl->m_pCaption != nullptr && m_pImpl->m_pCaption->GetMenu() != nullptr;
}

void CWindowHost::AppendMenuSeparator() {
    if (HasWindowMenu()) {
        m_pImpl->m_pCaption->GetMenu()->AppendSeparator();
    }
}

void CWindowHost::AppendMenuItem(int nCommand, const std::string& strText,
                                 const std::string& strKeys) {
    if (HasWindowMenu()) {
        m_pImpl->m_pCaption->GetMenu()->AppendItem(nCommand, strText, strKeys);
    }
}

void CWindowHost::RefreshDrawnItems() {
    m_pImpl->m_pAccessible->Refresh();
}

void CWindowHost::OnAction(int nId) {
    // Other ids reach no handler here; overrides act on them.
    if (nId == kIdOk) {
        OnOK();
    } else if (nId == kIdCancel) {
        OnCancel();
    }
}

void CWindowHost::OnSysCommand(int nCommand) {
    // The low four bits are ignored, so any command differing from kCommandClose only there still
    // closes.
    if ((nCommand & kCommandMask) == kCommandClose) {
        OnAction(kIdCancel);
    }
}

void CWindowHost::OnOK() {
    // The label texts are copied into the class's strings before the run ends.
    UpdateData(true);
    EndModal(kIdOk);
}

void CWindowHost::OnCancel() {
    EndModal(kIdCancel);
}
