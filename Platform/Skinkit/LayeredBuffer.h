// The back buffer of a per-pixel-alpha window: a 32-bit top-down DIB section
// with premultiplied alpha, selected into its own memory DC, handed whole to
// UpdateLayeredWindow on every change.
//
// GDI (text, lines, BitBlt of 24-bit pictures) writes colour but leaves the
// alpha byte at 0, which the blend would show as nothing. Wrap such drawing
// in BeginGdi()/EndGdi(): what GDI wrote becomes opaque, every pixel it did
// not touch keeps its alpha.
#pragma once
#include "Wcl.h"

class CLayeredBuffer {
public:
    CLayeredBuffer();
    ~CLayeredBuffer();
    CLayeredBuffer(const CLayeredBuffer&) = delete;
    CLayeredBuffer& operator=(const CLayeredBuffer&) = delete;

    // A fully transparent buffer of that size (any earlier one goes). FALSE
    // when the sizes are not positive or the system has no room.
    BOOL Create(int cx, int cy);
    void Destroy();

    HDC GetDC() const { return m_hDC; }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // Pixels as 0xAARRGGBB, premultiplied, top row first; NULL before Create.
    DWORD* Bits() const { return m_pBits; }
    DWORD Pixel(int x, int y) const;

    // Every pixel transparent again.
    void Clear();
    // Premultiplied fill of a rectangle (clipped to the buffer).
    void FillRect(const RECT& rc, COLORREF cr, BYTE alpha);

    // Marks the pixels GDI is about to draw over, so EndGdi tells its writes
    // from what was there.
    void BeginGdi();
    // What GDI wrote since BeginGdi becomes opaque; the marks go.
    void EndGdi();

    // Hands the buffer to UpdateLayeredWindow at pptDst (NULL: where the
    // window is), with the overall opacity bAlpha.
    BOOL Update(HWND hWnd, const POINT* pptDst, BYTE bAlpha) const;

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
    int m_cx;
    int m_cy;
};
