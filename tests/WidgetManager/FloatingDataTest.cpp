// The floating status window's data: paging and the retry rule as tables;
// the three pages filled from the real lists; the clock and refresh threads
// counted in the process itself; the usage end to end against the stand-in
// portal on loopback, with the server address in the real registry.
#include "FloatingFixture.h"
#include "FloatingWnd.h"
#include "HttpRequest.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "LoginTestUtil.h"
#include "PortalClient.h"
#include "PortalControl.h"
#include "QuickRunList.h"
#include "QuickRunPanelDlg.h"
#include "ServicePanelDlg.h"
#include "WidgetManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

using floatingtest::CRealLists;
using floatingtest::CRecordingWatcher;
using floatingtest::CTestOwner;
using floatingtest::FloatingWindowTest;
using floatingtest::kPlanRect;
using floatingtest::kTimeRect;
using floatingtest::kUsageRect;
using testsupport::PumpUntil;

namespace {

const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";

// Threads of this process now.
int ThreadCount()
{
    return testsupport::ThreadCount(GetCurrentProcessId());
}

// Committed private memory of the process: a reply buffer of megabytes that
// nobody frees shows here.
SIZE_T PrivateCommitted()
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (BYTE* p = nullptr; VirtualQuery(p, &mbi, sizeof(mbi)) == sizeof(mbi);
         p = (BYTE*)mbi.BaseAddress + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += mbi.RegionSize;
        if ((BYTE*)mbi.BaseAddress + mbi.RegionSize < p) break;
    }
    return total;
}

// A running connection-status widget's window as the registry reaches it:
// it counts the refresh command and any other command.
class CCommandCounter {
public:
    CCommandCounter()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FloatingXcmWidget";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, "XCM", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                 nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~CCommandCounter() { DestroyWindow(m_hWnd); }
    HWND Hwnd() const { return m_hWnd; }

    int refreshes = 0;
    int others = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        CCommandCounter* self = reinterpret_cast<CCommandCounter*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self && msg == WM_COMMAND) ++(wp == ID_XCM_REFRESH_USAGE ? self->refreshes : self->others);
        return DefWindowProcA(h, msg, wp, lp);
    }
    HWND m_hWnd;
};

bool Queued(HWND hWnd, UINT msg)
{
    MSG m;
    return PeekMessageA(&m, hWnd, msg, msg, PM_NOREMOVE | PM_NOYIELD) != FALSE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pure rules

TEST(FloatingPaging, PagesArrowsItemRangesAndTheFirstRow)
{
    struct Case {
        int count, page;
        int pages;
        BOOL prev, next;
        int first, last;
        int x;
    } cases[] = {
        {0, 1, 1, FALSE, FALSE, -1, -1, 160},  // nothing: the range stays as it was
        {5, 1, 1, FALSE, FALSE, 1, 5, 160},
        {7, 1, 2, FALSE, TRUE, 1, 5, 160},
        {7, 2, 2, TRUE, FALSE, 6, 7, 174},
        {10, 1, 2, FALSE, TRUE, 1, 5, 160},
        {10, 2, 2, TRUE, FALSE, 6, 10, 174},
        {11, 1, 3, FALSE, TRUE, 1, 5, 160},
        {11, 2, 3, TRUE, TRUE, 6, 9, 183},
        {11, 3, 3, TRUE, FALSE, 10, 11, 174},
        {12, 2, 3, TRUE, TRUE, 6, 9, 183},
        {12, 3, 3, TRUE, FALSE, 10, 12, 174},
        {15, 3, 4, TRUE, TRUE, 10, 13, 183},
        {5, 2, 1, FALSE, FALSE, 0, 0, 160},  // a page that is not there shows nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, page " + std::to_string(c.page));
        CFloatingWnd wnd;
        int first = -1, last = -1;
        wnd.ComputePaging(c.count, c.page, &first, &last);
        EXPECT_EQ(c.pages, wnd.GetPageCount());
        EXPECT_EQ(c.prev, wnd.HasPrev());
        EXPECT_EQ(c.next, wnd.HasNext());
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.last, last);
        EXPECT_EQ(c.x, CFloatingWnd::FirstRowX(wnd.HasPrev(), wnd.HasNext()));
    }
}

TEST(FloatingUsageRetry, OnlyAReplyWithoutNameOrCodeAndOnlyOnce)
{
    struct Case {
        const char* name;
        const char* code;
        BOOL left;
        BOOL retry;
    } cases[] = {
        {"Lite", "X1", TRUE, FALSE}, {"Lite", "", TRUE, TRUE},   {"", "X1", TRUE, TRUE},
        {"", "", TRUE, TRUE},        {"Lite", "", FALSE, FALSE}, {"", "", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.code);
        EXPECT_EQ(c.retry, CFloatingWnd::NeedsUsageRetry(c.name, c.code, c.left));
    }
}

// ---------------------------------------------------------------------------
// Pages from the real lists

class FloatingPagesTest : public FloatingWindowTest {
protected:
    // A press on a tab, as the window's own press handler follows it up.
    void OpenTab(int nKind)
    {
        const int x[3] = {170, 240, 300};
        wnd.UpdateHotState(2, x[nKind], 100);
        ASSERT_EQ(nKind, CFloatingWnd::OpenTab(wnd.GetTabState()));
        ASSERT_TRUE(wnd.ReloadListPage(1));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < FLOAT_ROW_COUNT; ++i) {
            if (wnd.GetRow(i).szName[0]) names.push_back(wnd.GetRow(i).szName);
        }
        return names;
    }

    CRealLists lists{owner};
};

TEST_F(FloatingPagesTest, TwelveServicesTurnThroughThreePages)
{
    lists.AddServices(12);
    OpenTab(FLOAT_KIND_SERVICE);
    struct Page {
        int first, count;
        int x;
        BOOL prev, next;
    } pages[] = {{1, 5, 160, FALSE, TRUE}, {6, 4, 183, TRUE, TRUE}, {10, 3, 174, TRUE, FALSE}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const Page& page = pages[p];
        if (p > 0) {
            ASSERT_TRUE(wnd.ReloadListPage(p + 1));
        }
        EXPECT_EQ(p + 1, wnd.GetPage());
        EXPECT_EQ(page.prev, wnd.HasPrev());
        EXPECT_EQ(page.next, wnd.HasNext());
        ASSERT_EQ((size_t)page.count, Names().size());
        for (int i = 0; i < page.count; ++i) {
            const FLOAT_ROW& row = wnd.GetRow(i);
            const int n = page.first + i;
            EXPECT_EQ("서비스" + std::to_string(n), std::string(row.szName));
            EXPECT_EQ(3000 + n, row.nCommandID);
            EXPECT_EQ(FLOAT_KIND_SERVICE, row.nKind);
            EXPECT_EQ(SERVICE_IMAGE_SLATEWALL + 13, row.nImage);
            EXPECT_EQ(SERVICE_IMAGE_SLATEWALL + 14, row.nImageHover);
            EXPECT_EQ(SERVICE_IMAGE_SLATEWALL + 15, row.nImagePressed);
            const RECT expected = {page.x + 42 * i, 117, page.x + 42 * (i + 1), 159};
            EXPECT_TRUE(EqualRect(&expected, &row.rcHot)) << row.rcHot.left << "," << row.rcHot.top;
            EXPECT_TRUE(watcher.Has(SERVICE_IMAGE_SLATEWALL + 13, expected.left, 117));
        }
        for (int i = page.count; i < FLOAT_ROW_COUNT; ++i) EXPECT_EQ('\0', wnd.GetRow(i).szName[0]);
        EXPECT_EQ(page.prev, watcher.Has(5024, 160, 117));
        EXPECT_EQ(page.next, watcher.Has(5027, 325, 117));
    }
}

TEST_F(FloatingPagesTest, SevenWidgetsAndOneWithoutAPictureTakesNoPlace)
{
    // The table's six widgets and one it does not know, which has no pictures.
    for (const char* name : {"액자위젯", "시계위젯", "날씨위젯", "XCM위젯", "검색위젯", "X-Media위젯", "낯선위젯"})
        lists.Widgets()->Add(name, "");
    OpenTab(FLOAT_KIND_WIDGET);
    ASSERT_EQ(5u, Names().size());
    EXPECT_TRUE(wnd.HasNext());
    EXPECT_FALSE(wnd.HasPrev());
    const int bases[5] = {1641, 1621, 1601, 1661, 1681};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const FLOAT_ROW& row = wnd.GetRow(i);
        EXPECT_EQ(2001 + i, row.nCommandID);
        EXPECT_EQ(FLOAT_KIND_WIDGET, row.nKind);
        EXPECT_EQ(bases[i] + 13, row.nImage);
        EXPECT_EQ(bases[i] + 15, row.nImagePressed);
        EXPECT_EQ(160 + 42 * i, row.rcHot.left);
        EXPECT_TRUE(watcher.Has(bases[i] + 13, 160 + 42 * i, 117));
    }

    ASSERT_TRUE(wnd.ReloadListPage(2));
    ASSERT_EQ((std::vector<std::string>{"X-Media위젯", "낯선위젯"}), Names());
    EXPECT_TRUE(wnd.HasPrev());
    EXPECT_FALSE(wnd.HasNext());
    EXPECT_EQ(174, wnd.GetRow(0).rcHot.left);
    EXPECT_TRUE(IsRectEmpty(&wnd.GetRow(1).rcHot));
    // A press where the unknown widget would be reaches no row.
    int nRow = -1;
    EXPECT_FALSE(wnd.HitTest(174 + 42 + 5, 130, &nRow));
}

TEST_F(FloatingPagesTest, FiveItemsOneQuietPageAndNoListAnEmptyOne)
{
    OpenTab(FLOAT_KIND_SERVICE);  // no list yet
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(watcher.HasImage(5002));

    lists.AddServices(5, SERVICE_IMAGE_DESKREACH);
    ASSERT_TRUE(wnd.ReloadListPage(1));
    EXPECT_EQ(5u, Names().size());
    EXPECT_FALSE(wnd.HasPrev());
    EXPECT_FALSE(wnd.HasNext());
    EXPECT_EQ(1, wnd.GetPageCount());
    EXPECT_FALSE(watcher.HasImage(5024));
    EXPECT_FALSE(watcher.HasImage(5027));
    EXPECT_TRUE(watcher.Has(SERVICE_IMAGE_DESKREACH + 13, 160 + 4 * 42, 117));
}

// A management dialog changed a list: only the open tab of that kind goes
// back to its page 1; with no tab open nothing loads.
TEST_F(FloatingPagesTest, RefreshReloadsOnlyTheOpenTabOfThatKind)
{
    EXPECT_FALSE(wnd.ReloadListPage(1));
    lists.AddServices(7);
    lists.Widgets()->Add("시계위젯", "");
    OpenTab(FLOAT_KIND_SERVICE);
    ASSERT_TRUE(wnd.ReloadListPage(2));
    lists.Services()->RemoveById(3001);

    wnd.RefreshListPage(FLOAT_KIND_WIDGET);
    wnd.RefreshListPage(FLOAT_KIND_QUICKRUN);
    EXPECT_EQ(2, wnd.GetPage());
    EXPECT_EQ((std::vector<std::string>{"서비스6", "서비스7"}), Names());

    wnd.RefreshListPage(FLOAT_KIND_SERVICE);
    EXPECT_EQ(1, wnd.GetPage());
    EXPECT_EQ((std::vector<std::string>{"서비스2", "서비스3", "서비스4", "서비스5", "서비스6"}), Names());
    EXPECT_TRUE(wnd.HasNext());
}

namespace {

// The quick-run panel's host, as the bar is to it.
class CQuickRunHost : public IServicePanelHost {
public:
    CQuickRunHost()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FloatingQuickRunHost";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, "quick-run host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 640, 52,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        m_wnd.Attach(m_hWnd);
    }
    ~CQuickRunHost() override
    {
        m_wnd.Detach();
        DestroyWindow(m_hWnd);
    }
    CWnd* GetHostWnd() override { return &m_wnd; }
    BOOL IsHorizontal() override { return TRUE; }
    int GetEdgeIndex(BOOL) override { return 2; }
    int SplitPanelLengths(int, BOOL, int amount) override { return amount; }
    void ApplyLayout() override {}

    HWND m_hWnd;
    CWnd m_wnd;
};

}  // namespace

TEST_F(FloatingPagesTest, QuickRunRowsCarryTheTargetAndItsIconInTheHighlightCell)
{
    CQuickRunHost host;
    std::unique_ptr<CQuickRunPanelDlg> panel(new CQuickRunPanelDlg(&host, &host.m_wnd));
    ASSERT_TRUE(panel->CreatePanel(&host.m_wnd));
    CQuickRunList* pList = panel->m_pQuickRunList;
    ASSERT_NE(nullptr, pList);
    pList->RemoveAll();
    const std::string dir = testsupport::ScratchDir("floating-quickrun");
    std::vector<std::string> paths;
    for (const char* name : {"\\memo.txt", "\\sheet.csv", "\\tool.exe"}) {
        paths.push_back(dir + name);
        testsupport::WriteFileText(paths.back(), "x");
        ASSERT_GT(pList->Add(paths.back().c_str(), FALSE), 0);
    }
    owner.quickRun = pList;
    owner.images = (HIMAGELIST)panel->m_imageList;
    ASSERT_NE(nullptr, owner.images);

    OpenTab(FLOAT_KIND_QUICKRUN);
    std::vector<QUICKRUN_ITEM*> items;
    pList->GetItems(&items);
    ASSERT_EQ(3u, items.size());
    ASSERT_EQ(paths, Names());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FLOAT_ROW& row = wnd.GetRow(i);
        EXPECT_EQ(items[i]->nControlID, row.nCommandID);
        EXPECT_EQ(items[i]->nIconIndex, row.nImage);
        EXPECT_EQ(FLOAT_KIND_QUICKRUN, row.nKind);
        // The cell of the highlight picture 5043, 32 x 27.
        const RECT expected = {160 + 32 * i, 117, 160 + 32 * (i + 1), 144};
        EXPECT_TRUE(EqualRect(&expected, &row.rcHot)) << row.rcHot.left << "," << row.rcHot.right;
    }
    // The icons land in the middle of their cells: the pixels there differ
    // from the same composition without the icons.
    std::vector<DWORD> with;
    for (int y = 122; y < 138; ++y) with.push_back(watcher.Pixel(176, y));
    owner.images = nullptr;
    ASSERT_TRUE(wnd.ReloadListPage(1));
    std::vector<DWORD> without;
    for (int y = 122; y < 138; ++y) without.push_back(watcher.Pixel(176, y));
    EXPECT_NE(with, without);

    owner.quickRun = nullptr;
    pList->RemoveAll();
    panel->DestroyWindow();
}

// ---------------------------------------------------------------------------
// Threads

class FloatingThreadsTest : public FloatingPagesTest {};

TEST_F(FloatingThreadsTest, TheClockBeatsWhileConnectedAndAQuickReconnectKeepsOneClock)
{
    // The clock draws a shown window; a hidden one is drawn when it shows.
    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    const int nBase = ThreadCount();
    wnd.SetConnectionState(3);
    wnd.SetConnected(GetTickCount() - 3725 * 1000);
    EXPECT_TRUE(wnd.IsClockRunning());
    EXPECT_EQ(nBase + 1, ThreadCount());
    // The clock composes on its own, the time text and all.
    const int n = watcher.Composed();
    ASSERT_TRUE(PumpUntil([&] { return watcher.Composed() >= n + 2; }, 5000));
    EXPECT_FALSE(watcher.TextIn(kTimeRect).empty());

    // Down and up again within the second: the old clock is gone before the
    // new one starts, so there is one.
    wnd.SetConnected(0);
    wnd.SetConnected(GetTickCount());
    EXPECT_EQ(nBase + 1, ThreadCount());
    ASSERT_TRUE(PumpUntil([&] { return watcher.TextIn(kTimeRect) == "00 : 00 : 01"; }, 5000));

    // Down: the time goes with the clock's last composition, at once.
    wnd.SetConnected(0);
    EXPECT_FALSE(wnd.IsClockRunning());
    EXPECT_EQ(nBase, ThreadCount());
    EXPECT_TRUE(watcher.TextIn(kTimeRect).empty());
    EXPECT_TRUE(watcher.Has(5040, 26, 108));
}

// While the bar is docked the window is hidden and runs no clock (a thread
// costs about a megabyte under Wine): showing it starts the clock and brings
// the time up to date at once, hiding it stops the clock again.
TEST_F(FloatingThreadsTest, OnlyAWindowOnScreenRunsAClock)
{
    const int nBase = ThreadCount();
    wnd.SetConnectionState(3);
    wnd.SetConnected(GetTickCount() - 5 * 1000);
    EXPECT_FALSE(wnd.IsClockRunning());
    EXPECT_EQ(nBase, ThreadCount());
    const int n = watcher.Composed();

    wnd.ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(wnd.IsClockRunning());
    EXPECT_EQ(nBase + 1, ThreadCount());
    EXPECT_GT(watcher.Composed(), n);
    EXPECT_EQ(0u, watcher.TextIn(kTimeRect).find("00 : 00 : 0"));
    ASSERT_TRUE(PumpUntil([&] { return watcher.Composed() >= n + 2; }, 5000));

    wnd.ShowWindow(SW_HIDE);
    EXPECT_FALSE(wnd.IsClockRunning());
    EXPECT_EQ(nBase, ThreadCount());
    // Shown the other way the bar shows it after a drop, the clock comes back.
    SetWindowPos(wnd.GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    EXPECT_TRUE(wnd.IsClockRunning());
    wnd.SetConnected(0);
    EXPECT_FALSE(wnd.IsClockRunning());
    EXPECT_TRUE(watcher.TextIn(kTimeRect).empty());
}

// The docked bar makes its window and tells it everything without ever
// showing it: nothing is composed and GDI+ is not started, yet the first
// show draws all it was told. (A watcher would make it compose, so it comes
// just before the show.)
TEST(FloatingNeverShown, KeepsWhatItIsToldAndDrawsItOnTheFirstShow)
{
    CTestOwner owner;
    struct Case {
        const char* what;
        std::function<void(CFloatingWnd&)> tell;
        std::vector<std::tuple<int, int, int>> images;
        const char* usage;
        const char* time;
    } cases[] = {
        {"connected and logged in",
         [](CFloatingWnd& w) {
             w.SetConnectionState(3);
             w.SetConnected(GetTickCount() - 3725 * 1000);
             w.SetLoggedIn(2);
             w.SetUsage(1048576, 512, 9900, "Lite", "X1");
             w.UpdateHotState(1, 170, 10);
         },
         {{5035, 18, 13}, {5039, 26, 108}, {5004, 159, 7}}, "512KB/1024.0MB", "01 : 02 : 0"},
        {"a failed network change",
         [](CFloatingWnd& w) {
             w.SetLoggedIn(0);
             w.SetConnectionState(2);
             w.SetStatusText("네트워크 변경 실패");
         },
         {{5030, 18, 13}, {5038, 26, 108}, {5047, 201, 39}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingWatcher watcher;
        CFloatingWnd wnd;
        ASSERT_TRUE(wnd.Create(200, 200, &owner));
        c.tell(wnd);
        EXPECT_EQ(0, wnd.GetComposeCount());
        EXPECT_FALSE(wnd.IsDrawingStarted());
        EXPECT_FALSE(wnd.IsClockRunning());

        wnd.SetComposeWatcher(&watcher);
        wnd.ShowWindow(SW_SHOWNOACTIVATE);
        EXPECT_TRUE(wnd.IsDrawingStarted());
        // Once by the show; a clock's first beat may add one.
        EXPECT_GE(wnd.GetComposeCount(), 1);
        if (!c.time[0]) {
            EXPECT_EQ(1, wnd.GetComposeCount());
        }
        for (const auto& image : c.images)
            EXPECT_TRUE(watcher.Has(std::get<0>(image), std::get<1>(image), std::get<2>(image))) << std::get<0>(image);
        EXPECT_EQ(c.usage, watcher.TextIn(kUsageRect));
        EXPECT_EQ(0u, watcher.TextIn(kTimeRect).find(c.time));
        EXPECT_EQ(c.time[0] != '\0', wnd.IsClockRunning() != FALSE);
        wnd.SetComposeWatcher(nullptr);
        wnd.DestroyWindow();
    }
}

// ---------------------------------------------------------------------------
// The usage, end to end with the stand-in portal

class FloatingUsageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLauncherSettings::DeleteInstance();
        ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "127.0.0.1", REG_MULTI_SZ));
        ASSERT_TRUE(portal.Start(testsupport::ScratchDir("floating-portal")));
        RecordPortalLogin("user01");
        ASSERT_TRUE(wnd.Create(200, 200, &owner));
        wnd.SetComposeWatcher(&watcher);
        m_nBase = ThreadCount();
    }
    void TearDown() override
    {
        wnd.SetComposeWatcher(nullptr);
        wnd.DestroyWindow();
        portal.Stop();
        ClearPortalLogin();
        CLauncherSettings::DeleteInstance();
    }
    size_t Requests() const { return portal.Bodies().size(); }
    // Everything under way has ended: no request's worker is left (the
    // refresh thread, when one runs, is the only thread beyond the start)
    // and no reply or hand-over waits in the queue. A request started by a
    // handler meanwhile keeps a worker alive, so it is not missed.
    bool Settled()
    {
        const int nExpected = m_nBase + (wnd.IsRefreshRunning() ? 1 : 0) + (wnd.IsClockRunning() ? 1 : 0);
        return PumpUntil(
            [&] {
                return ThreadCount() == nExpected && !Queued(wnd.GetSafeHwnd(), WM_HTTP_COMPLETE) &&
                       !Queued(wnd.GetSafeHwnd(), WM_FLOAT_REFRESH_WIDGETS);
            },
            15000);
    }

    testsupport::ScopedRegistryTree tree{HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget"};
    logintest::Portal portal;
    CTestOwner owner;
    CRecordingWatcher watcher;
    CFloatingWnd wnd;
    int m_nBase = 0;
};

TEST_F(FloatingUsageTest, ALoginAsksOnceAtOnceAndShowsThePlan)
{
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return !watcher.TextIn(kPlanRect).empty(); }, 15000));
    EXPECT_EQ("200.0MB/500.0MB", watcher.TextIn(kUsageRect));
    EXPECT_EQ(0u, watcher.TextIn(kPlanRect).find("NAVREL 정액 요금제(\\"));
    ASSERT_TRUE(Settled());
    const std::vector<std::string> bodies = portal.Bodies();
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("PULL_REQ_XCM", logintest::ElementText(bodies[0], "MsgType"));
    EXPECT_EQ("user01", logintest::ElementText(bodies[0], "Id"));
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ((LPCSTR)CPortalClient::UsageDate(now), logintest::ElementText(bodies[0], "UsageDate"));

    // Logged out: the texts go in the same call, the mark comes back, and
    // the refresh thread is gone.
    wnd.SetLoggedIn(0);
    EXPECT_FALSE(wnd.IsRefreshRunning());
    EXPECT_EQ("", watcher.TextIn(kUsageRect));
    EXPECT_EQ("", watcher.TextIn(kPlanRect));
    EXPECT_TRUE(watcher.Has(5047, 201, 39));
}

// Out and in again long before the five minutes are up: the first refresh
// thread is gone before the second starts, so one thread asks from then on.
TEST_F(FloatingUsageTest, AReloginKeepsOneRefreshThread)
{
    wnd.SetLoggedIn(1);
    EXPECT_TRUE(wnd.IsRefreshRunning());
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 1; }, 15000));
    wnd.SetLoggedIn(0);
    EXPECT_FALSE(wnd.IsRefreshRunning());
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 2; }, 15000));
    // Settled counts exactly one refresh thread beyond the start.
    ASSERT_TRUE(Settled()) << ThreadCount() - m_nBase;
    EXPECT_EQ(2u, Requests());
    wnd.SetLoggedIn(0);
}

TEST_F(FloatingUsageTest, AReplyWithoutAPlanCodeAsksOnceMoreAndNoMore)
{
    ASSERT_TRUE(testsupport::PortalControl("prodcd=", 80));
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 2; }, 15000));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(2u, Requests());

    // The same after a new login: one retry per refresh thread.
    wnd.SetLoggedIn(0);
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 4; }, 15000));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(4u, Requests());
}

TEST_F(FloatingUsageTest, AFailedRequestChangesNothing)
{
    wnd.SetUsage(1048576, 512, 9900, "Lite", "X1");
    for (const char* mode : {"status=500", "drop=1", "cut=60"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::PortalControl(mode, 80));
        const size_t n = Requests();
        wnd.SetLoggedIn(1);
        ASSERT_TRUE(PumpUntil([&] { return Requests() > n; }, 15000));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(n + 1, Requests());  // a failure is no reply without a plan
        wnd.Compose();
        EXPECT_EQ("Lite(\\9900)", watcher.TextIn(kPlanRect));
        wnd.SetLoggedIn(0);
        wnd.SetUsage(1048576, 512, 9900, "Lite", "X1");
    }
}

// A reply that arrives while nobody is logged in any more (it was under way
// at the logout) does not bring the usage back.
TEST_F(FloatingUsageTest, AReplyAfterTheLogoutShowsNothing)
{
    ASSERT_TRUE(testsupport::PortalControl("delay=1500", 80));
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 1; }, 15000));
    wnd.SetLoggedIn(0);
    ASSERT_TRUE(Settled());
    wnd.Compose();
    EXPECT_EQ("", watcher.TextIn(kPlanRect));
    EXPECT_TRUE(watcher.Has(5047, 201, 39));

    // Nor is it kept for the next login, whose own request fails here.
    ASSERT_TRUE(testsupport::PortalControl("status=500", 80));
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 2; }, 15000));
    ASSERT_TRUE(Settled());
    wnd.Compose();
    EXPECT_EQ("", watcher.TextIn(kPlanRect));
    EXPECT_EQ("", watcher.TextIn(kUsageRect));
    wnd.SetLoggedIn(0);
}

TEST_F(FloatingUsageTest, TheRefreshTellsRunningConnectionWidgetsOnlyWhileTheStripHasOne)
{
    CCommandCounter widget;
    CWidgetManager registry;
    RUNNING_WIDGET_INFO* pInfo = new RUNNING_WIDGET_INFO();
    lstrcpynA(pInfo->szWidgetName, XCM_WIDGET_NAME, sizeof(pInfo->szWidgetName));
    pInfo->nWidgetID = 7;
    pInfo->hWidgetWnd = WindowToField(widget.Hwnd());
    registry.Add(pInfo);
    owner.registry = &registry;
    CRealLists lists(owner);
    lists.Widgets()->Add("시계위젯", "");

    // Without the widget on the strip the running one is not asked.
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 1; }, 15000));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(0, widget.refreshes);

    lists.Widgets()->Add(XCM_WIDGET_NAME, "");
    wnd.SetLoggedIn(0);
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return widget.refreshes > 0; }, 15000));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(1, widget.refreshes);
    EXPECT_EQ(0, widget.others);
    wnd.SetLoggedIn(0);
    owner.registry = nullptr;
}

TEST_F(FloatingUsageTest, AReplyQueuedWhenTheWindowGoesIsFreed)
{
    wnd.SetLoggedIn(1);
    const HWND hWnd = wnd.GetSafeHwnd();
    MSG msg = {};
    // The reply arrives and is left unhandled.
    const DWORD start = GetTickCount();
    bool queued = false;
    while (!queued && GetTickCount() - start < 15000) {
        queued = PeekMessageA(&msg, hWnd, WM_HTTP_COMPLETE, WM_HTTP_COMPLETE, PM_NOREMOVE) != FALSE;
        if (!queued) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    ASSERT_TRUE(queued);
    ASSERT_NE(0u, msg.wParam);
    wnd.SetComposeWatcher(nullptr);
    ASSERT_TRUE(wnd.DestroyWindow());
    // Nobody can take it any more: it was freed with the window.
    EXPECT_FALSE(CHttpRequest::TakeReply(hWnd, msg.wParam, msg.lParam));
}

TEST_F(FloatingUsageTest, DestroyingTheWindowWhileARequestIsDelayedNeitherHangsNorLeaks)
{
    // A reply of 8 MB, two seconds after the request arrived.
    ASSERT_TRUE(testsupport::PortalControl("delay=2000&size=8000000", 80));
    const SIZE_T before = PrivateCommitted();
    wnd.SetLoggedIn(1);
    wnd.SetConnected(GetTickCount());
    ASSERT_TRUE(PumpUntil([&] { return Requests() >= 1; }, 15000));
    // Both threads are waiting on their events: the window wakes and joins
    // them instead of sleeping out the five minutes.
    wnd.SetComposeWatcher(nullptr);
    ASSERT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(wnd.IsRefreshRunning());
    EXPECT_FALSE(wnd.IsClockRunning());
    // The request's worker gets its reply, finds no window and frees it.
    ASSERT_TRUE(PumpUntil([&] { return ThreadCount() == m_nBase; }, 20000)) << ThreadCount() - m_nBase;
    const SIZE_T after = PrivateCommitted();
    EXPECT_LT(after, before + 4 * 1024 * 1024) << (after - before) / 1024 << " KB more";
}

TEST_F(FloatingUsageTest, Screenshots)
{
    wnd.SetConnectionState(3);
    wnd.SetConnected(GetTickCount() - 3725 * 1000);
    wnd.SetLoggedIn(1);
    ASSERT_TRUE(PumpUntil([&] { return !watcher.TextIn(kPlanRect).empty(); }, 15000));
    ASSERT_TRUE(PumpUntil([&] { return !watcher.TextIn(kTimeRect).empty(); }, 5000));
    ASSERT_TRUE(watcher.Save("floating-usage.png"));

    CRealLists lists(owner);
    for (const char* name : {"액자위젯", "시계위젯", "날씨위젯", "XCM위젯", "검색위젯", "X-Media위젯"})
        lists.Widgets()->Add(name, "");
    wnd.UpdateHotState(2, 240, 100);
    ASSERT_TRUE(wnd.ReloadListPage(1));
    wnd.UpdateHotState(1, 210, 130);  // the second row under the mouse
    wnd.Compose();
    ASSERT_TRUE(watcher.Has(5020, 228, 93));
    ASSERT_TRUE(watcher.Has(5043, 202, 117));
    ASSERT_TRUE(watcher.Save("floating-widgets.png"));
    wnd.SetLoggedIn(0);
}
