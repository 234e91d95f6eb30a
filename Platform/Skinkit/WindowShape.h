// Windows shaped from their background picture: the window takes the
// picture's size and the region of its pixels that are not the key colour.
#pragma once
#include "Wcl.h"

// Magenta: what skinned windows and buttons cut away.
#define SKIN_KEY_COLOUR RGB(255, 0, 255)

// Width and height of a bitmap ({0, 0} for NULL or a handle that is no bitmap).
SIZE BitmapSize(HBITMAP hBitmap);

// Sizes hWnd to the picture (position and Z order unchanged) and gives it the
// region of the picture's pixels that are not crKey, redrawn at once; the
// window owns the region from then on. The caller keeps the bitmap. FALSE,
// and the window unchanged, when there is no window or picture; FALSE with
// the size already applied when no region could be made.
BOOL ShapeWindowFromImage(HWND hWnd, HBITMAP hBackground, COLORREF crKey = SKIN_KEY_COLOUR);
