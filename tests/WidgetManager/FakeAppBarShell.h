// A shell for the application bar's tests: it keeps a work area reduced by
// the registered bars' reservations, holds one auto-hide slot per edge, can
// refuse a claim, and records every message it is sent.
#pragma once
#include "AppBarShell.h"

#include <map>
#include <vector>

class CFakeAppBarShell : public IAppBarShell {
public:
    struct Call {
        DWORD dwMessage;
        HWND hWnd;
        UINT uEdge;
        RECT rc;
    };

    CFakeAppBarShell();

    UINT_PTR AppBarMessage(DWORD dwMessage, APPBARDATA* pData) override;
    BOOL GetWorkArea(RECT* prc) override;
    HWND GetTaskbarWindow() override { return m_hTaskbar; }

    const std::vector<Call>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    size_t Count(DWORD dwMessage) const;
    bool IsRegistered(HWND hWnd) const { return m_bars.count(hWnd) != 0; }
    // The reservation of a bar; FALSE when it has none.
    BOOL Reservation(HWND hWnd, RECT* prc) const;

    HWND m_slots[4];         // holder of each edge's auto-hide slot
    BOOL m_bRefuseAutoHide;  // ABM_SETAUTOHIDEBAR with TRUE fails
    HWND m_hTaskbar;

private:
    struct Bar {
        BOOL bReserved;
        UINT uEdge;
        RECT rc;
    };
    RECT WorkAreaWithout(HWND hWnd) const;

    RECT m_rcScreen;
    std::map<HWND, Bar> m_bars;
    std::vector<Call> m_calls;
};
