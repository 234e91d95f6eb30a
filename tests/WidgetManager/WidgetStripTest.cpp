// The widget strip and its button list: the pure rules (layout, sizing, the
// context menu's entries), then the strip as a real child window of a test
// host titled like the launcher bar, with the settings in the prefix's
// registry, real clicks on its buttons and real stand-in containers whose
// reports the host hands to the strip as the bar does.
#include <gtest/gtest.h>

#include "ContainerProtocol.h"
#include "ContainerReports.h"
#include "HButtonEx.h"
#include "LauncherBar.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "LoginTestUtil.h"
#include "SkinIconStrip.h"
#include "SkinPopupMenu.h"
#include "TestSupport.h"
#include "WidgetButtonList.h"
#include "PanelTestHost.h"
#include "WidgetLauncherDlg.h"
#include "WidgetManager.h"
#include "WidgetSummarry.h"
#include "XCSMRelay.h"

#include <tlhelp32.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using logintest::ClickControl;
using testsupport::BinDir;
using testsupport::PumpUntil;
using testsupport::ScopedRegistryTree;
using testsupport::ScratchDir;

namespace {

const DWORD kWait = 15000;
const char kClock[] = "시계위젯";
const char kClockGuid[] = "{0CDCF144-A357-4442-8728-1CB861C0CAD3}";

std::string RectText(const RECT& rc)
{
    char buf[64];
    sprintf(buf, "(%ld,%ld)-(%ld,%ld)", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------- pure rules

TEST(WidgetStripLayout, ButtonsFitTheRoomAndTheRestGoBehindTheMoreButton)
{
    typedef WIDGET_SLOT S;
    const S::State P = S::PLACED, N = S::NOT_FITTED, X = S::NO_BUTTON;
    struct Case {
        const char* what;
        BOOL horizontal;
        RECT client;
        std::vector<BOOL> buttons;
        std::vector<S::State> states;
        std::vector<int> starts;  // x (horizontal) or y of each placed button
        BOOL more;
        RECT show, hide, moreRect;
    };
    const Case cases[] = {
        {"four at 300: room 276 is above 200, all fit",
         TRUE,
         {0, 0, 300, 40},
         {1, 1, 1, 1},
         {P, P, P, P},
         {9, 59, 109, 159},
         FALSE,
         {276, 0, 296, 18},
         {276, 22, 296, 40},
         {264, 0, 276, 40}},
        {"seven at 300: room falls to 264, five fit",
         TRUE,
         {0, 0, 300, 40},
         {1, 1, 1, 1, 1, 1, 1},
         {P, P, P, P, P, N, N},
         {9, 59, 109, 159, 209},
         TRUE,
         {276, 0, 296, 18},
         {276, 22, 296, 40},
         {264, 0, 276, 40}},
        {"an item without a button takes no place",
         TRUE,
         {0, 0, 300, 40},
         {0, 1},
         {X, P},
         {9},
         FALSE,
         {276, 0, 296, 18},
         {276, 22, 296, 40},
         {264, 0, 276, 40}},
        {"vertical, seven at 300: room 266, five fit",
         FALSE,
         {0, 0, 52, 300},
         {1, 1, 1, 1, 1, 1, 1},
         {P, P, P, P, P, N, N},
         {9, 57, 105, 153, 201},
         TRUE,
         {0, 278, 20, 296},
         {32, 278, 52, 296},
         {0, 266, 52, 278}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WIDGET_STRIP_LAYOUT layout;
        SIZE show = {20, 18};
        CWidgetLauncherDlg::ComputeLayout(c.client, c.horizontal, show, 12, c.buttons, &layout);
        ASSERT_EQ(c.states.size(), layout.slots.size());
        size_t placed = 0;
        for (size_t i = 0; i < c.states.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.states[i], layout.slots[i].state);
            const RECT& rc = layout.slots[i].rc;
            if (c.states[i] != P) {
                EXPECT_TRUE(IsRectEmpty(&rc));
                continue;
            }
            ASSERT_LT(placed, c.starts.size());
            EXPECT_EQ(c.starts[placed++], c.horizontal ? rc.left : rc.top);
            EXPECT_EQ(42, rc.right - rc.left);
            EXPECT_EQ(42, rc.bottom - rc.top);
            // Centred across the strip.
            EXPECT_EQ(c.horizontal ? (40 - 42) / 2 : (52 - 42) / 2, c.horizontal ? rc.top : rc.left);
        }
        EXPECT_EQ(c.starts.size(), placed);
        EXPECT_EQ(c.more, layout.bMoreShown);
        EXPECT_EQ(RectText(c.show), RectText(layout.rcShow));
        EXPECT_EQ(RectText(c.hide), RectText(layout.rcHide));
        EXPECT_EQ(RectText(c.moreRect), RectText(layout.rcMore));
    }
}

namespace {

// A host that grants at most a fixed amount and records what it was asked.
class GrantingHost : public IWidgetStripHost {
public:
    explicit GrantingHost(int grant) : m_grant(grant) {}
    CWnd* GetHostWnd() override { return nullptr; }
    BOOL IsHorizontal() override { return TRUE; }
    int GetEdgeIndex(BOOL) override { return 0; }
    int SplitPanelLengths(int kind, BOOL vertical, int amount) override
    {
        m_kind = kind;
        m_vertical = vertical;
        m_amount = amount;
        return amount > m_grant ? m_grant : amount;
    }
    void ApplyLayout() override {}
    CWidgetManager* GetWidgetRegistry() override { return nullptr; }
    BOOL IsBackdropShown() override { return FALSE; }
    void CloseWidgetsByName(LPCSTR) override {}
    int m_grant;
    int m_kind = 0;
    BOOL m_vertical = -1;
    int m_amount = 0;
};

}  // namespace

TEST(WidgetStripSizing, TheLengthIsAtLeastTheMinimumAndGrowsOnlyByWhatTheBarGrants)
{
    struct Case {
        BOOL horizontal;
        int requested, stored, grant;
        int length, asked;  // asked 0: the bar is not asked
    };
    const Case cases[] = {
        {TRUE, 260, 200, 100, 260, 60},  // all of the growth granted
        {TRUE, 260, 200, 25, 225, 60},   // the neighbours give only 25
        {TRUE, 260, 200, 0, 200, 60},    // nothing to give: the strip keeps its length
        {TRUE, 150, 200, 1000, 150, 0},  // shrinking needs nobody's leave
        {TRUE, 40, 200, 1000, 100, 0},   // but not below 100
        {FALSE, 10, 176, 1000, 88, 0},   // vertical minimum 88
        {FALSE, 200, 176, 10, 186, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        GrantingHost host(c.grant);
        EXPECT_EQ(c.length, CWidgetLauncherDlg::SizingLength(c.requested, c.stored, c.horizontal, &host));
        EXPECT_EQ(c.asked, host.m_amount);
        if (c.asked) {
            EXPECT_EQ(2, host.m_kind);
            EXPECT_EQ(!c.horizontal, host.m_vertical);
        }
    }
}

TEST(WidgetStripMenu, TheCloseEntryFollowsTheRunningCount)
{
    struct Case {
        int running;
        const char* close;
        BOOL enabled;
    };
    const Case cases[] = {
        {0, "시계위젯 종료하기", FALSE},
        {1, "시계위젯 종료하기", TRUE},
        {2, "시계위젯 그룹 종료하기", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        WIDGET_BUTTON_ITEM item = {};
        lstrcpynA(item.szName, kClock, sizeof(item.szName));
        item.nRunning = c.running;
        std::vector<CWidgetLauncherDlg::MENU_ENTRY> entries;
        CWidgetLauncherDlg::MenuEntries(item, &entries);
        ASSERT_EQ(3u, entries.size());
        EXPECT_EQ((UINT)IDC_WIDGET_RUN, entries[0].nID);
        EXPECT_STREQ("시계위젯 실행하기", (LPCSTR)entries[0].strText);
        EXPECT_TRUE(entries[0].bEnabled);
        EXPECT_EQ((UINT)IDC_WIDGET_REMOVE, entries[1].nID);
        EXPECT_STREQ("시계위젯 제거하기", (LPCSTR)entries[1].strText);
        EXPECT_TRUE(entries[1].bEnabled);
        EXPECT_EQ((UINT)IDC_WIDGET_CLOSE, entries[2].nID);
        EXPECT_STREQ(c.close, (LPCSTR)entries[2].strText);
        EXPECT_EQ(c.enabled, entries[2].bEnabled);
    }
}

// ------------------------------------------------------ the strip on a host

namespace {

const UINT WM_TEST_REPORT = WM_APP + 41;
const UINT WM_TEST_MARK = WM_APP + 42;

BOOL NoLogin(BOOL)
{
    return FALSE;
}

// The bar's stand-in: a visible window titled like the bar, docked at the
// top unless told otherwise. It records what the strip posts to it and
// treats the containers' reports as the bar does: the acceptance rule, a
// copy posted to itself, then the registry and the strip's running count.
class StripHost : public paneltest::CPanelTestBar<IWidgetStripHost> {
public:
    StripHost()
        : CPanelTestBar("WidgetStripHost", LAUNCHER_BAR_TITLE, RECT{40, 40, 460, 96},
                        (HBRUSH)GetStockObject(GRAY_BRUSH))
    {
    }

    CWidgetManager* GetWidgetRegistry() override { return m_registry.get(); }
    BOOL IsBackdropShown() override { return m_bBackdrop; }
    void CloseWidgetsByName(LPCSTR pszName) override
    {
        m_closed.push_back(pszName);
        if (m_registry) m_registry->CloseByName(pszName);
    }

    // A program folder of its own with the real container, and a registry on it.
    void StartContainers(const std::string& name)
    {
        m_dir = ScratchDir(name);
        char full[MAX_PATH] = {};
        GetFullPathNameA(m_dir.c_str(), MAX_PATH, full, nullptr);
        m_dir = full;
        m_appDir = m_dir + "\\";
        CopyFileA((BinDir() + "\\" CONTAINER_PROGRAM_NAME).c_str(), (m_appDir + CONTAINER_PROGRAM_NAME).c_str(), FALSE);
        SetEnvironmentVariableA("PERCHBOX_LOG", "1");
        SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", m_dir.c_str());
        m_registry.reset(new CWidgetManager());
        m_registry->SetAppDir(m_appDir.c_str());
    }
    // The registry goes as with the bar: its containers are told and end.
    void EndContainers()
    {
        m_registry.reset();
        containertest::AwaitProcessesEnd(std::vector<DWORD>(m_started.begin(), m_started.end()), 10000);
        m_started.clear();
        m_copies.Clear();
        SetEnvironmentVariableA("PERCHBOX_LOG", nullptr);
        SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
    }
    std::string LogText() const { return testsupport::ReadFileText(m_dir + "\\Perchbox.log"); }

    // Every message posted to the host before this call has been handled
    // when it returns, and so has whatever those handlers posted.
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            m_nMarks = 0;
            PostMessageA(m_hWnd, WM_TEST_MARK, 0, 0);
            PumpUntil([&] { return m_nMarks > 0; }, 5000);
        }
    }

    std::vector<std::string> m_closed;
    std::vector<int> m_started;
    int m_nMarks = 0;
    int m_nReports = 0;
    BOOL m_bBackdrop = FALSE;
    CWidgetLauncherDlg* m_pStrip = nullptr;
    std::string m_dir;
    std::string m_appDir;
    std::unique_ptr<CWidgetManager> m_registry;
    containertest::CReportCopies m_copies;

private:
    LRESULT OnCopyData(HWND hSender, const COPYDATASTRUCT* pcds)
    {
        if (!m_registry || !pcds) return FALSE;
        if (!AcceptContainerReport(pcds->dwData, pcds->cbData, IsContainerWindow(hSender, m_appDir.c_str()), FALSE))
            return FALSE;
        m_copies.Post(m_hWnd, WM_TEST_REPORT, pcds);
        return TRUE;
    }
    void OnReport(ULONG_PTR kind, BYTE* pCopy)
    {
        ++m_nReports;
        if (!m_registry) {
            delete[] pCopy;
            return;
        }
        if (kind == CONTAINER_REPORT_CLOSE_NAME) {
            m_registry->CloseByName(reinterpret_cast<const char*>(pCopy));
            delete[] pCopy;
            return;
        }
        RUNNING_WIDGET_INFO* pInfo = reinterpret_cast<RUNNING_WIDGET_INFO*>(pCopy);
        const std::string name = pInfo->szWidgetName;
        if (kind == CONTAINER_REPORT_STARTED) {
            m_started.push_back(pInfo->nWidgetID);
            m_registry->Add(new RUNNING_WIDGET_INFO(*pInfo));
        } else {
            m_registry->Remove(pInfo);
        }
        delete[] pCopy;
        const int count = m_pStrip ? m_pStrip->SetPerchboxInfo((int)kind, name.c_str()) : -1;
        if (count >= 0) m_registry->NotifyWidgetCountToWidgets(m_hWnd, count, name.c_str());
    }
    BOOL OnHostMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* pResult) override
    {
        switch (msg) {
        case WM_COPYDATA:
            *pResult = OnCopyData((HWND)wp, reinterpret_cast<const COPYDATASTRUCT*>(lp));
            return TRUE;
        case WM_TEST_MARK:
            ++m_nMarks;
            return TRUE;
        case WM_TEST_REPORT: {
            // Only a copy this window made and still holds.
            BYTE* p = m_copies.Take(lp);
            if (p) OnReport((ULONG_PTR)wp, p);
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
};

// One host for every strip test: destroying a shown top-level window costs
// the platform seconds without a window manager.
StripHost& SharedHost()
{
    static StripHost* s_pHost = new StripHost();
    s_pHost->Reset();
    s_pHost->m_closed.clear();
    s_pHost->m_nReports = 0;
    s_pHost->m_bBackdrop = FALSE;
    return *s_pHost;
}

// Container processes of this folder now running, counted from the system's list.
int RunningContainers(const std::string& appDir)
{
    int n = 0;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL ok = Process32First(hSnap, &pe); ok; ok = Process32Next(hSnap, &pe)) {
        if (lstrcmpiA(pe.szExeFile, CONTAINER_PROGRAM_NAME) != 0) continue;
        CString image = CXCSMRelay::ProcessImagePath(pe.th32ProcessID);
        if (lstrcmpiA(image, (appDir + CONTAINER_PROGRAM_NAME).c_str()) == 0) ++n;
    }
    CloseHandle(hSnap);
    return n;
}

// Everything a strip test changes is restored afterwards: the launcher's settings.
class WidgetStripTest : public ::testing::Test {
protected:
    WidgetStripTest() : m_navrel(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel"), m_host(SharedHost())
    {
        ClearPortalLogin();
    }
    ~WidgetStripTest() override
    {
        DropStrip();
        if (m_host.m_registry) m_host.EndContainers();
        ClearPortalLogin();
        CLauncherSettings::DeleteInstance();
    }

    static void SaveList(const std::vector<const char*>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) CLauncherSettings::WriteWidgetEntry((int)i + 1, names[i]);
        if (names.empty()) CLauncherSettings::WriteWidgetEntry(0, "");
    }
    static std::vector<std::string> SavedList()
    {
        std::vector<std::string> names;
        CString text;
        const int n = CLauncherSettings::ReadWidgetEntry(-1, text);
        for (int i = 1; i <= n; ++i) {
            CLauncherSettings::ReadWidgetEntry(i, text);
            names.push_back((LPCSTR)text);
        }
        return names;
    }

    CWidgetLauncherDlg* MakeStrip(int width = 320, int height = 48)
    {
        CWidgetStarter starter(m_host.m_appDir.empty() ? BinDir().c_str() : m_host.m_appDir.c_str(), NoLogin);
        m_pStrip = new CWidgetLauncherDlg(&m_host, starter, &m_host.m_wnd);
        m_host.m_pStrip = m_pStrip;
        EXPECT_TRUE(m_pStrip->CreateStrip(&m_host.m_wnd));
        m_pStrip->SetWindowPos(nullptr, 4, 4, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
        return m_pStrip;
    }
    void DropStrip()
    {
        if (!m_pStrip) return;
        m_host.m_pStrip = nullptr;
        m_pStrip->DestroyWindow();
        delete m_pStrip;
        m_pStrip = nullptr;
    }
    HWND Strip() const { return m_pStrip->GetSafeHwnd(); }
    HWND Button(int id) const { return GetDlgItem(Strip(), id); }
    bool Visible(int id) const { return Button(id) && IsWindowVisible(Button(id)); }
    CWidgetButtonList* List() const { return m_pStrip->m_pButtonList; }
    std::vector<WIDGET_BUTTON_ITEM*> Items() const
    {
        std::vector<WIDGET_BUTTON_ITEM*> items;
        List()->GetItems(&items);
        return items;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (WIDGET_BUTTON_ITEM* p : Items()) names.push_back(p->szName);
        return names;
    }
    std::string Caption(int id) const
    {
        char buf[300] = {};
        GetWindowTextA(Button(id), buf, sizeof(buf));
        return buf;
    }
    template <class T>
    T* WaitForPopup()
    {
        return paneltest::WaitForPopup<T>();
    }

    ScopedRegistryTree m_navrel;
    StripHost& m_host;
    CWidgetLauncherDlg* m_pStrip = nullptr;
};

}  // namespace

TEST_F(WidgetStripTest, FirstRunShowsTheSixTableWidgetsWithTheirIdentifiersAndTheSaveLeavesThemOut)
{
    MakeStrip(420, 48);
    std::vector<WIDGET_BUTTON_ITEM*> items = Items();
    ASSERT_EQ(6u, items.size());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ((LPCSTR)CWidgetSummarry::GetWidgetName(i), items[i]->szName);
        EXPECT_STREQ((LPCSTR)CWidgetSummarry::GetWidgetID(i), items[i]->szWidgetID);
        EXPECT_EQ(2001 + i, items[i]->nControlID);
        // The table's login flag, not whether the name was found.
        EXPECT_EQ(CWidgetSummarry::GetWidgetLoginState(i), items[i]->bNeedLogin);
        EXPECT_EQ(CWidgetSummarry::GetRow(i)->nImageResourceID, items[i]->nImageID);
        EXPECT_EQ(0, items[i]->nRunning);
    }
    // 420 - 24 = 396 is above 300: all six fit and the more button stays hidden.
    for (int id = 2001; id <= 2006; ++id) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_FALSE(Visible(IDC_WIDGET_MORE));
    EXPECT_TRUE(Visible(IDC_WIDGET_SHOW));
    EXPECT_TRUE(Visible(IDC_WIDGET_HIDE));
    EXPECT_STREQ(kClock, ((CHButtonEx*)CWnd::FromHandlePermanent(Button(2002)))->GetToolTipText().GetString());
    EXPECT_STREQ("위젯 전체보기",
                 ((CHButtonEx*)CWnd::FromHandlePermanent(Button(IDC_WIDGET_SHOW)))->GetToolTipText().GetString());
    EXPECT_STREQ("위젯 숨기기",
                 ((CHButtonEx*)CWnd::FromHandlePermanent(Button(IDC_WIDGET_HIDE)))->GetToolTipText().GetString());
    RedrawWindow(m_host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::SaveWindowBitmap(m_host.m_hWnd, "strip-host.png");

    DropStrip();
    EXPECT_EQ(nullptr, CWidgetButtonList::PeekInstance());
    const std::vector<std::string> saved = SavedList();
    ASSERT_EQ(6u, saved.size());
    EXPECT_EQ(std::string(kClock), saved[1]);

    // From the settings now: the same names, without identifiers.
    MakeStrip(420, 48);
    ASSERT_EQ(6u, Items().size());
    EXPECT_STREQ(kClock, Items()[1]->szName);
    EXPECT_STREQ("", Items()[1]->szWidgetID);
}

TEST_F(WidgetStripTest, ASavedEmptyListStaysEmpty)
{
    SaveList({});
    MakeStrip();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(nullptr, Button(2001));
    EXPECT_FALSE(Visible(IDC_WIDGET_MORE));
}

TEST_F(WidgetStripTest, ANameAlreadyOnTheStripInAnyLetterCaseIsNotAddedAgain)
{
    SaveList({"XCM위젯", "시계위젯"});
    MakeStrip();
    EXPECT_EQ(-1, List()->Add("xcm위젯", ""));
    EXPECT_EQ(-1, List()->Add("XCM위젯", "{1CF1FF6F-7875-4ba7-AA89-E7A25D5283C6}"));
    EXPECT_EQ(3, List()->Add("검색위젯", ""));
    EXPECT_EQ((std::vector<std::string>{"XCM위젯", "시계위젯", "검색위젯"}), Names());
    EXPECT_EQ(2001, List()->GetIdByName("xcm위젯"));
    EXPECT_EQ(2001, m_pStrip->GetButtonIdByName("XCM위젯"));
    EXPECT_EQ(0, m_pStrip->GetButtonIdByName("없는위젯"));
    EXPECT_TRUE(List()->IsInList("xCm위젯"));
    EXPECT_EQ(2003, List()->GetNext(2002)->nControlID);
    EXPECT_EQ(nullptr, List()->GetNext(2003));
    // A name outside the table: no login, no picture of its own.
    WIDGET_BUTTON_ITEM* pOwn = List()->FindById(2003);
    ASSERT_NE(nullptr, pOwn);
    EXPECT_FALSE(pOwn->bNeedLogin);
    EXPECT_TRUE(List()->FindById(2001)->bNeedLogin);
}

TEST_F(WidgetStripTest, IdsStayInTheCommandRangeThroughAHundredRemoveAndAddRounds)
{
    SaveList({"액자위젯", "시계위젯", "날씨위젯"});
    MakeStrip();
    // The management dialog's OK: everything removed and added again.
    for (int round = 0; round < 100; ++round) {
        List()->RemoveAll();
        for (const char* name : {"액자위젯", "시계위젯", "날씨위젯"}) List()->Add(name, "");
    }
    for (int round = 0; round < 100; ++round) {
        List()->RemoveById(2002);
        List()->Add("시계위젯", "");
    }
    std::vector<WIDGET_BUTTON_ITEM*> items = Items();
    ASSERT_EQ(3u, items.size());
    std::set<int> ids;
    for (WIDGET_BUTTON_ITEM* p : items) ids.insert(p->nControlID);
    EXPECT_EQ((std::set<int>{2001, 2002, 2003}), ids);
    EXPECT_EQ(2004, List()->m_nNextID);
    m_pStrip->RecalcLayout();
    // The reused id still reaches the strip's handler: the clock's own button.
    EXPECT_STREQ(kClock, List()->FindById(2002)->szName);
    EXPECT_TRUE(Visible(2002));
}

TEST_F(WidgetStripTest, ReportsCountRunningInstancesNeverBelowZeroAndIgnoreNamesNotOnTheStrip)
{
    SaveList({"XCM위젯"});
    MakeStrip();
    m_pStrip->SetStripStarting(TRUE);
    EXPECT_EQ(-1, m_pStrip->SetPerchboxInfo(1, "없는위젯"));
    EXPECT_TRUE(m_pStrip->IsStarting());  // nothing changed
    EXPECT_EQ(1, m_pStrip->SetPerchboxInfo(1, "XCM위젯"));
    EXPECT_FALSE(m_pStrip->IsStarting());
    EXPECT_EQ(2, m_pStrip->SetPerchboxInfo(1, "xcm위젯"));
    EXPECT_EQ("XCM위젯(2)", Caption(2001));
    EXPECT_EQ(1, m_pStrip->SetPerchboxInfo(2, "XCM위젯"));
    EXPECT_EQ(0, m_pStrip->SetPerchboxInfo(2, "XCM위젯"));
    EXPECT_EQ(0, m_pStrip->SetPerchboxInfo(2, "XCM위젯"));
    EXPECT_EQ(0, List()->FindById(2001)->nRunning);
    EXPECT_EQ("XCM위젯(0)", Caption(2001));
}

TEST_F(WidgetStripTest, AShortStripOffersTheRestBehindTheMoreButtonAndItsIconStrip)
{
    MakeStrip(300, 48);  // six widgets: room 264, five fit
    for (int id = 2001; id <= 2005; ++id) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_FALSE(Visible(2006));
    ASSERT_TRUE(Visible(IDC_WIDGET_MORE));
    RECT rc;
    GetWindowRect(Button(IDC_WIDGET_MORE), &rc);
    EXPECT_EQ(12, rc.right - rc.left);  // the top edge's more picture

    // The menus: every widget, or only the one that did not fit.
    CMenu all, rest;
    all.CreatePopupMenu();
    rest.CreatePopupMenu();
    m_pStrip->FillWidgetMenu(&all, 0);
    m_pStrip->BuildWidgetMenu(&rest, FALSE);
    EXPECT_EQ(6, all.GetMenuItemCount());
    EXPECT_EQ(2001u, all.GetMenuItemID(0));
    ASSERT_EQ(1, rest.GetMenuItemCount());
    EXPECT_EQ(2006u, rest.GetMenuItemID(0));
    all.DestroyMenu();
    rest.DestroyMenu();

    ClickControl(Strip(), IDC_WIDGET_MORE);
    CSkinIconStrip* pIcons = WaitForPopup<CSkinIconStrip>();
    ASSERT_NE(nullptr, pIcons);
    EXPECT_EQ(pIcons, m_pStrip->m_pIconStrip);
    ASSERT_EQ(1, (int)pIcons->m_arrItems.GetSize());
    EXPECT_EQ(2006u, ((CSkinMenuItem*)pIcons->m_arrItems[0])->m_nID);
    pIcons->DestroyWindow();

    // A vertical bar: one column, the last widgets behind the more button.
    m_host.m_nEdge = 1;
    m_pStrip->SetWindowPos(nullptr, 4, 4, 52, 300, SWP_NOZORDER);
    m_pStrip->RecalcLayout();
    for (int id = 2001; id <= 2005; ++id) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_FALSE(Visible(2006));
    EXPECT_TRUE(Visible(IDC_WIDGET_MORE));
    GetWindowRect(Button(2002), &rc);
    MapWindowPoints(nullptr, Strip(), (POINT*)&rc, 2);
    EXPECT_EQ("(5,57)-(47,99)", RectText(rc));
    EXPECT_EQ(300, m_pStrip->m_nHeight);  // the vertical length follows the size
}

TEST_F(WidgetStripTest, TheStripButtonsPostTheBarCommandsAndBackgroundMouseGoesToTheBar)
{
    MakeStrip();
    m_host.m_records.clear();
    ClickControl(Strip(), IDC_WIDGET_SHOW);
    ClickControl(Strip(), IDC_WIDGET_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return m_host.Count(WM_COMMAND, IDC_BAR_HIDE_WIDGETS) == 1; }, 5000));
    EXPECT_EQ(1u, m_host.Count(WM_COMMAND, IDC_BAR_SHOW_WIDGETS));

    struct Case {
        UINT msg;
        WPARAM wParam;
        bool forwarded;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, true}, {WM_RBUTTONUP, 0, true},
        {WM_NCRBUTTONUP, HTCLIENT, true},   {WM_NCLBUTTONDOWN, HTCAPTION, true},
        {WM_NCLBUTTONDOWN, HTRIGHT, false}, {WM_MOUSEMOVE, 0, true},
        {WM_NCMOUSEMOVE, HTCLIENT, true},   {WM_RBUTTONDOWN, 0, false},
    };
    m_host.m_records.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        MSG msg = {Strip(), c.msg, c.wParam, MAKELPARAM(150, 20), 0, {0, 0}};
        EXPECT_EQ(c.forwarded ? TRUE : FALSE, m_pStrip->PreTranslateMessage(&msg));
    }
    m_host.Settle();
    for (const Case& c : cases) {
        if (!c.forwarded) continue;
        EXPECT_EQ(1u, m_host.Count(c.msg)) << c.msg;
    }
    EXPECT_EQ(0u, m_host.Count(WM_RBUTTONDOWN));

    // Hit testing for the bar's backdrop: the window of a widget button.
    RECT rc;
    GetWindowRect(Button(2003), &rc);
    int id = 0;
    EXPECT_EQ(CWnd::FromHandlePermanent(Button(2003)), (CWnd*)m_pStrip->HitTestButton(rc.left + 2, rc.top + 2, &id));
    EXPECT_EQ(2003, id);
    GetWindowRect(Strip(), &rc);
    id = 0;
    EXPECT_EQ(nullptr, m_pStrip->HitTestButton(rc.left + 2, rc.top + 1, &id));
    EXPECT_EQ(0, id);
    EXPECT_FALSE(m_pStrip->OpenManageDialog());
}

TEST_F(WidgetStripTest, TheFarEdgeSizesTheStripAndTheBackgroundFollowsTheBarMode)
{
    MakeStrip(320, 48);
    RECT rc;
    GetWindowRect(Strip(), &rc);
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    ASSERT_NE(nullptr, pSettings);
    struct Case {
        int edge;
        DWORD mode;
        POINT at;  // from the strip's top-left corner
        LRESULT hit;
    };
    const Case cases[] = {
        {2, 2, {317, 20}, HTRIGHT},        // the rightmost 3 pixels of a horizontal strip
        {2, 2, {316, 20}, HTCLIENT},       // docked: the background is the bar's client
        {2, 0x100, {150, 20}, HTCAPTION},  // floating: it drags the bar
        {2, 2, {150, 47}, HTCLIENT},       // the bottom is no edge on a horizontal strip
        {1, 1, {150, 45}, HTBOTTOM},       // but on a vertical one
        {1, 1, {319, 20}, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        m_host.m_nEdge = c.edge;
        pSettings->m_nDeskBar = c.mode;
        EXPECT_EQ(c.hit, SendMessageA(Strip(), WM_NCHITTEST, 0, MAKELPARAM(rc.left + c.at.x, rc.top + c.at.y)));
    }
}

TEST_F(WidgetStripTest, TheContextMenuOffersRunRemoveAndCloseAndRemovesTheWidget)
{
    SaveList({"액자위젯", "시계위젯", "날씨위젯"});
    MakeStrip();
    struct Case {
        int running;
        const char* close;
        BOOL enabled;
        const char* shot;
    };
    const Case cases[] = {
        {0, "시계위젯 종료하기", FALSE, "strip-context-menu.png"},
        {2, "시계위젯 그룹 종료하기", TRUE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        List()->FindById(2002)->nRunning = c.running;
        // A real right click on the button: the strip opens its menu for it.
        HWND hButton = Button(2002);
        PostMessageA(hButton, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
        PostMessageA(hButton, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
        CSkinPopupMenu* pMenu = WaitForPopup<CSkinPopupMenu>();
        ASSERT_NE(nullptr, pMenu);
        ASSERT_EQ(3, (int)pMenu->m_arrItems.GetSize());
        const CSkinMenuItem* items[3];
        for (int i = 0; i < 3; ++i) items[i] = (const CSkinMenuItem*)pMenu->m_arrItems[i];
        EXPECT_STREQ("시계위젯 실행하기", (LPCSTR)items[0]->m_strText);
        EXPECT_STREQ("시계위젯 제거하기", (LPCSTR)items[1]->m_strText);
        EXPECT_STREQ(c.close, (LPCSTR)items[2]->m_strText);
        EXPECT_EQ((UINT)IDC_WIDGET_CLOSE, items[2]->m_nID);
        EXPECT_TRUE(items[0]->m_bEnabled && items[1]->m_bEnabled);
        EXPECT_EQ(c.enabled, items[2]->m_bEnabled);
        EXPECT_EQ(2002, m_pStrip->m_nMenuWidgetID);
        if (c.shot) {
            RedrawWindow(pMenu->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            testsupport::SaveWindowBitmap(pMenu->GetSafeHwnd(), c.shot);
        }
        pMenu->DestroyWindow();
    }

    // "그룹 종료하기": the bar closes every instance of the name.
    PostMessageA(Strip(), WM_COMMAND, IDC_WIDGET_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_host.m_closed.empty(); }, 5000));
    EXPECT_EQ((std::vector<std::string>{kClock}), m_host.m_closed);

    // "제거하기": the button goes and the floating window's lists are refreshed.
    m_host.m_records.clear();
    PostMessageA(Strip(), WM_COMMAND, IDC_WIDGET_REMOVE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Button(2002) == nullptr; }, 5000));
    EXPECT_EQ((std::vector<std::string>{"액자위젯", "날씨위젯"}), Names());
    EXPECT_TRUE(PumpUntil([&] { return m_host.Count(WM_COMMAND, IDM_LAUNCHER_REFRESH) == 1; }, 5000));
    // The next widget takes the freed id.
    List()->Add("검색위젯", "");
    EXPECT_EQ(2002, List()->GetIdByName("검색위젯"));
    DropStrip();
    EXPECT_EQ((std::vector<std::string>{"액자위젯", "날씨위젯", "검색위젯"}), SavedList());
}

TEST_F(WidgetStripTest, AClickStartsARealContainerAndClicksDuringTheStartActivateInstead)
{
    m_host.StartContainers("strip_containers");
    RecordPortalLogin("스트립사용자");
    MakeStrip(420, 48);
    m_host.m_bBackdrop = TRUE;
    ASSERT_EQ(0, RunningContainers(m_host.m_appDir));

    // The first click starts the clock; the second, before its report, only activates.
    ClickControl(Strip(), 2002);
    ASSERT_TRUE(PumpUntil([&] { return m_pStrip->IsStarting(); }, kWait));
    ClickControl(Strip(), 2002);
    m_host.Settle();
    EXPECT_EQ(1, RunningContainers(m_host.m_appDir));

    ASSERT_TRUE(PumpUntil([&] { return m_host.m_started.size() == 1; }, kWait)) << m_host.LogText();
    EXPECT_FALSE(m_pStrip->IsStarting());
    EXPECT_EQ(1, List()->FindById(2002)->nRunning);
    EXPECT_EQ("시계위젯(1)", Caption(2002));
    const std::string log = m_host.LogText();
    EXPECT_NE(std::string::npos,
              log.find(std::string("start cmd=name:시계위젯/id:") + kClockGuid + "/myid:스트립사용자"))
        << log;
    // With the backdrop shown, each click also asks the bar to close it.
    EXPECT_EQ(2u, m_host.Count(WM_COMMAND, IDM_LAUNCHER_BACKDROP));

    // Running: a click brings it forward and starts nothing.
    ClickControl(Strip(), 2002);
    m_host.Settle();
    EXPECT_EQ(1, RunningContainers(m_host.m_appDir));
    EXPECT_EQ(1u, m_host.m_started.size());

    // A click on a stale id only clears the starting flag.
    m_pStrip->SetStripStarting(TRUE);
    PostMessageA(Strip(), WM_COMMAND, 2099, 0);
    EXPECT_TRUE(PumpUntil([&] { return !m_pStrip->IsStarting(); }, 5000));

    // "종료하기" through the context menu's command: the container ends and
    // its report brings the count back to 0.
    m_pStrip->m_nMenuWidgetID = 2002;
    PostMessageA(Strip(), WM_COMMAND, IDC_WIDGET_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return List()->FindById(2002)->nRunning == 0; }, kWait)) << m_host.LogText();
    EXPECT_EQ("시계위젯(0)", Caption(2002));
    EXPECT_TRUE(PumpUntil([&] { return RunningContainers(m_host.m_appDir) == 0; }, kWait));
}
