// The floating status window and the widget backdrop in the installed
// launcher (its test build, which records every fatal exception), with the
// stand-in manager, the stand-in portal on loopback and real containers: a
// started connection-status widget asks the portal for the plan's usage, the
// floating window stands in for the bar and follows the manager's connection
// and the login, the backdrop veils the desktop until an empty spot is
// clicked, and a drag of the floating window to an edge docks the bar again.
// What the floating window shows is read from the screen: the texts are drawn
// in colours of their own, which no picture behind them uses.
#include <gtest/gtest.h>

#include "ContainerProtocol.h"
#include "LauncherDlg.h"
#include "LauncherHarness.h"
#include "LauncherSettings.h"
#include "LoginTestUtil.h"
#include "PortalClient.h"
#include "DesktopInput.h"
#include "InputSteps.h"
#include "LayeredShot.h"
#include "WidgetLauncherDlg.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>

using namespace launchertest;
using inputsteps::CaptureOf;
using inputsteps::CursorNow;
using inputsteps::SendMouseAt;
using testsupport::PumpUntil;
using testsupport::ThreadCount;

namespace {

const DWORD kStartMs = 30000;
const DWORD kWaitMs = 15000;
const char kFloatingTitle[] = "Tarvo NAVREL Launcher ";
const char kXcmWidget[] = "XCM위젯";
const char kClock[] = "시계위젯";

// Where the floating window draws its texts, and in which colours.
const RECT kTimeRect = {49, 127, 124, 142};
const RECT kUsageRect = {220, 45, 436, 65};
const COLORREF kTimeColour = 0x80FBFF;
const COLORREF kUsageColour = 0xFFBE9A;

std::string ExecutingDir()
{
    return std::string(kAppDir) + EXECUTING_WIDGETS_FOLDER;
}

void EmptyExecutingDir()
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((ExecutingDir() + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((ExecutingDir() + "\\" + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// Pixels of exactly that colour the screen shows in a rectangle of the
// window (window coordinates).
int ColourPixels(HWND hWnd, const RECT& rcInWindow, COLORREF colour)
{
    const RECT rcWnd = testsupport::WindowRectOf(hWnd);
    const int w = rcInWindow.right - rcInWindow.left, h = rcInWindow.bottom - rcInWindow.top;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bmi = testsupport::TopDown32(w, h);
    void* pBits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    int n = 0;
    if (hBmp && pBits) {
        HGDIOBJ old = SelectObject(hMem, hBmp);
        BitBlt(hMem, 0, 0, w, h, hScreen, rcWnd.left + rcInWindow.left, rcWnd.top + rcInWindow.top, SRCCOPY);
        GdiFlush();
        const DWORD want = (DWORD)((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
        const DWORD* p = static_cast<const DWORD*>(pBits);
        for (int i = 0; i < w * h; ++i)
            if ((p[i] & 0xFFFFFF) == want) ++n;
        SelectObject(hMem, old);
    }
    if (hBmp) DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return n;
}

// A press and release at a screen point, once the cursor is there; each
// event carries the point, so a busy receiver still sees it there.
void ClickAt(POINT pt, DWORD down, DWORD up)
{
    SendMouseAt(pt, 0);
    PumpUntil([&] { return CursorNow().x == pt.x && CursorNow().y == pt.y; }, 5000);
    SendMouseAt(pt, down);
    SendMouseAt(pt, up);
}

// One real container, started from the program folder as the strip does.
class Container {
public:
    bool Start(const std::string& name)
    {
        return m_process.Start(std::string(kAppDir) + CONTAINER_PROGRAM_NAME, "name:" + name + "/id:/myid:", kAppDir);
    }
    int Pid() const { return (int)m_process.Pid(); }

private:
    testsupport::PeerProcess m_process;
};

class LauncherFloating : public ::testing::Test {
protected:
    LauncherFloating()
        : m_appList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_APP_LIST),
          m_widgetList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_WIDGET_LIST),
          m_execList(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_EXEC_LIST)
    {
    }

    // deskBar: the stored mode word; login: a saved connection-status widget
    // makes the start-up login (with the manager's cookie) required, and the
    // portal runs to answer it.
    void Start(DWORD deskBar, bool login)
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_scratch.reset(new Scratch("floating-e2e-" + name));
        m_fatal = m_scratch->Path("fatal.log");
        m_tellhold = m_scratch->Path("tellhold.log");
        SetEnvironmentVariableA("PERCHBOX_LOG", "1");
        SetEnvironmentVariableA("TELLHOLD_LOG", m_tellhold.c_str());
        CLauncherSettings::DeleteInstance();
        EmptyExecutingDir();
        CreateDirectoryA(ExecutingDir().c_str(), nullptr);
        if (login) {
            m_widgetFile = ExecutingDir() + "\\" + kXcmWidget + "_login.dat";
            ASSERT_TRUE(WriteFileText(m_widgetFile, "login"));
        }
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "DeskBar", deskBar);
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Hide", 0);
        for (const char* size : {"AppWidth", "AppHeight", "WidgetHeight", "ExecWidth", "ExecHeight"})
            testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, size, 0);
        // The strip wide enough for its six widgets.
        testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "WidgetWidth", 360);
        ASSERT_TRUE(
            testsupport::RegWriteString(HKEY_LOCAL_MACHINE, LAUNCHER_KEY_MANAGER, "Server", "127.0.0.1", REG_MULTI_SZ));
        if (login) {
            ASSERT_TRUE(m_portal.Start(m_scratch->Path("portal")));
        }

        ASSERT_TRUE(m_manager.Start(m_scratch->ManagerLog()));
        ASSERT_TRUE(m_launcher.StartGuarded("res:0", m_fatal));
        m_bar = m_launcher.WaitForBar(kStartMs);
        ASSERT_NE(nullptr, m_bar);
        ASSERT_TRUE(WaitForLine(m_scratch->BarTrace(), "SetLoginState", kWaitMs));
    }

    void TearDown() override
    {
        if (m_launcher.IsRunning()) {
            EXPECT_TRUE(m_launcher.Close(20000));
        }
        m_launcher.Kill();
        m_containers.clear();
        m_manager.Process().Stop();
        m_portal.Stop();
        EmptyExecutingDir();
        SetEnvironmentVariableA("PERCHBOX_LOG", nullptr);
        SetEnvironmentVariableA("TELLHOLD_LOG", nullptr);
        CLauncherSettings::DeleteInstance();
        if (m_scratch) {
            EXPECT_EQ("", ReadFileText(m_fatal)) << "the launcher raised fatal exceptions";
        }
        m_scratch.reset();
    }

    HWND Floating() const { return FindProcessWindow(m_launcher.Pid(), nullptr, kFloatingTitle); }
    HWND WaitForFloatingShown()
    {
        HWND h = nullptr;
        PumpUntil([&] { return (h = Floating()) != nullptr && IsWindowVisible(h); }, kWaitMs);
        return h;
    }

    // The launcher's usage requests the portal has seen (a login request is
    // none, nor one a widget of a container sends in its own name).
    size_t UsageRequests() const
    {
        size_t n = 0;
        for (const std::string& body : m_portal.Bodies())
            if (logintest::ElementText(body, "MsgType") == "PULL_REQ_XCM" &&
                logintest::ElementText(body, "AppId") == PORTAL_APP_ID)
                ++n;
        return n;
    }
    // The usage requests the launcher logged as started from that source file.
    size_t UsageRequestsLogged(const char* source) const
    {
        size_t n = 0;
        for (const std::string& line : ReadLines(m_tellhold))
            if (line.size() > 3 && line.find(std::string("\\") + source + "|") != std::string::npos &&
                line.find("RequestXCM:") != std::string::npos && line.compare(line.size() - 3, 3, "||1") == 0)
                ++n;
        return n;
    }

    size_t CountLog(int pid, const std::string& part) const
    {
        size_t n = 0;
        const std::string prefix = "pid=" + std::to_string(pid) + " ";
        for (const std::string& line : ReadLines(m_scratch->Path("Perchbox.log")))
            if (line.compare(0, prefix.size(), prefix) == 0 && line.find(part) != std::string::npos) ++n;
        return n;
    }
    // A container whose report the bar has taken: the count it sends back
    // follows everything the bar does for the report.
    Container& StartReported(const std::string& name)
    {
        m_containers.emplace_back(new Container);
        Container& c = *m_containers.back();
        EXPECT_TRUE(c.Start(name));
        EXPECT_TRUE(PumpUntil([&] { return CountLog(c.Pid(), "count=") > 0; }, kStartMs)) << name;
        return c;
    }

    // Tells the bar the connection went or came, as the manager's notice does,
    // and waits until the bar has the new state.
    bool Connection(bool up)
    {
        const size_t from = LineCount(m_scratch->BarTrace());
        if (!m_manager.Command(up ? "event NETWORK_CONNECTION i:connected=1" : "event NETWORK_CONNECTION i:connected=0"))
            return false;
        return WaitForBarState(up, from);
    }
    bool WaitForBarState(bool up, size_t from)
    {
        return PumpUntil(
            [&] {
                const std::vector<std::string> lines = ReadLines(m_scratch->BarTrace());
                for (size_t i = from; i < lines.size(); ++i) {
                    if (lines[i].compare(0, 16, "SetNetworkState ") != 0) continue;
                    if ((lines[i] != "SetNetworkState 0") == up) return true;
                }
                return false;
            },
            kWaitMs);
    }

    testsupport::ScopedRegistryTree m_appList;
    testsupport::ScopedRegistryTree m_widgetList;
    testsupport::ScopedRegistryTree m_execList;
    // The stored values these tests change, put back afterwards.
    testsupport::ScopedRegistryValues m_saved{HKEY_LOCAL_MACHINE,
                                              LAUNCHER_KEY_MANAGER,
                                              {"DeskBar", "Hide", "AppWidth", "AppHeight", "WidgetWidth",
                                               "WidgetHeight", "ExecWidth", "ExecHeight", "Server"}};
    std::unique_ptr<Scratch> m_scratch;
    std::string m_fatal;
    std::string m_tellhold;
    std::string m_widgetFile;
    logintest::Portal m_portal;
    Manager m_manager;
    Launcher m_launcher;
    HWND m_bar = nullptr;
    std::vector<std::unique_ptr<Container>> m_containers;
};

const DWORD kDockedTop = BAR_EDGE_TOP | BAR_AUTOHIDE_OFF;
const DWORD kFloating = BAR_EDGE_TOP | BAR_AUTOHIDE_OFF | BAR_FLOAT_HORZ;

}  // namespace

// Logged in, each started connection-status widget asks for the usage once,
// at its report; a widget of another name asks nothing. (Without a login
// there is no user id to ask with.)
TEST_F(LauncherFloating, EachStartedConnectionWidgetAsksThePortalForTheUsageOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(kDockedTop, true));
    ASSERT_TRUE(WaitForLine(m_scratch->BarTrace(), "SetLoginState 1", kStartMs));
    // The floating window's own request at the login, and its answer.
    ASSERT_TRUE(PumpUntil([&] { return UsageRequests() >= 1; }, kWaitMs));
    ASSERT_TRUE(PumpUntil([&] { return UsageRequests() == UsageRequestsLogged("FloatingWnd"); }, kWaitMs));
    const size_t before = UsageRequests();
    EXPECT_EQ(0u, UsageRequestsLogged("LauncherDlg"));

    StartReported(kClock);
    EXPECT_EQ(0u, UsageRequestsLogged("LauncherDlg"));

    StartReported(kXcmWidget);
    EXPECT_EQ(1u, UsageRequestsLogged("LauncherDlg"));
    EXPECT_TRUE(PumpUntil([&] { return UsageRequests() == before + 1; }, kWaitMs)) << UsageRequests();

    StartReported(kXcmWidget);
    EXPECT_EQ(2u, UsageRequestsLogged("LauncherDlg"));
    EXPECT_TRUE(PumpUntil([&] { return UsageRequests() == before + 2; }, kWaitMs)) << UsageRequests();

    // Another widget after them: its report asks nothing, and what the two
    // asked has all arrived.
    StartReported(kClock);
    EXPECT_EQ(2u, UsageRequestsLogged("LauncherDlg"));
    EXPECT_EQ(before + 2, UsageRequests());
    const std::vector<std::string> bodies = m_portal.Bodies();
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ("PULL_REQ_XCM", logintest::ElementText(bodies.back(), "MsgType"));
    EXPECT_FALSE(logintest::ElementText(bodies.back(), "Id").empty());
}

// Floating: the floating window stands in for the bar; the manager's
// connection shows a running time there, its loss takes the time away within
// a second, and down and up again at once still leaves one clock thread.
TEST_F(LauncherFloating, TheFloatingWindowFollowsTheManagersConnectionWithOneClock)
{
    ASSERT_NO_FATAL_FAILURE(Start(kFloating, false));
    HWND floating = WaitForFloatingShown();
    ASSERT_NE(nullptr, floating);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_bar); }, kWaitMs));
    const DWORD pid = m_launcher.Pid();

    // The stand-in manager answers connected: the time runs.
    ASSERT_TRUE(PumpUntil([&] { return ColourPixels(floating, kTimeRect, kTimeColour) > 0; }, kWaitMs));

    // Down: the time goes within a second, and so does the clock thread.
    const int nConnected = ThreadCount(pid);
    ASSERT_TRUE(Connection(false));
    const DWORD dwDown = GetTickCount();
    EXPECT_TRUE(PumpUntil([&] { return ColourPixels(floating, kTimeRect, kTimeColour) == 0; }, 3000));
    EXPECT_LE(GetTickCount() - dwDown, 1000u);
    ASSERT_TRUE(PumpUntil([&] { return ThreadCount(pid) < nConnected; }, kWaitMs)) << ThreadCount(pid);
    const int nDown = ThreadCount(pid);

    // Up: one clock more.
    ASSERT_TRUE(Connection(true));
    EXPECT_TRUE(PumpUntil([&] { return ColourPixels(floating, kTimeRect, kTimeColour) > 0; }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount(pid) == nDown + 1; }, kWaitMs)) << ThreadCount(pid);

    // Down and up at once, well within the clock's second: the old clock is
    // gone by the time the new one runs, so there is never a second one.
    const size_t from = LineCount(m_scratch->BarTrace());
    ASSERT_TRUE(m_manager.Command("event NETWORK_CONNECTION i:connected=0"));
    ASSERT_TRUE(m_manager.Command("event NETWORK_CONNECTION i:connected=1"));
    ASSERT_TRUE(WaitForBarState(false, from));
    ASSERT_TRUE(WaitForBarState(true, from));
    int nMost = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            nMost = std::max(nMost, ThreadCount(pid));
            return ColourPixels(floating, kTimeRect, kTimeColour) > 0;
        },
        kWaitMs));
    for (int i = 0; i < 5; ++i) nMost = std::max(nMost, ThreadCount(pid));
    EXPECT_EQ(nDown + 1, nMost);
    EXPECT_TRUE(IsWindowVisible(floating));
    testsupport::SaveWindowBitmap(GetDesktopWindow(), "floating-connected-live.png");
}

// Logged in with the manager's cookie: the floating window asks for the
// usage and shows it; logged out, it shows none.
TEST_F(LauncherFloating, ALoginShowsTheUsageInTheFloatingWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start(kFloating, true));
    HWND floating = WaitForFloatingShown();
    ASSERT_NE(nullptr, floating);
    ASSERT_TRUE(WaitForLine(m_scratch->BarTrace(), "SetLoginState 1", kStartMs));
    EXPECT_TRUE(PumpUntil([&] { return UsageRequests() >= 1; }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return ColourPixels(floating, kUsageRect, kUsageColour) > 0; }, kWaitMs));
    const std::vector<std::string> bodies = m_portal.Bodies();
    bool bAskedForTheUser = false;
    for (const std::string& body : bodies)
        if (logintest::ElementText(body, "MsgType") == "PULL_REQ_XCM")
            bAskedForTheUser = bAskedForTheUser || !logintest::ElementText(body, "Id").empty();
    EXPECT_TRUE(bAskedForTheUser);
    PumpUntil([] { return false; }, 200);  // the picture: let the window finish its composition
    testsupport::SaveWindowBitmap(GetDesktopWindow(), "floating-usage-live.png");

    // The connection goes and the launcher logs out: the usage goes with it.
    const size_t from = LineCount(m_scratch->BarTrace());
    ASSERT_TRUE(Connection(false));
    ASSERT_TRUE(WaitForLine(m_scratch->BarTrace(), "SetLoginState 0", kWaitMs, from));
    EXPECT_TRUE(PumpUntil([&] { return ColourPixels(floating, kUsageRect, kUsageColour) == 0; }, 3000));
}

namespace {

struct VeilArgs {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindVeil(HWND h, LPARAM lp)
{
    VeilArgs* a = reinterpret_cast<VeilArgs*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != a->pid || !IsWindowVisible(h) || !(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED)) return TRUE;
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof(cls));
    if (strcmp(cls, "#32770") != 0) return TRUE;
    a->found = h;
    return FALSE;
}

// The launcher's veil: its visible layered dialog.
HWND VeilOf(DWORD pid)
{
    VeilArgs args = {pid, nullptr};
    EnumWindows(FindVeil, reinterpret_cast<LPARAM>(&args));
    return args.found;
}

}  // namespace

// The backdrop in the real bar: the tray's command shows the grey veil over
// the work area, holding the mouse; a click on a strip button starts its
// widget and keeps the veil; a left or right click on an empty spot takes it
// away.
TEST_F(LauncherFloating, TheBackdropVeilsTheWorkAreaKeepsItForAStripButtonAndEndsOnAnEmptySpot)
{
    ASSERT_NO_FATAL_FAILURE(Start(kDockedTop, false));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_bar) != FALSE; }, kWaitMs));
    const DWORD pid = m_launcher.Pid();
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const POINT empty = {(work.left + work.right) / 2, work.bottom - 40};
    const DWORD barThread = GetWindowThreadProcessId(m_bar, nullptr);
    auto holdsMouse = [&](HWND veil) { return CaptureOf(barThread) == veil; };
    auto showVeil = [&] {
        testsupport::MoveCursor(empty);
        PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_BACKDROP, 0);
        HWND veil = nullptr;
        PumpUntil([&] { return (veil = VeilOf(pid)) != nullptr && holdsMouse(veil); }, kWaitMs);
        return veil;
    };

    HWND veil = showVeil();
    ASSERT_NE(nullptr, veil);
    EXPECT_EQ(testsupport::RectText(work), testsupport::RectText(testsupport::WindowRectOf(veil)));
    EXPECT_TRUE(PumpUntil(
        [&] {
            HDC hScreen = GetDC(nullptr);
            const COLORREF c = GetPixel(hScreen, empty.x, empty.y);
            ReleaseDC(nullptr, hScreen);
            return c == RGB(0x82, 0x82, 0x82);
        },
        kWaitMs));
    testsupport::SaveWindowBitmap(GetDesktopWindow(), "backdrop-live.png");

    // The strip's clock button through the veil: its widget starts, the
    // veil stays and still holds the mouse.
    HWND strip = nullptr;
    for (HWND h = GetWindow(m_bar, GW_CHILD); h && !strip; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgItem(h, IDC_WIDGET_SHOW)) strip = h;
    ASSERT_NE(nullptr, strip);
    HWND button = GetDlgItem(strip, 2002);
    ASSERT_TRUE(button && IsWindowVisible(button));
    const RECT rcButton = testsupport::WindowRectOf(button);
    const POINT onButton = {(rcButton.left + rcButton.right) / 2, (rcButton.top + rcButton.bottom) / 2};
    ClickAt(onButton, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(WaitForLine(m_scratch->Path("Perchbox.log"), std::string("start cmd=name:") + kClock, kStartMs));
    EXPECT_TRUE(IsWindow(veil));
    EXPECT_TRUE(PumpUntil([&] { return holdsMouse(veil); }, kWaitMs));

    struct Case {
        const char* what;
        DWORD down, up;
    };
    const Case cases[] = {
        {"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
        {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!IsWindow(veil)) veil = showVeil();
        ASSERT_NE(nullptr, veil);
        ClickAt(empty, c.down, c.up);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(veil); }, kWaitMs));
    }
    EXPECT_TRUE(m_launcher.IsRunning());
    EXPECT_TRUE(IsWindowVisible(m_bar));
}

// Floating, a drag of the floating window released near the left edge docks
// the bar there and puts the floating window away.
TEST_F(LauncherFloating, DraggingTheFloatingWindowToTheLeftEdgeDocksTheBarThere)
{
    ASSERT_NO_FATAL_FAILURE(Start(kFloating, false));
    HWND floating = WaitForFloatingShown();
    ASSERT_NE(nullptr, floating);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_bar); }, kWaitMs));
    const RECT rc = testsupport::WindowRectOf(floating);
    // Empty space of the window is its caption.
    const POINT from = {rc.left + 100, rc.top + 60};
    ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint(from) == floating; }, kWaitMs));
    const DWORD thread = GetWindowThreadProcessId(floating, nullptr);
    auto captured = [&] { return CaptureOf(thread) == floating; };
    SendMouseAt(from, 0);
    ASSERT_TRUE(PumpUntil([&] { return CursorNow().x == from.x && CursorNow().y == from.y; }, kWaitMs));
    SendMouseAt(from, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil(captured, kWaitMs));
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    // Released with the cursor 10 pixels from the screen's left edge. Each
    // step gives the move loop time to follow (a move it has not seen yet
    // is reported again); what counts is where the release docks the bar.
    const int dx = (10 - from.x) / 5;
    for (int i = 1; i <= 5; ++i) {
        const POINT pt = {from.x + dx * i, from.y};
        bool followed = false;
        for (int attempt = 0; attempt < 3 && !followed; ++attempt) {
            SendMouseAt(pt, 0);
            followed = PumpUntil([&] { return testsupport::WindowRectOf(floating).left == rc.left + dx * i; }, 2000);
        }
    }
    const POINT end = {from.x + dx * 5, from.y};
    SendMouseAt(end, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return !captured(); }, kWaitMs));
    EXPECT_TRUE(PumpUntil(
        [&] {
            const RECT r = testsupport::WindowRectOf(m_bar);
            return IsWindowVisible(m_bar) && r.left == 0 && r.top == 0 && r.bottom - r.top > cy / 2 &&
                   r.right < GetSystemMetrics(SM_CXSCREEN) / 4;
        },
        kWaitMs))
        << testsupport::RectText(testsupport::WindowRectOf(m_bar))
        << " floating at " << testsupport::RectText(testsupport::WindowRectOf(floating));
    EXPECT_FALSE(IsWindowVisible(floating));
    EXPECT_EQ(nullptr, GetCapture());
}
