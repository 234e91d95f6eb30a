/*
 * Keeps one low-level mouse hook and one target window in variables that the hook procedure shares
 * with setMyHook and clearMyHook. The message number is registered before the hook exists, so the
 * procedure has it from its first call.
 */
#include "Pawtrap.h"

namespace {

HINSTANCE g_hModule = NULL;
HHOOK g_hHook = NULL;
HWND g_hTarget = NULL;
UINT g_nMessage = 0;

LRESULT CALLBACK LowLevelMouseProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The hook and its target are set and read on the installing thread
    // only, the one the system calls this procedure on.
    if (nCode == HC_ACTION && wParam == WM_LBUTTONUP && g_hTarget != NULL) ::PostMessageA(g_hTarget, g_nMessage, 0, 0);
    // Passed on in every case, so the click still reaches its window.
    return ::CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hModule = hInstance;
        ::DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

PAWTRAP_API BOOL setMyHook(HWND hWnd)
{
    if (!::IsWindow(hWnd)) return FALSE;
    if (g_nMessage == 0) g_nMessage = ::RegisterWindowMessageA(PAWTRAP_LBUTTONUP_MSG);
    // An installed hook is kept; only the target changes then.
    if (g_hHook == NULL) {
        g_hHook = ::SetWindowsHookExA(WH_MOUSE_LL, LowLevelMouseProc, g_hModule, 0);
        if (g_hHook == NULL) return FALSE;
    }
    g_hTarget = hWnd;
    return TRUE;
}

PAWTRAP_API BOOL clearMyHook(HWND hWnd)
{
    // A window that has lost the hook to another cannot remove it.
    if (g_hHook == NULL || hWnd == NULL || hWnd != g_hTarget) return FALSE;
    ::UnhookWindowsHookEx(g_hHook);
    g_hHook = NULL;
    g_hTarget = NULL;
    return TRUE;
}
