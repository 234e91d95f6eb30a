// The service list and the service panel: the pure rules (names, routes,
// layout, sizing, the browser's command line), then the panel as a real
// child window of a test host, with real button clicks, the settings in the
// prefix's registry, the bridge library starting the stand-in agent and the
// recording browser behind the browser's setup key.
#include <gtest/gtest.h>

#include "../../Farhand/Farhand.h"
#include "HButtonEx.h"
#include "LauncherSettings.h"
#include "LoginTestUtil.h"
#include "PopupMessageDlg.h"
#include "ServiceList.h"
#include "PanelTestHost.h"
#include "ServicePanelDlg.h"
#include "SkinIconStrip.h"
#include "DesktopInput.h"
#include "TestSupport.h"

#include <atomic>
#include <string>
#include <vector>

using testsupport::RectText;

using logintest::ClickControl;
using logintest::ControlText;
using logintest::Driver;
using logintest::PollUntil;
using logintest::WaitForDialogWith;
using testsupport::BinDir;
using testsupport::FileExists;
using testsupport::PumpUntil;
using testsupport::ReadLines;
using testsupport::RegWriteDword;
using testsupport::RegWriteString;
using testsupport::ScopedRegistryTree;
using testsupport::ScratchDir;
using testsupport::WaitForLine;

namespace {

// The tests compare this character for character with the text read out of the message box, so a
// change of wording in the panel has to be made here too.
const char kOffline[] = "네트워크 접속 후 사용해 주세요";
const char kDownloadQuestion[] = "설치와 관련된 서비스는\n무료로 제공됩니다.\n다운로드 하시겠습니까?";
// It ends in a backslash because SetAppInfo appends the service's own subkey name to it.
const char kAppInfo[] = "SOFTWARE\\Tarvo Navrel\\AppInfo\\";
const char kAppList[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Launcher\\App";
const char kBrowserKey[] = "SOFTWARE\\Microsoft\\IE Setup\\Setup";

// Builds a list entry without creating a window. The name is cut to the size of szName and always
// terminated. The non-null button is a marker that must not be dereferenced, so these items suit
// only code that compares the pointer with null.
SERVICE_ITEM Item(const char* name, bool button = true)
{
    SERVICE_ITEM item = {};
    lstrcpynA(item.szName, name, sizeof(item.szName));
    // Only whether there is a button matters to the layout.
    item.pButton = button ? reinterpret_cast<CHButtonEx*>(1) : nullptr;
    return item;
}

}  // namespace

// ---------------------------------------------------------------- pure rules

TEST(ServiceNames, ImageRouteAndLowScreenFollowTheFirstTableNameContained)
{
    // One name is put through three independent look-ups: picture, launch route and low-screen
    // rule. An unknown name is expected to give index -1, image 0 and the shell route.
    struct Case {
        const char* name;
        int index;
        int image;
        ServiceRoute route;
        BOOL lowScreen;
    };
    // Containment is enough, so "MyGlimmo TV" gets the same answers as "Glimmo". "Glim Mo" shows
    // that the low-screen rule accepts a spelling which the other two look-ups don't know: it has
    // no picture and goes to the shell, yet is still hidden on a low screen.
    const Case cases[] = {
        {"Deskreach", 0, 1521, SERVICE_ROUTE_REMOTE_CONTROL, FALSE},
        {"Slatewall", 1, 1501, SERVICE_ROUTE_BROWSER, FALSE},
        {"Glimmo", 2, 1541, SERVICE_ROUTE_BROWSER, TRUE},
        {"Homenook", 3, 1561, SERVICE_ROUTE_PERSONAL_WEB, FALSE},
        {"MyGlimmo TV", 2, 1541, SERVICE_ROUTE_BROWSER, TRUE},
        {"Glim Mo", -1, 0, SERVICE_ROUTE_SHELL, TRUE},
        // Case counts: not a known service, so the shell opens its path.
        {"deskreach", -1, 0, SERVICE_ROUTE_SHELL, FALSE},
        {"XCM", -1, 0, SERVICE_ROUTE_SHELL, FALSE},
        // Two names: the image table and the launch order disagree on purpose.
        {"Deskreach Glimmo", 0, 1521, SERVICE_ROUTE_BROWSER, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each name, so a picture left from the previous case can't satisfy the check.
        int image = 0;
        EXPECT_EQ(c.index, CServiceList::GetServiceImageId(c.name, &image));
        EXPECT_EQ(c.image, image);
        EXPECT_EQ(c.route, CServiceList::GetLaunchRoute(c.name));
        EXPECT_EQ(c.lowScreen, CServiceList::IsLowScreenHidden(c.name));
    }
}

// The first button covers 6 to 48 along the bar and each further one ends 50 pixels later: 48, 98,
// 148, 198. The limit is the client length less 3, so 197 for a length of 200. Three buttons end
// at 148 and fit, while a fourth would end at 198 and does not.
TEST(ServiceLayout, ButtonsFitTheRoomAndTheRestGoBehindTheMoreButton)
{
    typedef SERVICE_SLOT S;
    struct Case {
        const char* what;
        BOOL horizontal;
        RECT client;
        int screen;
        std::vector<const char*> names;
        std::vector<S::State> states;
        // A button that didn't fit still has its computed rectangle, so its end is listed as well.
        // Only a service kept off by the screen height has 0.
        std::vector<int> ends;  // far edge of each button along the bar, 0 for none
        BOOL more;
        // The more button's place is computed even when it isn't shown. It ends 3 pixels before
        // the client's far edge and is 12 long: 185 to 197 for 200, 134 to 146 for 149.
        RECT moreRect;
    };
    // In the 149 pixel case the limit is 146, so the third button, ending at 148, is dropped. The
    // second ends at 98 and stays clear of the more button at 134. The vertical case works the
    // same way: the limit is 117, the more button starts at 105 and the second button ends at 98.
    const Case cases[] = {
        {"three at 200 pixels fit",
         TRUE,
         {0, 0, 200, 52},
         768,
         {"Deskreach", "Slatewall", "Homenook"},
         {S::PLACED, S::PLACED, S::PLACED},
         {48, 98, 148},
         FALSE,
         {185, 0, 197, 52}},
        {"the fourth at 200 pixels ends at 198, beyond 197",
         TRUE,
         {0, 0, 200, 52},
         768,
         {"Deskreach", "Slatewall", "Homenook", "Glimmo"},
         {S::PLACED, S::PLACED, S::PLACED, S::NOT_FITTED},
         {48, 98, 148, 198},
         TRUE,
         {185, 0, 197, 52}},
        {"too short for all: the more button's room is kept",
         TRUE,
         {0, 0, 149, 52},
         768,
         {"Deskreach", "Slatewall", "Homenook"},
         {S::PLACED, S::PLACED, S::NOT_FITTED},
         {48, 98, 148},
         TRUE,
         {134, 0, 146, 52}},
        {"599 high: UCC video takes no place",
         TRUE,
         {0, 0, 200, 52},
         599,
         {"Glimmo", "Deskreach", "Slatewall"},
         {S::KEPT_OFF, S::PLACED, S::PLACED},
         {0, 48, 98},
         FALSE,
         {185, 0, 197, 52}},
        {"600 high: UCC video is like any other",
         TRUE,
         {0, 0, 200, 52},
         600,
         {"Glimmo", "Deskreach", "Slatewall"},
         {S::PLACED, S::PLACED, S::PLACED},
         {48, 98, 148},
         FALSE,
         {185, 0, 197, 52}},
        {"vertical, the more button below",
         FALSE,
         {0, 0, 52, 120},
         768,
         {"Deskreach", "Slatewall", "Homenook"},
         {S::PLACED, S::PLACED, S::NOT_FITTED},
         {48, 98, 148},
         TRUE,
         {0, 105, 52, 117}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SERVICE_ITEM> items;
        for (const char* name : c.names) items.push_back(Item(name));
        // The pointers are collected in a second loop, after the items vector has its final size.
        // Taken during the first loop, they would dangle as soon as push_back moved the elements.
        std::vector<const SERVICE_ITEM*> pointers;
        for (const SERVICE_ITEM& item : items) pointers.push_back(&item);
        SERVICE_LAYOUT layout;
        CServicePanelDlg::ComputeLayout(c.client, c.horizontal, 12, c.screen, pointers, &layout);
        // This has to be an ASSERT, because the loop below indexes the slots by the expected
        // count.
        ASSERT_EQ(c.states.size(), layout.slots.size());
        for (size_t i = 0; i < c.states.size(); ++i) {
            SCOPED_TRACE(c.names[i]);
            EXPECT_EQ(c.states[i], layout.slots[i].state);
            const RECT& rc = layout.slots[i].rc;
            // The far edge is the right side on a horizontal bar and the bottom on a vertical one.
            // The size across the bar must be 42 in both directions, which is checked only for
            // slots that have a rectangle.
            EXPECT_EQ(c.ends[i], c.horizontal ? rc.right : rc.bottom);
            if (c.ends[i]) {
                EXPECT_EQ(42, c.horizontal ? rc.bottom - rc.top : rc.right - rc.left);
            }
        }
        EXPECT_EQ(c.more, layout.bMoreShown);
        EXPECT_EQ(RectText(c.moreRect), RectText(layout.rcMore));
    }
}

// The second item starts at 6, the place of a first button, so the item without a button leaves no
// gap. It still has a slot of its own, which keeps slot indexes equal to item indexes.
TEST(ServiceLayout, AnItemWithoutAButtonTakesNoPlace)
{
    std::vector<SERVICE_ITEM> items = {Item("Deskreach", false), Item("Slatewall")};
    std::vector<const SERVICE_ITEM*> pointers = {&items[0], &items[1]};
    SERVICE_LAYOUT layout;
    CServicePanelDlg::ComputeLayout({0, 0, 200, 52}, TRUE, 12, 768, pointers, &layout);
    EXPECT_EQ(SERVICE_SLOT::NO_BUTTON, layout.slots[0].state);
    EXPECT_EQ(SERVICE_SLOT::PLACED, layout.slots[1].state);
    EXPECT_EQ(6, layout.slots[1].rc.left);
}

namespace {

// A host that grants at most a fixed amount and records what it was asked.
class GrantingHost : public IServicePanelHost {
public:
    explicit GrantingHost(int grant) : m_grant(grant) {}
    CWnd* GetHostWnd() override { return nullptr; }
    BOOL IsHorizontal() override { return TRUE; }
    int GetEdgeIndex(BOOL) override { return 0; }
    // Only growth beyond the grant is cut. A negative amount, which means shrinking, is below any
    // grant used here and comes back unchanged.
    int SplitPanelLengths(int kind, BOOL vertical, int amount) override
    {
        m_kind = kind;
        m_vertical = vertical;
        m_amount = amount;
        return amount > m_grant ? m_grant : amount;
    }
    void ApplyLayout() override {}
    int m_grant;
    int m_kind = 0;
    // Starts at -1, which equals neither TRUE nor FALSE, so a host that was never asked fails the
    // direction check whichever direction is expected.
    BOOL m_vertical = -1;
    int m_amount = 0;
};

}  // namespace

// The request is first raised to the minimum, then the difference from the stored length is put to
// the host, and the result is the stored length plus what the host returns. Asking for 200 from
// 140 asks for 60, and a grant of 25 gives 165. Asking for 40 becomes 70, so -70 is asked and the
// length ends at 70.
TEST(ServicePanelSizing, TheLengthIsAtLeastTheMinimumAndGrowsOnlyByWhatTheBarGrants)
{
    struct Case {
        BOOL horizontal;
        int requested, stored, grant;
        int length, asked;
    };
    const Case cases[] = {
        {TRUE, 200, 140, 100, 200, 60},   // all of the growth granted
        {TRUE, 200, 140, 25, 165, 60},    // the strip gives only 25
        {TRUE, 40, 140, 1000, 70, -70},   // shrinks, but not below 70
        {FALSE, 10, 132, 1000, 66, -66},  // vertical minimum 66
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        GrantingHost host(c.grant);
        EXPECT_EQ(c.length, CServicePanelDlg::SizingLength(c.requested, c.stored, c.horizontal, &host));
        // The host is told which panel is asking by kind 1, and its vertical flag is the reverse
        // of the panel's horizontal one.
        EXPECT_EQ(1, host.m_kind);
        EXPECT_EQ(!c.horizontal, host.m_vertical);
        EXPECT_EQ(c.asked, host.m_amount);
    }
}

// Each end along the bar moves out by 4 pixels, so 100 to 240 becomes 96 to 244. The sides across
// the bar stay at 10 and 50.
TEST(ServicePanelMenuZone, WidensAlongTheBarOnly)
{
    EXPECT_EQ("(96,10)-(244,50)", RectText(CServicePanelDlg::MenuZone({100, 10, 240, 50}, TRUE)));
    EXPECT_EQ("(10,96)-(50,244)", RectText(CServicePanelDlg::MenuZone({10, 100, 50, 240}, FALSE)));
}

// A refused address gives an empty command line. A double quote would end the quoted argument
// early and let the rest of the address become further arguments, as the "-new-window" case tries
// to do. Line breaks, tabs and an empty address are refused too, while plain spaces are allowed
// inside the quotes.
TEST(ServiceBrowser, TheAddressIsOneQuotedArgumentAndUnsafeAddressesAreRefused)
{
    struct Case {
        const char* address;
        const char* line;
    };
    // In "C:\pages\" the last backslash is doubled. Under the usual Windows argument rules a
    // single backslash before the closing quote would escape that quote, and the argument would
    // not end there.
    const Case cases[] = {
        {"http://127.0.0.1/slatewall/", "\"C:\\b\\iexplore.exe\" \"http://127.0.0.1/slatewall/\""},
        {"http://127.0.0.1/a b?x=1&y=2", "\"C:\\b\\iexplore.exe\" \"http://127.0.0.1/a b?x=1&y=2\""},
        {"C:\\pages\\", "\"C:\\b\\iexplore.exe\" \"C:\\pages\\\\\""},
        {"http://x/\" -new-window file:///c:/", ""},
        {"http://x/\r\nmore", ""},
        {"http://x/\tmore", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(std::string(c.line), (LPCSTR)CServicePanelDlg::BrowserCommandLine("C:\\b\\iexplore.exe", c.address));
    }
}

// ------------------------------------------------------ the panel on a host

namespace {

// The panel reads these two through the plain functions below, so a test can change the answers
// while the panel exists. The fixture's constructor puts both back to their defaults.
BOOL g_bOnline = TRUE;
int g_nScreenHeight = 768;
BOOL TestOnline()
{
    return g_bOnline;
}
int TestScreenHeight()
{
    return g_nScreenHeight;
}

// The bar's stand-in: a visible window that records every message the panel
// posts or sends to it, docked at the top unless told otherwise.
class TestBar : public paneltest::CPanelTestBar<IServicePanelHost> {
public:
    TestBar() : CPanelTestBar("ServicePanelHost", "service host", RECT{40, 40, 440, 120}) {}
};

// One host for every panel test: destroying a shown top-level window costs
// the platform seconds without a window manager.
TestBar& SharedBar()
{
    // Held by pointer and never deleted, so the window outlives all tests and no static destructor
    // touches it at exit. Reset on each call gives the next test a fresh start.
    static TestBar* s_pBar = new TestBar();
    s_pBar->Reset();
    return *s_pBar;
}

// Everything a panel test changes is restored afterwards: the launcher's
// settings and look-ups, the agent's key and the browser's setup key.
class ServicePanelTest : public ::testing::Test {
protected:
    // The three registry trees are captured in the initializer list, before the body writes its
    // first value, so that what gets restored is the state from before the test.
    ServicePanelTest()
        : m_navrel(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel"),
          m_agentKey(HKEY_LOCAL_MACHINE, DESKREACH_KEY),
          m_browserKey(HKEY_LOCAL_MACHINE, kBrowserKey),
          m_bar(SharedBar())
    {
        g_bOnline = TRUE;
        g_nScreenHeight = 768;
        SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
        // The recording browser is copied under the name iexplore.exe into a scratch folder, and
        // the setup key's Path value names that folder. The panel finds its browser through this
        // key, so a launch ends in browser.log beside the copy instead of in a real browser.
        m_browserDir = ScratchDir("service-browser");
        CopyFileA((BinDir() + "\\RecordingBrowser.exe").c_str(), (m_browserDir + "\\iexplore.exe").c_str(), FALSE);
        RegWriteString(HKEY_LOCAL_MACHINE, kBrowserKey, "Path", m_browserDir);
        m_browserLog = m_browserDir + "\\browser.log";
        SetAppInfo("DSKRCH", "C:\\nowhere\\DeskreachAgent.exe", "http://127.0.0.1/download/Deskreach Setup.exe");
        SetAppInfo("SLATWL", "http://127.0.0.1/slatewall/", "http://127.0.0.1/slatewall/");
        SetAppInfo("MYGLIMMO", "http://127.0.0.1/glimmo/", "http://127.0.0.1/glimmo/");
        SetAppInfo("33HMNK", "C:\\nowhere\\Homenook.exe", "");
    }
    ~ServicePanelTest() override
    {
        // The window has to go while the registry trees are still held, because closing the panel
        // saves the service list. The members are destroyed only after this body, so the restoring
        // comes last. A test may already have destroyed the window itself; the second
        // DestroyWindow then does nothing, and the object still needs its delete.
        if (m_pPanel) {
            m_pPanel->DestroyWindow();
            delete m_pPanel;
        }
        CLauncherSettings::DeleteInstance();
    }

    static void SetAppInfo(const char* key, const char* path, const char* url)
    {
        RegWriteString(HKEY_LOCAL_MACHINE, std::string(kAppInfo) + key, "path", path);
        RegWriteString(HKEY_LOCAL_MACHINE, std::string(kAppInfo) + key, "url", url);
    }
    // Entries are numbered from 1. An empty list has to be saved explicitly as entry 0, because
    // with nothing written the panel would take this for a first run and show its two default
    // services.
    static void SaveList(const std::vector<const char*>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) CLauncherSettings::WriteAppEntry((int)i + 1, names[i], "", "");
        if (names.empty()) CLauncherSettings::WriteAppEntry(0, "", "", "");
    }
    // The agent installed in a scratch folder, as its installer records it.
    std::string InstallAgent()
    {
        std::string dir = ScratchDir("service-agent");
        CopyFileA((BinDir() + "\\DeskreachAgent.exe").c_str(), (dir + "\\" DESKREACH_PROGRAM).c_str(), FALSE);
        RegWriteString(HKEY_LOCAL_MACHINE, DESKREACH_KEY, DESKREACH_VALUE, dir + "\\");
        return dir + "\\DeskreachAgent.log";
    }

    // Replaces m_pPanel without freeing the old one, so a test that needs a second panel must
    // destroy and delete the first. The two checks are set before the window is created, so no
    // layout or click can use the real network state or screen height. The explicit RecalcLayout
    // places the buttons for the size just set.
    CServicePanelDlg* MakePanel(int width = 300, int height = 52, const std::string& appDir = BinDir())
    {
        m_pPanel = new CServicePanelDlg(&m_bar, appDir.c_str(), &m_bar.m_wnd);
        m_pPanel->SetOnlineCheck(TestOnline);
        m_pPanel->SetScreenHeight(TestScreenHeight);
        EXPECT_TRUE(m_pPanel->CreatePanel(&m_bar.m_wnd));
        m_pPanel->SetWindowPos(nullptr, 4, 4, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
        m_pPanel->RecalcLayout();
        return m_pPanel;
    }
    HWND Panel() const { return m_pPanel->GetSafeHwnd(); }
    HWND Button(int id) const { return GetDlgItem(Panel(), id); }
    bool Visible(int id) const { return Button(id) && IsWindowVisible(Button(id)); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        std::vector<SERVICE_ITEM*> items;
        m_pPanel->m_pServiceList->GetItems(&items);
        for (SERVICE_ITEM* p : items) names.push_back(p->szName);
        return names;
    }
    // Clicks a service button; the panel's answer may be a modal question,
    // which the driver reads and answers (0: expect none).
    std::string ClickAndAnswer(int id, int answer)
    {
        std::string text;
        // Atomic because the driver thread sets it while this thread polls it. The text itself
        // needs no lock, as it is read only after Join.
        std::atomic<bool> answered(false);
        Driver driver([&] {
            if (answer == 0) return;
            HWND dlg = WaitForDialogWith(0, IDC_POPUP_TEXT, 10000);
            if (dlg) {
                text = ControlText(dlg, IDC_POPUP_TEXT);
                ClickControl(dlg, answer);
                // If the box is still there 5 seconds after the click, it is closed by command, so
                // the modal loop can't hold the test forever.
                if (!PollUntil([&] { return !IsWindow(dlg); }, 5000)) PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
            }
            answered = true;
        });
        ClickControl(Panel(), id);
        // The click arrives through the queue; the modal box (if any) runs inside it.
        if (answer != 0) PumpUntil([&] { return answered.load(); }, 15000);
        driver.Join();
        return text;
    }
    // The browser's arguments, once it has written them.
    std::vector<std::string> BrowserArgs(DWORD timeoutMs = 10000)
    {
        WaitForLine(m_browserLog, "argc=", timeoutMs);
        size_t argc = 0;
        PumpUntil(
            [&] {
                std::vector<std::string> lines = ReadLines(m_browserLog);
                if (lines.empty()) return false;
                argc = (size_t)atoi(lines[0].c_str() + 5);
                return lines.size() >= argc + 1;
            },
            timeoutMs);
        std::vector<std::string> lines = ReadLines(m_browserLog);
        std::vector<std::string> args;
        // Cuts at the first equals sign only, so an address that contains "=" itself stays whole.
        for (size_t i = 1; i < lines.size() && i <= argc; ++i) args.push_back(lines[i].substr(lines[i].find('=') + 1));
        return args;
    }

    // Members are destroyed in reverse order after the destructor's body has closed the panel,
    // which makes these trees the last word on the registry.
    ScopedRegistryTree m_navrel;
    ScopedRegistryTree m_agentKey;
    ScopedRegistryTree m_browserKey;
    TestBar& m_bar;
    CServicePanelDlg* m_pPanel = nullptr;
    std::string m_browserDir;
    std::string m_browserLog;
};

}  // namespace

// Control ids start at 3001 and follow the order of the list. Index -1 asks ReadAppEntry for the
// number of saved entries, here 2.
TEST_F(ServicePanelTest, FirstRunShowsTheTwoDefaultServicesAndSavesThemWhenTheWindowGoes)
{
    MakePanel();
    EXPECT_EQ((std::vector<std::string>{"Deskreach", "Slatewall"}), Names());
    EXPECT_TRUE(Visible(3001));
    EXPECT_TRUE(Visible(3002));
    EXPECT_FALSE(Visible(IDC_SERVICE_MORE));
    EXPECT_STREQ("Deskreach", ((CHButtonEx*)CWnd::FromHandlePermanent(Button(3001)))->GetToolTipText().GetString());

    m_pPanel->DestroyWindow();
    EXPECT_EQ(nullptr, CServiceList::PeekInstance());
    CString name, path, url;
    EXPECT_EQ(2, CLauncherSettings::ReadAppEntry(-1, name, path, url));
    CLauncherSettings::ReadAppEntry(2, name, path, url);
    EXPECT_STREQ("Slatewall", (LPCSTR)name);
}

TEST_F(ServicePanelTest, ASavedEmptyListShowsNoServiceButton)
{
    SaveList({});
    MakePanel();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(nullptr, Button(3001));
}

// At 200 pixels the fourth button would end at 198, past the limit of 197, so 3004 is hidden and
// the more button appears. The strip's entry carries the same control id as the hidden button,
// which is how a click there reaches the fourth service, Slatewall.
TEST_F(ServicePanelTest, AFullPanelOffersTheRestBehindTheMoreButtonAndTheStripLaunchesThem)
{
    SaveList({"Deskreach", "Glimmo", "Homenook", "Slatewall"});
    MakePanel(200, 52);
    EXPECT_TRUE(Visible(3001) && Visible(3002) && Visible(3003));
    EXPECT_FALSE(Visible(3004));
    ASSERT_TRUE(Visible(IDC_SERVICE_MORE));
    RECT rc;
    GetWindowRect(Button(IDC_SERVICE_MORE), &rc);
    EXPECT_EQ(12, rc.right - rc.left);  // the top edge's more picture
    UpdateWindow(m_bar.m_hWnd);
    testsupport::SaveWindowBitmap(m_bar.m_hWnd, "service_panel_top.png");

    ClickControl(Panel(), IDC_SERVICE_MORE);
    CSkinIconStrip* pStrip = paneltest::WaitForPopup<CSkinIconStrip>();
    ASSERT_NE(nullptr, pStrip);
    ASSERT_EQ(1, (int)pStrip->m_arrItems.GetSize());
    EXPECT_EQ(3004u, ((CSkinMenuItem*)pStrip->m_arrItems[0])->m_nID);

    // A click in the strip launches the service it stands for.
    ClickControl(pStrip->GetSafeHwnd(), 3004);
    std::vector<std::string> args = BrowserArgs();
    EXPECT_EQ((std::vector<std::string>{"http://127.0.0.1/slatewall/"}), args);
}

// At height 599 the three remaining buttons end at 48, 98 and 148 and all fit. At 600 Glimmo takes
// the first place again and pushes Homenook to 198, so Homenook goes behind the more button. The
// height is read again only when OnHostSettingChange runs the layout.
TEST_F(ServicePanelTest, UccVideoIsKeptOffALowScreenAndReturnsAfterTheSettingChange)
{
    SaveList({"Glimmo", "Deskreach", "Slatewall", "Homenook"});
    g_nScreenHeight = 599;
    MakePanel(200, 52);
    EXPECT_FALSE(Visible(3001));
    EXPECT_TRUE(Visible(3002) && Visible(3003) && Visible(3004));
    EXPECT_FALSE(Visible(IDC_SERVICE_MORE));
    RECT rc;
    GetWindowRect(Button(3002), &rc);
    // Converts from screen to panel coordinates. The count of 2 moves both corners of the
    // rectangle.
    MapWindowPoints(nullptr, Panel(), (POINT*)&rc, 2);
    EXPECT_EQ(6, rc.left);  // the first button's place

    g_nScreenHeight = 600;
    m_pPanel->OnHostSettingChange();
    EXPECT_TRUE(Visible(3001) && Visible(3002) && Visible(3003));
    EXPECT_FALSE(Visible(3004));
    EXPECT_TRUE(Visible(IDC_SERVICE_MORE));
}

TEST_F(ServicePanelTest, OfflineAClickShowsTheConnectionMessageAndStartsNothing)
{
    SaveList({"Slatewall"});
    MakePanel();
    // Set after the panel is made, so this also shows that the connection is checked at the click
    // and not once at creation.
    g_bOnline = FALSE;
    EXPECT_EQ(kOffline, ClickAndAnswer(3001, IDC_DLG_OK));
    EXPECT_FALSE(FileExists(m_browserLog));
}

TEST_F(ServicePanelTest, BoardAndUccVideoOpenTheirAddressInTheBrowser)
{
    for (const char* name : {"Slatewall", "Glimmo"}) {
        SCOPED_TRACE(name);
        SaveList({name});
        // Removes the previous round's log; otherwise BrowserArgs would find the old address
        // complete and return it at once.
        DeleteFileA(m_browserLog.c_str());
        MakePanel();
        EXPECT_EQ("", ClickAndAnswer(3001, 0));
        std::string expected = std::string("http://127.0.0.1/") + (name[0] == 'S' ? "slatewall/" : "glimmo/");
        EXPECT_EQ((std::vector<std::string>{expected}), BrowserArgs());
        // The panel must be gone before the next round calls SaveList, because closing it writes
        // its own list and would overwrite the new one.
        m_pPanel->DestroyWindow();
        delete m_pPanel;
        m_pPanel = nullptr;
    }
}

TEST_F(ServicePanelTest, TheRemoteControlAgentStartsThroughTheBridge)
{
    std::string agentLog = InstallAgent();
    SaveList({"Deskreach"});
    MakePanel();
    EXPECT_EQ("", ClickAndAnswer(3001, 0));
    EXPECT_TRUE(WaitForLine(agentLog, " -u", 10000)) << testsupport::ReadFileText(agentLog);
}

TEST_F(ServicePanelTest, AnAgentThatDoesNotStartIsLoggedAndNoDownloadIsOffered)
{
    std::string dir = ScratchDir("service-broken-agent");
    // A text file under the agent's name is found by the panel but can't be run, which separates
    // "installed but won't start" from "not installed". Only the second may lead to the download
    // question.
    testsupport::WriteFileText(dir + "\\" DESKREACH_PROGRAM, "not a program");
    RegWriteString(HKEY_LOCAL_MACHINE, DESKREACH_KEY, DESKREACH_VALUE, dir);
    std::string log = ScratchDir("service-tellhold") + "\\tellhold.txt";
    SetEnvironmentVariableA("TELLHOLD_LOG", log.c_str());
    SaveList({"Deskreach"});
    MakePanel();
    ClickControl(Panel(), 3001);
    EXPECT_TRUE(WaitForLine(log, "RunRemoteControl", 10000)) << testsupport::ReadFileText(log);
    SetEnvironmentVariableA("TELLHOLD_LOG", nullptr);
    EXPECT_EQ(nullptr, logintest::FindDialogWith(0, IDC_POPUP_TEXT));
    EXPECT_FALSE(FileExists(m_browserLog));
}

// The cancelled question comes first, while no log exists yet, so the missing file proves that
// nothing was opened. The address contains a space, and its arrival as a single argument shows
// that the quoting survives a real process start.
TEST_F(ServicePanelTest, WithoutTheAgentTheDownloadIsOfferedAndYesOpensItsAddressAsOneArgument)
{
    SaveList({"Deskreach"});
    MakePanel();
    EXPECT_EQ(kDownloadQuestion, ClickAndAnswer(3001, IDC_DLG_CANCEL));
    EXPECT_FALSE(FileExists(m_browserLog));

    EXPECT_EQ(kDownloadQuestion, ClickAndAnswer(3001, IDC_DLG_OK));
    EXPECT_EQ((std::vector<std::string>{"http://127.0.0.1/download/Deskreach Setup.exe"}), BrowserArgs());
}

TEST_F(ServicePanelTest, TheBridgeIsLoadedOnlyFromTheLaunchersFolder)
{
    // The test program's folder holds the library, so a load by bare name
    // would succeed and start the agent; the launcher's folder does not.
    std::string agentLog = InstallAgent();
    SaveList({"Deskreach"});
    MakePanel(300, 52, ScratchDir("service-empty-app"));
    std::string text;
    std::atomic<bool> closed(false);
    Driver driver([&] {
        PollUntil(
            [&] {
                HWND h = nullptr;
                // Looks through the top-level windows of the standard dialog class for a plain
                // message box of this process. Dialogs that have the popup's text control are
                // skipped, since the load failure is reported by a system message box. Passing the
                // last handle back in makes FindWindowExA go on from there.
                while ((h = FindWindowExA(nullptr, h, "#32770", nullptr)) != nullptr) {
                    DWORD pid = 0;
                    GetWindowThreadProcessId(h, &pid);
                    if (pid != GetCurrentProcessId() || GetDlgItem(h, IDC_POPUP_TEXT)) continue;
                    HWND child = nullptr;
                    while ((child = FindWindowExA(h, child, "Static", nullptr)) != nullptr) {
                        char buf[256] = {};
                        GetWindowTextA(child, buf, sizeof(buf));
                        if (strstr(buf, "Farhand.dll")) text = buf;
                    }
                    if (!text.empty()) {
                        // The text is stored before the box is closed and the flag set, so the
                        // main thread, which waits for the flag, stops pumping only when the
                        // answer is complete.
                        PostMessageA(h, WM_COMMAND, IDOK, 0);
                        closed = true;
                        return true;
                    }
                }
                return false;
            },
            10000);
    });
    ClickControl(Panel(), 3001);
    PumpUntil([&] { return closed.load(); }, 15000);
    driver.Join();
    EXPECT_EQ("Farhand.dll의 로드를 실패하였습니다.", text);
    EXPECT_FALSE(FileExists(agentLog));
}

TEST_F(ServicePanelTest, PersonalWebWithoutItsProgramOffersTheBuiltInDownload)
{
    SaveList({"Homenook"});
    MakePanel();
    EXPECT_EQ(kDownloadQuestion, ClickAndAnswer(3001, IDC_DLG_OK));
    EXPECT_EQ((std::vector<std::string>{LAUNCHER_HOMENOOK_URL}), BrowserArgs());
}

// The accepted address goes second, so a log with exactly that one argument shows both that the
// browser works here and that the refused address started nothing.
TEST_F(ServicePanelTest, AnAddressWithAQuoteNeverReachesTheBrowser)
{
    MakePanel();
    EXPECT_FALSE(m_pPanel->OpenInBrowser("http://127.0.0.1/\" file:///c:/windows/"));
    EXPECT_TRUE(m_pPanel->OpenInBrowser("http://127.0.0.1/ok"));
    EXPECT_EQ((std::vector<std::string>{"http://127.0.0.1/ok"}), BrowserArgs());
}

TEST_F(ServicePanelTest, TheContextMenuRemovesAServiceAndItsIdIsReusedByTheNextOne)
{
    SaveList({"Deskreach", "Slatewall", "Homenook"});
    MakePanel();
    // A real right click on the button: the panel opens its menu for it.
    HWND hButton = Button(3002);
    PostMessageA(hButton, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    PostMessageA(hButton, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    CSkinPopupMenu* pMenu = paneltest::WaitForPopup<CSkinPopupMenu>();
    ASSERT_NE(nullptr, pMenu);
    ASSERT_EQ(2, (int)pMenu->m_arrItems.GetSize());
    EXPECT_STREQ("Slatewall 실행하기", (LPCSTR)((CSkinMenuItem*)pMenu->m_arrItems[0])->m_strText);
    EXPECT_STREQ("Slatewall 제거하기", (LPCSTR)((CSkinMenuItem*)pMenu->m_arrItems[1])->m_strText);
    // The remove command carries no service id, so the panel has to remember which button the menu
    // was opened for, and must keep it after the menu window is gone.
    EXPECT_EQ(3002, m_pPanel->m_nMenuServiceID);
    pMenu->DestroyWindow();

    // What the menu posts when "제거하기" is chosen.
    m_bar.m_records.clear();
    PostMessageA(Panel(), WM_COMMAND, IDC_SERVICE_REMOVE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Button(3002) == nullptr; }, 5000));
    EXPECT_EQ((std::vector<std::string>{"Deskreach", "Homenook"}), Names());
    EXPECT_TRUE(PumpUntil([&] { return m_bar.Count(WM_COMMAND, IDM_LAUNCHER_REFRESH) == 1; }, 5000));

    // The next service gets the free id instead of a new one.
    m_pPanel->m_pServiceList->AddByName("Glimmo");
    std::vector<SERVICE_ITEM*> items;
    m_pPanel->m_pServiceList->GetItems(&items);
    ASSERT_EQ(3u, items.size());
    // Ids 3001 to 3003 were in use and 3004 was next. The new service fills the gap at 3002 though
    // it stands last in the list, and the next id stays at 3004.
    EXPECT_EQ(3002, items[2]->nControlID);
    EXPECT_EQ(3004, m_pPanel->m_pServiceList->m_nNextID);
}

// Each round frees 3001 and the added service takes it again. Without the reuse, 150 rounds would
// bring the id to 3151.
TEST_F(ServicePanelTest, IdsStayInsideTheCommandRangeThroughManyRemovalsAndAdditions)
{
    SaveList({"Deskreach"});
    MakePanel();
    CServiceList* pList = m_pPanel->m_pServiceList;
    for (int i = 0; i < 150; ++i) {
        pList->RemoveById(pList->GetFirst()->nControlID);
        pList->AddByName("Slatewall");
    }
    ASSERT_EQ(1, pList->GetCount());
    EXPECT_EQ(3001, pList->GetFirst()->nControlID);
    // The list was changed directly, not through the panel's own commands, so the new button has
    // to be given its place before it can be clicked.
    m_pPanel->RecalcLayout();
    // The button still reaches the panel's launch handler.
    EXPECT_EQ("", ClickAndAnswer(3001, 0));
    EXPECT_EQ((std::vector<std::string>{"http://127.0.0.1/slatewall/"}), BrowserArgs());
}

// PreTranslateMessage is called directly, and TRUE means the panel has taken the message and
// passed it to the bar. A press on the caption code is forwarded, one on the right sizing border
// stays with the panel so that it can still be resized.
TEST_F(ServicePanelTest, PressesOnTheBackgroundGoToTheBarAndMouseMovesDoNot)
{
    MakePanel();
    m_bar.m_records.clear();
    struct Case {
        UINT msg;
        WPARAM wParam;
        bool forwarded;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, true}, {WM_RBUTTONUP, 0, true},
        {WM_NCRBUTTONUP, HTCLIENT, true},   {WM_NCLBUTTONDOWN, HTCAPTION, true},
        {WM_NCLBUTTONDOWN, HTRIGHT, false}, {WM_MOUSEMOVE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        MSG msg = {Panel(), c.msg, c.wParam, MAKELPARAM(150, 20), 0, {0, 0}};
        EXPECT_EQ(c.forwarded ? TRUE : FALSE, m_pPanel->PreTranslateMessage(&msg));
    }
    // Waits for the last of the forwarded messages before counting. Two cases use
    // WM_NCLBUTTONDOWN, so a count of exactly 1 also shows that the one for the sizing border did
    // not reach the bar.
    EXPECT_TRUE(PumpUntil([&] { return m_bar.Count(WM_NCLBUTTONDOWN) > 0; }, 5000));
    EXPECT_EQ(1u, m_bar.Count(WM_LBUTTONDOWN));
    EXPECT_EQ(1u, m_bar.Count(WM_RBUTTONUP));
    EXPECT_EQ(1u, m_bar.Count(WM_NCRBUTTONUP));
    EXPECT_EQ(1u, m_bar.Count(WM_NCLBUTTONDOWN));
}

TEST_F(ServicePanelTest, TheManageCommandDoesNothingYet)
{
    MakePanel();
    EXPECT_FALSE(m_pPanel->OpenManageDialog());
    EXPECT_EQ((std::vector<std::string>{"Deskreach", "Slatewall"}), Names());
}
