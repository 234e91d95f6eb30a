// GDI wrappers: who owns a handle, and selections that are undone.
#include "Wcl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// GetObjectType answers 0 for a handle GDI no longer knows, so this tells a deleted object from a
// live one. A null handle counts as not live without asking GDI.
bool IsLive(HGDIOBJ h)
{
    return h && ::GetObjectType(h) != 0;
}

TEST(GdiOwnership, AttachTakesDetachGivesBack)
{
    // One bitmap for each way a handle can leave a wrapper: kept is detached, owned stays attached
    // until the destructor runs, and replaced is pushed out by a second Attach.
    HBITMAP kept = ::CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP owned = ::CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP replaced = ::CreateBitmap(4, 4, 1, 32, nullptr);
    {
        CBitmap a, b;
        EXPECT_TRUE(a.Attach(kept));
        EXPECT_EQ(kept, a.Detach());
        EXPECT_TRUE(b.Attach(replaced));
        EXPECT_TRUE(b.Attach(owned));  // the handle it held before is its to delete
        // Asked while b still exists, so the deletion can only have come from the second Attach
        // and not from the destructor.
        EXPECT_FALSE(IsLive(replaced));
    }
    EXPECT_TRUE(IsLive(kept)) << "a detached handle belongs to the caller again";
    EXPECT_FALSE(IsLive(owned)) << "an attached handle goes with its object";
    ::DeleteObject(kept);
}

TEST(GdiOwnership, FromHandleWrappersNeverDelete)
{
    HBRUSH brushes[40];
    for (HBRUSH& b : brushes) b = ::CreateSolidBrush(RGB(1, 2, 3));
    // More wrappers than the pool holds, so that slots are reused.
    for (HBRUSH b : brushes) {
        // The wrapper is used within its own turn and not kept, because a later FromHandle may
        // reuse its slot for another brush.
        CBrush* w = CBrush::FromHandle(b);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(b, w->m_hObject);
    }
    // Reusing a slot must drop the old handle without deleting it. The brushes were made by the
    // test, so the test deletes them.
    for (HBRUSH b : brushes) {
        EXPECT_TRUE(IsLive(b));
        ::DeleteObject(b);
    }
    EXPECT_EQ(nullptr, CBrush::FromHandle(nullptr));
}

TEST(GdiOwnership, CreatedObjectsAreDeletedWithTheirWrapper)
{
    // Declared outside the block, so that the raw handles can still be asked about after the
    // wrappers are gone.
    HGDIOBJ handles[5];
    {
        CBrush brush(RGB(1, 1, 1));
        CPen pen(PS_SOLID, 1, RGB(2, 2, 2));
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, "굴림"));
        CRgn rgn;
        ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 5, 5));
        CDC screen;
        // The screen DC is borrowed and has to go back through ReleaseDC. It is therefore detached
        // before the end of the block, or the CDC destructor would treat it as its own.
        screen.Attach(::GetDC(nullptr));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 3, 3));
        ::ReleaseDC(nullptr, screen.Detach());
        // The index printed on failure follows this order: 0 brush, 1 pen, 2 font, 3 region, 4
        // bitmap.
        HGDIOBJ all[] = {brush.m_hObject, pen.m_hObject, font.m_hObject, rgn.m_hObject, bmp.m_hObject};
        for (int i = 0; i < 5; ++i) {
            handles[i] = all[i];
            EXPECT_TRUE(IsLive(handles[i])) << i;
        }
    }
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(IsLive(handles[i])) << i;
}

// Nested selections hand back, in turn, exactly what was selected before.
template <class T>
void CheckNestedSelect(CDC& dc, T& first, T& second, UINT kind)
{
    // GDI itself is asked for the current object, so the wrappers' answers are held against
    // something they do not control.
    HGDIOBJ original = ::GetCurrentObject(dc.m_hDC, kind);
    T* beforeFirst = dc.SelectObject(&first);
    ASSERT_NE(nullptr, beforeFirst);
    EXPECT_EQ(original, beforeFirst->m_hObject);
    T* beforeSecond = dc.SelectObject(&second);
    EXPECT_EQ(&first, beforeSecond) << "the caller's own object comes back";
    // Both answers are needed until the end. If the second call reused the wrapper of the first,
    // the last SelectObject would put back the wrong object.
    EXPECT_EQ(original, beforeFirst->m_hObject) << "an earlier answer is not overwritten";
    dc.SelectObject(beforeSecond);
    EXPECT_EQ(first.m_hObject, ::GetCurrentObject(dc.m_hDC, kind));
    dc.SelectObject(beforeFirst);
    EXPECT_EQ(original, ::GetCurrentObject(dc.m_hDC, kind));
}

TEST(GdiSelect, NestedSelectionsRestoreEachKind)
{
    // Declared first and so destroyed last: the objects go while the DC still exists, which works
    // because the checks leave the original objects selected.
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap b1, b2;
    // One plane and one bit per pixel: a monochrome bitmap can be selected into a memory DC
    // whatever the screen's colour format is.
    ASSERT_TRUE(b1.CreateBitmap(2, 2, 1, 1, nullptr));
    ASSERT_TRUE(b2.CreateBitmap(2, 2, 1, 1, nullptr));
    CBrush r1(RGB(1, 0, 0)), r2(RGB(2, 0, 0));
    CPen p1(PS_SOLID, 1, 0), p2(PS_DASH, 1, 0);
    CFont f1, f2;
    ASSERT_TRUE(f1.CreatePointFont(90, "굴림"));
    ASSERT_TRUE(f2.CreatePointFont(120, "굴림"));
    {
        SCOPED_TRACE("bitmap");
        CheckNestedSelect(mem, b1, b2, OBJ_BITMAP);
    }
    {
        SCOPED_TRACE("brush");
        CheckNestedSelect(mem, r1, r2, OBJ_BRUSH);
    }
    {
        SCOPED_TRACE("pen");
        CheckNestedSelect(mem, p1, p2, OBJ_PEN);
    }
    {
        SCOPED_TRACE("font");
        CheckNestedSelect(mem, f1, f2, OBJ_FONT);
    }
    // Nothing is left selected, so every object can really be deleted.
    EXPECT_TRUE(b1.DeleteObject());
    EXPECT_TRUE(b2.DeleteObject());
}

TEST(GdiSelect, GuardSelectsForOneScope)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    HGDIOBJ original = ::GetCurrentObject(mem.m_hDC, OBJ_BITMAP);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 32, nullptr));
    {
        CSelectGuard guard(&mem, &bmp);
        EXPECT_EQ(original, guard.Old());
        EXPECT_EQ(bmp.m_hObject, ::GetCurrentObject(mem.m_hDC, OBJ_BITMAP));
        // Drawing lands in bmp because it is the selected bitmap. Pixel (3, 3) lies inside the 8
        // by 8 fill, and 32 bits per pixel keep the blue exact.
        mem.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
        EXPECT_EQ(RGB(0, 0, 255), mem.GetPixel(3, 3));
    }
    EXPECT_EQ(original, ::GetCurrentObject(mem.m_hDC, OBJ_BITMAP));
    // A bitmap cannot be deleted while it is selected into a DC, so success here also shows that
    // the guard let go of it.
    EXPECT_TRUE(bmp.DeleteObject());
}

TEST(GdiDc, MemoryDcIsDeletedButAttachedScreenDcIsGivenBack)
{
    HDC created;
    {
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
        created = mem.m_hDC;
        EXPECT_EQ(OBJ_MEMDC, ::GetObjectType(created));
    }
    EXPECT_EQ(0u, ::GetObjectType(created));

    // FromHandle does not take ownership, so the test that called GetDC also has to release the
    // DC. The result 1 shows that the handle was still good at that point.
    CDC* wrapper = CDC::FromHandle(::GetDC(nullptr));
    ASSERT_NE(nullptr, wrapper);
    HDC screen = wrapper->m_hDC;
    EXPECT_EQ(1, ::ReleaseDC(nullptr, screen));
}

TEST(GdiRgn, CombineAndHitTest)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateEllipticRgn(20, 0, 30, 10));
    // CombineRgn writes into a region that exists already. An empty one will do, since its content
    // is replaced.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The rectangle ends at x = 10 and the ellipse starts at x = 20, so the union has two separate
    // parts and is complex. The point (15, 5) below falls in the gap.
    EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
    EXPECT_TRUE(both.PtInRegion(5, 5));
    EXPECT_TRUE(both.PtInRegion(CPoint(25, 5)));
    EXPECT_FALSE(both.PtInRegion(15, 5));
    CRgn unmade;
    EXPECT_EQ(ERROR, unmade.CombineRgn(&a, &b, RGN_OR)) << "combining needs an existing target";
}

TEST(GdiWindowDc, GetDcReleaseDcAndTextExtent)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "dc", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
    CDC* pDC = w.GetDC();
    ASSERT_NE(nullptr, pDC);
    CSize wide = pDC->GetTextExtent(CString("WWWW"));
    CSize narrow = pDC->GetTextExtent("i", 1);
    // Widths depend on the font the DC starts with, so the two are compared with each other and
    // not with fixed numbers.
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_EQ(1, w.ReleaseDC(pDC));
}

}  // namespace
