// The launcher's tray icon against the real notification area of the Wine
// session (under Xvfb: Wine's own tray window at the top-left of the screen),
// and the tray menu as the icon shapes it for the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherRes.h"
#include "SystemTray.h"
#include "TestSupport.h"

using testsupport::PumpUntil;

namespace {

const DWORD kWaitMs = 15000;

// The tray popup of the menu resource, as the launcher's resource has it,
// behind a first popup that stands for the bar menu.
HMENU MakeTrayMenuResource()
{
    HMENU hBar = CreatePopupMenu();
    AppendMenuA(hBar, MF_STRING, 32782, "서비스 관리");
    HMENU hAll = CreatePopupMenu();
    AppendMenuA(hAll, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hAll, MF_STRING, 32783, "위젯 추가하기");
    HMENU hRunning = CreatePopupMenu();
    AppendMenuA(hRunning, MF_STRING, 32793, "실행중인 위젯 모두 보기");
    AppendMenuA(hRunning, MF_STRING, 32794, "실행중인 위젯 모두 숨기기");
    HMENU hTray = CreatePopupMenu();
    AppendMenuA(hTray, MF_STRING, 32791, "Tarvo NAVREL Launcher 열기");
    AppendMenuA(hTray, MF_STRING, 32792, "Tarvo NAVREL Launcher 숨기기");
    AppendMenuA(hTray, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hTray, MF_POPUP, (UINT_PTR)hAll, "전체 위젯 보기");
    AppendMenuA(hTray, MF_POPUP, (UINT_PTR)hRunning, "실행중인 위젯 보기");
    AppendMenuA(hTray, MF_STRING, 32800, "위젯 모음");
    AppendMenuA(hTray, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hTray, MF_STRING, 32795, "끝내기");
    HMENU hMenu = CreateMenu();
    AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hBar, "런쳐메뉴");
    AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hTray, "트레이메뉴");
    return hMenu;
}

// The menu as one line: "-" a separator, "[...]" a popup, "*" the default
// item, otherwise the command id.
std::string Describe(HMENU hMenu)
{
    std::string out;
    int n = GetMenuItemCount(hMenu);
    UINT nDefault = GetMenuDefaultItem(hMenu, TRUE, 0);
    for (int i = 0; i < n; ++i) {
        if (i) out += "|";
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoA(hMenu, i, TRUE, &mii);
        if ((UINT)i == nDefault) out += "*";
        if (mii.fType & MFT_SEPARATOR) {
            out += "-";
        } else if (mii.hSubMenu) {
            out += "[" + Describe(mii.hSubMenu) + "]";
        } else {
            out += std::to_string(mii.wID);
        }
    }
    return out;
}

std::string ItemText(HMENU hMenu, int nPos)
{
    char text[256] = {};
    GetMenuStringA(hMenu, nPos, text, sizeof(text), MF_BYPOSITION);
    return text;
}

// The bar as the tray sees it: the widget strip's buttons (2001 upward, put
// before the popup's own items) and the running widgets (3001 upward, or
// "비어있음" with id 0), as the strip and the running-widget registry fill them.
class FakeBar : public ITrayOwner {
public:
    std::vector<std::string> widgets;
    std::vector<std::string> running;
    BOOL bUpdateOffered = FALSE;
    int nMenusShown = 0;
    int nOpens = 0;
    std::vector<int> fillKinds;

    void FillWidgetMenu(int nKind, HMENU hMenu, int nArg) override
    {
        fillKinds.push_back(nKind);
        if (nKind == TRAY_FILL_ALL_WIDGETS) {
            for (size_t i = 0; i < widgets.size(); ++i)
                InsertMenuA(hMenu, (UINT)i, MF_BYPOSITION | MF_STRING, 2001 + i, widgets[i].c_str());
            return;
        }
        UINT nPos = 0;
        if (running.empty()) {
            InsertMenuA(hMenu, nPos++, MF_BYPOSITION | MF_STRING, 0, "비어있음");
        }
        for (size_t i = 0; i < running.size(); ++i)
            InsertMenuA(hMenu, nPos++, MF_BYPOSITION | MF_STRING, 3001 + i, running[i].c_str());
        if (nArg) InsertMenuA(hMenu, nPos, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }
    BOOL IsUpdateOffered() const override { return bUpdateOffered; }
    void OnTrayMenuShown() override { ++nMenusShown; }
    void OnTrayOpen() override { ++nOpens; }
};

struct MenuCase {
    const char* name;
    BOOL bBarVisible;
    BOOL bUpdateOffered;
    std::vector<std::string> widgets;
    std::vector<std::string> running;
    const char* expected;
};

TEST(TrayMenu, IsShapedForTheMoment)
{
    const MenuCase cases[] = {
        {"bar shown, nothing running",
         TRUE,
         FALSE,
         {"시계", "날씨"},
         {},
         "*32791|32792|-|[2001|2002|-|32783]|[0|-|32793|32794]|32800|-|32795"},
        {"bar hidden: no hide item, the lists still found",
         FALSE,
         FALSE,
         {"시계"},
         {"시계", "날씨"},
         "*32791|-|[2001|-|32783]|[3001|3002|-|32793|32794]|32800|-|32795"},
        {"update waiting",
         TRUE,
         TRUE,
         {},
         {"시계"},
         "32798|-|*32791|32792|-|[-|32783]|[3001|-|32793|32794]|32800|-|32795"},
        {"update waiting, bar hidden",
         FALSE,
         TRUE,
         {},
         {},
         "32798|-|*32791|-|[-|32783]|[0|-|32793|32794]|32800|-|32795"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU hMenu = MakeTrayMenuResource();
        FakeBar bar;
        bar.widgets = c.widgets;
        bar.running = c.running;
        bar.bUpdateOffered = c.bUpdateOffered;
        HMENU hTray = GetSubMenu(hMenu, 1);
        CSystemTray::BuildTrayMenu(hTray, c.bBarVisible, &bar);
        EXPECT_EQ(c.expected, Describe(hTray));
        EXPECT_EQ((std::vector<int>{TRAY_FILL_ALL_WIDGETS, TRAY_FILL_RUNNING_WIDGETS}), bar.fillKinds);
        if (c.bUpdateOffered) {
            EXPECT_EQ("Tarvo NAVREL Launcher 업데이트", ItemText(hTray, 0));
        }
        DestroyMenu(hMenu);
    }
}

// Wine's stand-alone tray window and the icons in it ------------------------

HWND WineTray()
{
    return FindWindowA("__winex11_standalone_tray", nullptr);
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TrayIcons()
{
    std::vector<HWND> icons;
    HWND hTray = WineTray();
    if (hTray && IsWindowVisible(hTray)) EnumChildWindows(hTray, CollectChild, (LPARAM)&icons);
    return icons;
}

// The bar's window as the menu's owner: counts the WM_NULL that closes a
// tracked menu properly.
class OwnerWindow {
public:
    OwnerWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TrayTestOwner";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, "Navrel Launcher", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~OwnerWindow() { DestroyWindow(m_hWnd); }
    HWND Hwnd() const { return m_hWnd; }
    int nNulls = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        OwnerWindow* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self && msg == WM_NULL) ++self->nNulls;
        return DefWindowProcA(h, msg, wp, lp);
    }
    HWND m_hWnd;
};

// The tray under test, with the menu it would load from the resource.
class CTestTray : public CSystemTray {
public:
    const NOTIFYICONDATAA& Record() const { return m_nid; }

protected:
    HMENU LoadTrayMenu() override { return MakeTrayMenuResource(); }
};

class SystemTrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
        ASSERT_NE(nullptr, m_hIcon);
        ASSERT_TRUE(PumpUntil([&] { return TrayIcons().empty(); }, kWaitMs)) << "icons left in the tray";
    }

    bool CreateTray()
    {
        m_pTray = new CTestTray;
        return m_pTray->Create(m_owner.Hwnd(), &m_bar, WM_TRAY_NOTIFY, TRAY_TIP_TEXT, m_hIcon, TRAY_MENU_ID) != FALSE;
    }
    void TearDown() override { delete m_pTray; }

    bool WaitForIcon()
    {
        return PumpUntil([&] { return TrayIcons().size() == 1; }, kWaitMs);
    }

    HICON m_hIcon = nullptr;
    OwnerWindow m_owner;
    FakeBar m_bar;
    CTestTray* m_pTray = nullptr;
};

TEST_F(SystemTrayTest, IconSitsInTheTrayUntilTheBarGoes)
{
    ASSERT_TRUE(CreateTray());
    EXPECT_TRUE(m_pTray->IsIconAdded());
    const NOTIFYICONDATAA& nid = m_pTray->Record();
    EXPECT_EQ(488u, nid.cbSize);
    EXPECT_EQ(130u, nid.uID);
    EXPECT_EQ(0x7ECu, nid.uCallbackMessage);
    EXPECT_EQ((UINT)(NIF_MESSAGE | NIF_ICON | NIF_TIP), nid.uFlags);
    EXPECT_STREQ("Tarvo NAVREL Launcher", nid.szTip);
    EXPECT_EQ(m_pTray->m_hWnd, nid.hWnd);
    EXPECT_FALSE(IsWindowVisible(m_pTray->m_hWnd));

    ASSERT_TRUE(WaitForIcon());
    testsupport::SaveWindowBitmap(WineTray(), "tray-icon.png");

    delete m_pTray;
    m_pTray = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return TrayIcons().empty(); }, kWaitMs));
}

TEST_F(SystemTrayTest, LongTipIsCutToWhatTheRecordHolds)
{
    std::string tip(300, 'x');
    m_pTray = new CTestTray;
    m_pTray->Create(m_owner.Hwnd(), &m_bar, WM_TRAY_NOTIFY, tip.c_str(), m_hIcon, TRAY_MENU_ID);
    EXPECT_EQ(std::string(127, 'x'), m_pTray->Record().szTip);
}

// A shell that is not up yet refuses the icon; the tray keeps offering it.
int g_nRefusals = 0;
BOOL WINAPI RefusingShell(DWORD dwMessage, PNOTIFYICONDATAA pData)
{
    if (dwMessage != NIM_DELETE && g_nRefusals > 0) {
        --g_nRefusals;
        return FALSE;
    }
    return Shell_NotifyIconA(dwMessage, pData);
}

TEST_F(SystemTrayTest, RefusedIconIsOfferedAgainUntilTheShellTakesIt)
{
    g_nRefusals = 4;  // two rounds of add-then-modify
    m_pTray = new CTestTray;
    m_pTray->SetNotifyIconCall(RefusingShell);
    EXPECT_FALSE(m_pTray->Create(m_owner.Hwnd(), &m_bar, WM_TRAY_NOTIFY, TRAY_TIP_TEXT, m_hIcon, TRAY_MENU_ID));
    EXPECT_TRUE(TrayIcons().empty());
    EXPECT_TRUE(PumpUntil([&] { return m_pTray->IsIconAdded() != FALSE; }, kWaitMs));
    EXPECT_EQ(0, g_nRefusals);
    EXPECT_TRUE(WaitForIcon());
}

TEST_F(SystemTrayTest, RestartedShellGetsTheIconAgain)
{
    ASSERT_TRUE(CreateTray());
    ASSERT_TRUE(WaitForIcon());
    // The shell forgets the icon, as a restarted one has, and announces itself.
    NOTIFYICONDATAA nid = m_pTray->Record();
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
    ASSERT_TRUE(PumpUntil([&] { return TrayIcons().empty(); }, kWaitMs));
    const UINT nTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    PostMessageA(HWND_BROADCAST, nTaskbarCreated, 0, 0);
    EXPECT_TRUE(WaitForIcon());
    EXPECT_TRUE(m_pTray->IsIconAdded());

    // Announced again while the icon is still there (other programs send it
    // too): still one icon, still known as added. The shell's calls are
    // synchronous, so the icon count is final when the send returns.
    SendMessageA(m_pTray->m_hWnd, nTaskbarCreated, 0, 0);
    EXPECT_EQ(1u, TrayIcons().size());
    EXPECT_TRUE(m_pTray->IsIconAdded());

    // Removed on purpose, it stays away.
    m_pTray->RemoveIcon();
    ASSERT_TRUE(PumpUntil([&] { return TrayIcons().empty(); }, kWaitMs));
    SendMessageA(m_pTray->m_hWnd, nTaskbarCreated, 0, 0);
    EXPECT_TRUE(TrayIcons().empty());
    EXPECT_FALSE(m_pTray->IsIconAdded());
}

TEST_F(SystemTrayTest, DoubleClickOnTheIconOpensTheBar)
{
    ASSERT_TRUE(CreateTray());
    ASSERT_TRUE(WaitForIcon());
    m_pTray->m_bBarVisible = FALSE;
    PostMessageA(TrayIcons()[0], WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 8));
    EXPECT_TRUE(PumpUntil([&] { return m_bar.nOpens == 1; }, kWaitMs));
    EXPECT_TRUE(m_pTray->m_bBarVisible);
    EXPECT_EQ(0, m_bar.nMenusShown);
}

// While the tray menu is up, what it shows and where, and then its end.
struct TrackedMenu {
    bool seen = false;
    std::string items;
    RECT rc = {};
};
TrackedMenu g_tracked;

void CALLBACK CloseMenuWhenShown(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hPopup = FindWindowA("#32768", nullptr);
    if (!hPopup || !IsWindowVisible(hPopup)) return;
    HMENU hMenu = (HMENU)SendMessageA(hPopup, MN_GETHMENU, 0, 0);
    g_tracked.seen = true;
    if (hMenu) g_tracked.items = Describe(hMenu);
    GetWindowRect(hPopup, &g_tracked.rc);
    KillTimer(nullptr, idEvent);
    EndMenu();
}

TEST_F(SystemTrayTest, RightClickShowsTheMenuForTheBarAndLetsItClose)
{
    ASSERT_TRUE(CreateTray());
    ASSERT_TRUE(WaitForIcon());
    m_pTray->m_bBarVisible = FALSE;
    m_bar.bUpdateOffered = TRUE;
    g_tracked = TrackedMenu();
    UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseMenuWhenShown);
    ASSERT_NE(0u, timer);
    POINT cursor = {200, 300};
    SetCursorPos(cursor.x, cursor.y);
    PostMessageA(TrayIcons()[0], WM_RBUTTONUP, 0, MAKELPARAM(8, 8));

    EXPECT_TRUE(PumpUntil([&] { return m_bar.nMenusShown == 1; }, kWaitMs));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_tracked.seen);
    EXPECT_EQ("32798|-|*32791|-|[-|32783]|[0|-|32793|32794]|32800|-|32795", g_tracked.items);
    // Centred on the cursor and above it.
    EXPECT_LE(std::abs((g_tracked.rc.left + g_tracked.rc.right) / 2 - cursor.x), 2);
    EXPECT_LE(std::abs(g_tracked.rc.bottom - cursor.y), 2);
    // The owner is told the menu has gone, so it closes properly next time.
    EXPECT_TRUE(PumpUntil([&] { return m_owner.nNulls == 1; }, kWaitMs));
}

}  // namespace
