/*
 * Builds a window region from a bitmap by collecting, row by row, the horizontal runs of pixels
 * that differ from a key colour. RegionOfBitmap takes its dimensions from BitmapSize, which
 * answers 0 x 0 for a null or unreadable handle, so such input ends before a device context is
 * made. The pixels are fetched as 32-bit values whatever the bitmap's own depth.
 */
#include "SkinShape.h"

#include <new>
#include <string.h>
#include <vector>

namespace loomkit2 {

SIZE BitmapSize(HBITMAP hBitmap) {
    SIZE size = {0, 0};
    BITMAP bm;
    if (hBitmap && ::GetObjectA(hBitmap, sizeof(bm), &bm) == sizeof(bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
    return size;
}

HRGN RegionOfBitmap(HBITMAP hBitmap, COLORREF crKey) {
    SIZE size = BitmapSize(hBitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return NULL;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = size.cx;
    bi.bmiHeader.biHeight = -size.cy;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits;
    std::vector<RECT> rects;
    {
        HDC hDC = ::CreateCompatibleDC(NULL);
        if (hDC == NULL)
            return NULL;
        bits.resize((size_t)size.cx * size.cy);
        int nRows = ::GetDIBits(hDC, hBitmap, 0, size.cy, bits.data(), &bi, DIB_RGB_COLORS);
        ::DeleteDC(hDC);
        // Rows that were not copied would stay zero and be taken for black pixels, so a partial
        // read is refused.
        if (nRows != size.cy)
            return NULL;
    }
    // A COLORREF has red in its low byte, a 32-bit pixel has blue there: RGB(255, 0, 128) becomes
    // 0x00FF0080.
    const DWORD dwKey = ((DWORD)GetRValue(crKey) << 16) | ((DWORD)GetGValue(crKey) << 8) |
                        GetBValue(crKey);
    for (int y = 0; y < size.cy; y++) {
        const DWORD* pRow = &bits[(size_t)y * size.cx];
        int x = 0;
        while (x < size.cx) {
            while (x < size.cx && (pRow[x] & 0x00FFFFFF) == dwKey) x++;
            int nStart = x;
            while (x < size.cx && (pRow[x] & 0x00FFFFFF) != dwKey) x++;
            // Key pixels at the end of a row leave nStart equal to x and add nothing.
            if (x > nStart) {
                RECT rc = {nStart, y, x, y + 1};
                rects.push_back(rc);
            }
        }
    }
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER* pHeader = (RGNDATAHEADER*)data.data();
    pHeader->dwSize = sizeof(RGNDATAHEADER);
    pHeader->iType = RDH_RECTANGLES;
    pHeader->nCount = (DWORD)rects.size();
    pHeader->nRgnSize = (DWORD)(rects.size() * sizeof(RECT));
    ::SetRect(&pHeader->rcBound, 0, 0, size.cx, size.cy);
    if (!rects.empty())
        memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
    return ::ExtCreateRegion(NULL, (DWORD)data.size(), (const RGNDATA*)data.data());
}

}  // namespace loomkit2
