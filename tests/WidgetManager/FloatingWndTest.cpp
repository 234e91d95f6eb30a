// The floating status window: its texts and hover/press rules as tables, its
// compositions through the watcher (which picture went where, the bitmap
// handed over), and real windows driven by real mouse input: the mouse hook,
// HTCAPTION drags that dock the bar, clicks and right-clicks.
#include "FloatingWnd.h"
#include "FloatingFixture.h"
#include "InputSteps.h"
#include "LoginFlow.h"
#include "LayeredShot.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "Pawtrap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using floatingtest::CRecordingWatcher;
using floatingtest::CTestOwner;
using floatingtest::FloatingWindowTest;
using floatingtest::kPlanRect;
using floatingtest::kTimeRect;
using floatingtest::kUsageRect;

FLOAT_ROW Row(const char* name, int id, int kind, int x, int w, int image)
{
    FLOAT_ROW row = {};
    strcpy(row.szName, name);
    row.nCommandID = id;
    row.nKind = kind;
    row.nImage = image;
    row.nImageHover = image + 1;
    row.nImagePressed = image + 2;
    row.rcHot = {x, 117, x + w, 117 + 42};
    return row;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pure rules

TEST(FloatingTexts, UsageAndPlanTextsByPlanCode)
{
    struct Case {
        const char* code;
        const char* name;
        int used, limit, fee;
        const char* usage;
        const char* plan;
    } cases[] = {
        {"0q41", "ignored", 1536, 0, 3000, "1.5MB/무제한", "Tarvo NAVREL Free(\\3000)"},
        {"0Q41", "ignored", 1023, 0, 0, "1023KB/무제한", "Tarvo NAVREL Free(\\0)"},
        {"X1", "Lite", 512, 1048576, 9900, "512KB/1024.0MB", "Lite(\\9900)"},
        {"X1", "Lite", 2048, 1048576, 9900, "2.0MB/1024.0MB", "Lite(\\9900)"},
        {"0Q58", "Unlimited", 1024, 5, 22000, "1.0MB/무제한", "Unlimited(\\22000)"},
        {"0q58", "Unlimited", 12, 5, 1, "12KB/무제한", "Unlimited(\\1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.used));
        CString u, p;
        CFloatingWnd::FormatUsageTexts(c.code, c.name, c.used, c.limit, c.fee, u, p);
        EXPECT_STREQ(c.usage, (LPCSTR)u);
        EXPECT_STREQ(c.plan, (LPCSTR)p);
    }
}

TEST(FloatingTexts, ConnectedTimeIsNotLimitedToADay)
{
    EXPECT_STREQ("01 : 02 : 05", (LPCSTR)CFloatingWnd::FormatConnectedTime(3725));
    EXPECT_STREQ("00 : 00 : 00", (LPCSTR)CFloatingWnd::FormatConnectedTime(0));
    EXPECT_STREQ("100 : 00 : 59", (LPCSTR)CFloatingWnd::FormatConnectedTime(360059));
}

// Hover and press as a sequence of points: the zone code, the tab nibbles
// and whether anything changed, one step after another.
TEST(FloatingHotState, ZonesTabsAndOneOpenTab)
{
    CFloatingWnd wnd;  // no window: the rules alone
    struct Step {
        int mode, x, y;
        int zone;
        DWORD tabs;
        BOOL changed;
    } steps[] = {
        {1, 5, 5, FLOAT_ZONE_NONE, 0x4440, FALSE},           // nothing under the mouse
        {1, 170, 10, FLOAT_ZONE_MENU_HOVER, 0x4440, TRUE},   // menu button
        {1, 200, 20, FLOAT_ZONE_MENU_HOVER, 0x4440, FALSE},  // same zone: nothing to draw
        {2, 170, 10, FLOAT_ZONE_MENU_PRESSED, 0x4440, TRUE},
        {1, 370, 40, FLOAT_ZONE_HIDE_A_HOVER, 0x4440, TRUE},
        {2, 370, 65, FLOAT_ZONE_HIDE_B_PRESSED, 0x4440, TRUE},
        {2, 170, 50, FLOAT_ZONE_XCM_PRESSED, 0x4440, TRUE},
        {1, 212, 28, FLOAT_ZONE_NONE, 0x4440, TRUE},    // right and bottom edges are outside
        {1, 170, 100, FLOAT_ZONE_NONE, 0x4410, TRUE},   // hover the services tab
        {2, 170, 100, FLOAT_ZONE_NONE, 0x4420, TRUE},   // open it
        {1, 170, 100, FLOAT_ZONE_NONE, 0x4420, FALSE},  // hover over an open tab keeps it
        {1, 5, 5, FLOAT_ZONE_NONE, 0x4420, FALSE},      // it stays open outside
        {2, 230, 100, FLOAT_ZONE_NONE, 0x4200, TRUE},   // widgets opens, services closes
        {2, 230, 100, FLOAT_ZONE_NONE, 0x4140, TRUE},   // pressed again: closed
        {1, 5, 5, FLOAT_ZONE_NONE, 0x4440, TRUE},
        {2, 300, 100, FLOAT_ZONE_NONE, 0x2000, TRUE},   // quick-run opens, the others cleared
        {2, 170, 100, FLOAT_ZONE_NONE, 0x4420, TRUE},   // services opens, quick-run goes
        {1, 165, 120, FLOAT_ZONE_NONE, 0x4420, FALSE},  // no arrows shown: no arrow zone
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(s.changed, wnd.UpdateHotState(s.mode, s.x, s.y));
        EXPECT_EQ(s.zone, wnd.GetHotZone());
        EXPECT_EQ(s.tabs, wnd.GetTabState());
    }
    EXPECT_EQ(FLOAT_KIND_SERVICE, CFloatingWnd::OpenTab(wnd.GetTabState()));
}

TEST(FloatingHotState, ArrowsOnlyWhileShownAndRowStates)
{
    CFloatingWnd wnd;
    FLOAT_ROW rows[FLOAT_ROW_COUNT] = {};
    rows[0] = Row("a", 3001, FLOAT_KIND_SERVICE, 183, 42, 1502);
    rows[1] = Row("b", 3002, FLOAT_KIND_SERVICE, 225, 42, 1502);
    wnd.SetPage(rows, TRUE, TRUE);

    EXPECT_TRUE(wnd.UpdateHotState(1, 165, 120));
    EXPECT_EQ(FLOAT_ZONE_PREV_HOVER, wnd.GetHotZone());
    EXPECT_TRUE(wnd.UpdateHotState(2, 330, 120));
    EXPECT_EQ(FLOAT_ZONE_NEXT_PRESSED, wnd.GetHotZone());

    EXPECT_TRUE(wnd.UpdateHotState(2, 230, 130));
    EXPECT_EQ(FLOAT_ZONE_NONE, wnd.GetHotZone());
    EXPECT_EQ(0, wnd.GetRow(0).nState);
    EXPECT_EQ(2, wnd.GetRow(1).nState);
    EXPECT_TRUE(wnd.UpdateHotState(1, 190, 130));
    EXPECT_EQ(1, wnd.GetRow(0).nState);
    EXPECT_EQ(0, wnd.GetRow(1).nState);

    int nRow = -1;
    EXPECT_TRUE(wnd.HitTest(230, 130, &nRow));
    EXPECT_EQ(1, nRow);
    EXPECT_TRUE(wnd.HitTest(170, 10, nullptr));    // menu button
    EXPECT_TRUE(wnd.HitTest(300, 100, nullptr));   // quick-run tab
    EXPECT_FALSE(wnd.HitTest(300, 15, nullptr));   // the portal area is no button
    EXPECT_FALSE(wnd.HitTest(165, 120, nullptr));  // nor is an arrow
    EXPECT_FALSE(wnd.HitTest(5, 5, nullptr));
}

// ---------------------------------------------------------------------------
// Compositions through the watcher

class FloatingComposeTest : public FloatingWindowTest {};

TEST_F(FloatingComposeTest, WindowTakesTheBackgroundSizeAndStaysHidden)
{
    RECT rc;
    GetWindowRect(wnd.GetSafeHwnd(), &rc);
    EXPECT_EQ(200, rc.left);
    EXPECT_EQ(200, rc.top);
    EXPECT_EQ(410, rc.right - rc.left);
    EXPECT_EQ(180, rc.bottom - rc.top);
    EXPECT_FALSE(IsWindowVisible(wnd.GetSafeHwnd()));
    const LONG exStyle = GetWindowLongA(wnd.GetSafeHwnd(), GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    char title[64] = {};
    GetWindowTextA(wnd.GetSafeHwnd(), title, sizeof(title));
    EXPECT_STREQ("Tarvo NAVREL Launcher ", title);
}

TEST_F(FloatingComposeTest, SignalConnectionAndConnectedTime)
{
    wnd.SetConnected(GetTickCount() - 3725 * 1000 - 300);
    watcher.Reset();
    wnd.SetConnectionState(3);
    EXPECT_TRUE(watcher.Has(5001, 0, 0));
    EXPECT_TRUE(watcher.Has(5035, 18, 13));
    EXPECT_TRUE(watcher.Has(5039, 26, 108));
    EXPECT_EQ("01 : 02 : 05", watcher.TextIn(kTimeRect));

    struct Case {
        int level;
        DWORD tick;
        int signal, link;
        bool time;
    } cases[] = {
        {-2, 5000, 5030, 5038, false},  // no connection manager
        {-1, 5000, 5031, 5039, true},
        {0, 0, 5032, 5040, false},  // not connected
        {4, 0, 5036, 5040, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        wnd.SetConnected(c.tick ? GetTickCount() - c.tick : 0);
        watcher.Reset();
        wnd.SetConnectionState(c.level);
        EXPECT_TRUE(watcher.Has(c.signal, 18, 13));
        EXPECT_TRUE(watcher.Has(c.link, 26, 108));
        EXPECT_EQ(c.time, !watcher.TextIn(kTimeRect).empty());
    }
}

TEST_F(FloatingComposeTest, StatusTextDropsTheSignalLevel)
{
    wnd.SetConnectionState(2);
    watcher.Reset();
    wnd.SetStatusText("network changed");
    EXPECT_STREQ("network changed", (LPCSTR)wnd.GetStatusText());
    EXPECT_TRUE(watcher.Has(5030, 18, 13));
}

TEST_F(FloatingComposeTest, LoginDecidesBetweenTheMarkAndTheUsageTexts)
{
    wnd.SetUsage(1048576, 512, 9900, "Lite", "X1");
    watcher.Reset();
    wnd.SetLoggedIn(0);
    EXPECT_TRUE(watcher.Has(5047, 201, 39));
    EXPECT_EQ("", watcher.TextIn(kUsageRect));
    EXPECT_EQ("", watcher.TextIn(kPlanRect));

    // Logging out cleared the plan; a new reply brings it back.
    wnd.SetLoggedIn(1);
    watcher.Reset();
    wnd.SetUsage(1048576, 512, 9900, "Lite", "X1");
    EXPECT_FALSE(watcher.HasImage(5047));
    EXPECT_EQ("512KB/1024.0MB", watcher.TextIn(kUsageRect));
    EXPECT_EQ("Lite(\\9900)", watcher.TextIn(kPlanRect));
}

namespace {

DWORD WINAPI ComposeOnWorker(LPVOID pParam)
{
    static_cast<CFloatingWnd*>(pParam)->Compose();
    return 0;
}

}  // namespace

// The window's login copy is taken from the launcher's login state when it
// is made, on the user-interface thread; a worker's composition reads only
// that copy.
TEST(FloatingLoginSnapshot, CreateTakesTheLoginStateOnce)
{
    // Logged in at the portal only: a login state without the manager.
    CLauncherSettings::Instance()->m_bOnlyNavrel = FALSE;
    RecordPortalLogin("someone");
    CTestOwner owner;
    CRecordingWatcher watcher;
    CFloatingWnd wnd;
    ASSERT_TRUE(wnd.Create(200, 200, &owner));
    wnd.SetComposeWatcher(&watcher);
    wnd.SetUsage(0, 0, 0, "Lite", "X1");
    EXPECT_FALSE(watcher.HasImage(5047));
    ClearPortalLogin();
    // A composition off the user-interface thread still sees the copy.
    watcher.Reset();
    HANDLE hThread = CreateThread(nullptr, 0, ComposeOnWorker, &wnd, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    WaitForSingleObject(hThread, 10000);
    CloseHandle(hThread);
    EXPECT_FALSE(watcher.HasImage(5047));
    EXPECT_FALSE(watcher.TextIn(kPlanRect).empty());
    CLauncherSettings::Instance()->m_bOnlyNavrel = TRUE;
    wnd.SetComposeWatcher(nullptr);
    wnd.DestroyWindow();
}

// GDI leaves alpha 0 where it writes; text pixels must come out opaque, or
// the per-pixel blend would make them vanish.
TEST_F(FloatingComposeTest, TextPixelsAreOpaqueInTheBitmapHandedOver)
{
    wnd.SetConnected(GetTickCount() - 3725 * 1000);
    wnd.SetConnectionState(3);
    int nBright = 0, nClear = 0;
    for (int y = kTimeRect.top; y < kTimeRect.bottom; ++y) {
        for (int x = kTimeRect.left; x < kTimeRect.right; ++x) {
            const DWORD px = watcher.Pixel(x, y);
            const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF;
            if (r > 0xA0 && g > 0xA0) ++nBright;  // the yellow of the time, not the dark ground
            if ((px >> 24) != 0xFF) ++nClear;
        }
    }
    EXPECT_GT(nBright, 10);
    EXPECT_EQ(0, nClear);
}

TEST_F(FloatingComposeTest, TabsArrowsAndRowsOfTheOpenPage)
{
    FLOAT_ROW rows[FLOAT_ROW_COUNT] = {};
    rows[0] = Row("Slate", 3001, FLOAT_KIND_SERVICE, 183, 42, 1502);
    rows[1] = Row("Board", 3002, FLOAT_KIND_SERVICE, 225, 42, 1502);
    wnd.SetPage(rows, TRUE, TRUE);
    watcher.Reset();
    wnd.Compose();
    EXPECT_FALSE(watcher.HasImage(5002));  // no tab open: no page
    EXPECT_FALSE(watcher.HasImage(1502));

    ASSERT_TRUE(wnd.UpdateHotState(2, 170, 100));  // open services
    ASSERT_TRUE(wnd.UpdateHotState(1, 230, 130));  // hover the second row
    watcher.Reset();
    wnd.Compose();
    EXPECT_TRUE(watcher.Has(5017, 165, 93));
    EXPECT_TRUE(watcher.Has(5002, 123, 103));
    EXPECT_TRUE(watcher.Has(5024, 160, 117));
    EXPECT_TRUE(watcher.Has(5027, 325, 117));
    EXPECT_TRUE(watcher.Has(1502, 183, 117));
    EXPECT_TRUE(watcher.Has(5043, 225, 117));
    EXPECT_TRUE(watcher.Has(1503, 225, 117));

    ASSERT_TRUE(wnd.UpdateHotState(2, 330, 120));  // press the next arrow
    watcher.Reset();
    wnd.Compose();
    EXPECT_TRUE(watcher.Has(5046, 325, 117));
    EXPECT_TRUE(watcher.Has(5029, 325, 117));
    EXPECT_TRUE(watcher.Has(5024, 160, 117));
    EXPECT_FALSE(watcher.HasImage(5043));
}

TEST_F(FloatingComposeTest, BackdropClicksOpenTheWidgetsPageOrNameAWidgetRow)
{
    int nValue = 0;
    EXPECT_EQ(nullptr, wnd.HitTestForBackdrop(200 + 300, 200 + 130, &nValue));  // page not open

    floatingtest::CRealLists lists(owner);
    lists.Widgets()->Add("액자위젯", "");
    lists.Widgets()->Add("시계위젯", "");
    ASSERT_TRUE(wnd.UpdateHotState(2, 170, 100));  // services open
    EXPECT_EQ(&wnd, wnd.HitTestForBackdrop(200 + 240, 200 + 100, &nValue));
    EXPECT_EQ(1, nValue);
    EXPECT_EQ(0x0200u, wnd.GetTabState());  // widgets open, the others cleared
    // Opening it again is no press that closes it.
    EXPECT_EQ(&wnd, wnd.HitTestForBackdrop(200 + 240, 200 + 100, &nValue));
    EXPECT_EQ(0x0200u, wnd.GetTabState());

    // The page's second row: the clock, from x 160 + 42.
    nValue = 0;
    EXPECT_EQ(owner.Wnd(), wnd.HitTestForBackdrop(200 + 210, 200 + 130, &nValue));
    EXPECT_EQ(2002, nValue);
    nValue = 0;
    EXPECT_EQ(nullptr, wnd.HitTestForBackdrop(200 + 5, 200 + 5, &nValue));
    EXPECT_EQ(0, nValue);
}

TEST_F(FloatingComposeTest, Screenshots)
{
    RecordPortalLogin("someone");
    wnd.SetLoggedIn(1);
    wnd.SetUsage(1048576, 1536, 9900, "Lite", "X1");
    wnd.SetConnected(GetTickCount() - 3725 * 1000);
    wnd.SetConnectionState(3);
    ASSERT_TRUE(watcher.Save("floating-closed.png"));

    FLOAT_ROW rows[FLOAT_ROW_COUNT] = {};
    rows[0] = Row("Slate", 3001, FLOAT_KIND_SERVICE, 183, 42, 1502);
    rows[1] = Row("Remote", 3002, FLOAT_KIND_SERVICE, 225, 42, 1522);
    rows[2] = Row("Board", 3003, FLOAT_KIND_SERVICE, 267, 42, 1542);
    wnd.SetPage(rows, TRUE, TRUE);
    ASSERT_TRUE(wnd.UpdateHotState(2, 170, 100));
    wnd.UpdateHotState(1, 230, 130);
    wnd.Compose();
    ASSERT_TRUE(watcher.Save("floating-services.png"));
    ClearPortalLogin();
}

// ---------------------------------------------------------------------------
// Real windows, real input

namespace {

void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

using inputsteps::CaptureOf;
using inputsteps::CursorNow;
using inputsteps::SendMouseAt;

// Waits on the input thread, where nothing needs pumping.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    return inputsteps::WaitOnInputThread(done, timeoutMs);
}

RECT RectOf(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// Mouse input from a second thread: a left press on the window runs the
// system's move loop inside the test thread's dispatch, so the release must
// come from elsewhere. Each step waits for what it causes.
class CMouseScript {
public:
    CMouseScript(HWND hWnd) : m_hWnd(hWnd), m_dwThread(GetCurrentThreadId()) {}

    void MoveTo(int x, int y)
    {
        m_steps.push_back([=] {
            SendMouseAt({x, y}, 0);
            return WaitFor([=] { return CursorNow().x == x && CursorNow().y == y; }, 5000);
        });
    }
    // Down, then wait until the move loop holds the mouse.
    void LeftDown()
    {
        m_steps.push_back([=] {
            SendMouseAt(CursorNow(), MOUSEEVENTF_LEFTDOWN);
            return WaitFor([=] { return CaptureOf(m_dwThread) == m_hWnd; }, 5000);
        });
    }
    // A move of the cursor during a drag, and the window following it.
    void DragBy(int dx, int dy)
    {
        m_steps.push_back([=] {
            const POINT pt = CursorNow();
            const RECT before = RectOf(m_hWnd);
            SendMouseAt({pt.x + dx, pt.y + dy}, 0);
            return WaitFor(
                [=] {
                    const RECT now = RectOf(m_hWnd);
                    return now.left == before.left + dx && now.top == before.top + dy;
                },
                5000);
        });
    }
    void LeftUp()
    {
        m_steps.push_back([=] {
            SendMouseAt(CursorNow(), MOUSEEVENTF_LEFTUP);
            return WaitFor([=] { return CaptureOf(m_dwThread) != m_hWnd; }, 5000);
        });
    }
    // Waits, on the input thread, until the window shows what the input so
    // far caused.
    void Until(std::function<bool()> done)
    {
        m_steps.push_back([=] { return WaitFor(done, 5000); });
    }
    void RightClick()
    {
        m_steps.push_back([=] {
            SendMouseAt(CursorNow(), MOUSEEVENTF_RIGHTDOWN);
            SendMouseAt(CursorNow(), MOUSEEVENTF_RIGHTUP);
            return true;
        });
    }
    // Runs the steps on a thread while this one pumps; false when a step
    // did not see its effect.
    bool Run()
    {
        std::atomic<int> result(-1);
        std::thread input([&] {
            bool ok = true;
            for (auto& step : m_steps) {
                if (!(ok = step())) break;
            }
            result = ok ? 1 : 0;
        });
        testsupport::PumpUntil([&] { return result.load() >= 0; }, 30000);
        input.join();
        m_steps.clear();
        return result == 1;
    }

private:
    HWND m_hWnd;
    DWORD m_dwThread;
    std::vector<std::function<bool()>> m_steps;
};

}  // namespace

TEST(Pawtrap, PostsTheReleaseMessageWhileHookedOnly)
{
    testsupport::RecordingWindow target("PawtrapTarget", "target");
    const UINT nMessage = RegisterWindowMessageA(PAWTRAP_LBUTTONUP_MSG);
    EXPECT_FALSE(setMyHook(nullptr));
    ASSERT_TRUE(setMyHook(target.Hwnd()));
    SetCursorPos(600, 600);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(target.WaitFor(nMessage, 5000));
    EXPECT_FALSE(clearMyHook(GetDesktopWindow()));  // only its holder removes it
    EXPECT_TRUE(clearMyHook(target.Hwnd()));
    EXPECT_FALSE(clearMyHook(target.Hwnd()));

    // Unhooked, a release reaches nobody; the next hook's message proves
    // that release went through the input queue before it.
    target.Clear();
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    testsupport::RecordingWindow probe("PawtrapProbe", "probe");
    ASSERT_TRUE(setMyHook(probe.Hwnd()));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(probe.WaitFor(nMessage, 5000));
    EXPECT_TRUE(clearMyHook(probe.Hwnd()));
    EXPECT_EQ(0u, target.Count(nMessage));
}

class FloatingMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::InstallExceptionGuard();
        testsupport::ResetFatalExceptionCount();
        ASSERT_TRUE(wnd.Create(200, 200, &owner));
        SetWindowPos(wnd.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return IsWindowVisible(wnd.GetSafeHwnd()) != FALSE; }, 3000));
    }
    void TearDown() override
    {
        wnd.DestroyWindow();
        EXPECT_EQ(0, testsupport::FatalExceptionCount());
    }
    POINT At(int x, int y) const
    {
        const RECT rc = RectOf(wnd.GetSafeHwnd());
        return {rc.left + x, rc.top + y};
    }
    // A left click at a client point, coming from elsewhere on the window so
    // that each click changes the zone and no two make a double click.
    bool Click(int x, int y)
    {
        CMouseScript script(wnd.GetSafeHwnd());
        const POINT away = At(5, 170 - (m_nClicks++ % 5)), pt = At(x, y);
        script.MoveTo(away.x, away.y);
        script.Until([this] { return wnd.GetHotZone() == FLOAT_ZONE_NONE; });
        script.MoveTo(pt.x, pt.y);
        // The hover of the press point has been handled: the press is the
        // next thing the window sees there.
        const int nHover = HoverZoneAt(x, y);
        script.Until([this, nHover] { return wnd.GetHotZone() == nHover; });
        script.LeftDown();
        script.LeftUp();
        return script.Run();
    }
    int HoverZoneAt(int x, int y) const
    {
        CFloatingWnd probe;
        probe.UpdateHotState(1, x, y);
        return probe.GetHotZone();
    }
    bool RightClick(int x, int y)
    {
        CMouseScript script(wnd.GetSafeHwnd());
        const POINT pt = At(x, y);
        script.MoveTo(pt.x, pt.y);
        script.RightClick();
        return script.Run();
    }
    bool WaitForCommand(WPARAM id)
    {
        return testsupport::PumpUntil(
            [&] {
                for (WPARAM c : owner.Commands()) {
                    if (c == id) return true;
                }
                return false;
            },
            5000);
    }
    // Until every posted message, the hook's included, has been handled.
    void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    CTestOwner owner;
    CFloatingWnd wnd;
    int m_nClicks = 0;
};

TEST_F(FloatingMouseTest, ButtonsPostTheirCommandsToTheBar)
{
    struct Case {
        int x, y;
        WPARAM command;
    } cases[] = {
        {180, 15, FLOAT_CMD_MENU}, {375, 45, FLOAT_CMD_HIDE},   {375, 70, FLOAT_CMD_HIDE},
        {180, 60, FLOAT_CMD_XCM},  {300, 15, FLOAT_CMD_PORTAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        owner.Clear();
        ASSERT_TRUE(Click(c.x, c.y));
        ASSERT_TRUE(WaitForCommand(c.command));
        Drain();
        EXPECT_EQ(std::vector<WPARAM>{c.command}, owner.Commands());
    }
}

TEST_F(FloatingMouseTest, RowClicksAndRightClicksGoToTheOwningPanel)
{
    floatingtest::CRealLists lists(owner);
    lists.Services()->Add("Slatewall", "C:\\none.exe", "", SERVICE_IMAGE_SLATEWALL);
    ASSERT_TRUE(Click(170, 100));  // open services
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CFloatingWnd::OpenTab(wnd.GetTabState()) == 0; }, 5000));
    ASSERT_TRUE(Click(200, 130));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !owner.routed.empty(); }, 5000));
    EXPECT_EQ(std::make_tuple(FLOAT_KIND_SERVICE, 3001, TRUE), owner.routed[0]);

    owner.routed.clear();
    owner.Clear();
    ASSERT_TRUE(RightClick(200, 130));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !owner.routed.empty(); }, 5000));
    EXPECT_EQ(std::make_tuple(FLOAT_KIND_SERVICE, 3001, FALSE), owner.routed[0]);

    // On empty space the bar menu; on a button nothing.
    ASSERT_TRUE(RightClick(100, 60));
    ASSERT_TRUE(WaitForCommand(FLOAT_CMD_MENU));
    owner.Clear();
    ASSERT_TRUE(RightClick(180, 15));
    ASSERT_TRUE(RightClick(100, 60));  // a marker after it
    ASSERT_TRUE(WaitForCommand(FLOAT_CMD_MENU));
    EXPECT_EQ(std::vector<WPARAM>{FLOAT_CMD_MENU}, owner.Commands());
}

// The window's own handler, reached as the system reaches it: a move within
// one zone composes nothing, a move into another zone composes once.
TEST_F(FloatingMouseTest, MovesWithinOneZoneComposeNothing)
{
    HWND hWnd = wnd.GetSafeHwnd();
    auto move = [&](int x, int y) {
        const POINT pt = At(x, y);
        SendMessageA(hWnd, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    };
    move(170, 10);
    ASSERT_EQ(FLOAT_ZONE_MENU_HOVER, wnd.GetHotZone());
    const int n = wnd.GetComposeCount();
    for (int x = 172; x < 210; x += 6) move(x, 12);
    EXPECT_EQ(n, wnd.GetComposeCount());
    move(100, 60);
    EXPECT_EQ(FLOAT_ZONE_NONE, wnd.GetHotZone());
    EXPECT_EQ(n + 1, wnd.GetComposeCount());
    move(50, 60);
    EXPECT_EQ(n + 1, wnd.GetComposeCount());
}

TEST_F(FloatingMouseTest, DragReleasedNearTheLeftEdgeDocksTheBarAndAClickThereDoesNot)
{
    // Drag by empty space to 10 pixels from the left edge.
    const POINT grab = At(100, 60);
    const RECT start = RectOf(wnd.GetSafeHwnd());
    {
        CMouseScript script(wnd.GetSafeHwnd());
        script.MoveTo(grab.x, grab.y);
        script.LeftDown();
        for (int i = 0; i < 5; ++i) script.DragBy((10 - grab.x) / 5, 0);
        script.LeftUp();
        ASSERT_TRUE(script.Run());
    }
    ASSERT_TRUE(WaitForCommand(FLOAT_CMD_DOCK_LEFT));
    Drain();
    EXPECT_EQ(std::vector<WPARAM>{FLOAT_CMD_DOCK_LEFT}, owner.Commands());
    EXPECT_EQ(start.left + 10 - grab.x, RectOf(wnd.GetSafeHwnd()).left);

    // The window now sits at the edge, the cursor 10 pixels from it: a
    // plain click moves nothing and docks nothing.
    owner.Clear();
    const RECT here = RectOf(wnd.GetSafeHwnd());
    {
        CMouseScript script(wnd.GetSafeHwnd());
        script.LeftDown();
        script.LeftUp();
        ASSERT_TRUE(script.Run());
    }
    // The hook's release message was posted before the drag below starts;
    // that drag, to the top edge, gives the one command of this round.
    Drain();
    EXPECT_EQ(here.left, RectOf(wnd.GetSafeHwnd()).left);
    {
        CMouseScript script(wnd.GetSafeHwnd());
        const POINT from = At(100, 60);
        script.MoveTo(from.x + 3, from.y);
        script.LeftDown();
        script.DragBy(200, 0);
        script.DragBy(0, 20 - from.y);
        script.LeftUp();
        ASSERT_TRUE(script.Run());
    }
    ASSERT_TRUE(WaitForCommand(FLOAT_CMD_DOCK_TOP));
    Drain();
    EXPECT_EQ(std::vector<WPARAM>{FLOAT_CMD_DOCK_TOP}, owner.Commands());
}
