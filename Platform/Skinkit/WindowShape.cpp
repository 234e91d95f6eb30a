/*
 * Measures a bitmap, sizes a window to it and cuts the window to the region built from its pixels.
 */
#include "WindowShape.h"

#include "BitmapToRegion.h"

SIZE BitmapSize(HBITMAP hBitmap)
{
    SIZE size = {0, 0};
    BITMAP bm;
    if (hBitmap && ::GetObjectA(hBitmap, sizeof(bm), &bm) == sizeof(bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
    return size;
}

BOOL ShapeWindowFromImage(HWND hWnd, HBITMAP hBackground, COLORREF crKey)
{
    const SIZE size = BitmapSize(hBackground);
    if (!hWnd || !::IsWindow(hWnd) || size.cx <= 0 || size.cy <= 0) return FALSE;
    ::SetWindowPos(hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HRGN hRgn = BitmapToRegion(hBackground, crKey & 0x00FFFFFF);
    if (!hRgn) return FALSE;
    // The system takes the region over only when this call succeeds; after a failure it is still
    // ours to delete.
    if (!::SetWindowRgn(hWnd, hRgn, TRUE)) {
        ::DeleteObject(hRgn);
        return FALSE;
    }
    return TRUE;
}
