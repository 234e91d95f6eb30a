/*
 * Wraps GDI objects and device contexts in C++ objects that free what they own. The Create and
 * Load calls of the GDI objects end in CGdiObject::Attach, which takes over the new handle and
 * frees the one held before. FromHandle lends non-owning wrappers from small per-thread rings,
 * while CDC's typed SelectObject calls return the previously selected object, using records kept
 * with that DC. The paint, client and window DCs fetch their handle on construction and give it
 * back on destruction, without setting the ownership flag. CSelectGuard selects an object for one
 * scope and then restores the old one.
 */
#include "WclGdi.h"
#include "WclModule.h"
#include "WclWnd.h"

#include <list>

namespace {

// A wrapper that never deletes the handle it shows.
template <class T>
class NonOwning : public T {
public:
    // Runs before the CGdiObject destructor, which would otherwise delete the borrowed handle;
    // with m_hObject null, that destructor has nothing to do.
    ~NonOwning() override { this->m_hObject = nullptr; }
};

// The same idea for device contexts: with the handle gone and the flag cleared, the CDC destructor
// frees only the selection records.
class NonOwningDC : public CDC {
public:
    ~NonOwningDC() override
    {
        m_hDC = nullptr;
        m_bOwnsDC = FALSE;
    }
};

// FromHandle wrappers: a small per-thread ring, reused by handle.
template <class W, class H>
W* PoolFor(H h)
{
    // Null gets no wrapper and uses up no slot.
    if (!h) return nullptr;
    enum { kSlots = 16 };
    struct Pool {
        W items[kSlots];
        unsigned next = 0;
    };
    // Each wrapper type has its own ring on each thread, so bitmaps never push out brushes and no
    // lock is needed. A wrapper should stay on the thread that asked for it, because the ring ends
    // with that thread.
    static thread_local Pool pool;
    for (W& it : pool.items) {
        if ((H)it.m_hObject == h) return &it;
    }
    // Slots are refilled in the order they were filled, not by last use. The first 16 new handles
    // take slots 0 to 15; for the 17th, next is 16 and 16 % 16 = 0, so slot 0 is taken over. A
    // caller still holding that first pointer then sees another handle, so for longer use keep the
    // handle, not the wrapper.
    W& slot = pool.items[pool.next++ % kSlots];
    // Set directly, because Attach would delete the borrowed handle that was in the slot.
    slot.m_hObject = h;
    return &slot;
}

}  // namespace

// ---- CGdiObject ----------------------------------------------------------

CGdiObject::~CGdiObject()
{
    // Does nothing after Detach, or when a derived class has already cleared the handle.
    DeleteObject();
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    return this ? m_hObject : nullptr;
}

// Takes ownership of the handle. Null is refused before anything is freed, so a Create call that
// fails returns FALSE and the object keeps what it had. Attaching the handle already held skips
// the delete, which would destroy the very object being kept.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject) return FALSE;
    if (hObject != m_hObject) DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

// Passes ownership to the caller, who must delete the handle from then on.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    // Detaching first means a second call finds null and returns FALSE. Deselect the object from
    // its DC beforehand, since the handle is forgotten here even when GDI refuses to delete it.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

// Returns the byte count from GDI, or 0 for an empty object; GetBitmap and GetLogFont pass the
// same value on.
int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return m_hObject ? ::GetObjectA(m_hObject, nCount, lpObject) : 0;
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock objects are never deleted, so holding one is harmless.
    return Attach(::GetStockObject(nIndex));
}

// ---- CBitmap -------------------------------------------------------------

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    return PoolFor<NonOwning<CBitmap>>(hBitmap);
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    // The search tells which module holds the bitmap, as LoadBitmapA looks in one module only.
    // RT_BITMAP is an integer id in pointer form, so the cast changes just its type. When nothing
    // is found, the current bitmap stays.
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_BITMAP);
    if (!hInst) return FALSE;
    return Attach(::LoadBitmapA(hInst, lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCEA(nIDResource));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    return Attach(::CreateBitmapIndirect(lpBitmap));
}

// The pixel format follows pDC, so pass the DC of the target window. A memory DC fresh from
// CreateCompatibleDC holds a monochrome bitmap and would give a monochrome result.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    if (!pDC || !pDC->m_hDC) return FALSE;
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(sizeof(BITMAP), pBitMap);
}

CSize CBitmap::GetBitmapDimension() const
{
    // Stays 0 by 0 for an empty object and for a bitmap whose dimension was never set. This is not
    // the size in pixels, which GetBitmap supplies.
    SIZE s = {0, 0};
    if (m_hObject) ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s);
    return CSize(s);
}

// ---- CBrush, CPen, CFont, CRgn, CPalette ---------------------------------

CBrush::CBrush(COLORREF crColor)
{
    // A constructor cannot return the result, so test m_hObject where a failure matters.
    CreateSolidBrush(crColor);
}
CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return PoolFor<NonOwning<CBrush>>(hBrush);
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // The bitmap remains the caller's; the brush gets a handle of its own.
    if (!pBitmap || !pBitmap->m_hObject) return FALSE;
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->m_hObject));
}
BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return Attach(::GetSysColorBrush(nIndex));
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}
CPen* CPen::FromHandle(HPEN hPen)
{
    return PoolFor<NonOwning<CPen>>(hPen);
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CFont* CFont::FromHandle(HFONT hFont)
{
    return PoolFor<NonOwning<CFont>>(hFont);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont)
{
    if (!lpLogFont) return FALSE;
    return Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters plus the terminator, so a longer name is cut.
    // Without a name the zeroed field leaves the choice of face to GDI.
    if (lpszFaceName) lstrcpynA(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    // Without a DC the screen's is borrowed for the resolution and released below; a caller's DC
    // is left alone.
    HDC hDC = pDC ? pDC->m_hDC : ::GetDC(nullptr);
    // The size is in tenths of a point, and 720 is 72 points per inch times 10. For 9 points pass
    // 90: at 96 pixels per inch, 90 * 96 / 720 = 12, so lfHeight is -12. The minus sign asks for
    // that character height rather than cell height.
    lf.lfHeight = -MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    if (!pDC) ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const
{
    return GetObject(sizeof(LOGFONTA), pLogFont);
}

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    return PoolFor<NonOwning<CRgn>>(hRgn);
}
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    // The pointer is tested first, so a null rectangle returns FALSE and leaves the present region
    // in place.
    return lpRect && Attach(::CreateRectRgnIndirect(lpRect));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}
// Writes the result into the region this object already holds, so create one first, for example
// with CreateRectRgn(0, 0, 0, 0). pRgn2 may be null for RGN_COPY, which reads only the first
// source.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (!m_hObject || !pRgn1) return ERROR;
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->m_hObject, pRgn2 ? (HRGN)pRgn2->m_hObject : nullptr,
                        nCombineMode);
}
int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    if (!m_hObject || !pRgnSrc) return ERROR;
    // Copies the area, not the handle, so both objects go on owning separate regions.
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->m_hObject, nullptr, RGN_COPY);
}
BOOL CRgn::PtInRegion(int x, int y) const
{
    return m_hObject && ::PtInRegion((HRGN)m_hObject, x, y);
}
BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}
int CRgn::OffsetRgn(int x, int y)
{
    return m_hObject ? ::OffsetRgn((HRGN)m_hObject, x, y) : ERROR;
}
// ERROR (0) stands for a missing region and differs from NULLREGION (1), which reports a region
// that exists but is empty.
int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return m_hObject ? ::GetRgnBox((HRGN)m_hObject, lpRect) : ERROR;
}
BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    // Two objects without a region do not count as equal.
    return m_hObject && pRgn && ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->m_hObject);
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    // Reshapes the region in place and keeps its handle, so no new GDI object is made.
    if (m_hObject) ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2);
}

CPalette* CPalette::FromHandle(HPALETTE hPalette)
{
    return PoolFor<NonOwning<CPalette>>(hPalette);
}
BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette)
{
    return lpLogPalette && Attach(::CreatePalette(lpLogPalette));
}

// ---- CDC -----------------------------------------------------------------

// The wrappers SelectObject hands out: for each kind the wrapper last
// selected through this DC (so nested selections get their own objects
// back), and non-owning wrappers for handles selected before.
struct CDC::Temps {
    // Indexes last and lastHandle. Palettes have no entry, because SelectPalette keeps no record
    // and wraps the old handle instead.
    enum { kBitmap, kBrush, kPen, kFont, kKinds };
    CGdiObject* last[kKinds] = {};
    // Kept apart from last, so that a match can be tested without reading through a pointer whose
    // object may be gone.
    HGDIOBJ lastHandle[kKinds] = {};
    // List elements never move, so wrappers already handed out stay valid while more are added; a
    // vector could relocate them.
    std::list<NonOwning<CBitmap>> bitmaps;
    std::list<NonOwning<CBrush>> brushes;
    std::list<NonOwning<CPen>> pens;
    std::list<NonOwning<CFont>> fonts;
    std::list<NonOwning<CPalette>> palettes;

    template <class L>
    static typename L::value_type* Wrap(L& list, HGDIOBJ h)
    {
        // One wrapper per handle, so selecting the same few objects in a loop does not lengthen
        // the list.
        for (auto& it : list) {
            if (it.m_hObject == h) return &it;
        }
        list.emplace_back();
        list.back().m_hObject = h;
        return &list.back();
    }
    // The first argument serves only to pick the overload, and with it the list. That lets the
    // Previous template ask for a wrapper by type with a null pointer.
    CBitmap* For(CBitmap*, HGDIOBJ h) { return Wrap(bitmaps, h); }
    CBrush* For(CBrush*, HGDIOBJ h) { return Wrap(brushes, h); }
    CPen* For(CPen*, HGDIOBJ h) { return Wrap(pens, h); }
    CFont* For(CFont*, HGDIOBJ h) { return Wrap(fonts, h); }
};

CDC::CDC() : m_hDC(nullptr), m_bOwnsDC(FALSE), m_pTemps(nullptr)
{
}

CDC::~CDC()
{
    // DCs lent by FromHandle or fetched by the window DC classes leave the flag FALSE, since they
    // must not be given to DeleteDC.
    if (m_bOwnsDC && m_hDC) ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    delete m_pTemps;
}

HDC CDC::GetSafeHdc() const
{
    return this ? m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC) return nullptr;
    enum { kSlots = 8 };
    struct Pool {
        NonOwningDC items[kSlots];
        unsigned next = 0;
    };
    static thread_local Pool pool;
    // Works like PoolFor with eight slots: the ninth different DC takes over the first one.
    for (NonOwningDC& it : pool.items) {
        if (it.m_hDC == hDC) return &it;
    }
    NonOwningDC& slot = pool.items[pool.next++ % kSlots];
    // The ownership flag is not set here, so refilling the slot never deletes a DC.
    slot.m_hDC = hDC;
    return &slot;
}

// Unlike FromHandle, this takes ownership, so hand over only a DC that DeleteDC may free, not one
// from GetDC or BeginPaint. Null is refused and the present DC kept.
BOOL CDC::Attach(HDC hDC)
{
    if (!hDC) return FALSE;
    if (hDC != m_hDC) DeleteDC();
    m_hDC = hDC;
    m_bOwnsDC = TRUE;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_bOwnsDC = FALSE;
    // The records describe selections in the DC being let go. Wrappers that SelectObject returned
    // from these lists end here, so put old objects back before calling Detach or DeleteDC.
    delete m_pTemps;
    m_pTemps = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC) return FALSE;
    // Read before Detach, which clears the flag. A DC that is not owned is merely let go, and that
    // counts as success.
    BOOL owned = m_bOwnsDC;
    HDC h = Detach();
    return owned ? ::DeleteDC(h) : TRUE;
}

// A null pDC gives a memory DC that matches the screen. Select a bitmap into it before drawing,
// because it starts with one of a single pixel.
BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    HDC h = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    return Attach(h);
}

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
}

CDC::Temps* CDC::TempsOf()
{
    // Made at the first selection, so a DC that selects nothing allocates nothing. The result is
    // null when memory runs out, and callers test for that.
    if (!m_pTemps) m_pTemps = new (std::nothrow) Temps;
    return m_pTemps;
}

// Turns the handle GDI has just replaced into the object to return. Select pen A, then pen B: the
// first call has no record, wraps the old handle and records A; the second receives A's handle as
// hOld, matches it and returns A itself. The selection has already happened by now, so a null
// result from here does not undo it.
template <class T>
T* CDC::Previous(HGDIOBJ hOld, T* pNew, int kind)
{
    Temps* t = TempsOf();
    if (!t || !hOld) return nullptr;
    T* result;
    // Both tests matter: SelectStockObject clears only last, and a handle selected by other means
    // differs from lastHandle. The cast holds because each kind is used with one type only.
    if (t->last[kind] && t->lastHandle[kind] == hOld) {
        result = static_cast<T*>(t->last[kind]);
    } else {
        result = t->For((T*)nullptr, hOld);
    }
    // Recorded after the result is taken, since that reads the same entries. The object is not
    // owned, so the caller must keep it alive while it is selected.
    t->last[kind] = pNew;
    t->lastHandle[kind] = pNew ? pNew->m_hObject : nullptr;
    return result;
}

// The raw form leaves the records alone. If the handle differs from the recorded one, the next
// typed selection wraps it.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    if (!m_hDC || !hObject) return nullptr;
    return ::SelectObject(m_hDC, hObject);
}

// The brush, pen and font versions follow the same pattern: turn away an empty object, select the
// handle, and let Previous find what to return. Pass the returned pointer back to SelectObject to
// restore the earlier state.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!m_hDC || !pBitmap || !pBitmap->m_hObject) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pBitmap->m_hObject);
    return Previous(hOld, pBitmap, Temps::kBitmap);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!m_hDC || !pBrush || !pBrush->m_hObject) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pBrush->m_hObject);
    return Previous(hOld, pBrush, Temps::kBrush);
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!m_hDC || !pPen || !pPen->m_hObject) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pPen->m_hObject);
    return Previous(hOld, pPen, Temps::kPen);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!m_hDC || !pFont || !pFont->m_hObject) return nullptr;
    HGDIOBJ hOld = ::SelectObject(m_hDC, pFont->m_hObject);
    return Previous(hOld, pFont, Temps::kFont);
}

// A region becomes the clip area, so the result is the kind of region and not the earlier object;
// null removes the clipping. GDI uses a copy, so pRgn may be destroyed straight afterwards.
int CDC::SelectObject(CRgn* pRgn)
{
    if (!m_hDC) return ERROR;
    return ::SelectClipRgn(m_hDC, pRgn ? (HRGN)pRgn->m_hObject : nullptr);
}

// The old handle comes back as a non-owning wrapper even when it was selected from a caller's own
// object. The stock object's type decides which list that wrapper comes from.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hStock = ::GetStockObject(nIndex);
    if (!m_hDC || !hStock) return nullptr;
    DWORD type = ::GetObjectType(hStock);
    HGDIOBJ hOld = ::SelectObject(m_hDC, hStock);
    Temps* t = TempsOf();
    if (!t || !hOld) return nullptr;
    switch (type) {
    case OBJ_BRUSH:
        // No CBrush stands for the stock brush, so the record is cleared and the next typed
        // selection wraps the stock handle.
        t->last[Temps::kBrush] = nullptr;
        return t->For((CBrush*)nullptr, hOld);
    case OBJ_PEN:
        t->last[Temps::kPen] = nullptr;
        return t->For((CPen*)nullptr, hOld);
    case OBJ_FONT:
        t->last[Temps::kFont] = nullptr;
        return t->For((CFont*)nullptr, hOld);
    default:
        return nullptr;
    }
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    if (!m_hDC || !pPalette) return nullptr;
    HPALETTE hOld = ::SelectPalette(m_hDC, (HPALETTE)pPalette->m_hObject, bForceBackground);
    Temps* t = TempsOf();
    return (t && hOld) ? Temps::Wrap(t->palettes, hOld) : nullptr;
}

// Call it after SelectPalette, as selecting alone does not map the palette's entries to the
// device.
UINT CDC::RealizePalette()
{
    return m_hDC ? ::RealizePalette(m_hDC) : 0;
}

// The wrapper comes from the FromHandle ring, so it is short-lived and need not be the object that
// was passed to SelectObject.
CFont* CDC::GetCurrentFont() const
{
    return m_hDC ? CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return m_hDC ? CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)) : nullptr;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source is passed on for raster operations that need none, such as BLACKNESS or
    // PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    // Unlike BitBlt, this has no mode that works without a source, so null is refused.
    if (!pSrcDC) return FALSE;
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth,
                            nSrcHeight, clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    if (!pSrcDC) return FALSE;
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->m_hDC, xSrc, ySrc, nSrcWidth, nSrcHeight,
                        blend);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect) return;
    // An opaque ExtTextOut without characters fills the rectangle with the background colour, so
    // no brush has to be created and deleted. The old colour is put back afterwards, or later text
    // would get the wrong background.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Right and bottom are exclusive: x = 10 with cx = 5 covers columns 10 to 14.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    // A missing rectangle or brush draws nothing, and the caller gets no sign of it.
    if (lpRect && pBrush) ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->m_hObject);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (lpRect && pBrush) ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->m_hObject);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (!lpRect) return;
    int x = lpRect->left, y = lpRect->top;
    int cx = lpRect->right - x, cy = lpRect->bottom - y;
    // For a rectangle from (0, 0) to (10, 5), the top line covers columns 0 to 8 and the left line
    // rows 0 to 3. Both stop one pixel short, which leaves the top right and bottom left corners
    // to the second colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The negative width runs from the exclusive right edge back by one, from 10 to 9 in the
    // example, and so stays inside the rectangle. The bottom line does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Rectangle(LPCRECT r)
{
    return r && Rectangle(r->left, r->top, r->right, r->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT r, POINT p)
{
    return r && RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Ellipse(LPCRECT r)
{
    return r && Ellipse(r->left, r->top, r->right, r->bottom);
}
BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    return ::Polygon(m_hDC, lpPoints, nCount);
}
BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    return ::Polyline(m_hDC, lpPoints, nCount);
}

CPoint CDC::MoveTo(int x, int y)
{
    // The starting value is what the caller gets if GDI fails and writes no old position.
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::MoveTo(POINT point)
{
    return MoveTo(point.x, point.y);
}
BOOL CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT point)
{
    return LineTo(point.x, point.y);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    return ::SetPixel(m_hDC, x, y, crColor);
}
COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return pRgn && pBrush && ::FillRgn(m_hDC, (HRGN)pRgn->m_hObject, (HBRUSH)pBrush->m_hObject);
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return pRgn && pBrush && ::FrameRgn(m_hDC, (HRGN)pRgn->m_hObject, (HBRUSH)pBrush->m_hObject, nWidth, nHeight);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    return ::DrawIcon(m_hDC, x, y, hIcon);
}
BOOL CDC::DrawFocusRect(LPCRECT lpRect)
{
    return ::DrawFocusRect(m_hDC, lpRect);
}
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    // Passing the length spares a search for the terminator; the count is in bytes, as this is the
    // ANSI call.
    return TextOut(x, y, str, str.GetLength());
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    // With DT_CALCRECT in nFormat, lpRect is changed to fit the text and nothing is drawn.
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str, (UINT)str.GetLength(), lpDxWidths);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    // A null string or a failed call gives 0 by 0.
    SIZE s = {0, 0};
    if (lpszString) ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &s);
    return CSize(s);
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str, str.GetLength());
}
BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const
{
    return ::GetTextMetricsA(m_hDC, lpMetrics);
}
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return ::SetBkColor(m_hDC, crColor);
}
COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int nBkMode)
{
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hDC);
}
UINT CDC::SetTextAlign(UINT nFlags)
{
    return ::SetTextAlign(m_hDC, nFlags);
}
int CDC::SetROP2(int nDrawMode)
{
    return ::SetROP2(m_hDC, nDrawMode);
}
int CDC::SetMapMode(int nMapMode)
{
    return ::SetMapMode(m_hDC, nMapMode);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Returns the earlier origin so that the caller can put it back when done; SetWindowOrg works
    // the same way.
    POINT old = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const
{
    POINT p = {0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, pRgn ? (HRGN)pRgn->m_hObject : nullptr);
}
// GDI accepts a null region only together with RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    return ::ExtSelectClipRgn(m_hDC, pRgn ? (HRGN)pRgn->m_hObject : nullptr, nMode);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::IntersectClipRect(LPCRECT r)
{
    // Without a rectangle the clip area stays as it was. This call can only shrink the area, so
    // wrap it in SaveDC and RestoreDC when the full area is needed again.
    return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::ExcludeClipRect(LPCRECT r)
{
    return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}
int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}
int CDC::GetDeviceCaps(int nIndex) const
{
    return ::GetDeviceCaps(m_hDC, nIndex);
}
int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}
// GDI puts the saved objects back, but the records of SelectObject are not rewound. If the
// restored handle differs from the recorded one, the next selection returns a wrapper for it
// instead of the caller's object. Passing -1 restores the latest saved state.
BOOL CDC::RestoreDC(int nSavedDC)
{
    return ::RestoreDC(m_hDC, nSavedDC);
}

// ---- CPaintDC, CClientDC, CWindowDC ---------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // Without a window there is nothing to paint and m_hDC is not set here. BeginPaint also
    // validates the update region, so create this object only while handling WM_PAINT.
    if (m_hWnd) m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    // Each successful BeginPaint needs its EndPaint, with the same window and the same m_ps.
    if (m_hWnd && m_hDC) ::EndPaint(m_hWnd, &m_ps);
    // Cleared before the CDC destructor runs, because the handle has already been given back.
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // With no window, GetDC(nullptr) supplies the DC of the whole screen.
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC()
{
    // The release needs the same window value as GetDC, null included, which is why m_hWnd is
    // kept.
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // Covers the whole window with its frame and caption, so the origin is the window's corner and
    // not that of the client area.
    m_hDC = ::GetWindowDC(m_hWnd);
}

CWindowDC::~CWindowDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

// ---- CSelectGuard -------------------------------------------------------

CSelectGuard::CSelectGuard(HDC hDC, HGDIOBJ hObject)
    : m_hDC(hDC), m_hOld((hDC && hObject) ? ::SelectObject(hDC, hObject) : nullptr)
{
}

// Null pointers become null handles, and the guard then selects nothing and restores nothing.
CSelectGuard::CSelectGuard(CDC* pDC, CGdiObject* pObject)
    : CSelectGuard(pDC ? pDC->m_hDC : nullptr, pObject ? pObject->m_hObject : nullptr)
{
}

// Declare the guard after both the DC and the object. Locals are destroyed in reverse order, so
// the old object is selected again before the guarded one is deleted.
CSelectGuard::~CSelectGuard()
{
    // Goes straight to GDI, past the records of CDC; since the same old handle returns, those
    // records fit again once the guard has ended.
    if (m_hDC && m_hOld && m_hOld != HGDI_ERROR) ::SelectObject(m_hDC, m_hOld);
}
