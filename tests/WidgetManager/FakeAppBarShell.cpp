/*
 * Two independent states sit behind AppBarMessage: the registered bars by window, and the
 * auto-hide holders by edge. The work area is worked out from the reservations at each call, so a
 * removed bar gives its strip back at once. A position request needs an earlier ABM_NEW, while an
 * auto-hide claim does not.
 */
#include "FakeAppBarShell.h"

#include <algorithm>

CFakeAppBarShell::CFakeAppBarShell()
    : m_slots(),
      m_bRefuseAutoHide(FALSE),
      m_hTaskbar(nullptr),
      m_rcScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)})
{
}

size_t CFakeAppBarShell::Count(DWORD dwMessage) const
{
    return (size_t)std::count_if(m_calls.begin(), m_calls.end(),
                                 [&](const Call& c) { return c.dwMessage == dwMessage; });
}

// A bar that is registered but has not completed ABM_SETPOS has no reservation, and *prc is then
// left untouched.
BOOL CFakeAppBarShell::Reservation(HWND hWnd, RECT* prc) const
{
    auto it = m_bars.find(hWnd);
    if (it == m_bars.end() || !it->second.bReserved) return FALSE;
    *prc = it->second.rc;
    return TRUE;
}

RECT CFakeAppBarShell::WorkAreaWithout(HWND hWnd) const
{
    // The deepest reservation on an edge wins: left bars ending at 60 and 100 give a left of 100,
    // in either order.
    RECT wa = m_rcScreen;
    for (const auto& entry : m_bars) {
        const Bar& bar = entry.second;
        if (entry.first == hWnd || !bar.bReserved) continue;
        switch (bar.uEdge) {
        case ABE_LEFT:
            wa.left = std::max(wa.left, bar.rc.right);
            break;
        case ABE_TOP:
            wa.top = std::max(wa.top, bar.rc.bottom);
            break;
        case ABE_RIGHT:
            wa.right = std::min(wa.right, bar.rc.left);
            break;
        case ABE_BOTTOM:
            wa.bottom = std::min(wa.bottom, bar.rc.top);
            break;
        default:
            break;
        }
    }
    return wa;
}

BOOL CFakeAppBarShell::GetWorkArea(RECT* prc)
{
    *prc = WorkAreaWithout(nullptr);
    return TRUE;
}

UINT_PTR CFakeAppBarShell::AppBarMessage(DWORD dwMessage, APPBARDATA* pData)
{
    // Recorded before handling, so refused calls count too and rc is the caller's proposal, not
    // the adjusted result.
    m_calls.push_back({dwMessage, pData->hWnd, pData->uEdge, pData->rc});
    const UINT uEdge = pData->uEdge;
    switch (dwMessage) {
    case ABM_NEW:
        if (m_bars.count(pData->hWnd)) return FALSE;
        m_bars[pData->hWnd] = Bar{FALSE, uEdge, {0, 0, 0, 0}};
        return TRUE;
    case ABM_REMOVE:
        return m_bars.erase(pData->hWnd) != 0;
    case ABM_QUERYPOS:
    case ABM_SETPOS: {
        if (!m_bars.count(pData->hWnd)) return FALSE;
        // Like the shell: keep the proposal clear of every other bar.
        const RECT wa = WorkAreaWithout(pData->hWnd);
        // A reference, so the caller sees the change. Only the docked edge moves: a left proposal
        // of 0 to 50 beside a bar ending at 40 becomes 40 to 50, and restoring the width is up to
        // the caller.
        RECT& rc = pData->rc;
        switch (uEdge) {
        case ABE_LEFT:
            rc.left = std::max(rc.left, wa.left);
            break;
        case ABE_TOP:
            rc.top = std::max(rc.top, wa.top);
            break;
        case ABE_RIGHT:
            rc.right = std::min(rc.right, wa.right);
            break;
        case ABE_BOTTOM:
            rc.bottom = std::min(rc.bottom, wa.bottom);
            break;
        default:
            return FALSE;
        }
        // A query stores nothing; setting replaces the bar's earlier reservation.
        if (dwMessage == ABM_SETPOS) m_bars[pData->hWnd] = Bar{TRUE, uEdge, rc};
        return TRUE;
    }
    case ABM_GETAUTOHIDEBAR:
        return uEdge < 4 ? (UINT_PTR)m_slots[uEdge] : 0;
    case ABM_SETAUTOHIDEBAR:
        if (uEdge >= 4) return FALSE;
        if (pData->lParam) {
            // The holder may claim its own slot again; another window is refused until the slot is
            // released.
            if (m_bRefuseAutoHide || (m_slots[uEdge] && m_slots[uEdge] != pData->hWnd)) return FALSE;
            m_slots[uEdge] = pData->hWnd;
            return TRUE;
        }
        // Only the holder can release, and m_bRefuseAutoHide has no effect here.
        if (m_slots[uEdge] != pData->hWnd) return FALSE;
        m_slots[uEdge] = nullptr;
        return TRUE;
    default:
        return TRUE;
    }
}
