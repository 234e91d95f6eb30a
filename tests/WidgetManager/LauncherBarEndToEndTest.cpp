// The launcher bar in the installed launcher, with the platform's own shell:
// it comes up docked at the top across the screen, a drag with the mouse
// docks it left, and the mode survives a restart without the bar rewriting
// what another program stored meanwhile.
#include <gtest/gtest.h>

#include "LauncherHarness.h"
#include "DesktopInput.h"

using testsupport::MoveCursor;
using testsupport::RectText;
using testsupport::SendMouse;
using testsupport::WindowRectOf;

using namespace launchertest;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;
const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";

DWORD ReadDword(const char* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, name, &type, &data) || data.size() != 4)
        return 0xFFFFFFFF;
    return *reinterpret_cast<DWORD*>(data.data());
}

std::string ReadText(const char* name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, name, &type, &data)) return "";
    std::string s(data.begin(), data.end());
    return s.c_str();
}

// The stored values this test changes, put back afterwards.
class SavedValues {
public:
    SavedValues()
    {
        testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, "DeskBar", &m_deskType, &m_desk);
        testsupport::RegReadRaw(HKEY_LOCAL_MACHINE, kManagerKey, "Server", &m_serverType, &m_server);
    }
    ~SavedValues()
    {
        if (!m_desk.empty())
            testsupport::RegWriteBinary(HKEY_LOCAL_MACHINE, kManagerKey, "DeskBar", m_desk.data(), (DWORD)m_desk.size(),
                                        m_deskType);
        if (!m_server.empty())
            testsupport::RegWriteBinary(HKEY_LOCAL_MACHINE, kManagerKey, "Server", m_server.data(),
                                        (DWORD)m_server.size(), m_serverType);
    }

private:
    DWORD m_deskType = 0, m_serverType = 0;
    std::vector<BYTE> m_desk, m_server;
};

}  // namespace

TEST(LauncherBarEndToEnd, DocksAtTheTopIsDraggedLeftAndKeepsItAcrossARestart)
{
    SavedValues saved;
    Scratch scratch("launcher-bar");
    ASSERT_TRUE(testsupport::RegWriteDword(HKEY_LOCAL_MACHINE, kManagerKey, "DeskBar", 0x22));
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);

    {
        Manager manager;
        ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
        Launcher launcher;
        ASSERT_TRUE(launcher.Start("res:0"));
        HWND bar = launcher.WaitForBar(kStartMs);
        ASSERT_NE(nullptr, bar);
        // Up once the main window has set the bar's mode.
        ASSERT_TRUE(WaitForLine(scratch.BarTrace(), "SetLoginState", 10000));
        ASSERT_TRUE(PumpUntil(
            [&] { return IsWindowVisible(bar) && WindowRectOf(bar).right == cx && WindowRectOf(bar).top == 0; }, 10000))
            << RectText(WindowRectOf(bar));
        const RECT top = WindowRectOf(bar);
        EXPECT_EQ(0, top.left);
        EXPECT_LT(top.bottom, cy / 4);

        // Another program changes a value while the bar runs.
        ASSERT_TRUE(
            testsupport::RegWriteString(HKEY_LOCAL_MACHINE, kManagerKey, "Server", "changed.example", REG_MULTI_SZ));

        // Press on the bar's middle (the quick-run panel's background, which
        // hands the press to the bar) and drop near the left edge, once the
        // bar is what the point shows.
        const POINT start = {cx / 2, (top.top + top.bottom) / 2};
        ASSERT_TRUE(PumpUntil([&] { return GetAncestor(WindowFromPoint(start), GA_ROOT) == bar; }, 10000));
        SetForegroundWindow(bar);
        MoveCursor(start, 30);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 6; ++i)
            MoveCursor({start.x + (60 - start.x) * i / 6, start.y + (cy / 2 - start.y) * i / 6}, 30);
        SendMouse(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const RECT rc = WindowRectOf(bar);
                return rc.left == 0 && rc.top == 0 && rc.bottom - rc.top > cy / 2 && rc.right < cx / 4;
            },
            10000))
            << RectText(WindowRectOf(bar));
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_TRUE(launcher.Close(20000));
    }
    EXPECT_EQ(0x21u, ReadDword("DeskBar"));
    EXPECT_EQ("changed.example", ReadText("Server"));

    Manager manager;
    ASSERT_TRUE(manager.Start(scratch.ManagerLog()));
    Launcher launcher;
    ASSERT_TRUE(launcher.Start("res:0"));
    HWND bar = launcher.WaitForBar(kStartMs);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const RECT rc = WindowRectOf(bar);
            return rc.left == 0 && rc.top == 0 && rc.bottom - rc.top > cy / 2 && rc.right < cx / 4;
        },
        10000));
    EXPECT_TRUE(launcher.Close(20000));
    EXPECT_EQ("changed.example", ReadText("Server"));
}
