// The floor of the connection-status widget's ticker: the least a 30 ms
// scrolling strip on a per-pixel-alpha window can cost on this system. One
// window of the widget's size, one thread that wakes every 30 ms and posts a
// step (one step pending at a time), and per step the 138 x 25 strip changed
// and handed over with UpdateLayeredWindowIndirect and its dirty rectangle,
// as the widget does; no text, no pictures, nothing else. scripts/bench-idle
// runs one per widget beside the suite's figure.
//   bench_ticker_floor.exe [slot]   slot: where the window goes (0, 1, ...)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <stdlib.h>

namespace {

const int kWidth = 305;
const int kHeight = 239;
const RECT kStrip = {123, 120, 261, 145};
const UINT WM_STEP = WM_APP + 1;

struct LayeredUpdate {
    DWORD cbSize;
    HDC hdcDst;
    const POINT* pptDst;
    const SIZE* psize;
    HDC hdcSrc;
    const POINT* pptSrc;
    COLORREF crKey;
    const BLENDFUNCTION* pblend;
    DWORD dwFlags;
    const RECT* prcDirty;
};
typedef BOOL(WINAPI* PFN_UPDATE_INDIRECT)(HWND, const LayeredUpdate*);

HWND g_hWnd;
HDC g_hMemDC;
DWORD* g_pBits;
HANDLE g_hStop;
volatile LONG g_lPending;
PFN_UPDATE_INDIRECT g_pfnUpdate;
int g_nStep;

void Hand(const RECT* prcDirty)
{
    RECT rc;
    GetWindowRect(g_hWnd, &rc);
    POINT ptDst = {rc.left, rc.top};
    POINT ptSrc = {0, 0};
    SIZE size = {kWidth, kHeight};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (!prcDirty || !g_pfnUpdate) {
        UpdateLayeredWindow(g_hWnd, NULL, &ptDst, &size, g_hMemDC, &ptSrc, 0, &blend, ULW_ALPHA);
        return;
    }
    LayeredUpdate info = {sizeof(info), NULL, &ptDst, &size, g_hMemDC, &ptSrc, 0, &blend, ULW_ALPHA, prcDirty};
    g_pfnUpdate(g_hWnd, &info);
}

void Step()
{
    g_nStep += 2;
    for (int y = kStrip.top; y < kStrip.bottom; y++) {
        for (int x = kStrip.left; x < kStrip.right; x++) {
            g_pBits[y * kWidth + x] = ((x + g_nStep) & 8) ? 0xFFFFFFFFu : 0xFF202830u;
        }
    }
    Hand(&kStrip);
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_STEP) {
        InterlockedExchange(&g_lPending, 0);
        Step();
        return 0;
    }
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

DWORD WINAPI TickerThread(LPVOID)
{
    do {
        if (InterlockedExchange(&g_lPending, 1) == 0) PostMessageA(g_hWnd, WM_STEP, 0, 0);
    } while (WaitForSingleObject(g_hStop, 30) == WAIT_TIMEOUT);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmd, int)
{
    const int slot = pszCmd ? atoi(pszCmd) : 0;
    g_pfnUpdate = reinterpret_cast<PFN_UPDATE_INDIRECT>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "UpdateLayeredWindowIndirect")));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "BenchTickerFloor";
    RegisterClassA(&wc);
    g_hWnd = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP,
                             40 + 320 * (slot % 3), 120 + 260 * (slot / 3), kWidth, kHeight, NULL, NULL, hInstance,
                             NULL);
    if (!g_hWnd) return 1;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    g_hMemDC = CreateCompatibleDC(NULL);
    void* pBits = NULL;
    HBITMAP hBitmap = CreateDIBSection(g_hMemDC, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (!hBitmap || !pBits) return 1;
    HGDIOBJ hOld = SelectObject(g_hMemDC, hBitmap);
    g_pBits = static_cast<DWORD*>(pBits);
    for (int i = 0; i < kWidth * kHeight; i++) g_pBits[i] = i < kWidth * 21 ? 0 : 0xFF303840u;
    Hand(NULL);
    ShowWindow(g_hWnd, SW_SHOWNOACTIVATE);

    g_hStop = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE hThread = CreateThread(NULL, 0, TickerThread, NULL, 0, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    SetEvent(g_hStop);
    if (hThread) {
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
    }
    CloseHandle(g_hStop);
    DestroyWindow(g_hWnd);
    SelectObject(g_hMemDC, hOld);
    DeleteObject(hBitmap);
    DeleteDC(g_hMemDC);
    return 0;
}
