// The skinned controls as real child windows under real pointer input.
#include "Loomkit2.h"
#include "Pictova.h"
#include "PictovaIds.h"
#include "SkinTestBitmaps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <memory>

using skintest::ClickAt;
using skintest::ClientToScreenPt;
using skintest::kMagenta;
using skintest::MakeBitmap;
using skintest::MoveMouseTo;
using skintest::ScreenPixel;
using skintest::TestParent;

namespace {

// The colours differ clearly from each other and from the key colour, so a single pixel read from
// the screen tells which picture, or the parent behind it, is showing.
const COLORREF kBack = RGB(0, 0, 160);
const COLORREF kFace = RGB(220, 30, 30);
const COLORREF kDown = RGB(30, 200, 30);
const COLORREF kOver = RGB(240, 200, 0);

// A 30 x 20 face of one colour whose 3 x 3 corners are magenta.
HBITMAP Face(COLORREF c)
{
    // Columns 0 to 2 and 27 to 29 count only together with rows 0 to 2 and 17 to 19, so (0, 0) is
    // key colour while (15, 10), the middle that the pixel tests read, has the face colour.
    return MakeBitmap(24, 30, 20, [c](int x, int y) {
        bool corner = (x < 3 || x >= 27) && (y < 3 || y >= 17);
        return corner ? kMagenta : c;
    });
}

// Owns its three bitmaps, so a copy would delete them twice. The buttons given these handles must
// leave them alone, which is their default.
struct Faces {
    HBITMAP normal = Face(kFace), down = Face(kDown), over = Face(kOver);
    ~Faces()
    {
        DeleteObject(normal);
        DeleteObject(down);
        DeleteObject(over);
    }
};

// Mouse messages straight to the window, as the input queue would deliver them.
void Mouse(HWND h, UINT msg, int x, int y)
{
    // SendMessage returns only after the window has handled the message, so a look can be checked
    // right away. The coordinates are client ones. Only a press carries MK_LBUTTON; a move sent
    // during a drag has 0 in wParam, so the button has to remember the press itself.
    SendMessageA(h, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

// Paints now and waits until the screen shows it.
void Settle(HWND h)
{
    EXPECT_TRUE(skintest::ShowOnScreen(h));
}

CWnd* Wrap(CWnd& holder, HWND h)
{
    holder.Attach(h);
    return &holder;
}

}  // namespace

// One parent for the whole suite: without a window manager every top-level
// window takes the display seconds to withdraw.
class SkinButtons : public testing::Test {
protected:
    // Runs once, before the first fixture is constructed, which the constructor relies on when it
    // binds its reference to *s_parent.
    static void SetUpTestSuite() { s_parent = new TestParent(100, 100, 320, 200, kBack); }
    static void TearDownTestSuite()
    {
        delete s_parent;
        s_parent = nullptr;
    }
    // The window is shared, so notifications recorded by the preceding test are cleared before
    // this one counts its own.
    SkinButtons() : parent(*s_parent)
    {
        parent.Clear();
        Wrap(parentWnd, parent.Hwnd());
    }
    // The body runs before the members are destroyed, so parentWnd has already let go of the
    // shared window when its own destructor runs, and the window remains for the next test.
    ~SkinButtons() override { parentWnd.Detach(); }

    // Creates the button one pixel in size and lets the normal picture stretch it to 30 x 20.
    // EXPECT_TRUE is used because ASSERT_TRUE returns without a value and would not compile in a
    // function that returns a pointer. The button is a local of the test body, so it is gone
    // before the fixture deletes the faces.
    template <class T>
    std::unique_ptr<T> Make(UINT id, int x, int y)
    {
        std::unique_ptr<T> b(new T);
        EXPECT_TRUE(b->CreateButton(CRect(x, y, x + 1, y + 1), &parentWnd, id));
        b->SetImage(faces.normal, faces.down, faces.over, nullptr);
        // The key 0xFF00FF reads the same in red-green-blue and blue-green-red order, so the byte
        // order of a COLORREF makes no difference here.
        b->SetTranseparent(0xFF00FF, TRUE, TRUE);
        return b;
    }

    static TestParent* s_parent;
    TestParent& parent;
    CWnd parentWnd;
    Faces faces;
};

TestParent* SkinButtons::s_parent = nullptr;

TEST_F(SkinButtons, RealClickReachesTheParentAsCommandWithTheId)
{
    auto b = Make<CHButtonEx>(1234, 40, 40);
    testsupport::PumpFor(100);
    // (15, 10) is the middle of the 30 x 20 face, away from the key-coloured corners. The click
    // goes through the real pointer, unlike the messages that Mouse sends.
    ClickAt(ClientToScreenPt(b->m_hWnd, 15, 10));
    ASSERT_TRUE(parent.WaitFor(WM_COMMAND, 2000));
    ASSERT_EQ(1u, parent.Count(WM_COMMAND));
    EXPECT_EQ(1234, LOWORD(parent.Notes()[0].wParam));
    EXPECT_EQ(BN_CLICKED, HIWORD(parent.Notes()[0].wParam));
    EXPECT_EQ((LPARAM)b->m_hWnd, parent.Notes()[0].lParam);
}

TEST_F(SkinButtons, EachKindNotifiesWithItsOwnMessage)
{
    auto ex = Make<CHButtonEx>(11, 10, 10);
    auto two = Make<CHButton2>(12, 50, 10);
    auto xv = Make<CXVButton>(13, 90, 10);
    // Per button: the message that reports a click, and whether a right click and a drag-out are
    // reported as well. Only the CHButtonEx row expects those two.
    struct Case {
        CWnd* button;
        UINT id;
        UINT click;
        bool rclick;
        bool dragout;
    } cases[] = {
        {ex.get(), 11, WM_COMMAND, true, true},
        {two.get(), 12, WM_SKINBUTTON_CLICK, false, false},
        {xv.get(), 13, WM_SKINBUTTON_CLICK, false, false},
    };
    for (const Case& c : cases) {
        HWND h = c.button->m_hWnd;
        parent.Clear();
        Mouse(h, WM_LBUTTONDOWN, 5, 5);
        Mouse(h, WM_LBUTTONUP, 5, 5);
        Mouse(h, WM_RBUTTONDOWN, 5, 5);
        Mouse(h, WM_RBUTTONUP, 5, 5);
        testsupport::PumpFor(50);
        ASSERT_EQ(1u, parent.Count(c.click)) << c.id;
        // The click need not be the first note, since a CHButtonEx also records its right click,
        // so the list is searched by message.
        for (const auto& n : parent.Notes())
            if (n.msg == c.click) {
                EXPECT_EQ(c.id, LOWORD(n.wParam));
            }
        EXPECT_EQ(c.rclick ? 1u : 0u, parent.Count(WM_SKINBUTTON_RCLICK)) << c.id;
        if (c.rclick) {
            // A right click carries the id as the whole wParam, while for a click only the low
            // word is compared.
            for (const auto& n : parent.Notes())
                if (n.msg == WM_SKINBUTTON_RCLICK) {
                    EXPECT_EQ(c.id, n.wParam);
                }
        }

        // Press, leave while held, release outside: a drag-out for CHButtonEx, never a click.
        parent.Clear();
        Mouse(h, WM_LBUTTONDOWN, 5, 5);
        // x = 60 lies outside the 30 pixel wide button. The message still goes to the same window,
        // as it would while that window holds the mouse capture.
        Mouse(h, WM_MOUSEMOVE, 60, 5);
        Mouse(h, WM_LBUTTONUP, 60, 5);
        testsupport::PumpFor(50);
        EXPECT_EQ(0u, parent.Count(c.click)) << c.id;
        EXPECT_EQ(c.dragout ? 1u : 0u, parent.Count(WM_SKINBUTTON_DRAGOUT)) << c.id;
        // The count is tested first so that Notes()[0] is not read from an empty list after a
        // failed expectation. The drag-out must also be the first note since Clear.
        if (c.dragout && parent.Count(WM_SKINBUTTON_DRAGOUT)) {
            EXPECT_EQ(c.id, parent.Notes()[0].wParam);
        }
        // Releasing outside must end the capture too; a button that kept it would go on receiving
        // mouse input meant for the other windows.
        EXPECT_EQ(nullptr, GetCapture());
    }
}

TEST_F(SkinButtons, DisabledButtonIsSilentAndShowsItsDisabledLook)
{
    auto b = Make<CXVButton>(21, 10, 10);
    b->EnableButton(FALSE);
    EXPECT_FALSE(b->IsButtonEnabled());
    EXPECT_EQ(CHButtonEx::LOOK_DISABLED, b->GetLook());
    // SendMessage reaches even a disabled window, so the silence has to come from the button's own
    // handling and not from the system withholding input.
    Mouse(b->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    Mouse(b->m_hWnd, WM_LBUTTONUP, 5, 5);
    testsupport::PumpFor(50);
    EXPECT_EQ(0u, parent.Notes().size());
    b->EnableButton(TRUE);
    EXPECT_EQ(CHButtonEx::LOOK_NORMAL, b->GetLook());
}

TEST_F(SkinButtons, CheckButtonStaysPressedUntilUnchecked)
{
    auto b = Make<CHButtonEx>(31, 10, 10);
    b->EnableCheckBtn(TRUE);
    Mouse(b->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    Mouse(b->m_hWnd, WM_LBUTTONUP, 5, 5);
    // Leaving removes any over look the click may have caused, so a down look that remains can
    // only come from the check state.
    SendMessageA(b->m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(b->GetCheckBtn());
    EXPECT_EQ(CHButtonEx::LOOK_DOWN, b->GetLook());
    // A second click keeps it pressed: tabs are unchecked by their owner.
    Mouse(b->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    Mouse(b->m_hWnd, WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(b->GetCheckBtn());
    b->SetCheckBtn(FALSE);
    SendMessageA(b->m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(CHButtonEx::LOOK_NORMAL, b->GetLook());

    // A plain button does not stay pressed.
    auto plain = Make<CHButtonEx>(32, 60, 10);
    Mouse(plain->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(CHButtonEx::LOOK_DOWN, plain->GetLook());
    Mouse(plain->m_hWnd, WM_LBUTTONUP, 5, 5);
    SendMessageA(plain->m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(plain->GetCheckBtn());
    EXPECT_EQ(CHButtonEx::LOOK_NORMAL, plain->GetLook());
}

TEST_F(SkinButtons, FirstImageGivesTheSize)
{
    auto b = Make<CHButtonEx>(41, 10, 10);
    CRect rc;
    GetWindowRect(b->m_hWnd, &rc);
    EXPECT_EQ(30, rc.Width());
    EXPECT_EQ(20, rc.Height());

    // Pictures by id from the image library; the button owns what it loaded.
    CHButtonEx byId;
    // The rectangle is empty, so the 64 x 22 measured below comes from the loaded picture alone.
    ASSERT_TRUE(byId.CreateButton(CRect(0, 0, 0, 0), &parentWnd, 42));
    byId.SetImage(IDB_SAMPLE_BUTTON_NORMAL, IDB_SAMPLE_BUTTON_DOWN, IDB_SAMPLE_BUTTON_OVER, 0, 1);
    GetWindowRect(byId.m_hWnd, &rc);
    EXPECT_EQ(64, rc.Width());
    EXPECT_EQ(22, rc.Height());

    // Images given before the window exists apply when it is made.
    CHButton2 early;
    early.SetImage(faces.normal, faces.down, faces.over, nullptr, nullptr);
    ASSERT_TRUE(early.CreateButton(CRect(100, 100, 100, 100), &parentWnd, 43));
    GetWindowRect(early.m_hWnd, &rc);
    EXPECT_EQ(30, rc.Width());
}

// A layout gives every button its pictures again: ids it already shows are
// not loaded a second time, other ids and other bitmaps replace them.
TEST_F(SkinButtons, PicturesByIdAreLoadedOnceForTheSameIds)
{
    // Deriving from the button lets the test read the bitmap handle in use. A changed handle is
    // how a reload becomes visible.
    struct Probe : CHButtonEx {
        HBITMAP Normal() const { return m_hImages[LOOK_NORMAL]; }
    } button;
    // GetObjectType returns 0 for a handle that has been deleted, so this tells whether the button
    // freed a bitmap.
    auto alive = [](HBITMAP h) { return GetObjectType(h) == OBJ_BITMAP; };
    ASSERT_TRUE(button.CreateButton(CRect(0, 0, 0, 0), &parentWnd, 55));
    button.SetImage(IDB_SAMPLE_BUTTON_NORMAL, IDB_SAMPLE_BUTTON_DOWN, IDB_SAMPLE_BUTTON_OVER, 0, 1);
    const HBITMAP first = button.Normal();
    ASSERT_NE(nullptr, first);
    button.SetImage(IDB_SAMPLE_BUTTON_NORMAL, IDB_SAMPLE_BUTTON_DOWN, IDB_SAMPLE_BUTTON_OVER, 0, 1);
    EXPECT_EQ(first, button.Normal());
    EXPECT_TRUE(alive(first));

    // Other looks by id: loaded, and the old ones go.
    button.SetImage(IDB_SAMPLE_BUTTON_NORMAL, IDB_SAMPLE_BUTTON_OVER, IDB_SAMPLE_BUTTON_DOWN, 0, 1);
    // The normal id is the same as before and only the other two were swapped, yet the handle
    // changes: the set of ids is compared and reloaded as a whole.
    const HBITMAP second = button.Normal();
    EXPECT_NE(first, second);
    EXPECT_FALSE(alive(first));

    // Bitmaps of the caller in between: the same ids load again afterwards.
    button.SetImage(faces.normal, faces.down, faces.over, nullptr);
    EXPECT_FALSE(alive(second));
    button.SetImage(IDB_SAMPLE_BUTTON_NORMAL, IDB_SAMPLE_BUTTON_OVER, IDB_SAMPLE_BUTTON_DOWN, 0, 1);
    EXPECT_NE(faces.normal, button.Normal());
    EXPECT_TRUE(alive(button.Normal()));
    // Replacing pictures frees only what the button loaded itself; the fixture's bitmap must
    // survive, as Faces deletes it later.
    EXPECT_TRUE(alive(faces.normal));
    CRect rc;
    GetWindowRect(button.m_hWnd, &rc);
    EXPECT_EQ(64, rc.Width());
}

TEST_F(SkinButtons, ButtonTakesItsPicturesOnlyWhenAskedTo)
{
    auto alive = [](HBITMAP h) { return GetObjectType(h) == OBJ_BITMAP; };
    // By default the caller keeps them.
    {
        CHButtonEx kept;
        ASSERT_TRUE(kept.CreateButton(CRect(0, 0, 0, 0), &parentWnd, 51));
        kept.SetImage(faces.normal, faces.down, faces.over, nullptr);
        kept.SetImage(faces.over, faces.down, faces.normal, nullptr);
    }
    EXPECT_TRUE(alive(faces.normal) && alive(faces.down) && alive(faces.over));

    // These four are not in Faces and the test never deletes them: the button below takes them
    // over and has to free them.
    HBITMAP first[3] = {Face(kFace), Face(kDown), Face(kOver)};
    HBITMAP second = Face(kFace);
    {
        CHButton2 taking;
        // Set before the first SetImage, so that the pictures given there already count as the
        // button's own.
        taking.m_bTakeImages = TRUE;
        ASSERT_TRUE(taking.CreateButton(CRect(0, 0, 0, 0), &parentWnd, 52));
        taking.SetImage(first[0], first[1], first[2], nullptr, nullptr);
        // A new layout: one picture given again, one new one in three places.
        taking.SetImage(first[0], second, second, second, nullptr);
        // Only handles missing from the new set are freed. first[0] is in both sets and stays,
        // while first[1] and first[2] have been replaced by second.
        EXPECT_TRUE(alive(first[0])) << "given again, so still in use";
        EXPECT_FALSE(alive(first[1]));
        EXPECT_FALSE(alive(first[2]));
        EXPECT_TRUE(alive(second));
        CRect rc;
        GetWindowRect(taking.m_hWnd, &rc);
        EXPECT_EQ(30, rc.Width());
    }
    EXPECT_FALSE(alive(first[0])) << "deleted with the button";
    // One handle filled three places, and it must be gone once the button is.
    EXPECT_FALSE(alive(second));
}

TEST_F(SkinButtons, KeyColourIsNotDrawnAndLooksFollowThePointer)
{
    auto b = Make<CHButtonEx>(51, 40, 40);
    auto keyOnly = Make<CHButton2>(52, 120, 40);
    keyOnly->SetTranseparent(0, kMagenta);  // no key: magenta corners are drawn
    // (300, 190) is clear of both buttons, so neither shows its over picture when the first pixels
    // are read.
    MoveMouseTo(ClientToScreenPt(parent.Hwnd(), 300, 190));
    RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(parent.Hwnd());
    POINT corner = ClientToScreenPt(b->m_hWnd, 0, 0);
    POINT middle = ClientToScreenPt(b->m_hWnd, 15, 10);
    EXPECT_EQ(kBack, ScreenPixel(corner.x, corner.y));
    EXPECT_EQ(kFace, ScreenPixel(middle.x, middle.y));
    POINT plainCorner = ClientToScreenPt(keyOnly->m_hWnd, 0, 0);
    EXPECT_EQ(kMagenta, ScreenPixel(plainCorner.x, plainCorner.y));

    // The pointer over the button shows the over picture, a press the down picture.
    MoveMouseTo(middle);
    // The pointer move arrives through the message queue, so messages are pumped until the look
    // changes. The result is not checked here because the expectation below repeats the condition.
    testsupport::PumpUntil([&] { return b->GetLook() == CHButtonEx::LOOK_OVER; }, 1000);
    Settle(b->m_hWnd);
    EXPECT_EQ(CHButtonEx::LOOK_OVER, b->GetLook());
    EXPECT_EQ(kOver, ScreenPixel(middle.x, middle.y));
    Mouse(b->m_hWnd, WM_LBUTTONDOWN, 15, 10);
    EXPECT_EQ(CHButtonEx::LOOK_DOWN, b->GetLook());
    Settle(b->m_hWnd);
    EXPECT_EQ(kDown, ScreenPixel(middle.x, middle.y));
    EXPECT_EQ(kBack, ScreenPixel(corner.x, corner.y));
    Mouse(b->m_hWnd, WM_LBUTTONUP, 15, 10);
    // The next test shares this window, so the pointer is not left resting where a button may be
    // created.
    MoveMouseTo(ClientToScreenPt(parent.Hwnd(), 300, 190));
}

// A button made where the pointer rests, then left by the pointer, never
// hears of it: no move at the old place reaches it after the move.
TEST_F(SkinButtons, PointerMovedAwayNeverComesBackToTheOldPlace)
{
    const POINT away = ClientToScreenPt(parent.Hwnd(), 300, 190);
    const POINT spots[] = {{40, 40}, {150, 100}, {230, 20}};
    for (const POINT& spot : spots) {
        // The pointer is placed before the button exists, on what will be its middle: (55, 50) for
        // the spot (40, 40).
        MoveMouseTo(ClientToScreenPt(parent.Hwnd(), spot.x + 15, spot.y + 10));
        auto b = Make<CHButtonEx>(81, spot.x, spot.y);
        b->SetUserOverMsg(TRUE);
        // Cleared after the button is made, so only an over message caused by the move away would
        // be counted.
        parent.Clear();
        MoveMouseTo(away);
        POINT now = {};
        GetCursorPos(&now);
        EXPECT_EQ(away.x, now.x);
        EXPECT_EQ(away.y, now.y);
        EXPECT_EQ(0u, parent.Count(WM_SKINBUTTON_OVER)) << spot.x << "," << spot.y;
        EXPECT_EQ(CHButtonEx::LOOK_NORMAL, b->GetLook()) << spot.x << "," << spot.y;
    }
}

TEST_F(SkinButtons, ToolTipCarriesTheTextAndShowsUnderThePointer)
{
    auto b = Make<CHButtonEx>(61, 40, 40);
    b->SetToolTip("인터넷 익스플로어를 실행합니다.");
    HWND tip = b->GetToolTipWnd();
    ASSERT_NE(nullptr, tip);
    char text[128] = {};
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    // The tool is looked up by hwnd and uId together, and both are the button's own handle. With
    // another pair the text would not be found.
    ti.hwnd = b->m_hWnd;
    ti.uId = (UINT_PTR)b->m_hWnd;
    ti.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, sizeof(text), (LPARAM)&ti);
    EXPECT_STREQ("인터넷 익스플로어를 실행합니다.", text);

    MoveMouseTo(ClientToScreenPt(parent.Hwnd(), 300, 190));
    // The first move enters the button and the second stays inside it. The tip appears only after
    // a delay, hence the long wait below.
    MoveMouseTo(ClientToScreenPt(b->m_hWnd, 10, 10));
    MoveMouseTo(ClientToScreenPt(b->m_hWnd, 12, 10));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return IsWindowVisible(tip) != 0; }, 4000));
    MoveMouseTo(ClientToScreenPt(parent.Hwnd(), 300, 190));
}

TEST_F(SkinButtons, OverMessageOnlyWhenAskedFor)
{
    auto quiet = Make<CHButtonEx>(71, 10, 10);
    auto told = Make<CHButtonEx>(72, 60, 10);
    told->SetUserOverMsg(TRUE);
    Mouse(quiet->m_hWnd, WM_MOUSEMOVE, 5, 5);
    Mouse(told->m_hWnd, WM_MOUSEMOVE, 5, 5);
    SendMessageA(told->m_hWnd, WM_MOUSELEAVE, 0, 0);
    testsupport::PumpFor(50);
    // Both messages come from the second button: lParam 1 for entering, then 0 for leaving. The
    // first button got the same move and adds nothing.
    ASSERT_EQ(2u, parent.Count(WM_SKINBUTTON_OVER));
    EXPECT_EQ(72u, parent.Notes()[0].wParam);
    EXPECT_EQ(1, parent.Notes()[0].lParam);
    EXPECT_EQ(0, parent.Notes()[1].lParam);
}

TEST_F(SkinButtons, HyperlinkReportsClicksWithItsCommand)
{
    CHHyperlink link;
    ASSERT_TRUE(link.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 100, 238, 150), &parentWnd, 1082));
    link.SetLinespace(2, 1, 1);
    link.SetContentString("연결이 끊어졌습니다. 다시 연결하려면 여기를 누르십시오.", 1);
    link.SetBkColor(RGB(255, 255, 255));
    link.SetOverEffect(TRUE, RGB(0, 0, 255));
    link.SetCustomMsg(1082);
    // A release alone counts as a click on the link; no press is sent before it.
    Mouse(link.m_hWnd, WM_LBUTTONUP, 20, 10);
    ASSERT_TRUE(parent.WaitFor(WM_COMMAND, 5000));
    EXPECT_EQ(1082, LOWORD(parent.Notes()[0].wParam));
}

TEST(SkinScreenshot, ButtonsInEveryLook)
{
    TestParent parent(60, 60, 430, 120, RGB(38, 45, 56));
    CWnd parentWnd;
    parentWnd.Attach(parent.Hwnd());
    struct Row {
        UINT base;
        int y;
    } rows[] = {
        {IDB_SAMPLE_BUTTON_NORMAL, 10},
        {IDB_ICON_PLAY_NORMAL, 44},
        {IDB_ICON_GEAR_NORMAL, 76},
    };
    // Declared after the parent, so the buttons are destroyed before its window, and kept in the
    // vector so that they still exist when the screen is saved.
    std::vector<std::unique_ptr<CHButtonEx>> buttons;
    for (const Row& r : rows) {
        for (int look = 0; look < 4; look++) {
            std::unique_ptr<CHButtonEx> b(new CHButtonEx);
            // The columns start at 10, 82, 154 and 226. A 64 pixel wide button in the last one
            // ends at 290, just before the label at 300. The ids repeat in each row, as no
            // notification is checked here.
            ASSERT_TRUE(b->CreateButton(CRect(10 + look * 72, r.y, 10 + look * 72, r.y), &parentWnd, 100 + look));
            // Each button shows one look as its normal picture.
            b->SetImage(r.base + look, r.base + 2, r.base + 1, r.base + 3, 1);
            b->SetTranseparent(0xFF00FF, TRUE, TRUE);
            buttons.push_back(std::move(b));
        }
    }
    CHHyperlink label;
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(300, 10, 420, 110), &parentWnd, 9));
    label.SetBkColor(RGB(255, 255, 255));
    label.SetLinespace(2, 1, 1);
    label.SetContentString("굴림 글꼴로 그린 한국어 안내문입니다.", 0);
    RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(skintest::ShowOnScreen(parent.Hwnd()));
    // The picture is written for viewing; the test checks only that saving succeeded, not its
    // pixels.
    EXPECT_TRUE(skintest::SaveScreenOf(parent.Hwnd(), "skin_buttons.bmp"));
    parentWnd.Detach();
}

namespace {

// A popup dialog template of 100 x 60 dialog units without controls.
struct EmptyTemplate {
    // The dialog manager expects these three words right after the header. Zeros mean no menu, the
    // standard dialog class and an empty title.
    DLGTEMPLATE dlg;
    WORD menu, cls, title;
};

class TestDialog : public CHDialog {
public:
    // No template is named here because CreateIndirect is handed one in memory.
    TestDialog() : CHDialog(0, nullptr) {}
    BOOL OnInitDialog() override
    {
        CHDialog::OnInitDialog();
        initialised = true;
        return TRUE;
    }
    bool initialised = false;
};

}  // namespace

TEST(SkinDialog, PaintsItsBackgroundColourAndTakesTransparency)
{
    EmptyTemplate t = {};
    t.dlg.style = WS_POPUP | WS_VISIBLE;
    t.dlg.cx = 100;
    t.dlg.cy = 60;
    t.dlg.x = 30;
    t.dlg.y = 30;
    TestDialog dlg;
    dlg.SetBkColor(RGB(12, 34, 56));
    // WM_INITDIALOG is handled during creation, so the flag is already set when this returns.
    ASSERT_TRUE(dlg.CreateIndirect(&t.dlg, nullptr));
    EXPECT_TRUE(dlg.initialised);
    // Topmost, so that no ordinary window covers the pixel read below.
    SetWindowPos(dlg.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Settle(dlg.m_hWnd);
    POINT pt = ClientToScreenPt(dlg.m_hWnd, 10, 10);
    EXPECT_EQ(RGB(12, 34, 56), ScreenPixel(pt.x, pt.y));

    // The argument is a percentage of opacity: 50 gives 255 * 50 / 100 = 127.5, cut down to 127,
    // and 100 gives 255.
    dlg.SetTransparency(50);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(dlg.m_hWnd, nullptr, &alpha, &flags));
    EXPECT_EQ(127, alpha);
    EXPECT_TRUE(flags & LWA_ALPHA);
    dlg.SetTransparency(100);
    ASSERT_TRUE(GetLayeredWindowAttributes(dlg.m_hWnd, nullptr, &alpha, &flags));
    EXPECT_EQ(255, alpha);

    // The size of the background picture and the shape of its non-magenta
    // pixels: here a 40 x 30 picture whose left 10 columns are magenta.
    HBITMAP back = MakeBitmap(24, 40, 30, [](int x, int) { return x < 10 ? kMagenta : kFace; });
    EXPECT_FALSE(dlg.ShapeFromImage(nullptr));
    ASSERT_TRUE(dlg.ShapeFromImage(back));
    // The bitmap can go at once: the dialog's size and shape are checked after this and must not
    // depend on it.
    DeleteObject(back);
    CRect rc;
    GetWindowRect(dlg.m_hWnd, &rc);
    EXPECT_EQ(40, rc.Width());
    EXPECT_EQ(30, rc.Height());
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The right and bottom edges of its box are exclusive, so columns 10 to 39 give 10 and 40.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(dlg.m_hWnd, rgn));
    RECT box;
    GetRgnBox(rgn, &box);
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(0, box.top);
    EXPECT_EQ(40, box.right);
    EXPECT_EQ(30, box.bottom);
    DeleteObject(rgn);
    dlg.DestroyWindow();
}
