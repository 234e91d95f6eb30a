// The launcher bar with what it carries, in the installed launcher (its test
// build, which records every fatal exception): real containers reporting to
// the bar and the registry behind it, the tray icon in Wine's tray window,
// the service panel on the bar, the commands they make reachable, the
// reports a hostile local program can send, and the order of the end.
// The bar's menus are built without being shown and written to the bar's
// trace, where the test reads them.
#include <gtest/gtest.h>

#include "ContainerProtocol.h"
#include "LauncherDlg.h"
#include "LauncherHarness.h"
#include "LauncherSettings.h"
#include "LoginTestUtil.h"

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

// The service panel: the bar's child that holds the service buttons.
HWND ServicePanelOf(HWND bar)
{
    std::vector<HWND> children;
    EnumChildWindows(bar, CollectChild, (LPARAM)&children);
    for (HWND h : children)
        if (GetParent(h) == bar && GetDlgItem(h, 3001)) return h;
    return nullptr;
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

// The stored values these tests change, put back afterwards.
class SavedManagerValues {
public:
    SavedManagerValues()
    {
        for (const char* name : kNames) {
            Saved s;
            s.name = name;
            testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, name, &s.type, &s.data);
            m_saved.push_back(s);
        }
    }
    ~SavedManagerValues()
    {
        for (const Saved& s : m_saved)
            if (!s.data.empty())
                testsupport::RegWriteBinary(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, s.name, s.data.data(),
                                            (DWORD)s.data.size(), s.type);
    }

private:
    static constexpr const char* kNames[] = {"DeskBar", "Hide", "AppWidth", "AppHeight"};
    struct Saved {
        const char* name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    std::vector<Saved> m_saved;
};

class LauncherWiring : public ::testing::Test {
protected:
    explicit LauncherWiring() : m_appList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APP_LIST) {}

    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_scratch.reset(new Scratch("wiring-" + name));
        m_fatal = m_scratch->Path("fatal.log");
        BeforeStart();
        SetEnvironmentVariableA("PERCHBOX_LOG", "1");
        EmptyExecutingDir();
        // Docked at the top, shown, the service panel at its own lengths.
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "DeskBar", 0x22);
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Hide", 0);
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "AppWidth", 0);
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "AppHeight", 0);
        CLauncherSettings::WriteAppEntry(1, "Deskreach", "", "");
        CLauncherSettings::WriteAppEntry(2, "Slatewall", "", "");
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
        const size_t from = LineCount(m_scratch->BarTrace());
        PostMessageA(m_bar, m_traceMsg, tray ? 1 : 0, tray ? 0 : MAKELPARAM((short)pt.x, (short)pt.y));
        const char* tag = tray ? "TrayMenu " : "BarMenu ";
        if (!WaitForLine(m_scratch->BarTrace(), tag, kWaitMs, from)) return "(no answer)";
        std::vector<std::string> lines = ReadLines(m_scratch->BarTrace());
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].compare(0, strlen(tag), tag) == 0) return lines[i].substr(strlen(tag));
        return "(no answer)";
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
    SavedManagerValues m_saved;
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
