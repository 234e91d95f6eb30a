// The skinned message dialog, modal and as tray notifiers, and the window
// animator, with real windows in this process.
#include <gtest/gtest.h>

#include "LoginTestUtil.h"
#include "PopupMessageDlg.h"
#include "WindowAnimator.h"
#include "DesktopInput.h"

using testsupport::RectText;

using logintest::ClickControl;
using logintest::ControlRect;
using logintest::ControlText;
using logintest::Driver;
using logintest::PollUntil;
using logintest::PressKey;
using logintest::WaitForDialogWith;
using testsupport::PumpUntil;

namespace {

// Title used by the probe dialog and by the plain message boxes. The stacking test spells out a
// longer title of its own.
const char kCaption[] = "Tarvo NAVREL Launcher";

// Records whether OK asked for the update instead of starting the updater.
class CUpdateProbeDlg : public CPopupMessageDlg {
public:
    CUpdateProbeDlg(UINT uType, LPCSTR pszText) : CPopupMessageDlg(uType, kCaption, pszText) {}
    int m_nUpdates = 0;

protected:
    // Replaces the real update start with a count. The tests read m_nUpdates after DoModal has
    // returned, while the dialog object itself is still alive on the stack.
    void StartUpdate() override { ++m_nUpdates; }
};

// A window that keeps the ids of the commands it receives.
class CommandTarget {
public:
    CommandTarget()
    {
        // A second CommandTarget registers the same class name again. That call fails, but the
        // class from the first call is still there, so the window is created all the same.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PopupCommandTarget";
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        // The pointer is stored only after CreateWindowExA has returned. Messages sent during
        // creation therefore find a null pointer in Proc and go straight to DefWindowProcA.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    // The members outlive the destructor body, so Proc can still use the object for the messages
    // that DestroyWindow sends.
    ~CommandTarget() { DestroyWindow(m_hWnd); }
    HWND Hwnd() const { return m_hWnd; }
    bool Has(UINT id) const
    {
        // True as soon as the id has arrived once. Order and repeats make no difference.
        for (UINT c : m_commands)
            if (c == id) return true;
        return false;
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        CommandTarget* self = reinterpret_cast<CommandTarget*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        // The command id is the low word of wParam. The high word, a notification code, is
        // dropped, so Has compares bare ids.
        if (self && msg == WM_COMMAND) self->m_commands.push_back(LOWORD(wp));
        return DefWindowProcA(h, msg, wp, lp);
    }
    HWND m_hWnd;
    std::vector<UINT> m_commands;
};

RECT WorkArea()
{
    // The work area is the primary screen without the taskbar, in screen pixels, so it can be
    // compared directly with what GetWindowRect returns.
    RECT rc;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

}  // namespace

TEST(PopupMessageLayout, NotifiersStackUpwardFromTheBottomRightOfTheWorkArea)
{
    const RECT work = {0, 0, 1024, 740};
    struct Case {
        int index;
        RECT expected;
    };
    // Each rectangle keeps the right edge at 1024 and starts at 1024 - 230 = 794. The bottom is
    // 740 - index * 170: 740, 570 and 400, so every notifier stands exactly on the one below it.
    const Case cases[] = {
        {0, {794, 570, 1024, 740}},
        {1, {794, 400, 1024, 570}},
        {2, {794, 230, 1024, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CRect rc = CPopupMessageDlg::NotifierRect(work, 230, 170, c.index);
        EXPECT_EQ(RectText(c.expected), RectText(rc));
    }
}

TEST(PopupMessageLayout, IconFollowsTheHighNibbleOfTheType)
{
    // The low digit picks buttons and must not change the icon, which is why 0x40 and 0x41 give
    // the same image. 0x10 shares that image too. An image of 0 stands for no icon, also for high
    // digits such as 0x50 that have no icon of their own.
    const struct {
        UINT type;
        int image;
    } cases[] = {{0x00, 0}, {0x10, 1194}, {0x20, 1193}, {0x30, 1195}, {0x40, 1194}, {0x41, 1194}, {0x50, 0}, {0x70, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.image, CPopupMessageDlg::IconImageFor(c.type));
    }
}

// Type 0x40: the information icon, the text beside it, one OK button in the
// middle; Escape does nothing and Enter closes with IDOK.
TEST(PopupMessageModal, EnterClosesWithOkAndEscapeDoesNothing)
{
    std::string text;
    RECT okRect = {};
    // Both flags start with the value that fails the test, so a dialog that is never found cannot
    // pass unnoticed.
    bool cancelThere = true;
    bool openAfterEscape = false;
    // ShowMessageBox does not return until the dialog is closed, so the presses have to come from
    // the driver. It writes the variables above by reference, and they may be read only after
    // Join.
    Driver driver([&] {
        HWND dlg = WaitForDialogWith(0, IDC_POPUP_TEXT, 10000);
        if (!dlg) return;
        text = ControlText(dlg, IDC_POPUP_TEXT);
        okRect = ControlRect(dlg, IDC_DLG_OK);
        cancelThere = GetDlgItem(dlg, IDC_DLG_CANCEL) != nullptr;
        PressKey(dlg, VK_ESCAPE);
        // Nothing signals that a key was ignored, so the test gives the dialog half a second to
        // close wrongly before it looks.
        Sleep(500);
        openAfterEscape = IsWindow(dlg) && IsWindowVisible(dlg);
        PressKey(dlg, VK_RETURN);
        // Stop a dialog that would not close, so the test ends either way.
        if (!PollUntil([&] { return !IsWindow(dlg); }, 5000)) PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
    });
    int result = ShowMessageBox(kCaption, "접속에 실패했습니다.", 0x40);
    driver.Join();
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("접속에 실패했습니다.", text);
    EXPECT_TRUE(openAfterEscape);
    // A single button has its middle at (106 + 154) / 2 = 130. With two buttons the next test
    // expects OK at 73 to 121, which is 33 further left and just as wide.
    EXPECT_EQ(RectText({106, 96, 154, 112}), RectText(okRect));
    EXPECT_FALSE(cancelThere);
}

TEST(PopupMessageModal, EachButtonGivesItsResult)
{
    struct Case {
        UINT type;
        int button;
        int result;
        RECT okPlace;
    };
    // Type 0x04 also has two buttons, and its second one gives IDCANCEL, not IDNO. Closing with
    // the close button counts as cancelling as well.
    const Case cases[] = {
        {0x00, IDC_DLG_OK, IDOK, {106, 96, 154, 112}},        {0x01, IDC_DLG_OK, IDOK, {73, 96, 121, 112}},
        {0x01, IDC_DLG_CANCEL, IDCANCEL, {73, 96, 121, 112}}, {0x21, IDC_DLG_CLOSE, IDCANCEL, {73, 96, 121, 112}},
        {0x04, IDC_DLG_CANCEL, IDCANCEL, {73, 96, 121, 112}},
    };
    for (const Case& c : cases) {
        // Type 0x01 occurs in two rows, so the trace mixes in the button to tell them apart.
        SCOPED_TRACE(c.type * 1000 + c.button);
        RECT okRect = {};
        Driver driver([&] {
            HWND dlg = WaitForDialogWith(0, IDC_POPUP_TEXT, 10000);
            if (!dlg) return;
            okRect = ControlRect(dlg, IDC_DLG_OK);
            ClickControl(dlg, c.button);
            if (!PollUntil([&] { return !IsWindow(dlg); }, 5000)) PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
        });
        int result = ShowMessageBox(kCaption, "메시지", c.type);
        driver.Join();
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(RectText(c.okPlace), RectText(okRect));
    }
}

// A picture for people: the question icon, the text and both captioned
// buttons on the skinned face.
TEST(PopupMessageModal, ScreenshotShowsIconTextAndButtons)
{
    bool saved = false;
    Driver driver([&] {
        HWND dlg = WaitForDialogWith(0, IDC_POPUP_TEXT, 10000);
        if (!dlg) return;
        // The dialog can be found before it is on the screen, so the picture waits for it to
        // become visible.
        PollUntil([&] { return IsWindowVisible(dlg) != FALSE; }, 5000);
        saved = testsupport::SaveWindowBitmap(dlg, "message-box.png");
        ClickControl(dlg, IDC_DLG_CANCEL);
        if (!PollUntil([&] { return !IsWindow(dlg); }, 5000)) PostMessageA(dlg, WM_COMMAND, IDC_DLG_CLOSE, 0);
    });
    const int result = ShowMessageBox(kCaption, "로그인 정보를 저장하시겠습니까?", 0x21);
    driver.Join();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(saved);
}

TEST(PopupMessageModal, YesWithLinkModeOneStartsTheUpdateAndNoOnlyCloses)
{
    for (int button : {IDC_DLG_OK, IDC_DLG_CANCEL}) {
        SCOPED_TRACE(button);
        // Each round needs a new dialog, because the update count belongs to the object and would
        // carry over to the second button.
        CUpdateProbeDlg dlg(4, "업그레이드 하시겠습니까?");
        // This dialog is not opened through ShowMessageBox, so the test sets the mode and the link
        // rule itself, before DoModal runs.
        dlg.m_bModal = TRUE;
        dlg.m_nLinkMode = POPUP_LINK_UPDATE_ON_OK;
        Driver driver([&] {
            HWND h = WaitForDialogWith(0, IDC_POPUP_TEXT, 10000);
            if (!h) return;
            ClickControl(h, button);
            if (!PollUntil([&] { return !IsWindow(h); }, 5000)) PostMessageA(h, WM_COMMAND, IDC_DLG_CLOSE, 0);
        });
        INT_PTR result = dlg.DoModal();
        driver.Join();
        EXPECT_EQ(button == IDC_DLG_OK ? IDOK : IDCANCEL, result);
        EXPECT_EQ(button == IDC_DLG_OK ? 1 : 0, dlg.m_nUpdates);
    }
}

// Two update notifiers: each unrolls above the one before, the link posts
// the update command to its target, and both roll away by themselves.
TEST(PopupMessageNotifier, StacksPostsItsLinkAndClosesItself)
{
    // The count is shared by the whole process. A notifier left open by another test would push
    // these two up, and the rectangles for index 0 and 1 would no longer fit.
    ASSERT_EQ(0, g_nNotifierCount);
    CommandTarget target;
    CPopupMessageDlg* first =
        ShowTrayNotifier("Tarvo NAVREL Launcher 업그레이드", "새 버전이 있습니다. 여기를 누르세요.", 7, TRUE, TRUE, 0,
                         POPUP_LINK_POST_UPDATE, target.Hwnd());
    ASSERT_NE(nullptr, first);
    // From here on the test works with window handles, because IsWindow can still be asked about
    // them after the notifiers have closed themselves.
    HWND h1 = first->m_hWnd;
    CPopupMessageDlg* second = ShowTrayNotifier("Tarvo NAVREL Launcher 업그레이드", "두 번째 알림", 7, TRUE, TRUE, 0,
                                                POPUP_LINK_POST_UPDATE, target.Hwnd());
    ASSERT_NE(nullptr, second);
    HWND h2 = second->m_hWnd;
    DWORD shownAt = GetTickCount();
    EXPECT_EQ(2, g_nNotifierCount);

    RECT r1, r2;
    GetWindowRect(h1, &r1);
    GetWindowRect(h2, &r2);
    // The size is measured on the first window and used for both expected rectangles, so the
    // second notifier must have the same size as the first.
    const int w = r1.right - r1.left;
    const int h = r1.bottom - r1.top;
    EXPECT_GT(h, 0);
    const RECT work = WorkArea();
    EXPECT_EQ(RectText(CPopupMessageDlg::NotifierRect(work, w, h, 0)), RectText(r1));
    EXPECT_EQ(RectText(CPopupMessageDlg::NotifierRect(work, w, h, 1)), RectText(r2));
    EXPECT_TRUE(IsWindowVisible(h1));
    EXPECT_NE(0, GetWindowLongA(h1, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Pumping lets the pending paint messages through before the picture is taken.
    testsupport::PumpFor(300);
    EXPECT_TRUE(testsupport::SaveWindowBitmap(h1, "login-notifier.png"));

    // The text is a link: a click posts the update command to the target.
    HWND link = GetDlgItem(h1, IDC_POPUP_TEXT);
    ASSERT_NE(nullptr, link);
    PostMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The target window belongs to this thread, so a posted command reaches its Proc only while
    // messages are pumped.
    EXPECT_TRUE(PumpUntil([&] { return target.Has(IDM_LAUNCHER_UPDATE); }, 5000));

    // Still up well before the six seconds, gone some time after them.
    testsupport::PumpFor(2000 > GetTickCount() - shownAt ? 2000 - (GetTickCount() - shownAt) : 0);
    EXPECT_TRUE(IsWindow(h1) && IsWindow(h2));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h1) && !IsWindow(h2); }, 15000));
    EXPECT_EQ(0, g_nNotifierCount);
}

TEST(PopupMessageNotifier, WithoutAnimationItShowsCentredAndDoesNotStack)
{
    CPopupMessageDlg* dlg = ShowTrayNotifier(kCaption, "알림", 0, FALSE, TRUE);
    ASSERT_NE(nullptr, dlg);
    HWND h = dlg->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(0, g_nNotifierCount);
    RECT rc;
    GetWindowRect(h, &rc);
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    // Halving whole pixels can round either way, so two pixels of difference are allowed. Only the
    // horizontal centre is checked.
    EXPECT_NEAR(cx / 2, (rc.left + rc.right) / 2, 2);
    // No timer without animation: closed by its button only.
    ClickControl(h, IDC_DLG_OK);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
}

TEST(WindowAnimator, EveryMoveEndsOnItsTarget)
{
    // Static is a class that Windows provides, so nothing has to be registered. The tool window
    // style keeps it off the taskbar.
    HWND h = CreateWindowExA(WS_EX_TOOLWINDOW, "Static", "", WS_POPUP, 100, 100, 200, 80, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, h);
    struct Case {
        const char* what;
        bool rise;
        int enabled;
        RECT start;
        RECT target;
    };
    // Slides keep the size and move the window. Rises keep the bottom edge at 500 and move only
    // the top: unrolling grows the height from 0 to 80, rolling down shrinks it from 80 to 0. The
    // disabled rows must land in the same kind of place without any animation.
    const Case cases[] = {
        {"slide", false, 200, {100, 100, 300, 180}, {100, 200, 300, 280}},
        {"slide disabled", false, 0, {100, 100, 300, 180}, {400, 100, 600, 180}},
        {"unroll", true, 200, {300, 500, 500, 500}, {300, 420, 500, 500}},
        {"roll down", true, 200, {300, 420, 500, 500}, {300, 500, 500, 500}},
        {"rise disabled", true, 0, {300, 500, 500, 500}, {300, 420, 500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowPos(h, nullptr, c.start.left, c.start.top, c.start.right - c.start.left, c.start.bottom - c.start.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        CWindowAnimator animator;
        animator.m_nEnabled = c.enabled;
        if (c.rise) {
            animator.Rise(h, c.target);
        } else {
            animator.Slide(h, c.target);
        }
        // The position is read straight after the call with no pumping, so Rise and Slide must
        // have finished the whole move by the time they return.
        RECT now;
        GetWindowRect(h, &now);
        EXPECT_EQ(RectText(c.target), RectText(now));
    }
    DestroyWindow(h);
}
