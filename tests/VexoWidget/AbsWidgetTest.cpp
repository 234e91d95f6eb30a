// The widget base class in a real window: placement, transparency and the
// fade, the caption buttons, the commands and the messages to the container,
// the context menu built without tracking it, and the position lock.
#include "FadeSequence.h"
#include "GdiplusSession.h"
#include "TestSupport.h"
#include "TestWidget.h"
#include "VexoWidgetRes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::PumpUntil;

namespace {

// The container's side: keeps what the widget sends and posts, and frees
// the close-all block the way a container must.
class CNotifyProbe : public CWnd {
public:
    // What one close-all message carried. The bytes are filled only when bValid is TRUE, so a test
    // must check that flag before reading them.
    struct CloseAll {
        WPARAM wParam;
        LPARAM lParam;
        BOOL bValid;
        std::vector<BYTE> bytes;
    };

    // A popup without WS_VISIBLE: it is never shown and serves only to receive messages.
    BOOL CreateProbe() { return CreateEx(0, NULL, "", WS_POPUP, 0, 0, 1, 1, NULL, NULL); }

    std::vector<CloseAll> m_closeAll;
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;

protected:
    // Returns TRUE without calling the base class, so each command counts as handled and is kept
    // in order of arrival.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back({wParam, lParam});
        return TRUE;
    }

    LRESULT OnCloseAll(WPARAM wParam, LPARAM lParam)
    {
        CloseAll c = {wParam, lParam, FALSE, {}};
        void* p = reinterpret_cast<void*>(wParam);
        // The order of these checks matters: HeapValidate confirms that the pointer is a block of
        // the process heap before HeapSize asks for its length, and only then are the bytes read.
        if (p && lParam == WIDGET_CLOSEALL_SIZE && HeapValidate(GetProcessHeap(), 0, p) &&
            HeapSize(GetProcessHeap(), 0, p) == WIDGET_CLOSEALL_SIZE) {
            c.bValid = TRUE;
            const BYTE* b = static_cast<const BYTE*>(p);
            // Copied before the block is freed, since the test looks at the contents after this
            // handler has returned.
            c.bytes.assign(b, b + WIDGET_CLOSEALL_SIZE);
            HeapFree(GetProcessHeap(), 0, p);
        }
        m_closeAll.push_back(c);
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyProbe, CWnd)
    ON_MESSAGE(WM_WIDGET_CLOSEALL, OnCloseAll)
END_MESSAGE_MAP()

RECT WorkArea()
{
    RECT rc = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

BYTE LayeredAlpha(HWND hWnd)
{
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(hWnd, &key, &alpha, &flags);
    return alpha;
}

// Takes a WM_QUIT that the widget posted, so it does not end anything else.
bool TakeQuit()
{
    // The filter lets other messages stay in the queue. Repeating until nothing is found means
    // that several quits still give a single true.
    MSG msg;
    bool got = false;
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) got = true;
    return got;
}

// Pumps this thread's messages until a WM_QUIT arrives (taken), or the time is up.
bool PumpUntilQuit(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            // The quit is already removed by PM_REMOVE and is not posted again; messages that
            // follow it stay queued for the next pump.
            if (msg.message == WM_QUIT) return true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Checked after the queue is drained, so even a timeout of 0 handles what is already
        // waiting.
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Gives each test a live container window before any widget exists. A test holds at most one
// widget through m_widget, and the pointer from Create is borrowed from it.
class AbsWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_probe.CreateProbe()); }
    void TearDown() override
    {
        // The widget goes first, while its notify window still exists. A quit posted by its
        // destruction is then taken, so that it cannot end a message loop in a later test.
        m_widget.reset();
        TakeQuit();
        m_probe.DestroyWindow();
    }

    CTestWidget* Create(LPCSTR pszName, int x, int y, RECT* pRect = nullptr)
    {
        // The new object is constructed before reset deletes the old one, so two widgets briefly
        // coexist. Pointers from an earlier Create are invalid afterwards.
        m_widget.reset(new CTestWidget(pszName));
        if (!m_widget->CreateWidget(m_probe.m_hWnd, WS_EX_TOOLWINDOW, 0, x, y, pRect)) return nullptr;
        return m_widget.get();
    }

    CNotifyProbe m_probe;
    std::unique_ptr<CTestWidget> m_widget;
};

}  // namespace

TEST_F(AbsWidgetTest, CreatesAShownColourKeyedPopupWithFiveCaptionButtons)
{
    CTestWidget* w = Create("테스트위젯", 50, -1);
    ASSERT_NE(nullptr, w);
    HWND hWnd = w->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(hWnd));
    // For a popup, GetParent returns the owner, so null shows that the container does not own the
    // widget. The link between them is the handle that NotifyWnd returns.
    EXPECT_EQ(nullptr, GetParent(hWnd));
    EXPECT_TRUE(GetWindowLongA(hWnd, GWL_STYLE) & WS_POPUP);
    LONG ex = GetWindowLongA(hWnd, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    testsupport::SaveWindowBitmap(hWnd, "vexo_widget_base.png");
    ASSERT_TRUE(GetLayeredWindowAttributes(hWnd, &key, &alpha, &flags));
    EXPECT_EQ(RGB(255, 0, 255), key);
    EXPECT_EQ(255, alpha);
    EXPECT_EQ((DWORD)(LWA_COLORKEY | LWA_ALPHA), flags);
    EXPECT_EQ(m_probe.m_hWnd, w->NotifyWnd());
    char cls[64] = {};
    GetClassNameA(hWnd, cls, sizeof(cls));
    WNDCLASSA wc = {};
    // The class style is read by class name, first under the program's instance and then without
    // one. CS_DBLCLKS is what lets a window receive double-click messages.
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), cls, &wc) || GetClassInfoA(nullptr, cls, &wc));
    EXPECT_EQ((UINT)CS_DBLCLKS, wc.style & CS_DBLCLKS);

    // The tops are 30 apart and each button is 20 high. The menu and hide buttons are expected at
    // the same place, 90, with the same text.
    const struct {
        int id;
        const char* text;
        int top;
        int width;  // the image buttons take their picture's size
    } buttons[] = {
        {ID_WIDGET_NEW, "New", 0, 50},    {ID_WIDGET_CLOSE, "Close", 30, 20}, {ID_WIDGET_OPTION, "Option", 60, 50},
        {ID_WIDGET_MENU, "Menu", 90, 20}, {ID_WIDGET_HIDE, "Menu", 90, 20},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        HWND hButton = w->ButtonWnd(b.id);
        ASSERT_TRUE(IsWindow(hButton));
        EXPECT_EQ(hWnd, GetParent(hButton));
        EXPECT_EQ(b.id, GetDlgCtrlID(hButton));
        char text[32] = {};
        GetWindowTextA(hButton, text, sizeof(text));
        EXPECT_STREQ(b.text, text);
        RECT rc;
        GetWindowRect(hButton, &rc);
        // Turns screen coordinates into the widget's client coordinates. The count of 2 makes the
        // call treat the rectangle as its two corner points.
        MapWindowPoints(NULL, hWnd, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(0, rc.left);
        EXPECT_EQ(b.top, rc.top);
        EXPECT_EQ(b.width, rc.right - rc.left);
        EXPECT_EQ(20, rc.bottom - rc.top);
    }
    // The menu resource is the library's, found from this program.
    EXPECT_EQ(GetModuleHandleA("VexoWidget.dll"),
              AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_WIDGET_MENU), (LPCSTR)RT_MENU));
}

TEST_F(AbsWidgetTest, PlacesTheWindowByTheRequestAndTheTable)
{
    const RECT work = WorkArea();
    // With rect set, the window keeps the corner and size of the given rectangle; otherwise it is
    // 200 by 200. The limits apply to the corner: x 1500 becomes 300 less than the right edge of
    // the work area, and y 5000 becomes 150 less than its bottom.
    const struct {
        const char* name;
        int x, y;
        bool rect;
        int left, top;
    } cases[] = {
        {"테스트위젯", 50, -1, true, 10, 20},   // y -1: not moved
        {"테스트위젯", -1, 300, true, 10, 20},  // unknown name, x stays -1: not moved
        {"검색위젯", -1, -1, false, 500, 550},  // the table's position
        {"x-media위젯", -1, 5, false, 450, 300},
        {"테스트위젯", -40, -30, false, -40, -30},  // left and top are not pulled in
        {"테스트위젯", 1500, 100, false, work.right - 300, 100},
        {"테스트위젯", 100, 5000, false, 100, work.bottom - 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        // Built anew for each case because CreateWidget takes a non-const pointer to it. Its size
        // is 130 - 10 = 120 by 100 - 20 = 80.
        RECT rc = {10, 20, 130, 100};
        CTestWidget* w = Create(c.name, c.x, c.y, c.rect ? &rc : nullptr);
        ASSERT_NE(nullptr, w);
        RECT now;
        GetWindowRect(w->m_hWnd, &now);
        EXPECT_EQ(c.left, now.left);
        EXPECT_EQ(c.top, now.top);
        EXPECT_EQ(c.rect ? 120 : 200, now.right - now.left);
        EXPECT_EQ(c.rect ? 80 : 200, now.bottom - now.top);
    }
    // Checks the right limit against a plain number where the screen allows it: 1280 - 300 = 980.
    if (work.right == 1280) {
        CTestWidget* w = Create("테스트위젯", 1500, 10);
        ASSERT_NE(nullptr, w);
        RECT now;
        GetWindowRect(w->m_hWnd, &now);
        EXPECT_EQ(980, now.left);
    }
}

TEST(FadeSequence, StepsDownBySixFromFiveBelowTheStartAndEndsAtZero)
{
    // The first step is the start less 5, each later one is 6 lower, and a negative result becomes
    // a final 0. From 6 this gives 1, then 0; from 3 it gives 0 at once; from -1 there are no
    // steps.
    const struct {
        int from;
        std::vector<int> head;
        size_t count;
    } cases[] = {
        {255, {250, 244, 238}, 43},     {3, {0}, 1}, {5, {0}, 1}, {6, {1, 0}, 2}, {0, {0}, 1}, {-1, {}, 0},
        {30, {25, 19, 13, 7, 1, 0}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<int> steps;
        CFadeSequence fade(c.from);
        // The limit of 1000 in the loop below ends a sequence that never finishes, and the count
        // check then fails instead of the test hanging.
        int alpha = 0;
        while (fade.Next(alpha) && steps.size() < 1000) steps.push_back(alpha);
        // Must be fatal, because the next loop indexes steps by the length of head and would run
        // past a shorter list.
        ASSERT_EQ(c.count, steps.size());
        for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(c.head[i], steps[i]);
        if (c.from == 255) {
            // Step 41 is 250 - 41 * 6 = 4. Six less would be -2, so step 42 is 0 and the count is
            // 43.
            EXPECT_EQ(4, steps[41]);
            EXPECT_EQ(0, steps[42]);
        }
    }
}

TEST_F(AbsWidgetTest, FadeEndsInvisibleButARecordSavedAfterItKeepsTheChosenAlpha)
{
    CTestWidget* w = Create("테스트위젯", 50, 50);
    ASSERT_NE(nullptr, w);
    w->SetTransparent(200);
    EXPECT_EQ(200, LayeredAlpha(w->m_hWnd));
    // No messages are pumped before the next check, so the fade has to be complete when this call
    // returns.
    w->CloseSmooth();
    EXPECT_EQ(0, LayeredAlpha(w->m_hWnd));
    EXPECT_EQ(0, w->GetTrancy());

    _WIDGET_STATE_INFO_ info = {};
    // The current alpha is now 0, yet the record must hold the 200 set before the fade; otherwise
    // a widget restored from it would be invisible.
    w->SaveSetting(&info);
    EXPECT_EQ(200, info.nTrancy);
    // The test releases the extra data itself, as a BYTE array, after each save. A null pointer is
    // harmless to delete[].
    delete[] static_cast<BYTE*>(info.pExtra);

    // A new alpha chosen after the fade is the one that counts.
    w->SetTransparent(90);
    _WIDGET_STATE_INFO_ again = {};
    w->SaveSetting(&again);
    EXPECT_EQ(90, again.nTrancy);
    delete[] static_cast<BYTE*>(again.pExtra);
}

TEST_F(AbsWidgetTest, CloseButtonEndsTheLoopAndLeavesTheWindowWmCloseDestroysIt)
{
    CTestWidget* w = Create("테스트위젯", 50, 50);
    ASSERT_NE(nullptr, w);
    // Clears any earlier quit, so the one found below can only come from the close command.
    TakeQuit();
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_CLOSE, 0);
    EXPECT_TRUE(TakeQuit());
    EXPECT_TRUE(IsWindow(w->m_hWnd));

    // The caption buttons send the same commands.
    HWND hClose = w->ButtonWnd(ID_WIDGET_CLOSE);
    // The point (5, 5) lies inside the 20 by 20 button, so press and release make a click. The
    // quit is awaited by pumping, which also covers a command that the button posts rather than
    // sends.
    SendMessageA(hClose, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(hClose, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(PumpUntilQuit(5000));
    EXPECT_TRUE(IsWindow(w->m_hWnd));
    // The count of 1 also shows that the two closes before it did not reach the container. A click
    // notification has code 0 in the high word, so wParam equals the bare id.
    SendMessageA(w->ButtonWnd(ID_WIDGET_NEW), BM_CLICK, 0, 0);
    ASSERT_EQ(1u, m_probe.m_commands.size());
    EXPECT_EQ((WPARAM)ID_WIDGET_NEW, m_probe.m_commands[0].first);

    // Kept in a local because the window object no longer holds this handle once the window is
    // destroyed.
    HWND hWnd = w->m_hWnd;
    w->SetTransparent(255);
    // Unlike the close command, WM_CLOSE must both post the quit and destroy the window before
    // SendMessageA returns.
    SendMessageA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(TakeQuit());
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(AbsWidgetTest, CloseAllPostsTheNameInAZeroFilledBlockOfTheProcessHeap)
{
    // The block has 1024 bytes and the last stays zero, so at most 1023 hold text. In the third
    // case the name is 1022 + 2 = 1024 bytes; cutting at 1023 would keep half of the double-byte
    // character, so only 1022 are stored.
    const struct {
        std::string name;
        size_t stored;
    } cases[] = {
        {"테스트위젯", 10},                     // 10 bytes, then 1014 zeros
        {std::string(2000, 'a'), 1023},         // cut to 1023 bytes
        {std::string(1022, 'a') + "위", 1022},  // a character is not split
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CTestWidget* w = Create(c.name.c_str(), 50, 50);
        ASSERT_NE(nullptr, w);
        // The probe outlives the widget of each case, so old entries must go before index 0 is
        // read.
        m_probe.m_closeAll.clear();
        SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_CLOSEALL, 0);
        // The message is posted, not sent, so it reaches the probe only while this thread pumps.
        ASSERT_TRUE(PumpUntil([&] { return !m_probe.m_closeAll.empty(); }, 5000));
        const CNotifyProbe::CloseAll& got = m_probe.m_closeAll[0];
        EXPECT_EQ(WIDGET_CLOSEALL_SIZE, got.lParam);
        ASSERT_TRUE(got.bValid);
        EXPECT_EQ(0, memcmp(got.bytes.data(), c.name.data(), c.stored));
        // The rest of the block must be zero, which also proves that the name is terminated.
        for (size_t i = c.stored; i < got.bytes.size(); ++i) {
            ASSERT_EQ(0, got.bytes[i]) << i;
        }
        EXPECT_TRUE(IsWindow(w->m_hWnd));  // it keeps running until told to close
    }
}

TEST_F(AbsWidgetTest, NewAsksTheContainerWithTheWidgetsWindow)
{
    CTestWidget* w = Create("테스트위젯", 50, 50);
    ASSERT_NE(nullptr, w);
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_NEW, 0);
    // Read without pumping, so the command has to be sent rather than posted. Its lParam tells the
    // container which widget asked.
    ASSERT_EQ(1u, m_probe.m_commands.size());
    EXPECT_EQ((WPARAM)ID_WIDGET_NEW, m_probe.m_commands[0].first);
    EXPECT_EQ((LPARAM)w->m_hWnd, m_probe.m_commands[0].second);
}

TEST_F(AbsWidgetTest, WithoutANotifyWindowNewAndCloseAllSendNothing)
{
    // Does not use Create, which always passes the probe as the notify window.
    m_widget.reset(new CTestWidget("테스트위젯"));
    ASSERT_TRUE(m_widget->CreateWidget(NULL, 0, 0, 50, 50, nullptr));
    SendMessageA(m_widget->m_hWnd, WM_COMMAND, ID_WIDGET_NEW, 0);
    SendMessageA(m_widget->m_hWnd, WM_COMMAND, ID_WIDGET_CLOSEALL, 0);
    // Gives a posted message time to arrive; without pumping, the empty close-all list would prove
    // nothing.
    testsupport::PumpFor(50);
    EXPECT_TRUE(m_probe.m_commands.empty());
    EXPECT_TRUE(m_probe.m_closeAll.empty());
}

TEST_F(AbsWidgetTest, ContextMenuBuiltWithoutTrackingIt)
{
    // The name ends in the Latin word here, and the expected menu texts contain it without that
    // ending.
    CTestWidget* w = Create("테스트Widget", 50, 50);
    ASSERT_NE(nullptr, w);
    // The counts lie on both sides of the limit for closing all: 0 and 1 grey the item, 2 and 5
    // leave it enabled.
    const struct {
        int count;
        bool alwaysTop;
        bool noMove;
    } states[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, true, true}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.count);
        w->SetWidgetCount(s.count);
        // One widget serves all the rows and both commands are toggles, so each is used only when
        // the current state differs. From the third row to the fourth, for example, always-on-top
        // is switched and the position lock is left alone.
        if (!!w->GetAlwaysTop() != s.alwaysTop) w->OnAlwaysTop();
        if (!!w->GetNoMove() != s.noMove) SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_NOMOVE, 0);
        EXPECT_FALSE(w->MenuOpen());

        CMenu menu;
        // Building the menu is enough to set the open flag, which then stays set until a command
        // arrives.
        CMenu* pPopup = w->BuildPopupMenu(menu);
        ASSERT_NE(nullptr, pPopup);
        EXPECT_TRUE(w->MenuOpen());
        const struct {
            UINT id;  // 0: a separator
            const char* text;
            UINT state;
        } items[] = {
            {ID_WIDGET_ABOUT, "테스트이란?", 0},
            {0, "", MF_SEPARATOR},
            {ID_WIDGET_NEW, "새 테스트", 0},
            {0, "", MF_SEPARATOR},
            {ID_WIDGET_ALWAYSTOP, "항상 위에", s.alwaysTop ? (UINT)MF_CHECKED : 0u},
            {ID_WIDGET_NOMOVE, "위치 고정", s.noMove ? (UINT)MF_CHECKED : 0u},
            {ID_WIDGET_HIDE, "숨기기", 0},
            {0, "", MF_SEPARATOR},
            {ID_WIDGET_ENV, "환경설정", 0},
            {0, "", MF_SEPARATOR},
            {ID_WIDGET_CLOSE, "현재 위젯 닫기", 0},
            {ID_WIDGET_CLOSEALL, "위젯 모두 닫기", s.count < 2 ? (UINT)MF_GRAYED : 0u},
        };
        ASSERT_EQ(12, pPopup->GetMenuItemCount());
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            // Looked up by position because separators have no id to search for.
            UINT state = pPopup->GetMenuState(i, MF_BYPOSITION);
            if (!items[i].id) {
                EXPECT_TRUE(state & MF_SEPARATOR);
            } else {
                // The mask drops unrelated state bits, so an expected 0 means neither checked nor
                // greyed.
                EXPECT_EQ(items[i].state, state & (MF_SEPARATOR | MF_CHECKED | MF_GRAYED));
                EXPECT_EQ(items[i].id, pPopup->GetMenuItemID(i));
                CString text;
                pPopup->GetMenuString(i, text, MF_BYPOSITION);
                EXPECT_STREQ(items[i].text, text);
            }
        }
        // Any widget command clears the open flag, also one that does nothing.
        SendMessageA(w->m_hWnd, WM_COMMAND, 8050, 0);
        EXPECT_FALSE(w->MenuOpen());
    }
    // One call for each of the four menus built, so the derived class is asked every time and
    // nothing is reused.
    EXPECT_EQ(4, w->m_nComposeCalls);
}

TEST_F(AbsWidgetTest, PositionLockTurnsTheWholeWindowDragOffAndOn)
{
    CTestWidget* w = Create("테스트위젯", 50, 50);
    ASSERT_NE(nullptr, w);
    // Hit tests use screen coordinates. The window covers 50 to 250 both ways, so this point is
    // well inside it and away from the buttons at its left edge.
    LPARAM at = MAKELPARAM(150, 150);
    // HTCAPTION makes the system treat a press anywhere there as one on a title bar, which moves
    // the window; HTCLIENT leaves it in place.
    EXPECT_EQ(HTCAPTION, SendMessageA(w->m_hWnd, WM_NCHITTEST, 0, at));
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_NOMOVE, 0);
    EXPECT_TRUE(w->GetNoMove());
    EXPECT_EQ(HTCLIENT, SendMessageA(w->m_hWnd, WM_NCHITTEST, 0, at));
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_NOMOVE, 0);
    EXPECT_EQ(HTCAPTION, SendMessageA(w->m_hWnd, WM_NCHITTEST, 0, at));
}

TEST_F(AbsWidgetTest, AlwaysOnTopHideAndTheSettingsCommandWithoutItsDialog)
{
    CTestWidget* w = Create("테스트위젯", 50, 50);
    ASSERT_NE(nullptr, w);
    // The topmost style itself is not asserted: under Wine without a window
    // manager, SetWindowPos(HWND_TOPMOST) succeeds on some popups of a
    // process without setting WS_EX_TOPMOST.
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_ALWAYSTOP, 0);
    EXPECT_TRUE(w->GetAlwaysTop());
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_ALWAYSTOP, 0);
    EXPECT_FALSE(w->GetAlwaysTop());
    // Only the absence of the style is checked, after the second toggle has switched the state
    // back off.
    EXPECT_FALSE(GetWindowLongA(w->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The launcher's "open the settings", twice in a row: nothing opens yet.
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_ENV, 0);
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_ENV, 0);
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_ABOUT, 0);
    // Neither the settings nor the about command may hide the widget, so the hide command below is
    // what changes its visibility.
    EXPECT_TRUE(IsWindowVisible(w->m_hWnd));

    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_HIDE, 0);
    EXPECT_FALSE(IsWindowVisible(w->m_hWnd));

    w->TrackMouse(TME_LEAVE);
    EXPECT_TRUE(w->TrackMouseResult());
}

// Uses no fixture, so the objects declared here are the only widgets. It relies on earlier tests
// having destroyed theirs.
TEST(GdiplusSession, RunsWhileAWidgetObjectLives)
{
    ASSERT_FALSE(CGdiplusSession::IsRunning());
    {
        // No window is created: constructing the object alone must start the session.
        CTestWidget first;
        EXPECT_TRUE(CGdiplusSession::IsRunning());
        {
            CTestWidget second;
            EXPECT_TRUE(CGdiplusSession::IsRunning());
        }
        // The end of the second object must not stop the session while the first still needs it;
        // only the last one to go ends it.
        EXPECT_TRUE(CGdiplusSession::IsRunning());
    }
    EXPECT_FALSE(CGdiplusSession::IsRunning());
}
