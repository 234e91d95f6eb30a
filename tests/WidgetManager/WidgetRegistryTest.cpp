// The registry's own rules, in-process: menu ids, the running menu, look-ups
// by name, the command lines, the acceptance of reports, the taskbar object,
// the shared block and the bounds on busy and hung widgets. Widget windows
// here are real windows of this process that record what they are sent.
#include "LoginState.h"
#include "MainDlg.h"
#include "TestSupport.h"
#include "WidgetManager.h"
#include "WidgetStarter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::RecordingWindow;

namespace {

// Drives a widget registry directly and checks its answers, the messages its widget windows take
// and the text left in the shared memory block. A fixture gives most tests a fresh registry on a
// scratch folder, while the tests of the shared instance create and delete that one themselves.
// Heap records built here are handed to Add and not deleted by the tests; stack records carrying
// just an id select what Remove takes out. Posted messages reach the test windows only while the
// test thread pumps, so a test issues its commands first, then waits, then compares. Login state
// outlives a single registry, so the fixture clears it after each test.
RUNNING_WIDGET_INFO* NewRecord(int nId, const char* pszName, HWND hWidget = nullptr, HWND hContainer = nullptr,
                               BOOL bNeedLogin = FALSE)
{
    // The empty parentheses value-initialise the record, so fields not assigned below do not hold
    // leftover heap bytes.
    RUNNING_WIDGET_INFO* p = new RUNNING_WIDGET_INFO();
    p->nWidgetID = nId;
    p->hWidgetWnd = WindowToField(hWidget);
    p->hContainerWnd = WindowToField(hContainer);
    // The size passed includes the terminating zero, so a name longer than the field is cut and
    // still ended.
    lstrcpynA(p->szWidgetName, pszName, sizeof(p->szWidgetName));
    p->nMenuID = 77;  // the container's value, overwritten at registration
    p->bNeedLogin = bNeedLogin;
    return p;
}

// Builds a record with nothing but the id filled in. Remove finds its entry from this alone, so
// neither the name nor the windows have to match.
RUNNING_WIDGET_INFO Key(int nId)
{
    RUNNING_WIDGET_INFO info = {};
    info.nWidgetID = nId;
    return info;
}

// A hidden top-level window that keeps every posted or sent message (the
// shared recorder keeps only private and copy-data ones).
class WidgetWindow {
public:
    // The second and later objects register a class that already exists; that call fails
    // harmlessly and the window is created from the first registration. The window starts without
    // WS_VISIBLE, so a later IsWindowVisible shows what the registry did. Passing this as the
    // creation parameter lets WndProc find the object.
    WidgetWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RegistryTestWidget";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, this);
    }
    ~WidgetWindow() { DestroyWindow(m_hWnd); }
    // The window keeps a pointer to this object, and the destructor destroys the handle. A copy
    // would not receive the messages and would destroy the same window a second time.
    WidgetWindow(const WidgetWindow&) = delete;
    WidgetWindow& operator=(const WidgetWindow&) = delete;

    HWND Hwnd() const { return m_hWnd; }
    // Returns the matching messages in arrival order with their WPARAM, so comparing the whole
    // vector also proves that nothing extra came.
    std::vector<std::pair<UINT, WPARAM>> Taken(UINT msg) const
    {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const auto& m : m_taken)
            if (m.first == msg) out.push_back(m);
        return out;
    }
    // The window belongs to the test thread, so a posted message is not recorded until that thread
    // dispatches it. The wait gives up after 5000 ms.
    bool WaitFor(UINT msg) const
    {
        return testsupport::PumpUntil([&] { return !Taken(msg).empty(); }, 5000);
    }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The object pointer arrives in the creation parameters and is stored on WM_NCCREATE. A
        // message that comes earlier finds a null pointer and falls through to the default
        // handling.
        if (msg == WM_NCCREATE)
            SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR) reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        WidgetWindow* self = reinterpret_cast<WidgetWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // Returning 0 keeps WM_CLOSE from DefWindowProcA, which would destroy the window. The
        // tests rely on this: a widget that was told to close is shown and hidden again
        // afterwards.
        if (self && (msg == WM_CLOSE || msg == WM_COMMAND)) {
            self->m_taken.push_back({msg, wParam});
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    HWND m_hWnd;
    std::vector<std::pair<UINT, WPARAM>> m_taken;
};

// Reads the block through its public name, as another process would. A missing block gives
// "(none)" and a cleared one gives an empty string, so a test can tell the two apart.
std::string SharedBlockText()
{
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, WIDGET_SHARED_MEM_NAME);
    if (!h) return "(none)";
    const char* p = static_cast<const char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
    // The length is bounded by the block's size, so text without a terminating zero cannot lead
    // the read past it. The string is copied before the view is unmapped.
    std::string text = p ? std::string(p, strnlen(p, WIDGET_SHARED_MEM_SIZE)) : "(unmapped)";
    if (p) UnmapViewOfFile(p);
    CloseHandle(h);
    return text;
}

// Each test gets its own fixture object and registry, so menu ids start from the first one again
// in every test that uses it.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testsupport::ScratchDir("registry_pure");
        m_registry.reset(new CWidgetManager());
        // The folder is passed with its closing backslash, here and wherever else SetAppDir is
        // called.
        m_registry->SetAppDir((m_dir + "\\").c_str());
    }
    void TearDown() override
    {
        m_registry.reset();
        // The recorded login is not part of the registry, so it has to be cleared separately or
        // the next test would start logged in.
        ClearPortalLogin();
    }
    std::string m_dir;
    std::unique_ptr<CWidgetManager> m_registry;
};

TEST_F(RegistryTest, MenuIdsRiseAndAreNotReusedUntilTheRangeIsUsedUp)
{
    EXPECT_EQ(1, m_registry->Add(NewRecord(11, "A")));
    m_registry->Add(NewRecord(12, "B"));
    m_registry->Add(NewRecord(13, "C"));
    std::vector<int> ids;
    // Looks up the ids in reverse: for each widget it scans ten menu ids and keeps the one that
    // leads back to it. The result is therefore in widget order, which ties 3001 to widget 11,
    // 3002 to 12 and 3003 to 13.
    for (int id : {11, 12, 13}) {
        for (int m = RUNNING_MENU_FIRST_ID; m < RUNNING_MENU_FIRST_ID + 10; ++m) {
            const RUNNING_WIDGET_INFO* p = m_registry->FindByMenuId(m);
            if (p && p->nWidgetID == id) ids.push_back(m);
        }
    }
    EXPECT_EQ((std::vector<int>{3001, 3002, 3003}), ids);

    // Removing widget 12 frees 3002, yet the next widget gets 3004, so a freed menu id does not
    // immediately point at a different widget.
    RUNNING_WIDGET_INFO second = Key(12);
    m_registry->Remove(&second);
    m_registry->Add(NewRecord(14, "D"));
    EXPECT_EQ(nullptr, m_registry->FindByMenuId(3002));
    ASSERT_NE(nullptr, m_registry->FindByMenuId(3004));
    EXPECT_EQ(14, m_registry->FindByMenuId(3004)->nWidgetID);

    // Up to 3101 the ids only rise; past it the lowest free one is taken.
    for (int i = 0; i < 97; ++i) m_registry->Add(NewRecord(100 + i, "E"));
    ASSERT_NE(nullptr, m_registry->FindByMenuId(3101));
    // 3004 is taken, so the 97 additions above fill 3005 to 3101. The next widget falls back to
    // the gap at 3002; with that filled too, the one after it gets 3102.
    m_registry->Add(NewRecord(500, "F"));
    ASSERT_NE(nullptr, m_registry->FindByMenuId(3002));
    EXPECT_EQ(500, m_registry->FindByMenuId(3002)->nWidgetID);
    m_registry->Add(NewRecord(501, "G"));
    ASSERT_NE(nullptr, m_registry->FindByMenuId(3102));
    EXPECT_EQ(501, m_registry->FindByMenuId(3102)->nWidgetID);
}

// The first value is a zero-based index: 0 gives 3001 and 100 gives 3101. With index 3 the answer
// is 3004 although 3002 is free, because below 101 the index decides. From 101 on the lowest id
// not held wins, so holding 3001, 3002 and 3004 gives 3003, and index 250 with nothing held gives
// 3001.
TEST(RegistryMenuIds, NextIdTable)
{
    struct Case {
        int nNext;
        std::vector<DWORD> held;
        int expected;
    } cases[] = {
        {0, {}, 3001}, {3, {3001, 3003}, 3004}, {100, {3001}, 3101}, {101, {3001, 3002, 3004}, 3003}, {250, {}, 3001},
    };
    for (const Case& c : cases) {
        CDWordArray held;
        for (DWORD d : c.held) held.Add(d);
        EXPECT_EQ(c.expected, CWidgetManager::NextMenuId(c.nNext, held)) << "next index " << c.nNext;
    }
}

TEST_F(RegistryTest, RemoveOfAnUnknownIdAndAddOfNullChangeNothing)
{
    m_registry->Add(NewRecord(1, "A"));
    // Adding null still answers 1, the same number GetCount reports at the end.
    EXPECT_EQ(1, m_registry->Add(nullptr));
    RUNNING_WIDGET_INFO other = Key(2);
    m_registry->Remove(&other);
    m_registry->Remove(nullptr);
    EXPECT_EQ(1, m_registry->GetCount());
}

TEST_F(RegistryTest, ANameWithoutItsZeroIsEndedInsideItsField)
{
    RUNNING_WIDGET_INFO* p = NewRecord(1, "");
    // Fills the whole field, leaving no room for a terminating zero. Registration has to overwrite
    // the last byte, otherwise the strlen below would run on into the fields that follow.
    memset(p->szWidgetName, 'N', sizeof(p->szWidgetName));
    m_registry->Add(p);
    EXPECT_EQ(RUNNING_WIDGET_NAME_SIZE - 1, (int)strlen(m_registry->FindByMenuId(3001)->szWidgetName));
}

TEST_F(RegistryTest, RunningMenuEmptyAndFilled)
{
    struct Case {
        bool filled;
        BOOL separator;
        BOOL result;
        std::vector<std::pair<std::string, UINT>> items;  // separators as "-"
    } cases[] = {
        {false, FALSE, FALSE, {{RUNNING_MENU_EMPTY_TEXT, 0}}},
        {false, TRUE, FALSE, {{RUNNING_MENU_EMPTY_TEXT, 0}, {"-", 0}}},
        {true, TRUE, TRUE, {{"시계위젯", 3001}, {"XCM위젯", 3002}, {"-", 0}}},
        {true, FALSE, TRUE, {{"시계위젯", 3001}, {"XCM위젯", 3002}}},
    };
    for (const Case& c : cases) {
        // A registry per case restarts the menu ids, so the filled cases can expect 3001 and 3002
        // each time.
        CWidgetManager registry;
        if (c.filled) {
            registry.Add(NewRecord(1, "시계위젯"));
            registry.Add(NewRecord(2, "XCM위젯"));
        }
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        // The result tells whether widgets were listed, not whether the menu received entries: an
        // empty registry adds its placeholder text and still answers FALSE.
        EXPECT_EQ(c.result, registry.BuildRunningMenu(&menu, c.separator));
        // The exact count catches a separator added when none was asked for: two widgets give two
        // entries, or three with the separator.
        ASSERT_EQ((int)c.items.size(), menu.GetMenuItemCount());
        for (int i = 0; i < (int)c.items.size(); ++i) {
            const bool bSeparator = (menu.GetMenuState(i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            if (c.items[i].first == "-") {
                EXPECT_TRUE(bSeparator) << i;
                continue;
            }
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            EXPECT_EQ(c.items[i].first, (LPCSTR)text);
            EXPECT_EQ(c.items[i].second, menu.GetMenuItemID(i));
        }
    }
    EXPECT_FALSE(m_registry->BuildRunningMenu(nullptr, TRUE));
}

// With no records, the counting calls answer 0 and those aimed at one widget answer FALSE.
TEST_F(RegistryTest, EmptyRegistryAnswersZero)
{
    EXPECT_EQ(0, m_registry->CountByName("시계위젯"));
    EXPECT_EQ(0, m_registry->CountLoginWidgets());
    EXPECT_EQ(0, m_registry->ShowAll(TRUE));
    EXPECT_EQ(0, m_registry->ActivateAll(TRUE));
    EXPECT_FALSE(m_registry->ActivateByName("시계위젯", TRUE));
    EXPECT_FALSE(m_registry->ShowByMenuId(3001, TRUE));
    EXPECT_FALSE(m_registry->OpenWidgetSettings(3001));
    EXPECT_EQ(0, m_registry->RefreshXcmWidgets());
    EXPECT_EQ(0, m_registry->SendSettingCommand());
}

TEST_F(RegistryTest, NamesAreComparedWithoutCaseAndLoginWidgetsCounted)
{
    m_registry->Add(NewRecord(1, "Clock위젯", nullptr, nullptr, FALSE));
    m_registry->Add(NewRecord(2, "CLOCK위젯", nullptr, nullptr, FALSE));
    m_registry->Add(NewRecord(3, "XCM위젯", nullptr, nullptr, TRUE));
    m_registry->Add(NewRecord(4, "날씨위젯", nullptr, nullptr, TRUE));
    EXPECT_EQ(2, m_registry->CountByName("clock위젯"));
    // The whole name has to match apart from letter case; a matching beginning is not enough.
    EXPECT_EQ(0, m_registry->CountByName("clock"));
    EXPECT_EQ(1, m_registry->CountByName("xcm위젯"));
    EXPECT_EQ(2, m_registry->CountLoginWidgets());
}

// Widget windows of this process: what the registry posts to them arrives.
TEST_F(RegistryTest, WindowCommandsReachTheRightWidgets)
{
    WidgetWindow clock1, clock2, xcm, weather;
    // Two widgets share a name on purpose. They hold menu ids 3001 and 3002, which lets the test
    // separate calls that go by name from calls that go by menu id. The other two get 3003 and
    // 3004.
    m_registry->Add(NewRecord(1, "시계위젯", clock1.Hwnd()));
    m_registry->Add(NewRecord(2, "시계위젯", clock2.Hwnd()));
    m_registry->Add(NewRecord(3, "XCM위젯", xcm.Hwnd()));
    m_registry->Add(NewRecord(4, "날씨위젯", weather.Hwnd()));

    m_registry->CloseByName("시계위젯");
    EXPECT_EQ(1, m_registry->RefreshXcmWidgets());
    EXPECT_TRUE(m_registry->OpenWidgetSettings(3004));
    EXPECT_TRUE(clock1.WaitFor(WM_CLOSE));
    EXPECT_TRUE(clock2.WaitFor(WM_CLOSE));
    EXPECT_TRUE(xcm.WaitFor(WM_COMMAND));
    EXPECT_TRUE(weather.WaitFor(WM_COMMAND));
    typedef std::vector<std::pair<UINT, WPARAM>> Taken;
    // Equality with a one-element list shows that the refresh went to this widget once and that
    // the settings command for 3004 did not reach it.
    EXPECT_EQ((Taken{{WM_COMMAND, ID_XCM_REFRESH_USAGE}}), xcm.Taken(WM_COMMAND));
    EXPECT_EQ((Taken{{WM_COMMAND, ID_WIDGET_ENV}}), weather.Taken(WM_COMMAND));
    EXPECT_TRUE(xcm.Taken(WM_CLOSE).empty());

    // Activating by name brings up just the first widget of that name, whereas CloseByName above
    // reached both.
    EXPECT_TRUE(m_registry->ActivateByName("시계위젯", TRUE));
    EXPECT_TRUE(IsWindowVisible(clock1.Hwnd()));
    EXPECT_FALSE(IsWindowVisible(clock2.Hwnd()));
    EXPECT_TRUE(m_registry->ShowByMenuId(3002, TRUE));
    EXPECT_TRUE(IsWindowVisible(clock2.Hwnd()));
    EXPECT_TRUE(m_registry->ShowByMenuId(3002, FALSE));
    EXPECT_FALSE(IsWindowVisible(clock2.Hwnd()));
    // The answer counts all four widgets, including those that were already hidden.
    EXPECT_EQ(4, m_registry->ShowAll(FALSE));
    EXPECT_FALSE(IsWindowVisible(clock1.Hwnd()));
}

// A slash, a double quote or a control character could end a field early or start another. In the
// name or identifier it makes the call fail with an empty command; in the user id it only empties
// that field, and the command is still built. For example, "eve/id:forged" yields "/myid:" with
// nothing after it. An empty name is refused, while a null identifier or user id counts as empty.
TEST(RegistryCommandLine, FieldsThatWouldForgeAnotherAreRefusedOrEmptied)
{
    struct Case {
        const char* name;
        const char* identifier;
        const char* userId;
        BOOL ok;
        const char* expected;
    } cases[] = {
        {"시계위젯", "", "", TRUE, "vexo name:시계위젯/id:/myid:"},
        {"XCM위젯", "{0A1B2C3D-0000-4000-8000-00000000ABCD}", "사용자01", TRUE,
         "vexo name:XCM위젯/id:{0A1B2C3D-0000-4000-8000-00000000ABCD}/myid:사용자01"},
        {"시계위젯", nullptr, nullptr, TRUE, "vexo name:시계위젯/id:/myid:"},
        {"시계위젯/myid:admin", "", "", FALSE, ""},
        {"시계위젯", "x/myid:admin", "", FALSE, ""},
        {"시계위젯", "\"quoted\"", "", FALSE, ""},
        {"시계\r위젯", "", "", FALSE, ""},
        {"", "", "", FALSE, ""},
        {"시계위젯", "", "eve/id:forged", TRUE, "vexo name:시계위젯/id:/myid:"},
        {"시계위젯", "", "eve\"", TRUE, "vexo name:시계위젯/id:/myid:"},
        {"시계위젯", "", "eve\x01", TRUE, "vexo name:시계위젯/id:/myid:"},
    };
    for (const Case& c : cases) {
        CString cmd;
        EXPECT_EQ(c.ok, CWidgetStarter::FormatRunCommand(cmd, c.name, c.identifier, c.userId)) << c.name;
        EXPECT_EQ(std::string(c.expected), (LPCSTR)cmd) << c.name;
    }
}

// The size rule depends on the kind. Started and ended reports need exactly 532 bytes, so 531 and
// 533 fail; a close-by-name report may have 1 to 1024 bytes, both ends included. The widget count
// is a kind the registry itself sends to containers, so it is refused as a report. A wrong sender
// or a closing receiver refuses even a well-formed report.
TEST(RegistryReports, AcceptanceRule)
{
    struct Case {
        ULONG_PTR kind;
        DWORD size;
        BOOL sender;
        BOOL closing;
        BOOL accepted;
    } cases[] = {
        {CONTAINER_REPORT_STARTED, 532, TRUE, FALSE, TRUE},
        {CONTAINER_REPORT_ENDED, 532, TRUE, FALSE, TRUE},
        {CONTAINER_REPORT_STARTED, 531, TRUE, FALSE, FALSE},
        {CONTAINER_REPORT_ENDED, 533, TRUE, FALSE, FALSE},
        {CONTAINER_REPORT_CLOSE_NAME, 1, TRUE, FALSE, TRUE},
        {CONTAINER_REPORT_CLOSE_NAME, 1024, TRUE, FALSE, TRUE},
        {CONTAINER_REPORT_CLOSE_NAME, 0, TRUE, FALSE, FALSE},
        {CONTAINER_REPORT_CLOSE_NAME, 1025, TRUE, FALSE, FALSE},
        {LAUNCHER_COPYDATA_WIDGET_COUNT, 4, TRUE, FALSE, FALSE},
        {9, 532, TRUE, FALSE, FALSE},
        {CONTAINER_REPORT_STARTED, 532, FALSE, FALSE, FALSE},
        {CONTAINER_REPORT_STARTED, 532, TRUE, TRUE, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, AcceptContainerReport(c.kind, c.size, c.sender, c.closing))
            << c.kind << " " << c.size << " " << c.sender << " " << c.closing;
    RecordingWindow mine;
    // A live window of this test process does not count as a container window, and neither does a
    // null handle.
    EXPECT_FALSE(IsContainerWindow(mine.Hwnd(), (testsupport::BinDir() + "\\").c_str()));
    EXPECT_FALSE(IsContainerWindow(nullptr, "C:\\"));
}

// Counts what the registry does with its taskbar object.
struct FakeTabs : ITaskbarTabs {
    // The counters are static because the registry creates the objects itself through Make,
    // leaving the test no instance to ask.
    static int s_made;
    static std::vector<HWND> s_tabs;
    void DeleteTab(HWND hWnd) override { s_tabs.push_back(hWnd); }
    static ITaskbarTabs* Make()
    {
        ++s_made;
        return new FakeTabs();
    }
};
int FakeTabs::s_made = 0;
std::vector<HWND> FakeTabs::s_tabs;

TEST_F(RegistryTest, TaskbarObjectIsMadeOnceAndGoneWindowsAreSkipped)
{
    // Static counters keep their values between runs in the same process, so they are reset before
    // use.
    FakeTabs::s_made = 0;
    FakeTabs::s_tabs.clear();
    m_registry->SetTaskbarTabsFactory(FakeTabs::Make);
    RecordingWindow live;
    // The inner scope destroys its window and leaves a handle that is not null but no longer names
    // a window.
    HWND hGone;
    {
        RecordingWindow gone;
        hGone = gone.Hwnd();
    }
    m_registry->Add(NewRecord(1, "A", live.Hwnd()));
    m_registry->Add(NewRecord(2, "B", hGone));
    for (int i = 0; i < 10; ++i) m_registry->HideTaskbarButtons();
    EXPECT_EQ(1, FakeTabs::s_made);
    // Ten calls with two records give ten entries rather than twenty: the live window each time,
    // the destroyed one never.
    EXPECT_EQ(std::vector<HWND>(10, live.Hwnd()), FakeTabs::s_tabs);
    // Ending the thread's use drops the taskbar object, so the next call has to make a second one.
    m_registry->EndTaskbarThread();
    m_registry->HideTaskbarButtons();
    EXPECT_EQ(2, FakeTabs::s_made);
}

TEST_F(RegistryTest, ShellTaskbarObjectServesManyCallsOnItsThread)
{
    RecordingWindow live;
    m_registry->Add(NewRecord(1, "A", live.Hwnd()));
    // No factory is set here, so the registry uses its own taskbar object. It is used and ended on
    // the same thread, and the immediate join keeps the fixture alive for the captured pointer.
    // The test passes if the calls return without failing or hanging.
    std::thread([this] {
        for (int i = 0; i < 5; ++i) m_registry->HideTaskbarButtons();
        m_registry->EndTaskbarThread();
    }).join();
    SUCCEED();
}

TEST_F(RegistryTest, LoginWritesTheIdAndLogoutClearsIt)
{
    RecordingWindow listener;
    const UINT uMsg = m_registry->GetManagerMsg();
    // The first id is longer than the second, so the second write shows that no tail of the old
    // text stays in the block. The login is recorded before each broadcast because that is where
    // the broadcast gets the id.
    RecordPortalLogin("사용자가아주긴아이디01");
    m_registry->BroadcastLoginState(TRUE);
    RecordPortalLogin("짧은01");
    m_registry->BroadcastLoginState(TRUE);
    EXPECT_EQ("짧은01", SharedBlockText());
    ClearPortalLogin();
    m_registry->BroadcastLoginState(FALSE);
    // The block still exists after logout and holds an empty string; a removed block would read
    // "(none)".
    EXPECT_EQ("", SharedBlockText());
    // The three broadcasts wait in the listener's queue until this pump runs, and the comparison
    // below then checks their order as well as their number.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener.Count(uMsg) >= 3; }, 5000));
    std::vector<LPARAM> states;
    for (const auto& r : listener.Records())
        if (r.msg == uMsg) {
            EXPECT_EQ((WPARAM)MANAGER_MSG_LOGIN_STATE, r.wParam);
            states.push_back(r.lParam);
        }
    EXPECT_EQ((std::vector<LPARAM>{1, 1, 0}), states);
}

TEST_F(RegistryTest, ABusyWidgetCostsTheWriteNotTheBroadcast)
{
    RecordingWindow listener;
    RecordPortalLogin("first");
    // This broadcast runs before the busy widget is registered, so "first" is written and can
    // serve as the old value later.
    m_registry->BroadcastLoginState(TRUE);
    // A widget that keeps its event for ever.
    m_registry->Add(NewRecord(424242, "A"));
    // The event's name carries the widget id 424242. It is created unsignalled and never set, so
    // the wait for this widget cannot succeed.
    HANDLE hBusy = CreateEventA(nullptr, FALSE, FALSE, "WIDGET_424242_EVENT");
    ASSERT_NE(nullptr, hBusy);
    // The result is the number of widgets that were still busy when the wait ended.
    EXPECT_EQ(1, m_registry->WaitWidgetEvents());
    RecordPortalLogin("second");
    m_registry->BroadcastLoginState(TRUE);
    // The second login is broadcast, but its id is not written while the widget holds its event,
    // so the block keeps the old text.
    EXPECT_EQ("first", SharedBlockText());
    const UINT uMsg = m_registry->GetManagerMsg();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return listener.Count(uMsg) >= 2; }, 5000));
    // Closing the last handle removes the named event, and a widget without an event no longer
    // counts as busy.
    CloseHandle(hBusy);
    EXPECT_EQ(0, m_registry->WaitWidgetEvents());
}

// A container window whose thread does not take messages.
class HungWindow {
public:
    HungWindow()
        : m_hRelease(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_hReady(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        // The window is a local of the thread, so it is created and destroyed on the same thread,
        // as Windows requires. The handle is stored before the ready event is set, so the
        // constructor does not return early with an empty one. After that the thread blocks
        // without pumping messages.
        m_thread = std::thread([this] {
            RecordingWindow w;
            m_hWnd = w.Hwnd();
            SetEvent(m_hReady);
            WaitForSingleObject(m_hRelease, INFINITE);
        });
        WaitForSingleObject(m_hReady, 5000);
    }
    ~HungWindow()
    {
        // The release must come before the join, or the join would wait for ever. The handles are
        // closed last because the thread waits on one of them.
        SetEvent(m_hRelease);
        m_thread.join();
        CloseHandle(m_hRelease);
        CloseHandle(m_hReady);
    }
    HWND Hwnd() const { return m_hWnd; }

private:
    HANDLE m_hRelease;
    HANDLE m_hReady;
    HWND m_hWnd = nullptr;
    std::thread m_thread;
};

TEST_F(RegistryTest, AHungContainerIsSkippedWhenTheCountIsSent)
{
    RecordingWindow bar, live1, live2;
    HungWindow hung;
    m_registry->Add(NewRecord(1, "시계위젯", nullptr, live1.Hwnd()));
    m_registry->Add(NewRecord(2, "시계위젯", nullptr, hung.Hwnd()));
    m_registry->Add(NewRecord(3, "시계위젯", nullptr, live2.Hwnd()));
    // This record shares its container window with the third one but has another name. If names
    // were ignored, that window would receive the count twice.
    m_registry->Add(NewRecord(4, "날씨위젯", nullptr, live2.Hwnd()));
    // Three records carry the name, but the hung one is left out of the result, giving 2.
    EXPECT_EQ(2, m_registry->NotifyWidgetCountToWidgets(bar.Hwnd(), 3, "시계위젯"));
    for (RecordingWindow* w : {&live1, &live2}) {
        ASSERT_EQ(1u, w->Count(WM_COPYDATA));
        const auto& r = w->Records().back();
        EXPECT_EQ((ULONG_PTR)LAUNCHER_COPYDATA_WIDGET_COUNT, r.copyDataKind);
        // The sending window travels in WPARAM, as WM_COPYDATA prescribes.
        EXPECT_EQ((WPARAM)bar.Hwnd(), r.wParam);
        ASSERT_EQ(4u, r.copyData.size());
        INT32 n = 0;
        // The payload is a plain byte buffer, so it is copied into an integer instead of being
        // read through a cast pointer.
        memcpy(&n, r.copyData.data(), 4);
        EXPECT_EQ(3, n);
    }
}

TEST_F(RegistryTest, ExecutingFolderIsEmptiedAndRemoved)
{
    const std::string folder = m_dir + "\\" EXECUTING_WIDGETS_FOLDER;
    // A missing folder and, two lines further down, an empty one both mean that no command is
    // sent, and neither counts as an error.
    EXPECT_EQ(0, m_registry->SendSettingCommand());
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_EQ(0, m_registry->SendSettingCommand());
    testsupport::WriteFileText(folder + "\\시계위젯_1", "name=시계위젯\r\n");
    testsupport::WriteFileText(folder + "\\XCM위젯_2", "name=XCM위젯\r\n");
    m_registry->EmptyExecutingFolder();
    EXPECT_FALSE(testsupport::FileExists(folder));

    // A folder left inside keeps the folder, silently.
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\keep").c_str(), nullptr);
    testsupport::WriteFileText(folder + "\\시계위젯_3", "name=시계위젯\r\n");
    m_registry->EmptyExecutingFolder();
    EXPECT_FALSE(testsupport::FileExists(folder + "\\시계위젯_3"));
    EXPECT_TRUE(testsupport::FileExists(folder + "\\keep"));
    RemoveDirectoryA((folder + "\\keep").c_str());
}

TEST(RegistryInstance, CreatedOnFirstUseAndClearedWhenDeleted)
{
    // Holds only if no earlier test left the shared instance behind, so a test that calls
    // GetInstance has to delete it before it ends.
    EXPECT_EQ(nullptr, CWidgetManager::GetExisting());
    CWidgetManager* p = CWidgetManager::GetInstance();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(p, CWidgetManager::GetInstance());
    EXPECT_EQ(p, CWidgetManager::GetExisting());
    p->SetAppDir((testsupport::ScratchDir("registry_instance") + "\\").c_str());
    // Deleting the object also resets the stored pointer, so GetExisting does not return a
    // dangling one.
    delete p;
    EXPECT_EQ(nullptr, CWidgetManager::GetExisting());
}

}  // namespace

namespace {

// The login flow asks the bar's registry how many running widgets need a
// login; without a registry none runs, and asking makes none.
TEST(RegistryInstance, TheLoginFlowCountsTheRunningLoginWidgets)
{
    CMainDlg dlg;
    // The same argument, 2, is passed in all three probes while the answers are 0, 2 and 0, so the
    // result follows the registered widgets and not the argument.
    EXPECT_EQ(0, dlg.ProbeExecutingWidgets(2));
    // Has to be checked before GetInstance below, which would create the registry and hide one
    // made by the probe.
    EXPECT_EQ(nullptr, CWidgetManager::GetExisting());
    CWidgetManager* p = CWidgetManager::GetInstance();
    ASSERT_NE(nullptr, p);
    p->SetAppDir((testsupport::ScratchDir("registry_probe") + "\\").c_str());
    p->Add(NewRecord(1, "XCM위젯", nullptr, nullptr, TRUE));
    p->Add(NewRecord(2, "시계위젯", nullptr, nullptr, FALSE));
    p->Add(NewRecord(3, "날씨위젯", nullptr, nullptr, TRUE));
    EXPECT_EQ(2, dlg.ProbeExecutingWidgets(2));
    delete p;
    EXPECT_EQ(0, dlg.ProbeExecutingWidgets(2));
}

}  // namespace
