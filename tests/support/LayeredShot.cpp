/*
 * Turns a 32-bit bitmap with premultiplied alpha into an opaque 24-bit bitmap file. The pixels are
 * read top row first through the header from TopDown32, blended over a checkerboard into a
 * bottom-up buffer and written behind the two file headers. The file is opened only after the
 * pixels have been read, so a rejected bitmap leaves none behind.
 */
#include "LayeredShot.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "TestSupport.h"

namespace testsupport {

BITMAPINFO TopDown32(int w, int h)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // The minus sign is how GDI marks a top-down bitmap. SaveLayeredBitmap flips the rows itself,
    // so a positive height would turn its picture upside down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

bool SaveLayeredBitmap(HBITMAP hBitmap, const std::string& fileName)
{
    BITMAP bm;
    if (!hBitmap || GetObjectA(hBitmap, sizeof(bm), &bm) != sizeof(bm) || bm.bmBitsPixel != 32) return false;
    const int w = bm.bmWidth;
    const int h = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    if (w <= 0 || h <= 0) return false;

    BITMAPINFO bi = TopDown32(w, h);
    std::vector<DWORD> pixels((size_t)w * h);
    HDC hDC = CreateCompatibleDC(nullptr);
    GdiFlush();
    const int rows = GetDIBits(hDC, hBitmap, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(hDC);
    if (rows != h) return false;

    // Bottom-up 24-bit rows, each pixel blended over an 8-pixel checkerboard.
    const DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    // Rows are padded to a multiple of 4 bytes: w = 5 needs 15 bytes and gets a stride of 16.
    std::vector<BYTE> out((size_t)stride * h, 0);
    for (int y = 0; y < h; y++) {
        BYTE* pRow = out.data() + (size_t)(h - 1 - y) * stride;
        for (int x = 0; x < w; x++) {
            const DWORD p = pixels[(size_t)y * w + x];
            const int a = (int)(p >> 24);
            const int board = ((x / 8 + y / 8) & 1) ? 0xCC : 0xFF;
            // The colours are already multiplied by alpha, so only the board is scaled: alpha 128
            // over 0xCC leaves 204 * 127 / 255 = 101 to add.
            const int under = board * (255 - a) / 255;
            // Clamped because a colour larger than its alpha allows would wrap around in a byte.
            pRow[x * 3 + 0] = (BYTE)((int)(p & 0xFF) + under > 255 ? 255 : (int)(p & 0xFF) + under);
            pRow[x * 3 + 1] = (BYTE)((int)((p >> 8) & 0xFF) + under > 255 ? 255 : (int)((p >> 8) & 0xFF) + under);
            pRow[x * 3 + 2] = (BYTE)((int)((p >> 16) & 0xFF) + under > 255 ? 255 : (int)((p >> 16) & 0xFF) + under);
        }
    }

    std::string name = fileName;
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".png") == 0) {
        name.replace(name.size() - 4, 4, ".bmp");
    }
    FILE* f = fopen((ArtifactDir() + "\\" + name).c_str(), "wb");
    if (!f) return false;
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = (DWORD)out.size();
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    const bool ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&ih, sizeof(ih), 1, f) == 1 &&
                    fwrite(out.data(), out.size(), 1, f) == 1;
    fclose(f);
    return ok;
}

}  // namespace testsupport
