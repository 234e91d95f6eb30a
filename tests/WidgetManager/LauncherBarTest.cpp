// The launcher bar: its layout rules as tables, then a real bar window on a
// shell that reserves space like the real one: modes, re-docking on setting
// changes, the menu as built, and what it writes to the settings.
#include <gtest/gtest.h>

#include "FakeAppBarShell.h"
#include "InputSteps.h"
#include "LauncherDlg.h"
#include "LauncherSettings.h"
#include "LoginDialogsRes.h"
#include "LoginState.h"
#include "LoginTestUtil.h"
#include "MainDlg.h"
#include "DesktopInput.h"
#include "TestSupport.h"
#include "UpdateCheck.h"

#include <shlobj.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <mutex>
#include <vector>

using testsupport::MoveCursor;
using testsupport::RectText;
using testsupport::SendMouse;
using testsupport::WindowRectOf;

using namespace logintest;

namespace {

const int kScreenW = GetSystemMetrics(SM_CXSCREEN);

std::string MenuText(HMENU hMenu, int nPos)
{
    char text[128] = {};
    GetMenuStringA(hMenu, (UINT)nPos, text, sizeof(text), MF_BYPOSITION);
    return text;
}

UINT MenuState(HMENU hMenu, UINT nID)
{
    return GetMenuState(hMenu, nID, MF_BYCOMMAND);
}


}  // namespace

TEST(LauncherBarLayout, PanelLengthsAlongTheBar)
{
    struct Case {
        BOOL vertical;
        int length, service, strip;
        BAR_PANEL_LENGTHS want;
    } cases[] = {
        {FALSE, 1024, 140, 200, {140, 200, 379}},
        // The quick-run panel would get 50: the strip gives the 20.
        {FALSE, 695, 140, 200, {140, 180, 70}},
        // It would get -50: the strip gives down to 100, the services the rest.
        {FALSE, 595, 140, 200, {120, 100, 70}},
        // Stored lengths below the minimum count as the minimum.
        {FALSE, 1024, 10, 10, {70, 100, 549}},
        {TRUE, 740, 132, 176, {132, 176, 197}},
        {TRUE, 500, 132, 176, {120, 88, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.length);
        BAR_PANEL_LENGTHS got = CLauncherDlg::PanelLengths(c.vertical, c.length, c.service, c.strip);
        EXPECT_EQ(c.want.nService, got.nService);
        EXPECT_EQ(c.want.nStrip, got.nStrip);
        EXPECT_EQ(c.want.nQuickRun, got.nQuickRun);
    }
}

TEST(LauncherBarLayout, SplitPanelLengthsByKind)
{
    struct Case {
        int kind;
        BOOL vertical;
        int amount;
        int strip;     // -1: no strip
        int quickRun;  // -1: no quick-run panel
        int granted;
        int stripAfter;
    } cases[] = {
        {1, FALSE, 50, 200, -1, 50, 150},                                   // the strip gives what is asked
        {1, FALSE, 150, 200, -1, 100, 100},                                 // down to its minimum, the surplus granted
        {1, FALSE, 10, 100, -1, 0, 100},                                    // nothing above the minimum
        {1, FALSE, -30, 200, -1, -30, 230},                                 // a negative amount enlarges it
        {1, TRUE, 100, 120, -1, 32, 88},    {1, FALSE, 50, -1, -1, 0, -1},  // no strip: nothing
        {2, FALSE, 20, -1, 100, 20, -1},  // quick-run: the amount while below the surplus
        {2, FALSE, 40, -1, 100, 30, -1},  // at or over the surplus: the surplus
        {2, TRUE, 40, -1, 50, 0, -1},     // no surplus: 0
        {2, FALSE, 0, -1, 100, 0, -1},      {2, FALSE, 40, -1, -1, 40, -1},  // no panel: the amount
        {3, FALSE, 150, 200, -1, 100, 200},                                  // asks the strip, changes nothing
        {3, TRUE, 5, 200, -1, 5, 200},      {3, FALSE, 40, -1, -1, 40, -1}, {7, FALSE, 33, 200, 100, 33, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " amount " << c.amount);
        int strip = c.strip;
        EXPECT_EQ(c.granted,
                  CLauncherDlg::SplitLengths(c.kind, c.vertical, c.amount, c.strip < 0 ? nullptr : &strip, c.quickRun));
        if (c.strip >= 0) {
            EXPECT_EQ(c.stripAfter, strip);
        }
    }
}

TEST(LauncherBarLayout, ButtonRectanglesByOrientation)
{
    RECT rc[6];
    CLauncherDlg::ButtonRects(TRUE, FALSE, 1024, rc);
    EXPECT_EQ(RectText({229, 6, 271, 48}), RectText(rc[0]));    // browser
    EXPECT_EQ(RectText({33, 30, 105, 48}), RectText(rc[1]));    // menu
    EXPECT_EQ(RectText({1004, 3, 1020, 19}), RectText(rc[2]));  // hide, at the work area's end
    EXPECT_EQ(RectText({183, 6, 225, 48}), RectText(rc[3]));    // connection manager
    EXPECT_EQ(RectText({135, 7, 169, 45}), RectText(rc[4]));    // signal
    EXPECT_EQ(RectText({18, 5, 120, 28}), RectText(rc[5]));     // portal
    CLauncherDlg::ButtonRects(FALSE, TRUE, 740, rc);
    EXPECT_EQ(RectText({4, 177, 46, 219}), RectText(rc[0]));
    EXPECT_EQ(RectText({1, 16, 32, 34}), RectText(rc[1]));
    EXPECT_EQ(RectText({32, 17, 48, 33}), RectText(rc[2]));
    EXPECT_EQ(RectText({4, 134, 46, 176}), RectText(rc[3]));
    EXPECT_EQ(RectText({4, 86, 46, 128}), RectText(rc[4]));
    EXPECT_EQ(RectText({0, 38, 44, 81}), RectText(rc[5]));  // flush with a left edge
    CLauncherDlg::ButtonRects(FALSE, FALSE, 740, rc);
    EXPECT_EQ(RectText({4, 38, 48, 81}), RectText(rc[5]));
}

TEST(LauncherBarLayout, SignalImageByEdgeAndLevel)
{
    EXPECT_EQ(1074, CLauncherDlg::SignalImageId(2, 3));   // top, level 3
    EXPECT_EQ(1053, CLauncherDlg::SignalImageId(0, -2));  // left, before any level
    EXPECT_EQ(1066, CLauncherDlg::SignalImageId(1, 3));
    EXPECT_EQ(1084, CLauncherDlg::SignalImageId(3, 5));
}

namespace {

class LauncherBarOnFakeShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLauncherSettings::DeleteInstance();
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "DeskBar", 0x22);
        ClearPortalLogin();
    }
    void Start(CMainDlg* pMain = nullptr)
    {
        bar = new CLauncherDlg(pMain);
        bar->SetShell(&shell);
        ASSERT_TRUE(bar->CreateBar());
        hWnd = bar->GetBarHwnd();
        CAppBar::ThicknessFromBaseUnits(GetDialogBaseUnits(), &w, &h);
    }
    void TearDown() override
    {
        if (bar) {
            bar->DestroyBar();
            delete bar;
        }
        CLauncherSettings::DeleteInstance();
    }
    DWORD StoredDeskBar()
    {
        DWORD type = 0;
        std::vector<BYTE> data;
        if (!testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "DeskBar", &type, &data) ||
            data.size() != 4)
            return 0;
        return *reinterpret_cast<DWORD*>(data.data());
    }

    testsupport::ScopedRegistryTree registry{HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER};
    CFakeAppBarShell shell;
    CLauncherDlg* bar = nullptr;
    HWND hWnd = nullptr;
    int w = 0, h = 0;
};

}  // namespace

TEST_F(LauncherBarOnFakeShell, StartsDockedAsStoredAndSpansTheScreen)
{
    Start();
    EXPECT_EQ(0x22u, bar->GetBarMode());
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_EQ(RectText({0, 0, kScreenW, h}), RectText(WindowRectOf(hWnd)));
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    char title[64] = {};
    GetWindowTextA(hWnd, title, sizeof(title));
    EXPECT_STREQ(LAUNCHER_BAR_TITLE, title);
    EXPECT_FALSE(GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    for (UINT nID : CLauncherDlg::s_nButtonIds) {
        SCOPED_TRACE(nID);
        ASSERT_NE(nullptr, bar->GetButton(nID));
        EXPECT_TRUE(IsWindowVisible(bar->GetButton(nID)->GetSafeHwnd()));
    }
    RECT rcHide;
    GetWindowRect(bar->GetButton(IDC_BAR_HIDE)->GetSafeHwnd(), &rcHide);
    EXPECT_EQ(RectText({kScreenW - 20, 3, kScreenW - 4, 19}), RectText(rcHide));
    testsupport::PumpFor(100);
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(testsupport::SaveWindowBitmap(hWnd, "bar-top.png"));
}

TEST_F(LauncherBarOnFakeShell, ModeTransitions)
{
    Start();
    // Auto-hide on a docked bar: no move, nothing reserved.
    const RECT docked = WindowRectOf(hWnd);
    bar->SetBarMode(BAR_AUTOHIDE_ON, FALSE);
    EXPECT_EQ(0x12u, bar->GetBarMode());
    EXPECT_EQ(RectText(docked), RectText(WindowRectOf(hWnd)));
    EXPECT_FALSE(shell.IsRegistered(hWnd));
    bar->SetBarMode(BAR_AUTOHIDE_OFF, FALSE);
    EXPECT_EQ(0x22u, bar->GetBarMode());
    EXPECT_TRUE(shell.IsRegistered(hWnd));

    // Floating: the floating window, made hidden at (200, 200), stands in for
    // the bar, which hides and reserves nothing; the edge is cleared.
    ASSERT_NE(nullptr, bar->GetFloatingWnd());
    const HWND floating = bar->GetFloatingWnd()->GetSafeHwnd();
    ASSERT_NE(nullptr, floating);
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_EQ(200, WindowRectOf(floating).left);
    EXPECT_EQ(200, WindowRectOf(floating).top);
    bar->SetBarMode(BAR_FLOAT_HORZ, FALSE);
    EXPECT_EQ(0x120u, bar->GetBarMode());
    EXPECT_TRUE(bar->IsHorizontal());
    EXPECT_FALSE(IsWindowVisible(hWnd));
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_FALSE(shell.IsRegistered(hWnd));
    EXPECT_EQ(200, WindowRectOf(floating).left);
    bar->SetBarMode(BAR_FLOAT_VERT, FALSE);
    EXPECT_FALSE(bar->IsHorizontal());
    EXPECT_TRUE(IsWindowVisible(floating));
    // The topmost nibble is the floating window's.
    bar->SetBarMode(BAR_TOPMOST_ON, FALSE);
    EXPECT_TRUE(GetWindowLongA(floating, GWL_EXSTYLE) & WS_EX_TOPMOST);
    bar->SetBarMode(BAR_TOPMOST_OFF, FALSE);
    EXPECT_FALSE(GetWindowLongA(floating, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Hiding takes the floating window along; opening floats again.
    SendMessageA(hWnd, WM_COMMAND, IDC_BAR_HIDE, 0);
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_FALSE(IsWindowVisible(hWnd));
    SendMessageA(hWnd, WM_COMMAND, IDM_LAUNCHER_OPEN, 0);
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_FALSE(IsWindowVisible(hWnd));

    // Back to an edge; the word survives in the settings when the bar goes.
    bar->SetBarMode(BAR_EDGE_LEFT, FALSE);
    EXPECT_EQ(0x2021u, bar->GetBarMode());
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    EXPECT_EQ(RectText({0, 0, w, GetSystemMetrics(SM_CYSCREEN)}), RectText(WindowRectOf(hWnd)));
    testsupport::PumpFor(100);
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(testsupport::SaveWindowBitmap(hWnd, "bar-left.png"));
    bar->DestroyBar();
    EXPECT_EQ(0x2021u, StoredDeskBar());
}

// Another bar auto-hides at the top: the dock fails, the user is told, and
// the bar docks normally with auto-hide off.
// The floating window of this thread, found by its title without asking the
// bar (which would make it); hidden windows included.
static BOOL CALLBACK FindFloatingTitle(HWND h, LPARAM lp)
{
    char text[64] = {};
    GetWindowTextA(h, text, sizeof(text));
    if (strcmp(text, "Tarvo NAVREL Launcher ") != 0) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
}

static HWND FloatingWindowOfThisThread()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindFloatingTitle, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A docked bar shows before its hidden floating window exists; the window
// then comes by itself, once, and a float mode asked for before that finds
// it all the same.
TEST_F(LauncherBarOnFakeShell, DockedBarMakesItsFloatingWindowOnceItShows)
{
    Start();
    ASSERT_TRUE(IsWindowVisible(hWnd));
    EXPECT_EQ(nullptr, FloatingWindowOfThisThread());
    ASSERT_TRUE(testsupport::PumpUntil([] { return FloatingWindowOfThisThread() != nullptr; }, 5000));
    const HWND floating = FloatingWindowOfThisThread();
    EXPECT_FALSE(IsWindowVisible(floating));
    ASSERT_NE(nullptr, bar->GetFloatingWnd());
    EXPECT_EQ(floating, bar->GetFloatingWnd()->GetSafeHwnd());
}

TEST_F(LauncherBarOnFakeShell, FloatModeRightAfterStartShowsTheFloatingWindow)
{
    Start();
    ASSERT_EQ(nullptr, FloatingWindowOfThisThread());
    bar->SetBarMode(BAR_FLOAT_HORZ, FALSE);
    const HWND floating = FloatingWindowOfThisThread();
    ASSERT_NE(nullptr, floating);
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_FALSE(IsWindowVisible(hWnd));
    // The start-up timer finds it made and makes no second one.
    testsupport::PumpFor(100);
    EXPECT_EQ(floating, bar->GetFloatingWnd()->GetSafeHwnd());
}

TEST_F(LauncherBarOnFakeShell, FailedAutoHideDockTurnsAutoHideOff)
{
    testsupport::RecordingWindow other;
    shell.m_slots[ABE_TOP] = other.Hwnd();
    Start();
    bar->SetBarMode(BAR_AUTOHIDE_ON, FALSE);
    std::atomic<bool> done(false);
    std::string text;
    Driver driver([&] {
        HWND dlg = nullptr;
        PollUntil([&] { return done || (dlg = FindDialogWith(0, IDC_POPUP_TEXT)) != nullptr; }, 10000);
        if (!dlg) return;
        text = ControlText(dlg, IDC_POPUP_TEXT);
        PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
    });
    bar->SetBarMode(-1, FALSE);
    done = true;
    driver.Join();
    EXPECT_EQ("이미 자동숨김 윈도우가 있습니다.", text);
    EXPECT_EQ(0x22u, bar->GetBarMode());
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    EXPECT_NE(hWnd, shell.m_slots[ABE_TOP]);
}

// Docking changes the work area, which sends WM_SETTINGCHANGE: only a change
// that moves the bar docks it again.
TEST_F(LauncherBarOnFakeShell, SettingChangeReDocksOnlyWhenTheRectangleWouldChange)
{
    Start();
    shell.ClearCalls();
    SendMessageA(hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(0u, shell.Count(ABM_SETPOS));
    EXPECT_EQ(RectText({0, 0, kScreenW, h}), RectText(WindowRectOf(hWnd)));

    // Another bar takes the top strip: the bar moves below it.
    testsupport::RecordingWindow other;
    APPBARDATA abd = {sizeof(abd), other.Hwnd(), 0, ABE_TOP, {0, 0, kScreenW, 30}, 0};
    shell.AppBarMessage(ABM_NEW, &abd);
    abd.rc = {0, 0, kScreenW, 30};
    shell.AppBarMessage(ABM_SETPOS, &abd);
    shell.ClearCalls();
    SendMessageA(hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(1u, shell.Count(ABM_SETPOS));
    EXPECT_EQ(RectText({0, 30, kScreenW, 30 + h}), RectText(WindowRectOf(hWnd)));
    shell.ClearCalls();
    SendMessageA(hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(0u, shell.Count(ABM_SETPOS));
}

// "Hide" set: the start timer hides the bar, which then reserves nothing;
// the open command brings it back docked as before.
TEST_F(LauncherBarOnFakeShell, StartTimerHidesTheBarAndOpenBringsItBack)
{
    testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Hide", 1);
    Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindowVisible(hWnd); }, 5000));
    EXPECT_FALSE(shell.IsRegistered(hWnd));
    SendMessageA(hWnd, WM_COMMAND, IDM_LAUNCHER_OPEN, 0);
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_TRUE(shell.IsRegistered(hWnd));
    EXPECT_EQ(RectText({0, 0, kScreenW, h}), RectText(WindowRectOf(hWnd)));
    EXPECT_EQ(0x22u, bar->GetBarMode());
}

namespace {

}  // namespace

// A drag docks the bar at the edge it is dropped on; dropped in the middle
// the bar floats where the cursor let go.
TEST_F(LauncherBarOnFakeShell, DropsDockAndFloatAtTheCursor)
{
    Start();
    SetForegroundWindow(hWnd);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    // Each step once the bar has seen the one before: the press once the
    // bar is what the point shows, the moves once it holds the mouse.
    auto drag = [&](POINT from, POINT to) {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowFromPoint(from) == hWnd; }, 5000));
        MoveCursor(from);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetCapture() == hWnd; }, 5000));
        for (int i = 1; i <= 4; ++i) MoveCursor({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        SendMouse(MOUSEEVENTF_LEFTUP);
    };
    // Presses on the bar itself, between its buttons and before its panels
    // (the panels hand theirs on from the program's message loop, which
    // this test does not run).
    drag({127, h / 2}, {40, cy / 2});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar->GetBarMode() == 0x21u; }, 5000));
    EXPECT_EQ(RectText({0, 0, w, cy}), RectText(WindowRectOf(hWnd)));

    // Dropped in the middle: the floating window shows where the cursor let go.
    const POINT drop = {kScreenW / 3, cy / 2};
    drag({w / 2, 222}, drop);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar->IsFloating() != FALSE; }, 5000));
    EXPECT_EQ(0x120u, bar->GetBarMode());
    const HWND floating = bar->GetFloatingWnd()->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_FALSE(IsWindowVisible(hWnd));
    EXPECT_EQ(drop.x, WindowRectOf(floating).left);
    EXPECT_EQ(drop.y, WindowRectOf(floating).top);
    EXPECT_FALSE(shell.IsRegistered(hWnd));

    // The menu's dock command: no drop, so nothing happens at the cursor.
    SendMessageA(hWnd, WM_COMMAND, IDM_LAUNCHER_DOCK_TOP, 0);
    EXPECT_EQ(0x22u, bar->GetBarMode());
    EXPECT_EQ(RectText({0, 0, kScreenW, h}), RectText(WindowRectOf(hWnd)));
    EXPECT_FALSE(IsWindowVisible(floating));
}

// The layout saves only the bar's own values: what another program wrote
// meanwhile stays.
TEST_F(LauncherBarOnFakeShell, SavingTheLayoutLeavesOtherValuesAlone)
{
    Start();
    bar->SetBarMode(BAR_EDGE_BOTTOM, FALSE);
    testsupport::RegWriteString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Server", "other.example", REG_SZ);
    testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Hide", 7);
    bar->SavePanelSizes();
    EXPECT_EQ(0x24u, StoredDeskBar());
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Server", &type, &data));
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ(std::string("other.example"), std::string(data.begin(), data.end()).c_str());
    ASSERT_TRUE(testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Hide", &type, &data));
    EXPECT_EQ(7u, *reinterpret_cast<DWORD*>(data.data()));
    for (const char* name : {"AppWidth", "AppHeight", "WidgetWidth", "WidgetHeight", "ExecWidth", "ExecHeight"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, name, &type, &data));
    }
}

TEST_F(LauncherBarOnFakeShell, MenuAsBuiltForTheBarsState)
{
    CMainDlg main(nullptr);
    main.m_nUpdateDecision = UPDATE_DECISION_NONE;
    Start(&main);
    UINT align = 99;
    HMENU menu = bar->MakeBarMenu({10, 10}, &align);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((UINT)TPM_LEFTALIGN, align);
    EXPECT_EQ(17, GetMenuItemCount(menu));
    EXPECT_EQ("서비스 관리", MenuText(menu, 0));
    EXPECT_EQ("위젯 관리", MenuText(menu, 1));
    // Nobody is logged in: the log-out item offers a login.
    EXPECT_EQ("로그인", MenuText(menu, 14));
    EXPECT_EQ((UINT)IDM_LAUNCHER_LOGIN, GetMenuItemID(menu, 14));
    // One checkable floating command in place of the popup.
    EXPECT_EQ(nullptr, GetSubMenu(menu, 5));
    EXPECT_EQ((UINT)IDM_LAUNCHER_FLOAT_HORZ, GetMenuItemID(menu, 5));
    EXPECT_EQ("플로팅 형태로 보기", MenuText(menu, 5));
    EXPECT_FALSE(MenuState(menu, IDM_LAUNCHER_FLOAT_HORZ) & MF_CHECKED);
    HMENU form = GetSubMenu(menu, 4);
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(MenuState(form, IDM_LAUNCHER_DOCK_TOP) & MF_CHECKED);
    EXPECT_FALSE(MenuState(form, IDM_LAUNCHER_DOCK_LEFT) & MF_CHECKED);
    EXPECT_FALSE(MenuState(form, IDM_LAUNCHER_AUTOHIDE) & (MF_CHECKED | MF_GRAYED));
    HMENU widgets = GetSubMenu(menu, 11);
    ASSERT_NE(nullptr, widgets);
    // The placeholder gives way to the registry's list, empty for now.
    ASSERT_EQ(1, GetMenuItemCount(widgets));
    EXPECT_EQ("비어있음", MenuText(widgets, 0));
    EXPECT_EQ(0u, GetMenuItemID(widgets, 0));
    DestroyMenu(menu);

    // Someone logged in, an update offered, auto-hide on at the bottom.
    RecordPortalLogin("user");
    main.m_nUpdateDecision = UPDATE_DECISION_OFFERED;
    bar->SetBarMode(BAR_EDGE_BOTTOM, FALSE);
    bar->SetBarMode(BAR_AUTOHIDE_ON, FALSE);
    menu = bar->MakeBarMenu({10, 10}, &align);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((UINT)TPM_BOTTOMALIGN, align);
    EXPECT_EQ(19, GetMenuItemCount(menu));
    EXPECT_EQ("Tarvo NAVREL Launcher 업데이트", MenuText(menu, 0));
    EXPECT_EQ((UINT)IDM_LAUNCHER_UPDATE, GetMenuItemID(menu, 0));
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ("로그아웃", MenuText(menu, 16));
    form = GetSubMenu(menu, 6);
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(MenuState(form, IDM_LAUNCHER_DOCK_BOTTOM) & MF_CHECKED);
    EXPECT_TRUE(MenuState(form, IDM_LAUNCHER_AUTOHIDE) & MF_CHECKED);
    DestroyMenu(menu);

    // Floating: the floating item is checked and auto-hide cannot be chosen.
    bar->SetBarMode(BAR_AUTOHIDE_OFF, FALSE);
    bar->SetBarMode(BAR_EDGE_RIGHT, FALSE);
    menu = bar->MakeBarMenu({10, 10}, &align);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((UINT)TPM_RIGHTALIGN, align);
    DestroyMenu(menu);
    bar->SetBarMode(BAR_FLOAT_HORZ, FALSE);
    menu = bar->MakeBarMenu({10, 10}, &align);
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(MenuState(menu, IDM_LAUNCHER_FLOAT_HORZ) & MF_CHECKED);
    EXPECT_TRUE(MenuState(GetSubMenu(menu, 6), IDM_LAUNCHER_AUTOHIDE) & MF_GRAYED);
    DestroyMenu(menu);
    ClearPortalLogin();
    bar->DestroyBar();
}

// The three panels share the bar: the services from 279 (224 on a vertical
// bar), the strip after them, the quick-run panel after the strip up to the
// fixed part at the end; each 4 pixels in from the bar's sides.
TEST_F(LauncherBarOnFakeShell, ThreePanelsShareTheBarInBothOrientations)
{
    Start();
    CWnd* panels[3] = {bar->GetServicePanel(), bar->GetWidgetStrip(), bar->GetQuickRunPanel()};
    for (CWnd* p : panels) ASSERT_TRUE(p && p->GetSafeHwnd());
    auto placed = [&](CWnd* p) {
        RECT rc = WindowRectOf(p->GetSafeHwnd());
        MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return RectText(rc);
    };
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    struct Expected {
        RECT rc[3];
    };
    const int q = kScreenW - 140 - 200 - 305;
    const Expected horizontal = {{{279, 4, 419, h - 4}, {419, 4, 619, h - 4}, {619, 4, 619 + q, h - 4}}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RectText(horizontal.rc[i]), placed(panels[i])) << i;
    for (CWnd* p : panels) EXPECT_TRUE(IsWindowVisible(p->GetSafeHwnd()));
    // Saved as placed.
    CLauncherSettings* settings = CLauncherSettings::Instance();
    EXPECT_EQ(200u, settings->m_nWidgetWidth);
    EXPECT_EQ((DWORD)q, settings->m_nExecWidth);
    // The strip shows its six widgets, as many as fit, in the table's order.
    EXPECT_NE(nullptr, GetDlgItem(bar->GetWidgetStrip()->GetSafeHwnd(), 2001));
    EXPECT_NE(nullptr, GetDlgItem(bar->GetWidgetStrip()->GetSafeHwnd(), 2006));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(bar->GetWidgetStrip()->GetSafeHwnd(), 2001)));

    bar->SetBarMode(BAR_EDGE_LEFT, FALSE);
    const int qv = cy - 132 - 176 - 235;
    const Expected vertical = {{{4, 224, w - 4, 356}, {4, 356, w - 4, 532}, {4, 532, w - 4, 532 + qv}}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RectText(vertical.rc[i]), placed(panels[i])) << i;
    EXPECT_EQ(176u, settings->m_nWidgetHeight);
    EXPECT_EQ((DWORD)qv, settings->m_nExecHeight);
    testsupport::PumpFor(100);
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(testsupport::SaveWindowBitmap(hWnd, "bar-left-panels.png"));

    // The service panel asks the strip for room: the strip gives it and
    // the bar lays out with the strip that much shorter.
    EXPECT_EQ(50, bar->SplitPanelLengths(1, TRUE, 50));
    EXPECT_EQ(126, bar->GetWidgetStrip()->m_nHeight);
    EXPECT_EQ(38, bar->SplitPanelLengths(1, TRUE, 80));  // down to its minimum of 88
    EXPECT_EQ(88, bar->GetWidgetStrip()->m_nHeight);
    // The strip asks the quick-run panel (kind 2) and is granted its surplus.
    EXPECT_EQ(qv - 57, bar->SplitPanelLengths(2, TRUE, 5000));

    bar->DestroyBar();
    // Written back when the bar goes.
    for (const char* name : {"WidgetWidth", "WidgetHeight", "ExecWidth", "ExecHeight"}) {
        DWORD type = 0;
        std::vector<BYTE> data;
        EXPECT_TRUE(testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, name, &type, &data)) << name;
    }
}

// Over the strip the bar menu has no "서비스 관리", over the service panel no
// "위젯 관리"; each zone reaches 4 pixels past its panel along the bar. The
// tray's "전체 위젯 보기" lists the strip's widgets.
TEST_F(LauncherBarOnFakeShell, MenusFollowThePanelUnderTheCursorAndListTheStripsWidgets)
{
    Start();
    const RECT service = WindowRectOf(bar->GetServicePanel()->GetSafeHwnd());
    const RECT strip = WindowRectOf(bar->GetWidgetStrip()->GetSafeHwnd());
    const LONG mid = (strip.top + strip.bottom) / 2;
    struct Case {
        const char* where;
        POINT pt;
        const char* first;
        const char* second;
    } cases[] = {
        {"over the services", {service.left + 10, mid}, "서비스 관리", "빠른 실행에 아이콘 추가하기"},
        {"over the strip", {strip.left + 60, mid}, "위젯 관리", "빠른 실행에 아이콘 추가하기"},
        {"3 past the strip's end", {strip.right + 2, mid}, "위젯 관리", "빠른 실행에 아이콘 추가하기"},
        {"well into the quick-run panel", {strip.right + 20, mid}, "서비스 관리", "위젯 관리"},
        {"over the bar's own buttons", {60, mid}, "서비스 관리", "위젯 관리"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        HMENU menu = bar->MakeBarMenu(c.pt, nullptr);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.first, MenuText(menu, 0));
        EXPECT_EQ(c.second, MenuText(menu, 1));
        // The floating item moves up with a removal.
        const int floatAt = std::string(c.second) == "위젯 관리" ? 5 : 4;
        EXPECT_EQ((UINT)IDM_LAUNCHER_FLOAT_HORZ, GetMenuItemID(menu, floatAt));
        DestroyMenu(menu);
    }

    HMENU tray = bar->MakeTrayMenu();
    ASSERT_NE(nullptr, tray);
    HMENU all = GetSubMenu(tray, 3);
    ASSERT_NE(nullptr, all);
    const char* names[] = {"액자위젯", "시계위젯", "날씨위젯", "XCM위젯", "검색위젯", "X-Media위젯"};
    ASSERT_EQ(8, GetMenuItemCount(all));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(names[i], MenuText(all, i));
        EXPECT_EQ((UINT)(2001 + i), GetMenuItemID(all, i));
    }
    EXPECT_EQ("위젯 추가하기", MenuText(all, 7));
    DestroyMenu(tray);
}

namespace {

// Records what the floating window composes, on whichever thread composes
// (a connected window's clock composes on its own thread).
class CComposeLog : public IFloatingComposeWatcher {
public:
    void OnImageDrawn(int nID, int x, int y) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        images.push_back({nID, x, y});
    }
    void OnTextDrawn(LPCSTR pszText, const RECT&, COLORREF) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        texts.push_back(pszText);
    }
    void OnComposed(const CLayeredBuffer&) override {}
    bool Drew(int id, int x, int y) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& i : images)
            if (i[0] == id && i[1] == x && i[2] == y) return true;
        return false;
    }
    bool DrewId(int id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& i : images)
            if (i[0] == id) return true;
        return false;
    }
    bool Wrote(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& t : texts)
            if (t == text) return true;
        return false;
    }
    // A text that begins so (the clock's seconds may have moved on).
    bool WroteStart(const std::string& start) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& t : texts)
            if (t.compare(0, start.size(), start) == 0) return true;
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        images.clear();
        texts.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<int>> images;
    std::vector<std::string> texts;
};

}  // namespace

// What the main window tells the bar reaches the floating window.
TEST_F(LauncherBarOnFakeShell, SignalConnectionLoginAndStatusReachTheFloatingWindow)
{
    Start();
    CFloatingWnd* floating = bar->GetFloatingWnd();
    ASSERT_NE(nullptr, floating);
    CComposeLog log;
    floating->SetComposeWatcher(&log);

    bar->SetRssiLevel(3, TRUE);
    EXPECT_TRUE(log.Drew(5035, 18, 13));
    log.Clear();
    bar->SetNetworkState(GetTickCount() - 3725 * 1000);
    // The clock's first beat composes at once, on the clock's thread.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return log.Drew(5039, 26, 108) && log.WroteStart("01 : 02 : 0"); }, 5000));
    // A layout refreshes the bar's own signal button only.
    log.Clear();
    bar->SetStatusText("네트워크 변경 실패");
    EXPECT_EQ("네트워크 변경 실패", std::string((LPCSTR)floating->GetStatusText()));
    EXPECT_TRUE(log.Drew(5038, 26, 108));
    bar->ApplyLayout();
    log.Clear();
    floating->Compose();
    EXPECT_TRUE(log.Drew(5038, 26, 108)) << "a layout wiped the status";

    // Without a main window the flag is the state: nobody gets 5047.
    log.Clear();
    bar->SetLoginState(0, FALSE);
    EXPECT_TRUE(log.Drew(5047, 201, 39));
    log.Clear();
    bar->SetLoginState(1, FALSE);
    EXPECT_FALSE(log.DrewId(5047));
    floating->SetComposeWatcher(nullptr);
}

// The floating window's rows: a right-click asks the owning panel for the
// item's context menu, a click launches it there.
TEST_F(LauncherBarOnFakeShell, RoutedCommandsReachTheOwningPanel)
{
    Start();
    CWidgetLauncherDlg* strip = bar->GetWidgetStrip();
    ASSERT_NE(nullptr, strip);
    bar->RouteCommand(FLOAT_KIND_WIDGET, 2002, FALSE);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return strip->m_nMenuWidgetID == 2002; }, 5000));
}

namespace {

using inputsteps::CaptureOf;
using inputsteps::CursorNow;
using inputsteps::SendMouseAt;
using inputsteps::WaitOnInputThread;

HWND VisibleMenu()
{
    HWND menu = FindWindowA("#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// Steps of synthetic input run on a second thread while the test thread,
// which owns the windows, pumps (a press on the floating window runs the
// system's move loop inside that thread's dispatch). Each step waits for
// what it causes.
class InputScript {
public:
    explicit InputScript(HWND hWnd) : m_hWnd(hWnd), m_dwThread(GetCurrentThreadId()) {}
    void MoveTo(POINT pt)
    {
        Add([=] {
            SendMouseAt(pt, 0);
            return WaitOnInputThread([=] { return CursorNow().x == pt.x && CursorNow().y == pt.y; });
        });
    }
    void LeftDown()
    {
        Add([=] {
            SendMouseAt(CursorNow(), MOUSEEVENTF_LEFTDOWN);
            return WaitOnInputThread([=] { return CaptureOf(m_dwThread) == m_hWnd; });
        });
    }
    void DragBy(int dx)
    {
        Add([=] {
            const POINT pt = CursorNow();
            const RECT before = WindowRectOf(m_hWnd);
            SendMouseAt({pt.x + dx, pt.y}, 0);
            return WaitOnInputThread([=] { return WindowRectOf(m_hWnd).left == before.left + dx; });
        });
    }
    void LeftUp()
    {
        Add([=] {
            SendMouseAt(CursorNow(), MOUSEEVENTF_LEFTUP);
            return WaitOnInputThread([=] { return CaptureOf(m_dwThread) != m_hWnd; });
        });
    }
    // Dismisses the menu that shows (a menu that closed on its own before it
    // was seen leaves nothing to do).
    void DismissMenu()
    {
        Add([=] {
            HWND menu = nullptr;
            if (!WaitOnInputThread([&] { return (menu = VisibleMenu()) != nullptr; })) return true;
            PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            return WaitOnInputThread([] { return VisibleMenu() == nullptr; });
        });
    }
    // The number of the step that did not see its effect, 0 when all did.
    int Run()
    {
        std::atomic<int> result(-1);
        std::thread input([&] {
            int failed = 0;
            for (size_t i = 0; i < m_steps.size() && !failed; ++i)
                if (!m_steps[i]()) failed = (int)i + 1;
            result = failed;
        });
        testsupport::PumpUntil([&] { return result.load() >= 0; }, 60000);
        input.join();
        m_steps.clear();
        return result;
    }

private:
    void Add(std::function<bool()> step) { m_steps.push_back(std::move(step)); }
    HWND m_hWnd;
    DWORD m_dwThread;
    std::vector<std::function<bool()>> m_steps;
};

}  // namespace

// Floating, the bar is the floating window: dragged and released 10 pixels
// from the left edge it docks the bar there; a plain click there docks
// nothing; a right-click on empty space opens the bar menu.
TEST_F(LauncherBarOnFakeShell, FloatingWindowDocksTheBarWhenDraggedToAnEdge)
{
    testsupport::InstallExceptionGuard();
    testsupport::ResetFatalExceptionCount();
    Start();
    bar->SetBarMode(BAR_FLOAT_HORZ, FALSE);
    const HWND floating = bar->GetFloatingWnd()->GetSafeHwnd();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return IsWindowVisible(floating) != FALSE; }, 5000));
    SetWindowPos(floating, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const RECT start = WindowRectOf(floating);
    // Empty space of the window: no button, tab or row.
    const POINT grab = {start.left + 100, start.top + 60};
    {
        InputScript script(floating);
        script.MoveTo(grab);
        script.LeftDown();
        for (int i = 0; i < 5; ++i) script.DragBy((10 - grab.x) / 5);
        script.LeftUp();
        ASSERT_EQ(0, script.Run());
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar->GetBarMode() == 0x21u; }, 5000));
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_EQ(RectText({0, 0, w, GetSystemMetrics(SM_CYSCREEN)}), RectText(WindowRectOf(hWnd)));

    // Floating again where it was left, with the cursor 10 pixels from the
    // edge, over the window: a click there moves nothing and docks nothing.
    bar->SetBarMode(BAR_FLOAT_HORZ, FALSE);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return IsWindowVisible(floating) != FALSE; }, 5000));
    const RECT here = WindowRectOf(floating);
    EXPECT_EQ(start.left + 10 - grab.x, here.left);
    const POINT nearEdge = {10, here.top + 60};
    ASSERT_TRUE(PtInRect(&here, nearEdge));
    {
        InputScript script(floating);
        script.MoveTo(nearEdge);
        script.LeftDown();
        script.LeftUp();
        ASSERT_EQ(0, script.Run());
    }
    // The hook's release message was posted while that release was taken
    // in; a message posted now is handled after it.
    testsupport::RecordingWindow marker;
    PostMessageA(marker.Hwnd(), WM_USER, 0, 0);
    ASSERT_TRUE(marker.WaitFor(WM_USER, 5000));
    EXPECT_EQ(0x120u, bar->GetBarMode());
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_EQ(RectText(here), RectText(WindowRectOf(floating)));

    // A right-click on empty space: the bar tracks its menu (written to its
    // trace), which the input thread dismisses once it shows.
    const int callsBefore = bar->Calls().GetSize();
    {
        InputScript script(floating);
        script.DismissMenu();
        PostMessageA(floating, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(nearEdge.x, nearEdge.y));
        ASSERT_EQ(0, script.Run());
    }
    bool tracked = false;
    for (int i = callsBefore; i < bar->Calls().GetSize(); ++i)
        tracked = tracked || std::string((LPCSTR)bar->Calls()[i]) == "BarMenuTracked";
    EXPECT_TRUE(tracked);
    EXPECT_EQ(0x120u, bar->GetBarMode());
    EXPECT_EQ(0, testsupport::FatalExceptionCount());
}

// A file dropped on the bar's quick-run panel becomes a button there, its
// shortcut lands in the program folder's QuickRun, and the floating window
// draws its rows from the same icons.
TEST_F(LauncherBarOnFakeShell, FilesDroppedOnTheBarBecomeQuickRunButtons)
{
    const std::string quickRun = testsupport::BinDir() + "\\QuickRun";
    CreateDirectoryA(quickRun.c_str(), nullptr);
    const std::string file = testsupport::ScratchDir("bar-drop") + "\\report.txt";
    ASSERT_TRUE(testsupport::WriteFileText(file, "x"));
    DeleteFileA((quickRun + "\\report.lnk").c_str());
    Start();
    CQuickRunPanelDlg* panel = bar->GetQuickRunPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(GetWindowLongA(panel->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + file.size() + 2);
    BYTE* bytes = (BYTE*)GlobalLock(hDrop);
    ((DROPFILES*)bytes)->pFiles = sizeof(DROPFILES);
    memcpy(bytes + sizeof(DROPFILES), file.c_str(), file.size());
    GlobalUnlock(hDrop);
    SendMessageA(panel->GetSafeHwnd(), WM_DROPFILES, (WPARAM)hDrop, 0);

    HWND button = GetDlgItem(panel->GetSafeHwnd(), 1001);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(IsWindowVisible(button));
    EXPECT_TRUE(testsupport::FileExists(quickRun + "\\report.lnk"));
    EXPECT_EQ((HIMAGELIST)panel->m_imageList, bar->GetQuickRunImages());
    EXPECT_NE(nullptr, bar->GetQuickRunImages());
    bar->DestroyBar();
    DeleteFileA((quickRun + "\\report.lnk").c_str());
    RemoveDirectoryA(quickRun.c_str());
}
