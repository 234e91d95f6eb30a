// Synthetic mouse steps for tests that drive the bar's and the floating
// window's real windows from a second thread while the test thread pumps.
#pragma once
#include <windows.h>

#include <functional>

namespace inputsteps {

// Mouse input at a screen point, in absolute coordinates: the button events
// carry their own position, so none lands where an earlier move left the
// cursor.
inline void SendMouseAt(POINT pt, DWORD flags)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (pt.x * 65536 + w - 1) / w;
    in.mi.dy = (pt.y * 65536 + h - 1) / h;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

inline POINT CursorNow()
{
    POINT pt = {};
    GetCursorPos(&pt);
    return pt;
}

// Waits on the input thread, where nothing needs pumping.
inline bool WaitOnInputThread(const std::function<bool()>& done, DWORD timeoutMs = 15000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

// The window that holds the mouse capture on that thread, or NULL.
inline HWND CaptureOf(DWORD dwThread)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(dwThread, &info) ? info.hwndCapture : nullptr;
}

}  // namespace inputsteps
