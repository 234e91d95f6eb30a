// The application bar base: the drop zones, slide targets, thickness and hit
// map as tables; a real bar window docking, auto-hiding and being dragged on
// a shell that reserves space like the real one; and the platform's own shell.
#include <gtest/gtest.h>

#include "AppBarDlg.h"
#include "FakeAppBarShell.h"
#include "LauncherRes.h"
#include "LoginDialogsRes.h"
#include "LoginTestUtil.h"
#include "DesktopInput.h"
#include "TestSupport.h"

#include <atomic>
#include <thread>
#include <string>
#include <vector>

using testsupport::MoveCursor;
using testsupport::RectText;
using testsupport::SendMouse;
using testsupport::WindowRectOf;

using namespace logintest;

namespace {

// A bar on the base that records the commands it receives.
class CTestBarDlg : public CAppBarDlg {
public:
    CTestBarDlg() : CAppBarDlg(IDD_LAUNCHER_BAR) {}
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    BOOL Dropped() const { return m_bDropped; }
    BOOL Dragging() const { return m_bDragging; }
    int DropEdge() const { return m_nDropEdge; }
    std::vector<UINT> commands;
};

APPBAR_STATE StateOf(const CAppBarDlg& dlg)
{
    APPBAR_STATE state = {};
    dlg.GetAppBar()->GetState(&state);
    return state;
}

const int kScreenW = GetSystemMetrics(SM_CXSCREEN);
const int kScreenH = GetSystemMetrics(SM_CYSCREEN);

}  // namespace

TEST(AppBarDropZones, PointsOnA1024By768Screen)
{
    struct Case {
        POINT pt;
        int target;
        UINT command;
        RECT drop;
    } cases[] = {
        {{100, 400}, ABE_LEFT, 32772, {0, 0, 50, 768}},
        {{512, 50}, ABE_TOP, 32773, {0, 0, 1024, 40}},
        {{1000, 400}, ABE_RIGHT, 32771, {974, 0, 1024, 768}},
        {{512, 740}, ABE_BOTTOM, 32774, {0, 728, 1024, 768}},
        {{512, 384}, APPBAR_DROP_FLOAT, 32776, {-1, -1, -1, -1}},
        // In a corner both distances are 0: neither side is nearer.
        {{0, 0}, APPBAR_DROP_FLOAT, 32776, {-1, -1, -1, -1}},
        // Left zone and top zone at once: the relatively nearer side wins.
        {{20, 100}, ABE_LEFT, 32772, {0, 0, 50, 768}},
        {{140, 10}, ABE_TOP, 32773, {0, 0, 1024, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RectText({c.pt.x, c.pt.y, 0, 0}));
        RECT drop = {-1, -1, -1, -1};
        const int target = CAppBarDlg::DropTargetAt(c.pt, 1024, 768, 50, 40, &drop);
        EXPECT_EQ(c.target, target);
        EXPECT_EQ(c.command, CAppBarDlg::DropCommand(target));
        EXPECT_EQ(RectText(c.drop), RectText(drop));
    }
}

TEST(AppBarGeometry, SlideTargetsLeaveATwoPixelStrip)
{
    struct Case {
        UINT edge;
        RECT bar;
        RECT target;
    } cases[] = {
        {ABE_LEFT, {0, 0, 60, 740}, {-58, 0, 2, 740}},
        {ABE_BOTTOM, {0, 700, 1024, 740}, {0, 738, 1024, 740}},
        {ABE_TOP, {0, 0, 1024, 40}, {0, -38, 1024, 2}},
        {ABE_RIGHT, {964, 0, 1024, 740}, {1022, 0, 1082, 740}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(RectText(c.target), RectText(CAppBar::SlideTarget(c.edge, c.bar)));
    }
}

TEST(AppBarGeometry, ThicknessIsTwentyFiveDialogUnits)
{
    struct Case {
        WORD cx, cy;
        int width, height;
    } cases[] = {{8, 16, 50, 50}, {7, 15, 43, 46}, {6, 13, 37, 40}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        CAppBar::ThicknessFromBaseUnits(MAKELONG(c.cx, c.cy), &w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
}

TEST(AppBarGeometry, OnlyTheInnerEdgeSizes)
{
    const LRESULT hits[] = {HTCLIENT, HTCAPTION, HTLEFT, HTRIGHT, HTTOP, HTBOTTOM, HTTOPLEFT, HTBOTTOMRIGHT};
    const LRESULT inner[] = {HTRIGHT, HTBOTTOM, HTLEFT, HTTOP};  // by edge: left, top, right, bottom
    for (UINT edge = 0; edge < 4; ++edge) {
        for (LRESULT hit : hits) {
            SCOPED_TRACE(testing::Message() << "edge " << edge << " hit " << hit);
            EXPECT_EQ(hit == inner[edge] ? hit : HTCLIENT, CAppBarDlg::InnerEdgeHit(edge, hit));
        }
    }
}

// Docks while another thread closes any message dialog that comes up; the
// message's text, or "" when none came.
std::string DockWatchingMessages(CAppBarDlg& bar, int edge, BOOL* pResult)
{
    std::atomic<bool> done(false);
    std::string text;
    Driver driver([&] {
        HWND dlg = nullptr;
        PollUntil([&] { return done || (dlg = FindDialogWith(0, IDC_POPUP_TEXT)) != nullptr; }, 10000);
        if (!dlg) return;
        text = ControlText(dlg, IDC_POPUP_TEXT);
        PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
    });
    *pResult = bar.DockAt(edge);
    done = true;
    driver.Join();
    return text;
}

class AppBarOnFakeShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.SetShell(&shell);
        ASSERT_TRUE(bar.Create(IDD_LAUNCHER_BAR, nullptr));
        ASSERT_TRUE(bar.CreateAppBar());
        bar.GetAppBar()->Animator().m_nDuration = 0;
        CAppBar::ThicknessFromBaseUnits(GetDialogBaseUnits(), &w, &h);
    }
    void TearDown() override
    {
        if (bar.GetSafeHwnd()) bar.DestroyWindow();
    }
    RECT Expected(UINT edge) const
    {
        switch (edge) {
        case ABE_LEFT:
            return {0, 0, w, kScreenH};
        case ABE_TOP:
            return {0, 0, kScreenW, h};
        case ABE_RIGHT:
            return {kScreenW - w, 0, kScreenW, kScreenH};
        default:
            return {0, kScreenH - h, kScreenW, kScreenH};
        }
    }

    CFakeAppBarShell shell;  // outlives the bar
    CTestBarDlg bar;
    int w = 0, h = 0;
};

// Moving between edges and docking again at the same edge gives the same
// rectangle each time: the bar's own reservation never pushes it inward.
TEST_F(AppBarOnFakeShell, DocksAtEveryEdgeAndReDocksInPlace)
{
    HWND hWnd = bar.GetSafeHwnd();
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    EXPECT_EQ(1u, shell.Count(ABM_NEW));
    const UINT edges[] = {ABE_BOTTOM, ABE_BOTTOM, ABE_LEFT, ABE_TOP, ABE_TOP, ABE_RIGHT, ABE_BOTTOM, ABE_BOTTOM};
    for (UINT edge : edges) {
        SCOPED_TRACE(edge);
        shell.ClearCalls();
        ASSERT_TRUE(bar.DockAt((int)edge));
        const RECT expected = Expected(edge);
        EXPECT_EQ(RectText(expected), RectText(WindowRectOf(hWnd)));
        EXPECT_EQ(RectText(expected), RectText(bar.GetAppBar()->GetBarRect()));
        EXPECT_EQ((int)edge, bar.DropEdge());
        RECT reserved = {};
        ASSERT_TRUE(shell.Reservation(hWnd, &reserved));
        EXPECT_EQ(RectText(expected), RectText(reserved));
        RECT work = {};
        shell.GetWorkArea(&work);
        RECT full = {0, 0, kScreenW, kScreenH};
        SubtractRect(&full, &full, &expected);
        EXPECT_EQ(RectText(full), RectText(work));
        // The shell is asked, then told, for this edge (and hears of the move).
        std::vector<CFakeAppBarShell::Call> calls;
        for (const auto& call : shell.Calls())
            if (call.dwMessage != ABM_WINDOWPOSCHANGED) calls.push_back(call);
        ASSERT_EQ(2u, calls.size());
        EXPECT_EQ((DWORD)ABM_QUERYPOS, calls[0].dwMessage);
        EXPECT_EQ((DWORD)ABM_SETPOS, calls[1].dwMessage);
        EXPECT_EQ(edge, calls[1].uEdge);
    }
}

TEST_F(AppBarOnFakeShell, DestroyUnregisters)
{
    HWND hWnd = bar.GetSafeHwnd();
    ASSERT_TRUE(bar.DockAt(ABE_TOP));
    bar.DestroyWindow();
    EXPECT_FALSE(shell.IsRegistered(hWnd));
    EXPECT_EQ(1u, shell.Count(ABM_REMOVE));
}

TEST_F(AppBarOnFakeShell, AutoHideClaimsTheSlotSlidesOutAndBackAndTurnsOff)
{
    HWND hWnd = bar.GetSafeHwnd();
    ASSERT_TRUE(bar.DockAt(ABE_LEFT));
    EXPECT_TRUE(bar.SetAutoHideMode(TRUE));
    EXPECT_FALSE(shell.IsRegistered(hWnd));  // an auto-hide bar reserves nothing
    const size_t nCalls = shell.Calls().size();
    EXPECT_FALSE(bar.SetAutoHideMode(TRUE));  // twice: nothing changes
    EXPECT_EQ(nCalls, shell.Calls().size());
    EXPECT_TRUE(StateOf(bar).bAutoHide);

    ASSERT_TRUE(bar.DockAt(ABE_LEFT));
    EXPECT_EQ(hWnd, shell.m_slots[ABE_LEFT]);
    EXPECT_FALSE(bar.IsOtherAutoHideBarOn(ABE_LEFT));
    const RECT docked = bar.GetAppBar()->GetBarRect();
    EXPECT_EQ(RectText(Expected(ABE_LEFT)), RectText(docked));

    bar.GetAppBar()->SlideOut();
    EXPECT_TRUE(StateOf(bar).bHidden);
    EXPECT_EQ(RectText(CAppBar::SlideTarget(ABE_LEFT, docked)), RectText(WindowRectOf(hWnd)));
    EXPECT_EQ(APPBAR_STRIP, WindowRectOf(hWnd).right);

    // A hit test over the strip with the cursor on it brings the bar back.
    SetCursorPos(1, kScreenH / 2);
    SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(1, kScreenH / 2));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !StateOf(bar).bHidden; }, 3000));
    EXPECT_EQ(RectText(docked), RectText(WindowRectOf(hWnd)));

    // Moving to another edge gives up the old slot first.
    ASSERT_TRUE(bar.DockAt(ABE_TOP));
    EXPECT_EQ(nullptr, shell.m_slots[ABE_LEFT]);
    EXPECT_EQ(hWnd, shell.m_slots[ABE_TOP]);

    EXPECT_FALSE(bar.SetAutoHideMode(FALSE));
    EXPECT_FALSE(StateOf(bar).bAutoHide);
    EXPECT_EQ(nullptr, shell.m_slots[ABE_TOP]);
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    RECT reserved = {};
    ASSERT_TRUE(shell.Reservation(hWnd, &reserved));
    EXPECT_EQ(RectText(Expected(ABE_TOP)), RectText(reserved));

    // Off gave the slot back, so the bar can auto-hide at that edge again.
    EXPECT_TRUE(bar.SetAutoHideMode(TRUE));
    BOOL bDocked = FALSE;
    EXPECT_EQ("", DockWatchingMessages(bar, ABE_TOP, &bDocked));
    EXPECT_TRUE(bDocked);
    EXPECT_EQ(hWnd, shell.m_slots[ABE_TOP]);
}

// Shown again, the auto-hide bar checks every 500 ms and slides away once the
// cursor is off it and another thread's window is in front; a bar without
// auto-hide never does.
TEST_F(AppBarOnFakeShell, HideCheckSlidesOutBehindAnotherThreadsWindow)
{
    HWND hWnd = bar.GetSafeHwnd();
    ASSERT_TRUE(bar.SetAutoHideMode(TRUE));
    BOOL bDocked = FALSE;
    ASSERT_EQ("", DockWatchingMessages(bar, ABE_LEFT, &bDocked));
    ASSERT_TRUE(bDocked);
    SetCursorPos(kScreenW / 2, kScreenH / 2);
    bar.GetAppBar()->SlideIn();  // starts the hide check

    // Another thread's window comes to the front.
    std::atomic<HWND> front(nullptr);
    std::atomic<bool> quit(false);
    std::thread other([&] {
        testsupport::RecordingWindow wnd("AppBarTestFront", "front");
        SetWindowPos(wnd.Hwnd(), HWND_TOP, 300, 300, 200, 100, SWP_SHOWWINDOW);
        front = wnd.Hwnd();
        while (!quit) testsupport::PumpFor(20);
    });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return front.load() != nullptr; }, 5000));
    SetForegroundWindow(front);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return StateOf(bar).bHidden != FALSE; }, 5000));
    EXPECT_EQ(RectText(CAppBar::SlideTarget(ABE_LEFT, bar.GetAppBar()->GetBarRect())), RectText(WindowRectOf(hWnd)));
    quit = true;
    other.join();
}

// Another bar in the slot is said so to the user; a shell that refuses
// quietly fails the dock. Either way the bar does not hold the slot and
// docks normally once auto-hide is off.
TEST_F(AppBarOnFakeShell, RefusedClaimFailsTheDock)
{
    HWND hWnd = bar.GetSafeHwnd();
    testsupport::RecordingWindow other;
    struct Case {
        bool held;
        bool message;
    } cases[] = {{true, true}, {false, false}};
    ASSERT_TRUE(bar.SetAutoHideMode(TRUE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held ? "held by another bar" : "refused by the shell");
        shell.m_slots[ABE_BOTTOM] = c.held ? other.Hwnd() : nullptr;
        shell.m_bRefuseAutoHide = !c.held;
        BOOL bDocked = TRUE;
        const std::string text = DockWatchingMessages(bar, ABE_BOTTOM, &bDocked);
        EXPECT_FALSE(bDocked);
        EXPECT_EQ(c.message ? "이미 자동숨김 윈도우가 있습니다." : "", text);
        EXPECT_NE(hWnd, shell.m_slots[ABE_BOTTOM]);
        EXPECT_EQ(c.held, bar.IsOtherAutoHideBarOn(ABE_BOTTOM) != FALSE);
    }
    shell.m_slots[ABE_BOTTOM] = nullptr;
    EXPECT_FALSE(bar.SetAutoHideMode(FALSE));
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    EXPECT_EQ(RectText(Expected(ABE_BOTTOM)), RectText(WindowRectOf(hWnd)));
}

namespace {

// Pumps until the queue is empty, so a command posted by a handler that
// already ran has been delivered.
void Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

TEST_F(AppBarOnFakeShell, DragWithTheMouseDocksByZoneAndAClickPostsNothing)
{
    HWND hWnd = bar.GetSafeHwnd();
    ASSERT_TRUE(bar.DockAt(ABE_TOP));
    SetForegroundWindow(hWnd);
    // Each press starts elsewhere, so two presses never make a double click.
    POINT start = {kScreenW / 4, h / 2};
    struct Case {
        POINT drop;
        UINT command;
    } cases[] = {
        {{60, kScreenH / 2}, IDM_LAUNCHER_DOCK_LEFT},
        {{kScreenW - 40, kScreenH / 2}, IDM_LAUNCHER_DOCK_RIGHT},
        {{kScreenW / 2, kScreenH - 30}, IDM_LAUNCHER_DOCK_BOTTOM},
        {{kScreenW / 2, kScreenH / 2}, IDM_LAUNCHER_FLOAT_HORZ},
        {{kScreenW / 2, 20}, IDM_LAUNCHER_DOCK_TOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bar.commands.clear();
        start.x += 40;
        MoveCursor(start);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return bar.Dragging() != FALSE; }, 3000));
        EXPECT_EQ(hWnd, GetCapture());
        for (int i = 1; i <= 4; ++i)
            MoveCursor({start.x + (c.drop.x - start.x) * i / 4, start.y + (c.drop.y - start.y) * i / 4});
        SendMouse(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.commands.empty(); }, 3000));
        EXPECT_EQ(std::vector<UINT>{c.command}, bar.commands);
        EXPECT_TRUE(bar.Dropped());
        EXPECT_EQ(nullptr, GetCapture());
    }

    bar.commands.clear();
    start.x += 40;
    MoveCursor(start);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar.Dragging() != FALSE; }, 3000));
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bar.Dragging(); }, 3000));
    Drain();
    EXPECT_TRUE(bar.commands.empty());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST(AppBarOnPlatformShell, RegistersDocksAndUnregisters)
{
    CTestBarDlg bar;
    ASSERT_TRUE(bar.Create(IDD_LAUNCHER_BAR, nullptr));
    ASSERT_TRUE(bar.CreateAppBar());
    EXPECT_TRUE(bar.GetAppBar()->IsRegistered());
    EXPECT_TRUE(bar.DockAt(ABE_TOP));
    int w = 0, h = 0;
    CAppBar::ThicknessFromBaseUnits(GetDialogBaseUnits(), &w, &h);
    const RECT rc = WindowRectOf(bar.GetSafeHwnd());
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(h, rc.bottom - rc.top);
    EXPECT_TRUE(bar.GetAppBar()->Unregister());
    EXPECT_FALSE(bar.GetAppBar()->IsRegistered());
    bar.DestroyWindow();
}
