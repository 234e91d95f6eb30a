// The launcher bar with what it carries, in the installed launcher (its test
// build, which records every fatal exception): real containers reporting to
// the bar and the registry behind it, the tray icon in Wine's tray window,
// the service panel on the bar, the commands they make reachable, the
// reports a hostile local program can send, and the order of the end.
// The bar's menus are built without being shown and written to the bar's
// trace, where the test reads them.
#include <gtest/gtest.h>

#include "ContainerProtocol.h"
#include "FloatingWnd.h"
#include "WidgetLauncherDlg.h"

#include <tlhelp32.h>
#include "LauncherDlg.h"
#include "BarMenuTrace.h"
#include "LauncherHarness.h"
#include "LauncherSettings.h"
#include "LoginTestUtil.h"
#include "DesktopInput.h"
#include "InputSteps.h"

#include <stdio.h>
#include <string.h>

#include <memory>

using namespace launchertest;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;
const DWORD kWaitMs = 15000;
const char kClock[] = "시계위젯";
const char kWeather[] = "날씨위젯";
const char kContainerClass[] = "PerchboxContainer";

std::string ExecutingDir()
{
    return std::string(kAppDir) + EXECUTING_WIDGETS_FOLDER;
}

std::vector<std::string> ExecutingFiles()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((ExecutingDir() + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

void EmptyExecutingDir()
{
    for (const std::string& name : ExecutingFiles()) DeleteFileA((ExecutingDir() + "\\" + name).c_str());
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TrayIcons()
{
    std::vector<HWND> icons;
    HWND hTray = FindWindowA("__winex11_standalone_tray", nullptr);
    if (hTray && IsWindowVisible(hTray)) EnumChildWindows(hTray, CollectChild, (LPARAM)&icons);
    return icons;
}

// The bar's panel (a direct child) that has a control of that id.
HWND PanelWith(HWND bar, int nControl, int nNotControl = 0)
{
    std::vector<HWND> children;
    EnumChildWindows(bar, CollectChild, (LPARAM)&children);
    for (HWND h : children)
        if (GetParent(h) == bar && GetDlgItem(h, nControl) && !(nNotControl && GetDlgItem(h, nNotControl))) return h;
    return nullptr;
}

// The service panel holds the service buttons, the strip its show button
// 105 beside the more button 104 that all three have.
HWND ServicePanelOf(HWND bar)
{
    return PanelWith(bar, 3001);
}
HWND StripOf(HWND bar)
{
    return PanelWith(bar, IDC_WIDGET_SHOW);
}
HWND QuickRunPanelOf(HWND bar)
{
    std::vector<HWND> children;
    EnumChildWindows(bar, CollectChild, (LPARAM)&children);
    for (HWND h : children)
        if (GetParent(h) == bar && GetDlgItem(h, 104) && !GetDlgItem(h, IDC_WIDGET_SHOW) && h != ServicePanelOf(bar))
            return h;
    return nullptr;
}

RECT RectIn(HWND bar, HWND child)
{
    RECT rc = {};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The launcher's children of that program, by process id.
std::vector<DWORD> ChildProcesses(DWORD parent, const char* exe)
{
    std::vector<DWORD> pids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
        if (pe.th32ParentProcessID == parent && _stricmp(pe.szExeFile, exe) == 0) pids.push_back(pe.th32ProcessID);
    CloseHandle(snap);
    return pids;
}

// A visible top-level window of the process that is neither of the two given.
struct OtherWindowArgs {
    DWORD pid;
    HWND not1, not2, found;
};

BOOL CALLBACK FindOtherWindow(HWND h, LPARAM l)
{
    OtherWindowArgs* a = reinterpret_cast<OtherWindowArgs*>(l);
    DWORD p = 0;
    GetWindowThreadProcessId(h, &p);
    if (p != a->pid || h == a->not1 || h == a->not2 || !IsWindowVisible(h)) return TRUE;
    a->found = h;
    return FALSE;
}

HWND OtherVisibleWindow(DWORD pid, HWND not1, HWND not2)
{
    OtherWindowArgs args = {pid, not1, not2, nullptr};
    EnumWindows(FindOtherWindow, (LPARAM)&args);
    return args.found;
}

HWND VisibleMenuWindow()
{
    HWND menu = FindWindowA("#32768", nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// One real container, started from the program folder as the strip does.
class Container {
public:
    bool Start(const std::string& name, const std::string& program = CONTAINER_PROGRAM_NAME)
    {
        m_name = name;
        // The quoted program path stands where the launcher writes "vexo".
        return m_process.Start(std::string(kAppDir) + program, "name:" + name + "/id:/myid:", kAppDir);
    }
    int Pid() const { return (int)m_process.Pid(); }
    HWND Widget() const { return FindProcessWindow(m_process.Pid(), nullptr, m_name.c_str()); }
    HWND Window() const { return FindProcessWindow(m_process.Pid(), kContainerClass, nullptr); }
    bool WaitForEnd(DWORD ms) { return m_process.Wait(ms) != -1; }
    testsupport::PeerProcess& Process() { return m_process; }

private:
    std::string m_name;
    testsupport::PeerProcess m_process;
};

class LauncherWiring : public ::testing::Test {
protected:
    explicit LauncherWiring()
        : m_appList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APP_LIST),
          m_widgetList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_WIDGET_LIST),
          m_execList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_EXEC_LIST)
    {
    }

    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_scratch.reset(new Scratch("wiring-" + name));
        m_fatal = m_scratch->Path("fatal.log");
        SetEnvironmentVariableA("PERCHBOX_LOG", "1");
        EmptyExecutingDir();
        // Docked at the top, shown, the panels at their own lengths; the
        // strip with the table's six widgets (first run), no quick-run item.
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "DeskBar", 0x22);
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Hide", 0);
        for (const char* size : {"AppWidth", "AppHeight", "WidgetWidth", "WidgetHeight", "ExecWidth", "ExecHeight"})
            testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, size, 0);
        CLauncherSettings::WriteAppEntry(1, "Deskreach", "", "");
        CLauncherSettings::WriteAppEntry(2, "Slatewall", "", "");
        BeforeStart();
        m_traceMsg = RegisterWindowMessageA(LAUNCHER_TRACE_MENU_MSG_NAME);

        ASSERT_TRUE(m_manager.Start(m_scratch->ManagerLog()));
        ASSERT_TRUE(m_launcher.StartGuarded(StartArgs(), m_fatal));
        m_bar = m_launcher.WaitForBar(kStartMs);
        ASSERT_NE(nullptr, m_bar);
        // Up once the main window has set the bar's mode and the login state.
        ASSERT_TRUE(WaitForLine(m_scratch->BarTrace(), "SetLoginState", kWaitMs));
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_bar) != FALSE; }, kWaitMs));
    }

    // What a test sets for the launcher's peers before it starts.
    virtual void BeforeStart() {}
    virtual const char* StartArgs() const { return "res:0"; }

    void TearDown() override
    {
        if (m_launcher.IsRunning()) m_launcher.Close(20000);
        m_launcher.Kill();
        m_containers.clear();
        EmptyExecutingDir();
        SetEnvironmentVariableA("PERCHBOX_LOG", nullptr);
        m_scratch.reset();
    }

    std::string PerchboxLog() const { return m_scratch->Path("Perchbox.log"); }
    size_t CountLog(int pid, const std::string& part) const
    {
        size_t n = 0;
        const std::string prefix = "pid=" + std::to_string(pid) + " ";
        for (const std::string& line : ReadLines(PerchboxLog()))
            if (line.compare(0, prefix.size(), prefix) == 0 && line.find(part) != std::string::npos) ++n;
        return n;
    }
    bool WaitForLog(int pid, const std::string& part, DWORD ms = kWaitMs) const
    {
        return PumpUntil([&] { return CountLog(pid, part) > 0; }, ms);
    }

    Container& StartContainer(const std::string& name, const std::string& program = CONTAINER_PROGRAM_NAME)
    {
        m_containers.emplace_back(new Container);
        Container& c = *m_containers.back();
        EXPECT_TRUE(c.Start(name, program));
        return c;
    }

    // The bar menu (at a screen point) or the tray menu, as the bar builds it now.
    std::string Menu(bool tray, POINT pt = {-1000, -1000})
    {
        return TracedMenu(m_bar, m_traceMsg, m_scratch->BarTrace(), tray, pt, kWaitMs);
    }
    // The bar menu's "위젯 환경설정" popup: the registry's running list.
    std::string RunningList()
    {
        const std::string menu = Menu(false);
        const std::string head = "위젯 환경설정[";
        size_t at = menu.find(head);
        if (at == std::string::npos) return "(missing) " + menu;
        at += head.size();
        return menu.substr(at, menu.find(']', at) - at);
    }
    bool WaitForRunningList(const std::string& expected)
    {
        return PumpUntil([&] { return RunningList() == expected; }, kWaitMs);
    }

    std::string FatalLog() const { return ReadFileText(m_fatal); }

    testsupport::ScopedRegistryTree m_appList;
    testsupport::ScopedRegistryTree m_widgetList;
    testsupport::ScopedRegistryTree m_execList;
    // The stored values these tests change, put back afterwards.
    testsupport::ScopedRegistryValues m_saved{
        HKEY_LOCAL_MACHINE,
        LAUNCHER_KEY_MANAGER,
        {"DeskBar", "Hide", "AppWidth", "AppHeight", "WidgetWidth", "WidgetHeight", "ExecWidth", "ExecHeight"}};
    std::unique_ptr<Scratch> m_scratch;
    std::string m_fatal;
    Manager m_manager;
    Launcher m_launcher;
    HWND m_bar = nullptr;
    UINT m_traceMsg = 0;
    std::vector<std::unique_ptr<Container>> m_containers;
};

}  // namespace

TEST_F(LauncherWiring, ContainersReportStartsEndsAndCloseAllToTheRegistryBehindTheBar)
{
    Container& a = StartContainer(kClock);
    ASSERT_TRUE(WaitForLog(a.Pid(), "count=1"));
    Container& b = StartContainer(kClock);
    // Every container of the name hears the new count.
    ASSERT_TRUE(WaitForLog(b.Pid(), "count=2"));
    ASSERT_TRUE(WaitForLog(a.Pid(), "count=2"));
    Container& w = StartContainer(kWeather);
    ASSERT_TRUE(WaitForLog(w.Pid(), "count=1"));
    EXPECT_EQ(0u, CountLog(a.Pid(), "count=3"));

    const std::string running = std::string(kClock) + "=3001|" + kClock + "=3002|" + kWeather + "=3003";
    EXPECT_EQ(running, RunningList());
    // The tray's running list has its separator before the two fixed items.
    EXPECT_NE(std::string::npos, Menu(true).find("실행중인 위젯 보기[" + running + "|-|실행중인 위젯 모두 보기=32793|"))
        << Menu(true);

    // A widget that ends is removed.
    PostMessageA(w.Widget(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(w.WaitForEnd(kWaitMs));
    EXPECT_TRUE(WaitForRunningList(std::string(kClock) + "=3001|" + kClock + "=3002")) << RunningList();

    // Close-all from one clock closes both.
    PostMessageA(a.Widget(), WM_COMMAND, ID_WIDGET_CLOSEALL, 0);
    EXPECT_TRUE(a.WaitForEnd(kWaitMs));
    EXPECT_TRUE(b.WaitForEnd(kWaitMs));
    EXPECT_TRUE(WaitForRunningList("비어있음=0")) << RunningList();
    EXPECT_NE(std::string::npos, Menu(true).find("실행중인 위젯 보기[비어있음=0|-|"));

    // With none running, "show all" says so.
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_SHOW_WIDGETS, 0);
    HWND box = logintest::WaitForDialogWith(m_launcher.Pid(), IDC_POPUP_TEXT, kWaitMs);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(LAUNCHER_NO_WIDGET_TEXT, logintest::ControlText(box, IDC_POPUP_TEXT));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, kWaitMs));
    EXPECT_EQ("", FatalLog());
}

TEST_F(LauncherWiring, RunningWidgetItemOpensSettingsFromTheBarMenuAndShowsTheWidgetFromTheTray)
{
    Container& a = StartContainer(kClock);
    ASSERT_TRUE(WaitForLog(a.Pid(), "count=1"));
    HWND widget = a.Widget();
    ASSERT_NE(nullptr, widget);

    // The bar menu's item: the widget's settings.
    PostMessageA(m_bar, WM_COMMAND, 3001, 0);
    EXPECT_TRUE(WaitForLog(a.Pid(), "widget command " + std::to_string(ID_WIDGET_ENV)));

    // Hide all, then the tray's item shows it again: the icon's real menu is
    // tracked and dismissed, which marks the next item as the tray's.
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_HIDE_WIDGETS, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(widget); }, kWaitMs));
    ASSERT_TRUE(PumpUntil([&] { return !TrayIcons().empty(); }, kWaitMs));
    HWND icon = TrayIcons()[0];
    PostMessageA(icon, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    PostMessageA(icon, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }, kWaitMs));
    testsupport::SaveWindowBitmap(menu, "tray-menu-on-bar.png");
    PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(menu); }, kWaitMs));
    PostMessageA(m_bar, WM_COMMAND, 3001, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(widget) != FALSE; }, kWaitMs));
    EXPECT_EQ(1u, CountLog(a.Pid(), "widget command " + std::to_string(ID_WIDGET_ENV)));
    EXPECT_EQ("", FatalLog());
}

TEST_F(LauncherWiring, HostileReportsAndPostsChangeNothing)
{
    Container& c = StartContainer(kClock);
    ASSERT_TRUE(WaitForLog(c.Pid(), "count=1"));
    const std::string before = std::string(kClock) + "=3001";
    ASSERT_EQ(before, RunningList());
    HWND sender = c.Window();
    ASSERT_NE(nullptr, sender);
    testsupport::RecordingWindow foreign;

    RUNNING_WIDGET_INFO good = {};
    good.nWidgetID = 424242;
    good.hWidgetWnd = WindowToField(c.Widget());
    good.hContainerWnd = WindowToField(sender);
    strcpy(good.szWidgetName, "가짜위젯");
    RUNNING_WIDGET_INFO foreignWidget = good;
    foreignWidget.hWidgetWnd = WindowToField(foreign.Hwnd());
    RUNNING_WIDGET_INFO foreignBoth = foreignWidget;
    foreignBoth.hContainerWnd = WindowToField(foreign.Hwnd());
    std::vector<BYTE> big(1100, 'A');

    // From the container's own window, so only the report's kind, size and
    // data decide; then the same good record from a window of another program.
    struct Case {
        const char* what;
        HWND from;
        ULONG_PTR kind;
        const void* data;
        DWORD size;
    } cases[] = {
        {"started, empty", sender, 1, &good, 0},
        {"started, 531 bytes", sender, 1, &good, 531},
        {"started, 533 bytes", sender, 1, big.data(), 533},
        {"ended, 531 bytes", sender, 2, &good, 531},
        {"ended, 533 bytes", sender, 2, big.data(), 533},
        {"close, empty", sender, 3, big.data(), 0},
        {"close, 1025 bytes", sender, 3, big.data(), 1025},
        {"kind 0", sender, 0, &good, 532},
        {"kind 4", sender, 4, &good, 532},
        {"kind 99", sender, 99, &good, 532},
        {"no data", sender, 1, nullptr, 0},
        {"widget window of another process", sender, 1, &foreignWidget, 532},
        {"both windows of another process", sender, 1, &foreignBoth, 532},
        {"sender not a container", foreign.Hwnd(), 1, &good, 532},
        {"sender not a container, close", foreign.Hwnd(), 3, "시계위젯", 9},
        {"no sender", nullptr, 1, &good, 532},
    };
    for (const Case& k : cases) EXPECT_EQ(0, SendCopyData(m_bar, k.from, k.kind, k.data, k.size)) << k.what;
    // The same path takes a well-formed report: closing a name nobody runs.
    EXPECT_EQ(1, SendCopyData(m_bar, sender, 3, "없는위젯", 9));

    // The report message's number, posted with junk by anyone.
    const LPARAM junk[] = {0, 1, 0x12345678, (LPARAM)&good, (LPARAM)0xFFFFFFF0};
    for (WPARAM kind : {0u, 1u, 2u, 3u, 99u})
        for (LPARAM l : junk) PostMessageA(m_bar, WM_CONTAINER_REPORT, kind, l);

    // The same program under another name.
    const std::string impostor = "Perchbax.exe";
    ASSERT_TRUE(CopyFileA((std::string(kAppDir) + CONTAINER_PROGRAM_NAME).c_str(),
                          (std::string(kAppDir) + impostor).c_str(), FALSE));
    // A widget of the table, so the impostor really starts and reports.
    Container& fake = StartContainer("액자위젯", impostor);
    EXPECT_TRUE(WaitForLog(fake.Pid(), "report 1 size=532 sent=1"));

    EXPECT_EQ(before, RunningList());
    EXPECT_EQ(1u, CountLog(c.Pid(), "count="));
    EXPECT_EQ(0u, CountLog(fake.Pid(), "count="));
    EXPECT_TRUE(IsWindow(c.Widget()));
    fake.Process().Stop();
    DeleteFileA((std::string(kAppDir) + impostor).c_str());

    // A report that arrives once the bar's end has begun: sent from inside
    // the registry's closing broadcast, while the container still lives.
    const UINT managerMsg = RegisterWindowMessageA(MANAGER_WIDGET_MSG_NAME);
    LRESULT lateResult = -2;
    BOOL bSenderAlive = FALSE;
    foreign.onMessage = [&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == managerMsg && wParam == MANAGER_MSG_CLOSING && lateResult == -2) {
            bSenderAlive = IsWindow(sender);
            lateResult = SendCopyData(m_bar, sender, 3, "없는위젯", 9);
        }
        return DefWindowProcA(foreign.Hwnd(), msg, wParam, lParam);
    };
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_EXIT, 0);
    EXPECT_TRUE(PumpUntil([&] { return !m_launcher.IsRunning(); }, 20000));
    foreign.onMessage = nullptr;
    EXPECT_EQ(0, m_launcher.Wait(1000));
    ASSERT_NE(-2, lateResult) << "the closing broadcast did not arrive";
    EXPECT_TRUE(bSenderAlive);
    EXPECT_EQ(0, lateResult);
    EXPECT_TRUE(c.WaitForEnd(kWaitMs));
    EXPECT_EQ("", FatalLog());
}

TEST_F(LauncherWiring, ExitEmptiesTheFolderBeforeTheClosingBroadcastAndTakesTheTrayIconAlong)
{
    ASSERT_TRUE(PumpUntil([&] { return TrayIcons().size() == 1; }, kWaitMs));
    testsupport::SaveWindowBitmap(FindWindowA("__winex11_standalone_tray", nullptr), "tray-icon-on-bar.png");
    Container& c = StartContainer(kClock);
    ASSERT_TRUE(WaitForLog(c.Pid(), "count=1"));
    // Left over from an earlier run: the registry's end removes it.
    CreateDirectoryA(ExecutingDir().c_str(), nullptr);
    ASSERT_TRUE(WriteFileText(ExecutingDir() + "\\stale_1", "name=stale\r\n"));

    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_EXIT, 0);
    EXPECT_EQ(0, m_launcher.Wait(20000));
    EXPECT_TRUE(c.WaitForEnd(kWaitMs));
    // What the container saved on hearing of the end outlives the emptying.
    EXPECT_EQ((std::vector<std::string>{std::string(kClock) + "_" + std::to_string(c.Pid())}), ExecutingFiles());
    EXPECT_TRUE(WaitForLog(c.Pid(), "manager wParam=2"));
    EXPECT_TRUE(PumpUntil([&] { return TrayIcons().empty(); }, kWaitMs));
    EXPECT_EQ("", FatalLog());
}

TEST_F(LauncherWiring, TrayDoubleClickBringsTheHiddenBarBackAndTheMenuFollows)
{
    ASSERT_TRUE(PumpUntil([&] { return !TrayIcons().empty(); }, kWaitMs));
    EXPECT_NE(std::string::npos, Menu(true).find("Tarvo NAVREL Launcher 숨기기=32792"));
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_HIDE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_bar); }, kWaitMs));
    const std::string hidden = Menu(true);
    EXPECT_EQ(std::string::npos, hidden.find("숨기기=32792")) << hidden;
    EXPECT_EQ(0u, hidden.find("Tarvo NAVREL Launcher 열기=32791|-|전체 위젯 보기[")) << hidden;

    HWND icon = TrayIcons()[0];
    PostMessageA(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessageA(icon, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(m_bar) != FALSE; }, kWaitMs));
    EXPECT_NE(std::string::npos, Menu(true).find("숨기기=32792"));
    EXPECT_EQ("", FatalLog());
}

TEST_F(LauncherWiring, ServicePanelSitsOnTheBarAndStartsItsServices)
{
    HWND panel = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (panel = ServicePanelOf(m_bar)) != nullptr && IsWindowVisible(panel); }, kWaitMs));
    RECT rcBar = {}, rcPanel = {};
    GetWindowRect(m_bar, &rcBar);
    GetWindowRect(panel, &rcPanel);
    EXPECT_EQ(279, rcPanel.left - rcBar.left);
    EXPECT_EQ(4, rcPanel.top - rcBar.top);
    EXPECT_EQ(140, rcPanel.right - rcPanel.left);
    EXPECT_EQ((rcBar.bottom - rcBar.top) - 8, rcPanel.bottom - rcPanel.top);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(panel, 3001)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(panel, 3002)));
    PumpUntil([] { return false; }, 300);  // let the bar finish painting for the picture
    testsupport::SaveWindowBitmap(m_bar, "bar-top-services.png");

    // Over the panel the bar menu has no "위젯 관리" and the floating item moves up.
    const POINT over = {(rcPanel.left + rcPanel.right) / 2, (rcPanel.top + rcPanel.bottom) / 2};
    const std::string menuOver = Menu(false, over);
    EXPECT_EQ(0u, menuOver.find("서비스 관리=32782|빠른 실행에 아이콘 추가하기=32784|-|바 형태로 보기[")) << menuOver;
    EXPECT_NE(std::string::npos, menuOver.find("]|플로팅 형태로 보기=32776|-|"));
    const std::string menuAway = Menu(false, {rcBar.left + 10, rcBar.top + 2});
    EXPECT_EQ(0u, menuAway.find("서비스 관리=32782|위젯 관리=32783|")) << menuAway;

    // The remote-control agent through the bridge, Slatewall in the browser.
    testsupport::ScopedRegistryTree browserKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\IE Setup\\Setup");
    const std::string browserDir = testsupport::ScratchDir("wiring-browser");
    ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\RecordingBrowser.exe").c_str(),
                          (browserDir + "\\iexplore.exe").c_str(), FALSE));
    testsupport::RegWriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\IE Setup\\Setup", "Path", browserDir);

    SetForegroundWindow(m_bar);
    logintest::ClickControl(panel, 3001);
    EXPECT_TRUE(WaitForLine(m_scratch->Path("DeskreachAgent.log"), "-u", kWaitMs));
    logintest::ClickControl(panel, 3002);
    // The address arrives as one argument.
    EXPECT_TRUE(WaitForLine(browserDir + "\\browser.log", "argc=1", kWaitMs));
    EXPECT_TRUE(WaitForLine(browserDir + "\\browser.log", "argv[1]=http://", kWaitMs));
    EXPECT_TRUE(HasLine(browserDir + "\\browser.log", "slatewall")) << ReadFileText(browserDir + "\\browser.log");
    EXPECT_EQ("", FatalLog());
}

namespace {

const char kFrame[] = "액자위젯";
const char kFrameStart[] = "start cmd=name:액자위젯/id:{70888FF4-09C8-475e-99C5-4E2DCA1CB153}/myid:";
const char kClockStart[] = "start cmd=name:시계위젯/id:{0CDCF144-A357-4442-8728-1CB861C0CAD3}/myid:";

// The bar with its three panels; the strip wide enough for its six widgets
// and, with seedQuickRun, a few quick-run items from the settings.
class LauncherPanels : public LauncherWiring {
protected:
    void BeforeStart() override
    {
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "WidgetWidth", 360);
        if (!m_bSeedQuickRun) return;
        const char* items[] = {"C:\\windows\\notepad.exe", "C:\\windows\\regedit.exe",
                               "C:\\windows\\system32\\winver.exe"};
        int n = 0;
        for (const char* item : items) CLauncherSettings::WriteExecEntry(++n, item);
    }
    // The pid of the container whose start line has that text, 0 while none.
    int PidOfStart(const std::string& start) const
    {
        for (const std::string& line : ReadLines(PerchboxLog())) {
            const size_t at = line.find(start);
            if (at == std::string::npos || line.compare(0, 4, "pid=") != 0) continue;
            return atoi(line.c_str() + 4);
        }
        return 0;
    }
    size_t CountStarts(const std::string& start) const
    {
        size_t n = 0;
        for (const std::string& line : ReadLines(PerchboxLog()))
            if (line.find(start) != std::string::npos) ++n;
        return n;
    }
    // The widget window a container logged when it started.
    HWND LoggedWidgetWindow(int pid) const
    {
        const std::string prefix = "pid=" + std::to_string(pid) + " widget name=";
        for (const std::string& line : ReadLines(PerchboxLog())) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            const size_t at = line.find(" hwnd=");
            if (at != std::string::npos) return reinterpret_cast<HWND>((UINT_PTR)strtoul(line.c_str() + at + 6, nullptr, 10));
        }
        return nullptr;
    }
    HWND Strip() const { return StripOf(m_bar); }
    HWND WidgetButton(int id) const { return GetDlgItem(Strip(), id); }

    bool m_bSeedQuickRun = false;
};

class LauncherPanelsWithQuickRun : public LauncherPanels {
protected:
    LauncherPanelsWithQuickRun() { m_bSeedQuickRun = true; }
};

}  // namespace

// A widget button starts its container with the widget's name, its table
// GUID and the user id; a second click while that start is under way starts
// nothing more, and a click while it runs brings it back instead.
TEST_F(LauncherPanels, WidgetButtonStartsItsContainerOnceAndThenActivatesIt)
{
    ASSERT_NE(nullptr, Strip());
    ASSERT_NE(nullptr, WidgetButton(2001));
    SetForegroundWindow(m_bar);
    logintest::ClickControl(Strip(), 2001);
    logintest::ClickControl(Strip(), 2001);
    int pid = 0;
    ASSERT_TRUE(PumpUntil([&] { return (pid = PidOfStart(kFrameStart)) != 0; }, kStartMs)) << ReadFileText(PerchboxLog());
    ASSERT_TRUE(WaitForLog(pid, "count=1"));
    EXPECT_EQ(std::string(kFrame) + "=3001", RunningList());

    // Hidden, then a click on its button shows it again.
    HWND widget = FindProcessWindow((DWORD)pid, nullptr, kFrame);
    ASSERT_NE(nullptr, widget);
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_HIDE_WIDGETS, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(widget); }, kWaitMs));
    logintest::ClickControl(Strip(), 2001);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(widget) != FALSE; }, kWaitMs));

    // Another widget after those clicks: each start is made at its click, so
    // by the time this one runs every container those clicks made exists.
    logintest::ClickControl(Strip(), 2002);
    int clock = 0;
    ASSERT_TRUE(PumpUntil([&] { return (clock = PidOfStart(kClockStart)) != 0; }, kStartMs));
    ASSERT_TRUE(WaitForLog(clock, "count=1"));
    EXPECT_EQ(2u, ChildProcesses(m_launcher.Pid(), CONTAINER_PROGRAM_NAME).size());
    EXPECT_EQ(1u, CountStarts(kFrameStart));

    // The signal button is the strip's "XCM위젯" button: that widget needs a
    // login to start, so one that runs already is brought back.
    Container& xcm = StartContainer("XCM위젯");
    ASSERT_TRUE(WaitForLog(xcm.Pid(), "count=1"));
    HWND xcmWidget = LoggedWidgetWindow(xcm.Pid());
    ASSERT_NE(nullptr, xcmWidget);
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_HIDE_WIDGETS, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(xcmWidget); }, kWaitMs));
    PostMessageA(m_bar, WM_COMMAND, IDC_BAR_XCM_WIDGET, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(xcmWidget) != FALSE; }, kWaitMs));
    EXPECT_FALSE(IsWindowVisible(widget));

    // A widget item of the tray's "전체 위젯 보기" reaches the bar as the
    // strip's id, which the bar hands to the strip.
    PostMessageA(m_bar, WM_COMMAND, 2005, 0);
    EXPECT_TRUE(PumpUntil([&] { return PidOfStart("start cmd=name:검색위젯/id:{8AA44462") != 0; }, kStartMs));
    EXPECT_EQ("", FatalLog());
}

// The count every container of a name hears is the strip's: an ended report
// of an id nobody knows still lowers it and tells the others; closing by name
// closes them all and tells no count of its own.
TEST_F(LauncherPanels, StripCountsReachEveryContainerOfTheName)
{
    Container& a = StartContainer(kClock);
    ASSERT_TRUE(WaitForLog(a.Pid(), "count=1"));
    Container& b = StartContainer(kClock);
    ASSERT_TRUE(WaitForLog(b.Pid(), "count=2"));
    ASSERT_TRUE(WaitForLog(a.Pid(), "count=2"));

    RUNNING_WIDGET_INFO ghost = {};
    ghost.nWidgetID = 987654;
    ghost.hWidgetWnd = WindowToField(a.Widget());
    ghost.hContainerWnd = WindowToField(a.Window());
    strcpy(ghost.szWidgetName, kClock);
    EXPECT_EQ(1, SendCopyData(m_bar, a.Window(), CONTAINER_REPORT_ENDED, &ghost, sizeof(ghost)));
    EXPECT_TRUE(PumpUntil([&] { return CountLog(a.Pid(), "count=1 ") == 2 && CountLog(b.Pid(), "count=1 ") == 1; },
                          kWaitMs));
    // The registry still has both.
    EXPECT_EQ(std::string(kClock) + "=3001|" + kClock + "=3002", RunningList());

    const size_t onesA = CountLog(a.Pid(), "count=1 "), onesB = CountLog(b.Pid(), "count=1 ");
    EXPECT_EQ(1, SendCopyData(m_bar, a.Window(), CONTAINER_REPORT_CLOSE_NAME, kClock, (DWORD)strlen(kClock) + 1));
    EXPECT_TRUE(a.WaitForEnd(kWaitMs));
    EXPECT_TRUE(b.WaitForEnd(kWaitMs));
    EXPECT_TRUE(WaitForRunningList("비어있음=0")) << RunningList();
    // Their own ended reports count down from 1; the close told nobody 1 again.
    EXPECT_EQ(onesA, CountLog(a.Pid(), "count=1 "));
    EXPECT_EQ(onesB, CountLog(b.Pid(), "count=1 "));
    EXPECT_EQ(0u, CountLog(a.Pid(), "count=-"));
    EXPECT_EQ("", FatalLog());
}

// The bar at the top with the six widget buttons; the menus over the strip;
// a widget button's own context menu (not the bar's); a drag that starts on
// a panel's background docks the bar; floating, the floating window stands
// in for the bar.
TEST_F(LauncherPanels, StripOnTheBarWithItsMenusAndDrags)
{
    HWND strip = Strip();
    ASSERT_NE(nullptr, strip);
    const RECT rcService = RectIn(m_bar, ServicePanelOf(m_bar));
    const RECT rcStrip = RectIn(m_bar, strip);
    EXPECT_EQ(rcService.right, rcStrip.left);
    EXPECT_EQ(360, rcStrip.right - rcStrip.left);
    for (int id = 2001; id <= 2006; ++id) EXPECT_TRUE(IsWindowVisible(WidgetButton(id))) << id;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(strip, IDC_WIDGET_MORE)));
    PumpUntil([] { return false; }, 300);  // let the bar finish painting for the picture
    testsupport::SaveWindowBitmap(m_bar, "bar-top-strip.png");

    RECT rc = {};
    GetWindowRect(strip, &rc);
    const std::string over = Menu(false, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    EXPECT_EQ(0u, over.find("위젯 관리=32783|빠른 실행에 아이콘 추가하기=32784|-|바 형태로 보기[")) << over;
    EXPECT_NE(std::string::npos, over.find("]|플로팅 형태로 보기=32776|-|")) << over;

    // A right-click on a widget button: its own menu, and no bar menu before it.
    HWND button = WidgetButton(2002);
    PostMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    PostMessageA(button, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (popup = OtherVisibleWindow(m_launcher.Pid(), m_bar, nullptr)) != nullptr; },
                          kWaitMs));
    EXPECT_EQ(nullptr, VisibleMenuWindow());
    RECT rcButton = {}, rcPopup = {};
    GetWindowRect(button, &rcButton);
    GetWindowRect(popup, &rcPopup);
    PumpUntil([] { return false; }, 200);
    // The picture: the strip and the menu below it.
    testsupport::SaveWindowBitmap(popup, "strip-context-menu.png");
    PostMessageA(popup, WM_CLOSE, 0, 0);
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpUntil([&] { return !IsWindowVisible(popup); }, kWaitMs);

    // A press on the quick-run panel's background drags the bar to the left.
    HWND quick = QuickRunPanelOf(m_bar);
    ASSERT_NE(nullptr, quick);
    RECT rcQuick = {};
    GetWindowRect(quick, &rcQuick);
    const POINT from = {rcQuick.left + 20, (rcQuick.top + rcQuick.bottom) / 2};
    ASSERT_EQ(quick, WindowFromPoint(from));
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    testsupport::MoveCursor(from);
    testsupport::SendMouse(MOUSEEVENTF_LEFTDOWN);
    // The panel handed the press on: the bar holds the mouse for its drag.
    const DWORD barThread = GetWindowThreadProcessId(m_bar, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return inputsteps::CaptureOf(barThread) == m_bar; }, kWaitMs));
    for (int i = 1; i <= 4; ++i)
        testsupport::MoveCursor({from.x + (40 - from.x) * i / 4, from.y + (cy / 2 - from.y) * i / 4}, 50);
    testsupport::SendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil(
        [&] {
            RECT r = {};
            GetWindowRect(m_bar, &r);
            return r.left == 0 && r.top == 0 && r.bottom == cy && r.right < 100;
        },
        kWaitMs))
        << testsupport::RectText(testsupport::WindowRectOf(m_bar));

    // Floating: the bar hides and the floating window shows.
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_FLOAT_HORZ, 0);
    HWND floating = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            floating = FindProcessWindow(m_launcher.Pid(), nullptr, "Tarvo NAVREL Launcher ");
            return floating && IsWindowVisible(floating) && !IsWindowVisible(m_bar);
        },
        kWaitMs));
    PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_DOCK_TOP, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(m_bar) && floating && !IsWindowVisible(floating); }, kWaitMs));
    EXPECT_EQ("", FatalLog());
}

// All three panels on the bar, the quick-run items from the settings.
TEST_F(LauncherPanelsWithQuickRun, BarAtTheTopWithServicesWidgetsAndQuickRunItems)
{
    HWND quick = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (quick = QuickRunPanelOf(m_bar)) != nullptr && IsWindowVisible(quick); },
                          kWaitMs));
    const RECT rcStrip = RectIn(m_bar, Strip());
    const RECT rcQuick = RectIn(m_bar, quick);
    EXPECT_EQ(rcStrip.right, rcQuick.left);
    RECT rcBar = {};
    GetWindowRect(m_bar, &rcBar);
    // To the fixed part at the bar's end: 140 services, 360 strip, 305 fixed.
    EXPECT_EQ((rcBar.right - rcBar.left) - 140 - 360 - 305, rcQuick.right - rcQuick.left);
    for (int id = 1001; id <= 1003; ++id) EXPECT_TRUE(IsWindowVisible(GetDlgItem(quick, id))) << id;
    PumpUntil([] { return false; }, 300);  // let the bar finish painting for the picture
    testsupport::SaveWindowBitmap(m_bar, "bar-top-full.png");
    EXPECT_EQ("", FatalLog());
}

// The browser button runs the browser that the browser's setup key names,
// with no argument; without that key's path it runs nothing.
TEST_F(LauncherWiring, BrowserButtonRunsTheBrowserOfTheSetupKeyAndNothingWithoutOne)
{
    const char kSetupKey[] = "SOFTWARE\\Microsoft\\IE Setup\\Setup";
    testsupport::ScopedRegistryTree browserKey(HKEY_LOCAL_MACHINE, kSetupKey);
    PostMessageA(m_bar, WM_COMMAND, IDC_BAR_BROWSER, 0);

    const std::string browserDir = testsupport::ScratchDir("wiring-browser-button");
    DeleteFileA((browserDir + "\\browser.log").c_str());
    ASSERT_TRUE(CopyFileA((testsupport::BinDir() + "\\RecordingBrowser.exe").c_str(),
                          (browserDir + "\\iexplore.exe").c_str(), FALSE));
    testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kSetupKey, "Path", browserDir);
    PostMessageA(m_bar, WM_COMMAND, IDC_BAR_BROWSER, 0);
    EXPECT_TRUE(WaitForLine(browserDir + "\\browser.log", "argc=0", kWaitMs));
    size_t runs = 0;
    for (const std::string& line : ReadLines(browserDir + "\\browser.log"))
        if (line.compare(0, 5, "argc=") == 0) ++runs;
    EXPECT_EQ(1u, runs);
    EXPECT_EQ("", FatalLog());
}
