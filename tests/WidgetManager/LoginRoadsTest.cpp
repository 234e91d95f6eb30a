// Every road of a required login ends its attempt: the flow's own class with
// a real owner window, the real named events, the real registration thread
// and a window of the manager's class in this process that records what it
// is sent and answers only when a test says so.
#include <gtest/gtest.h>

#include "LauncherSettings.h"
#include "LoginFlow.h"
#include "LoginState.h"
#include "MainDlg.h"
#include "TestSupport.h"
#include "XCSMManager.h"

#include <functional>
#include <string>

using testsupport::PumpUntil;
using testsupport::RecordingWindow;

namespace {

const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";

BOOL AlwaysOnline()
{
    return TRUE;
}

// The flow's owner: a plain window that hands the flow its messages (the
// recording window of the support library keeps the system's own messages,
// WM_TIMER among them, to itself).
class OwnerWindow {
public:
    OwnerWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "LoginRoadsOwner";
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~OwnerWindow() { DestroyWindow(m_hWnd); }
    HWND Hwnd() const { return m_hWnd; }
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        OwnerWindow* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self && self->onMessage && (msg == WM_TIMER || msg >= WM_USER)) return self->onMessage(msg, wp, lp);
        return DefWindowProcA(h, msg, wp, lp);
    }
    HWND m_hWnd = nullptr;
};

class LoginRoads : public testing::Test {
protected:
    void SetUp() override
    {
        CLauncherSettings::DeleteInstance();
        m_launcherEvent = CreateEventA(nullptr, FALSE, FALSE, "LAUNCHER_EVENT");
        m_loginEvent = CreateEventA(nullptr, FALSE, FALSE, LOGIN_EVENT_NAME);
        ASSERT_NE(nullptr, m_launcherEvent);
        ASSERT_NE(nullptr, m_loginEvent);
        ASSERT_TRUE(m_ownerWnd.Attach(m_owner.Hwnd()));
        m_owner.onMessage = [this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            switch (msg) {
            case WM_START_LOGIN_THREAD:
                return m_flow.OnStartLoginThread(wp, lp);
            case WM_REQUEST_LOGIN:
                return m_flow.OnRequestLogin(wp, lp);
            case WM_TIMER:
                m_flow.OnTimer(wp);
                return 0;
            default:
                return 0;
            }
        };
        m_flow.SetClient(&m_client);
        m_flow.SetOnlineCheck(AlwaysOnline);
    }

    void TearDown() override
    {
        m_flow.StopLoginThread();
        m_flow.SetClient(nullptr);
        // Whatever the flow still posted is handled with nobody to start.
        m_flow.SetClosing();
        testsupport::PumpFor(50);
        m_ownerWnd.Detach();
        CloseHandle(m_launcherEvent);
        CloseHandle(m_loginEvent);
        CLauncherSettings::DeleteInstance();
        ClearPortalLogin();
    }

    // Registration requests the manager's window received so far.
    size_t Sent(const char* command) const
    {
        size_t n = 0;
        for (const RecordingWindow::Record& r : m_manager.Records()) {
            if (r.msg != WM_COPYDATA) continue;
            std::string bytes(r.copyData.begin(), r.copyData.end());
            if (bytes.find(command) != std::string::npos) ++n;
        }
        return n;
    }

    // A required attempt that waits for the manager's registration answer.
    void StartWaitingAttempt()
    {
        ASSERT_TRUE(m_flow.StartLogin(TRUE));
        ASSERT_TRUE(m_flow.IsLoginAttemptRunning());
        ASSERT_TRUE(PumpUntil([&] { return Sent("REGSVC") == 1; }, 10000));
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_loginEvent, 0));
    }

    bool AttemptEnds(DWORD ms)
    {
        return PumpUntil([&] { return WaitForSingleObject(m_loginEvent, 0) == WAIT_OBJECT_0; }, ms) &&
               !m_flow.IsLoginAttemptRunning();
    }

    testsupport::ScopedRegistryTree m_tree{HKEY_LOCAL_MACHINE, kManagerKey};
    HANDLE m_launcherEvent = nullptr;
    HANDLE m_loginEvent = nullptr;
    RecordingWindow m_manager{XCSM_WINDOW_CLASS};
    OwnerWindow m_owner;
    CWnd m_ownerWnd;
    CXCSMManager m_client{m_owner.Hwnd()};
    CLoginFlow m_flow{&m_ownerWnd};
};

// The manager asks for a new registration in the middle of an attempt.
TEST_F(LoginRoads, ReregistrationEndsTheAttempt)
{
    StartWaitingAttempt();
    m_flow.OnReregister();
    EXPECT_TRUE(AttemptEnds(2000));
    EXPECT_FALSE(m_flow.m_bLoginRequired);
}

// A connection is reported, but the manager's window is gone.
TEST_F(LoginRoads, ConnectedWithoutAManagerWindowEndsTheAttempt)
{
    StartWaitingAttempt();
    m_flow.OnConnected(nullptr, FALSE);
    // Network-only mode: no cookie, no dialog, logged out, attempt over.
    EXPECT_TRUE(AttemptEnds(5000));
    EXPECT_FALSE(g_bLoggedIn);
}

// The manager takes the authentication request and never answers it; the
// next required login is an attempt of its own, not a join.
TEST_F(LoginRoads, AnAuthenticationNeverAnsweredEndsTheAttempt)
{
    m_flow.SetAuthTimeout(300);
    StartWaitingAttempt();
    m_flow.OnConnected(m_manager.Hwnd(), FALSE);
    ASSERT_TRUE(PumpUntil([&] { return Sent("GETAUTH") == 1; }, 5000));
    EXPECT_TRUE(m_flow.IsAuthPending());
    EXPECT_TRUE(AttemptEnds(5000));
    EXPECT_FALSE(m_flow.IsAuthPending());
    EXPECT_FALSE(m_flow.m_bLoginRequired);

    m_flow.StopLoginThread();
    ASSERT_TRUE(m_flow.StartLogin(TRUE));
    EXPECT_TRUE(m_flow.IsLoginAttemptRunning());
    EXPECT_TRUE(m_flow.m_bLoginRequired);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_loginEvent, 0));
}

// An answer in time stops the clock: no late end of a later attempt.
TEST_F(LoginRoads, AnAnsweredAuthenticationStopsItsClock)
{
    m_flow.SetAuthTimeout(300);
    StartWaitingAttempt();
    m_flow.OnConnected(m_manager.Hwnd(), FALSE);
    m_flow.OnAuthResult(2);
    EXPECT_TRUE(AttemptEnds(2000));
    EXPECT_FALSE(m_flow.IsAuthPending());
}

// A start that joins after the authentication consumed the flag must not
// arm it again: the next connection would log the user out and in again.
TEST_F(LoginRoads, JoiningAfterTheAuthenticationLeavesTheFlagConsumed)
{
    StartWaitingAttempt();
    m_flow.OnConnected(m_manager.Hwnd(), FALSE);
    ASSERT_TRUE(m_flow.m_bLoginRequired);
    m_flow.OnAuthResult(1);
    ASSERT_FALSE(m_flow.m_bLoginRequired);
    EXPECT_TRUE(m_flow.StartLogin(TRUE));
    EXPECT_FALSE(m_flow.m_bLoginRequired);
    // The login the authentication asked for ends the attempt (no cookie
    // in network-only mode), for both starts.
    EXPECT_TRUE(AttemptEnds(5000));
    const size_t asked = Sent("GETAUTH");
    m_flow.OnConnected(m_manager.Hwnd(), FALSE);
    EXPECT_EQ(asked, Sent("GETAUTH"));
}

// A required start that arrives while a registration that was not required
// is finishing (its connection event may already be past) is served by a
// registration of its own.
TEST_F(LoginRoads, ARequiredStartDuringARegistrationIsNotLost)
{
    ASSERT_TRUE(m_flow.StartLogin(FALSE));
    ASSERT_TRUE(PumpUntil([&] { return Sent("REGSVC") == 1; }, 10000));
    // The manager confirms; the thread goes on to ask for the network state,
    // which this thread receives only when it pumps.
    m_client.m_dwState |= XCSM_STATE_REGISTERED;
    SetEvent(m_launcherEvent);
    ASSERT_TRUE(m_flow.StartLogin(TRUE));
    ASSERT_TRUE(PumpUntil([&] { return Sent("REGSVC") == 2; }, 15000));
    // The second registration is confirmed too; its connection asks for the
    // authentication the required start needs.
    SetEvent(m_launcherEvent);
    ASSERT_TRUE(PumpUntil([&] { return Sent("GET_NETWORK_STATE") >= 2; }, 15000));
    m_flow.OnConnected(m_manager.Hwnd(), FALSE);
    EXPECT_EQ(1u, Sent("GETAUTH"));
    m_flow.OnAuthResult(-1);
    EXPECT_TRUE(AttemptEnds(2000));
}

}  // namespace
