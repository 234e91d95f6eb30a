// The widget library hosted by the container program, Perchbox.exe, in a
// folder of its own with the libraries it finds beside itself; this test
// stands in for the launcher bar (a window of its title) and takes the
// container's reports. The library is loaded by full path, a widget is made
// through the factories and driven through the exported members; close-all
// reaches the bar, a forged close-all crashes nothing, and the record written
// at the launcher's closing broadcast comes back on "setting:".
#include "ContainerProtocol.h"
#include "TestSupport.h"
#include "WidgetStateInfo.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

using testsupport::PeerProcess;
using testsupport::RecordingWindow;
using testsupport::WaitForLine;

namespace {

const char kSearchName[] = "검색위젯";
const char kSearchID[] = "{8AA44462-477F-4388-961C-7B91B38EAC5A}";
const char kClockName[] = "시계위젯";
const DWORD kWait = 15000;
// The launcher bar's title, where the container sends its reports.
const char kBarTitle[] = "Navrel Launcher";

HWND FieldWindow(UINT32 field)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(field));
}

bool DecodeHex(const std::string& text, std::vector<BYTE>* bytes)
{
    if (text.size() % 2) return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (sscanf(text.substr(i, 2).c_str(), "%2x", &value) != 1) return false;
        bytes->push_back((BYTE)value);
    }
    return true;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = testsupport::ScratchDir(std::string("vexo_host_") + info->name());
        char full[MAX_PATH] = {};
        GetFullPathNameA(m_dir.c_str(), MAX_PATH, full, nullptr);
        m_dir = full;
        m_app = m_dir + "\\app";
        m_work = m_dir + "\\work";
        CreateDirectoryA(m_app.c_str(), nullptr);
        CreateDirectoryA(m_work.c_str(), nullptr);
        m_log = m_dir + "\\Perchbox.log";
        m_fatal = m_dir + "\\fatal.txt";
        CopyFileA((testsupport::BinDir() + "\\Perchbox.exe").c_str(), (m_app + "\\Perchbox.exe").c_str(), FALSE);
    }

    // The libraries of the bin folder beside the container, as an installation has them.
    void InstallLibraries()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((testsupport::BinDir() + "\\*.dll").c_str(), &fd);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        do {
            CopyFileA((testsupport::BinDir() + "\\" + fd.cFileName).c_str(), (m_app + "\\" + fd.cFileName).c_str(),
                      FALSE);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }

    bool StartContainer(PeerProcess& host, const std::string& args, bool withTestWidget = true)
    {
        SetEnvironmentVariableA("PERCHBOX_LOG", "1");
        SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", m_dir.c_str());
        SetEnvironmentVariableA("NAVREL_FATAL_LOG", m_fatal.c_str());
        SetEnvironmentVariableA("PERCHBOX_TEST_WIDGET", withTestWidget ? "vexo_testwidget.dll" : nullptr);
        // The quoted program path fills the program word the launcher gives
        // as "vexo"; another working folder, so the library is found only by
        // its full path.
        bool ok = host.Start(m_app + "\\Perchbox.exe", args, m_work);
        SetEnvironmentVariableA("PERCHBOX_LOG", nullptr);
        SetEnvironmentVariableA("NAVREL_PEER_LOG_DIR", nullptr);
        SetEnvironmentVariableA("NAVREL_FATAL_LOG", nullptr);
        SetEnvironmentVariableA("PERCHBOX_TEST_WIDGET", nullptr);
        return ok;
    }

    // The exit code, pumping meanwhile: an ending container still reports
    // to the bar, which is this thread's window.
    int WaitForExit(PeerProcess& host)
    {
        testsupport::PumpUntil([&] { return !host.IsRunning(); }, kWait);
        return host.Wait(0);
    }

    // The n-th (from 0) report of that kind the bar took, waiting for it.
    bool WaitForReport(ULONG_PTR kind, size_t n, std::vector<BYTE>* data)
    {
        bool found = testsupport::PumpUntil([&] { return Reports(kind).size() > n; }, kWait);
        if (found) *data = Reports(kind)[n];
        return found;
    }

    bool WaitForStarted(size_t n, RUNNING_WIDGET_INFO* info)
    {
        std::vector<BYTE> data;
        if (!WaitForReport(CONTAINER_REPORT_STARTED, n, &data) || data.size() != sizeof(*info)) return false;
        memcpy(info, data.data(), sizeof(*info));
        return IsWindow(FieldWindow(info->hWidgetWnd)) && IsWindow(FieldWindow(info->hContainerWnd));
    }

    std::vector<std::vector<BYTE>> Reports(ULONG_PTR kind) const
    {
        std::vector<std::vector<BYTE>> found;
        for (const RecordingWindow::Record& r : m_bar.Records()) {
            if (r.msg == WM_COPYDATA && r.copyDataKind == kind) found.push_back(r.copyData);
        }
        return found;
    }

    size_t CountLogLines(const std::string& part) const
    {
        size_t n = 0;
        for (const std::string& line : testsupport::ReadLines(m_log)) {
            if (line.find(part) != std::string::npos) ++n;
        }
        return n;
    }

    std::string m_dir, m_app, m_work, m_log, m_fatal;
    RecordingWindow m_bar{"NavrelHostTestBar", kBarTitle};
};

}  // namespace

TEST_F(HostTest, HostsAWidgetAndKeepsItsStateAcrossARestart)
{
    InstallLibraries();
    PeerProcess host;
    ASSERT_TRUE(StartContainer(host, std::string("name:") + kSearchName + "/id:" + kSearchID + "/myid:tester"));
    RUNNING_WIDGET_INFO started = {};
    ASSERT_TRUE(WaitForStarted(0, &started)) << testsupport::ReadFileText(m_log);
    EXPECT_TRUE(testsupport::HasLine(m_log, "library " + m_app + "\\VexoWidget.dll"));
    EXPECT_STREQ(kSearchName, started.szWidgetName);
    const HWND widget = FieldWindow(started.hWidgetWnd);
    const HWND container = FieldWindow(started.hContainerWnd);
    DWORD pid = 0;
    GetWindowThreadProcessId(widget, &pid);
    EXPECT_EQ(host.Pid(), pid);
    EXPECT_TRUE(IsWindowVisible(widget));
    EXPECT_TRUE(GetWindowLongA(widget, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongA(widget, GWL_EXSTYLE) & WS_EX_LAYERED);
    // x -1 at creation: the table's position for the search widget.
    RECT rc = {};
    GetWindowRect(widget, &rc);
    EXPECT_EQ(500, rc.left);
    EXPECT_EQ(550, rc.top);

    // The launcher's count of running instances reaches the container.
    INT32 count = 3;
    COPYDATASTRUCT cds = {LAUNCHER_COPYDATA_WIDGET_COUNT, sizeof(count), &count};
    EXPECT_TRUE(SendMessageA(container, WM_COPYDATA, (WPARAM)m_bar.Hwnd(), (LPARAM)&cds));
    EXPECT_TRUE(WaitForLine(m_log, "count=3", kWait));

    // A right-click reaches the widget through the container's loop, which
    // offers every message to the widget's pre-translation: the menu opens.
    PostMessageA(widget, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 60));
    HWND menu = nullptr;
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            menu = FindWindowA("#32768", nullptr);
            return menu && IsWindowVisible(menu);
        },
        kWait));
    DWORD menuPid = 0;
    GetWindowThreadProcessId(menu, &menuPid);
    EXPECT_EQ(host.Pid(), menuPid);
    PostMessageA(widget, WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindowVisible(menu); }, kWait));

    // Close all: the widget's block reaches the container, which frees it
    // and sends the name to the bar.
    PostMessageA(widget, WM_COMMAND, ID_WIDGET_CLOSEALL, 0);
    std::vector<BYTE> closeName;
    ASSERT_TRUE(WaitForReport(CONTAINER_REPORT_CLOSE_NAME, 0, &closeName)) << testsupport::ReadFileText(m_log);
    ASSERT_EQ((size_t)CONTAINER_CLOSE_NAME_MAX, closeName.size());
    EXPECT_STREQ(kSearchName, reinterpret_cast<const char*>(closeName.data()));

    // Anyone may post the message: pointers that are no block of the
    // container's heap, or a wrong size, are dropped without a fault.
    const struct {
        WPARAM wParam;
        LPARAM lParam;
    } forged[] = {
        {0x12345678, CONTAINER_CLOSE_NAME_MAX}, {0, CONTAINER_CLOSE_NAME_MAX},
        {0xFFFFF000, CONTAINER_CLOSE_NAME_MAX}, {(WPARAM)widget, CONTAINER_CLOSE_NAME_MAX},
        {0x00010000, CONTAINER_CLOSE_NAME_MAX}, {0x12345678, 5},
    };
    for (const auto& f : forged) PostMessageA(container, WM_WIDGET_CLOSEALL, f.wParam, f.lParam);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CountLogLines("closeall refused") == 6; }, kWait))
        << testsupport::ReadFileText(m_log);
    EXPECT_TRUE(host.IsRunning());
    EXPECT_EQ(1u, Reports(CONTAINER_REPORT_CLOSE_NAME).size());
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));

    // Moved by the user, then the launcher closes: the record is written
    // while the window exists, and the container ends.
    SetWindowPos(widget, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(container, RegisterWindowMessageA(MANAGER_WIDGET_MSG_NAME), MANAGER_MSG_CLOSING, 0);
    EXPECT_EQ(0, WaitForExit(host));
    const std::string savedName = std::string(kSearchName) + "_" + std::to_string(host.Pid());
    const std::string saved = m_app + "\\" EXECUTING_WIDGETS_FOLDER "\\" + savedName;
    std::string state;
    for (const std::string& line : testsupport::ReadLines(saved)) {
        if (line.compare(0, 6, "state=") == 0) state = line.substr(6);
    }
    std::vector<BYTE> bytes;
    ASSERT_TRUE(DecodeHex(state, &bytes)) << testsupport::ReadFileText(saved);
    ASSERT_EQ(sizeof(_WIDGET_STATE_INFO_) + 4, bytes.size());
    _WIDGET_STATE_INFO_ info;
    memcpy(&info, bytes.data(), sizeof(info));
    EXPECT_STREQ(kSearchName, info.szName);
    EXPECT_STREQ(kSearchID, info.szID);
    EXPECT_EQ(host.Pid(), info.dwProcessId);
    EXPECT_EQ(255, info.nTrancy);
    EXPECT_EQ(321, info.rcNormalPosition.left);
    EXPECT_EQ(234, info.rcNormalPosition.top);
    EXPECT_EQ(4, info.nExtraSize);
    int block = 0;
    memcpy(&block, bytes.data() + sizeof(info), 4);
    EXPECT_EQ(4321, block);

    // A new container started on the saved file puts the widget back where it was.
    PeerProcess again;
    ASSERT_TRUE(StartContainer(again, "setting:" + savedName + "/myid:tester"));
    ASSERT_TRUE(WaitForStarted(1, &started)) << testsupport::ReadFileText(m_log);
    const HWND restored = FieldWindow(started.hWidgetWnd);
    GetWindowRect(restored, &rc);
    EXPECT_EQ(321, rc.left);
    EXPECT_EQ(234, rc.top);
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(restored, nullptr, &alpha, nullptr));
    EXPECT_EQ(255, alpha);
    PostMessageA(restored, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitForExit(again));
    std::vector<BYTE> ended;
    EXPECT_TRUE(WaitForReport(CONTAINER_REPORT_ENDED, 0, &ended));
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));
}

TEST_F(HostTest, AWidgetTheLibraryDoesNotKnowStartsNothingAndSaysWhy)
{
    InstallLibraries();
    const struct {
        const char* args;
        const char* why;
    } cases[] = {
        {"name:없는위젯/id:{00000000-0000-0000-0000-000000000000}/myid:tester", "unknown widget"},
        {"name:없는위젯/id:/myid:tester", "unknown widget"},
        {"name:/id:/myid:tester", "bad command line"},
        {"setting:없는파일/myid:tester", "setting unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        DeleteFileA(m_log.c_str());
        PeerProcess host;
        ASSERT_TRUE(StartContainer(host, c.args));
        EXPECT_EQ(2, WaitForExit(host));
        EXPECT_TRUE(testsupport::HasLine(m_log, c.why)) << testsupport::ReadFileText(m_log);
        EXPECT_FALSE(testsupport::HasLine(m_log, "widget name=")) << testsupport::ReadFileText(m_log);
    }
    testsupport::PumpFor(0);
    EXPECT_TRUE(Reports(CONTAINER_REPORT_STARTED).empty());
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));
}

TEST_F(HostTest, AWidgetWhoseClassIsNotBuiltYetKeepsThePlainWindow)
{
    const struct {
        bool library;
        const char* args;
        const char* why;
    } cases[] = {
        {true, "name:시계위젯/id:{0CDCF144-A357-4442-8728-1CB861C0CAD3}/myid:tester", "class not built yet"},
        {false, "name:시계위젯/id:/myid:tester", "library not usable"},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        if (c.library) InstallLibraries();
        PeerProcess host;
        ASSERT_TRUE(StartContainer(host, c.args, false));
        RUNNING_WIDGET_INFO started = {};
        ASSERT_TRUE(WaitForStarted(n++, &started)) << testsupport::ReadFileText(m_log);
        EXPECT_TRUE(testsupport::HasLine(m_log, c.why)) << testsupport::ReadFileText(m_log);
        EXPECT_STREQ(kClockName, started.szWidgetName);
        char cls[64] = {};
        GetClassNameA(FieldWindow(started.hWidgetWnd), cls, sizeof(cls));
        EXPECT_STREQ("PerchboxWidget", cls);
        PostMessageA(FieldWindow(started.hWidgetWnd), WM_CLOSE, 0, 0);
        EXPECT_EQ(0, WaitForExit(host));
        // The next case runs without the libraries.
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_app + "\\*.dll").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((m_app + "\\" + fd.cFileName).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
    }
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));
}

TEST_F(HostTest, ASavedStateIsTakenOnlyAsAWholeRecord)
{
    InstallLibraries();
    _WIDGET_STATE_INFO_ record = {};
    strcpy(record.szName, kSearchName);
    strcpy(record.szID, kSearchID);
    record.nTrancy = 200;
    record.nShowCmd = SW_SHOWNORMAL;
    record.rcNormalPosition = {100, 120, 300, 220};
    record.nExtraSize = 8;  // but only 4 bytes follow: the block is dropped, the record kept
    std::string hex;
    const BYTE* p = reinterpret_cast<const BYTE*>(&record);
    char two[3];
    for (size_t i = 0; i < sizeof(record); ++i) {
        _snprintf(two, sizeof(two), "%02X", p[i]);
        hex += two;
    }
    const struct {
        std::string state;
        POINT at;
        BYTE alpha;
    } cases[] = {
        {hex + "01020304", {100, 120}, 200},
        {"ZZ", {500, 550}, 255},
        {hex.substr(0, 200), {500, 550}, 255},
        {hex.substr(0, hex.size() - 1), {500, 550}, 255},
    };
    const std::string folder = m_app + "\\" EXECUTING_WIDGETS_FOLDER;
    CreateDirectoryA(folder.c_str(), nullptr);
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.substr(0, 16));
        const std::string file = std::string(kSearchName) + "_" + std::to_string(n);
        ASSERT_TRUE(testsupport::WriteFileText(folder + "\\" + file, std::string("name=") + kSearchName + "\r\nid=" +
                                                                         kSearchID + "\r\nstate=" + c.state + "\r\n"));
        PeerProcess host;
        ASSERT_TRUE(StartContainer(host, "setting:" + file + "/myid:tester"));
        RUNNING_WIDGET_INFO started = {};
        ASSERT_TRUE(WaitForStarted(n++, &started)) << testsupport::ReadFileText(m_log);
        const HWND widget = FieldWindow(started.hWidgetWnd);
        RECT rc = {};
        GetWindowRect(widget, &rc);
        EXPECT_EQ(c.at.x, rc.left);
        EXPECT_EQ(c.at.y, rc.top);
        BYTE alpha = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(widget, nullptr, &alpha, nullptr));
        EXPECT_EQ(c.alpha, alpha);
        PostMessageA(widget, WM_CLOSE, 0, 0);
        EXPECT_EQ(0, WaitForExit(host));
    }
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));
}
