// The widget backdrop: the click rule, then the real veil shown by a test bar
// that hosts a real widget strip and a real floating status window, with a
// stand-in widget window in the running-widget registry, driven by synthetic
// mouse input on the test display.
#include <gtest/gtest.h>

#include "ContainerProtocol.h"
#include "ContainerReports.h"
#include "LauncherBar.h"
#include "DesktopInput.h"
#include "FloatingWnd.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "TestSupport.h"
#include "WidgetBackdropDlg.h"
#include "WidgetButtonList.h"
#include "WidgetLauncherDlg.h"
#include "WidgetManager.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using testsupport::PumpUntil;
using testsupport::RectText;
using testsupport::ScopedRegistryTree;
using testsupport::SendMouse;
using testsupport::WindowRectOf;

// ---------------------------------------------------------------- the rule

TEST(WidgetBackdropRule, AClickThatNamesATargetAndACommandKeepsTheVeilAnythingElseEndsIt)
{
    typedef CWidgetBackdropDlg B;
    struct Case {
        const char* what;
        UINT msg;
        BOOL target;
        int value;
        B::Action action;
    };
    const Case cases[] = {
        {"a strip button", WM_LBUTTONDOWN, TRUE, 2003, B::ACTION_POST},
        {"the floating window's widget tab", WM_LBUTTONDOWN, TRUE, 1, B::ACTION_POST},
        {"nothing under the point", WM_LBUTTONDOWN, FALSE, -1, B::ACTION_CLOSE},
        {"a button without a command id", WM_LBUTTONDOWN, TRUE, 0, B::ACTION_CLOSE},
        {"a target that left the value alone", WM_LBUTTONDOWN, TRUE, -1, B::ACTION_CLOSE},
        {"a right click, even on a button", WM_RBUTTONDOWN, TRUE, 2003, B::ACTION_CLOSE},
        {"a right click on the frame", WM_NCRBUTTONDOWN, FALSE, -1, B::ACTION_CLOSE},
        {"the release of a click", WM_LBUTTONUP, FALSE, -1, B::ACTION_PASS},
        {"a move", WM_MOUSEMOVE, FALSE, -1, B::ACTION_PASS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.action, B::ActionFor(c.msg, c.target, c.value));
    }
    int value = -1;
    EXPECT_EQ(nullptr, B::RouteClick(10, 10, &value, nullptr, nullptr));
    EXPECT_EQ(-1, value);
}

// ------------------------------------------------------------ the real veil

namespace {

const UINT WM_TEST_MARK = WM_APP + 51;
const UINT WM_TEST_REPORT = WM_APP + 52;
const int kStripId = 2002;  // the second widget button

BOOL NoLogin(BOOL)
{
    return FALSE;
}

// TRUE when a lies above b in the Z order.
bool IsAbove(HWND a, HWND b)
{
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == a) return true;
        if (h == b) return false;
    }
    return false;
}

// The bar's stand-in: a real window hosting the strip and the floating
// window, doing for 32800 and for the veil's callbacks what the bar does.
class BackdropHost : public IWidgetStripHost, public IWidgetBackdropOwner, public IFloatingOwner {
public:
    BackdropHost()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "WidgetBackdropHost";
        wc.hbrBackground = (HBRUSH)GetStockObject(DKGRAY_BRUSH);
        RegisterClassA(&wc);
        // Titled like the bar: the containers report to it.
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, LAUNCHER_BAR_TITLE, WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 40,
                                 40, 440, 56, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        m_wnd.Attach(m_hWnd);

        // A stand-in for a running widget: the window the registry brings in front.
        WNDCLASSA wcw = {};
        wcw.lpfnWndProc = DefWindowProcA;
        wcw.hInstance = wc.hInstance;
        wcw.lpszClassName = "WidgetBackdropStandInWidget";
        wcw.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        RegisterClassA(&wcw);
        m_hWidget = CreateWindowExA(WS_EX_TOOLWINDOW, wcw.lpszClassName, "widget", WS_POPUP, 900, 300, 160, 160,
                                    nullptr, nullptr, wc.hInstance, nullptr);
        CreateWindowExA(0, "STATIC", "시계위젯", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 70, 160, 20, m_hWidget, nullptr,
                        wc.hInstance, nullptr);
        // A program folder of its own with the real container, and the registry on it.
        char dir[MAX_PATH] = {};
        GetFullPathNameA(testsupport::ScratchDir("backdrop_containers").c_str(), MAX_PATH, dir, nullptr);
        m_appDir = std::string(dir) + "\\";
        CopyFileA((testsupport::BinDir() + "\\" CONTAINER_PROGRAM_NAME).c_str(),
                  (m_appDir + CONTAINER_PROGRAM_NAME).c_str(), FALSE);
        m_registry.reset(new CWidgetManager());
        m_registry->SetAppDir(m_appDir.c_str());
        RUNNING_WIDGET_INFO* pInfo = new RUNNING_WIDGET_INFO();
        pInfo->nWidgetID = 7;
        pInfo->hWidgetWnd = (UINT32)(UINT_PTR)m_hWidget;
        lstrcpynA(pInfo->szWidgetName, "시계위젯", sizeof(pInfo->szWidgetName));
        m_registry->Add(pInfo);

        m_pFloating.reset(new CFloatingWnd());
        m_pFloating->Create(500, 500, this);
        m_pFloating->ShowWindow(SW_SHOWNOACTIVATE);
    }
    ~BackdropHost()
    {
        CWidgetBackdropDlg::Destroy(m_pBackdrop);
        DropStrip();
        m_pFloating->DestroyWindow();
        m_pFloating.reset();
        EndContainers();
        DestroyWindow(m_hWidget);
        m_wnd.Detach();
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }

    void MakeStrip()
    {
        CWidgetStarter starter(m_appDir.c_str(), NoLogin);
        m_pStrip = new CWidgetLauncherDlg(this, starter, &m_wnd);
        m_pStrip->CreateStrip(&m_wnd);
        m_pStrip->SetWindowPos(nullptr, 4, 4, 420, 48, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    void DropStrip()
    {
        if (!m_pStrip) return;
        m_pStrip->DestroyWindow();
        delete m_pStrip;
        m_pStrip = nullptr;
    }

    // The registry goes as with the bar: its containers are told and end.
    void EndContainers()
    {
        m_registry.reset();
        containertest::AwaitProcessesEnd(m_started, 10000);
        m_started.clear();
        m_copies.Clear();
    }

    // IWidgetStripHost and IWidgetBackdropOwner.
    CWnd* GetHostWnd() override { return &m_wnd; }
    BOOL IsHorizontal() override { return TRUE; }
    int GetEdgeIndex(BOOL) override { return 2; }  // docked at the top: nibble 2, image set 2
    int SplitPanelLengths(int, BOOL, int amount) override { return amount; }
    void ApplyLayout() override {}
    CWidgetManager* GetWidgetRegistry() override { return m_registry.get(); }
    BOOL IsBackdropShown() override { return m_pBackdrop && m_pBackdrop->GetSafeHwnd(); }
    void CloseWidgetsByName(LPCSTR) override {}
    CWnd* GetBackdropFloatingWnd() override { return m_pFloating.get(); }
    CWnd* RouteBackdropClick(int x, int y, int* pnValue) override
    {
        ++m_nRouted;
        return CWidgetBackdropDlg::RouteClick(x, y, pnValue, m_pStrip, m_pFloating.get());
    }
    void OnBackdropClosed(CWidgetBackdropDlg* pBackdrop) override
    {
        EXPECT_EQ(m_pBackdrop, pBackdrop);
        ++m_nClosed;
        m_pBackdrop = nullptr;
    }

    // The bar's 32800, and what its steps leave in front of the veil. (Wine's
    // X11 driver later restacks a newly shown window from the X server's own
    // order on the next pointer event, without a window message, so the
    // order is read as the steps end.)
    void OnBackdropCommand()
    {
        CWidgetBackdropDlg::Show(this, m_pBackdrop);
        HWND hVeil = m_pBackdrop ? m_pBackdrop->GetSafeHwnd() : nullptr;
        m_bBarInFront = hVeil && IsAbove(m_hWnd, hVeil);
        m_bFloatingInFront = hVeil && IsAbove(m_pFloating->GetSafeHwnd(), hVeil);
    }

    // IFloatingOwner.
    HWND GetBarWindow() const override { return m_hWnd; }
    void RouteCommand(int, int, BOOL) override {}
    int GetLoginStatus() const override { return 0; }

    size_t Count(UINT id) const
    {
        size_t n = 0;
        for (WPARAM w : m_commands)
            if (LOWORD(w) == id) ++n;
        return n;
    }
    // Every message posted to the host before this call has been handled
    // when it returns, and so has whatever those handlers posted.
    void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            m_nMarks = 0;
            PostMessageA(m_hWnd, WM_TEST_MARK, 0, 0);
            PumpUntil([&] { return m_nMarks > 0; }, 5000);
        }
    }

    HWND m_hWnd;
    HWND m_hWidget;
    CWnd m_wnd;
    CWidgetLauncherDlg* m_pStrip = nullptr;
    CWidgetBackdropDlg* m_pBackdrop = nullptr;
    std::unique_ptr<CFloatingWnd> m_pFloating;
    std::unique_ptr<CWidgetManager> m_registry;
    std::vector<WPARAM> m_commands;
    int m_nRouted = 0;
    int m_nClosed = 0;
    bool m_bBarInFront = false;
    bool m_bFloatingInFront = false;
    std::string m_appDir;
    std::vector<DWORD> m_started;  // container processes that reported a widget
    HWND m_hStartedWidget = nullptr;
    containertest::CReportCopies m_copies;
    int m_nMarks = 0;

private:
    // The containers' reports, as the bar takes them: the acceptance rule,
    // a copy posted to itself, then the registry and the strip's count.
    LRESULT OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds)
    {
        if (!m_registry || !pcds || pcds->dwData == CONTAINER_REPORT_CLOSE_NAME) return FALSE;
        if (!AcceptContainerReport(pcds->dwData, pcds->cbData, IsContainerWindow(hSender, m_appDir.c_str()), FALSE))
            return FALSE;
        m_copies.Post(m_hWnd, WM_TEST_REPORT, pcds);
        return TRUE;
    }
    void OnReport(ULONG_PTR kind, BYTE* pCopy)
    {
        RUNNING_WIDGET_INFO* pInfo = reinterpret_cast<RUNNING_WIDGET_INFO*>(pCopy);
        const std::string name = pInfo->szWidgetName;
        if (kind == CONTAINER_REPORT_STARTED && m_registry) {
            DWORD pid = 0;
            GetWindowThreadProcessId((HWND)(UINT_PTR)pInfo->hWidgetWnd, &pid);
            m_started.push_back(pid);
            m_hStartedWidget = (HWND)(UINT_PTR)pInfo->hWidgetWnd;
            m_registry->Add(new RUNNING_WIDGET_INFO(*pInfo));
        } else if (m_registry) {
            m_registry->Remove(pInfo);
        }
        delete[] pCopy;
        if (m_pStrip) m_pStrip->SetPerchboxInfo((int)kind, name.c_str());
    }

    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        BackdropHost* self = reinterpret_cast<BackdropHost*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self && msg == WM_COPYDATA) return self->OnCopyData((HWND)wp, reinterpret_cast<const COPYDATASTRUCT*>(lp));
        if (self && msg == WM_TEST_REPORT) {
            // Only a copy this window made and still holds.
            BYTE* p = self->m_copies.Take(lp);
            if (p) self->OnReport((ULONG_PTR)wp, p);
            return 0;
        }
        if (self && msg == WM_TEST_MARK) {
            ++self->m_nMarks;
            return 0;
        }
        if (self && msg == WM_COMMAND && lp == 0) {
            self->m_commands.push_back(wp);
            const UINT id = LOWORD(wp);
            // The bar's own steps: the veil, and widget commands to the strip.
            if (id == IDM_LAUNCHER_BACKDROP) self->OnBackdropCommand();
            if (id >= 2001 && id <= 2101 && self->m_pStrip) self->m_pStrip->PostMessage(WM_COMMAND, id, 0);
            return 0;
        }
        // The strip forwards background presses; a caption press would start
        // the platform's modal move loop.
        if (msg == WM_NCLBUTTONDOWN || msg == WM_LBUTTONDOWN || msg == WM_NCRBUTTONUP || msg == WM_RBUTTONUP ||
            msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE)
            return 0;
        return DefWindowProcA(h, msg, wp, lp);
    }
};

// The message loop of the program: each message is offered to the windows'
// PreTranslateMessage first, as the application's loop does.
bool PumpLoopUntil(const std::function<bool()>& pred, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (pred()) return true;
        if (GetTickCount() - start >= timeoutMs) return pred();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

POINT Centre(const RECT& rc)
{
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

FLOAT_ROW WidgetRow(const char* name, int id, int x)
{
    FLOAT_ROW row = {};
    lstrcpynA(row.szName, name, sizeof(row.szName));
    row.nCommandID = id;
    row.nKind = FLOAT_KIND_WIDGET;
    row.nImage = 1502;
    row.nImageHover = 1503;
    row.nImagePressed = 1504;
    row.rcHot = {x, 117, x + 42, 117 + 42};
    return row;
}

// One host for every test: the strip's settings come from the prefix's
// registry, restored afterwards.
class WidgetBackdropTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pNavrel = new ScopedRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel");
        ClearPortalLogin();
        s_pHost = new BackdropHost();
        s_pHost->MakeStrip();
    }
    static void TearDownTestSuite()
    {
        delete s_pHost;
        s_pHost = nullptr;
        CLauncherSettings::DeleteInstance();
        delete s_pNavrel;
        s_pNavrel = nullptr;
    }
    void SetUp() override
    {
        Host().m_commands.clear();
        Host().m_nRouted = 0;
        Host().m_nClosed = 0;
        // Running already: a click on its button brings it forward and
        // starts no container.
        WIDGET_BUTTON_ITEM* pItem = Host().m_pStrip->m_pButtonList->FindById(kStripId);
        ASSERT_NE(nullptr, pItem);
        ASSERT_STREQ("시계위젯", pItem->szName);
        pItem->nRunning = 1;
    }
    void TearDown() override
    {
        CWidgetBackdropDlg::Destroy(Host().m_pBackdrop);
        ReleaseCapture();
        PumpLoopUntil([] { return false; }, 20);
    }

    static BackdropHost& Host() { return *s_pHost; }

    // The veil as the bar's command shows it.
    HWND ShowVeil()
    {
        PostMessageA(Host().m_hWnd, WM_COMMAND, IDM_LAUNCHER_BACKDROP, 0);
        PumpLoopUntil([] { return Host().m_pBackdrop != nullptr; }, 5000);
        if (!Host().m_pBackdrop) return nullptr;
        HWND h = Host().m_pBackdrop->GetSafeHwnd();
        PumpLoopUntil([&] { return GetCapture() == h; }, 5000);
        return h;
    }

    // Real mouse input: the cursor to a screen point, once it is there. The
    // virtual desktop reports the place the cursor left just after the move,
    // a few milliseconds later or more on a busy machine; a press sent after
    // that report would land there, so the shared helper drops it, pumping
    // through the program's loop, which the veil's right-click close needs.
    static void MoveTo(POINT pt)
    {
        testsupport::MoveCursor(pt, 20, PumpLoopUntil);
        PumpLoopUntil(
            [&] {
                POINT at;
                GetCursorPos(&at);
                return at.x == pt.x && at.y == pt.y;
            },
            2000);
    }
    // A press at one point and its release at another (the same by default).
    static void Click(POINT pt, DWORD down, DWORD up, const POINT* pRelease = nullptr)
    {
        MoveTo(pt);
        SendMouse(down);
        if (pRelease) MoveTo(*pRelease);
        SendMouse(up);
    }

    static ScopedRegistryTree* s_pNavrel;
    static BackdropHost* s_pHost;
};

ScopedRegistryTree* WidgetBackdropTest::s_pNavrel = nullptr;
BackdropHost* WidgetBackdropTest::s_pHost = nullptr;

}  // namespace

TEST_F(WidgetBackdropTest, AGreyLayeredVeilCoversTheWorkAreaBehindTheBarTheFloatingWindowAndTheWidgets)
{
    HWND hVeil = ShowVeil();
    ASSERT_NE(nullptr, hVeil);
    EXPECT_EQ(hVeil, GetCapture());
    EXPECT_TRUE(IsWindowVisible(hVeil));

    const LONG exStyle = GetWindowLongA(hVeil, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_FALSE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(nullptr, GetParent(hVeil));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(hVeil, &key, &alpha, &flags));
    EXPECT_EQ(RGB(255, 0, 255), key);
    EXPECT_EQ(200, alpha);
    EXPECT_EQ((DWORD)(LWA_COLORKEY | LWA_ALPHA), flags);

    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(RectText(work), RectText(WindowRectOf(hVeil)));

    // Grey wherever nothing stands in front of it (no compositor blends it here).
    HDC hScreen = GetDC(nullptr);
    const POINT probes[] = {{work.left + 2, work.bottom - 3}, {700, 800}, {work.right - 3, work.top + 2}};
    for (const POINT& p : probes) EXPECT_EQ(RGB(0x82, 0x82, 0x82), GetPixel(hScreen, p.x, p.y)) << p.x << "," << p.y;
    ReleaseDC(nullptr, hScreen);

    // In front of it: the bar and the floating window; the widget was shown
    // and activated by the registry.
    EXPECT_TRUE(Host().m_bBarInFront);
    EXPECT_TRUE(Host().m_bFloatingInFront);
    EXPECT_TRUE(IsWindowVisible(Host().m_hWidget));
    EXPECT_EQ(Host().m_hWidget, GetForegroundWindow());
    EXPECT_NE(hVeil, GetActiveWindow());

    // The command again: the same veil, the others in front again and the
    // mouse held again.
    CWidgetBackdropDlg* pFirst = Host().m_pBackdrop;
    ReleaseCapture();
    ShowWindow(Host().m_hWidget, SW_HIDE);
    SetWindowPos(Host().m_pFloating->GetSafeHwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    MoveTo({700, 800});
    PostMessageA(Host().m_hWnd, WM_COMMAND, IDM_LAUNCHER_BACKDROP, 0);
    EXPECT_TRUE(PumpLoopUntil([&] { return GetCapture() == hVeil; }, 5000));
    EXPECT_EQ(pFirst, Host().m_pBackdrop);
    EXPECT_TRUE(IsWindowVisible(Host().m_hWidget));
    MoveTo({710, 810});
    EXPECT_TRUE(IsAbove(Host().m_hWnd, hVeil));
    EXPECT_TRUE(IsAbove(Host().m_pFloating->GetSafeHwnd(), hVeil));
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    PumpLoopUntil([] { return false; }, 100);
    testsupport::SaveWindowBitmap(GetDesktopWindow(), "backdrop.png");
}

TEST_F(WidgetBackdropTest, AClickOnAStripButtonReachesTheButtonAndKeepsTheVeil)
{
    HWND hVeil = ShowVeil();
    ASSERT_NE(nullptr, hVeil);
    HWND hButton = GetDlgItem(Host().m_pStrip->GetSafeHwnd(), kStripId);
    ASSERT_NE(nullptr, hButton);
    // Hidden, so that the strip's activation of it shows.
    ShowWindow(Host().m_hWidget, SW_HIDE);

    Click(Centre(WindowRectOf(hButton)), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    // The strip took its button's command: it brought the running widget
    // forward and asked the bar for the veil again, which captured again.
    ASSERT_TRUE(PumpLoopUntil([] { return Host().Count(IDM_LAUNCHER_BACKDROP) == 2; }, 5000));
    Host().Settle();
    EXPECT_EQ(1, Host().m_nRouted);
    EXPECT_EQ(0, Host().m_nClosed);
    ASSERT_NE(nullptr, Host().m_pBackdrop);
    EXPECT_EQ(hVeil, Host().m_pBackdrop->GetSafeHwnd());
    EXPECT_TRUE(IsWindowVisible(hVeil));
    EXPECT_EQ(hVeil, GetCapture());
    EXPECT_TRUE(IsWindowVisible(Host().m_hWidget));
}

TEST_F(WidgetBackdropTest, TheWidgetTabOpensItsPageAndARowReachesTheStripWhileTheVeilStays)
{
    HWND hVeil = ShowVeil();
    ASSERT_NE(nullptr, hVeil);
    CFloatingWnd& floating = *Host().m_pFloating;
    RECT rcFloat = WindowRectOf(floating.GetSafeHwnd());

    Click({rcFloat.left + 256, rcFloat.top + 103}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpLoopUntil([&] { return floating.GetTabState() == 0x0200u; }, 5000));
    Host().Settle();
    EXPECT_EQ(0, Host().m_nClosed);
    EXPECT_EQ(hVeil, GetCapture());
    EXPECT_TRUE(IsWindowVisible(hVeil));
    // The click did not make the veil the active window, which would lift
    // it above the floating window it is there to show.
    EXPECT_NE(hVeil, GetActiveWindow());

    // A row of the open page: its command goes to the bar, which hands it
    // to the strip, which asks for the veil again.
    FLOAT_ROW rows[FLOAT_ROW_COUNT] = {};
    rows[0] = WidgetRow("시계위젯", kStripId, 183);
    floating.SetPage(rows, FALSE, FALSE);
    Click({rcFloat.left + 200, rcFloat.top + 130}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpLoopUntil([] { return Host().Count(IDM_LAUNCHER_BACKDROP) == 2; }, 5000));
    EXPECT_EQ(1u, Host().Count(kStripId));
    EXPECT_EQ(0, Host().m_nClosed);
    EXPECT_EQ(hVeil, GetCapture());
}

TEST_F(WidgetBackdropTest, AClickOnAnEmptySpotOrAnyRightClickTakesTheVeilAway)
{
    struct Case {
        const char* what;
        DWORD down, up;
        bool onButton;
    };
    const Case cases[] = {
        {"left on an empty spot", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false},
        {"right on an empty spot", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, false},
        {"right on a strip button", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host().m_nClosed = 0;
        Host().m_nRouted = 0;
        HWND hVeil = ShowVeil();
        ASSERT_NE(nullptr, hVeil);
        const POINT empty = {700, 800};
        const POINT at =
            c.onButton ? Centre(WindowRectOf(GetDlgItem(Host().m_pStrip->GetSafeHwnd(), kStripId))) : empty;
        // Released away from the button, whose own right click would open its menu.
        Click(at, c.down, c.up, &empty);
        EXPECT_TRUE(PumpLoopUntil([&] { return !IsWindow(hVeil); }, 5000));
        EXPECT_EQ(nullptr, Host().m_pBackdrop);
        EXPECT_EQ(1, Host().m_nClosed);
        EXPECT_EQ(c.down == MOUSEEVENTF_LEFTDOWN ? 1 : 0, Host().m_nRouted);
        EXPECT_NE(hVeil, GetCapture());
    }
    // Shown again afterwards: a new veil.
    EXPECT_NE(nullptr, ShowVeil());
}

TEST_F(WidgetBackdropTest, TheClickThatEndsTheVeilLeavesItsWindowAliveUntilTheLoopComesBack)
{
    HWND hVeil = ShowVeil();
    ASSERT_NE(nullptr, hVeil);
    // Someone else's close message does nothing: the bar still holds the veil.
    PostMessageA(hVeil, WM_BACKDROP_CLOSE, 0, 0);
    Host().Settle();
    EXPECT_TRUE(IsWindow(hVeil));
    EXPECT_NE(nullptr, Host().m_pBackdrop);

    // The click handler returns with its window and object still there; the
    // bar has forgotten the veil and the mouse is free at once.
    SendMessageA(hVeil, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 800));
    EXPECT_TRUE(IsWindow(hVeil));
    EXPECT_FALSE(IsWindowVisible(hVeil));
    EXPECT_EQ(nullptr, Host().m_pBackdrop);
    EXPECT_NE(hVeil, GetCapture());
    // A second click in the same turn finds a veil that is going, not a freed one.
    SendMessageA(hVeil, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 800));
    EXPECT_EQ(1, Host().m_nClosed);
    EXPECT_EQ(1, Host().m_nRouted);
    EXPECT_TRUE(PumpLoopUntil([&] { return !IsWindow(hVeil); }, 5000));
}

TEST_F(WidgetBackdropTest, AWidgetOfAContainerProcessComesForwardAndAClickBesideItStillEndsTheVeil)
{
    // The picture frame, which needs no login, in a real container.
    SetEnvironmentVariableA("PERCHBOX_LOG", "1");
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", Host().m_appDir.c_str());
    PostMessageA(Host().m_pStrip->GetSafeHwnd(), WM_COMMAND, 2001, 0);
    ASSERT_TRUE(PumpLoopUntil([] { return Host().m_hStartedWidget != nullptr; }, 15000))
        << testsupport::ReadFileText(Host().m_appDir + "Perchbox.log");
    HWND hWidget = Host().m_hStartedWidget;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWidget, &pid);
    ASSERT_NE(GetCurrentProcessId(), pid);
    ShowWindow(hWidget, SW_HIDE);
    ASSERT_TRUE(PumpLoopUntil([&] { return !IsWindowVisible(hWidget); }, 5000));

    // The veil brings it back and hands it the foreground.
    HWND hVeil = ShowVeil();
    ASSERT_NE(nullptr, hVeil);
    EXPECT_TRUE(PumpLoopUntil([&] { return IsWindowVisible(hWidget) && GetForegroundWindow() == hWidget; }, 5000));

    // With another process in the foreground the veil no longer holds the
    // mouse for itself, but a click on it still reaches it and ends it.
    Host().m_nClosed = 0;
    Click({700, 800}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpLoopUntil([&] { return !IsWindow(hVeil); }, 5000));
    EXPECT_EQ(1, Host().m_nClosed);
    EXPECT_NE(hVeil, GetActiveWindow());
    EXPECT_TRUE(IsWindow(hWidget));
    SetEnvironmentVariableA("PERCHBOX_LOG", nullptr);
    SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
}
