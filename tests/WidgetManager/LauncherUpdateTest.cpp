// The start-up's update decision through the stand-in updater, and the
// hand-over of a downloaded updater.
#include <gtest/gtest.h>

#include "LauncherHarness.h"
#include "LoginDialogsRes.h"
#include "MainDlg.h"
#include "OnlineProbe.h"
#include "SystemTray.h"
#include "UpdateCheck.h"
#include "WidgetManagerApp.h"

using namespace launchertest;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;

class LauncherUpdateTest : public ::testing::Test {
protected:
    Scratch scratch{"launcher-update"};
    Launcher launcher;
};

TEST_F(LauncherUpdateTest, NoUpdateStartsTheBarAfterTheCheck)
{
    ASSERT_TRUE(launcher.Start(""));
    ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    std::vector<std::string> lines = ReadLines(scratch.RevwatchLog());
    ASSERT_GE(lines.size(), 2u);
    char expected[32];
    sprintf(expected, "cmd=%lu,0", launcher.Pid());
    EXPECT_NE(std::string::npos, lines[0].find(expected)) << lines[0];
    EXPECT_EQ("answer=-4,0", lines[1]);
    EXPECT_TRUE(launcher.Close(20000));
}

TEST_F(LauncherUpdateTest, ResFlagsSkipTheCheck)
{
    for (const char* flag : {"res:-1", "res:1", "res:0"}) {
        SCOPED_TRACE(flag);
        ASSERT_TRUE(launcher.Start(flag));
        ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
        EXPECT_TRUE(launcher.Close(20000));
        RestoreInstalledPeers();
    }
    EXPECT_FALSE(FileExists(scratch.RevwatchLog()));
}

TEST_F(LauncherUpdateTest, UpdateReadyAtStartUpHandsOverToTheUpdater)
{
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", "3,120");
    ASSERT_TRUE(launcher.Start(""));
    // The upgrade message comes before any bar.
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return (box = FindProcessWindow(launcher.Pid(), "#32770", "Tarvo NAVREL Launcher 업그레이드")) != nullptr;
        },
        kStartMs));
    EXPECT_EQ(nullptr, FindProcessWindow(launcher.Pid(), nullptr, kBarTitle));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // The updater is started in update mode and its answer 0 ends the launcher.
    EXPECT_EQ(0, launcher.Wait(kStartMs));
    char expected[32];
    sprintf(expected, "cmd=%lu,1", launcher.Pid());
    EXPECT_TRUE(HasLine(scratch.RevwatchLog(), expected));
    EXPECT_FALSE(HasLine(scratch.BarTrace(), "CreateBar"));
    // No bar came, and the clean-up program, which otherwise waits for the
    // bar, still ran once.
    EXPECT_TRUE(WaitForLine(scratch.WipecartLog(), "Wipecart.exe", kStartMs));
    EXPECT_EQ(1u, ReadLines(scratch.WipecartLog()).size());
}

// The user accepts the update, but the updater is gone by then: the start of
// the update mode fails, and the launcher goes on to its bar instead of
// staying without one for good.
TEST_F(LauncherUpdateTest, UpdaterThatCannotStartInUpdateModeStillGivesTheBar)
{
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", "3,120");
    ASSERT_TRUE(launcher.Start(""));
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return (box = FindProcessWindow(launcher.Pid(), "#32770", "Tarvo NAVREL Launcher 업그레이드")) != nullptr;
        },
        kStartMs));
    // The checking updater may still be on its way out; the file goes as soon
    // as nothing holds it (the scratch puts it back).
    std::string updater = std::string(kAppDir) + "Revwatch.exe";
    std::string away = updater + ".away";
    ASSERT_TRUE(PumpUntil(
        [&] { return MoveFileExA(updater.c_str(), away.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE; }, kStartMs));
    DeleteFileA(away.c_str());
    PostMessageA(box, WM_COMMAND, IDOK, 0);

    EXPECT_NE(nullptr, launcher.WaitForBar(kStartMs));
    char update[32];
    sprintf(update, "cmd=%lu,1", launcher.Pid());
    EXPECT_FALSE(HasLine(scratch.RevwatchLog(), update));
    EXPECT_TRUE(launcher.Close(20000));
}

TEST_F(LauncherUpdateTest, DownloadedUpdaterReplacesTheOldOne)
{
    std::string update = std::string(kAppDir) + "update";
    std::string updater = std::string(kAppDir) + "Revwatch.exe";
    ASSERT_TRUE(WriteFileText(update, "the new updater"));
    ASSERT_TRUE(launcher.Start("res:0"));
    ASSERT_NE(nullptr, launcher.WaitForBar(kStartMs));
    EXPECT_FALSE(FileExists(update));
    EXPECT_EQ("the new updater", ReadFileText(updater));
    EXPECT_TRUE(launcher.Close(20000));
}

// A check while the launcher runs: the main window in this process, the
// installed stand-in updater answering it. The update is only offered, in a
// topmost notifier, and the bar stays.
TEST_F(LauncherUpdateTest, UpdateFoundLaterIsOfferedInANotifier)
{
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", "3,120");
    ASSERT_TRUE(CWidgetManagerApp::RegisterMainWindowClass(GetModuleHandleA(nullptr)));
    CMainDlg* dlg = new CMainDlg;
    dlg->SetCommandLine("res:0");
    dlg->SetAppDir(kAppDir);
    dlg->SetOnlineCheck([]() -> BOOL { return TRUE; });
    ASSERT_TRUE(dlg->Create(CMainDlg::IDD));
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetBar() != nullptr; }, kStartMs));

    EXPECT_TRUE(dlg->CheckAndStartUpdate(0));
    HWND notifier = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            return (notifier = FindProcessWindow(GetCurrentProcessId(), "#32770",
                                                 "Tarvo NAVREL Launcher 업그레이드")) != nullptr;
        },
        kStartMs));
    if (notifier) {
        char text[256] = {};
        GetDlgItemTextA(notifier, IDC_POPUP_TEXT, text, sizeof(text));
        EXPECT_STREQ("Tarvo NAVREL Launcher가\n 업데이트 되었습니다.", text);
        EXPECT_NE(0, GetWindowLongA(notifier, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }
    EXPECT_TRUE(PumpUntil([&] { return dlg->GetUpdateDecision() == UPDATE_DECISION_OFFERED; }, kStartMs));
    EXPECT_TRUE(WaitForLine(scratch.RevwatchLog(), "answer=3,120", kStartMs));
    // No update mode: the updater was started for the check only.
    char update[32];
    sprintf(update, "cmd=%lu,1", GetCurrentProcessId());
    EXPECT_FALSE(HasLine(scratch.RevwatchLog(), update));
    EXPECT_NE(nullptr, dlg->GetBar());

    // It closes itself (rolling down) after its six seconds.
    if (notifier) {
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(notifier); }, 15000));
    }
    dlg->DestroyWindow();
    delete dlg;
}

// Offline at start the bar comes at once; the bar's monitor keeps asking for
// the check, which runs once when the computer comes online and then only
// offers the update: in the notifier and at the top of the tray menu.
volatile LONG g_lOnline = 0;

class UpdateOnlySource : public ITrayMenuSource {
public:
    explicit UpdateOnlySource(const CMainDlg* pMain) : m_pMain(pMain) {}
    void FillWidgetMenu(int, HMENU, int) override {}
    BOOL IsUpdateOffered() const override { return m_pMain->GetUpdateDecision() == UPDATE_DECISION_OFFERED; }

private:
    const CMainDlg* m_pMain;
};

TEST_F(LauncherUpdateTest, OfflineStartChecksOnceOnlineAndOffersTheUpdate)
{
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", "3,120");
    InterlockedExchange(&g_lOnline, 0);
    ASSERT_TRUE(CWidgetManagerApp::RegisterMainWindowClass(GetModuleHandleA(nullptr)));
    CMainDlg* dlg = new CMainDlg;
    dlg->SetCommandLine("");
    dlg->SetAppDir(kAppDir);
    dlg->SetOnlineCheck([]() -> BOOL { return g_lOnline != 0; });
    ASSERT_TRUE(dlg->Create(CMainDlg::IDD));
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetBar() != nullptr; }, kStartMs));
    EXPECT_FALSE(g_bUpdateCheckStarted);

    // The monitor's rounds, offline and then online.
    int nRounds = 0;
    auto monitor = [&] {
        if (!g_bUpdateCheckStarted) dlg->CheckAndStartUpdate(0);
        return ++nRounds;
    };
    ASSERT_TRUE(PumpUntil([&] { return monitor() >= 3; }, kStartMs));
    EXPECT_FALSE(g_bUpdateCheckStarted);
    EXPECT_FALSE(FileExists(scratch.RevwatchLog()));
    InterlockedExchange(&g_lOnline, 1);
    EXPECT_TRUE(PumpUntil(
        [&] {
            monitor();
            return dlg->GetUpdateDecision() == UPDATE_DECISION_OFFERED;
        },
        kStartMs));

    char check[32];
    sprintf(check, "cmd=%lu,", GetCurrentProcessId());
    std::vector<std::string> lines = ReadLines(scratch.RevwatchLog());
    size_t nStarts = 0;
    for (const std::string& line : lines)
        if (line.find(check) != std::string::npos) ++nStarts;
    EXPECT_EQ(1u, nStarts);
    strcat(check, "0");
    EXPECT_TRUE(HasLine(scratch.RevwatchLog(), check));
    HWND notifier = FindProcessWindow(GetCurrentProcessId(), "#32770", "Tarvo NAVREL Launcher 업그레이드");
    EXPECT_NE(nullptr, notifier);

    HMENU hTray = CreatePopupMenu();
    AppendMenuA(hTray, MF_STRING, 32791, "Tarvo NAVREL Launcher 열기");
    AppendMenuA(hTray, MF_STRING, 32792, "Tarvo NAVREL Launcher 숨기기");
    UpdateOnlySource source(dlg);
    CSystemTray::BuildTrayMenu(hTray, TRUE, &source);
    ASSERT_EQ(4, GetMenuItemCount(hTray));
    EXPECT_EQ(32798u, GetMenuItemID(hTray, 0));
    EXPECT_NE(0u, GetMenuState(hTray, 1, MF_BYPOSITION) & MF_SEPARATOR);
    DestroyMenu(hTray);

    if (notifier) {
        PostMessageA(notifier, WM_COMMAND, IDC_DLG_CLOSE, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(notifier); }, kStartMs));
    }
    dlg->DestroyWindow();
    delete dlg;
}

TEST(UpdateCheck, OfflineStartsNoCheck)
{
    CUpdateCheck check(nullptr, "C:\\nowhere\\", 1000);
    check.SetOnlineCheck([]() -> BOOL { return FALSE; });
    g_bUpdateCheckStarted = TRUE;
    EXPECT_FALSE(check.CheckAndStartUpdate(1));
    EXPECT_FALSE(g_bUpdateCheckStarted);
    EXPECT_FALSE(check.IsAnswerExpected());
}

volatile LONG g_lOnlineAsked = 0;
BOOL g_bSeamOnline = FALSE;

BOOL CountedOnline()
{
    InterlockedIncrement(&g_lOnlineAsked);
    return g_bSeamOnline;
}

// The start-up's online test runs ahead on its own thread; its answer serves
// the one check it was found for, and later checks test again.
TEST(UpdateCheck, OnlineAnswerFoundAheadServesOneCheck)
{
    for (BOOL bSeamOnline : {TRUE, FALSE}) {
        SCOPED_TRACE(bSeamOnline);
        g_bSeamOnline = bSeamOnline;
        InterlockedExchange(&g_lOnlineAsked, 0);
        COnlineProbe probe;
        ASSERT_TRUE(probe.Start(CountedOnline));
        EXPECT_FALSE(probe.Start(CountedOnline));  // one test per probe
        const BOOL bAnswer = probe.TakeAnswer();
        EXPECT_EQ(bSeamOnline, bAnswer);
        EXPECT_FALSE(probe.IsStarted());
        EXPECT_EQ(1, g_lOnlineAsked);

        // No window: an online check starts no thread, it only answers.
        CUpdateCheck check(nullptr, "C:\\nowhere\\", 1000);
        check.SetOnlineCheck(CountedOnline);
        check.SetNextOnlineAnswer(!bAnswer);
        EXPECT_EQ(!bAnswer, check.CheckAndStartUpdate(1));
        EXPECT_EQ(1, g_lOnlineAsked);
        EXPECT_EQ(bSeamOnline, check.CheckAndStartUpdate(0));
        EXPECT_EQ(2, g_lOnlineAsked);
    }
}

TEST(UpdateCheck, AnswersAreExpectedOnlyFromAStartedUpdater)
{
    // An updater that cannot be started leaves nothing to expect, so a
    // stray "Launcher_Version_Msg" from another program is not obeyed, and
    // the caller hears that it did not start.
    CUpdateCheck check(nullptr, "C:\\nowhere\\", 1000);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(check.VersionUpdate(mode));
        EXPECT_FALSE(check.IsAnswerExpected());
    }
}

}  // namespace
