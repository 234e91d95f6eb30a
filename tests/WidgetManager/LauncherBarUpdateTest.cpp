// The update found while the launcher runs, on the real bar that the hidden
// main window makes in this process: both menus lead with the update item,
// and the bar's update command asks yes or no; the question comes only while
// an update waits.
#include <gtest/gtest.h>

#include "LauncherDlg.h"
#include "LauncherHarness.h"
#include "LoginTestUtil.h"
#include "MainDlg.h"
#include "UpdateCheck.h"
#include "WidgetManagerApp.h"

#include <stdio.h>

using namespace launchertest;
using testsupport::PumpUntil;

namespace {

const DWORD kStartMs = 30000;

HWND UpdateQuestion()
{
    for (HWND h : logintest::DialogsWith(0, IDC_POPUP_TEXT))
        if (logintest::ControlText(h, IDC_POPUP_TEXT) == LAUNCHER_UPDATE_QUESTION) return h;
    return nullptr;
}

std::string ItemText(HMENU hMenu, int nPos)
{
    char text[128] = {};
    GetMenuStringA(hMenu, (UINT)nPos, text, sizeof(text), MF_BYPOSITION);
    return text;
}

}  // namespace

TEST(LauncherBarUpdate, WaitingUpdateLeadsBothMenusAndTheCommandAsksYesOrNo)
{
    Scratch scratch("bar-update");
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", "3,120");
    ASSERT_TRUE(CWidgetManagerApp::RegisterMainWindowClass(GetModuleHandleA(nullptr)));
    CMainDlg* dlg = new CMainDlg;
    dlg->SetCommandLine("res:0");
    dlg->SetAppDir(kAppDir);
    dlg->SetOnlineCheck([]() -> BOOL { return TRUE; });
    ASSERT_TRUE(dlg->Create(CMainDlg::IDD));
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetBar() && dlg->GetBar()->GetBarHwnd(); }, kStartMs));
    CLauncherDlg* bar = dynamic_cast<CLauncherDlg*>(dlg->GetBar());
    ASSERT_NE(nullptr, bar);

    // Nothing waits yet: the command asks nothing.
    bar->PostMessage(WM_COMMAND, IDM_LAUNCHER_UPDATE, 0);
    HMENU hTray = bar->MakeTrayMenu();
    ASSERT_NE(nullptr, hTray);
    EXPECT_EQ((UINT)IDM_LAUNCHER_OPEN, GetMenuItemID(hTray, 0));
    DestroyMenu(hTray);
    EXPECT_EQ(nullptr, UpdateQuestion());

    EXPECT_TRUE(dlg->CheckAndStartUpdate(0));
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetUpdateDecision() == UPDATE_DECISION_OFFERED; }, kStartMs));
    hTray = bar->MakeTrayMenu();
    ASSERT_NE(nullptr, hTray);
    EXPECT_EQ((UINT)IDM_LAUNCHER_UPDATE, GetMenuItemID(hTray, 0));
    EXPECT_EQ("Tarvo NAVREL Launcher 업데이트", ItemText(hTray, 0));
    EXPECT_NE(0u, GetMenuState(hTray, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ((UINT)IDM_LAUNCHER_OPEN, GetMenuItemID(hTray, 2));
    DestroyMenu(hTray);
    UINT uAlign = 0;
    HMENU hBarMenu = bar->MakeBarMenu({-1000, -1000}, &uAlign);
    ASSERT_NE(nullptr, hBarMenu);
    EXPECT_EQ((UINT)IDM_LAUNCHER_UPDATE, GetMenuItemID(hBarMenu, 0));
    EXPECT_NE(0u, GetMenuState(hBarMenu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    DestroyMenu(hBarMenu);

    bar->PostMessage(WM_COMMAND, IDM_LAUNCHER_UPDATE, 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = UpdateQuestion()) != nullptr; }, kStartMs));
    EXPECT_TRUE(IsWindowVisible(question));
    PumpUntil([] { return false; }, 300);  // painted for the picture
    testsupport::SaveWindowBitmap(question, "update-question.png");
    // No: nothing more; the updater is not started in update mode.
    PostMessageA(question, WM_COMMAND, 103, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(question); }, kStartMs));
    char update[32];
    sprintf(update, "cmd=%lu,1", GetCurrentProcessId());
    EXPECT_FALSE(HasLine(scratch.RevwatchLog(), update));

    dlg->DestroyWindow();
    delete dlg;
    SetEnvironmentVariableA("REVWATCH_CHECK_ANSWER", nullptr);
}
