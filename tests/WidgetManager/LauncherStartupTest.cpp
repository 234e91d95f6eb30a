// The launcher end to end: start-up, single instance, the settings gate, the
// relay of the manager's messages, the reactions to its events, hostile
// input and the shut-down order, with the real processes under Wine.
#include <gtest/gtest.h>

#include <algorithm>

#include "LauncherHarness.h"

using namespace launchertest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;

std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string s;
    char b[3];
    for (BYTE v : bytes) {
        sprintf(b, "%02x", v);
        s += b;
    }
    return s;
}

class LauncherTest : public ::testing::Test {
protected:
    // The launcher is started with "res:0" unless a test is about the update
    // check, so no updater runs.
    void StartManagerAndLauncher(const std::string& launcherArgs = "res:0")
    {
        ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
        ASSERT_TRUE(launcher.Start(launcherArgs));
        ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    }

    Scratch scratch{"launcher"};
    Manager manager;
    Launcher launcher;
};

TEST_F(LauncherTest, StartsHiddenRegistersWithTheManagerAndShowsTheBar)
{
    StartManagerAndLauncher();
    HWND main = launcher.WaitForMain(kStartMs);
    ASSERT_NE(nullptr, main);
    char title[64] = {};
    GetWindowTextA(main, title, sizeof(title));
    EXPECT_STREQ("MainDlg", title);
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_EQ(0, GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // The login thread registers; the state answer (connected) asks for the
    // connection's time and the signal, which reach the bar.
    EXPECT_TRUE(WaitForLine(scratch.ManagerLog(), "REGSVC|svcid=IM_GBAR|svckey=tobmun", 15000));
    EXPECT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_STATE", 15000));
    EXPECT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_TICKCOUNT", 15000));
    EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "SetRssiLevel 4 1", 15000));
    std::vector<std::string> bar = ReadLines(scratch.BarTrace());
    ASSERT_GE(bar.size(), 3u);
    EXPECT_EQ("CreateBar", bar[0]);
    EXPECT_EQ("SetBarMode -1 0", bar[1]);
    EXPECT_EQ("SetLoginState 0 1", bar[2]);

    // The clean-up program ran once, hidden, from the installation's place,
    // started after the bar.
    ASSERT_TRUE(WaitForLine(scratch.WipecartLog(), "Wipecart.exe", 15000));
    std::vector<std::string> wipe = ReadLines(scratch.WipecartLog());
    ASSERT_EQ(1u, wipe.size());
    EXPECT_NE(std::string::npos, wipe[0].find("show=0"));
    EXPECT_NE(std::string::npos, wipe[0].find("NAVREL Launcher\\Wipecart.exe"));
    // "res:0": no update check.
    EXPECT_FALSE(FileExists(scratch.RevwatchLog()));
    EXPECT_TRUE(launcher.Close(20000));
}

TEST_F(LauncherTest, ReactsToEveryKindOfManagerEvent)
{
    StartManagerAndLauncher();
    ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_TICKCOUNT", 15000));
    ASSERT_TRUE(WaitForLine(scratch.BarTrace(), "SetRssiLevel 4 1", 15000));

    struct Case {
        const char* command;
        const char* barLine;      // expected in the bar's trace, or NULL
        const char* managerLine;  // expected request at the manager, or NULL
    };
    const Case cases[] = {
        {"event CHANGE_RSSI i:rssi=17", "SetRssiLevel 17 1", nullptr},
        {"event Idle i:state=1", "SetRssiLevel -1 1", nullptr},
        // Loss of the connection: the bar shows it, the launcher logs out.
        {"event NETWORK_CONNECTION i:connected=0", "SetNetworkState 0", "GET_RSSI"},
        {"event NETWORK_CONNECTION i:connected=1", nullptr, "GET_NETWORK_TICKCOUNT"},
        // A failed network change shows the manager's text.
        {"inform CHANGE_NETWORKSTATE i:result=0 s:errorcode=007", "SetStatusText Network 상태 변경에 실패 했습니다.",
         nullptr},
        // The manager asks for a new registration.
        {"event REQ_REGSVC", nullptr, "REGSVC|svcid=IM_GBAR"},
        {"event XCM_CLOSED_NOT_A_NAME", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        size_t barFrom = LineCount(scratch.BarTrace());
        size_t managerFrom = LineCount(scratch.ManagerLog()) + 1;  // after the command's own line
        ASSERT_TRUE(manager.Command(c.command));
        if (c.barLine) {
            EXPECT_TRUE(WaitForLine(scratch.BarTrace(), c.barLine, 10000, barFrom));
        }
        if (c.managerLine) {
            EXPECT_TRUE(WaitForLine(scratch.ManagerLog(), c.managerLine, 10000, managerFrom));
        }
    }
    EXPECT_TRUE(HasLine(scratch.BarTrace(), "SetLoginState 0 0"));
    EXPECT_TRUE(launcher.IsRunning());
    EXPECT_TRUE(launcher.Close(20000));
}

TEST_F(LauncherTest, HostileMessagesFromTheManagerLeaveTheLauncherWorking)
{
    // The test build of the launcher records every fatal exception, also
    // the ones the platform swallows inside a window procedure.
    const std::string fatal = scratch.Path("fatal.log");
    ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
    ASSERT_TRUE(launcher.StartGuarded("res:0", fatal));
    ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_TICKCOUNT", 15000));

    std::vector<BYTE> rssi = XcsmMessage("notify", "CHANGE_RSSI", {{"rssi", 9}});
    std::vector<BYTE> cut(rssi.begin(), rssi.end() - 3);
    const std::string hostile[] = {
        "00",
        "0000",
        "000004",
        "00ffff696e666f726d00",                // name longer than the message
        "000007696e666f726d0003",              // "inform" without its value
        "000007696e666f726d0003ffffffff",      // value length -1
        "000007696e666f726d00037fffffff5245",  // value length far past the end
        "00" + std::string(2 * 300, '4'),      // garbage
        "000007"
        "6e6f74696679"
        "0003"
        "0000000c"
        "4348414e47455f52535349"
        "00"
        "0004"
        "72737369"
        "00"
        "02"
        "00000004",  // integer value missing
        Hex(cut),
    };
    for (const std::string& h : hostile) {
        SCOPED_TRACE(h);
        ASSERT_TRUE(manager.Command("raw " + h));
    }
    PumpFor(1000);
    EXPECT_TRUE(launcher.IsRunning());

    // Still working: a sound event after the hostile ones is handled.
    size_t from = LineCount(scratch.BarTrace());
    ASSERT_TRUE(manager.Command("event CHANGE_RSSI i:rssi=23"));
    EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "SetRssiLevel 23 1", 10000, from));

    // The manager ends while the launcher runs: it goes on serving its bar.
    ASSERT_TRUE(manager.Command("exit"));
    EXPECT_GE(manager.Process().Wait(10000), 0);
    HWND bar = launcher.WaitForBar(1000);
    ASSERT_NE(nullptr, bar);
    from = LineCount(scratch.BarTrace());
    PostMessageA(bar, WM_COMMAND, 32791, 0);
    EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "Open", 10000, from));

    EXPECT_TRUE(launcher.Close(20000));
    EXPECT_FALSE(FileExists(fatal)) << ReadFileText(fatal);
}

TEST_F(LauncherTest, IgnoresCopyDataFromForeignSenders)
{
    // No stand-in manager: the test's own window takes the manager's class,
    // so the launcher finds it, but it is not the installed manager program.
    testsupport::RecordingWindow impostor(kManagerClass, "");
    testsupport::RecordingWindow stranger("LauncherTestStranger", "");
    const std::string fatal = scratch.Path("fatal.log");
    ASSERT_TRUE(launcher.StartGuarded("res:0", fatal));
    ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    HWND main = launcher.WaitForMain(kStartMs);
    ASSERT_NE(nullptr, main);
    // The registration reaches the impostor (it holds the class).
    ASSERT_TRUE(impostor.WaitFor(WM_COPYDATA, 15000));

    std::vector<BYTE> sound = XcsmMessage("notify", "CHANGE_RSSI", {{"rssi", 55}});
    std::vector<BYTE> garbage(64, 0xFF);
    garbage[0] = 0;
    struct Case {
        HWND sender;
        ULONG_PTR kind;
        const std::vector<BYTE>* data;
        DWORD size;
    };
    const Case cases[] = {
        {impostor.Hwnd(), 0x401, &sound, (DWORD)sound.size()},
        {impostor.Hwnd(), 0x401, &garbage, (DWORD)garbage.size()},
        {stranger.Hwnd(), 0x401, &sound, (DWORD)sound.size()},
        {nullptr, 0x401, &sound, (DWORD)sound.size()},
        {impostor.Hwnd(), 0x402, &sound, (DWORD)sound.size()},
        {impostor.Hwnd(), 0x401, &sound, 0},
        {impostor.Hwnd(), 0x401, nullptr, 16},
    };
    for (const Case& c : cases) {
        SendCopyData(main, c.sender, c.kind, c.data ? c.data->data() : nullptr, c.size);
    }
    PumpFor(1500);
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "SetRssiLevel 55"));
    EXPECT_TRUE(launcher.IsRunning());
    HWND bar = launcher.WaitForBar(1000);
    ASSERT_NE(nullptr, bar);
    size_t from = LineCount(scratch.BarTrace());
    PostMessageA(bar, WM_COMMAND, 32791, 0);
    EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "Open", 10000, from));
    EXPECT_TRUE(launcher.Close(20000));
    EXPECT_FALSE(FileExists(fatal)) << ReadFileText(fatal);
}

TEST_F(LauncherTest, SecondStartHandsOverWithoutWakingTheFirstLoginThread)
{
    ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
    // The manager sits on the registration for a while, so the first
    // launcher's login thread is still waiting when the second start comes.
    ASSERT_TRUE(manager.Command("set hang 4000"));
    ASSERT_TRUE(launcher.Start("res:0"));
    ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "REGSVC", 15000));
    size_t from = LineCount(scratch.ManagerLog());

    Launcher second;
    ASSERT_TRUE(second.Start("res:0"));
    EXPECT_NE(-1, second.Wait(15000));
    EXPECT_TRUE(launcher.IsRunning());
    EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "Open", 5000));
    std::vector<std::string> bar = ReadLines(scratch.BarTrace());
    EXPECT_EQ(1, std::count(bar.begin(), bar.end(), std::string("CreateBar")));

    // The late answer still finds the login thread waiting for it.
    EXPECT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_STATE", 15000, from));
    EXPECT_TRUE(launcher.Close(20000));
}

TEST_F(LauncherTest, SettingsGateHoldsStartUpUntilReleased)
{
    // Another program holds the gate: the auto-reset event exists unsignalled.
    HANDLE gate = CreateEventA(nullptr, FALSE, TRUE, "Registry_Setting_Event");
    ASSERT_NE(nullptr, gate);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(gate, 0));
    ASSERT_TRUE(launcher.Start("res:0"));
    PumpFor(4000);
    EXPECT_TRUE(launcher.IsRunning());
    EXPECT_EQ(nullptr, FindProcessWindow(launcher.Pid(), kMainClass, nullptr));
    EXPECT_FALSE(FileExists(scratch.WipecartLog()));
    SetEvent(gate);
    EXPECT_NE(nullptr, launcher.WaitForMain(kStartMs));
    EXPECT_NE(nullptr, launcher.WaitForBar(kStartMs));
    CloseHandle(gate);
    EXPECT_TRUE(launcher.Close(20000));
}

TEST_F(LauncherTest, ShutsDownInOrder)
{
    StartManagerAndLauncher();
    ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_TICKCOUNT", 15000));
    PumpFor(500);
    HANDLE version = OpenEventA(SYNCHRONIZE, FALSE, "LAUNCHER_VERSION_EVENT");
    ASSERT_NE(nullptr, version);
    HWND bar = launcher.WaitForBar(1000);
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(FileExists(std::string(kAppDir) + "Wipecart.exe"));

    // The manager sits on the next request (the unregistration) so the test
    // can look at the launcher in the middle of its shut-down.
    ASSERT_TRUE(manager.Command("set hang 2500"));
    size_t from = LineCount(scratch.ManagerLog());
    PostMessageA(bar, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(version, 10000));
    ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "UNREGSVC", 10000, from));
    // Unregistered before the bar goes.
    EXPECT_TRUE(IsWindow(bar));
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "DestroyBar"));
    EXPECT_EQ(0, launcher.Wait(20000));
    EXPECT_TRUE(HasLine(scratch.BarTrace(), "DestroyBar"));
    EXPECT_FALSE(FileExists(std::string(kAppDir) + "Wipecart.exe"));
    CloseHandle(version);
}

TEST_F(LauncherTest, HungManagerHoldsNeitherStartUpNorShutDown)
{
    ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
    ASSERT_TRUE(manager.Command("set hang 60000"));
    DWORD start = GetTickCount();
    ASSERT_TRUE(launcher.Start("res:0"));
    HWND bar = launcher.WaitForBar(kStartMs);
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "REGSVC", 15000));
    PostMessageA(bar, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, launcher.Wait(40000));
    // Well within the manager's hang.
    EXPECT_LT(GetTickCount() - start, 55000u);
    manager.Process().Stop(0);
}

}  // namespace
