// Synthetic mouse input and window rectangles for tests that drive real
// windows on the test display.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "TestSupport.h"

namespace testsupport {

// One mouse event at the cursor (MOUSEEVENTF_* flags).
void SendMouse(DWORD flags);
// Waits for a condition with a bound while handling the thread's messages
// (PumpUntil, or a test's copy of its program's loop, which offers each
// message to PreTranslateMessage first).
typedef bool (*PumpFunction)(const std::function<bool()>& done, DWORD timeoutMs);
// Puts the cursor at pt, reports the move as input and pumps for pumpMs so
// the windows under it see it. Call it on the thread that pumps: the first
// call sets a low-level mouse hook there that keeps the pointer from coming
// back to where it was (see DesktopInput.cpp). Every wait pumps with pump.
void MoveCursor(POINT pt, DWORD pumpMs = 20, PumpFunction pump = PumpUntil);
// The window's rectangle in screen coordinates (empty when there is none).
RECT WindowRectOf(HWND hWnd);
// "(left,top)-(right,bottom)", for messages and comparisons.
std::string RectText(const RECT& rc);

}  // namespace testsupport
