// The connection-status widget in a real layered window, with the interface
// table, the taskbar list and the hand-over of the picture replaced: the
// manager's events as its client posts them, the throughput and ticker
// threads, the usage request against the stand-in portal on loopback,
// hostile copy-data, closing, and the two screenshots.
#include "ConnStatusText.h"
#include "ConnStatusWidget.h"
#include "HttpRequest.h"
#include "LayeredShot.h"
#include "TestSupport.h"
#include "XCSMManager.h"
#include "XCSMRelay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::PumpUntil;

namespace {

class FakeIfTable : public IConnStatusIfTable {
public:
    BOOL Read(std::vector<BYTE>& buffer) override
    {
        CCriticalSectionLock lock(m_cs);
        MIB_IFROW rows[2] = {};
        const char* names[2] = {"eth0", m_descr.c_str()};
        for (int i = 0; i < 2; i++) {
            rows[i].dwType = IF_TYPE_ETHERNET_CSMACD;
            rows[i].dwPhysAddrLen = 6;
            rows[i].dwDescrLen = (DWORD)strlen(names[i]);
            memcpy(rows[i].bDescr, names[i], strlen(names[i]));
        }
        // The modem's counters move by m_step bytes per read, from m_start.
        rows[1].dwInOctets = m_start + m_reads * m_step;
        rows[1].dwOutOctets = m_start + m_reads * m_step * 2;
        rows[0].dwInOctets = 0xDEAD;  // never the adapter
        m_reads++;
        buffer.assign(offsetof(MIB_IFTABLE, table) + sizeof(rows), 0);
        MIB_IFTABLE* t = reinterpret_cast<MIB_IFTABLE*>(&buffer[0]);
        t->dwNumEntries = 2;
        memcpy(t->table, rows, sizeof(rows));
        return TRUE;
    }
    void Set(const std::string& descr, DWORD start, DWORD step)
    {
        CCriticalSectionLock lock(m_cs);
        m_descr = descr;
        m_start = start;
        m_step = step;
        m_reads = 0;
    }
    DWORD Reads()
    {
        CCriticalSectionLock lock(m_cs);
        return m_reads;
    }

private:
    CCriticalSection m_cs;
    std::string m_descr = "Navrel Broadband Modem";
    DWORD m_start = 0xFFFFFF80u;  // wraps at the second read
    DWORD m_step = 128;
    DWORD m_reads = 0;
};

class FakeTaskbar : public IConnStatusTaskbar {
public:
    void DeleteTab(HWND) override { m_calls++; }
    int m_calls = 0;
};

// Keeps a copy of every picture handed over; only the user-interface thread presents.
class FakePresenter : public IConnStatusPresenter {
public:
    BOOL Present(HWND, const CLayeredBuffer& picture, POINT, BYTE alpha, const RECT* prcDirty) override
    {
        if (GetCurrentThreadId() != m_uiThread) m_foreignThread++;
        GdiFlush();
        m_w = picture.Width();
        m_h = picture.Height();
        m_prevPixels.swap(m_pixels);
        m_pixels.assign(picture.Bits(), picture.Bits() + (size_t)m_w * m_h);
        m_alpha = alpha;
        if (prcDirty) {
            m_dirty++;
            m_lastDirty = *prcDirty;
        } else {
            m_full++;
        }
        return TRUE;
    }
    bool Save(const std::string& name) const
    {
        BITMAPINFO bi = testsupport::TopDown32(m_w, m_h);
        void* bits = nullptr;
        HBITMAP hbm = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (!hbm) return false;
        memcpy(bits, m_pixels.data(), m_pixels.size() * 4);
        bool ok = testsupport::SaveLayeredBitmap(hbm, name);
        DeleteObject(hbm);
        return ok;
    }
    DWORD m_uiThread = GetCurrentThreadId();
    int m_foreignThread = 0;
    int m_full = 0;
    int m_dirty = 0;
    RECT m_lastDirty = {};
    int m_w = 0, m_h = 0;
    BYTE m_alpha = 0;
    std::vector<DWORD> m_pixels;
    std::vector<DWORD> m_prevPixels;  // the picture handed over before the last
};

// Runs what is already queued for this thread, waiting for nothing.
void DrainQueue()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class ConnStatusWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_widget.reset(new CConnStatusWidget());
        m_widget->SetSeams(&m_ifTable, &m_taskbar, &m_presenter);
    }
    void TearDown() override
    {
        m_widget.reset();
        MSG msg;
        while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    void Create() { ASSERT_TRUE(m_widget->CreateWidget(NULL, WS_EX_TOOLWINDOW, 0, 40, 40, NULL)); }
    void Post(WPARAM code, LPARAM value) { PostMessageA(m_widget->m_hWnd, WM_WIDGET_XCSM_EVENT, code, value); }
    bool WaitText(const char* text, DWORD ms = 5000)
    {
        return PumpUntil([&] { return m_widget->HasDrawnText(text) != FALSE; }, ms);
    }

    testsupport::ScopedRegistryTree m_settings{HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget"};
    FakeIfTable m_ifTable;
    FakeTaskbar m_taskbar;
    FakePresenter m_presenter;
    std::unique_ptr<CConnStatusWidget> m_widget;
};

TEST_F(ConnStatusWidgetTest, ConnectRunsOneThroughputThreadAndDisconnectStopsIt)
{
    Create();
    EXPECT_EQ(CONNW_WIDTH, m_presenter.m_w);
    EXPECT_EQ(CONNW_HEIGHT_EXPANDED, m_presenter.m_h);
    EXPECT_TRUE(m_widget->HasDrawnText("Tarvo NAVREL 접속안됨"));

    Post(WIDGET_XCSM_STATE, XCSM_STATE_REGISTERED | XCSM_STATE_CONNECTED);
    ASSERT_TRUE(WaitText("Tarvo NAVREL 접속중"));
    // The manager's tick-count answer: the connection began 3725 s ago.
    m_widget->Client()->m_dwXcmTickCount = GetTickCount() - 3725 * 1000;
    Post(WIDGET_XCSM_TICKCOUNT, 1);
    ASSERT_TRUE(PumpUntil([&] { return m_widget->IsPolling() != FALSE; }, 2000));
    DWORD firstThread = m_widget->PollThreadId();
    Post(WIDGET_XCSM_TICKCOUNT, 2);
    // The wrapped counter reads 128 bytes in one second; a rate measured
    // against 0 or taken signed would show something else first.
    ASSERT_TRUE(PumpUntil([&] { return m_widget->GetRxRate() != "0bps"; }, 5000));
    EXPECT_STREQ("1.0Kbps", m_widget->GetRxRate());
    EXPECT_STREQ("2.0Kbps", m_widget->GetTxRate());
    EXPECT_EQ(firstThread, m_widget->PollThreadId());
    EXPECT_TRUE(m_widget->HasDrawnText("01 : 02 : 05") || m_widget->HasDrawnText("01 : 02 : 06") ||
                m_widget->HasDrawnText("01 : 02 : 07"));

    Post(WIDGET_XCSM_STATE, XCSM_STATE_REGISTERED);
    ASSERT_TRUE(WaitText("Tarvo NAVREL 접속안됨"));
    EXPECT_FALSE(m_widget->IsPolling());  // joined, not left running
    EXPECT_TRUE(m_widget->HasDrawnText("0bps"));
    EXPECT_TRUE(m_widget->HasDrawnText("00 : 00 : 00"));
    EXPECT_STREQ("0bps", m_widget->GetRxRate());
    EXPECT_EQ(0, m_presenter.m_foreignThread);
}

TEST_F(ConnStatusWidgetTest, AdapterKeywordIsASetting)
{
    ASSERT_TRUE(testsupport::RegWriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarvo Navrel\\BrimWidget",
                                            CONNW_ADAPTER_VALUE, "Modem"));
    EXPECT_STREQ("Modem", CConnStatusWidget::ReadAdapterKeyword());
    m_ifTable.Set("Broadband Modem", 5000, 64);
    Create();
    Post(WIDGET_XCSM_STATE, XCSM_STATE_CONNECTED);
    Post(WIDGET_XCSM_TICKCOUNT, 1);
    ASSERT_TRUE(PumpUntil([&] { return m_widget->GetRxRate() != "0bps"; }, 5000));
    EXPECT_STREQ("512bps", m_widget->GetRxRate());
}

TEST_F(ConnStatusWidgetTest, SignalAndNetChangeCodesAndOthersAreHarmless)
{
    Create();
    for (WPARAM code : {3, 4, 5, 6, 9, 100}) Post(code, 12345);
    Post(WIDGET_XCSM_DATA, 0x1234);  // a block this widget never posted
    Post(WIDGET_XCSM_RSSI, 4);
    ASSERT_TRUE(PumpUntil([&] { return m_widget->Relay()->GetRefusedCount() > 0; }, 2000));
    Post(WIDGET_XCSM_NETCHANGE, 5);
    Post(WIDGET_XCSM_NETCHANGE, 0);
    testsupport::PumpFor(100);
    EXPECT_FALSE(m_widget->IsPolling());
}

TEST_F(ConnStatusWidgetTest, CopyDataFromStraysAndFakeManagersIsRefused)
{
    Create();
    // A window of the manager's class in a program that is not the manager.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = XCSM_WINDOW_CLASS;
    RegisterClassA(&wc);
    HWND fake = CreateWindowA(XCSM_WINDOW_CLASS, "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(fake);
    testsupport::RecordingWindow stray;

    std::vector<BYTE> garbage(70000, 0xFF);
    struct Case {
        HWND sender;
        ULONG_PTR kind;
        DWORD size;
    } cases[] = {{fake, XCSM_COPYDATA_ID, 16},
                 {fake, XCSM_COPYDATA_ID, 70000},
                 {stray.Hwnd(), XCSM_COPYDATA_ID, 16},
                 {NULL, XCSM_COPYDATA_ID, 3},
                 {fake, 1, 16},
                 {fake, XCSM_COPYDATA_ID, 0}};
    LONG before = m_widget->Relay()->GetRefusedCount();
    for (const Case& c : cases) {
        COPYDATASTRUCT cds = {c.kind, c.size, garbage.data()};
        EXPECT_TRUE(SendMessageA(m_widget->m_hWnd, WM_COPYDATA, (WPARAM)c.sender, (LPARAM)&cds));
    }
    EXPECT_EQ(before + (LONG)(sizeof(cases) / sizeof(cases[0])), m_widget->Relay()->GetRefusedCount());
    EXPECT_EQ(0, m_widget->Relay()->GetQueuedCount());
    DestroyWindow(fake);
    UnregisterClassA(XCSM_WINDOW_CLASS, GetModuleHandleA(NULL));
}

TEST_F(ConnStatusWidgetTest, TickerRedrawsOnlyItsStripAndTheTabGoesOnce)
{
    Create();
    int full = m_presenter.m_full;
    int x0 = m_widget->GetTickerX();
    ASSERT_TRUE(PumpUntil([&] { return m_presenter.m_dirty >= 10; }, 5000));
    EXPECT_EQ(full, m_presenter.m_full);
    EXPECT_EQ(123, m_presenter.m_lastDirty.left);
    EXPECT_EQ(120, m_presenter.m_lastDirty.top);
    EXPECT_EQ(261, m_presenter.m_lastDirty.right);
    EXPECT_EQ(145, m_presenter.m_lastDirty.bottom);
    EXPECT_LT(m_widget->GetTickerX(), x0);
    EXPECT_EQ(1, m_taskbar.m_calls);
    EXPECT_EQ(0, m_presenter.m_foreignThread);

    // Between two frames the note moved inside the strip and nothing else changed.
    ASSERT_EQ(m_presenter.m_pixels.size(), m_presenter.m_prevPixels.size());
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < m_presenter.m_h; y++) {
        for (int x = 0; x < m_presenter.m_w; x++) {
            size_t i = (size_t)y * m_presenter.m_w + x;
            if (m_presenter.m_pixels[i] == m_presenter.m_prevPixels[i]) continue;
            bool inside = x >= 123 && x < 261 && y >= 120 && y < 145;
            (inside ? changedInside : changedOutside)++;
        }
    }
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(0, changedOutside);
}

TEST_F(ConnStatusWidgetTest, HiddenWidgetHasNoTickerAndResumesTheNoteWhereItWas)
{
    Create();
    ASSERT_TRUE(PumpUntil([&] { return m_presenter.m_dirty >= 3; }, 5000));
    // The widget's own hide command, as its menu gives it.
    SendMessageA(m_widget->m_hWnd, WM_COMMAND, ID_WIDGET_HIDE, 0);
    ASSERT_FALSE(IsWindowVisible(m_widget->m_hWnd));
    EXPECT_FALSE(m_widget->IsTicking());
    // A step posted before the thread ended moves nothing.
    DrainQueue();
    const int x = m_widget->GetTickerX();
    const int dirty = m_presenter.m_dirty;
    EXPECT_FALSE(m_widget->IsTicking());
    EXPECT_EQ(dirty, m_presenter.m_dirty);

    m_widget->ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(m_widget->IsTicking());
    EXPECT_EQ(2, m_taskbar.m_calls);  // once per show
    ASSERT_TRUE(PumpUntil([&] { return m_presenter.m_dirty > dirty; }, 5000));
    EXPECT_EQ(x - 2, m_widget->GetTickerX());
}

TEST_F(ConnStatusWidgetTest, ThroughputThreadSleepsWhileNothingIsConnected)
{
    Create();
    // Half a second of ticker frames: no throughput thread, no wake-up.
    ASSERT_TRUE(PumpUntil([&] { return m_presenter.m_dirty >= 15; }, 5000));
    EXPECT_FALSE(m_widget->IsPolling());
    EXPECT_EQ(0, m_widget->PollWakeups());

    Post(WIDGET_XCSM_STATE, XCSM_STATE_CONNECTED);
    Post(WIDGET_XCSM_TICKCOUNT, 1);
    ASSERT_TRUE(PumpUntil([&] { return m_widget->PollWakeups() >= 2; }, 5000));
    Post(WIDGET_XCSM_STATE, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_widget->IsPolling() == FALSE; }, 5000));
    const LONG wakeups = m_widget->PollWakeups();
    const int dirty = m_presenter.m_dirty;
    ASSERT_TRUE(PumpUntil([&] { return m_presenter.m_dirty >= dirty + 15; }, 5000));
    EXPECT_EQ(wakeups, m_widget->PollWakeups());
}

TEST_F(ConnStatusWidgetTest, CollapseAndScreenshots)
{
    m_widget->SetNetworkState(1);
    Create();
    Post(WIDGET_XCSM_STATE, XCSM_STATE_CONNECTED);
    Post(WIDGET_XCSM_RSSI, 5);
    ASSERT_TRUE(WaitText("Tarvo NAVREL 접속중"));
    SendMessageA(m_widget->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));  // starts the hover
    testsupport::PumpFor(50);
    EXPECT_EQ(CONNW_HOVER_NONE, m_widget->GetHover());
    ASSERT_TRUE(m_presenter.Save("xcm-widget-expanded.png"));
    // The background is drawn opaque; the caption row above it is clear
    // where no button is.
    EXPECT_EQ(0xFFu, m_presenter.m_pixels[(size_t)100 * m_presenter.m_w + 150] >> 24);
    EXPECT_EQ(0u, m_presenter.m_pixels[(size_t)5 * m_presenter.m_w + 20] >> 24);

    EXPECT_TRUE(m_widget->HitClick(CPoint(280, 135)));
    EXPECT_FALSE(m_widget->IsExpanded());
    EXPECT_EQ(CONNW_HEIGHT_COLLAPSED, m_presenter.m_h);
    CRect rc;
    m_widget->GetWindowRect(&rc);
    EXPECT_EQ(CONNW_HEIGHT_COLLAPSED, rc.Height());
    EXPECT_FALSE(m_widget->HasDrawnText("Tarvo NAVREL 접속중"));  // no connection section
    ASSERT_TRUE(m_presenter.Save("xcm-widget-collapsed.png"));
    EXPECT_FALSE(m_widget->HitClick(CPoint(10, 100)));
}

TEST_F(ConnStatusWidgetTest, CloseJoinsBothThreadsFadesAndKeepsTheAlpha)
{
    Create();
    m_widget->SetTransparent(200);
    Post(WIDGET_XCSM_STATE, XCSM_STATE_CONNECTED);
    Post(WIDGET_XCSM_TICKCOUNT, 1);
    ASSERT_TRUE(PumpUntil([&] { return m_widget->IsPolling() != FALSE; }, 2000));
    ASSERT_TRUE(m_widget->IsTicking());
    m_widget->OnButtonClose();
    EXPECT_FALSE(m_widget->IsPolling());
    EXPECT_FALSE(m_widget->IsTicking());
    EXPECT_EQ(0, m_presenter.m_alpha);
    EXPECT_EQ(200, m_widget->GetTrancy());
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    int dirty = m_presenter.m_dirty;
    testsupport::PumpFor(100);
    EXPECT_EQ(dirty, m_presenter.m_dirty);
}

}  // namespace

namespace {

const char kManagerPath[] = "C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe";
const ULONG_PTR kManagerCommand = 0x5843;

// The stand-in connection manager in its installed place, on the other side
// of WM_COPYDATA.
class StandInManager {
public:
    bool Start(const std::string& args)
    {
        m_record = testsupport::ScratchDir("connstatus-xcm") + "\\xcm.log";
        if (!m_process.Start(kManagerPath, "\"record:" + m_record + "\" " + args)) return false;
        return PumpUntil([] { return FindWindowA(XCSM_WINDOW_CLASS, NULL) != NULL; }, 15000);
    }
    bool Command(const std::string& text)
    {
        HWND h = FindWindowA(XCSM_WINDOW_CLASS, NULL);
        if (!h) return false;
        COPYDATASTRUCT cds = {kManagerCommand, (DWORD)text.size(), const_cast<char*>(text.data())};
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(h, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_NORMAL, 10000, &result) != 0;
    }
    const std::string& Record() const { return m_record; }
    ~StandInManager() { m_process.Stop(); }

private:
    testsupport::PeerProcess m_process;
    std::string m_record;
};

TEST_F(ConnStatusWidgetTest, StandInManagerConnectsAndDisconnects)
{
    StandInManager manager;
    ASSERT_TRUE(manager.Start("state:0 rssi:3"));
    Create();
    ASSERT_TRUE(testsupport::WaitForLine(manager.Record(), "GET_NETWORK_STATE", 5000));
    EXPECT_TRUE(testsupport::HasLine(manager.Record(), "IM_WIDGET"));
    EXPECT_TRUE(m_widget->HasDrawnText("Tarvo NAVREL 접속안됨"));

    ASSERT_TRUE(manager.Command("set state 1"));
    ASSERT_TRUE(manager.Command("event NETWORK_CONNECTION i:connected=1"));
    ASSERT_TRUE(WaitText("Tarvo NAVREL 접속중"));
    ASSERT_TRUE(PumpUntil([&] { return m_widget->IsPolling() != FALSE; }, 5000));
    DWORD thread = m_widget->PollThreadId();
    // A second connection notice asks for the tick count again: still one thread.
    ASSERT_TRUE(manager.Command("event NETWORK_CONNECTION i:connected=1"));
    ASSERT_TRUE(PumpUntil([&] { return m_widget->GetRxRate() != "0bps"; }, 5000));
    EXPECT_EQ(thread, m_widget->PollThreadId());

    // Garbage from the real manager's window reaches the client; nothing breaks.
    for (const char* raw : {"raw ff", "raw 0000ffff0000", "raw 00000006696e666f726d"})
        ASSERT_TRUE(manager.Command(raw));
    ASSERT_TRUE(manager.Command("event NETWORK_CONNECTION i:connected=0"));
    ASSERT_TRUE(WaitText("Tarvo NAVREL 접속안됨"));
    EXPECT_FALSE(m_widget->IsPolling());
    EXPECT_STREQ("0bps", m_widget->GetRxRate());
    EXPECT_EQ(0, m_widget->Relay()->GetQueuedCount());

    m_widget.reset();
    EXPECT_TRUE(testsupport::WaitForLine(manager.Record(), "UNREGSVC", 5000));
}

}  // namespace
