// The connection-status widget's usage request against the stand-in portal
// on loopback: the request names the UTC month, the reply fills the usage
// section, broken replies change nothing, and a reply still queued when the
// window goes is freed with it.
#include "ConnStatusWidget.h"
#include "HttpRequest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using testsupport::PumpUntil;

namespace {

// Swallows the taskbar call, so the widget under test leaves the real taskbar alone.
class NullTaskbar : public IConnStatusTaskbar {
public:
    void DeleteTab(HWND) override {}
};

// Reports success without showing anything. The tests read what was drawn through HasDrawnText,
// not from the screen.
class NullPresenter : public IConnStatusPresenter {
public:
    BOOL Present(HWND, const CLayeredBuffer&, POINT, BYTE, const RECT*) override { return TRUE; }
};

class ConnStatusUsageTest : public ::testing::Test {
protected:
    // Waits for the portal's window before returning, so a widget created next does not send its
    // request before the portal is up. An empty mode leaves the option out and gives the normal
    // reply.
    void StartPortal(const std::string& mode)
    {
        m_dir = testsupport::ScratchDir("connstatus-portal");
        std::string args = "--record \"" + m_dir + "\"";
        if (!mode.empty()) args += " --mode \"" + mode + "\"";
        ASSERT_TRUE(m_portal.Start("NavrelPortal.exe", args));
        ASSERT_TRUE(testsupport::WaitForWindow("NavrelPortal", nullptr, 15000));
    }
    // Requests are numbered from 1, so n = 1 reads 0001-80.body. Tests poll this until it is no
    // longer empty to learn that a request has arrived.
    std::string Body(int n) const
    {
        char name[32];
        sprintf(name, "\\%04d-80.body", n);
        return testsupport::ReadFileText(m_dir + name);
    }
    // The seams, the user id and the connected state are set before the window exists, so the
    // first request goes out with user01 and without a further call from the test.
    void Create()
    {
        m_widget.reset(new CConnStatusWidget());
        m_widget->SetSeams(NULL, &m_taskbar, &m_presenter);
        m_widget->SetID("user01");
        m_widget->SetNetworkState(1);
        ASSERT_TRUE(m_widget->CreateWidget(NULL, WS_EX_TOOLWINDOW, 0, 40, 40, NULL));
    }
    void TearDown() override
    {
        m_widget.reset();
        m_portal.Stop();
    }

    testsupport::ScopedRegistryTree m_settings{HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget"};
    testsupport::PeerProcess m_portal;
    std::string m_dir;
    NullTaskbar m_taskbar;
    NullPresenter m_presenter;
    // Declared after the taskbar and presenter whose addresses it was given: members are destroyed
    // in reverse order, so the widget goes first.
    std::unique_ptr<CConnStatusWidget> m_widget;
};

TEST_F(ConnStatusUsageTest, ReplyFillsTheUsageOfTheUtcMonth)
{
    StartPortal("");
    Create();
    ASSERT_TRUE(PumpUntil([&] { return m_widget->HasDrawnText("NAVREL 정액 요금제") != FALSE; }, 10000));
    EXPECT_TRUE(m_widget->HasDrawnText("500.0MB"));
    EXPECT_TRUE(m_widget->HasDrawnText("200.0MB"));
    EXPECT_TRUE(m_widget->HasDrawnText("\\14000"));
    EXPECT_TRUE(m_widget->HasDrawnText("+(정보이용료:\\500)"));

    std::string body = Body(1);
    SYSTEMTIME st;
    // GetSystemTime is UTC. At 08:00 on 1 March in Seoul it is still February there, and February
    // is the month the request must name.
    GetSystemTime(&st);
    char month[16];
    sprintf(month, "%d%02d", st.wYear, st.wMonth);
    EXPECT_NE(std::string::npos, body.find("PULL_REQ_XCM"));
    EXPECT_NE(std::string::npos, body.find(std::string("<UsageDate>") + month + "</UsageDate>")) << body;
    EXPECT_NE(std::string::npos, body.find("user01"));

    // The bar's refresh command asks again.
    PostMessageA(m_widget->m_hWnd, WM_COMMAND, 8102, 0);
    ASSERT_TRUE(PumpUntil([&] { return !Body(2).empty(); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return m_widget->HasDrawnText("NAVREL 정액 요금제") != FALSE; }, 10000));

    // No messages are pumped between this call and the checks, so the usage texts must be gone by
    // the time it returns.
    m_widget->SetNetworkState(0);
    EXPECT_FALSE(m_widget->HasDrawnText("NAVREL 정액 요금제"));
    EXPECT_FALSE(m_widget->HasDrawnText("500.0MB"));
}

TEST_F(ConnStatusUsageTest, FreePlanShowsItsOwnName)
{
    // The product code outranks the name in the same reply: 0q41 shows the fixed free plan name,
    // and the name sent with it is not used.
    StartPortal("prodcd=0q41&prodname=ignored");
    Create();
    ASSERT_TRUE(PumpUntil([&] { return m_widget->HasDrawnText("Tarvo NAVREL Free") != FALSE; }, 10000));
    EXPECT_TRUE(m_widget->HasDrawnText("무제한"));
}

TEST_F(ConnStatusUsageTest, BrokenRepliesChangeNothing)
{
    for (const char* mode : {"cut=60", "status=500", "drop=1", "length=zero", "size=20000000"}) {
        SCOPED_TRACE(mode);
        StartPortal(mode);
        Create();
        ASSERT_TRUE(PumpUntil([&] { return !Body(1).empty(); }, 10000));
        // A recorded body proves only that the request arrived. The extra 300 ms let the broken
        // reply come in and be handled before the texts are checked.
        testsupport::PumpFor(300);
        EXPECT_FALSE(m_widget->HasDrawnText("NAVREL 정액 요금제"));
        EXPECT_TRUE(m_widget->HasDrawnText("\\0"));
        EXPECT_TRUE(::IsWindow(m_widget->m_hWnd));
        // Every mode gets a new widget and portal, so nothing drawn in one pass can satisfy the
        // checks of the next.
        m_widget.reset();
        m_portal.Stop();
    }
}

TEST_F(ConnStatusUsageTest, AReplyQueuedWhenTheWindowGoesIsFreed)
{
    StartPortal("");
    Create();
    // Kept in a local because the handle is still needed for TakeReply after the widget is gone.
    HWND hWnd = m_widget->m_hWnd;
    MSG msg = {};
    // Wait for the reply without handling it.
    bool queued = false;
    DWORD start = GetTickCount();
    while (!queued && GetTickCount() - start < 10000) {
        // PM_NOREMOVE leaves the message in the queue and nothing is dispatched, so the widget
        // cannot take the reply itself. Pumping here would defeat the test.
        queued = PeekMessageA(&msg, hWnd, WM_HTTP_COMPLETE, WM_HTTP_COMPLETE, PM_NOREMOVE) != FALSE;
        if (!queued) MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_POSTMESSAGE);
    }
    ASSERT_TRUE(queued);
    ASSERT_NE(0u, msg.wParam);
    m_widget.reset();
    // The library no longer holds the block for anyone to take: it was freed.
    EXPECT_FALSE(CHttpRequest::TakeReply(hWnd, msg.wParam, msg.lParam));
}

}  // namespace
