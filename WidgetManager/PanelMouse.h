// A panel of the bar hands presses and clicks on its background to the bar,
// which drags or opens its menu from them. Client-area mouse messages carry
// the point in the receiver's client coordinates, so a message handed on
// must carry the bar's: a press on a panel would otherwise land on the bar
// at the panel's own offsets (its no-drag zone, say). Non-client messages
// carry screen points and go on as they are.
#pragma once
#include <windows.h>

inline LPARAM PanelPointForHost(HWND hPanel, HWND hHost, UINT nMessage, LPARAM lParam)
{
    if (nMessage < WM_MOUSEFIRST || nMessage > WM_MOUSELAST) return lParam;
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ::MapWindowPoints(hPanel, hHost, &pt, 1);
    return MAKELPARAM((short)pt.x, (short)pt.y);
}
