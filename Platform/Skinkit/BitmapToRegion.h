// The window region of a bitmap: every pixel that is not the key colour.
#pragma once
#include "Wcl.h"

// The caller owns the region (normally it goes to SetWindowRgn); NULL when it
// cannot be made.
HRGN BitmapToRegion(HBITMAP hBitmap, COLORREF crKey);
