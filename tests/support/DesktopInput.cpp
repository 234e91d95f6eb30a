#include "DesktopInput.h"

#include <stdio.h>

#include "TestSupport.h"

namespace testsupport {

void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

void MoveCursor(POINT pt, DWORD pumpMs)
{
    SetCursorPos(pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MOVE);
    PumpFor(pumpMs);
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
