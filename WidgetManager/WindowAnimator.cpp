/*
 * Moves a window by elapsed time instead of by a count of steps: each turn of a loop works out the
 * position from the milliseconds since the start, so slow drawing makes the movement coarser, not
 * longer. Both animations run at raised thread priority and end with one exact placement, which is
 * also the whole move when animation is off. Slide keeps the size on the way, while Rise holds the
 * bottom edge and changes the height.
 */
#include "WindowAnimator.h"

namespace {

const DWORD kRiseLimitMs = 2000;
// Each step yields the processor briefly so the window manager can draw.
const DWORD kFrameMs = 10;

// Runs the animation loop at a raised priority and restores it afterwards.
class CRaisedPriority {
public:
    CRaisedPriority() : m_hThread(GetCurrentThread()), m_nOld(GetThreadPriority(m_hThread))
    {
        SetThreadPriority(m_hThread, THREAD_PRIORITY_HIGHEST);
    }
    ~CRaisedPriority()
    {
        if (m_nOld != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(m_hThread, m_nOld);
    }
    CRaisedPriority(const CRaisedPriority&) = delete;
    CRaisedPriority& operator=(const CRaisedPriority&) = delete;

private:
    // Must stay declared before m_nOld, whose initialiser reads it. It is a pseudo handle and
    // needs no closing.
    HANDLE m_hThread;
    int m_nOld;
};

void PlaceAt(HWND hWnd, const RECT& rc)
{
    ::SetWindowPos(hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace

CWindowAnimator::CWindowAnimator() : m_nDuration(400), m_nEnabled(200)
{
}

CWindowAnimator::~CWindowAnimator()
{
}

void CWindowAnimator::Slide(HWND hWnd, const RECT& rcTarget)
{
    if (!::IsWindow(hWnd)) return;
    if (IsEnabled()) {
        RECT rcStart;
        ::GetWindowRect(hWnd, &rcStart);
        const int cx = rcStart.right - rcStart.left;
        const int cy = rcStart.bottom - rcStart.top;
        const int dx = rcTarget.right - rcStart.right;
        const int dy = rcTarget.top - rcStart.top;
        CRaisedPriority priority;
        const DWORD dwStart = GetTickCount();
        for (;;) {
            const DWORD t = GetTickCount() - dwStart;
            if (t >= (DWORD)m_nDuration) break;
            // With dx = 200 and a duration of 400, t = 100 gives an offset of 50. The product is
            // formed in 64 bits so that it cannot overflow.
            const int x = rcStart.left + (int)((long long)t * dx / m_nDuration);
            const int y = rcStart.top + (int)((long long)t * dy / m_nDuration);
            ::MoveWindow(hWnd, x, y, cx, cy, FALSE);
            ::UpdateWindow(::GetDesktopWindow());
            Sleep(kFrameMs);
        }
    }
    ::MoveWindow(hWnd, rcTarget.left, rcTarget.top, rcTarget.right - rcTarget.left, rcTarget.bottom - rcTarget.top,
                 FALSE);
}

void CWindowAnimator::Rise(HWND hWnd, const RECT& rcTarget)
{
    if (!::IsWindow(hWnd)) return;
    if (!IsEnabled()) {
        PlaceAt(hWnd, rcTarget);
        return;
    }
    const int w = rcTarget.right - rcTarget.left;
    RECT c;
    ::GetWindowRect(hWnd, &c);
    BOOL bUnroll = TRUE;
    int d = rcTarget.bottom - rcTarget.top;
    // A window lacking height or width unrolls over the target's height; another rolls down over
    // its own.
    if (c.bottom - c.top != 0 && c.right - c.left != 0) {
        bUnroll = FALSE;
        d = c.bottom - c.top;
    }
    {
        CRaisedPriority priority;
        const DWORD dwStart = GetTickCount();
        for (;;) {
            const DWORD elapsed = GetTickCount() - dwStart;
            if (elapsed > kRiseLimitMs) break;
            // Two heights per second: with d = 300, 250 ms give 150 pixels and 500 ms the full
            // 300.
            const int s = (int)((long long)elapsed * 2 * d / 1000);
            int y;
            if (bUnroll) {
                y = c.top - s;
                // Stops before a step would reach or pass the target's top; the final placement
                // covers the rest.
                if (y <= rcTarget.top) break;
            } else {
                y = c.top + s;
                if (y >= rcTarget.bottom) break;
            }
            ::SetWindowPos(hWnd, nullptr, c.left, y, w, c.bottom - y, SWP_NOZORDER | SWP_SHOWWINDOW);
            ::UpdateWindow(bUnroll ? hWnd : ::GetDesktopWindow());
            Sleep(kFrameMs);
        }
    }
    PlaceAt(hWnd, rcTarget);
}
