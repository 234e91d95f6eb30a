#include "DesktopInput.h"

#include <stdio.h>

#include <vector>

#include "TestSupport.h"

namespace testsupport {

namespace {

// Moving the pointer from a Wine process grabs it on the root window for the
// warp. On a Wine virtual desktop that root is the desktop's own window,
// which belongs to explorer.exe: the grab reads there as the pointer entering
// the desktop at the place it had before the move, and explorer reports that
// place as fresh pointer input. Coming from another process, the report is not
// recognised as older than the warp, so it lands after it: the cursor jumps
// back for a moment and whatever window is under the old place takes a
// WM_MOUSEMOVE there (a button turns hot, and its WM_MOUSELEAVE only comes
// from the next poll of TrackMouseEvent, hundreds of milliseconds later). On
// Windows, and on plain X windows, nothing reports the old place. A low-level
// hook drops those reports: a mouse move that is not our own SendInput, at a
// place the pointer was moved away from and has not been moved back to.
class StaleReportFilter {
public:
    static StaleReportFilter& Instance()
    {
        static StaleReportFilter s_filter;
        return s_filter;
    }

    // Before the pointer leaves from for to.
    void Expect(POINT from, POINT to)
    {
        if (!m_hHook) m_hHook = SetWindowsHookExA(WH_MOUSE_LL, HookProc, GetModuleHandleA(nullptr), 0);
        if (!m_hHook) return;
        Forget(to);  // a late report of the new place is true
        if (from.x == to.x && from.y == to.y) return;
        Forget(from);
        m_pending.push_back(from);
        // On plain X windows none of these ever comes; keep only the recent ones.
        if (m_pending.size() > kMaxPending) m_pending.erase(m_pending.begin());
    }

    bool IsPending(POINT pt) const
    {
        for (const POINT& p : m_pending)
            if (p.x == pt.x && p.y == pt.y) return true;
        return false;
    }

private:
    static const size_t kMaxPending = 8;

    StaleReportFilter() = default;

    void Forget(POINT pt)
    {
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].x == pt.x && m_pending[i].y == pt.y) {
                m_pending.erase(m_pending.begin() + i);
                return;
            }
        }
    }

    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam)
    {
        StaleReportFilter& self = Instance();
        if (code == HC_ACTION && wParam == WM_MOUSEMOVE) {
            const MSLLHOOKSTRUCT* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
            if (!(info->flags & LLMHF_INJECTED) && self.IsPending(info->pt)) {
                self.Forget(info->pt);
                return 1;
            }
        }
        return CallNextHookEx(self.m_hHook, code, wParam, lParam);
    }

    // Lives as long as the process: the hook goes with the thread that set it.
    HHOOK m_hHook = nullptr;
    std::vector<POINT> m_pending;
};

// Wine runs a prefix on a virtual desktop when the Explorer key names one.
bool OnVirtualDesktop()
{
    static const bool s_onDesktop = [] {
        DWORD type = 0;
        std::vector<BYTE> name;
        return RegReadRaw(HKEY_CURRENT_USER, "Software\\Wine\\Explorer", "Desktop", &type, &name) &&
               type == REG_SZ && !name.empty() && name[0] != 0;
    }();
    return s_onDesktop;
}

}  // namespace

void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

void MoveCursor(POINT pt, DWORD pumpMs, PumpFunction pump)
{
    POINT from = {};
    GetCursorPos(&from);
    StaleReportFilter& filter = StaleReportFilter::Instance();
    filter.Expect(from, pt);
    SetCursorPos(pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MOVE);
    // On the virtual desktop the report of the old place is on its way: let
    // the hook take it now, while we pump, rather than in a later wait that
    // does not.
    if (OnVirtualDesktop()) pump([&] { return !filter.IsPending(from); }, 1000);
    pump([] { return false; }, pumpMs);
}

RECT WindowRectOf(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

std::string RectText(const RECT& rc)
{
    char buf[64];
    snprintf(buf, sizeof(buf), "(%ld,%ld)-(%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

}  // namespace testsupport
