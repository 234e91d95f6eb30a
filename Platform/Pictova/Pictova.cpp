#include "Pictova.h"
#include "WclGdi.h"
#include "WclOwners.h"

#include <string.h>

#include <vector>

namespace {

HINSTANCE g_hPictovaModule = NULL;

// Copies a resource's bytes from the library's file rather than from its
// mapped image. A read through the mapping leaves those pages, and the
// neighbours the kernel maps around each fault, resident for the rest of the
// process: about a megabyte for the bar's few dozen pictures, which lie among
// all the others. FALSE when the file cannot be read; the caller then copies
// from the mapping.
BOOL ReadResourceBytes(const void* pMapped, DWORD cb, void* pDst)
{
    const BYTE* pBase = reinterpret_cast<const BYTE*>(g_hPictovaModule);
    if (pBase == NULL || pMapped == NULL || cb == 0) return FALSE;
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const IMAGE_NT_HEADERS* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const DWORD dwRva = (DWORD)(static_cast<const BYTE*>(pMapped) - pBase);
    const IMAGE_SECTION_HEADER* pSection = IMAGE_FIRST_SECTION(pNt);
    DWORD dwOffset = 0;
    BOOL bFound = FALSE;
    for (WORD i = 0; i < pNt->FileHeader.NumberOfSections && !bFound; ++i, ++pSection) {
        if (dwRva >= pSection->VirtualAddress && dwRva - pSection->VirtualAddress + cb <= pSection->SizeOfRawData) {
            dwOffset = dwRva - pSection->VirtualAddress + pSection->PointerToRawData;
            bFound = TRUE;
        }
    }
    if (!bFound) return FALSE;
    char szPath[MAX_PATH] = {};
    const DWORD nPath = ::GetModuleFileNameA(g_hPictovaModule, szPath, MAX_PATH);
    if (nPath == 0 || nPath >= MAX_PATH) return FALSE;
    CScopedHandle hFile(::CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    if (!hFile.IsValid()) return FALSE;
    if (::SetFilePointer(hFile.Get(), (LONG)dwOffset, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return FALSE;
    DWORD dwRead = 0;
    return ::ReadFile(hFile.Get(), pDst, cb, &dwRead, NULL) && dwRead == cb;
}

// A DIB section of a plain bitmap resource read from the file; NULL for a
// form it does not know, which the system's loader then takes.
HBITMAP ReadBitmapResource(HRSRC hInfo)
{
    const DWORD cb = ::SizeofResource(g_hPictovaModule, hInfo);
    HGLOBAL hRes = ::LoadResource(g_hPictovaModule, hInfo);
    const void* pMapped = hRes ? ::LockResource(hRes) : NULL;
    if (pMapped == NULL || cb < sizeof(BITMAPINFOHEADER)) return NULL;
    std::vector<BYTE> bytes(cb);
    if (!ReadResourceBytes(pMapped, cb, bytes.data())) return NULL;
    BITMAPINFOHEADER info;
    memcpy(&info, bytes.data(), sizeof(info));
    const WORD n = info.biBitCount;
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biSize > cb || info.biPlanes != 1 ||
        info.biCompression != BI_RGB || info.biWidth <= 0 || info.biHeight == 0 ||
        (n != 1 && n != 4 && n != 8 && n != 16 && n != 24 && n != 32))
        return NULL;
    const DWORD dwColours = n <= 8 ? (info.biClrUsed ? info.biClrUsed : (1u << n)) : info.biClrUsed;
    const DWORD dwHeight = (DWORD)(info.biHeight < 0 ? -info.biHeight : info.biHeight);
    const DWORD dwStride = (((DWORD)info.biWidth * n + 31) / 32) * 4;
    const DWORD dwBitsAt = info.biSize + dwColours * sizeof(RGBQUAD);
    if (dwColours > 256 || dwHeight > cb || dwStride > cb || dwBitsAt > cb || dwStride * dwHeight > cb - dwBitsAt)
        return NULL;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, reinterpret_cast<const BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS,
                                         &pBits, NULL, 0);
    if (hBitmap == NULL || pBits == NULL) {
        if (hBitmap) ::DeleteObject(hBitmap);
        return NULL;
    }
    memcpy(pBits, bytes.data() + dwBitsAt, dwStride * dwHeight);
    return hBitmap;
}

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
    HRSRC hInfo = ::FindResourceA(g_hPictovaModule, MAKEINTRESOURCEA(nID), (LPCSTR)RT_BITMAP);
    if (hInfo == NULL) return NULL;
    HBITMAP hBitmap = ReadBitmapResource(hInfo);
    if (hBitmap) return hBitmap;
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
    if (!ReadResourceBytes(pSrc, cb, pDst)) memcpy(pDst, pSrc, cb);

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
