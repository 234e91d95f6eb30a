// The skinned popup menu and the icon strip as real popup windows.
#include "Pictova.h"
#include "PictovaIds.h"
#include "SkinIconStrip.h"
#include "SkinPopupMenu.h"
#include "SkinTestBitmaps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using skintest::kMagenta;
using skintest::MakeBitmap;
using skintest::ShowOnScreen;
using skintest::TestParent;

namespace {

HBITMAP Solid(int w, int h, COLORREF c)
{
    return MakeBitmap(24, w, h, [c](int, int) { return c; });
}

// Counts the menus and strips that are gone, so a test sees the self-deletion.
int g_deleted = 0;

class TrackedMenu : public CSkinPopupMenu {
public:
    using CSkinPopupMenu::CSkinPopupMenu;
    // The destructor overrides a virtual one, so it also runs when the menu deletes itself through
    // its base class. The tests never delete a menu; they only read the counter.
    ~TrackedMenu() override { g_deleted++; }
};

class TrackedStrip : public CSkinIconStrip {
public:
    using CSkinIconStrip::CSkinIconStrip;
    ~TrackedStrip() override { g_deleted++; }
};

// Top 10, bottom 8, row 20 and separator 6 pixels high, 120 wide.
TrackedMenu* NewMenu()
{
    // Each part has its own height, and the tests add these up to find click points. The bitmaps
    // are 120 wide, yet a menu opened with placement 1 takes its width from the anchor, 150 in
    // these tests.
    return new TrackedMenu(Solid(120, 10, RGB(230, 120, 0)), Solid(120, 8, RGB(90, 90, 90)),
                           Solid(120, 20, RGB(255, 255, 255)), Solid(120, 20, RGB(1, 1, 1)), nullptr,
                           Solid(120, 6, RGB(200, 200, 255)), nullptr);
}

CRect WindowRect(HWND h)
{
    CRect rc;
    GetWindowRect(h, &rc);
    return rc;
}

RECT WorkArea()
{
    RECT rc;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// One owner for the suite: without a window manager every top-level window
// takes the display seconds to withdraw.
class SkinMenus : public testing::Test {
protected:
    // The owner stands at x 600 to 700, clear of the area from (100, 100) that the hover test
    // reads from the screen.
    static void SetUpTestSuite() { s_owner = new TestParent(600, 50, 100, 100, RGB(50, 50, 50)); }
    static void TearDownTestSuite()
    {
        delete s_owner;
        s_owner = nullptr;
    }
    // The window outlives each test, so notes left by an earlier one must go first. Otherwise a
    // stale WM_COMMAND would satisfy WaitFor at once or spoil a count of zero.
    SkinMenus() : owner(*s_owner)
    {
        owner.Clear();
        ownerWnd.Attach(owner.Hwnd());
        g_deleted = 0;
    }
    // A CWnd that still holds a handle destroys that window in its destructor. Detaching keeps the
    // shared owner alive for the next test.
    ~SkinMenus() override { ownerWnd.Detach(); }
    static TestParent* s_owner;
    TestParent& owner;
    CWnd ownerWnd;
};

TestParent* SkinMenus::s_owner = nullptr;

}  // namespace

TEST(SkinMenuPlacement, PlacementTable)
{
    // A fixed work area makes the expected rectangles independent of the display the tests run on.
    const RECT work = {0, 0, 800, 600};
    struct Case {
        const char* what;
        RECT anchor;
        int placement;
        // Only the rows with placement 3 give a width. The others pass 0 because their width comes
        // from the anchor: placement 2 widens the 100 pixel anchor 300..400 to 150 and keeps its
        // right edge, so left is 400 - 150 = 250.
        int menuWidth;
        int h;
        RECT expect;
    } cases[] = {
        {"1 opens right and below", {100, 100, 250, 100}, 1, 0, 64, {100, 100, 250, 164}},
        {"1 flips left past the right edge", {700, 100, 850, 100}, 1, 0, 64, {550, 100, 700, 164}},
        {"1 flips up past the bottom", {100, 580, 250, 580}, 1, 0, 64, {100, 516, 250, 580}},
        {"other values act as 1", {100, 100, 250, 100}, 7, 0, 64, {100, 100, 250, 164}},
        {"0 below the anchor", {100, 100, 200, 120}, 0, 0, 50, {100, 120, 200, 170}},
        {"0 above when below does not fit", {100, 560, 200, 580}, 0, 0, 50, {100, 510, 200, 560}},
        {"2 is at least 150 wide, right-aligned", {300, 100, 400, 120}, 2, 0, 50, {250, 120, 400, 170}},
        {"2 keeps a wider anchor", {100, 100, 300, 120}, 2, 0, 50, {100, 120, 300, 170}},
        {"3 right of the anchor, bottoms aligned", {100, 100, 200, 300}, 3, 120, 64, {200, 236, 320, 300}},
        {"3 flips left past the right edge", {600, 100, 700, 300}, 3, 120, 64, {480, 236, 600, 300}},
    };
    for (const Case& c : cases) {
        // A menu that would cross an edge is turned over at the anchor, not pushed back inside.
        // With the anchor at 700..850 the right edge passes 800, so the menu ends at 700 and
        // starts at 700 - 150 = 550. With top 580 and height 64 the bottom would be 644, so it
        // spans 516 to 580.
        CRect got = CSkinPopupMenu::PlaceMenu(c.anchor, c.placement, c.menuWidth, c.h, work);
        EXPECT_EQ(CRect(c.expect), got) << c.what;
    }
}

// A strip is 40 pixels thick and as long as its anchor. Below an anchor ending at 590 it would
// reach 630, past 600, so it goes above instead, from 550 - 40 = 510 to 550. A direction outside 0
// to 2, here 5, gives back the anchor unchanged.
TEST(SkinMenuPlacement, StripPlacementTable)
{
    const RECT work = {0, 0, 800, 600};
    struct Case {
        const char* what;
        RECT anchor;
        int dir;
        RECT expect;
    } cases[] = {
        {"0 below", {100, 100, 300, 140}, 0, {100, 140, 300, 180}},
        {"0 above at the bottom", {100, 550, 300, 590}, 0, {100, 510, 300, 550}},
        {"1 below", {100, 100, 300, 140}, 1, {100, 140, 300, 180}},
        {"2 to the right", {100, 100, 140, 300}, 2, {140, 100, 180, 300}},
        {"2 to the left at the edge", {780, 100, 820, 300}, 2, {740, 100, 780, 300}},
        {"other on the anchor", {10, 20, 30, 40}, 5, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) EXPECT_EQ(CRect(c.expect), CSkinIconStrip::PlaceStrip(c.anchor, c.dir, work)) << c.what;
}

TEST_F(SkinMenus, HeightIsTheSumOfItsRowsAndOpensOnTheWorkArea)
{
    TrackedMenu* menu = NewMenu();
    menu->AddItem(101, "열기", FALSE, FALSE, TRUE, 0);
    menu->AddSeparator();
    menu->AddItem(102, "삭제", FALSE, FALSE, TRUE, 0);
    // With two items and a separator present, a null entry gives 3, and a popup menu answers 0 to
    // an icon entry. The window height checked below is still 64, so neither call adds a row.
    EXPECT_EQ(2, menu->AppendItem(nullptr, FALSE) - 1);
    EXPECT_EQ(0, menu->AddIconItem(5, "x", nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(menu->Create(CRect(100, 100, 250, 100), &ownerWnd, 1));
    // The handle is copied because the menu object is gone once its window is destroyed; after
    // that only the handle and the counter may be used.
    HWND h = menu->m_hWnd;
    CRect rc = WindowRect(h);
    EXPECT_EQ(CRect(100, 100, 250, 164), rc);  // 10 + 20 + 6 + 20 + 8
    menu->DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(1, g_deleted);

    // Past the work area's right edge the menu opens left of the anchor.
    RECT work = WorkArea();
    menu = NewMenu();
    menu->AddItem(101, "열기", FALSE, FALSE, TRUE, 0);
    // The anchor straddles the right edge by 100 pixels. If the work area ended at 1000, the
    // anchor would be 950..1100 and the menu would open at 800..950.
    ASSERT_TRUE(menu->Create(CRect(work.right - 50, 100, work.right + 100, 100), &ownerWnd, 1));
    rc = WindowRect(menu->m_hWnd);
    EXPECT_EQ(work.right - 50 - 150, rc.left);
    EXPECT_EQ(150, rc.Width());
    menu->DestroyWindow();
}

TEST_F(SkinMenus, WithoutTopImageTheWindowStaysEmpty)
{
    TrackedMenu* menu = new TrackedMenu(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // With no bitmaps to measure, rows and separators fall back to fixed heights. Create still
    // succeeds, but the window has no area, and destroying it deletes the menu as usual.
    EXPECT_EQ(14, menu->m_nItemHeight);
    EXPECT_EQ(4, menu->m_nSeparatorHeight);
    menu->AddItem(1, "a", FALSE, TRUE, TRUE, 0);
    EXPECT_EQ(16, menu->m_nHeight);
    ASSERT_TRUE(menu->Create(CRect(10, 10, 100, 10), &ownerWnd, 1));
    EXPECT_TRUE(WindowRect(menu->m_hWnd).IsRectEmpty());
    menu->DestroyWindow();
    EXPECT_EQ(1, g_deleted);
}

TEST_F(SkinMenus, ChosenEntryPostsItsCommandAndTheMenuDeletesItself)
{
    TrackedMenu* menu = NewMenu();
    menu->AddItem(201, "첫째", FALSE, FALSE, TRUE, 0);
    menu->AddSeparator();
    menu->AddItem(202, "둘째", FALSE, FALSE, TRUE, 0);
    ASSERT_TRUE(menu->Create(CRect(100, 100, 250, 100), &ownerWnd, 1));
    HWND h = menu->m_hWnd;
    // Second entry: below top (10), first row (20) and separator (6).
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 10 + 20 + 6 + 5));
    // The command is posted, not sent, so it reaches the owner only while this thread pumps
    // messages. WaitFor does that pumping.
    ASSERT_TRUE(owner.WaitFor(WM_COMMAND, 5000));
    ASSERT_EQ(1u, owner.Count(WM_COMMAND));
    EXPECT_EQ(202u, owner.Notes()[0].wParam);
    EXPECT_EQ(0, owner.Notes()[0].lParam);
    EXPECT_FALSE(IsWindow(h));
    // The test made no DestroyWindow call, so the menu closed and deleted itself because of the
    // click.
    EXPECT_EQ(1, g_deleted);
}

TEST_F(SkinMenus, DisabledEntryDoesNotFireAndAClickBesideClosesSilently)
{
    TrackedMenu* menu = NewMenu();
    // The FALSE in fifth place disables the entry; the entries that must fire pass TRUE there.
    menu->AddItem(301, "종료하기", FALSE, FALSE, FALSE, 0);
    ASSERT_TRUE(menu->Create(CRect(100, 100, 250, 100), &ownerWnd, 1));
    HWND h = menu->m_hWnd;
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 15));
    // Pumping gives a wrongly posted command time to arrive. Without it the count would be zero
    // whatever the menu did.
    testsupport::PumpFor(50);
    EXPECT_EQ(0u, owner.Count(WM_COMMAND));
    EXPECT_TRUE(IsWindow(h));
    // The release sentinel is ignored; the bottom image is beside every entry.
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(-10, 15));
    EXPECT_TRUE(IsWindow(h));
    // At y 33 the point is below the only row, which covers 10 to 30, and inside the bottom image,
    // 30 to 38. It hits no entry, so the menu closes without a command.
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 10 + 20 + 3));
    testsupport::PumpFor(50);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(0u, owner.Count(WM_COMMAND));
    EXPECT_EQ(1, g_deleted);
}

TEST_F(SkinMenus, OwnerGoneMeansNothingIsPosted)
{
    TestParent* gone = new TestParent(10, 10, 10, 10, 0);
    CWnd goneWnd;
    goneWnd.Attach(gone->Hwnd());
    TrackedMenu* menu = NewMenu();
    menu->AddItem(401, "열기", FALSE, FALSE, TRUE, 0);
    ASSERT_TRUE(menu->Create(CRect(100, 100, 250, 100), &goneWnd, 1));
    // Detaching comes before the delete, so that goneWnd no longer holds a handle to a destroyed
    // window. The menu was created while the owner still existed and its window stays up without
    // it.
    goneWnd.Detach();
    delete gone;
    HWND h = menu->m_hWnd;
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 15));
    EXPECT_TRUE(IsWindow(h));  // stays until it loses the focus
    menu->DestroyWindow();
}

TEST_F(SkinMenus, FocusLossClosesUnlessKeptOpenOnce)
{
    TrackedMenu* menu = NewMenu();
    menu->AddItem(501, "열기", FALSE, FALSE, TRUE, 0);
    ASSERT_TRUE(menu->Create(CRect(100, 100, 250, 100), &ownerWnd, 1));
    HWND h = menu->m_hWnd;
    // The flag covers one focus loss: the first WM_KILLFOCUS clears it and leaves the menu open,
    // and the second closes the menu. The messages are sent directly, so the result does not
    // depend on which window really has the focus.
    menu->m_bKeepOpen = TRUE;
    SendMessageA(h, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(menu->m_bKeepOpen);
    SendMessageA(h, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(1, g_deleted);
}

TEST_F(SkinMenus, HoverIsBoldAccentExceptOnGreyEntries)
{
    TrackedMenu* menu = NewMenu();
    // Filled blocks leave many pixels in the exact text colour, while thin smoothed strokes could
    // leave few or none to count.
    menu->AddItem(601, "■■■■", FALSE, FALSE, TRUE, 0);
    menu->AddItem(602, "■■■■", TRUE, FALSE, FALSE, 0);
    ASSERT_TRUE(menu->Create(CRect(100, 100, 250, 100), &ownerWnd, 1));
    HWND h = menu->m_hWnd;
    // Counts pixels of one colour in a 150 by 20 band of the screen, measured from the menu's
    // corner at (100, 100). A top of 10 is the first row and 30 the second. Since it reads the
    // screen and not the window, ShowOnScreen must have succeeded after the last change.
    auto countIn = [&](int top, COLORREF c) {
        skintest::Canvas seen(150, 20, RGB(0, 0, 0));
        HDC screen = GetDC(nullptr);
        BitBlt(seen.Dc(), 0, 0, 150, 20, screen, 100, 100 + top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        int n = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 150; x++)
                if (seen.At(x, y) == c) n++;
        return n;
    };
    const COLORREF accent = RGB(226, 120, 7), grey = RGB(200, 200, 200), text = RGB(110, 110, 110);
    ASSERT_TRUE(ShowOnScreen(h));
    EXPECT_GT(countIn(10, text), 0);
    EXPECT_EQ(0, countIn(10, accent));
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 15));
    ASSERT_TRUE(ShowOnScreen(h));
    EXPECT_GT(countIn(10, accent), 0);
    EXPECT_EQ(0, countIn(10, text));
    // Moving to y 35 enters the second row, 30 to 50. The grey entry must not take the accent
    // colour, and the first row must return to its normal text colour.
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 35));
    ASSERT_TRUE(ShowOnScreen(h));
    EXPECT_EQ(0, countIn(30, accent));
    EXPECT_GT(countIn(30, grey), 0);
    EXPECT_GT(countIn(10, text), 0);
    menu->DestroyWindow();
}

TEST_F(SkinMenus, StripPlacesItsButtonsFromTheFarEnd)
{
    RECT work = WorkArea();
    struct Case {
        int dir;
        bool row;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        TrackedStrip* strip = new TrackedStrip(LoadImageResource(IDB_STRIP_BACK_TOP));
        // The three pictures of entry i are found by adding 10 * i to the first entry's ids, so
        // this loop relies on the resource ids keeping that spacing.
        for (int i = 0; i < 3; i++)
            strip->AddIconItem(2001 + i, "위젯", LoadImageResource(IDB_ICON_PLAY_NORMAL + 10 * i),
                               LoadImageResource(IDB_ICON_PLAY_OVER + 10 * i),
                               LoadImageResource(IDB_ICON_PLAY_DOWN + 10 * i), nullptr);
        RECT anchor = c.row ? RECT{200, 200, 400, 240} : RECT{200, 100, 240, 300};
        ASSERT_TRUE(strip->Create(anchor, &ownerWnd, c.dir));
        CRect rc = WindowRect(strip->m_hWnd);
        // Three buttons of 24 with 2 each, plus 6, make 84. The strip is therefore shorter than
        // its 200 pixel anchor and lines up with the anchor's far end: a row starts at 400 - 84 =
        // 316, a column at 300 - 84 = 216.
        const int len = (24 + 2) * 3 + 6;
        if (c.row) {
            EXPECT_EQ(CRect(400 - len, 240, 400, 280), rc);
        } else {
            EXPECT_EQ(CRect(240, 300 - len, 280, 300), rc);
        }
        for (int i = 0; i < 3; i++) {
            CSkinMenuItem* item = (CSkinMenuItem*)strip->m_arrItems[i];
            ASSERT_NE(nullptr, item->m_pButton);
            CRect b = WindowRect(item->m_pButton->m_hWnd);
            b.OffsetRect(-rc.left, -rc.top);
            // Entry 0 at the far end, 2 pixels apart, 4 from both ends, centred across.
            const int edge = len - 4 - i * 26;
            if (c.row)
                EXPECT_EQ(CRect(edge - 24, 8, edge, 32), b) << i;
            else
                EXPECT_EQ(CRect(8, edge - 24, 32, edge), b) << i;
            EXPECT_EQ(CString("위젯"), item->m_pButton->GetToolTipText());
        }
        strip->DestroyWindow();
    }
    EXPECT_EQ(2, g_deleted);
    (void)work;
}

TEST_F(SkinMenus, StripClickGoesToTheOwnerAndRightClickKeepsItOpenOnce)
{
    TrackedStrip* strip = new TrackedStrip(nullptr);
    strip->AddIconItem(2101, "a", Solid(20, 20, RGB(255, 0, 0)), nullptr, nullptr, nullptr);
    strip->AddIconItem(2102, "b", Solid(20, 20, RGB(0, 255, 0)), nullptr, nullptr, nullptr);
    ASSERT_TRUE(strip->Create(CRect(100, 300, 300, 330), &ownerWnd, 0));
    HWND h = strip->m_hWnd;
    // Taken now because the items and their buttons disappear together with the strip, and the
    // last checks still need this handle.
    HWND second = ((CSkinMenuItem*)strip->m_arrItems[1])->m_pButton->m_hWnd;

    SendMessageA(second, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    SendMessageA(second, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(owner.WaitFor(WM_SKINBUTTON_RCLICK, 5000));
    EXPECT_EQ(2102u, owner.Notes()[0].wParam);
    // The right click itself sets the flag, so the focus loss that follows uses it up and leaves
    // the strip open.
    EXPECT_TRUE(strip->m_bKeepOpen);
    SendMessageA(h, WM_KILLFOCUS, 0, 0);  // the owner's context menu takes the focus
    EXPECT_TRUE(IsWindow(h));

    // Without this, the right-click note would still be first and Notes()[0] below would not be
    // the command.
    owner.Clear();
    SendMessageA(second, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(second, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(owner.WaitFor(WM_COMMAND, 5000));
    EXPECT_EQ(2102u, owner.Notes()[0].wParam);
    // The command may reach the owner before the strip is gone, so the test pumps until the window
    // has closed.
    testsupport::PumpUntil([&] { return !IsWindow(h); }, 5000);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(1, g_deleted);
}

// No picture is compared here. The test passes when the screen shows the menu as painted and the
// BMP is written, which must happen before DestroyWindow, since saving needs the window's
// rectangle.
TEST_F(SkinMenus, ScreenshotOfTheSkinnedMenu)
{
    CSkinPopupMenu* menu = new CSkinPopupMenu(LoadImageResource(IDB_MENU_TOP), LoadImageResource(IDB_MENU_BOTTOM),
                                              LoadImageResource(IDB_MENU_ROW), LoadImageResource(IDB_MENU_ROW_HOVER),
                                              nullptr, nullptr, nullptr);
    menu->AddItem(101, "위젯 실행하기", FALSE, FALSE, TRUE, 0);
    menu->AddItem(102, "위젯 제거하기", TRUE, FALSE, TRUE, 0);
    menu->AddSeparator();
    menu->AddBitmapItem(103, "설정", LoadImageResource(IDB_MENU_ICON_CHECK), FALSE, FALSE, TRUE, 0);
    menu->AddItem(104, "위젯 그룹 종료하기", FALSE, FALSE, FALSE, 0);
    ASSERT_TRUE(menu->Create(CRect(200, 150, 350, 150), &ownerWnd, 1));
    HWND h = menu->m_hWnd;
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(40, 6 + 10));
    EXPECT_TRUE(ShowOnScreen(h));
    EXPECT_TRUE(skintest::SaveScreenOf(h, "skin_menu.bmp"));
    menu->DestroyWindow();
}
