// The client against the stand-in connection manager XCM.exe, across the
// process boundary: requests recorded by the stand-in, answers and events
// coming back through the owner window's relay, refused senders, hostile
// bytes from the manager's own window, a hung manager and the manager's exit.
// Built once per variant.
#include "TellholdClient.h"
#include "XCSMSettings.h"
#include "XCSMTestSupport.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>

using xcsmtest::Bytes;
using xcsmtest::Msg;
using xcsmtest::Owner;

namespace {

const ULONG_PTR kCommandId = 0x5843;

// The whole file is read again on every poll. A file that does not exist yet reads as empty, so
// waiting may begin before the manager has recorded anything.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path.c_str(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Gives each test its own manager process, with the registry naming that program as the configured
// manager. The process is stopped in TearDown, before the members are destroyed and the registry
// tree goes with them.
class XcmPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder named after the test keeps one test's requests and log lines out of another's
        // searches.
        m_dir = testsupport::ScratchDir(std::string("xcm-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_record = m_dir + "\\requests.txt";
        m_log = m_dir + "\\tellhold.txt";
        SetEnvironmentVariableA("TELLHOLD_LOG", m_log.c_str());
        // The relay checks a sender's program against this value, so it has to be in place before
        // the first message arrives.
        ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, XCSM_APPINFO_KEY, "path",
                                                testsupport::BinDir() + "\\XCM.exe", REG_MULTI_SZ));
        // The window is looked up by class alone, so a manager already running could be mistaken
        // for the one started below.
        ASSERT_EQ(nullptr, FindWindowA(XCSM_WINDOW_CLASS, nullptr)) << "another manager is running";
        ASSERT_TRUE(m_xcm.Start("XCM.exe", "\"record:" + m_record + "\""));
        m_manager = testsupport::WaitForWindow(XCSM_WINDOW_CLASS, nullptr, 10000);
        ASSERT_NE(nullptr, m_manager);
    }
    void TearDown() override
    {
        m_xcm.Stop(2000);
        SetEnvironmentVariableA("TELLHOLD_LOG", nullptr);
    }

    void Command(const std::string& text)
    {
        COPYDATASTRUCT cds = {kCommandId, (DWORD)text.size(), (void*)text.data()};
        SendMessageA(m_manager, WM_COPYDATA, 0, (LPARAM)&cds);
    }
    bool WaitRecorded(const std::string& needle, DWORD ms = 5000)
    {
        // Pumping instead of sleeping lets the owner window, which lives on this thread, receive
        // answers during the wait.
        return testsupport::PumpUntil([&] { return ReadFile(m_record).find(needle) != std::string::npos; }, ms);
    }

    testsupport::ScopedRegistryTree m_appInfo{HKEY_LOCAL_MACHINE, XCSM_APPINFO_KEY};
    testsupport::PeerProcess m_xcm;
    HWND m_manager = nullptr;
    std::string m_dir, m_record, m_log;
};

}  // namespace

TEST_F(XcmPeer, FullConversationThenTheManagerExits)
{
    Owner owner;
    CXCSMManager& client = owner.Client();

    client.XCSM_RegisterApp(m_manager);
    // Answers come back as window messages, so each request is followed by a pumped wait for its
    // effect on the client before the next one is made.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_REGISTERED) != 0; }, 5000));
#ifdef NAVREL_WIDGET_LIBRARY
    // The recorded size follows the service id: IM_WIDGET is two characters longer than IM_GBAR,
    // hence 63 bytes here and 61 in the other build.
    EXPECT_TRUE(WaitRecorded("REGSVC|svcid=IM_WIDGET|svckey=tobmun|bytes=63"));
    EXPECT_EQ(std::vector<std::string>{"등록 성공"}, owner.texts);
#else
    EXPECT_TRUE(WaitRecorded("REGSVC|svcid=IM_GBAR|svckey=tobmun|bytes=61"));
#endif

    client.XCSM_RequestNetworkState(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_CONNECTED) != 0; }, 5000));
    client.XCSM_RequestRSSI(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return client.m_nRSSI == 4; }, 5000));
    client.XCSM_RequestTickCount(m_manager);
    // 0xFFFFFFFF stands for no answer yet, so any other value shows that the reply was decoded.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return client.m_dwXcmTickCount != 0xFFFFFFFF; }, 5000));
    EXPECT_TRUE(WaitRecorded("GET_NETWORK_TICKCOUNT|bytes="));

#ifdef NAVREL_WIDGET_LIBRARY
    // In this build the credentials arrive on the manager's initiative, while the other build asks
    // for them with XCSM_RequestAuth. Both must end with the same C cookie.
    Command("reauthuser");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_AUTHENTICATED) != 0; }, 5000));
    EXPECT_STREQ("stand-in-user", client.m_szId);
    EXPECT_STREQ("stand-in-secret", client.m_szPassword);
    EXPECT_STREQ("M+stand/in=", client.m_szMCookie);
#else
    client.XCSM_RequestAuth(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_AUTHENTICATED) != 0; }, 5000));
    EXPECT_TRUE(WaitRecorded("GETAUTH|connect=1|bytes=39"));
    EXPECT_STREQ("MPISPISstandpispisinpIsPiS", client.m_szMCookie);
    Command("reauthuser");
    // No flag is left to wait for here, so a fixed pause gives the event time to arrive; the log
    // check at the end looks for it.
    testsupport::PumpFor(200);
#endif
    EXPECT_STREQ("C-stand-in", client.m_szCCookie);

    // An unsolicited event: the connection drops.
    owner.ClearRecords();
    Command("set state 0");
    Command("event NETWORK_CONNECTION i:connected=0 s:rcode=7");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_CONNECTED) == 0; }, 5000));
    // The state bit can clear before the posted notification is dispatched, so the queue gets a
    // little longer.
    testsupport::PumpFor(50);
#ifdef NAVREL_WIDGET_LIBRARY
    // The builds report the drop differently: this one posts code 2 with the whole state word, the
    // other posts XCSM_EVENT_NETWORK_CHANGED with 0.
    EXPECT_EQ((std::vector<std::pair<int, long>>{{2, (long)client.m_dwState}}), owner.posts);
#else
    EXPECT_EQ((std::vector<std::pair<int, long>>{{XCSM_EVENT_NETWORK_CHANGED, 0}}), owner.posts);
    client.XCSM_ChangeNetworkState(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_CONNECTED) != 0; }, 5000));
#endif

    // The manager ends: it says so, and the process is gone.
    Command("exit");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return client.m_dwState == 0; }, 5000));
    EXPECT_EQ(0, m_xcm.Wait(5000));
    // A refusal anywhere above would mean that a genuine message of the manager had been turned
    // away.
    EXPECT_EQ(0, owner.Relay().GetRefusedCount());

    // No secret of the whole conversation reached the log, though the log
    // saw the conversation.
    std::string log = ReadFile(m_log);
    EXPECT_NE(std::string::npos, log.find("XCSM_RegisterApp")) << "the stand-in log got nothing";
    EXPECT_NE(std::string::npos, log.find("REAUTH_USER"));
    // The search is case-sensitive, so the cookie's upper-case and lower-case parts are listed
    // separately. Short fragments also catch a value that was logged only in part.
    for (const char* secret : {"tobmun", "stand-in-user", "stand-in-secret", "M+stand", "MPISPIS", "C-stand-in",
                               "pispis", "ccookie", "mcookie"}) {
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
    }
}

TEST_F(XcmPeer, RefusesWhatDoesNotComeFromTheManager)
{
    Owner owner;
    CXCSMManager& client = owner.Client();
    client.XCSM_RegisterApp(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_REGISTERED) != 0; }, 5000));
    // Lets late traffic from the registration drain first, so that it is not counted after the
    // records are cleared.
    testsupport::PumpFor(100);
    owner.ClearRecords();
    // The counter runs for the relay's whole life and ClearRecords does not reset it, so the
    // checks compare against a starting value.
    LONG refusedBefore = owner.Relay().GetRefusedCount();

    // If taken, this event sets the client's state to 0, as the last step shows. A state that
    // stays non-zero therefore proves the refusal.
    Bytes event = Msg("notify", "XCSM_CLOSED").bytes();
    // The sender is simply the wParam, so the test can claim any window, including the manager's,
    // without the manager taking part.
    auto send = [&](HWND sender, ULONG_PTR kind, const Bytes& data) {
        COPYDATASTRUCT cds = {kind, (DWORD)data.size(), data.empty() ? nullptr : (void*)data.data()};
        SendMessageA(owner.Hwnd(), WM_COPYDATA, (WPARAM)sender, (LPARAM)&cds);
    };
    testsupport::RecordingWindow stranger("XcsmStranger");
    send(stranger.Hwnd(), XCSM_COPYDATA_ID, event);  // not the manager's window
    send(nullptr, XCSM_COPYDATA_ID, event);
    send(m_manager, 0x402, event);               // another kind
    send(m_manager, XCSM_COPYDATA_ID, Bytes());  // no data
    // A count from the manager's own window so large that the copy's size
    // would wrap: refused before anything is allocated or copied.
    COPYDATASTRUCT huge = {XCSM_COPYDATA_ID, 0xFFFFFFFF, (void*)event.data()};
    // Called directly, so the false size reaches the relay without the system handling the
    // message. A refused message still returns TRUE.
    EXPECT_TRUE(owner.Relay().OnCopyData(m_manager, &huge, FALSE));
    testsupport::PumpFor(100);
    EXPECT_EQ(0, owner.dataEvents);
    // Four messages went through the window and one straight to the relay, which makes five.
    EXPECT_EQ(refusedBefore + 5, owner.Relay().GetRefusedCount());
    EXPECT_NE(0u, client.m_dwState);

    // While the owner is being destroyed nothing is taken, even from the manager.
    owner.closing = TRUE;
    Command("event XCSM_CLOSED");
    // Nothing is expected to happen, so the wait has no condition and simply gives a wrongly
    // accepted event time to show.
    testsupport::PumpFor(300);
    EXPECT_EQ(0, owner.dataEvents);
    EXPECT_NE(0u, client.m_dwState);
    owner.closing = FALSE;

    // The manager's window in a process that does not run the configured
    // manager program is not trusted either.
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, XCSM_APPINFO_KEY, "path",
                                            "C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe", REG_MULTI_SZ));
    LONG before = owner.Relay().GetRefusedCount();
    Command("event XCSM_CLOSED");
    // A refusal changes nothing in the client, so the counter is the signal that the event has
    // arrived.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return owner.Relay().GetRefusedCount() > before; }, 5000));
    EXPECT_EQ(0, owner.dataEvents);
    EXPECT_NE(0u, client.m_dwState);
    std::string log = ReadFile(m_log);
    EXPECT_NE(std::string::npos, log.find("OnCopyData - refused|sender"));

    // Configured again: the same event is taken.
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, XCSM_APPINFO_KEY, "path",
                                            testsupport::BinDir() + "\\XCM.exe", REG_MULTI_SZ));
    Command("event XCSM_CLOSED");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return client.m_dwState == 0; }, 5000));
    // Exactly one since the records were cleared: none of the refused attempts was passed on late.
    EXPECT_EQ(1, owner.dataEvents);
}

// Hostile bytes from the trusted window itself: relayed, then refused by the
// decoder without a trace in the client's state.
TEST_F(XcmPeer, HostileBytesFromTheManagerChangeNothing)
{
    Owner owner;
    CXCSMManager& client = owner.Client();
    client.XCSM_RegisterApp(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_REGISTERED) != 0; }, 5000));
    testsupport::PumpFor(100);
    owner.ClearRecords();
    // A known starting level, different from the 9 sent at the end, makes that last message
    // recognisable.
    client.m_nRSSI = 4;

    Bytes rssi = Msg("inform", "GET_RSSI").Int("result", 1).Int("rssi", 9).bytes();
    const char* hostile[] = {
        "00",
        "000007696E666F726D",
        "0000FF696E666F726D0003000000",
        "000007696E666F726D00037FFFFFFF4745545F52535349",
        "000007696E666F726D0003000000094745545F5253534900000772737369000200000004",
        "000007696E666F726D0009000000094745545F5253534900",
        "000007696E666F726D0003000000094745545F525353494141",
    };
    for (const char* h : hostile) Command(std::string("raw ") + h);
    // Int writes a length of 4 and then four value bytes. Dropping the last two leaves a message
    // that promises more than it holds.
    Bytes cut(rssi.begin(), rssi.end() - 2);
    Command("raw " + xcsmtest::ToHex(cut));
    // A well-formed message last, so the test knows when all have arrived.
    Command("raw " + xcsmtest::ToHex(rssi));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return client.m_nRSSI == 9; }, 5000));
    // Relaying is counted before decoding: seven hostile rows, the cut message and the good one
    // make nine. Only the good one leads to a notification.
    EXPECT_EQ(9, owner.dataEvents);
    EXPECT_EQ((std::vector<std::pair<int, long>>{{XCSM_EVENT_RSSI, 9}}), owner.posts);
    EXPECT_EQ((DWORD)XCSM_STATE_REGISTERED, client.m_dwState);
}

#ifndef NAVREL_WIDGET_LIBRARY
TEST_F(XcmPeer, AHungManagerDoesNotHangTheCaller)
{
    Owner owner;
    // The hang of 20 seconds is longer than the 15 allowed below, so a caller that waited it out
    // would fail the test.
    Command("set hang 20000");
    DWORD start = GetTickCount();
    EXPECT_TRUE(owner.Client().XCSM_RequestRSSI(m_manager));
    DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 15000u) << "the request waited for the hung manager";
}

// The manager's own end: the signal level becomes unknown and the user is
// told with a modal box, which the test answers from another thread.
TEST_F(XcmPeer, ManagerClosedShowsTheBox)
{
    Owner owner;
    CXCSMManager& client = owner.Client();
    client.XCSM_RegisterApp(m_manager);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return (client.m_dwState & XCSM_STATE_REGISTERED) != 0; }, 5000));
    client.m_nRSSI = 3;

    // The box runs its own message loop inside the pumping call, so this thread cannot answer it.
    // The helper looks for it every 50 ms, and the stop event ends the search if no box appears.
    struct Closer {
        char text[256] = {};
        char title[256] = {};
        HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        static DWORD WINAPI Run(LPVOID p)
        {
            Closer* self = static_cast<Closer*>(p);
            DWORD me = GetCurrentProcessId();
            while (WaitForSingleObject(self->stop, 50) == WAIT_TIMEOUT) {
                HWND box = FindWindowA("#32770", nullptr);
                DWORD pid = 0;
                if (box) GetWindowThreadProcessId(box, &pid);
                // Any program may own a dialog of this class, so a window of another process is
                // left alone and the search goes on.
                if (!box || pid != me) continue;
                // The title is read before the text because the waiting test takes a non-empty
                // text as the sign that the box was answered.
                GetWindowTextA(box, self->title, sizeof(self->title));
                GetDlgItemTextA(box, 0xFFFF, self->text, sizeof(self->text));
                // Posting the OK command lets the helper finish without waiting for the box's
                // thread.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                break;
            }
            return 0;
        }
    } closer;
    HANDLE thread = CreateThread(nullptr, 0, Closer::Run, &closer, 0, nullptr);
    Command("event XCM_CLOSED");
    bool answered = testsupport::PumpUntil([&] { return closer.text[0] != 0 && client.m_nRSSI == -2; }, 8000);
    // The helper uses closer, which lives on this stack, so it is stopped and waited for before
    // the assertion that could leave the function.
    SetEvent(closer.stop);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(closer.stop);
    ASSERT_TRUE(answered);
    EXPECT_STREQ("XCM 종료", closer.text);
    EXPECT_STREQ("Tarvo NAVREL Launcher", closer.title);
    testsupport::PumpFor(50);
    bool sawRssi = false;
    // Other notifications may have been posted too, so the unknown level, -2, is searched for
    // rather than expected at a fixed place.
    for (const auto& p : owner.posts) sawRssi = sawRssi || (p.first == XCSM_EVENT_RSSI && p.second == -2);
    EXPECT_TRUE(sawRssi);
}
#endif
