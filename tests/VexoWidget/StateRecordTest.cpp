// The state record: what SaveSetting writes, what LoadSetting applies (with
// the clamps that keep a restored widget visible), and the portal address.
#include "TestSupport.h"
#include "TestWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::ScopedRegistryTree;

namespace {

// Registry key of the portal address; only the ServerAddress test at the end writes to it, under
// HKEY_LOCAL_MACHINE.
const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";

// Work area of the primary monitor, the desktop without taskbars. Expected rectangles are computed
// from it, so the on-screen checks don't depend on one resolution.
RECT WorkArea()
{
    RECT rc = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

RECT WindowRect(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// Stays 0 when the window has no layered attributes to read. The lowest alpha the tests expect is
// 30, so a failed read can't pass for a match.
BYTE LayeredAlpha(HWND hWnd)
{
    BYTE alpha = 0;
    GetLayeredWindowAttributes(hWnd, nullptr, &alpha, nullptr);
    return alpha;
}

// Builds a record without an own block: the zeroed struct leaves pExtra null and nExtraSize 0, and
// a test that wants a block sets both itself.
_WIDGET_STATE_INFO_ Record(int alpha, BOOL top, BOOL noMove, RECT rc)
{
    _WIDGET_STATE_INFO_ info = {};
    info.nTrancy = alpha;
    info.bAlwaysTop = top;
    info.bNoMove = noMove;
    info.nShowCmd = SW_SHOWNORMAL;
    info.rcNormalPosition = rc;
    return info;
}

// Owns each widget a test creates and leaves the thread's message queue without a pending quit for
// the next test.
class StateRecordTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The widgets go first, so that a WM_QUIT posted while they are destroyed is also taken
        // out by the loop below. A leftover one would end the next message loop run on this
        // thread.
        m_widgets.clear();
        MSG msg;
        while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // The fixture keeps ownership; the returned pointer stays valid when more widgets are added,
    // because the vector moves only the unique_ptrs. Returns null when the window can't be
    // created, so callers assert on it first.
    CTestWidget* Create(LPCSTR pszName = "테스트위젯")
    {
        m_widgets.emplace_back(new CTestWidget(pszName));
        RECT rc = {0, 0, 180, 120};
        if (!m_widgets.back()->CreateWidget(NULL, WS_EX_TOOLWINDOW, 0, 40, 60, &rc)) return nullptr;
        return m_widgets.back().get();
    }

    std::vector<std::unique_ptr<CTestWidget>> m_widgets;
};

}  // namespace

TEST_F(StateRecordTest, SaveFillsTheRecordFromTheWidgetAndItsWindow)
{
    CTestWidget* w = Create();
    ASSERT_NE(nullptr, w);
    w->SetTransparent(140);
    w->OnAlwaysTop();
    // Sent, not posted: the command has been handled when the call returns, so the flag is already
    // set for SaveSetting.
    SendMessageA(w->m_hWnd, WM_COMMAND, ID_WIDGET_NOMOVE, 0);
    w->m_nBlockValue = 42;

    _WIDGET_STATE_INFO_ info;
    // With every byte preset to 0xCD, a checked field that SaveSetting forgot would show up as
    // garbage instead of a plausible zero.
    memset(&info, 0xCD, sizeof(info));
    w->SaveSetting(&info);
    EXPECT_EQ(GetCurrentProcessId(), info.dwProcessId);
    EXPECT_STREQ("테스트위젯", info.szName);
    EXPECT_STREQ("{00000000-1111-2222-3333-444444444444}", info.szID);
    EXPECT_STREQ("1.00.00.01", info.szVersion);
    EXPECT_EQ(140, info.nTrancy);
    EXPECT_EQ(TRUE, info.bAlwaysTop);
    EXPECT_EQ(TRUE, info.bNoMove);
    EXPECT_EQ((UINT)SW_SHOWNORMAL, info.nShowCmd);
    RECT rc = WindowRect(w->m_hWnd);
    EXPECT_TRUE(EqualRect(&rc, &info.rcNormalPosition));
    // The test widget's block is one int, hence 4 bytes; 42 differs from the constructor's 7.
    ASSERT_EQ(4, info.nExtraSize);
    ASSERT_NE(nullptr, info.pExtra);
    EXPECT_EQ(42, *static_cast<int*>(info.pExtra));
    // SaveWidgetSetting allocates the block with new BYTE[], and whoever asked for the record has
    // to free it the same way.
    delete[] static_cast<BYTE*>(info.pExtra);
}

TEST_F(StateRecordTest, SaveTruncatesLongTextsAndAlwaysEndsThem)
{
    // 400 and 300 single-byte characters exceed both fields. The expected 255 and 127 leave one
    // byte for the terminator, and because of the 0xCD fill a missing terminator would make the
    // text longer than expected.
    std::string longName(400, 'n');
    CTestWidget* w = Create(longName.c_str());
    ASSERT_NE(nullptr, w);
    w->m_strWidgetID = CString(std::string(300, 'i').c_str());
    _WIDGET_STATE_INFO_ info;
    memset(&info, 0xCD, sizeof(info));
    w->SaveSetting(&info);
    EXPECT_EQ(std::string(255, 'n'), info.szName);
    EXPECT_EQ(std::string(127, 'i'), info.szID);
    delete[] static_cast<BYTE*>(info.pExtra);
}

TEST_F(StateRecordTest, SaveWithoutAWindowOrRecordWritesNothing)
{
    // Constructed but never given a window, which is the condition under which SaveSetting must
    // leave the record alone.
    CTestWidget w;
    _WIDGET_STATE_INFO_ info;
    memset(&info, 0xCD, sizeof(info));
    _WIDGET_STATE_INFO_ before = info;
    w.SaveSetting(&info);
    // Compares the raw bytes, pExtra included, so no block was handed out either and there is
    // nothing to free.
    EXPECT_EQ(0, memcmp(&before, &info, sizeof(info)));
    w.SaveSetting(nullptr);
    w.LoadSetting(nullptr);
}

TEST_F(StateRecordTest, LoadClampsTheAlphaToAVisibleRange)
{
    const struct {
        int saved;
        // The cases sit on both sides of each limit: 29 is raised to 30 while 30 stays, and 300 is
        // lowered to 255 while 255 stays.
        int applied;
    } cases[] = {{0, 30}, {-5, 30}, {29, 30}, {30, 30}, {200, 200}, {255, 255}, {300, 255}};
    CTestWidget* w = Create();
    ASSERT_NE(nullptr, w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        _WIDGET_STATE_INFO_ info = Record(c.saved, FALSE, FALSE, RECT{100, 100, 300, 250});
        w->LoadSetting(&info);
        EXPECT_EQ(c.applied, w->GetTrancy());
        // The getter reports the widget's own value; this reads the alpha the window really has,
        // so the two can't drift apart unnoticed.
        EXPECT_EQ(c.applied, LayeredAlpha(w->m_hWnd));
    }
}

TEST_F(StateRecordTest, LoadAppliesFlagsAndRectangleAndKeepsARestoredWindowOnScreen)
{
    const RECT work = WorkArea();
    const struct {
        const char* what;
        RECT saved;
        // A window that still shows 50 pixels stays where it was saved. One wholly outside keeps
        // its size and moves to the nearest edges: with a work area ending at 1920 x 1040, the 200
        // x 150 window saved at 5000, 6000 lands at 1720, 890. The case needs a work area that
        // ends before those coordinates.
        RECT expected;
    } cases[] = {
        {"as saved", {120, 140, 320, 290}, {120, 140, 320, 290}},
        {"partly off the right edge",
         {work.right - 50, 140, work.right + 150, 290},
         {work.right - 50, 140, work.right + 150, 290}},
        {"off the screen", {5000, 6000, 5200, 6150}, {work.right - 200, work.bottom - 150, work.right, work.bottom}},
        {"above and left of it", {-3000, -3000, -2800, -2850}, {work.left, work.top, work.left + 200, work.top + 150}},
    };
    CTestWidget* w = Create();
    ASSERT_NE(nullptr, w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _WIDGET_STATE_INFO_ info = Record(180, TRUE, TRUE, c.saved);
        w->LoadSetting(&info);
        RECT now = WindowRect(w->m_hWnd);
        EXPECT_EQ(c.expected.left, now.left);
        EXPECT_EQ(c.expected.top, now.top);
        EXPECT_EQ(c.expected.right, now.right);
        EXPECT_EQ(c.expected.bottom, now.bottom);
        EXPECT_TRUE(w->GetAlwaysTop());
        EXPECT_TRUE(w->GetNoMove());
    }
    // Runs after the loop has left both flags on, so it proves that a record with FALSE switches
    // them off and doesn't merely skip them.
    _WIDGET_STATE_INFO_ off = Record(180, FALSE, FALSE, RECT{120, 140, 320, 290});
    w->LoadSetting(&off);
    EXPECT_FALSE(w->GetAlwaysTop());
    // Checks the window style as well, since the flag alone wouldn't show that the window left the
    // topmost group.
    EXPECT_FALSE(GetWindowLongA(w->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(w->GetNoMove());
}

TEST_F(StateRecordTest, LoadKeepsTheWindowWhereItIsForAnEmptyRectangle)
{
    CTestWidget* w = Create();
    ASSERT_NE(nullptr, w);
    RECT before = WindowRect(w->m_hWnd);
    // Two kinds of empty: all zeros, and a right edge (200) left of the left edge (300), which
    // gives a negative width. Either way the alpha of 100 is still applied.
    for (RECT empty : {RECT{0, 0, 0, 0}, RECT{300, 300, 200, 400}}) {
        _WIDGET_STATE_INFO_ info = Record(100, FALSE, FALSE, empty);
        w->LoadSetting(&info);
        RECT now = WindowRect(w->m_hWnd);
        EXPECT_TRUE(EqualRect(&before, &now));
        EXPECT_EQ(100, w->GetTrancy());
    }
}

TEST_F(StateRecordTest, LoadHandsOnlyAPresentBlockToTheWidget)
{
    CTestWidget* w = Create();
    ASSERT_NE(nullptr, w);
    int value = 99;
    // If the first four bytes of this were copied by mistake, the widget's number would become 5
    // instead of staying 99.
    long long wide = 5;
    const struct {
        void* block;
        int size;
        // A running total, as all cases share one widget: the first case raises it from 0 to 1 and
        // changes the number from 7 to 99, and the later ones must leave both as they are.
        int loads;
        int value;
    } cases[] = {
        {&value, 4, 1, 99},   // its own size: applied
        {&wide, 8, 1, 99},    // another size: the widget ignores it
        {nullptr, 4, 1, 99},  // no block
        {&value, 0, 1, 99},   // empty block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        _WIDGET_STATE_INFO_ info = Record(120, FALSE, FALSE, RECT{130, 150, 330, 300});
        info.pExtra = c.block;
        info.nExtraSize = c.size;
        w->LoadSetting(&info);
        EXPECT_EQ(c.loads, w->m_nLoadedBlocks);
        EXPECT_EQ(c.value, w->m_nBlockValue);
        // The rest of the record is applied all the same.
        RECT now = WindowRect(w->m_hWnd);
        EXPECT_EQ(130, now.left);
        EXPECT_EQ(120, w->GetTrancy());
    }
}

TEST_F(StateRecordTest, TheMediaWidgetKeepsItsOwnAlpha)
{
    // The name alone selects this behaviour; it is the same test class as elsewhere, and the
    // lower-case spelling differs from the table's "X-Media위젯".
    CTestWidget* w = Create("x-media위젯");
    ASSERT_NE(nullptr, w);
    w->SetTransparent(180);
    // 50 lies inside the accepted range of 30 to 255, so the clamp can't explain why the 180
    // survives. The rectangle is still taken from the record.
    _WIDGET_STATE_INFO_ info = Record(50, FALSE, FALSE, RECT{100, 100, 300, 250});
    w->LoadSetting(&info);
    EXPECT_EQ(180, w->GetTrancy());
    EXPECT_EQ(100, WindowRect(w->m_hWnd).left);
}

TEST_F(StateRecordTest, ARecordRoundTripsIntoANewWidget)
{
    CTestWidget* a = Create();
    ASSERT_NE(nullptr, a);
    // Position, size, alpha and number all differ from what a newly created widget has, so the
    // second widget can only get them from the record.
    a->MoveWindow(210, 230, 160, 110);
    a->SetTransparent(150);
    a->OnAlwaysTop();
    a->m_nBlockValue = 1234;
    _WIDGET_STATE_INFO_ info = {};
    a->SaveSetting(&info);
    // Closing comes after saving because SaveSetting writes nothing once the window is gone.
    a->CloseSmooth();

    CTestWidget* b = Create();
    ASSERT_NE(nullptr, b);
    b->LoadSetting(&info);
    // May be freed before the checks: LoadWidgetSetting copies the int out and keeps no pointer to
    // the block.
    delete[] static_cast<BYTE*>(info.pExtra);
    RECT rc = WindowRect(b->m_hWnd);
    EXPECT_EQ(210, rc.left);
    EXPECT_EQ(230, rc.top);
    EXPECT_EQ(160, rc.right - rc.left);
    EXPECT_EQ(110, rc.bottom - rc.top);
    EXPECT_EQ(150, b->GetTrancy());
    EXPECT_TRUE(b->GetAlwaysTop());
    EXPECT_FALSE(b->GetNoMove());
    EXPECT_EQ(1234, b->m_nBlockValue);
}

TEST(ServerAddress, ComesFromTheLaunchersSettingsElseTheDefault)
{
    // The longest address that is accepted; one character more gives the default, not a shortened
    // address.
    const std::string k99(99, 's');
    const struct {
        const char* what;
        // Separates a value that was never written from one written with no bytes; both end in the
        // default.
        bool write;
        std::string value;
        std::string expected;
    } cases[] = {
        {"no key", false, "", "127.0.0.1"},
        {"empty", true, "", "127.0.0.1"},
        {"a host", true, "portal.test", "portal.test"},
        {"99 characters", true, k99, k99},
        {"100 characters", true, std::string(100, 's'), "127.0.0.1"},
        {"120 characters", true, std::string(120, 's'), "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRegistryTree tree(HKEY_LOCAL_MACHINE, kManagerKey);
        if (c.write) {
            // As the launcher writes its texts: a multi-string of exactly the text's bytes.
            ASSERT_TRUE(testsupport::RegWriteBinary(HKEY_LOCAL_MACHINE, kManagerKey, "Server", c.value.data(),
                                                    (DWORD)c.value.size(), REG_MULTI_SZ));
        }
        // Built only after the value is in place, so the result holds whether the address is read
        // on construction or on the call.
        CTestWidget w;
        EXPECT_EQ(c.expected, std::string(w.GetServerIP()));
    }
}
