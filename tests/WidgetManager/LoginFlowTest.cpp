// The login flow end to end: the real launcher in the Wine prefix with the
// stand-in connection manager and the stand-in portal as real processes, the
// real registry, the named event a widget start waits on, the dialogs the
// user sees, and the log sink read after every road for secrets.
#include <gtest/gtest.h>

#include <string.h>

#include <list>
#include <set>

#include "LauncherHarness.h"
#include "LauncherSettings.h"
#include "LoginDialogsRes.h"
#include "MainDlg.h"
#include "WidgetManagerApp.h"
#include "LoginState.h"
#include "LoginTestUtil.h"
#include "WclOwners.h"

#include <tlhelp32.h>

using namespace launchertest;
using logintest::ClickControl;
using logintest::ControlText;
using logintest::DialogsWith;
using logintest::ElementText;
using logintest::Portal;
using logintest::SetControlText;
using testsupport::PumpUntil;
using testsupport::ScopedRegistryTree;

namespace {

const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";
const DWORD kStartMs = 30000;
const UINT kRequestLogin = WM_USER + 1002;
const DWORD kQuietMs = 500;
// The registration thread ends right after it signals; this bounds that step.
const DWORD kThreadEndMs = 500;
const char kConnectFailed[] = "접속에 실패했습니다. \n네트워크 상태를 확인해주세요.";

// The stand-in manager's authentication data; none of it may reach a log
// line, a title or a message. The client keeps the cookie "M+stand/in=" with
// its plus, slash and equals signs spelt out.
const char kStoredCookie[] = "MPISPISstandpispisinpIsPiS";
const char* const kSecrets[] = {"M+stand/in",      "MPISPIS",       "standpispis", "C-stand-in",
                                "stand-in-secret", "stand-in-user", "qelvorn",     "s3cret-pass",
                                "typed-pass",      "navrel-user",   "typed-user"};

std::set<DWORD> OwnThreads()
{
    std::set<DWORD> ids;
    CScopedHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snap.IsValid()) return ids;
    THREADENTRY32 te = {};
    te.dwSize = sizeof(te);
    for (BOOL ok = Thread32First(snap.Get(), &te); ok; ok = Thread32Next(snap.Get(), &te)) {
        if (te.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(te.th32ThreadID);
    }
    return ids;
}

// Waits until one of the threads that are not in 'before' ends, at most ms.
void WaitForANewThreadToEnd(const std::set<DWORD>& before, DWORD ms)
{
    std::list<CScopedHandle> born;
    std::vector<HANDLE> handles;
    for (DWORD id : OwnThreads()) {
        if (before.count(id)) continue;
        born.emplace_back(OpenThread(SYNCHRONIZE, FALSE, id));
        if (born.back().IsValid()) handles.push_back(born.back().Get());
    }
    if (!handles.empty() && handles.size() <= MAXIMUM_WAIT_OBJECTS) {
        WaitForMultipleObjects((DWORD)handles.size(), handles.data(), FALSE, ms);
    }
}

std::string PercentEncoded(const std::string& text)
{
    std::string out;
    char b[4];
    for (unsigned char c : text) {
        sprintf(b, "%%%02X", c);
        out += b;
    }
    return out;
}

struct WindowTexts {
    DWORD pid;
    std::vector<std::string> texts;
};

BOOL CALLBACK CollectChildText(HWND h, LPARAM lp)
{
    reinterpret_cast<WindowTexts*>(lp)->texts.push_back(logintest::WindowTextOf(h));
    return TRUE;
}

BOOL CALLBACK CollectTopText(HWND h, LPARAM lp)
{
    WindowTexts* w = reinterpret_cast<WindowTexts*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != w->pid) return TRUE;
    w->texts.push_back(logintest::WindowTextOf(h));
    // Edit controls hold what was typed on purpose; their text is not shown as a title.
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof(cls));
    if (strcmp(cls, "#32770") == 0 && !GetDlgItem(h, IDC_LOGIN_ID)) EnumChildWindows(h, CollectChildText, lp);
    return TRUE;
}

class LoginFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLauncherSettings::DeleteInstance();
        ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "127.0.0.1", REG_MULTI_SZ));
        // The launcher's end removes the folder; the containers make it again.
        CreateDirectoryA((std::string(kAppDir) + "ExecutingWidgets").c_str(), nullptr);
        // A running connection-status widget makes the start-up login required.
        m_widgetFile = std::string(kAppDir) + "ExecutingWidgets\\XCM위젯_login.dat";
        ASSERT_TRUE(WriteFileText(m_widgetFile, "login"));
        m_logPath = scratch.Path("tellhold.log");
        SetEnvironmentVariableA("TELLHOLD_LOG", m_logPath.c_str());
        m_event = CreateEventA(nullptr, FALSE, FALSE, "LOGIN_EVENT");
        ASSERT_NE(nullptr, m_event);
        m_portalDir = testsupport::ScratchDir("login-portal");
    }

    void TearDown() override
    {
        // Any message still up goes first, so the bar can close.
        for (HWND h : DialogsWith(launcher.Pid(), IDC_POPUP_TEXT)) PostMessageA(h, WM_COMMAND, IDC_DLG_CLOSE, 0);
        for (HWND h : DialogsWith(launcher.Pid(), IDC_LOGIN_ID)) PostMessageA(h, WM_COMMAND, IDC_DLG_CLOSE, 0);
        if (launcher.IsRunning()) {
            EXPECT_TRUE(launcher.Close(20000));
        }
        manager.Process().Stop();
        portal.Stop();
        DeleteFileA(m_widgetFile.c_str());
        SetEnvironmentVariableA("TELLHOLD_LOG", nullptr);
        CloseHandle(m_event);
        CLauncherSettings::DeleteInstance();
        EXPECT_EQ("", ReadFileText(m_fatalLog)) << "the launcher raised fatal exceptions";
    }

    void Settings(DWORD onlyNavrel, DWORD autoLogin, const char* id, const char* password)
    {
        CLauncherSettings* s = CLauncherSettings::Instance();
        ASSERT_NE(nullptr, s);
        s->m_bOnlyNavrel = onlyNavrel;
        s->m_bAutoLogin = autoLogin;
        s->m_bSaving = id[0] ? 1 : 0;
        strcpy(s->m_szId, id);
        strcpy(s->m_szPassword, password);
        ASSERT_TRUE(s->Save());
        CLauncherSettings::DeleteInstance();
    }

    void Start(const std::string& managerArgs)
    {
        ASSERT_TRUE(manager.Start(scratch.ManagerLog(), managerArgs));
        m_fatalLog = scratch.Path("fatal.log");
        ASSERT_TRUE(launcher.StartGuarded("res:0", m_fatalLog));
        ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    }

    bool WaitForLoginEvent(DWORD ms)
    {
        return PumpUntil([&] { return WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0; }, ms);
    }

    HWND WaitForMessage(DWORD ms)
    {
        HWND found = nullptr;
        PumpUntil(
            [&] {
                std::vector<HWND> all = DialogsWith(launcher.Pid(), IDC_POPUP_TEXT);
                if (!all.empty()) found = all.front();
                return found != nullptr;
            },
            ms);
        return found;
    }

    // Closes a message with its OK button and waits until it is gone.
    void Dismiss(HWND msg)
    {
        ClickControl(msg, IDC_DLG_OK);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(msg); }, 5000));
    }

    void ExpectNoSecretsShownOrLogged()
    {
        std::string log = ReadFileText(m_logPath);
        EXPECT_NE(std::string::npos, log.find("ExitThread")) << "the log sink was not used";
        WindowTexts w = {launcher.Pid(), {}};
        EnumWindows(CollectTopText, reinterpret_cast<LPARAM>(&w));
        for (const char* secret : kSecrets) {
            SCOPED_TRACE(secret);
            EXPECT_EQ(std::string::npos, log.find(secret));
            for (const std::string& t : w.texts) EXPECT_EQ(std::string::npos, t.find(secret)) << t;
        }
    }

    bool BarLogin(const char* line, DWORD ms) { return WaitForLine(scratch.BarTrace(), line, ms); }

    Scratch scratch{"login-flow"};
    ScopedRegistryTree tree{HKEY_LOCAL_MACHINE, kManagerKey};
    Manager manager;
    Launcher launcher;
    Portal portal;
    std::string m_widgetFile;
    std::string m_logPath;
    std::string m_fatalLog;
    std::string m_portalDir;
    HANDLE m_event = nullptr;
};

}  // namespace

TEST(LoginState, UserIdIsCutToItsLengthAtACharacterBoundary)
{
    std::string korean;
    for (int i = 0; i < 75; ++i) korean += "가";
    struct Case {
        std::string id;
        size_t stored;
    };
    const Case cases[] = {
        {std::string(150, 'a'), 99}, {"a" + korean, 99},  // 1 + 2 * 49 bytes: the 50th character would not fit
        {"ab" + korean, 98},                              // the byte after 98 starts a character that would be cut
        {"navrel-user", 11},         {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RecordPortalLogin(c.id.c_str());
        EXPECT_TRUE(g_bLoggedIn);
        EXPECT_EQ(c.stored, strlen(g_szPortalUserId));
        EXPECT_EQ(c.id.substr(0, c.stored), std::string(g_szPortalUserId));
        EXPECT_STREQ(g_szPortalUserId, GetPortalUserId());
    }
    ClearPortalLogin();
    EXPECT_FALSE(g_bLoggedIn);
    EXPECT_STREQ("", g_szPortalUserId);
}

// Network-only mode (the default) with the manager's cookie: the cookie
// login with the fixed account and no dialog.
TEST_F(LoginFlowTest, CookieFromTheManagerLogsInWithoutADialog)
{
    ASSERT_TRUE(portal.Start(m_portalDir));
    Start("");
    ASSERT_TRUE(WaitForLoginEvent(30000));
    EXPECT_TRUE(BarLogin("SetLoginState 1 1", 5000));
    std::vector<std::string> bodies = portal.LoginBodies();
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("PULL_REQ_LOGIN", ElementText(bodies[0], "MsgType"));
    EXPECT_EQ("qelvorn", ElementText(bodies[0], "Id"));
    EXPECT_EQ(kStoredCookie, ElementText(bodies[0], "EncryptedCookie"));
    EXPECT_EQ(std::string::npos, bodies[0].find("<Password>"));
    EXPECT_TRUE(HasLine(scratch.ManagerLog(), "GETAUTH"));
    EXPECT_TRUE(DialogsWith(launcher.Pid(), IDC_LOGIN_ID).empty());
    EXPECT_TRUE(DialogsWith(launcher.Pid(), IDC_POPUP_TEXT).empty());
    ExpectNoSecretsShownOrLogged();
}

// Network-only mode without a cookie: logged out, no dialog, no request,
// and still the attempt's end for a waiting widget start.
TEST_F(LoginFlowTest, NetworkOnlyWithoutACookieStaysLoggedOutAndEndsTheAttempt)
{
    ASSERT_TRUE(portal.Start(m_portalDir));
    Start("mcookie:");
    ASSERT_TRUE(WaitForLoginEvent(30000));
    EXPECT_TRUE(HasLine(scratch.ManagerLog(), "GETAUTH"));
    // A request, had one gone out, would be at the portal before the attempt's end.
    EXPECT_TRUE(BarLogin("SetLoginState 0 0", 5000));
    EXPECT_TRUE(portal.LoginBodies().empty());
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "SetLoginState 1"));
    EXPECT_TRUE(DialogsWith(launcher.Pid(), IDC_LOGIN_ID).empty());
    EXPECT_TRUE(DialogsWith(launcher.Pid(), IDC_POPUP_TEXT).empty());
    ExpectNoSecretsShownOrLogged();
}

// The saved account with automatic login, network-only mode off, no cookie.
TEST_F(LoginFlowTest, SavedAccountLogsInAutomatically)
{
    Settings(0, 1, "navrel-user", "s3cret-pass");
    ASSERT_TRUE(portal.Start(m_portalDir));
    Start("mcookie:");
    ASSERT_TRUE(WaitForLoginEvent(30000));
    EXPECT_TRUE(BarLogin("SetLoginState 1 1", 5000));
    std::vector<std::string> bodies = portal.LoginBodies();
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("navrel-user", ElementText(bodies[0], "Id"));
    EXPECT_EQ("s3cret-pass", ElementText(bodies[0], "Password"));
    EXPECT_EQ(std::string::npos, bodies[0].find("EncryptedCookie"));
    EXPECT_TRUE(DialogsWith(launcher.Pid(), IDC_LOGIN_ID).empty());
    ExpectNoSecretsShownOrLogged();
}

// No saved account: the login dialog. A second request while it is open
// only ends the waiting; the typed account is sent and saved protected.
TEST_F(LoginFlowTest, LoginDialogSendsTheTypedAccount)
{
    Settings(0, 0, "", "");
    ASSERT_TRUE(portal.Start(m_portalDir));
    Start("mcookie:");
    HWND dlg = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::vector<HWND> all = DialogsWith(launcher.Pid(), IDC_LOGIN_ID);
            if (!all.empty()) dlg = all.front();
            return dlg != nullptr;
        },
        30000));
    EXPECT_NE(0, GetWindowLongA(dlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_event, 0));
    // The widget buttons react while the dialog is up.
    EXPECT_TRUE(HasLine(scratch.BarTrace(), "SetStripStarting 0"));

    HWND main = launcher.WaitForMain(5000);
    ASSERT_NE(nullptr, main);
    PostMessageA(main, kRequestLogin, 0, 0);
    EXPECT_TRUE(WaitForLoginEvent(10000));
    EXPECT_EQ(1u, DialogsWith(launcher.Pid(), IDC_LOGIN_ID).size());

    SetControlText(dlg, IDC_LOGIN_ID, "typed-user");
    SetControlText(dlg, IDC_LOGIN_PASSWORD, "typed-pass");
    SendMessageA(GetDlgItem(dlg, IDC_LOGIN_SAVE), BM_SETCHECK, BST_CHECKED, 0);
    ExpectNoSecretsShownOrLogged();
    ClickControl(dlg, IDC_DLG_OK);

    ASSERT_TRUE(WaitForLoginEvent(30000));
    EXPECT_TRUE(BarLogin("SetLoginState 1 1", 5000));
    std::vector<std::string> bodies = portal.LoginBodies();
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("typed-user", ElementText(bodies[0], "Id"));
    EXPECT_EQ("typed-pass", ElementText(bodies[0], "Password"));

    CLauncherSettings::DeleteInstance();
    CLauncherSettings* s = CLauncherSettings::Instance();
    EXPECT_STREQ("typed-user", s->m_szId);
    EXPECT_STREQ("typed-pass", s->m_szPassword);
    EXPECT_EQ(1u, s->m_bSaving);
    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, "Password", &type, &raw));
    EXPECT_EQ(std::string::npos, std::string(raw.begin(), raw.end()).find("typed-pass"));
    ExpectNoSecretsShownOrLogged();
}

// A refused login, an HTTP error and no answer: logged out, the attempt
// ended before the message, the message with the portal's or our text.
TEST_F(LoginFlowTest, FailuresEndTheAttemptFirstAndShowTheirText)
{
    const std::string refusedText = "아이디 또는 비밀번호가 일치하지 않습니다.";
    struct Case {
        const char* what;
        std::string mode;  // empty: no portal at all
        std::string shown;
    };
    const Case cases[] = {
        {"refused", "code=101&text=" + PercentEncoded(refusedText), refusedText},
        {"refused without text", "code=300&text=", kConnectFailed},
        {"http error", "status=500", kConnectFailed},
        {"dropped", "drop=1", kConnectFailed},
        {"no length", "length=none", kConnectFailed},
        {"no portal", "", kConnectFailed},
    };
    Settings(0, 1, "navrel-user", "s3cret-pass");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.mode.empty()) {
            ASSERT_TRUE(portal.Start(m_portalDir, c.mode));
        }
        // The previous launcher's end emptied and removed the widget folder.
        CreateDirectoryA((std::string(kAppDir) + "ExecutingWidgets").c_str(), nullptr);
        ASSERT_TRUE(WriteFileText(m_widgetFile, "login"));
        Start("mcookie:");
        HWND msg = WaitForMessage(30000);
        ASSERT_NE(nullptr, msg);
        // Set before the message came up: a waiting widget start is not held by it.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_event, 0));
        EXPECT_EQ(c.shown, ControlText(msg, IDC_POPUP_TEXT));
        EXPECT_EQ("Tarvo NAVREL Launcher", logintest::WindowTextOf(msg));
        EXPECT_TRUE(BarLogin("SetLoginState 0 1", 5000));
        EXPECT_FALSE(HasLine(scratch.BarTrace(), "SetLoginState 1"));
        ExpectNoSecretsShownOrLogged();
        Dismiss(msg);
        EXPECT_TRUE(launcher.Close(20000));
        manager.Process().Stop();
        portal.Stop();
        DeleteFileA(scratch.BarTrace().c_str());
    }
}

// A request that cannot be sent (no server address) still ends the attempt,
// quietly, and leaves the launcher logged out.
TEST_F(LoginFlowTest, UnsentRequestStillEndsTheAttempt)
{
    Settings(0, 1, "navrel-user", "s3cret-pass");
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "", REG_MULTI_SZ));
    ASSERT_TRUE(portal.Start(m_portalDir));
    Start("mcookie:");
    ASSERT_TRUE(WaitForLoginEvent(30000));
    EXPECT_TRUE(portal.LoginBodies().empty());
    // On the failure roads the message follows the attempt's end in the same
    // handler; a short watch is enough to see one come up.
    EXPECT_EQ(nullptr, WaitForMessage(kQuietMs));
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "SetLoginState 1"));
    ExpectNoSecretsShownOrLogged();
}

// The main window in this process, for what cannot be driven from outside:
// a second login start while the first is still on its way.
class MainDlgLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLauncherSettings::DeleteInstance();
        ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "127.0.0.1", REG_MULTI_SZ));
        m_event = CreateEventA(nullptr, FALSE, FALSE, "LOGIN_EVENT");
        ASSERT_NE(nullptr, m_event);
    }
    void TearDown() override
    {
        if (m_dlg) {
            m_dlg->DestroyWindow();
            delete m_dlg;
        }
        portal.Stop();
        CloseHandle(m_event);
        if (m_registered) CloseHandle(m_registered);
        CLauncherSettings::DeleteInstance();
        ClearPortalLogin();
    }

    void CreateMain()
    {
        ASSERT_TRUE(CWidgetManagerApp::RegisterMainWindowClass(GetModuleHandleA(nullptr)));
        // The registration thread sets this when it ends.
        m_registered = CreateEventA(nullptr, TRUE, FALSE, "LAUNCHER_EVENT");
        ASSERT_NE(nullptr, m_registered);
        const std::set<DWORD> before = OwnThreads();
        m_dlg = new CMainDlg;
        m_dlg->SetCommandLine("res:0");
        m_dlg->SetAppDir((testsupport::ScratchDir("login-main") + "\\").c_str());
        ASSERT_TRUE(m_dlg->Create(CMainDlg::IDD));
        ASSERT_TRUE(PumpUntil([&] { return m_dlg->GetBar() != nullptr; }, 15000));
        // The start-up's own (not required) registration finds no manager;
        // the tests start once it has ended. Its thread signals just before
        // it returns, and a start that arrives in between is not served (the
        // ending thread has read the request flag already), so its end too.
        ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(m_registered, 0) == WAIT_OBJECT_0; }, 15000));
        WaitForANewThreadToEnd(before, kThreadEndMs);
    }

    // How often the attempt's end was signalled: waits up to ms for the
    // first time, then for the attempt to wind down and for the messages it
    // posted to be handled; a second signal could only come from those.
    int EventSets(DWORD ms)
    {
        int n = 0;
        auto poll = [&] {
            if (WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0) ++n;
        };
        PumpUntil(
            [&] {
                poll();
                return n > 0;
            },
            ms);
        if (n == 0) return 0;
        PumpUntil(
            [&] {
                poll();
                return !m_dlg->IsLoginAttemptRunning();
            },
            ms);
        PumpUntil(
            [&] {
                poll();
                MSG msg;
                return !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            },
            2000);
        poll();
        return n;
    }

    Scratch scratch{"login-main"};
    ScopedRegistryTree tree{HKEY_LOCAL_MACHINE, kManagerKey};
    Portal portal;
    CMainDlg* m_dlg = nullptr;
    HANDLE m_event = nullptr;
    HANDLE m_registered = nullptr;
};

TEST_F(MainDlgLoginTest, ASecondStartJoinsTheRunningAttempt)
{
    {
        CLauncherSettings* s = CLauncherSettings::Instance();
        s->m_bOnlyNavrel = 0;
        s->m_bAutoLogin = 1;
        s->m_bSaving = 1;
        strcpy(s->m_szId, "navrel-user");
        strcpy(s->m_szPassword, "s3cret-pass");
        ASSERT_TRUE(s->Save());
    }
    // The portal takes its time, so the first attempt is still on its way.
    ASSERT_TRUE(portal.Start(testsupport::ScratchDir("login-main-portal"), "delay=2500"));
    CreateMain();

    // A set left from an earlier attempt does not end the new one.
    SetEvent(m_event);
    EXPECT_TRUE(m_dlg->StartLogin(TRUE));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_event, 0));
    EXPECT_TRUE(m_dlg->IsLoginAttemptRunning());
    // The portal has the first request and holds its answer back.
    ASSERT_TRUE(PumpUntil([&] { return portal.LoginBodies().size() == 1u; }, 8000));
    EXPECT_TRUE(m_dlg->IsLoginAttemptRunning());
    EXPECT_TRUE(m_dlg->StartLogin(TRUE));
    EXPECT_TRUE(m_dlg->StartLogin(FALSE));

    EXPECT_EQ(1, EventSets(8000));
    EXPECT_FALSE(m_dlg->IsLoginAttemptRunning());
    EXPECT_EQ(1u, portal.LoginBodies().size());
    EXPECT_TRUE(g_bLoggedIn);
    EXPECT_STREQ("navrel-user", g_szPortalUserId);
    CString id;
    int status = -1;
    m_dlg->GetLoginStatus(id, status);
    EXPECT_STREQ("navrel-user", id);
    // The stand-in manager has not authenticated this launcher: portal only.
    EXPECT_EQ(2, status);

    // Once it has ended, the next start is an attempt of its own.
    EXPECT_TRUE(m_dlg->StartLogin(TRUE));
    EXPECT_EQ(1, EventSets(8000));
    EXPECT_EQ(2u, portal.LoginBodies().size());
}

// In network-only mode without a cookie the attempt ends at once, logged
// out, and a waiting widget start is told so.
TEST_F(MainDlgLoginTest, NetworkOnlyRequestWithoutCookieLogsOutAndEndsTheAttempt)
{
    CreateMain();
    RecordPortalLogin("someone");
    EXPECT_TRUE(m_dlg->StartLogin(TRUE));
    EXPECT_EQ(1, EventSets(10000));
    EXPECT_FALSE(g_bLoggedIn);
    EXPECT_STREQ("", g_szPortalUserId);
    EXPECT_TRUE(DialogsWith(0, IDC_LOGIN_ID).empty());
    CString id;
    int status = -1;
    m_dlg->GetLoginStatus(id, status);
    EXPECT_EQ(0, status);
}
