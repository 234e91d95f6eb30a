// The widget library in a host process, bound at run time as the container
// binds it: loaded by full path, a widget made through the factories and
// driven through the exported members; close-all to the host's window, a
// forged close-all that must crash nothing, and a state record written at
// the launcher's closing broadcast that comes back on "setting:".
#include "TestSupport.h"
#include "VexoWidgetDefs.h"
#include "WidgetStateInfo.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <vector>

using testsupport::PeerProcess;
using testsupport::WaitForLine;

namespace {

const char kSearchName[] = "검색위젯";
const char kSearchID[] = "{8AA44462-477F-4388-961C-7B91B38EAC5A}";

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = testsupport::ScratchDir(std::string("vexo_host_") + info->name());
        m_report = m_dir + "\\report.txt";
        m_state = m_dir + "\\state.dat";
        m_fatal = m_dir + "\\fatal.txt";
    }

    bool StartHost(PeerProcess& host, const std::string& args, bool withTestWidget = true)
    {
        SetEnvironmentVariableA("VEXO_HOST_REPORT", m_report.c_str());
        SetEnvironmentVariableA("VEXO_HOST_STATE", m_state.c_str());
        SetEnvironmentVariableA("NAVREL_FATAL_LOG", m_fatal.c_str());
        SetEnvironmentVariableA("VEXO_HOST_TEST_WIDGET", withTestWidget ? "vexo_testwidget.dll" : nullptr);
        // Another working folder, so the library is found only by its full path.
        bool ok = host.Start("vexo_host.exe", "vexo " + args, m_dir);
        SetEnvironmentVariableA("VEXO_HOST_REPORT", nullptr);
        SetEnvironmentVariableA("VEXO_HOST_STATE", nullptr);
        SetEnvironmentVariableA("NAVREL_FATAL_LOG", nullptr);
        SetEnvironmentVariableA("VEXO_HOST_TEST_WIDGET", nullptr);
        return ok;
    }

    // The widget and container windows from the report's "widget" line,
    // from line 'from' on.
    bool WaitForWidget(HWND& widget, HWND& container, size_t from = 0)
    {
        if (!WaitForLine(m_report, "widget ", 15000, from)) return false;
        std::vector<std::string> lines = testsupport::ReadLines(m_report);
        for (size_t i = from; i < lines.size(); ++i) {
            size_t at = lines[i].find(" window ");
            if (lines[i].compare(0, 7, "widget ") != 0 || at == std::string::npos) continue;
            void* w = nullptr;
            void* c = nullptr;
            if (sscanf(lines[i].c_str() + at, " window %p container %p", &w, &c) != 2) return false;
            widget = static_cast<HWND>(w);
            container = static_cast<HWND>(c);
            return IsWindow(widget) && IsWindow(container);
        }
        return false;
    }

    size_t CountLines(const std::string& part)
    {
        size_t n = 0;
        for (const std::string& line : testsupport::ReadLines(m_report)) {
            if (line.find(part) != std::string::npos) ++n;
        }
        return n;
    }

    std::string m_dir, m_report, m_state, m_fatal;
};

}  // namespace

TEST_F(HostTest, HostsAWidgetAndKeepsItsStateAcrossARestart)
{
    PeerProcess host;
    ASSERT_TRUE(StartHost(host, std::string("name:") + kSearchName + "/id:" + kSearchID + "/myid:tester"));
    HWND widget = nullptr, container = nullptr;
    ASSERT_TRUE(WaitForWidget(widget, container)) << testsupport::ReadFileText(m_report);
    EXPECT_TRUE(testsupport::HasLine(m_report, "library " + testsupport::BinDir() + "\\VexoWidget.dll"));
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

    // The launcher's count of running instances reaches the widget.
    int count = 3;
    COPYDATASTRUCT cds = {4, sizeof(count), &count};
    SendMessageA(container, WM_COPYDATA, 0, (LPARAM)&cds);
    EXPECT_TRUE(WaitForLine(m_report, "count 3", 5000));

    // A right-click reaches the widget through the host's loop, which offers
    // every message to the widget's pre-translation: the context menu opens.
    PostMessageA(widget, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 60));
    HWND menu = nullptr;
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        menu = FindWindowA("#32768", nullptr);
        return menu && IsWindowVisible(menu);
    }, 5000));
    DWORD menuPid = 0;
    GetWindowThreadProcessId(menu, &menuPid);
    EXPECT_EQ(host.Pid(), menuPid);
    PostMessageA(widget, WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindowVisible(menu); }, 5000));

    // Close all: the widget's block reaches the host, which frees it.
    PostMessageA(widget, WM_COMMAND, ID_WIDGET_CLOSEALL, 0);
    ASSERT_TRUE(WaitForLine(m_report, std::string("closeall ") + kSearchName, 5000));

    // Anyone may post the message: pointers that are no block of the host's
    // heap, or a wrong size, are dropped without a fault.
    const struct {
        WPARAM wParam;
        LPARAM lParam;
    } forged[] = {
        {0x12345678, WIDGET_CLOSEALL_SIZE}, {0, WIDGET_CLOSEALL_SIZE}, {0xFFFFF000, WIDGET_CLOSEALL_SIZE},
        {(WPARAM)widget, WIDGET_CLOSEALL_SIZE}, {0x00010000, WIDGET_CLOSEALL_SIZE}, {0x12345678, 5},
    };
    for (const auto& f : forged) PostMessageA(container, WM_WIDGET_CLOSEALL, f.wParam, f.lParam);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CountLines("closeall dropped") == 6; }, 5000))
        << testsupport::ReadFileText(m_report);
    EXPECT_TRUE(host.IsRunning());
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));

    // Moved by the user, then the launcher closes: the state is written
    // while the window exists, and the widget ends its host.
    SetWindowPos(widget, nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(container, RegisterWindowMessageA("Manager_Widget_Msg"), 2, 0);
    ASSERT_TRUE(WaitForLine(m_report, "saved " + m_state, 5000)) << testsupport::ReadFileText(m_report);
    EXPECT_EQ(0, host.Wait(15000));
    EXPECT_TRUE(testsupport::HasLine(m_report, "exit 0"));

    std::string bytes = testsupport::ReadFileText(m_state);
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

    // A new host started on the record puts the widget back where it was.
    size_t from = testsupport::LineCount(m_report);
    PeerProcess again;
    ASSERT_TRUE(StartHost(again, "setting:" + m_state + "/myid:tester"));
    ASSERT_TRUE(WaitForWidget(widget, container, from)) << testsupport::ReadFileText(m_report);
    GetWindowRect(widget, &rc);
    EXPECT_EQ(321, rc.left);
    EXPECT_EQ(234, rc.top);
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(widget, nullptr, &alpha, nullptr));
    EXPECT_EQ(255, alpha);
    PostMessageA(widget, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, again.Wait(15000));
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));
}

TEST_F(HostTest, AWidgetTheLibraryHasNoClassForStartsNothingAndSaysWhy)
{
    const struct {
        const char* args;
        bool withTestWidget;
    } cases[] = {
        {"name:없는위젯/id:{00000000-0000-0000-0000-000000000000}/myid:tester", true},
        {"name:시계위젯/id:{0CDCF144-A357-4442-8728-1CB861C0CAD3}/myid:", false},
        {"name:/id:/myid:tester", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        DeleteFileA(m_report.c_str());
        PeerProcess host;
        ASSERT_TRUE(StartHost(host, c.args, c.withTestWidget));
        int code = host.Wait(15000);
        EXPECT_NE(0, code);
        std::string report = testsupport::ReadFileText(m_report);
        for (const std::string& line : testsupport::ReadLines(m_report)) {
            EXPECT_NE(0, line.compare(0, 7, "widget ")) << report;
        }
        EXPECT_TRUE(report.find(code == 5 ? "bad command line" : "unknown widget") != std::string::npos) << report;
    }
    EXPECT_EQ("", testsupport::ReadFileText(m_fatal));
}
