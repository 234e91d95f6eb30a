// Small bitmaps of known shape for the skin tests.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <vector>

namespace skintest {

const COLORREF kMagenta = RGB(255, 0, 255);

// A DIB section of that depth (8, 16 for 5-6-5, 15 for 5-5-5, 24, 32) whose
// pixel (x, y), top row first, has colour(x, y). An 8-bit section gets a
// palette of every colour the function returns (at most 256).
HBITMAP MakeBitmap(int nBits, int w, int h, const std::function<COLORREF(int, int)>& colour);

// A 32-bit top-down section selected into a memory DC, for pixel checks.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_hDC; }
    COLORREF At(int x, int y) const;
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    int m_w, m_h;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
};

// A visible top-level window painted in one colour that records the
// notifications its children post to it.
class TestParent {
public:
    struct Note {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    TestParent(int x, int y, int w, int h, COLORREF back);
    ~TestParent();
    TestParent(const TestParent&) = delete;
    TestParent& operator=(const TestParent&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    const std::vector<Note>& Notes() const { return m_notes; }
    void Clear() { m_notes.clear(); }
    size_t Count(UINT msg) const;
    // Pumps until a note of that kind arrived.
    bool WaitFor(UINT msg, DWORD timeoutMs);

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hWnd;
    HBRUSH m_hBrush;
    std::vector<Note> m_notes;
};

// What the screen shows at a point (the window must be on top).
COLORREF ScreenPixel(int x, int y);
// Screen point of a window's client point.
POINT ClientToScreenPt(HWND hWnd, int x, int y);
// A real pointer click through the input queue at a screen point.
void ClickAt(POINT pt, bool right = false);
void MoveMouseTo(POINT pt);
// Paints the window now and pumps until the screen shows all of its client
// area as painted. On a Wine virtual desktop what a window paints reaches the
// screen only once its thread handles messages again, so a screen read
// straight after UpdateWindow can see the old picture.
bool ShowOnScreen(HWND hWnd, DWORD timeoutMs = 2000);
// Saves what the screen shows of the window as a BMP in the artifact folder.
bool SaveScreenOf(HWND hWnd, const char* fileName);

}  // namespace skintest
