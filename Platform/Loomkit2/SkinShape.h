// The library's own shaping of skinned windows (not exported).
#pragma once
#include "Wcl.h"

namespace loomkit2 {

// Region of the pixels of hBitmap that are not crKey, or NULL.
HRGN RegionOfBitmap(HBITMAP hBitmap, COLORREF crKey);
SIZE BitmapSize(HBITMAP hBitmap);

}  // namespace loomkit2
