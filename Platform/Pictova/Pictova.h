// The image library: every picture of the suite as a numeric resource, and
// drawing of bitmaps with an optional key colour.
#pragma once
#include "Wcl.h"
#include <objidl.h>

#ifdef PICTOVA_BUILDING
#define PICTOVA_API __declspec(dllexport)
#else
#define PICTOVA_API __declspec(dllimport)
#endif

class CDC;

// No key colour: every pixel is drawn.
#define PICTOVA_NO_KEY 0xFFFFFFFF

// Drawing modes of DrawImageWithHBITMAP.
#define PICTOVA_MODE_NATURAL 0  // own size, top-left corner at the rectangle's
#define PICTOVA_MODE_STRETCH 1  // stretched over the rectangle

// The bitmap of that picture, or NULL; the caller deletes it (DeleteObject).
PICTOVA_API HBITMAP LoadImageResource(int nID);

// The size of that bitmap picture, read from its header without decoding
// it; FALSE (and 0 x 0) when there is none.
PICTOVA_API BOOL GetImageResourceSize(int nID, SIZE* pSize);

// Hands out a stream over a copy of the resource's bytes. On TRUE, pMemory is
// the global-memory handle, locked once, that holds them; the caller releases
// the stream first, then unlocks and frees the handle. The stream does not
// free the handle itself, so the caller's GlobalFree is the only one.
// On FALSE, *ppStream and pMemory are NULL and nothing is left to free.
PICTOVA_API BOOL FindImageResource(UINT nID, LPCSTR lpszType, IStream** ppStream, void*& pMemory);

// Draws the bitmap into the device context. dwKey PICTOVA_NO_KEY draws every
// pixel; any other colour is left out. Returns 1 when something was drawn.
PICTOVA_API int DrawImageWithHBITMAP(CDC* pDC, HBITMAP hBitmap, CRect rect, DWORD dwKey, int nMode);
PICTOVA_API int DrawImageWithHBITMAP(HDC hDC, HBITMAP hBitmap, CRect rect, DWORD dwKey, int nMode);

// The module that holds the pictures.
PICTOVA_API HINSTANCE PictovaGetModule();
