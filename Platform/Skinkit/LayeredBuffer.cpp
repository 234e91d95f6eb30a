/*
 * Holds a 32-bit top-down picture with alpha that both GDI and direct memory writes can change,
 * and shows it through UpdateLayeredWindow. Create must succeed before anything is drawn; until
 * then the drawing calls do nothing. GDI drawing belongs between BeginGdi and EndGdi, which repair
 * the alpha that GDI leaves at 0. Direct access to the pixels comes after GdiFlush, since GDI may
 * still hold batched drawing.
 */
#include "LayeredBuffer.h"

#include <string.h>

namespace {

// GDI writes alpha 0; a transparent pixel is 0 too. Before GDI draws, the
// transparent pixels take this value (alpha 1, no colour: as good as
// invisible), so afterwards an alpha of 0 can only be GDI's.
const DWORD kUntouched = 0x01000000;

}  // namespace

CLayeredBuffer::CLayeredBuffer()
    : m_hDC(nullptr), m_hBitmap(nullptr), m_hOld(nullptr), m_pBits(nullptr), m_cx(0), m_cy(0)
{
}

CLayeredBuffer::~CLayeredBuffer()
{
    Destroy();
}

void CLayeredBuffer::Destroy()
{
    // A bitmap cannot be deleted while it is selected, so the old one goes back first. Each handle
    // is tested because Create also calls this when half done.
    if (m_hDC && m_hOld) ::SelectObject(m_hDC, m_hOld);
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    if (m_hDC) ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOld = nullptr;
    m_pBits = nullptr;
    m_cx = m_cy = 0;
}

BOOL CLayeredBuffer::Create(int cx, int cy)
{
    // The old picture is gone even if the new size is refused.
    Destroy();
    if (cx <= 0 || cy <= 0) return FALSE;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;  // top-down: row 0 is the top row
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    m_hDC = ::CreateCompatibleDC(nullptr);
    if (!m_hDC) return FALSE;
    void* pBits = nullptr;
    m_hBitmap = ::CreateDIBSection(m_hDC, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!m_hBitmap || !pBits) {
        Destroy();
        return FALSE;
    }
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    m_pBits = static_cast<DWORD*>(pBits);
    m_cx = cx;
    m_cy = cy;
    Clear();
    return TRUE;
}

DWORD CLayeredBuffer::Pixel(int x, int y) const
{
    // Outside the picture the answer is 0, the same as a transparent pixel.
    if (!m_pBits || x < 0 || y < 0 || x >= m_cx || y >= m_cy) return 0;
    ::GdiFlush();
    return m_pBits[(size_t)y * m_cx + x];
}

void CLayeredBuffer::Clear()
{
    if (!m_pBits) return;
    ::GdiFlush();
    memset(m_pBits, 0, (size_t)m_cx * m_cy * sizeof(DWORD));
}

void CLayeredBuffer::FillRect(const RECT& rc, COLORREF cr, BYTE alpha)
{
    if (!m_pBits) return;
    const int left = rc.left < 0 ? 0 : rc.left;
    const int top = rc.top < 0 ? 0 : rc.top;
    const int right = rc.right > m_cx ? m_cx : rc.right;
    const int bottom = rc.bottom > m_cy ? m_cy : rc.bottom;
    // Colours are stored premultiplied, as AC_SRC_ALPHA in Update expects: red 200 at alpha 128 is
    // stored as 100.
    const DWORD r = GetRValue(cr) * alpha / 255, g = GetGValue(cr) * alpha / 255, b = GetBValue(cr) * alpha / 255;
    const DWORD value = ((DWORD)alpha << 24) | (r << 16) | (g << 8) | b;
    ::GdiFlush();
    for (int y = top; y < bottom; y++) {
        DWORD* pRow = m_pBits + (size_t)y * m_cx;
        for (int x = left; x < right; x++) pRow[x] = value;
    }
}

void CLayeredBuffer::BeginGdi()
{
    if (!m_pBits) return;
    ::GdiFlush();
    DWORD* p = m_pBits;
    DWORD* const pEnd = m_pBits + (size_t)m_cx * m_cy;
    for (; p != pEnd; ++p) {
        if ((*p >> 24) == 0) *p = kUntouched;
    }
}

void CLayeredBuffer::EndGdi()
{
    if (!m_pBits) return;
    ::GdiFlush();
    DWORD* p = m_pBits;
    DWORD* const pEnd = m_pBits + (size_t)m_cx * m_cy;
    for (; p != pEnd; ++p) {
        // Marked pixels that GDI left alone become transparent again, and those it drew become
        // opaque: 0x00FF0000 turns into 0xFFFF0000. Pixels with any other alpha stay as they are.
        if (*p == kUntouched) {
            *p = 0;
        } else if ((*p >> 24) == 0) {
            *p |= 0xFF000000;
        }
    }
}

BOOL CLayeredBuffer::Update(HWND hWnd, const POINT* pptDst, BYTE bAlpha) const
{
    if (!hWnd || !m_hDC) return FALSE;
    ::GdiFlush();
    SIZE size = {m_cx, m_cy};
    POINT ptSrc = {0, 0};
    // bAlpha fades the whole picture on top of each pixel's own alpha; 255 leaves that unchanged.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, bAlpha, AC_SRC_ALPHA};
    // A null pptDst keeps the window where it is.
    return ::UpdateLayeredWindow(hWnd, nullptr, const_cast<POINT*>(pptDst), &size, m_hDC, &ptSrc, 0, &blend, ULW_ALPHA);
}
