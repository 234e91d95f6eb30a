// The self-update while the launcher runs, end to end in the installed
// launcher's test build (which records every fatal exception and, here,
// counts as online only while the test's event is set): offline at start
// the bar comes at once; online, the bar's monitor has the check run once;
// the stand-in updater's "update ready" brings the notifier and the update
// item at the top of the bar's and the tray's menus (built without being
// shown, read from the bar's trace); the update command asks yes or no, and
// a real click on Yes starts the updater in update mode, whose answer ends
// the launcher.
#include <gtest/gtest.h>

#include "DesktopInput.h"
#include "LauncherDlg.h"
#include "BarMenuTrace.h"
#include "LauncherHarness.h"
#include "LoginDialogsRes.h"
#include "LoginTestUtil.h"
#include "WclOwners.h"

#include <stdio.h>
#include <string.h>

#include <memory>

using namespace launchertest;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;
const DWORD kWaitMs = 15000;
const char kUpdateItem[] = "Tarvo NAVREL Launcher 업데이트=32798|-|";
const char kOfferedText[] = "Tarvo NAVREL Launcher가\n 업데이트 되었습니다.";

class LauncherSelfUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_scratch.reset(new Scratch("self-update-" + name));
        m_fatal = m_scratch->Path("fatal.log");
        SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", "3,120");
        m_traceMsg = RegisterWindowMessageA(LAUNCHER_TRACE_MENU_MSG_NAME);

        // Offline until the test says otherwise.
        const std::string eventName = "NavrelTestOnline-" + name;
        m_online.Reset(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
        ASSERT_TRUE(m_online.IsValid());
        SetEnvironmentVariableA("NAVREL_ONLINE_EVENT", eventName.c_str());
        const bool started = m_launcher.StartGuarded("", m_fatal);
        SetEnvironmentVariableA("NAVREL_ONLINE_EVENT", nullptr);
        ASSERT_TRUE(started);
        m_bar = m_launcher.WaitForBar(kStartMs);
        ASSERT_NE(nullptr, m_bar);
        ASSERT_TRUE(WaitForLine(m_scratch->BarTrace(), "SetLoginState", kWaitMs));
        // Offline, the start-up check did not run: no updater, no message
        // before the bar, nothing on offer.
        EXPECT_FALSE(FileExists(m_scratch->RevwatchLog()));
        EXPECT_EQ(std::string::npos, Menu(false).find("32798"));
        // Posted by anyone while nothing is on offer, the update command and
        // the question's Yes do nothing (the menu's answer comes after them).
        PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_UPDATE, 0);
        PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_START_UPDATE, 0);
        EXPECT_EQ(std::string::npos, Menu(true).find("32798"));
        EXPECT_FALSE(FileExists(m_scratch->RevwatchLog()));
        EXPECT_FALSE(HasLine(m_scratch->BarTrace(), "UpdateQuestion"));

        SetEvent(m_online.Get());
        HWND notifier = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                return (notifier = FindProcessWindow(m_launcher.Pid(), "#32770", LAUNCHER_UPDATE_CAPTION)) != nullptr;
            },
            kStartMs));
        EXPECT_EQ(kOfferedText, logintest::ControlText(notifier, IDC_POPUP_TEXT));
        EXPECT_NE(0, GetWindowLongA(notifier, GWL_EXSTYLE) & WS_EX_TOPMOST);
        ASSERT_TRUE(WaitForLine(m_scratch->RevwatchLog(), "answer=3,120", kWaitMs));
        // The notifier is shown before the decision is recorded.
        ASSERT_TRUE(PumpUntil([&] { return Menu(true).find(kUpdateItem) == 0; }, kWaitMs)) << Menu(true);
    }

    void TearDown() override
    {
        if (m_launcher.IsRunning()) m_launcher.Close(20000);
        m_launcher.Kill();
        RestoreInstalledPeers();
        SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", nullptr);
        m_scratch.reset();
    }

    // The updater's starts by this launcher, in order ("0" check, "1" update).
    std::vector<std::string> UpdaterModes() const
    {
        std::vector<std::string> modes;
        const std::string cmd = "cmd=" + std::to_string(m_launcher.Pid()) + ",";
        for (const std::string& line : ReadLines(m_scratch->RevwatchLog())) {
            const size_t at = line.find(cmd);
            if (at != std::string::npos) modes.push_back(line.substr(at + cmd.size()));
        }
        return modes;
    }

    // The bar menu or the tray menu as the bar builds it now.
    std::string Menu(bool tray)
    {
        return TracedMenu(m_bar, m_traceMsg, m_scratch->BarTrace(), tray, POINT{-1000, -1000}, kWaitMs);
    }

    // The bar's update command, as its menu item sends it: the question.
    HWND AskQuestion()
    {
        PostMessageA(m_bar, WM_COMMAND, IDM_LAUNCHER_UPDATE, 0);
        HWND question = nullptr;
        PumpUntil(
            [&] {
                for (HWND h : logintest::DialogsWith(m_launcher.Pid(), IDC_POPUP_TEXT))
                    if (logintest::ControlText(h, IDC_POPUP_TEXT) == LAUNCHER_UPDATE_QUESTION) question = h;
                return question != nullptr;
            },
            kWaitMs);
        return question;
    }

    // A real click in the middle of the question's Yes. The first pointer
    // warp of a process can be undone by the display's own report of where
    // the pointer was, so the cursor is put there until it stays there.
    static void ClickYes(HWND question)
    {
        HWND yes = GetDlgItem(question, IDC_DLG_OK);
        ASSERT_NE(nullptr, yes);
        ASSERT_TRUE(IsWindowVisible(yes));
        SetForegroundWindow(question);
        const RECT rc = testsupport::WindowRectOf(yes);
        const POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        int nStable = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                POINT now = {};
                GetCursorPos(&now);
                if (now.x != centre.x || now.y != centre.y) {
                    nStable = 0;
                    testsupport::MoveCursor(centre);
                    return false;
                }
                testsupport::PumpFor(20);
                return ++nStable >= 3 && WindowFromPoint(now) == yes;
            },
            kWaitMs));
        testsupport::SendMouse(MOUSEEVENTF_LEFTDOWN);
        testsupport::PumpFor(20);
        testsupport::SendMouse(MOUSEEVENTF_LEFTUP);
    }

    std::string FatalLog() const { return ReadFileText(m_fatal); }

    std::unique_ptr<Scratch> m_scratch;
    std::string m_fatal;
    CScopedHandle m_online;
    Launcher m_launcher;
    HWND m_bar = nullptr;
    UINT m_traceMsg = 0;
};

}  // namespace

TEST_F(LauncherSelfUpdate, OfferedOnceOnlineAndYesHandsOverToTheUpdater)
{
    // One check, and the update is only offered: the launcher runs on.
    EXPECT_EQ((std::vector<std::string>{"0"}), UpdaterModes());
    EXPECT_EQ(0u, Menu(false).find(kUpdateItem)) << Menu(false);
    EXPECT_TRUE(m_launcher.IsRunning());

    // The check has been answered: an answer posted by anyone now, "quit"
    // or "update now", is not obeyed (the bar's menu answers after both).
    HWND main = m_launcher.WaitForMain(kWaitMs);
    ASSERT_NE(nullptr, main);
    const UINT versionMsg = RegisterWindowMessageA("Launcher_Version_Msg");
    PostMessageA(main, versionMsg, 0, 0);
    PostMessageA(main, versionMsg, (WPARAM)-5, 1);
    EXPECT_EQ(0u, Menu(true).find(kUpdateItem));
    EXPECT_TRUE(m_launcher.IsRunning());
    EXPECT_EQ((std::vector<std::string>{"0"}), UpdaterModes());

    HWND question = AskQuestion();
    ASSERT_NE(nullptr, question);
    EXPECT_TRUE(HasLine(m_scratch->BarTrace(), "UpdateQuestion"));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(question, IDC_DLG_CANCEL)));
    RedrawWindow(question, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::SaveWindowBitmap(question, "update-question-running.png");

    ClickYes(question);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(question); }, kWaitMs));
    // The updater in update mode, whose answer 0 ends the launcher.
    EXPECT_TRUE(WaitForLine(m_scratch->RevwatchLog(), "answer=0,0", kStartMs));
    EXPECT_EQ(0, m_launcher.Wait(kStartMs));
    EXPECT_EQ((std::vector<std::string>{"0", "1"}), UpdaterModes());
    EXPECT_EQ("", FatalLog());
}

// The user says Yes, but the updater is gone by then: the launcher stays,
// with its bar, and the update is still on offer.
TEST_F(LauncherSelfUpdate, YesWithAnUpdaterThatCannotStartKeepsTheBar)
{
    HWND question = AskQuestion();
    ASSERT_NE(nullptr, question);
    // The checking updater may still be on its way out; the file goes as
    // soon as nothing holds it (the tear-down puts it back).
    const std::string updater = std::string(kAppDir) + "Revwatch.exe";
    const std::string away = updater + ".away";
    ASSERT_TRUE(PumpUntil(
        [&] { return MoveFileExA(updater.c_str(), away.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE; }, kStartMs));
    DeleteFileA(away.c_str());

    ClickYes(question);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(question); }, kWaitMs));
    // The bar has handled the Yes before it answers this.
    EXPECT_EQ(0u, Menu(true).find(kUpdateItem));
    EXPECT_TRUE(m_launcher.IsRunning());
    EXPECT_TRUE(IsWindow(m_bar));
    EXPECT_EQ((std::vector<std::string>{"0"}), UpdaterModes());
    EXPECT_EQ("", FatalLog());
}
