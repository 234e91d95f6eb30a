// The skinned-window kit: the layered buffer after GDI drawing, windows
// shaped from their picture, and the skinned face drawn from the pictures.
#include "LayeredBuffer.h"
#include "LayeredShot.h"
#include "Pictova.h"
#include "SkinFace.h"
#include "TestSupport.h"
#include "WindowShape.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// The colour that ShapeWindowFromImage is expected to cut out of the window.
const COLORREF kMagenta = RGB(255, 0, 255);

// A 32-bit bitmap whose pixels come from colour(x, y).
template <class F>
HBITMAP MakeBitmap(int w, int h, F colour)
{
    // Top-down layout puts row y at offset y * w in the pixel memory, with no flipping.
    BITMAPINFO bi = testsupport::TopDown32(w, h);
    void* pv = nullptr;
    // The pixel memory belongs to the bitmap and goes with it. The caller must release the
    // returned handle with DeleteObject.
    HBITMAP hbm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    if (!hbm) return nullptr;
    DWORD* p = static_cast<DWORD*>(pv);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF c = colour(x, y);
            // A COLORREF holds red in its lowest byte while a 32-bit DIB holds blue there, so the
            // channels are swapped: RGB(10, 120, 200) is stored as 0x000A78C8.
            p[y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    return hbm;
}

// Pixels of a bitmap as 0x00RRGGBB, top row first.
std::vector<DWORD> PixelsOf(HBITMAP hbm, int w, int h)
{
    BITMAPINFO bi = testsupport::TopDown32(w, h);
    std::vector<DWORD> px((size_t)w * h);
    HDC hDC = CreateCompatibleDC(nullptr);
    // GetDIBits requires that the bitmap is not selected into a device context, so callers must
    // deselect it before they come here.
    GetDIBits(hDC, hbm, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(hDC);
    // The top byte carries no colour and may differ between two bitmaps that look alike, so it is
    // cleared before any comparison.
    for (DWORD& p : px) p &= 0x00FFFFFF;
    return px;
}

// The window is created without WS_VISIBLE and stays hidden unless something shows it.
HWND MakePopup(DWORD dwExStyle, int x, int y, int w, int h)
{
    return CreateWindowExA(dwExStyle | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Text as a widget face draws it: bold Korean, smoothed, no background.
void DrawText(HDC hDC, int nHeight, COLORREF cr, int x, int y, const char* pszText)
{
    HFONT hFont = CreateFontA(nHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "굴림");
    {
        // The inner block ends the guard before DeleteObject runs, because a font must not be
        // deleted while it is still selected.
        CSelectGuard keepFont(hDC, hFont);
        SetBkMode(hDC, TRANSPARENT);
        SetTextColor(hDC, cr);
        TextOutA(hDC, x, y, pszText, (int)strlen(pszText));
    }
    DeleteObject(hFont);
}

}  // namespace

// Black text is the case a fix-up that looks for colour would miss: GDI
// writes 0x00000000 there, exactly what a transparent pixel holds.
TEST(LayeredBuffer, WhatGdiDrewIsOpaqueAndEverythingElseKeepsItsAlpha)
{
    // A new buffer is expected to be fully transparent; the left half relies on this, as nothing
    // fills it.
    CLayeredBuffer buffer;
    ASSERT_TRUE(buffer.Create(160, 40));
    // Colour is stored multiplied by alpha: white at 128 becomes 0x80 in each channel, hence the
    // 0x80808080 expected below.
    buffer.FillRect(CRect(80, 0, 160, 40), RGB(255, 255, 255), 128);

    // GDI drawing has to happen between BeginGdi and EndGdi, since GDI does not set alpha itself.
    // The checks below read the pixels after EndGdi.
    buffer.BeginGdi();
    DrawText(buffer.GetDC(), 20, RGB(0, 0, 0), 4, 6, "가나다 ABC 123");
    HPEN hPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    {
        CSelectGuard keepPen(buffer.GetDC(), hPen);
        MoveToEx(buffer.GetDC(), 0, 36, nullptr);
        // LineTo leaves out its end point. Ending at 160, one past the last column, lets the line
        // cover columns 0 to 159.
        LineTo(buffer.GetDC(), 160, 36);
    }
    DeleteObject(hPen);
    buffer.EndGdi();

    // The line is on row 36 counted from the top: the buffer is top-down.
    for (int x = 0; x < 160; x++) ASSERT_EQ(0xFFFF0000u, buffer.Pixel(x, 36)) << x;
    // Rows GDI never reached keep what they were.
    for (int x = 0; x < 160; x++) {
        ASSERT_EQ(x < 80 ? 0u : 0x80808080u, buffer.Pixel(x, 0)) << x;
        ASSERT_EQ(x < 80 ? 0u : 0x80808080u, buffer.Pixel(x, 39)) << x;
    }
    // Text pixels are opaque on both halves; no mark is left behind.
    int nOpaqueLeft = 0, nOpaqueRight = 0;
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 160; x++) {
            const DWORD p = buffer.Pixel(x, y);
            const DWORD a = p >> 24;
            // Three alphas are allowed: untouched, half filled and drawn by GDI. Any other value
            // would mean that the smoothing of the glyph edges or some marking had leaked into the
            // alpha.
            ASSERT_TRUE(a == 0 || a == 128 || a == 255) << x << "," << y << " " << std::hex << p;
            // With colour multiplied by alpha, a fully transparent pixel must be zero in its
            // colour as well.
            if (a == 0) {
                ASSERT_EQ(0u, p) << x << "," << y;
            }
            // Row 36 holds the red line, which is opaque across the whole width and would satisfy
            // the counts without any text.
            if (y < 36 && a == 255) ++(x < 80 ? nOpaqueLeft : nOpaqueRight);
        }
    }
    // A low bound that shows text was drawn without depending on the exact glyph shapes.
    EXPECT_GT(nOpaqueLeft, 20);
    EXPECT_GT(nOpaqueRight, 20);
}

TEST(LayeredBuffer, HandsItsBitmapToALayeredWindow)
{
    // The window starts at 10 by 10, so the size checked after Update can only come from the
    // buffer.
    HWND hWnd = MakePopup(WS_EX_LAYERED, 40, 40, 10, 10);
    ASSERT_NE(nullptr, hWnd);
    CLayeredBuffer buffer;
    ASSERT_TRUE(buffer.Create(220, 64));
    buffer.FillRect(CRect(0, 0, 220, 64), RGB(40, 60, 90), 160);
    // An opaque panel set in by 8 pixels leaves a half-transparent border of the first fill around
    // it.
    buffer.FillRect(CRect(8, 8, 212, 56), RGB(250, 250, 250), 255);
    buffer.BeginGdi();
    DrawText(buffer.GetDC(), 16, RGB(20, 20, 20), 16, 22, "연결 시간 01:23:45");
    buffer.EndGdi();

    POINT pt = {40, 40};
    EXPECT_TRUE(buffer.Update(hWnd, &pt, 255));
    RECT rc;
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(220, rc.right - rc.left);
    EXPECT_EQ(64, rc.bottom - rc.top);
    EXPECT_TRUE(testsupport::SaveLayeredBitmap(buffer.GetBitmap(), "layered-buffer.png"));
    DestroyWindow(hWnd);
}

// Zero width, zero height and a negative width must be refused. Afterwards the drawing calls run
// on a buffer with no bitmap and no device context, and they must simply do nothing.
TEST(LayeredBuffer, NoBufferWithoutAPositiveSize)
{
    const SIZE cases[] = {{0, 10}, {10, 0}, {-4, 4}};
    for (const SIZE& c : cases) {
        CLayeredBuffer buffer;
        EXPECT_FALSE(buffer.Create(c.cx, c.cy)) << c.cx << "x" << c.cy;
        EXPECT_EQ(nullptr, buffer.Bits());
        EXPECT_EQ(nullptr, buffer.GetDC());
        EXPECT_FALSE(buffer.Update(GetDesktopWindow(), nullptr, 255));
        buffer.BeginGdi();
        buffer.EndGdi();
        buffer.FillRect(CRect(0, 0, 5, 5), RGB(1, 2, 3), 255);
    }
}

TEST(WindowShape, WindowTakesThePictureSizeAndItsNonKeyPixels)
{
    // Magenta first column and bottom-right pixel.
    HBITMAP hbm = MakeBitmap(
        30, 20, [](int x, int y) { return (x == 0 || (x == 29 && y == 19)) ? kMagenta : RGB(10, 120, 200); });
    ASSERT_NE(nullptr, hbm);
    HWND hWnd = MakePopup(0, 50, 60, 100, 100);
    ASSERT_NE(nullptr, hWnd);
    ASSERT_TRUE(ShapeWindowFromImage(hWnd, hbm));
    RECT rc;
    GetWindowRect(hWnd, &rc);
    // The window goes from 100 by 100 to the 30 by 20 of the picture while its corner stays at
    // (50, 60), which gives the far corner (80, 80).
    EXPECT_EQ(CRect(50, 60, 80, 80), CRect(rc));
    // GetWindowRgn copies into a region that already exists, so an empty one is made first.
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(hWnd, hRgn));
    const struct {
        int x, y;
        // The points come in neighbouring pairs on either side of a key pixel, such as (0, 5)
        // outside and (1, 5) inside. The last one, (30, 5), lies past the right edge.
        BOOL bInside;
    } points[] = {{0, 5, FALSE}, {1, 5, TRUE}, {29, 19, FALSE}, {28, 19, TRUE}, {29, 18, TRUE}, {30, 5, FALSE}};
    for (const auto& p : points) EXPECT_EQ(p.bInside, PtInRegion(hRgn, p.x, p.y)) << p.x << "," << p.y;
    DeleteObject(hRgn);

    // No picture, no window: nothing changes.
    EXPECT_FALSE(ShapeWindowFromImage(hWnd, nullptr));
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(CRect(50, 60, 80, 80), CRect(rc));
    EXPECT_FALSE(ShapeWindowFromImage(nullptr, hbm));
    DestroyWindow(hWnd);
    // The test still deletes the picture itself, so shaping the window must not have taken it
    // over.
    DeleteObject(hbm);
}

TEST(SkinFace, DrawsTheBackgroundPictureUnderItsTitle)
{
    const int kBack = 1151;
    HBITMAP hBack = LoadImageResource(kBack);
    ASSERT_NE(nullptr, hBack);
    const SIZE size = BitmapSize(hBack);
    const std::vector<DWORD> expected = PixelsOf(hBack, size.cx, size.cy);
    DeleteObject(hBack);

    // The target starts out green, so a part that the face fails to paint shows up as a difference
    // from the picture.
    HBITMAP hTarget = MakeBitmap(size.cx, size.cy, [](int, int) { return RGB(0, 255, 0); });
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hTarget);
    CSkinFace face(kBack);
    const RECT rcTitle = {8, 7, 200, 30};
    face.SetTitle("제목 Title", rcTitle);
    face.Draw(hDC, CRect(0, 0, size.cx, size.cy));
    // The target is taken out of the device context first, as PixelsOf needs it unselected.
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    const std::vector<DWORD> drawn = PixelsOf(hTarget, size.cx, size.cy);
    DeleteObject(hTarget);

    int nTitle = 0;
    for (int y = 0; y < size.cy; y++) {
        for (int x = 0; x < size.cx; x++) {
            const size_t i = (size_t)y * size.cx + x;
            // PtInRect leaves out the right and bottom edges, so the title area is columns 8 to
            // 199 and rows 7 to 29.
            const bool bInTitle = PtInRect(&rcTitle, POINT{x, y});
            if (!bInTitle) {
                // Outside the title the face must match the picture exactly. Inside, differing
                // pixels are merely counted, as evidence that text was drawn over it.
                ASSERT_EQ(expected[i], drawn[i]) << x << "," << y;
            } else if (expected[i] != drawn[i]) {
                ++nTitle;
            }
        }
    }
    EXPECT_GT(nTitle, 20);
}
