// The image library's pictures and drawing modes, and bitmap-shaped regions.
#include "BitmapToRegion.h"
#include "Pictova.h"
#include "PictovaIds.h"
#include "SkinTestBitmaps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using skintest::Canvas;
using skintest::kMagenta;
using skintest::MakeBitmap;

namespace {

const COLORREF kBack = RGB(10, 20, 30);
const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kBlue = RGB(0, 0, 200);

// 4 x 4: a red left half and a blue right half, with magenta in the corner
// pixel (0, 0) and at (3, 3).
COLORREF Pattern(int x, int y)
{
    if ((x == 0 && y == 0) || (x == 3 && y == 3)) return kMagenta;
    return x < 2 ? kRed : kBlue;
}

SIZE BitmapSize(HBITMAP hbm)
{
    BITMAP bm = {};
    GetObjectA(hbm, sizeof(bm), &bm);
    SIZE s = {bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight};
    return s;
}

}  // namespace

// The size read from a picture's header, which spares decoding it, is the
// size of the decoded bitmap.
TEST(PictovaResources, PicturesLoadAtTheirTableSize)
{
    struct Case {
        int id;
        int w;
        int h;
    } cases[] = {
        {IDB_MENU_TOP, 150, 6},
        {IDB_MENU_ROW, 150, 20},
        {IDB_STRIP_BACK_LEFT, 40, 40},
        {IDB_SAMPLE_BUTTON_NORMAL, 64, 22},
    };
    for (const Case& c : cases) {
        HBITMAP hbm = LoadImageResource(c.id);
        ASSERT_NE(nullptr, hbm) << c.id;
        SIZE s = BitmapSize(hbm);
        EXPECT_EQ(c.w, s.cx) << c.id;
        EXPECT_EQ(c.h, s.cy) << c.id;
        DeleteObject(hbm);
        SIZE header = {};
        EXPECT_TRUE(GetImageResourceSize(c.id, &header)) << c.id;
        EXPECT_EQ(c.w, header.cx) << c.id;
        EXPECT_EQ(c.h, header.cy) << c.id;
    }
    for (int id : {4242, 0, -5, 0x10000}) {
        EXPECT_EQ(nullptr, LoadImageResource(id)) << id;
        SIZE header = {7, 7};
        EXPECT_FALSE(GetImageResourceSize(id, &header)) << id;
        EXPECT_EQ(0, header.cx) << id;
        EXPECT_EQ(0, header.cy) << id;
    }
    EXPECT_FALSE(GetImageResourceSize(IDB_MENU_TOP, nullptr));
}

// Pictures are read from the library's file, not through its mapped image:
// what comes out is what the system's own loader makes of the same resource,
// row padding included (widths of 31, 40, 42, 260 and 410 pixels at 24 bits).
TEST(PictovaResources, PicturesReadFromTheFileMatchTheSystemLoader)
{
    for (int id : {IDB_STRIP_BACK_LEFT, IDB_MORE_LEFT_NORMAL, IDB_BAR_SIGNAL_LEFT_4, IDB_BAR_MENU_LEFT_NORMAL,
                   IDB_POPUP_BACK, IDB_FLOAT_BACK}) {
        SCOPED_TRACE(id);
        HBITMAP mine = LoadImageResource(id);
        HBITMAP system = (HBITMAP)LoadImageA(PictovaGetModule(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                             LR_CREATEDIBSECTION);
        ASSERT_NE(nullptr, mine);
        ASSERT_NE(nullptr, system);
        DIBSECTION a = {}, b = {};
        ASSERT_EQ((int)sizeof(a), GetObjectA(mine, sizeof(a), &a));
        ASSERT_EQ((int)sizeof(b), GetObjectA(system, sizeof(b), &b));
        EXPECT_EQ(b.dsBm.bmWidth, a.dsBm.bmWidth);
        EXPECT_EQ(b.dsBm.bmHeight, a.dsBm.bmHeight);
        EXPECT_EQ(b.dsBm.bmBitsPixel, a.dsBm.bmBitsPixel);
        ASSERT_EQ(b.dsBm.bmWidthBytes, a.dsBm.bmWidthBytes);
        const size_t cb = (size_t)a.dsBm.bmWidthBytes * (size_t)a.dsBm.bmHeight;
        EXPECT_EQ(0, memcmp(a.dsBm.bmBits, b.dsBm.bmBits, cb));
        DeleteObject(mine);
        DeleteObject(system);
    }
}

TEST(PictovaResources, IconCornersAreKeyColour)
{
    // The cut-out of a round icon is what a key-colour drawing leaves away.
    HBITMAP hbm = LoadImageResource(IDB_ICON_PLAY_NORMAL);
    ASSERT_NE(nullptr, hbm);
    Canvas canvas(24, 24, kBack);
    DrawImageWithHBITMAP(canvas.Dc(), hbm, CRect(0, 0, 24, 24), PICTOVA_NO_KEY, 0);
    EXPECT_EQ(kMagenta, canvas.At(0, 0));
    EXPECT_NE(kMagenta, canvas.At(12, 12));
    DeleteObject(hbm);
}

TEST(PictovaResources, FindImageResourceHandsOutAStreamAndOneBlockToFree)
{
    IStream* stream = nullptr;
    void* memory = nullptr;
    ASSERT_TRUE(FindImageResource(IDP_SAMPLE_BADGE, "PNG", &stream, memory));
    ASSERT_NE(nullptr, stream);
    ASSERT_NE(nullptr, memory);

    BYTE sig[8] = {};
    ULONG got = 0;
    ASSERT_EQ(S_OK, stream->Read(sig, sizeof(sig), &got));
    ASSERT_EQ(8u, got);
    const BYTE png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(0, memcmp(sig, png, 8));

    // Releasing the stream must leave the block alive for the caller.
    stream->Release();
    HGLOBAL h = (HGLOBAL)memory;
    EXPECT_GE(GlobalSize(h), 8u);
    EXPECT_EQ(1u, GlobalFlags(h) & GMEM_LOCKCOUNT);
    GlobalUnlock(h);
    EXPECT_EQ(nullptr, GlobalFree(h));  // NULL: freed, and only here

    struct Miss {
        UINT id;
        const char* type;
    } misses[] = {
        {4242, "PNG"},
        {IDP_SAMPLE_BADGE, "GIF"},
        {IDB_MENU_ROW, "PNG"},
        {0, "PNG"},
    };
    for (const Miss& m : misses) {
        stream = (IStream*)1;
        memory = (void*)1;
        EXPECT_FALSE(FindImageResource(m.id, m.type, &stream, memory)) << m.id << m.type;
        EXPECT_EQ(nullptr, stream);
        EXPECT_EQ(nullptr, memory);
    }
    EXPECT_FALSE(FindImageResource(IDP_SAMPLE_BADGE, "PNG", nullptr, memory));
}

TEST(PictovaDrawing, StretchWithoutKeyCoversTheRectangle)
{
    HBITMAP hbm = MakeBitmap(24, 4, 4, Pattern);
    Canvas canvas(12, 12, kBack);
    EXPECT_EQ(1, DrawImageWithHBITMAP(canvas.Dc(), hbm, CRect(2, 2, 10, 10), PICTOVA_NO_KEY, 1));
    // Each source pixel becomes 2 x 2; magenta is drawn like any colour.
    EXPECT_EQ(kMagenta, canvas.At(2, 2));
    EXPECT_EQ(kMagenta, canvas.At(3, 3));
    EXPECT_EQ(kRed, canvas.At(4, 2));
    EXPECT_EQ(kBlue, canvas.At(6, 2));
    EXPECT_EQ(kBlue, canvas.At(7, 7));
    EXPECT_EQ(kMagenta, canvas.At(9, 9));
    EXPECT_EQ(kBack, canvas.At(1, 1));
    EXPECT_EQ(kBack, canvas.At(10, 10));
    DeleteObject(hbm);
}

TEST(PictovaDrawing, NaturalSizeKeepsTheBitmapsOwnSize)
{
    HBITMAP hbm = MakeBitmap(24, 4, 4, Pattern);
    Canvas canvas(12, 12, kBack);
    // A rectangle larger than the bitmap: only the top-left 4 x 4 changes.
    EXPECT_EQ(1, DrawImageWithHBITMAP(canvas.Dc(), hbm, CRect(3, 5, 11, 11), PICTOVA_NO_KEY, 0));
    EXPECT_EQ(kMagenta, canvas.At(3, 5));
    EXPECT_EQ(kRed, canvas.At(4, 5));
    EXPECT_EQ(kBlue, canvas.At(5, 6));
    EXPECT_EQ(kMagenta, canvas.At(6, 8));
    EXPECT_EQ(kBack, canvas.At(7, 5));
    EXPECT_EQ(kBack, canvas.At(3, 9));
    DeleteObject(hbm);
}

TEST(PictovaDrawing, KeyColourPixelsAreNotDrawn)
{
    for (int bits : {24, 32, 16, 8}) {
        HBITMAP hbm = MakeBitmap(bits, 4, 4, Pattern);
        ASSERT_NE(nullptr, hbm) << bits;
        Canvas canvas(8, 8, kBack);
        EXPECT_EQ(1, DrawImageWithHBITMAP(canvas.Dc(), hbm, CRect(1, 1, 2, 2), 0xFF00FF, 0)) << bits;
        EXPECT_EQ(kBack, canvas.At(1, 1)) << bits;
        EXPECT_EQ(kBack, canvas.At(4, 4)) << bits;
        // 16 bits keep 5-6-5, so compare the strong channel only.
        EXPECT_GT(GetRValue(canvas.At(2, 1)), 150) << bits;
        EXPECT_GT(GetBValue(canvas.At(3, 1)), 150) << bits;
        EXPECT_GT(GetBValue(canvas.At(4, 3)), 150) << bits;
        EXPECT_EQ(kBack, canvas.At(5, 1)) << bits;
        DeleteObject(hbm);
    }
}

TEST(PictovaDrawing, NothingToDrawDrawsNothing)
{
    Canvas canvas(4, 4, kBack);
    HBITMAP hbm = MakeBitmap(24, 4, 4, Pattern);
    EXPECT_EQ(0, DrawImageWithHBITMAP(canvas.Dc(), (HBITMAP) nullptr, CRect(0, 0, 4, 4), PICTOVA_NO_KEY, 1));
    EXPECT_EQ(0, DrawImageWithHBITMAP((HDC) nullptr, hbm, CRect(0, 0, 4, 4), PICTOVA_NO_KEY, 1));
    // Stretching over an empty rectangle is nothing, not a flipped picture.
    EXPECT_EQ(0, DrawImageWithHBITMAP(canvas.Dc(), hbm, CRect(4, 4, 0, 0), PICTOVA_NO_KEY, 1));
    EXPECT_EQ(kBack, canvas.At(0, 0));
    EXPECT_EQ(kBack, canvas.At(3, 3));
    DeleteObject(hbm);
}

namespace {

// Every pixel of the region is a non-key pixel of the bitmap and back.
void ExpectRegionMatches(HRGN rgn, int w, int h, const std::function<COLORREF(int, int)>& c, const std::string& what)
{
    int mismatches = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if ((PtInRegion(rgn, x, y) != 0) != (c(x, y) != kMagenta)) mismatches++;
    EXPECT_EQ(0, mismatches) << what;
    EXPECT_FALSE(PtInRegion(rgn, w, 0)) << what;
    EXPECT_FALSE(PtInRegion(rgn, 0, h)) << what;
}

// A ring, key colour inside and outside: several runs per row, rows of
// different shapes and a top and bottom that differ, so a flipped scan shows.
COLORREF Ring(int x, int y)
{
    int dx = x - 9, dy = y - 6;
    int d2 = dx * dx + dy * dy;
    if (y == 0 && x < 4) return RGB(0, 128, 0);  // a mark in the top-left only
    return (d2 >= 9 && d2 <= 30) ? RGB(0, 128, 0) : kMagenta;
}

}  // namespace

TEST(BitmapToRegion, RegionIsTheNonKeyPixelsInEveryDepth)
{
    struct Case {
        int bits;
        const char* name;
    } cases[] = {
        {32, "32"}, {24, "24"}, {16, "16 (5-6-5)"}, {15, "16 (5-5-5)"}, {8, "8"},
    };
    for (const Case& c : cases) {
        HBITMAP hbm = MakeBitmap(c.bits, 19, 13, Ring);
        ASSERT_NE(nullptr, hbm) << c.name;
        HRGN rgn = BitmapToRegion(hbm, kMagenta);
        ASSERT_NE(nullptr, rgn) << c.name;
        ExpectRegionMatches(rgn, 19, 13, Ring, c.name);
        DeleteObject(rgn);
        DeleteObject(hbm);
    }
}

TEST(BitmapToRegion, AllKeyIsEmptyAndNoKeyIsOneRectanglePerRow)
{
    HBITMAP all = MakeBitmap(24, 7, 5, [](int, int) { return kMagenta; });
    HRGN rgn = BitmapToRegion(all, kMagenta);
    ASSERT_NE(nullptr, rgn);
    RECT box;
    EXPECT_EQ(NULLREGION, GetRgnBox(rgn, &box));
    DeleteObject(rgn);
    DeleteObject(all);

    HBITMAP none = MakeBitmap(24, 7, 5, [](int, int) { return kBlue; });
    rgn = BitmapToRegion(none, kMagenta);
    ASSERT_NE(nullptr, rgn);
    DWORD cb = GetRegionData(rgn, 0, nullptr);
    std::vector<BYTE> data(cb);
    ASSERT_EQ(cb, GetRegionData(rgn, cb, (RGNDATA*)data.data()));
    const RGNDATAHEADER* hdr = (const RGNDATAHEADER*)data.data();
    // The system may merge equal rows into one band; the area is what counts.
    EXPECT_EQ(SIMPLEREGION, GetRgnBox(rgn, &box));
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(0, box.top);
    EXPECT_EQ(7, box.right);
    EXPECT_EQ(5, box.bottom);
    EXPECT_GE(hdr->nCount, 1u);
    DeleteObject(rgn);
    DeleteObject(none);
}

TEST(BitmapToRegion, ManyRunsOutgrowTheFirstBlock)
{
    // A checkerboard has far more runs than rows, so the block must grow.
    auto checker = [](int x, int y) { return ((x + y) & 1) ? kMagenta : kRed; };
    HBITMAP hbm = MakeBitmap(32, 61, 45, checker);
    HRGN rgn = BitmapToRegion(hbm, kMagenta);
    ASSERT_NE(nullptr, rgn);
    ExpectRegionMatches(rgn, 61, 45, checker, "checker");
    DeleteObject(rgn);
    DeleteObject(hbm);
}

TEST(BitmapToRegion, KeyIsTheGivenColourAndBadInputGivesNull)
{
    // With red as the key, magenta is solid.
    HBITMAP hbm = MakeBitmap(24, 4, 4, Pattern);
    HRGN rgn = BitmapToRegion(hbm, kRed);
    ASSERT_NE(nullptr, rgn);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 1, 0));
    EXPECT_TRUE(PtInRegion(rgn, 2, 0));
    DeleteObject(rgn);
    DeleteObject(hbm);
    EXPECT_EQ(nullptr, BitmapToRegion(nullptr, kMagenta));
}
