#include "Pictova.h"
#include "WclGdi.h"
#include "WclOwners.h"

#include <string.h>

namespace {

HINSTANCE g_hPictovaModule = NULL;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hPictovaModule = hInstance;
        ::DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

HINSTANCE PictovaGetModule()
{
    return g_hPictovaModule;
}

HBITMAP LoadImageResource(int nID)
{
    if (nID <= 0 || nID > 0xFFFF) return NULL;
    // A section keeps the pictures' exact colours whatever the display depth,
    // which the key colour depends on.
    return (HBITMAP)::LoadImageA(g_hPictovaModule, MAKEINTRESOURCEA(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
}

BOOL GetImageResourceSize(int nID, SIZE* pSize)
{
    if (pSize == NULL) return FALSE;
    pSize->cx = pSize->cy = 0;
    if (nID <= 0 || nID > 0xFFFF) return FALSE;
    HRSRC hInfo = ::FindResourceA(g_hPictovaModule, MAKEINTRESOURCEA(nID), (LPCSTR)RT_BITMAP);
    if (hInfo == NULL) return FALSE;
    const DWORD cb = ::SizeofResource(g_hPictovaModule, hInfo);
    HGLOBAL hRes = ::LoadResource(g_hPictovaModule, hInfo);
    const BYTE* pBytes = hRes ? (const BYTE*)::LockResource(hRes) : NULL;
    // A bitmap resource starts with its info header (or the old core header);
    // only that page of the picture is read.
    if (pBytes == NULL || cb < sizeof(BITMAPCOREHEADER)) return FALSE;
    DWORD dwHeader;
    memcpy(&dwHeader, pBytes, sizeof(dwHeader));
    LONG cx, cy;
    if (dwHeader == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        memcpy(&core, pBytes, sizeof(core));
        cx = core.bcWidth;
        cy = core.bcHeight;
    } else if (dwHeader >= sizeof(BITMAPINFOHEADER) && cb >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER info;
        memcpy(&info, pBytes, sizeof(info));
        cx = info.biWidth;
        cy = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    } else {
        return FALSE;
    }
    if (cx <= 0 || cy <= 0) return FALSE;
    pSize->cx = cx;
    pSize->cy = cy;
    return TRUE;
}

BOOL FindImageResource(UINT nID, LPCSTR lpszType, IStream** ppStream, void*& pMemory)
{
    pMemory = NULL;
    if (ppStream == NULL) return FALSE;
    *ppStream = NULL;
    if (lpszType == NULL || nID == 0 || nID > 0xFFFF) return FALSE;

    HRSRC hInfo = ::FindResourceA(g_hPictovaModule, MAKEINTRESOURCEA(nID), lpszType);
    if (hInfo == NULL) return FALSE;
    DWORD cb = ::SizeofResource(g_hPictovaModule, hInfo);
    HGLOBAL hRes = ::LoadResource(g_hPictovaModule, hInfo);
    const void* pSrc = hRes ? ::LockResource(hRes) : NULL;
    if (pSrc == NULL || cb == 0) return FALSE;

    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, cb);
    if (hCopy == NULL) return FALSE;
    void* pDst = ::GlobalLock(hCopy);
    if (pDst == NULL) {
        ::GlobalFree(hCopy);
        return FALSE;
    }
    memcpy(pDst, pSrc, cb);

    // The stream must not free the block: the caller frees it after unlocking.
    IStream* pStream = NULL;
    if (FAILED(::CreateStreamOnHGlobal(hCopy, FALSE, &pStream)) || pStream == NULL) {
        ::GlobalUnlock(hCopy);
        ::GlobalFree(hCopy);
        return FALSE;
    }
    *ppStream = pStream;
    pMemory = hCopy;
    return TRUE;
}

int DrawImageWithHBITMAP(HDC hDC, HBITMAP hBitmap, CRect rect, DWORD dwKey, int nMode)
{
    if (hDC == NULL || hBitmap == NULL) return 0;
    BITMAP bm;
    if (::GetObjectA(hBitmap, sizeof(bm), &bm) != sizeof(bm) || bm.bmWidth <= 0 || bm.bmHeight == 0) return 0;
    const int cx = bm.bmWidth;
    const int cy = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;

    CScopedMemoryDC srcDC(::CreateCompatibleDC(hDC));
    CSelectGuard keepBitmap(srcDC.Get(), hBitmap);
    if (keepBitmap.Old() == nullptr) return 0;

    int x = rect.left, y = rect.top, w = cx, h = cy;
    if (nMode == PICTOVA_MODE_STRETCH) {
        w = rect.Width();
        h = rect.Height();
        if (w <= 0 || h <= 0) return 0;
    }

    BOOL bDone;
    if (dwKey == PICTOVA_NO_KEY) {
        if (w == cx && h == cy) {
            bDone = ::BitBlt(hDC, x, y, w, h, srcDC.Get(), 0, 0, SRCCOPY);
        } else {
            // Skins are flat pictures: repeat pixels rather than blur their edges.
            int nOldMode = ::SetStretchBltMode(hDC, COLORONCOLOR);
            bDone = ::StretchBlt(hDC, x, y, w, h, srcDC.Get(), 0, 0, cx, cy, SRCCOPY);
            ::SetStretchBltMode(hDC, nOldMode);
        }
    } else {
        bDone = ::TransparentBlt(hDC, x, y, w, h, srcDC.Get(), 0, 0, cx, cy, (UINT)(dwKey & 0x00FFFFFF));
    }
    return bDone ? 1 : 0;
}

int DrawImageWithHBITMAP(CDC* pDC, HBITMAP hBitmap, CRect rect, DWORD dwKey, int nMode)
{
    return DrawImageWithHBITMAP(pDC ? pDC->m_hDC : (HDC)NULL, hBitmap, rect, dwKey, nMode);
}
