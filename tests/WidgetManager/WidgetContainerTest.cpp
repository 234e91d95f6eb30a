// The registry and the widget starter against real stand-in containers: each
// widget runs in its own Perchbox.exe, which reports to a test window titled
// like the launcher bar and follows the registry's broadcasts, counts and
// shared block.
#include "ContainerHarness.h"
#include "LoginState.h"
#include "WidgetStarter.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using testsupport::PumpUntil;

namespace {

// Time limit in milliseconds, not a fixed delay: it is passed to the waits below, which poll for a
// condition in other processes.
const DWORD kWait = 15000;
const char kClock[] = "시계위젯";
const char kWeather[] = "날씨위젯";
const char kXcm[] = "XCM위젯";
const char kXcmGuid[] = "{7D1C0A52-3B9E-4F4A-9C61-5E0B2D8A1F30}";

// The flags a widget strip would own.
class StripFlags {
public:
    // The reference from Create belongs to this holder and is given back in Drop. Code that needs
    // the flags beyond that, as the failed-wait test does, has to take its own with AddRef.
    StripFlags() : m_p(CWidgetStartFlags::Create()) {}
    ~StripFlags() { Drop(); }
    CWidgetStartFlags* Get() const { return m_p; }
    CWidgetStartFlags* operator->() const { return m_p; }
    // The strip goes.
    void Drop()
    {
        // Drop can run twice: once when a login callback drops the strip during a wait, and again
        // from the destructor. The null pointer makes the second call do nothing.
        if (!m_p) return;
        // OwnerGone comes before Release, because after giving up its reference this holder may no
        // longer touch the object.
        m_p->OwnerGone();
        m_p->Release();
        m_p = nullptr;
    }

private:
    CWidgetStartFlags* m_p;
};

// What the login flow does when asked for a login: set by each test, run
// from the registry's nested loop through a posted message.
std::function<void()> g_onLogin;
// The login callback takes just a BOOL and has no context argument, so it finds the current test's
// window through this global. SetUp sets it and TearDown clears it.
testsupport::RecordingWindow* g_loginWindow = nullptr;
const UINT WM_TEST_LOGIN = WM_APP + 31;

// Posting lets this return before g_onLogin runs. The callback then runs from the message loop
// inside ExcuteWidget, so it sees the flags as they stand during the wait.
BOOL PostLogin(BOOL bRequired)
{
    EXPECT_TRUE(bRequired);
    return PostMessageA(g_loginWindow->Hwnd(), WM_TEST_LOGIN, 0, 0);
}

// Opens the event rather than creating it, so it fails unless a waiting starter already has it.
// The event says that the login attempt is over, not that it succeeded: the outcome comes from the
// recorded login, and signalling without one starts nothing.
void SignalLoginEvent()
{
    HANDLE h = OpenEventA(EVENT_MODIFY_STATE, FALSE, WIDGET_LOGIN_EVENT_NAME);
    ASSERT_NE(nullptr, h);
    SetEvent(h);
    CloseHandle(h);
}

class ContainerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearPortalLogin();
        g_loginWindow = &m_loginWindow;
        m_loginWindow.onMessage = [](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_TEST_LOGIN && g_onLogin) g_onLogin();
            return 0;
        };
    }
    void TearDown() override
    {
        // The callbacks capture locals of the test body by reference, and those are gone by now.
        // Clearing them keeps a late login message from calling into dead variables.
        g_onLogin = nullptr;
        m_loginWindow.onMessage = nullptr;
        g_loginWindow = nullptr;
        ClearPortalLogin();
    }

    // Starts one widget the way the strip does; TRUE when a container was started.
    BOOL Start(ContainerHarness& rig, const char* name, BOOL bNeedLogin, const char* id = "")
    {
        CWidgetStarter starter(rig.AppDir().c_str(), PostLogin);
        m_flags->m_bStarting = TRUE;
        // The user id is read here, before any login wait. With nobody logged in, a login widget
        // therefore has to pick up its id again after the wait.
        return starter.ExcuteWidget(m_flags.Get(), name, id, bNeedLogin, GetPortalUserId());
    }

    testsupport::RecordingWindow m_loginWindow;
    StripFlags m_flags;
};

TEST_F(ContainerTest, StartedWidgetsAreCountedAtEveryContainerAndClosedByName)
{
    ContainerHarness rig("container_count");
    ASSERT_TRUE(Start(rig, kClock, FALSE));
    // Started: the strip stays busy until the widget's report.
    EXPECT_TRUE(m_flags->m_bStarting);
    // Waiting for the first clock's record before starting the second gives the first a moment
    // when it is the sole clock, hence its count of 1 before 2.
    ASSERT_TRUE(rig.WaitForRecords(1, kWait));
    ASSERT_TRUE(Start(rig, kClock, FALSE));
    ASSERT_TRUE(Start(rig, kWeather, FALSE));
    ASSERT_TRUE(rig.WaitForRecords(3, kWait));
    EXPECT_EQ(2, rig.Registry()->CountByName(kClock));
    EXPECT_EQ(1, rig.Registry()->CountLoginWidgets());  // the weather widget needs a login

    const std::vector<int> ids = rig.StartedIds();
    ASSERT_EQ(3u, ids.size());
    int clocks = 0;
    for (int id : ids) {
        const RUNNING_WIDGET_INFO* p = rig.RecordOf(id);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(IsWindow(WidgetWindowOf(*p)));
        if (strcmp(p->szWidgetName, kClock) != 0) {
            // The space after the number keeps a search for 1 from also matching 10 or 12.
            EXPECT_TRUE(rig.WaitForLog(id, "count=1 ", kWait));
            continue;
        }
        ++clocks;
        // The first clock heard 1 and then 2; the second 2.
        EXPECT_TRUE(rig.WaitForLog(id, "count=2 ", kWait)) << id;
    }
    EXPECT_EQ(2, clocks);

    // One call closes both clocks: three records less two leaves the weather widget's one.
    rig.Registry()->CloseByName("시계위젯");
    ASSERT_TRUE(rig.WaitForRecords(1, kWait));
    EXPECT_EQ(0, rig.Registry()->CountByName(kClock));
    EXPECT_EQ(0, rig.Refused());
}

TEST_F(ContainerTest, LoginStateReachesContainersAndTheIdIsReadUnderTheEvent)
{
    ContainerHarness rig("container_login");
    // Recorded before the start, so the login widget has an id at once and no login is requested.
    RecordPortalLogin("첫사용자");
    ASSERT_TRUE(Start(rig, kXcm, TRUE, kXcmGuid));
    ASSERT_TRUE(rig.WaitForRecords(1, kWait));
    const int pid = rig.StartedIds()[0];
    EXPECT_TRUE(rig.HasLog(pid, std::string("start cmd=name:XCM위젯/id:") + kXcmGuid + "/myid:첫사용자"));
    EXPECT_EQ(1, rig.Registry()->CountLoginWidgets());

    // The container keeps its event 700 ms before it reads: the second
    // write waits for it, so the first id is what it reads first.
    {
        // A container takes over the environment as its process is created. The narrow scope gives
        // the hold to the weather widget and leaves later starts alone.
        ScopedEnv hold("PERCHBOX_HOLD_EVENT_MS", "700");
        ASSERT_TRUE(Start(rig, kWeather, TRUE));
    }
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    // The first container's report was awaited before this one started, so index 1 is certainly
    // the weather widget.
    const int holder = rig.StartedIds()[1];
    RecordPortalLogin("둘째");
    rig.Registry()->BroadcastLoginState(TRUE);
    // This line shows that the first broadcast has reached the holder. Without the wait, the
    // second write could come before the holder had begun on the first.
    ASSERT_TRUE(rig.WaitForLog(holder, "manager wParam=3 lParam=1", kWait));
    RecordPortalLogin("셋째");
    rig.Registry()->BroadcastLoginState(TRUE);
    ASSERT_TRUE(PumpUntil([&] { return rig.CountLog(holder, "login 1 id=") >= 2; }, kWait));
    std::vector<std::string> reads;
    // Keeps the id of each login line of the holder, in log order. The search is for " id=" with
    // its leading space, so it skips the "pid=" at the start; adding 4 steps over the match, and
    // "pid=12 login 1 id=둘째" gives "둘째".
    for (const std::string& line : testsupport::ReadLines(rig.LogPath()))
        if (line.find("pid=" + std::to_string(holder) + " login 1 id=") == 0)
            reads.push_back(line.substr(line.find(" id=") + 4));
    EXPECT_EQ((std::vector<std::string>{"둘째", "셋째"}), reads);
    EXPECT_TRUE(rig.WaitForLog(pid, "login 1 id=셋째", kWait));

    ClearPortalLogin();
    rig.Registry()->BroadcastLoginState(FALSE);
    EXPECT_TRUE(rig.WaitForLog(pid, "login 0", kWait));
    EXPECT_TRUE(rig.WaitForLog(holder, "login 0", kWait));
}

TEST_F(ContainerTest, AContainerHoldingItsEventDoesNotFreezeTheWriter)
{
    ContainerHarness rig("container_hold");
    {
        ScopedEnv hold("PERCHBOX_HOLD_EVENT_MS", "-1");
        ASSERT_TRUE(Start(rig, kClock, FALSE));
    }
    ASSERT_TRUE(Start(rig, kWeather, FALSE));
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    const int normal = rig.StartedIds()[1] == 0 ? 0 : rig.StartedIds()[1];

    RecordPortalLogin("막힌쓰기");
    // Manual reset, so the polling below can see the signal without consuming it.
    HANDLE hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The broadcast gets its own thread so that a blocked write shows up as a time-out in
    // PumpUntil, while this thread goes on handling messages for its windows.
    std::thread writer([&] {
        rig.Registry()->BroadcastLoginState(TRUE);
        SetEvent(hDone);
    });
    const bool finished = PumpUntil([&] { return WaitForSingleObject(hDone, 0) == WAIT_OBJECT_0; }, kWait);
    writer.join();
    CloseHandle(hDone);
    // Asserted after the join, because leaving the function with a joinable std::thread would
    // terminate the process.
    ASSERT_TRUE(finished);
    // The broadcast went out; the write was skipped.
    int other = rig.StartedIds()[0] == normal ? rig.StartedIds()[1] : rig.StartedIds()[0];
    EXPECT_TRUE(rig.WaitForLog(normal, "manager wParam=3 lParam=1", kWait));
    EXPECT_TRUE(rig.WaitForLog(other, "manager wParam=3 lParam=1", kWait));
    EXPECT_FALSE(rig.HasLog(normal, "id=막힌쓰기"));
}

TEST_F(ContainerTest, RegistryEndEmptiesTheFolderFirstAndTheNextOneRestartsWhatWasSaved)
{
    ContainerHarness rig("container_restart");
    CreateDirectoryA(rig.ExecutingFolder().c_str(), nullptr);
    // A leftover from an earlier run. It must be missing from the saved set below, which shows
    // that the folder is emptied before the containers save.
    testsupport::WriteFileText(rig.ExecutingFolder() + "\\옛위젯_1", "name=옛위젯\r\n");
    RecordPortalLogin("저장자");
    ASSERT_TRUE(Start(rig, kClock, FALSE));
    ASSERT_TRUE(Start(rig, kXcm, TRUE, kXcmGuid));
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    const std::vector<int> first = rig.StartedIds();

    rig.EndRegistry();
    // The folder is read once the processes have ended, so that no container is still writing its
    // file.
    ASSERT_TRUE(rig.WaitForContainersToEnd(kWait));
    std::set<std::string> saved;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((rig.ExecutingFolder() + "\\*").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) saved.insert(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::set<std::string> expected;
    for (int id : first) {
        const bool clock = rig.HasLog(id, "name=시계위젯");
        // A saved file is named after the widget, an underscore and the id of its container. The
        // log tells which of the two ids was the clock, since their reports can come in either
        // order.
        expected.insert(std::string(clock ? kClock : kXcm) + "_" + std::to_string(id));
    }
    EXPECT_EQ(expected, saved);

    rig.NewRegistry();
    // A different user from the one at saving time, so that "/myid:" below shows the restarted
    // container gets the current login.
    RecordPortalLogin("다음");
    EXPECT_EQ(2, rig.Registry()->SendSettingCommand());
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    EXPECT_EQ(1, rig.Registry()->CountByName(kClock));
    EXPECT_EQ(1, rig.Registry()->CountByName(kXcm));
    // StartedIds keeps growing across registries: 0 and 1 are the first pair, 2 and 3 the
    // restarted one.
    const int restarted = rig.StartedIds()[2];
    EXPECT_TRUE(rig.HasLog(restarted, "start cmd=setting:"));
    EXPECT_TRUE(rig.HasLog(restarted, "/myid:다음"));
    const int xcm = rig.HasLog(restarted, "name=XCM위젯") ? restarted : rig.StartedIds()[3];
    EXPECT_TRUE(rig.HasLog(xcm, std::string("id=") + kXcmGuid));
}

TEST_F(ContainerTest, LoginWidgetStartsWithTheNewIdOnceTheLoginSucceeds)
{
    ContainerHarness rig("container_login_wait");
    // Each starts as the opposite of what is expected, so the checks fail if the callback never
    // runs.
    BOOL bSecondLogin = TRUE, bPlain = FALSE, bStartingInWait = TRUE;
    g_onLogin = [&] {
        // Inside the wait: the strip's buttons work, a second login widget
        // is refused, one without login starts.
        bStartingInWait = m_flags->m_bStarting;
        bSecondLogin = Start(rig, kWeather, TRUE);
        bPlain = Start(rig, kClock, FALSE);
        // The login is recorded before the event, so the id is already there when the wait ends.
        RecordPortalLogin("새아이디");
        SignalLoginEvent();
    };
    const DWORD dwStart = GetTickCount();
    EXPECT_TRUE(Start(rig, kXcm, TRUE, kXcmGuid));
    const DWORD dwElapsed = GetTickCount() - dwStart;
    EXPECT_LT(dwElapsed, (DWORD)WIDGET_LOGIN_WAIT_MS) << "started by the event, not by the time-out";
    EXPECT_FALSE(bStartingInWait);
    EXPECT_FALSE(bSecondLogin);
    EXPECT_TRUE(bPlain);
    EXPECT_FALSE(m_flags->m_bLoginWaiting);

    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    EXPECT_EQ(1, rig.Registry()->CountByName(kXcm));
    EXPECT_EQ(1, rig.Registry()->CountByName(kClock));
    EXPECT_EQ(0, rig.Registry()->CountByName(kWeather));
    bool found = false;
    // The XCM start was called with the id from before the login, so finding the new one shows
    // that it was read again after the wait. Both containers are searched because their report
    // order is not fixed.
    for (int id : rig.StartedIds())
        found = found || rig.HasLog(id, std::string("start cmd=name:XCM위젯/id:") + kXcmGuid + "/myid:새아이디");
    EXPECT_TRUE(found);
}

TEST_F(ContainerTest, NothingStartsWhenTheWaitEndsBadly)
{
    ContainerHarness rig("container_login_fail");
    struct Case {
        const char* what;
        std::function<void()> onLogin;
        int quitCode;  // -1: no WM_QUIT expected
        bool dropStrip;
    } cases[] = {
        {"failed login", [] { SignalLoginEvent(); }, -1, false},
        {"quit in the wait", [] { PostQuitMessage(5); }, 5, false},
        {"strip gone",
         [&] {
             // The login succeeds here, so the missing strip is what has to stop the start. This
             // case must stay last: after Drop, m_flags.Get() is null and another round would call
             // AddRef on it.
             m_flags.Drop();
             RecordPortalLogin("늦은사용자");
             SignalLoginEvent();
         },
         -1, true},
    };
    for (Case& c : cases) {
        // Each case must begin logged out, or the starter would have no reason to ask for a login.
        ClearPortalLogin();
        g_onLogin = c.onLogin;
        CWidgetStartFlags* pFlags = m_flags.Get();
        pFlags->AddRef();  // the test reads the flags after the strip went
        CWidgetStarter starter(rig.AppDir().c_str(), PostLogin);
        pFlags->m_bStarting = TRUE;
        EXPECT_FALSE(starter.ExcuteWidget(pFlags, kXcm, kXcmGuid, TRUE, "")) << c.what;
        EXPECT_FALSE(pFlags->m_bLoginWaiting) << c.what;
        if (!c.dropStrip) {
            EXPECT_FALSE(pFlags->m_bStarting) << c.what;
        }
        pFlags->Release();
        MSG msg;
        // The starter's loop has to pass a quit on to the outer loop. It is taken off the queue
        // here, since a leftover WM_QUIT would disturb later message loops.
        const bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        EXPECT_EQ(c.quitCode >= 0, quit) << c.what;
        if (quit) {
            EXPECT_EQ((WPARAM)c.quitCode, msg.wParam);
        }
    }
    // No log file means that no container ran in any of the three cases.
    EXPECT_FALSE(testsupport::FileExists(rig.LogPath()));
}

TEST_F(ContainerTest, AWidgetThatCannotBeStartedClearsTheStartingFlag)
{
    ContainerHarness rig("container_refused");
    const std::string empty = testsupport::ScratchDir("container_missing") + "\\";
    // The last identifier holds quotes and a space, which could break up the argument on the
    // container's command line.
    struct Case {
        std::string appDir;
        const char* name;
        const char* identifier;
    } cases[] = {
        {empty, kClock, ""},                         // no container program there
        {rig.AppDir(), "시계위젯/myid:관리자", ""},  // a name that forges a field
        {rig.AppDir(), kClock, "\"a\" b"},
    };
    for (const Case& c : cases) {
        CWidgetStarter starter(c.appDir.c_str(), PostLogin);
        m_flags->m_bStarting = TRUE;
        EXPECT_FALSE(starter.ExcuteWidget(m_flags.Get(), c.name, c.identifier, FALSE, "")) << c.name;
        // No container will report, so the starter itself must clear the flag or the strip would
        // stay busy.
        EXPECT_FALSE(m_flags->m_bStarting) << c.name;
    }
    EXPECT_FALSE(testsupport::FileExists(rig.LogPath()));
}

TEST_F(ContainerTest, MalformedAndForeignReportsAreRefused)
{
    ContainerHarness rig("container_malformed");
    {
        ScopedEnv bad("PERCHBOX_MALFORMED", "short,long,kind,closeempty,closelong,noterm,closeunterminated");
        ASSERT_TRUE(Start(rig, kClock, FALSE));
    }
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    // Seven malformed reports and the ordinary start make eight: five refused and three accepted.
    // Two of the accepted ones left a record.
    EXPECT_EQ(5, rig.Refused());
    EXPECT_EQ(3, rig.Accepted());
    EXPECT_EQ(1, rig.Registry()->CountByName(kClock));
    // The name that filled its field is ended inside it.
    int noterm = 0;
    // The record with the unterminated name is told from the real one by its negative id.
    for (int id : rig.StartedIds())
        if (id < 0) noterm = id;
    ASSERT_NE(nullptr, rig.RecordOf(noterm));
    // The last byte of the field goes to the terminator, so the name is one shorter than the
    // field.
    EXPECT_EQ(RUNNING_WIDGET_NAME_SIZE - 1, (int)strlen(rig.RecordOf(noterm)->szWidgetName));

    // A window of another program is no container.
    RUNNING_WIDGET_INFO forged = {};
    forged.nWidgetID = 99;
    lstrcpyA(forged.szWidgetName, kClock);
    testsupport::RecordingWindow stranger;
    // Kind and size are right, so the refusal rests on the sender's window. SendMessageA returns
    // after the bar has handled the report, and the counts can be read without waiting.
    COPYDATASTRUCT cds = {CONTAINER_REPORT_STARTED, sizeof(forged), &forged};
    SendMessageA(rig.Bar(), WM_COPYDATA, (WPARAM)stranger.Hwnd(), (LPARAM)&cds);
    EXPECT_EQ(6, rig.Refused());
    EXPECT_EQ(2, rig.Registry()->GetCount());
}

TEST_F(ContainerTest, NewWidgetStartsAnotherContainerAndCloseAllEndsBoth)
{
    ContainerHarness rig("container_new");
    ASSERT_TRUE(Start(rig, kClock, FALSE));
    ASSERT_TRUE(rig.WaitForRecords(1, kWait));
    const RUNNING_WIDGET_INFO* p = rig.RecordOf(rig.StartedIds()[0]);
    ASSERT_NE(nullptr, p);
    PostMessageA(WidgetWindowOf(*p), WM_COMMAND, ID_WIDGET_NEW, 0);
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    EXPECT_EQ(2, rig.Registry()->CountByName(kClock));
    EXPECT_NE(rig.StartedIds()[0], rig.StartedIds()[1]);

    p = rig.RecordOf(rig.StartedIds()[1]);
    ASSERT_NE(nullptr, p);
    // Sent to the second clock's window, so the first one ending shows that the command reaches
    // beyond its own container.
    PostMessageA(WidgetWindowOf(*p), WM_COMMAND, ID_WIDGET_CLOSEALL, 0);
    ASSERT_TRUE(rig.WaitForRecords(0, kWait));
    EXPECT_TRUE(rig.WaitForContainersToEnd(kWait));
}

TEST_F(ContainerTest, CommandsAndShowingReachTheContainersWindows)
{
    ContainerHarness rig("container_commands");
    ASSERT_TRUE(Start(rig, kXcm, FALSE, kXcmGuid));
    ASSERT_TRUE(Start(rig, kWeather, FALSE));
    ASSERT_TRUE(rig.WaitForRecords(2, kWait));
    int xcm = 0, weather = 0;
    // The conditional picks which variable receives the id, so the report order does not matter.
    for (int id : rig.StartedIds()) (strcmp(rig.RecordOf(id)->szWidgetName, kXcm) == 0 ? xcm : weather) = id;
    EXPECT_EQ(1, rig.Registry()->RefreshXcmWidgets());
    EXPECT_TRUE(rig.Registry()->OpenWidgetSettings(rig.RecordOf(weather)->nMenuID));
    EXPECT_TRUE(rig.WaitForLog(xcm, "widget command 8102", kWait));
    EXPECT_TRUE(rig.WaitForLog(weather, "widget command 8006", kWait));
    // The refresh was sent before the settings command. Since the weather widget has logged the
    // later one, a refresh sent to it would be in the log by now.
    EXPECT_FALSE(rig.HasLog(weather, "widget command 8102"));

    EXPECT_EQ(2, rig.Registry()->ShowAll(FALSE));
    // The window belongs to another process, so the change is waited for rather than read at once.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(WidgetWindowOf(*rig.RecordOf(xcm))); }, kWait));
    EXPECT_TRUE(rig.Registry()->ShowByMenuId(rig.RecordOf(xcm)->nMenuID, TRUE));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(WidgetWindowOf(*rig.RecordOf(xcm))) != FALSE; }, kWait));

    // The monitor thread's walk with the shell's own taskbar object.
    std::thread monitor([&] {
        for (int i = 0; i < 3; ++i) rig.Registry()->HideTaskbarButtons();
        rig.Registry()->EndTaskbarThread();
    });
    // Joined before the harness goes, because the thread uses its registry.
    monitor.join();
}

}  // namespace
