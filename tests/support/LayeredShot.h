// Pictures of per-pixel-alpha windows. Without a compositor the screen never
// shows the blend, so the test looks at the bitmap the window hands to
// UpdateLayeredWindow and saves that, laid over a checkerboard so what is
// transparent shows as such.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace testsupport {

// The header of a 32-bit top-down bitmap (row 0 is the top row) of that size.
BITMAPINFO TopDown32(int w, int h);

// hBitmap: a 32-bit bitmap with premultiplied alpha. Written into the
// artifact folder as a bitmap file (a name ending in .png gets .bmp, which
// scripts/test turns into a PNG). false when it is no 32-bit bitmap.
bool SaveLayeredBitmap(HBITMAP hBitmap, const std::string& fileName);

}  // namespace testsupport
