/*
 * Docks a window by negotiating with the shell: QueryPos asks for a free rectangle, SetPos
 * reserves it and can move the window, and the result stays in m_rcBar, from which the slides and
 * the auto-hide claim start. Dock drives that path for one edge; for an auto-hide bar it gives
 * back the old slot before and claims the new one after. m_pState carries edge, thickness and
 * flags between the calls and is NULL when its allocation failed, so the methods that depend on it
 * test it first.
 */
#include "AppBar.h"

#include "PopupMessageDlg.h"

#include <new>

namespace {

const char kAutoHideTaken[] = "이미 자동숨김 윈도우가 있습니다.";

// Covers the primary monitor, which is what these two metrics measure.
RECT ScreenRect()
{
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return rc;
}

// Narrows a rectangle to the bar's thickness at its edge.
void ApplyThickness(UINT uEdge, const APPBAR_STATE& state, RECT* pRect)
{
    // The side on the screen edge stays and the opposite one moves: for ABE_BOTTOM with bottom
    // 1080 and nHeight 50, top becomes 1030.
    switch (uEdge) {
    case ABE_LEFT:
        pRect->right = pRect->left + state.nWidth;
        break;
    case ABE_TOP:
        pRect->bottom = pRect->top + state.nHeight;
        break;
    case ABE_RIGHT:
        pRect->left = pRect->right - state.nWidth;
        break;
    case ABE_BOTTOM:
        pRect->top = pRect->bottom - state.nHeight;
        break;
    default:
        break;
    }
}

}  // namespace

CAppBar::CAppBar(HWND hWnd, IAppBarShell* pShell)
    : m_rcBar(),
      m_nSavedHeight(0),
      m_nSavedWidth(0),
      m_bRegistered(FALSE),
      m_hWnd(hWnd),
      m_pState(new (std::nothrow) APPBAR_STATE()),
      m_pShell(pShell ? pShell : CShellAppBar::Instance()),
      m_bReserved(FALSE),
      m_uReservedEdge(ABE_TOP)
{
}

CAppBar::~CAppBar()
{
    delete m_pState;
}

BOOL CAppBar::GetState(APPBAR_STATE* pState) const
{
    if (!m_pState || !pState) return FALSE;
    *pState = *m_pState;
    return TRUE;
}

BOOL CAppBar::SetState(const APPBAR_STATE& state)
{
    if (!m_pState) return FALSE;
    *m_pState = state;
    return TRUE;
}

void CAppBar::InitData(APPBARDATA* pData) const
{
    ZeroMemory(pData, sizeof(*pData));
    pData->cbSize = sizeof(*pData);
    pData->hWnd = m_hWnd;
    // The stored edge is the default; a caller asking about another edge overwrites uEdge
    // afterwards.
    if (m_pState) pData->uEdge = m_pState->uEdge;
}

BOOL CAppBar::Register()
{
    APPBARDATA abd;
    InitData(&abd);
    abd.uCallbackMessage = WM_APPBAR_NOTIFY;
    m_bRegistered = m_pShell->AppBarMessage(ABM_NEW, &abd) != 0;
    return m_bRegistered;
}

BOOL CAppBar::Unregister()
{
    APPBARDATA abd;
    InitData(&abd);
    if (!m_pShell->AppBarMessage(ABM_REMOVE, &abd)) return FALSE;
    m_bRegistered = FALSE;
    m_bReserved = FALSE;
    return TRUE;
}

// The rectangle is first stretched along the whole edge, then adjusted by the shell, and cut to
// the thickness last. If the shell moves the top of a top bar from 0 to 40 and nHeight is 50, the
// bottom ends at 90.
void CAppBar::QueryPos(RECT* pRect)
{
    if (!m_pState || !pRect) return;
    const RECT rcScreen = ScreenRect();
    APPBARDATA abd;
    InitData(&abd);
    if (m_pState->uEdge == ABE_LEFT || m_pState->uEdge == ABE_RIGHT) {
        pRect->top = 0;
        pRect->bottom = rcScreen.bottom;
    } else {
        pRect->left = 0;
        pRect->right = rcScreen.right;
    }
    abd.rc = *pRect;
    m_pShell->AppBarMessage(ABM_QUERYPOS, &abd);
    *pRect = abd.rc;
    if (pRect->bottom == rcScreen.bottom) {
        // Stay above what the shell keeps at the bottom (the taskbar). The
        // work area already leaves out this bar's own reservation there; that
        // part is the bar's to take again, or the bar would rise by its
        // thickness at every re-dock.
        RECT rcWork;
        if (m_pShell->GetWorkArea(&rcWork)) {
            LONG nBottom = rcWork.bottom;
            // Example: on a screen 1080 high, a reserved bar from 1030 to 1080 makes the work area
            // end at 1030. That equals m_rcBar.top, so 1080 is used again and the bar stays where
            // it is.
            if (m_bReserved && m_uReservedEdge == ABE_BOTTOM && rcWork.bottom == m_rcBar.top) nBottom = m_rcBar.bottom;
            pRect->bottom = nBottom;
        }
    }
    ApplyThickness(m_pState->uEdge, *m_pState, pRect);
}

void CAppBar::SetPos(UINT uEdge, RECT* pRect, BOOL bMove)
{
    if (!m_pState || !pRect) return;
    // Stored before QueryPos and InitData run, since both read the edge from the state.
    m_pState->uEdge = uEdge;
    QueryPos(pRect);
    APPBARDATA abd;
    InitData(&abd);
    abd.rc = *pRect;
    m_pShell->AppBarMessage(ABM_SETPOS, &abd);
    if (bMove) {
        ::MoveWindow(m_hWnd, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, TRUE);
    }
    m_rcBar = *pRect;
    if (m_bRegistered) {
        m_bReserved = TRUE;
        m_uReservedEdge = uEdge;
    }
}

BOOL CAppBar::Dock(UINT uEdge)
{
    if (!m_pState) return FALSE;
    RECT rc = ScreenRect();
    // Kept in a local because a successful release clears the flag in the state, and the claim
    // below still has to know about it.
    const BOOL bAutoHide = m_pState->bAutoHide;
    if (bAutoHide) SetShellAutoHide(FALSE);
    ApplyThickness(uEdge, *m_pState, &rc);
    SetPos(uEdge, &rc, TRUE);
    if (!bAutoHide) return TRUE;
    // A refused claim gives FALSE although the window already stands at the new edge.
    if (!SetShellAutoHide(TRUE)) return FALSE;
    ::RedrawWindow(::GetDesktopWindow(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return TRUE;
}

BOOL CAppBar::ProposeDock(UINT uEdge, RECT* pRect)
{
    if (!m_pState || !pRect || uEdge > ABE_BOTTOM) return FALSE;
    RECT rc = ScreenRect();
    ApplyThickness(uEdge, *m_pState, &rc);
    // QueryPos reads the edge from the state, so the proposed one is put there for the call and
    // the real one restored. No ABM_SETPOS is sent and m_rcBar is not changed.
    const UINT uOld = m_pState->uEdge;
    m_pState->uEdge = uEdge;
    QueryPos(&rc);
    m_pState->uEdge = uOld;
    *pRect = rc;
    return TRUE;
}

BOOL CAppBar::SetShellAutoHide(BOOL bOn)
{
    return bOn ? ClaimShellAutoHide() : ReleaseShellAutoHide();
}

HWND CAppBar::GetAutoHideBar(UINT uEdge)
{
    APPBARDATA abd;
    InitData(&abd);
    abd.uEdge = uEdge;
    return (HWND)m_pShell->AppBarMessage(ABM_GETAUTOHIDEBAR, &abd);
}

BOOL CAppBar::ClaimShellAutoHide()
{
    if (!m_pState) return FALSE;
    // Any holder ends the claim, this window included, so a slot of its own must be released
    // before claiming again.
    if (GetAutoHideBar(m_pState->uEdge)) {
        ShowMessageBox(LAUNCHER_CAPTION, kAutoHideTaken);
        return FALSE;
    }
    APPBARDATA abd;
    InitData(&abd);
    abd.lParam = TRUE;
    // A shell that refuses the slot leaves the bar without auto-hide; the
    // caller falls back to a normal dock.
    if (!m_pShell->AppBarMessage(ABM_SETAUTOHIDEBAR, &abd)) return FALSE;
    m_pState->bAutoHide = TRUE;
    // ReleaseShellAutoHide puts these thickness values back.
    m_nSavedWidth = m_pState->nWidth;
    m_nSavedHeight = m_pState->nHeight;
    RECT rc = m_rcBar;
    SetPos(m_pState->uEdge, &rc, TRUE);
    return TRUE;
}

BOOL CAppBar::ReleaseShellAutoHide()
{
    if (!m_pState) return FALSE;
    // Only the window that the shell names as holder may give the slot back; otherwise state and
    // position stay as they are.
    if (GetAutoHideBar(m_pState->uEdge) != m_hWnd) return FALSE;
    APPBARDATA abd;
    InitData(&abd);
    abd.lParam = FALSE;
    if (!m_pShell->AppBarMessage(ABM_SETAUTOHIDEBAR, &abd)) return FALSE;
    m_pState->bAutoHide = FALSE;
    m_pState->nWidth = m_nSavedWidth;
    m_pState->nHeight = m_nSavedHeight;
    // bAutoHide is already FALSE here, so Dock takes its plain path and does not call back into
    // this method.
    Dock(m_pState->uEdge);
    return TRUE;
}

// A top bar from 0 to 50 goes to -48 to 2, and a right bar from 1840 to 1920 goes to 1918 to 1998:
// both keep their size and leave 2 pixels visible. A bottom bar from 1030 to 1080 becomes 1078 to
// 1080.
RECT CAppBar::SlideTarget(UINT uEdge, const RECT& rcBar)
{
    const LONG L = rcBar.left, T = rcBar.top, R = rcBar.right, B = rcBar.bottom;
    RECT rc = rcBar;
    switch (uEdge) {
    case ABE_LEFT:
        rc = {L - (R - L) + APPBAR_STRIP, T, L + APPBAR_STRIP, B};
        break;
    case ABE_TOP:
        rc = {L, T - (B - T) + APPBAR_STRIP, R, T + APPBAR_STRIP};
        break;
    case ABE_RIGHT:
        rc = {R - APPBAR_STRIP, T, R + (R - L) - APPBAR_STRIP, B};
        break;
    case ABE_BOTTOM:
        rc = {L, B - APPBAR_STRIP, R, B};
        break;
    default:
        break;
    }
    return rc;
}

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height. Multiplying first keeps the fraction: a width of 7 gives 175 / 4 = 43, while 7 / 4 * 25
// would give 25.
void CAppBar::ThicknessFromBaseUnits(LONG lBaseUnits, int* pnWidth, int* pnHeight)
{
    *pnWidth = LOWORD(lBaseUnits) * 25 / 4;
    *pnHeight = HIWORD(lBaseUnits) * 25 / 8;
}

void CAppBar::PlaceBehindTaskbar()
{
    HWND hTaskbar = m_pShell->GetTaskbarWindow();
    if (!hTaskbar || hTaskbar == m_hWnd) return;
    ::SetWindowPos(m_hWnd, hTaskbar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CAppBar::NotifyShell(DWORD dwMessage)
{
    APPBARDATA abd;
    InitData(&abd);
    m_pShell->AppBarMessage(dwMessage, &abd);
}

void CAppBar::SlideOut()
{
    if (!m_pState || !m_pState->bAutoHide) return;
    // The target is computed from m_rcBar, which keeps the docked place so that SlideIn can find
    // the way back.
    const RECT rcTarget = SlideTarget(m_pState->uEdge, m_rcBar);
    PlaceBehindTaskbar();
    m_pState->bHidden = TRUE;
    m_animator.Slide(m_hWnd, rcTarget);
}

void CAppBar::SlideIn()
{
    if (!m_pState) return;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT rcNow;
    ::GetWindowRect(m_hWnd, &rcNow);
    // A bar already in place does not hold the thread for an animation.
    if (!EqualRect(&rcNow, &m_rcBar)) m_animator.Slide(m_hWnd, m_rcBar);
    m_pState->bHidden = FALSE;
    // Does nothing for a bar without auto-hide, so SlideIn can also be called for a normally
    // docked one.
    StartHideCheck();
    APPBARDATA abd;
    InitData(&abd);
    abd.rc = m_rcBar;
    m_pShell->AppBarMessage(ABM_SETPOS, &abd);
}

void CAppBar::StartHideCheck()
{
    if (m_pState && m_pState->bAutoHide) ::SetTimer(m_hWnd, APPBAR_TIMER_HIDE, APPBAR_HIDE_CHECK_MS, nullptr);
}

// Setting a timer id that is already running restarts it, so repeated hit tests push the check
// back instead of adding timers.
void CAppBar::StartShowCheck()
{
    if (m_pState && m_pState->bAutoHide && m_pState->bHidden)
        ::SetTimer(m_hWnd, APPBAR_TIMER_SHOW, APPBAR_SHOW_CHECK_MS, nullptr);
}
