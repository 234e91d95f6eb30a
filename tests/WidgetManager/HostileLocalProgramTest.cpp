// A hostile local program against the guarded launcher, with the stand-in
// manager running: forged pointers in posted messages, copy-data far larger
// than the manager's protocol needs, a sender that names the real manager's
// window and floods it with closing events, and a portal reply of the wrong
// type to a login. After each, the launcher must still serve a sound manager
// message, and the test build's fatal-exception log (which also sees the
// faults swallowed inside a window procedure) must stay empty.
#include <gtest/gtest.h>

#include "HttpRequest.h"
#include "LauncherHarness.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "LoginTestUtil.h"
#include "PortalClient.h"
#include "XCSMRelay.h"

using namespace launchertest;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;
const UINT kXcsmEvent = WM_USER + 1005;
const char kClosedText[] = "XCM 종료";
const char kCaption[] = "Tarvo NAVREL Launcher";

struct BoxSearch {
    DWORD pid;
    int count;
};

BOOL CALLBACK CountClosedBox(HWND hWnd, LPARAM lp)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != search->pid) return TRUE;
    char buf[256] = {};
    GetClassNameA(hWnd, buf, sizeof(buf));
    if (strcmp(buf, "#32770") != 0) return TRUE;
    GetWindowTextA(hWnd, buf, sizeof(buf));
    if (strcmp(buf, kCaption) != 0) return TRUE;
    for (HWND child = GetWindow(hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowTextA(child, buf, sizeof(buf));
        if (strcmp(buf, kClosedText) == 0) {
            ++search->count;
            break;
        }
    }
    return TRUE;
}

// The "XCM 종료" boxes the launcher has open.
int ClosedBoxes(DWORD pid, HWND* pLast = nullptr)
{
    BoxSearch search = {pid, 0};
    EnumWindows(CountClosedBox, reinterpret_cast<LPARAM>(&search));
    if (pLast) *pLast = nullptr;
    if (pLast && search.count) {
        // Any one of them, to close it.
        for (HWND h = FindWindowA("#32770", kCaption); h; h = FindWindowExA(nullptr, h, "#32770", kCaption)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pid) *pLast = h;
        }
    }
    return search.count;
}

struct CaptionSearch {
    DWORD pid;
    int count;
};

BOOL CALLBACK CountCaptioned(HWND hWnd, LPARAM lp)
{
    CaptionSearch* search = reinterpret_cast<CaptionSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hWnd)) return TRUE;
    char buf[256] = {};
    GetWindowTextA(hWnd, buf, sizeof(buf));
    if (strcmp(buf, kCaption) == 0) ++search->count;
    return TRUE;
}

// Visible boxes of the launcher, of any kind, with its messages' caption.
int MessageBoxes(DWORD pid)
{
    CaptionSearch search = {pid, 0};
    EnumWindows(CountCaptioned, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

class HostileProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
        ASSERT_TRUE(launcher.StartGuarded("res:0", fatal));
        ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
        main = launcher.WaitForMain(kStartMs);
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitForLine(scratch.ManagerLog(), "GET_NETWORK_TICKCOUNT", 15000));
    }

    void TearDown() override
    {
        EXPECT_TRUE(launcher.Close(20000));
        EXPECT_FALSE(FileExists(fatal)) << ReadFileText(fatal);
    }

    // A sound manager event still reaches the bar. Posted messages are
    // handled in order, so this also means everything posted before it was.
    void ExpectStillServes(int rssi)
    {
        ASSERT_TRUE(launcher.IsRunning());
        size_t from = LineCount(scratch.BarTrace());
        ASSERT_TRUE(manager.Command("event CHANGE_RSSI i:rssi=" + std::to_string(rssi)));
        EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "SetRssiLevel " + std::to_string(rssi) + " 1", 10000, from));
        EXPECT_FALSE(FileExists(fatal)) << ReadFileText(fatal);
    }

    Scratch scratch{"hostile"};
    std::string fatal = scratch.Path("fatal.log");
    Manager manager;
    Launcher launcher;
    HWND main = nullptr;
};

TEST_F(HostileProgramTest, ForgedPointersInPostedMessagesAreDropped)
{
    const LPARAM addresses[] = {1, 0x10, 0x7FFE0000, (LPARAM)0xDEADBEEF, (LPARAM)0xFFFFFFF0, (LPARAM)main};
    for (LPARAM address : addresses) {
        SCOPED_TRACE(address);
        // Code 0 of the manager's notification: a "copy" to hand over and free.
        EXPECT_TRUE(PostMessageA(main, kXcsmEvent, 0, address));
        // A "reply" of a portal request, with any byte count.
        EXPECT_TRUE(PostMessageA(main, WM_HTTP_COMPLETE, 64, address));
        EXPECT_TRUE(PostMessageA(main, WM_HTTP_COMPLETE, 0xFFFFFFFF, address));
    }
    // A failure "reply" carries no pointer, but nobody asked for one either:
    // it must not open a box.
    EXPECT_TRUE(PostMessageA(main, WM_HTTP_COMPLETE, 0, 12029));
    ExpectStillServes(21);
    EXPECT_EQ(0, MessageBoxes(launcher.Pid()));
}

// Wine hands a copy-data block to the receiving window procedure on that
// thread's stack, before any of the receiver's code runs. A block near the
// stack's reserve (the launcher's user-interface thread has 2 MB) is never
// delivered: the sender waits out its bound, and the copy has already
// overwritten memory below the receiver's stack, which shows later as a
// fault inside Wine (a read at 0x41414141 from a block of 'A's, or a broken
// memory map when the launcher ends). Measured with a small receiver: a
// thread with 1 MB of stack takes 1000 KB and not 1100 KB, one with 4 MB
// takes 3900 KB and not 4100 KB. No program can refuse such a block, so the
// sizes here stay below half of that stack; they are still far beyond what
// either protocol accepts.
const DWORD kLargestSafeCopy = 1024u * 1024;

// A well-formed CHANGE_RSSI message whose level is rssi, of at least size bytes.
std::vector<BYTE> RssiMessageOfAtLeast(size_t size, int rssi)
{
    const size_t header = XcsmMessage("notify", "CHANGE_RSSI", {}).size();
    const size_t item = XcsmMessage("notify", "CHANGE_RSSI", {{"rssi", rssi}}).size() - header;
    const size_t items = size > header ? (size - header + item - 1) / item : 1;
    return XcsmMessage("notify", "CHANGE_RSSI", std::vector<std::pair<std::string, int>>(items, {"rssi", rssi}));
}

TEST_F(HostileProgramTest, OversizeCopyDataNeitherEndsNorFoolsTheLauncher)
{
    HWND bar = launcher.WaitForBar(1000);
    ASSERT_NE(nullptr, bar);
    // Well-formed manager messages beyond the protocol's largest, from one
    // byte over it to a megabyte, and a plain block; all named as coming from
    // the real manager, so only their size can refuse them.
    const std::vector<BYTE> justOver = RssiMessageOfAtLeast(XCSM_MAX_MESSAGE_BYTES + 1, 77);
    const std::vector<BYTE> large = RssiMessageOfAtLeast(kLargestSafeCopy - 4096, 78);
    ASSERT_GT(justOver.size(), (size_t)XCSM_MAX_MESSAGE_BYTES);
    ASSERT_LT(justOver.size(), (size_t)XCSM_MAX_MESSAGE_BYTES + 64);
    ASSERT_LE(large.size(), (size_t)kLargestSafeCopy);
    std::vector<BYTE> block(kLargestSafeCopy, 0x41);
    block[0] = 0;
    struct Case {
        const char* name;
        HWND target;
        ULONG_PTR kind;
        const std::vector<BYTE>* data;
    };
    const Case cases[] = {
        {"manager message, one byte too many", main, 0x401, &justOver},
        {"manager message of a megabyte", main, 0x401, &large},
        {"plain block to the main window", main, 0x401, &block},
        {"started report of a megabyte", bar, 1, &block},
        {"name report of a megabyte", bar, 3, &block},
        {"manager message to the bar", bar, 0x401, &large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each one is answered: refused, not lost in the platform.
        EXPECT_NE(-1, SendCopyData(c.target, manager.Hwnd(), c.kind, c.data->data(), (DWORD)c.data->size()));
        ASSERT_TRUE(launcher.IsRunning());
    }
    ExpectStillServes(22);
    // The messages were refused, not taken.
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "SetRssiLevel 77"));
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "SetRssiLevel 78"));
    // The same message at the protocol's largest is taken: the bound is
    // where the protocol puts it, not lower.
    const std::vector<BYTE> atLimit = RssiMessageOfAtLeast(XCSM_MAX_MESSAGE_BYTES - 64, 76);
    ASSERT_LE(atLimit.size(), (size_t)XCSM_MAX_MESSAGE_BYTES);
    ASSERT_NE(-1, SendCopyData(main, manager.Hwnd(), 0x401, atLimit.data(), (DWORD)atLimit.size()));
    EXPECT_TRUE(WaitForLine(scratch.BarTrace(), "SetRssiLevel 76 1", 10000));
}

TEST_F(HostileProgramTest, ClosingEventsNamingTheManagerOpenOneBox)
{
    // The sender check takes the manager's window as the sender names it:
    // a program that names the real one is accepted. What that can cause
    // is bounded: one "XCM 종료" box however many closings arrive.
    const std::vector<BYTE> closed = XcsmMessage("notify", "XCM_CLOSED", {});
    const HWND hManager = manager.Hwnd();
    ASSERT_NE(nullptr, hManager);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NE(-1, SendCopyData(main, hManager, 0x401, closed.data(), (DWORD)closed.size())) << i;
    }
    ASSERT_TRUE(PumpUntil([&] { return ClosedBoxes(launcher.Pid()) >= 1; }, 10000));
    // Everything sent is handled while the box is up: the sound event after it arrives.
    ExpectStillServes(23);
    HWND box = nullptr;
    EXPECT_EQ(1, ClosedBoxes(launcher.Pid(), &box));
    ASSERT_NE(nullptr, box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return ClosedBoxes(launcher.Pid()) == 0; }, 10000));
    // A later closing opens the box again: folded, not lost for good.
    ASSERT_NE(-1, SendCopyData(main, hManager, 0x401, closed.data(), (DWORD)closed.size()));
    ASSERT_TRUE(PumpUntil([&] { return ClosedBoxes(launcher.Pid(), &box) == 1; }, 10000));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return ClosedBoxes(launcher.Pid()) == 0; }, 10000));
}

// The stand-in portal answers each request with the reply of its own type:
// a usage reply, SuccessCode 100 and all, handed to the login's reader as if
// it answered the login.
TEST(HostilePortalReply, AUsageReplyIsNoLogin)
{
    testsupport::ScopedRegistryTree tree{HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager"};
    CLauncherSettings::DeleteInstance();
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager", "Server",
                                            "127.0.0.1", REG_MULTI_SZ));
    logintest::Portal portal;
    ASSERT_TRUE(portal.Start(testsupport::ScratchDir("hostile-portal"), "code=100"));

    RecordPortalLogin("navrel-user");
    testsupport::RecordingWindow window("HostileReplyWindow");
    CPortalClient client;
    ASSERT_TRUE(client.RequestXcmUsage(window.Hwnd()));
    ASSERT_TRUE(window.WaitFor(WM_HTTP_COMPLETE, 15000));
    const testsupport::RecordingWindow::Record reply = window.Records().back();
    ASSERT_NE(0u, reply.wParam);
    // The buffer is ours once, and only the one the library posted.
    EXPECT_FALSE(CHttpRequest::TakeReply(window.Hwnd(), reply.wParam, reply.lParam + 1));
    EXPECT_FALSE(CHttpRequest::TakeReply(nullptr, reply.wParam, reply.lParam));
    ASSERT_TRUE(CHttpRequest::TakeReply(window.Hwnd(), reply.wParam, reply.lParam));
    EXPECT_FALSE(CHttpRequest::TakeReply(window.Hwnd(), reply.wParam, reply.lParam));
    EXPECT_NE(nullptr, strstr(reinterpret_cast<char*>(reply.lParam), "PULL_RES_XCM"));

    CString id = "untouched", text = "untouched";
    EXPECT_FALSE(client.ReadLoginReply(reinterpret_cast<char*>(reply.lParam), (int)reply.wParam, id, text));
    EXPECT_STREQ("untouched", id);
    portal.Stop();
    ClearPortalLogin();
    CLauncherSettings::DeleteInstance();
}

}  // namespace
