// Export switch and the notifications that the skinned controls send to
// their parent window.
#pragma once
#include <windows.h>
#include "Wcl.h"

#ifdef LOOMKIT2_BUILDING
#define LOOMKIT2_API __declspec(dllexport)
#else
#define LOOMKIT2_API __declspec(dllimport)
#endif

// wParam: the control id, lParam: the control's window.
#define WM_SKINBUTTON_CLICK (WM_USER + 1001)  // a CHButton2 or CXVButton was clicked
#define WM_SKINBUTTON_RCLICK 0x1C9C           // a CHButtonEx was right-clicked
#define WM_SKINBUTTON_OVER 0x1C9F             // pointer entered (lParam 1) or left (0); on request
#define WM_SKINBUTTON_DRAGOUT 0x1CA0          // a drag started on a CHButtonEx

// The key colour of every skin picture.
#define LOOMKIT2_KEY_COLOUR RGB(255, 0, 255)
