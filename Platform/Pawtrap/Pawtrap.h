// The mouse-hook library: while a window holds the hook, every release of
// the left mouse button anywhere on the desktop posts the registered message
// PAWTRAP_LBUTTONUP_MSG to that window. A window's own move loop swallows the
// button-up it ends on, so this is how the window learns where a drag ended.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#ifdef PAWTRAP_BUILDING
#define PAWTRAP_API extern "C" __declspec(dllexport)
#else
#define PAWTRAP_API extern "C" __declspec(dllimport)
#endif

#define PAWTRAP_LBUTTONUP_MSG "UWM_LBUTTONUP_MSG-44E531B1_14D3_11d5_A025_006067718D05"

// Installs the hook for hWnd on the calling thread, which must pump
// messages (a low-level hook runs in the thread that installed it). One
// window holds the hook at a time; a second call moves it to the new
// window. FALSE when hWnd is no window or the system refused the hook.
PAWTRAP_API BOOL setMyHook(HWND hWnd);
// Removes the hook if hWnd holds it; FALSE when it did not.
PAWTRAP_API BOOL clearMyHook(HWND hWnd);
