/*
 * Makes bitmaps with known pixels, records what a window is notified of, and compares what a
 * window painted with what the screen shows. Canvas is the common pixel store: the screen check
 * copies the window and the screen into one each and compares them point by point, and
 * ShowOnScreen repeats that while pumping messages. TestParent's window procedure fills the note
 * list that Count and WaitFor read, and posted messages get there only while the thread pumps.
 * Call ShowOnScreen before reading or saving the screen, or an older picture may be seen.
 */
#include "SkinTestBitmaps.h"

#include "DesktopInput.h"
#include "TestSupport.h"

#include <map>
#include <stdio.h>
#include <string>
#include <vector>

namespace skintest {

// For 8 bits the colour function runs twice per pixel, once for the palette and once for the
// pixels, so it must give the same answer both times. The caller owns the returned bitmap; a
// failed creation gives null.
HBITMAP MakeBitmap(int nBits, int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    // BITMAPINFO has room for a single colour entry, so the buffer is enlarged to hold a full
    // palette or the three channel masks.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFO* bi = (BITMAPINFO*)info.data();
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    // A negative height stores the top row first, so row y starts at stride * y.
    bi->bmiHeader.biHeight = -h;
    bi->bmiHeader.biPlanes = 1;
    // Windows has no depth of 15: a 16-bit section with BI_RGB is read as 5-5-5, and 5-6-5 needs
    // BI_BITFIELDS with explicit masks.
    bi->bmiHeader.biBitCount = (WORD)(nBits == 15 ? 16 : nBits);
    bi->bmiHeader.biCompression = nBits == 16 ? BI_BITFIELDS : BI_RGB;
    std::map<COLORREF, int> palette;
    if (nBits == 16) {
        DWORD* masks = (DWORD*)bi->bmiColors;
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        masks[2] = 0x001F;
    } else if (nBits == 8) {
        // The palette must be complete before CreateDIBSection, which takes the colour table from
        // this header. Colours get their index in the order they first appear.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                COLORREF c = colour(x, y);
                if (!palette.count(c)) {
                    int i = (int)palette.size();
                    palette[c] = i;
                    bi->bmiColors[i].rgbRed = GetRValue(c);
                    bi->bmiColors[i].rgbGreen = GetGValue(c);
                    bi->bmiColors[i].rgbBlue = GetBValue(c);
                }
            }
        bi->bmiHeader.biClrUsed = 256;
    }
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hbm) return nullptr;
    const int bpp = bi->bmiHeader.biBitCount;
    // Rows are padded to whole 32-bit words. A width of 5 at 24 bits needs 15 bytes and gets (120
    // + 31) / 32 * 4 = 16.
    const int stride = ((w * bpp + 31) / 32) * 4;
    for (int y = 0; y < h; y++) {
        BYTE* row = (BYTE*)bits + stride * y;
        for (int x = 0; x < w; x++) {
            COLORREF c = colour(x, y);
            BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            switch (nBits) {
            case 32:
                ((DWORD*)row)[x] = (DWORD)(r << 16 | g << 8 | b);
                break;
            case 24:
                row[x * 3] = b;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
                break;
            // The low bits of each channel are dropped: RGB(230, 120, 0) becomes 28, 30 and 0,
            // stored as 0xE3C0.
            case 16:
                ((WORD*)row)[x] = (WORD)((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                break;
            case 15:
                ((WORD*)row)[x] = (WORD)((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                break;
            case 8:
                row[x] = (BYTE)palette[c];
                break;
            }
        }
    }
    GdiFlush();
    return hbm;
}

Canvas::Canvas(int w, int h, COLORREF fill)
    : m_w(w), m_h(h), m_hDC(nullptr), m_hBitmap(nullptr), m_hOld(nullptr), m_pBits(nullptr)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_hBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pBits = (DWORD*)bits;
    m_hDC = CreateCompatibleDC(nullptr);
    m_hOld = SelectObject(m_hDC, m_hBitmap);
    // A COLORREF keeps red in its low byte while the section keeps blue there, so the channels are
    // swapped here and swapped back in At.
    for (int i = 0; i < w * h; i++)
        m_pBits[i] = (DWORD)(GetRValue(fill) << 16 | GetGValue(fill) << 8 | GetBValue(fill));
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(m_hDC, m_hOld);
    DeleteDC(m_hDC);
    DeleteObject(m_hBitmap);
}

COLORREF Canvas::At(int x, int y) const
{
    // GDI may batch drawing calls; the flush makes sure an earlier BitBlt has landed before the
    // memory is read. The point must lie inside the canvas.
    GdiFlush();
    DWORD p = m_pBits[y * m_w + x];
    return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

TestParent::TestParent(int x, int y, int w, int h, COLORREF back) : m_hWnd(nullptr), m_hBrush(CreateSolidBrush(back))
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "SkinTestParent";
        RegisterClassA(&wc);
        registered = true;
    }
    // Creating the window already sends messages to WndProc, which finds this object through the
    // last argument. The brush is made in the initialiser list so that it exists by then.
    m_hWnd = CreateWindowExA(WS_EX_TOPMOST, "SkinTestParent", "skin test", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr,
                             nullptr, GetModuleHandleA(nullptr), this);
    UpdateWindow(m_hWnd);
}

TestParent::~TestParent()
{
    if (m_hWnd) DestroyWindow(m_hWnd);
    DeleteObject(m_hBrush);
}

size_t TestParent::Count(UINT msg) const
{
    size_t n = 0;
    for (const Note& note : m_notes)
        if (note.msg == msg) n++;
    return n;
}

// Returns at once if such a note is already there, so call Clear before waiting for a second one.
bool TestParent::WaitFor(UINT msg, DWORD timeoutMs)
{
    return testsupport::PumpUntil([&] { return Count(msg) > 0; }, timeoutMs);
}

LRESULT CALLBACK TestParent::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Until this message stores the pointer, self is null and messages take the default path.
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
    }
    TestParent* self = (TestParent*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    if (self) {
        // Takes commands and the private range from WM_USER to 0x7FFF; a notification outside it
        // would not be recorded.
        if (msg == WM_COMMAND || (msg >= WM_USER && msg < 0x8000)) {
            self->m_notes.push_back({msg, wParam, lParam});
            return 0;
        }
        if (msg == WM_ERASEBKGND) {
            RECT rc;
            GetClientRect(hWnd, &rc);
            FillRect((HDC)wParam, &rc, self->m_hBrush);
            return 1;
        }
        // Tells the destructor that the window is already gone, so it is not destroyed twice.
        if (msg == WM_NCDESTROY) self->m_hWnd = nullptr;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

COLORREF ScreenPixel(int x, int y)
{
    HDC hdc = GetDC(nullptr);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(nullptr, hdc);
    return c;
}

POINT ClientToScreenPt(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    return pt;
}

void MoveMouseTo(POINT pt)
{
    testsupport::MoveCursor(pt, 50);
}

void ClickAt(POINT pt, bool right)
{
    MoveMouseTo(pt);
    testsupport::SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    // Lets the window handle the press before the release is sent.
    testsupport::PumpFor(30);
    testsupport::SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    testsupport::PumpFor(50);
}

// Whether the screen under the window's client area holds what the window
// itself holds there.
static bool ScreenMatches(HWND hWnd)
{
    RECT rc;
    // An empty client area never matches, so ShowOnScreen on such a window runs to its timeout and
    // returns false.
    if (!GetClientRect(hWnd, &rc) || rc.right <= 0 || rc.bottom <= 0) return false;
    const int w = rc.right, h = rc.bottom;
    const POINT origin = ClientToScreenPt(hWnd, 0, 0);
    Canvas own(w, h, RGB(0, 0, 0)), seen(w, h, RGB(0, 0, 0));
    HDC windowDc = GetDC(hWnd);
    BitBlt(own.Dc(), 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, windowDc);
    HDC screenDc = GetDC(nullptr);
    BitBlt(seen.Dc(), 0, 0, w, h, screenDc, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screenDc);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (own.At(x, y) != seen.At(x, y)) return false;
    return true;
}

bool ShowOnScreen(HWND hWnd, DWORD timeoutMs)
{
    UpdateWindow(hWnd);
    return testsupport::PumpUntil([hWnd] { return ScreenMatches(hWnd); }, timeoutMs);
}

bool SaveScreenOf(HWND hWnd, const char* fileName)
{
    RECT rc;
    if (!GetWindowRect(hWnd, &rc)) return false;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A positive height stores the bottom row first, as BMP files do, so the bits can be written
    // unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    GdiFlush();
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    // Rounds each row up to 4 bytes: 150 pixels take 450 bytes and are stored as 452.
    const DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + stride * (DWORD)h;
    bi.bmiHeader.biSizeImage = stride * (DWORD)h;
    std::string path = testsupport::ArtifactDir() + "\\" + fileName;
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = false;
    if (f) {
        ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f) == 1 &&
             fwrite(bits, stride * (DWORD)h, 1, f) == 1;
        fclose(f);
    }
    // The pixel memory belongs to the bitmap, so it is deleted only after the file is written.
    DeleteObject(bmp);
    return ok;
}

}  // namespace skintest
