// What other processes can make the launcher show is bounded: a shown text
// is cut to what the box draws, at a character boundary; one box per cause
// is open at a time and modal boxes nest only so deep, however often a
// cause asks again while its box is up.
#include <gtest/gtest.h>

#include "LoginTestUtil.h"
#include "PopupMessageDlg.h"

#include <atomic>

namespace {

const char kCaption[] = "Tarvo NAVREL Launcher";

TEST(PopupShownText, IsCutAtACharacterBoundary)
{
    const std::string korean = "가나다라마바사아자차카타파하";  // 2 bytes a character
    std::string longKorean;
    while (longKorean.size() < 1024 * 1024) longKorean += korean;
    struct Case {
        std::string text;
        int max;
        size_t expected;
    };
    const Case cases[] = {
        {std::string(300, 'a'), POPUP_MAX_TEXT, POPUP_MAX_TEXT},
        {"짧은 글", POPUP_MAX_TEXT, strlen("짧은 글")},
        {longKorean, POPUP_MAX_TEXT, POPUP_MAX_TEXT},
        // An odd limit must not split the last character in two.
        {longKorean, 255, 254},
        {"a" + longKorean, 255, 255},
        {"a" + longKorean, 256, 255},
        {"", POPUP_MAX_TEXT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        CString cut = CutShownText(c.text.c_str(), c.max);
        ASSERT_EQ(c.expected, (size_t)cut.GetLength());
        EXPECT_EQ(0, memcmp(c.text.data(), (LPCSTR)cut, c.expected));
    }
    EXPECT_STREQ("", CutShownText(nullptr));
    // The box itself holds the cut text.
    CPopupMessageDlg box(0, kCaption, longKorean.c_str());
    EXPECT_EQ(POPUP_MAX_TEXT, box.m_strText.GetLength());
}

// Asked from inside the open boxes' own loop, as a cross-process event is.
struct Nesting {
    int fired = 0;
    int sameCauseResult = 0;
    int sameCauseBoxes = -1;
    HWND sameCauseNotifier = (HWND)1;
    int deepest = 0;
    std::vector<int> results;
};
Nesting g_nesting;

std::string Cause(int n)
{
    return "원인 " + std::to_string(n);
}

void CALLBACK OnNestTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    const int n = ++g_nesting.fired;
    if (n == 1) {
        // The first box is up: its own cause again folds into it.
        g_nesting.sameCauseResult = ShowMessageBox(kCaption, Cause(0).c_str());
        g_nesting.sameCauseBoxes = CountOpenBoxes();
        CPopupMessageDlg* notifier = ShowTrayNotifier(kCaption, Cause(0).c_str());
        g_nesting.sameCauseNotifier = notifier ? notifier->m_hWnd : nullptr;
    }
    if (n > 8) {
        KillTimer(nullptr, id);
        return;
    }
    // Each other cause asks for a box of its own, nested in the last.
    if (CountOpenBoxes() > g_nesting.deepest) g_nesting.deepest = CountOpenBoxes();
    g_nesting.results.push_back(ShowMessageBox(kCaption, Cause(n).c_str()));
}

TEST(PopupBoxGuard, OneBoxPerCauseAndBoundedNesting)
{
    g_nesting = Nesting();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, OnNestTimer);
    ASSERT_NE(0u, timer);
    std::atomic<bool> done{false};
    logintest::Driver driver([&] {
        // Once the timer has stopped asking, close the boxes until the first
        // returns. A box nested in a busy loop shows only when its loop goes
        // idle, so each round takes whatever is visible by then.
        logintest::PollUntil([&] { return g_nesting.fired > 8; }, 20000);
        const DWORD start = GetTickCount();
        while (!done && GetTickCount() - start < 30000) {
            std::vector<HWND> boxes = logintest::DialogsWith(GetCurrentProcessId(), IDC_DLG_CLOSE);
            for (HWND box : boxes) PostMessageA(box, WM_COMMAND, IDC_DLG_CLOSE, 0);
            logintest::PollUntil(
                [&] {
                    return done || logintest::DialogsWith(GetCurrentProcessId(), IDC_DLG_CLOSE).size() != boxes.size();
                },
                2000);
        }
    });
    const int first = ShowMessageBox(kCaption, Cause(0).c_str());
    done = true;
    driver.Join();
    KillTimer(nullptr, timer);

    EXPECT_EQ(IDCANCEL, first);
    EXPECT_EQ(IDCANCEL, g_nesting.sameCauseResult);
    EXPECT_EQ(1, g_nesting.sameCauseBoxes);
    EXPECT_EQ(nullptr, g_nesting.sameCauseNotifier);
    EXPECT_EQ(POPUP_MAX_NESTED_BOXES, g_nesting.deepest);
    EXPECT_EQ(0, CountOpenBoxes());
    // Beyond the bound the requests came back at once, without a box.
    EXPECT_EQ(8u, g_nesting.results.size());
}

// Notifiers too: the same notice while it is up is the same notifier.
TEST(PopupBoxGuard, ASecondNotifierOfTheSameCauseIsTheFirst)
{
    CPopupMessageDlg* a = ShowTrayNotifier(kCaption, "알림 하나");
    ASSERT_NE(nullptr, a);
    CPopupMessageDlg* b = ShowTrayNotifier(kCaption, "알림 하나");
    EXPECT_EQ(a, b);
    CPopupMessageDlg* c = ShowTrayNotifier(kCaption, "알림 둘");
    ASSERT_NE(nullptr, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(2, CountOpenBoxes());
    a->DestroyWindow();
    c->DestroyWindow();
    EXPECT_EQ(0, CountOpenBoxes());
    EXPECT_EQ(0, CountOpenBoxes(kCaption, "알림 하나"));
}

}  // namespace
