/*
 * Runs the connection-status widget as a layered popup: Render composes the picture in m_base,
 * copies it to m_frame, adds the ticker note and hands the result to the presenter. Drawing
 * happens on the window's thread. The poll thread leaves its counters in a locked sample and posts
 * WM_CONNW_SAMPLE; the ticker thread posts WM_CONNW_TICK. Manager events switch the polling on and
 * off, and portal replies fill the usage figures. Both threads use this object and its window, so
 * they are stopped before either goes.
 */
#include "ConnStatusWidget.h"

#include "BrimpadParser.h"
#include "BrimpadRequest.h"
#include "ConnStatusText.h"
#include "HttpRequest.h"
#include "Pictova.h"
#include "PullResXcm.h"
#include "RegistryKey.h"
#include "SystemLookup.h"
#include "TellholdClient.h"
#include "WclGdi.h"
#include "WidgetSummarry.h"
#include "XCSMManager.h"
#include "XCSMRelay.h"
#include "XCSMSettings.h"

#include <gdiplus.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <iphlpapi.h>
#include <new>

namespace {

// The row of CWidgetSummarry's table from which this widget takes its id, name and version.
const int kRow = 3;
const char kWidgetKey[] = "Software\\Tarvo Navrel\\BrimWidget";
const char kObjectName[] = "/widget/xmlhandler/PullMainFlow-Start";
const char kNote[] = "※실제 정보 제공 시간과 10분 가량 차이가 있을 수 있습니다.";

const COLORREF kUsageInk = 0xC5C5C5;
const COLORREF kConnectionInk = 0x0084F3;
const COLORREF kNoteInk = 0xFFFFFF;

// In window coordinates, 138 by 25 pixels; m_strip has the same size.
const RECT kTickerStrip = {123, 120, 123 + 138, 120 + 25};
// Equal to the strip's width, so a restarted note comes in from the right edge.
const int kTickerRestart = 138;
const DWORD kPollPeriodMs = 1000;
const DWORD kTickPeriodMs = 30;

void Log(int nLine, LPCSTR pszTag, LPCSTR pszText, int nNumber)
{
    CTellholdClient::Log("CConnStatusWidget", "VexoWidget\\ConnStatus\\ConnStatusWidget", nLine, pszTag, pszText,
                         nNumber);
}

DWORD ReadDebugFlag()
{
    // Read anew on each call, so a changed "Debug" value counts from the next request or reply. A
    // missing key or value gives 0.
    CRegistryKey key;
    DWORD value = 0;
    if (key.Open(HKEY_LOCAL_MACHINE, kWidgetKey, KEY_READ)) key.QueryDword("Debug", &value);
    return value;
}

CString EventName(LPCSTR pszFormat)
{
    // The format must hold exactly one %d. The process id keeps the named events of two widget
    // processes apart; with equal names they would share one event and stop each other's threads.
    CString name;
    name.Format(pszFormat, (int)GetCurrentProcessId());
    return name;
}

// Copies a rectangle of one buffer into another at (dx, dy); both clipped.
void CopyPixels(const CLayeredBuffer& from, const RECT& src, CLayeredBuffer& to, int dx, int dy)
{
    if (!from.Bits() || !to.Bits()) return;
    // GDI drawing still in the batch would otherwise be missing from the pixels read here.
    GdiFlush();
    for (int y = src.top; y < src.bottom; y++) {
        int ty = dy + (y - src.top);
        if (y < 0 || y >= from.Height() || ty < 0 || ty >= to.Height()) continue;
        for (int x = src.left; x < src.right; x++) {
            int tx = dx + (x - src.left);
            if (x < 0 || x >= from.Width() || tx < 0 || tx >= to.Width()) continue;
            // Rows lie one after another without padding, so a pixel's index is y * width + x. For
            // the ticker strip, (123, 120) of the source lands at (0, 0).
            to.Bits()[(size_t)ty * to.Width() + tx] = from.Bits()[(size_t)y * from.Width() + x];
        }
    }
}

}  // namespace

// WM_CONNW_SAMPLE and WM_CONNW_TICK come from the two worker threads; taking them here brings
// their work onto the window's thread. Both leave messages share one handler, because the pointer
// may leave from the client or the non-client area.
BEGIN_MESSAGE_MAP(CConnStatusWidget, CAbsWidget)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_MOUSELEAVE()
    WCL_ENTRY(WM_NCMOUSELEAVE, p_->OnMouseLeave())
    ON_WM_ACTIVATEAPP()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(WM_HTTP_COMPLETE, OnUsageResponse)
    ON_MESSAGE(WM_WIDGET_XCSM_EVENT, OnXcsmEvent)
    ON_MESSAGE(WM_CONNW_SAMPLE, OnSample)
    ON_MESSAGE(WM_CONNW_TICK, OnTick)
    ON_COMMAND_RANGE(8101, 8200, OnCommand)
END_MESSAGE_MAP()

CConnStatusWidget::CConnStatusWidget()
    : m_bPolling(FALSE),
      m_nTickerX(0),
      m_nHover(CONNW_HOVER_OUTSIDE),
      m_bExpanded(TRUE),
      m_strRxRate("0bps"),
      m_strTxRate("0bps"),
      m_nBasicPacketVol(0),
      m_nBasicPacketRate(0),
      m_nPacketTotalVol(0),
      m_nPacketTotalRate(0),
      m_nContTotalRate(0),
      m_pXcsm(NULL),
      m_bClosing(FALSE),
      m_dwConnected(0),
      m_nSignal(-2),
      m_dwPollThreadId(0),
      m_bSampleReady(FALSE),
      m_dwSampleIn(0),
      m_dwSampleOut(0),
      m_lTickPending(0),
      m_lPollWakeups(0),
      m_pIfTable(&m_sysIfTable),
      m_pTaskbar(&m_sysTaskbar),
      m_pPresenter(&m_sysPresenter),
      m_nNoteWidth(-1),
      m_bFadedOut(FALSE),
      m_bFrameReady(FALSE)
{
}

CConnStatusWidget::~CConnStatusWidget()
{
    // The window (and with it both threads and the client) goes first.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    // OnDestroy has normally stopped both threads already, and these calls then return at once.
    // They matter when the window went without it.
    StopPolling();
    StopTicker();
    delete m_pXcsm;
    m_pXcsm = NULL;
    // Entries can be NULL for pictures that failed to load, which delete accepts. GDI+ must still
    // be started here, so the object has to go before GdiplusShutdown.
    for (std::map<int, Gdiplus::Bitmap*>::iterator it = m_pictures.begin(); it != m_pictures.end(); ++it)
        delete it->second;
    m_pictures.clear();
}

CAbsWidget* CConnStatusWidget::Create()
{
    // NULL when memory runs out; the caller has to test for it.
    return new (std::nothrow) CConnStatusWidget();
}

void CConnStatusWidget::SetSeams(IConnStatusIfTable* pIfTable, IConnStatusTaskbar* pTaskbar,
                                 IConnStatusPresenter* pPresenter)
{
    // NULL puts the built-in implementation back. The objects are not owned and must outlive their
    // use here. The poll thread reads m_pIfTable without a lock, so set it while no polling runs.
    m_pIfTable = pIfTable ? pIfTable : &m_sysIfTable;
    m_pTaskbar = pTaskbar ? pTaskbar : &m_sysTaskbar;
    m_pPresenter = pPresenter ? pPresenter : &m_sysPresenter;
}

CString CConnStatusWidget::GetWidgetID()
{
    return CWidgetSummarry::GetWidgetID(kRow);
}
CString CConnStatusWidget::GetWidgetName()
{
    return CWidgetSummarry::GetWidgetName(kRow);
}
CString CConnStatusWidget::GetWidgetVersion()
{
    return CWidgetSummarry::GetWidgetVersion(kRow);
}

CString CConnStatusWidget::ReadAdapterKeyword()
{
    CString keyword;
    // The registry can name another adapter; without a readable value the built-in keyword is
    // used.
    if (XcsmReadSettingText(kWidgetKey, CONNW_ADAPTER_VALUE, 255, &keyword)) return keyword;
    return CString(CONNW_DEFAULT_ADAPTER_KEYWORD);
}

BOOL CConnStatusWidget::HasDrawnText(LPCSTR pszText) const
{
    // Compares whole texts from the last Render. The ticker's note is not in the list, since it
    // does not go through DrawTextAt.
    for (size_t i = 0; i < m_drawnTexts.size(); i++) {
        if (m_drawnTexts[i] == pszText) return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- creation

BOOL CConnStatusWidget::CreateWidget(HWND hNotifyWnd, DWORD dwExStyle, DWORD, int x, int y, RECT* pRect)
{
    // Set before CreateEx, because OnCreate already runs inside that call.
    m_hNotifyWnd = hNotifyWnd;
    LPCSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, NULL, NULL, NULL);
    // A negative x asks for a place by the widget's name. If both values are other than -1
    // afterwards, the window is moved there below; otherwise it stays where CreateEx put it.
    if (x < 0) CWidgetSummarry::GetWidgetPosition(GetWidgetName(), x, y);
    RECT rc = {0, 0, 0, 0};
    // Without a rectangle the window starts at size 0 by 0; Render gives it its real size.
    if (pRect) rc = *pRect;
    if (!CreateEx(dwExStyle | WS_EX_LAYERED, pszClass, "", WS_POPUP, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, NULL, NULL)) {
        Log(__LINE__, "CreateEx failed", "", (int)GetLastError());
        return FALSE;
    }
    if (x != -1 && y != -1) {
        // The whole screen serves as the work area if the system call fails.
        RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Only the right and bottom edges are limited. With a work area ending at 1920, an x above
        // 1920 - CONNW_WIDTH is pulled back to exactly that value.
        if (x + CONNW_WIDTH > work.right) x = work.right - CONNW_WIDTH;
        if (y + CONNW_HEIGHT_EXPANDED > work.bottom) y = work.bottom - CONNW_HEIGHT_EXPANDED;
        SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A layered window shows nothing until it has been given a picture, so this comes before the
    // show.
    Render();
    // The show removes the taskbar tab and starts the ticker (OnWindowPosChanged).
    ShowWindow(SW_SHOW);
    TrackMouse(TME_LEAVE | TME_NONCLIENT);
    return TRUE;
}

void CConnStatusWidget::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    // The ticker runs only while the window is shown. Waiting for its thread here cannot lock up,
    // since that thread posts and never sends.
    if (lpwndpos->flags & SWP_HIDEWINDOW) {
        StopTicker();
        return;
    }
    // Size and move changes carry no show flag and end here. The other two flags keep a closing or
    // faded widget from starting its ticker again.
    if (!(lpwndpos->flags & SWP_SHOWWINDOW) || m_bClosing || m_bFadedOut) return;
    // Once per show: the list keeps the tab away until the window is shown anew.
    m_pTaskbar->DeleteTab(m_hWnd);
    StartTicker();
}

int CConnStatusWidget::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // -1 makes the window creation fail, so nothing below is set up for a window that will not
    // exist.
    if (CAbsWidget::OnCreate(lpCreateStruct) == -1) return -1;
    // The widget draws its own caption buttons.
    CWnd* buttons[] = {&m_btnNew, &m_btnClose, &m_btnOption, &m_btnMenu, &m_btnHide};
    for (CWnd* pButton : buttons) {
        if (pButton->m_hWnd) pButton->ShowWindow(SW_HIDE);
    }
    // Created before ConnectXcsm: the manager may answer the registration with WM_COPYDATA, and
    // without a relay OnCopyData drops it.
    m_pRelay.reset(new (std::nothrow) CXCSMRelay(m_hWnd));
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FF_SWISS, "돋움");
    ConnectXcsm();
    // Needs the user id, so SetID must have been called before the window is created; with an
    // empty id nothing is sent.
    RequestUsage();
    return 0;
}

void CConnStatusWidget::OnPaint()
{
    // The picture lives on the layered window; only validate.
    PAINTSTRUCT ps;
    // Without this pair the update region would stay invalid and WM_PAINT would keep coming.
    BeginPaint(m_hWnd, &ps);
    EndPaint(m_hWnd, &ps);
}

void CConnStatusWidget::OnDestroy()
{
    // Set first, so that a late show does not start the ticker again and the relay is told that
    // the window is closing.
    m_bClosing = TRUE;
    // Both threads post to m_hWnd, so they end while the handle is still valid.
    StopPolling();
    StopTicker();
    if (m_pXcsm) {
        // The manager is told while the window still exists. If it is no longer running, there is
        // nobody to sign off from and only the object is deleted.
        HWND hManager = ManagerWindow();
        if (hManager) m_pXcsm->XCSM_UnRegisterApp(hManager);
        delete m_pXcsm;
        m_pXcsm = NULL;
    }
    // Replies and copies still queued for this window would never be taken.
    CHttpRequest::FreeReplies(m_hWnd);
    m_pRelay.reset();
    CAbsWidget::OnDestroy();
}

// ---------------------------------------------------------------- host calls

void CConnStatusWidget::SetNetworkState(int nState)
{
    // A repeated state sends no new requests to the manager or the portal.
    if (nState == m_nNetworkState) return;
    m_nNetworkState = nState;
    // Before the window exists the state is only kept; OnCreate connects and asks the portal
    // itself.
    if (!m_hWnd) return;
    if (nState) {
        ConnectXcsm();
        RequestUsage();
    } else {
        // Redrawn without the usage lines, which DrawTexts shows only for a nonzero state.
        Render();
    }
}

void CConnStatusWidget::SetTransparent(int nAlpha)
{
    // Kept within 0..255, so the cast to BYTE in Present cannot wrap: 256 would otherwise become 0
    // and hide the widget.
    m_nTrancy = std::max(0, std::min(255, nAlpha));
    // A new alpha also ends the faded state, in which Present hands over 0.
    m_bFadedOut = FALSE;
    if (m_hWnd) Render();
}

void CConnStatusWidget::OnButtonClose()
{
    // With the threads gone, samples and ticks still queued are ignored by their handlers and
    // cannot redraw the widget after the fade.
    StopPolling();
    StopTicker();
    // The fade changes only the blend: the picture stays as it is.
    const int nAlpha = m_nTrancy;
    int a = nAlpha;
    // Each pass lowers the alpha by 11 in two steps, 10 before the picture is handed over and 1
    // after it. From 255 the values shown are 245, 234 and so on; the last pass goes from 2 to -8
    // and is shown as 0. That makes 24 passes of at least 10 ms, during which the window handles
    // no queued messages.
    while (a >= 0) {
        a -= 10;
        if (m_bFrameReady && m_hWnd) {
            RECT rcWindow;
            GetWindowRect(&rcWindow);
            POINT pt = {rcWindow.left, rcWindow.top};
            m_pPresenter->Present(m_hWnd, m_frame, pt, (BYTE)std::max(a, 0), NULL);
        }
        Sleep(10);
        a -= 1;
    }
    // The record saved after closing keeps the user's alpha, not the faded one.
    m_bFadedOut = TRUE;
    // Only ends the message loop. The window is still there, so the container can save its record.
    PostQuitMessage(0);
}

void CConnStatusWidget::SetConnected(DWORD dwConnected)
{
    m_dwConnected = dwConnected;
    Render();
}

void CConnStatusWidget::SetSignalLevel(int nLevel)
{
    m_nSignal = nLevel;
    Render();
}

// ---------------------------------------------------------------- connection manager

HWND CConnStatusWidget::ManagerWindow() const
{
    // Looked up on each use, so a manager that was started, ended or restarted in the meantime is
    // noticed. NULL when none is running.
    return ::FindWindowA(XCSM_WINDOW_CLASS, NULL);
}

BOOL CConnStatusWidget::ConnectXcsm()
{
    // Created once and kept. Later calls register again with whatever manager window exists now.
    if (!m_pXcsm) m_pXcsm = new (std::nothrow) CXCSMManager(m_hWnd);
    HWND hManager = ManagerWindow();
    // The widget is drawn even without a manager; FALSE only tells that nothing was registered.
    if (!m_pXcsm || !hManager) {
        Render();
        return FALSE;
    }
    m_pXcsm->XCSM_RegisterApp(hManager);
    m_pXcsm->XCSM_RequestNetworkState(hManager);
    Render();
    return TRUE;
}

BOOL CConnStatusWidget::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pcds)
{
    // No relay means it could not be allocated or the window is being destroyed; the message then
    // counts as handled.
    if (!m_pRelay) return TRUE;
    return m_pRelay->OnCopyData(pWnd ? pWnd->m_hWnd : NULL, pcds, m_bClosing);
}

LRESULT CConnStatusWidget::OnXcsmEvent(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case WIDGET_XCSM_DATA:
        if (m_pRelay) m_pRelay->OnDataEvent(m_pXcsm, lParam);
        break;
    case WIDGET_XCSM_RSSI:
        SetSignalLevel((int)lParam);
        break;
    case WIDGET_XCSM_STATE: {
        HWND hManager = ManagerWindow();
        if ((DWORD)lParam & XCSM_STATE_CONNECTED) {
            // The tick count asked for here comes back as WIDGET_XCSM_TICKCOUNT, and a nonzero
            // value there starts the polling.
            if (m_pXcsm && hManager) {
                m_pXcsm->XCSM_RequestRSSI(hManager);
                m_pXcsm->XCSM_RequestTickCount(hManager);
            }
            SetConnected(XCSM_STATE_CONNECTED);
        } else {
            if (m_pXcsm && hManager) m_pXcsm->XCSM_RequestRSSI(hManager);
            // Stopped before the rates are reset: OnSample ignores a sample still queued once the
            // thread handle is gone, so it cannot bring an old rate back.
            StopPolling();
            // The value for "no connection"; ConnectedSeconds then gives 0 and the time line shows
            // zeros.
            if (m_pXcsm) m_pXcsm->m_dwXcmTickCount = 0xFFFFFFFF;
            m_meter.Reset();
            m_strRxRate = "0bps";
            m_strTxRate = "0bps";
            SetConnected(0);
        }
        break;
    }
    case WIDGET_XCSM_REAUTH: {
        HWND hManager = ManagerWindow();
        if (m_pXcsm && hManager) m_pXcsm->XCSM_RequestNetworkState(hManager);
        break;
    }
    case WIDGET_XCSM_NETCHANGE:
        // Level -2 selects picture 4027, the lowest of the signal pictures. Other values of lParam
        // change nothing.
        if (lParam == 0) SetSignalLevel(-2);
        break;
    case WIDGET_XCSM_TICKCOUNT:
        // Nonzero starts the polling, or leaves it running; zero ends it and clears the connected
        // time.
        if (lParam) {
            StartPolling();
        } else {
            StopPolling();
            if (m_pXcsm) m_pXcsm->m_dwXcmTickCount = 0xFFFFFFFF;
            Render();
        }
        break;
    default:
        // 4 carries a status text the widget does not show; the rest are not its.
        break;
    }
    return 0;
}

void CConnStatusWidget::StartManager()
{
    // AppInfo\XCM "path", or the manager's standard place.
    CString path = XcsmManagerProgramPath();
    ShellExecuteA(m_hWnd, "open", path, NULL, NULL, SW_SHOW);
    // Gives the started program a moment to create its window. If that takes longer, ConnectXcsm
    // finds no manager and only redraws; another click on the start button tries again.
    Sleep(100);
    ConnectXcsm();
}

// ---------------------------------------------------------------- throughput

void CConnStatusWidget::StartPolling()
{
    if (m_hPollThread.IsValid()) {
        // A zero timeout only asks whether the thread still runs. A running one is kept together
        // with its meter; the handle of an ended one is closed and a new thread is started.
        if (WaitForSingleObject(m_hPollThread.Get(), 0) == WAIT_TIMEOUT) return;
        m_hPollThread.Reset();
    }
    if (!m_hPollEvent.IsValid()) m_hPollEvent.Reset(CreateEventA(NULL, TRUE, FALSE, EventName("XCSMThread%d")));
    if (!m_hPollEvent.IsValid()) return;
    // The event is manual-reset and reused, and StopPolling leaves it set. Without the reset the
    // new thread would end after its first poll.
    ResetEvent(m_hPollEvent.Get());
    // Written before the thread starts, because the thread reads it without a lock.
    m_strAdapterKeyword = ReadAdapterKeyword();
    // A new connection: the first poll only records the counters.
    m_meter.Reset();
    {
        CCriticalSectionLock lock(m_sampleLock);
        // Drops a sample of the previous connection, which would otherwise become the first
        // reading of the fresh meter.
        m_bSampleReady = FALSE;
    }
    // Must be set before CreateThread: the new thread tests it at once and would end if it were
    // still FALSE.
    m_bPolling = TRUE;
    DWORD id = 0;
    m_hPollThread.Reset(CreateThread(NULL, 0, &CConnStatusWidget::XcsmThreadProc, this, 0, &id));
    if (!m_hPollThread.IsValid()) {
        m_bPolling = FALSE;
        Log(__LINE__, "CreateThread failed", "poll", (int)GetLastError());
        return;
    }
    m_dwPollThreadId = id;
}

void CConnStatusWidget::StopPolling()
{
    m_bPolling = FALSE;
    if (!m_hPollThread.IsValid()) return;
    // Wakes the thread out of its one-second wait, so stopping takes no longer than a poll already
    // in progress.
    if (m_hPollEvent.IsValid()) SetEvent(m_hPollEvent.Get());
    // Waits until the thread no longer uses this object. The caller must not hold m_sampleLock,
    // which the thread may need to finish its poll.
    WaitForSingleObject(m_hPollThread.Get(), INFINITE);
    m_hPollThread.Reset();
    m_dwPollThreadId = 0;
}

DWORD WINAPI CConnStatusWidget::XcsmThreadProc(LPVOID pParam)
{
    CConnStatusWidget* pThis = static_cast<CConnStatusWidget*>(pParam);
    HANDLE hEvent = pThis->m_hPollEvent.Get();
    // Polls first and waits afterwards, so the first reading is taken at once. The flag and the
    // event both end the loop; the event also cuts the wait short.
    while (pThis->m_bPolling) {
        InterlockedIncrement(&pThis->m_lPollWakeups);
        pThis->PollThroughput();
        if (WaitForSingleObject(hEvent, kPollPeriodMs) != WAIT_TIMEOUT) break;
    }
    return 0;
}

// On the throughput thread: reads the counters and hands them to the window.
void CConnStatusWidget::PollThroughput()
{
    std::vector<BYTE> table;
    BOOL bFound = FALSE;
    DWORD dwIn = 0, dwOut = 0;
    // A failed read is treated like a table without a matching adapter: bFound stays FALSE and the
    // message is still posted.
    if (m_pIfTable->Read(table) && !table.empty()) {
        const MIB_IFTABLE* pTable = reinterpret_cast<const MIB_IFTABLE*>(&table[0]);
        int row = CThroughputMeter::PickAdapter(pTable, (DWORD)table.size(), m_strAdapterKeyword);
        if (row >= 0) {
            bFound = TRUE;
            dwIn = pTable->table[row].dwInOctets;
            dwOut = pTable->table[row].dwOutOctets;
        }
    }
    {
        // The flag and both counters change together under the lock, so the window never pairs one
        // poll's input with another's output.
        CCriticalSectionLock lock(m_sampleLock);
        m_bSampleReady = bFound;
        m_dwSampleIn = dwIn;
        m_dwSampleOut = dwOut;
    }
    // Also without a sample: the connected time moves on each second.
    ::PostMessageA(m_hWnd, WM_CONNW_SAMPLE, 0, 0);
}

LRESULT CConnStatusWidget::OnSample(WPARAM, LPARAM)
{
    BOOL bReady;
    DWORD dwIn, dwOut;
    {
        CCriticalSectionLock lock(m_sampleLock);
        bReady = m_bSampleReady;
        dwIn = m_dwSampleIn;
        dwOut = m_dwSampleOut;
        // Each sample is used once. If two messages are queued, the second finds no sample and
        // cannot measure the same counters again.
        m_bSampleReady = FALSE;
    }
    // A message posted before the polling stopped can arrive after it and must not touch the reset
    // rates.
    if (!m_hPollThread.IsValid()) return 0;
    ULONGLONG rx = 0, tx = 0;
    // Without a sample or a result from the meter the last rates stay on show, while the redraw
    // still moves the connected time on.
    if (bReady && m_meter.Sample(dwIn, dwOut, &rx, &tx)) {
        m_strRxRate = CConnStatusText::RateText(rx);
        m_strTxRate = CConnStatusText::RateText(tx);
    }
    Render();
    return 0;
}

// ---------------------------------------------------------------- ticker

void CConnStatusWidget::StartTicker()
{
    // The thread ends only through its event in StopTicker, so an open handle means that it is
    // running.
    if (m_hDrawThread.IsValid()) return;
    if (!m_hDrawEvent.IsValid()) m_hDrawEvent.Reset(CreateEventA(NULL, TRUE, FALSE, EventName("XCMDrawThread%d")));
    if (!m_hDrawEvent.IsValid()) return;
    // StopTicker leaves the event set; the new thread would otherwise post one step and end.
    ResetEvent(m_hDrawEvent.Get());
    m_hDrawThread.Reset(CreateThread(NULL, 0, &CConnStatusWidget::DrawThreadProc, this, 0, NULL));
    if (!m_hDrawThread.IsValid()) Log(__LINE__, "CreateThread failed", "ticker", (int)GetLastError());
}

void CConnStatusWidget::StopTicker()
{
    if (!m_hDrawThread.IsValid()) return;
    if (m_hDrawEvent.IsValid()) SetEvent(m_hDrawEvent.Get());
    WaitForSingleObject(m_hDrawThread.Get(), INFINITE);
    m_hDrawThread.Reset();
}

DWORD WINAPI CConnStatusWidget::DrawThreadProc(LPVOID pParam)
{
    CConnStatusWidget* pThis = static_cast<CConnStatusWidget*>(pParam);
    HANDLE hEvent = pThis->m_hDrawEvent.Get();
    HWND hWnd = pThis->m_hWnd;
    // Posts one step at once and then about 33 a second. Any result of the wait other than a
    // timeout ends the thread.
    do {
        // One step at a time: a busy window does not pile up frames.
        if (InterlockedExchange(&pThis->m_lTickPending, 1) == 0) ::PostMessageA(hWnd, WM_CONNW_TICK, 0, 0);
    } while (WaitForSingleObject(hEvent, kTickPeriodMs) == WAIT_TIMEOUT);
    return 0;
}

LRESULT CConnStatusWidget::OnTick(WPARAM, LPARAM)
{
    // Cleared before the drawing, so the thread can queue the next step meanwhile. If it stayed at
    // 1, no further tick would be posted.
    InterlockedExchange(&m_lTickPending, 0);
    // A tick posted just before StopTicker arrives late and is dropped.
    if (!m_hDrawThread.IsValid()) return 0;
    // Two pixels to the left per step. The offset moves only here, so an extra Render does not
    // speed the note up.
    m_nTickerX -= 2;
    // A hidden widget (its hide command) hands nothing over.
    if (!m_bFrameReady || !::IsWindowVisible(m_hWnd)) return 0;
    DrawTicker();
    // Only the strip is named as changed, which lets the presenter avoid updating the whole
    // picture some 33 times a second.
    Present(&kTickerStrip);
    return 0;
}

// ---------------------------------------------------------------- portal

int CConnStatusWidget::RequestUsage()
{
    CString mac, ip;
    GetLocalMacIp(&mac, &ip);
    CString id = GetID();
    // The request carries all three values. If one is missing, nothing is sent and the figures on
    // show stay as they are.
    if (mac.IsEmpty() || ip.IsEmpty() || id.IsEmpty()) return 0;

    // Cleared while the new reply is on its way, so the figures of the last request are not taken
    // for current ones.
    m_nBasicPacketVol = m_nBasicPacketRate = m_nPacketTotalVol = m_nPacketTotalRate = m_nContTotalRate = 0;
    m_strProdName = "";

    CBrimpadRequest header(-1, id, 2, "02", "1.0", mac, "0000", GetWidgetID(), ip);
    SYSTEMTIME st;
    GetSystemTime(&st);
    CString text = header.BuildPullReqXcm(CConnStatusText::UsageDate(st));

    // The box is modal, so the request goes out only after it is closed. The user id and the MAC
    // address appear as stars.
    if (ReadDebugFlag()) AfxMessageBox(CConnStatusText::MaskForDebug(text, id, mac), MB_OK);

    int nResult = 0;
    if (!text.IsEmpty()) {
        CHttpRequest request;
        request.m_strObjName = kObjectName;
        request.m_strServer = GetServerIP();
        request.SetData((LPCSTR)text, (unsigned long)text.GetLength());
        // The reply comes to this window as WM_HTTP_COMPLETE and is taken by OnUsageResponse.
        request.m_hWnd = m_hWnd;
        nResult = request.Request(0);
    }
    Render();
    return nResult;
}

LRESULT CConnStatusWidget::OnUsageResponse(WPARAM wParam, LPARAM lParam)
{
    // Failures carry a code, not a buffer; a forged or repeated message is
    // no buffer of ours either.
    if (!CHttpRequest::TakeReply(m_hWnd, wParam, lParam)) return 0;
    // From here the buffer belongs to this method and is freed on every return below.
    std::unique_ptr<BYTE[]> reply(reinterpret_cast<BYTE*>(lParam));
    DWORD dwDebug = ReadDebugFlag();
    CBrimpadParser parser;
    CBrimpadResponse* pResponse = parser.ParseReply(reinterpret_cast<LPCSTR>(reply.get()), dwDebug ? TRUE : FALSE);
    if (!pResponse) return 0;
    // The parser can return other kinds of response; those are deleted without touching the
    // figures.
    CPullResXcm* pUsage = dynamic_cast<CPullResXcm*>(pResponse);
    if (pUsage) {
        m_nBasicPacketVol = pUsage->m_nBasicPacketVol;
        m_nBasicPacketRate = pUsage->m_nBasicPacketRate;
        m_nPacketTotalVol = pUsage->m_nPacketTotalVol;
        m_nPacketTotalRate = pUsage->m_nPacketTotalRate;
        m_nContTotalRate = pUsage->m_nContTotalRate;
        m_strProdCd = pUsage->GetProdCd();
        m_strProdName = pUsage->GetProdName();
    }
    delete pResponse;
    // The object is already deleted and the pointer is only tested, as a sign that the figures
    // changed. It must not be followed here.
    if (pUsage) Render();
    return 0;
}

void CConnStatusWidget::OnCommand(UINT nID)
{
    // The other ids of the range 8101-8200 are accepted by the message map and do nothing.
    if (nID == 8102) RequestUsage();
}

// ---------------------------------------------------------------- mouse

void CConnStatusWidget::OnMouseAt(CPoint ptClient)
{
    int nHover = CConnStatusText::HitZone(ptClient);
    // Only a change of zone is redrawn; rendering the whole picture on each mouse move would be
    // costly.
    if (nHover == m_nHover) return;
    m_nHover = nHover;
    Render();
}

void CConnStatusWidget::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // The first move after the pointer enters shows the caption buttons and asks for the leave
    // message. The zone under the pointer is found with the next move.
    if (!m_bTrackMouse) {
        m_nHover = CONNW_HOVER_NONE;
        Render();
        TrackMouse(TME_LEAVE | TME_NONCLIENT);
        return;
    }
    // Non-client messages carry screen coordinates, while the zones are in client ones.
    ScreenToClient(&point);
    OnMouseAt(point);
    CWnd::OnNcMouseMove(nHitTest, point);
}

void CConnStatusWidget::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTrackMouse) {
        m_nHover = CONNW_HOVER_NONE;
        Render();
        TrackMouse(TME_LEAVE);
        return;
    }
    OnMouseAt(point);
    CWnd::OnMouseMove(nFlags, point);
}

void CConnStatusWidget::OnMouseLeave()
{
    // Opening the menu takes the pointer off the widget; the hover state is kept until the menu is
    // done.
    if (m_bMenuOpen) return;
    m_bTrackMouse = FALSE;
    m_nHover = CONNW_HOVER_OUTSIDE;
    Render();
}

void CConnStatusWidget::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CAbsWidget::OnActivateApp(bActive, dwThreadID);
    if (bActive) return;
    // Losing activation also ends the menu state, which would otherwise make OnMouseLeave ignore
    // later leave messages.
    m_bMenuOpen = FALSE;
    m_bTrackMouse = FALSE;
    m_nHover = CONNW_HOVER_OUTSIDE;
    Render();
}

void CConnStatusWidget::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bMenuOpen = FALSE;
    m_bTrackMouse = FALSE;
    // A click in a zone ends here; any other goes on to the default handling.
    if (HitClick(point)) return;
    CWnd::OnLButtonDown(nFlags, point);
}

void CConnStatusWidget::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    m_bMenuOpen = FALSE;
    m_bTrackMouse = FALSE;
    // Converted in a copy, because the default handling below needs the screen point.
    CPoint client = point;
    ScreenToClient(&client);
    if (HitClick(client)) return;
    CWnd::OnNcLButtonDown(nHitTest, point);
}

BOOL CConnStatusWidget::HitClick(CPoint pt)
{
    switch (CConnStatusText::HitZone(pt)) {
    case CONNW_HOVER_REFRESH:
        RequestUsage();
        return TRUE;
    case CONNW_HOVER_MENU:
        // Posted, not called: the menu and the close run after this mouse handler has returned.
        PostMessage(WM_COMMAND, ID_WIDGET_MENU, 0);
        return TRUE;
    case CONNW_HOVER_CLOSE:
        PostMessage(WM_COMMAND, ID_WIDGET_CLOSE, 0);
        return TRUE;
    case CONNW_HOVER_EXPAND:
        // Render sees the new state, gives the window its other height and creates buffers to
        // match.
        m_bExpanded = !m_bExpanded;
        Render();
        return TRUE;
    case CONNW_HOVER_START:
        StartManager();
        return TRUE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------- drawing

Gdiplus::Bitmap* CConnStatusWidget::Picture(int nID)
{
    std::map<int, Gdiplus::Bitmap*>::iterator it = m_pictures.find(nID);
    // A NULL entry is returned as well, so a missing picture is searched for and logged only once.
    if (it != m_pictures.end()) return it->second;
    Gdiplus::Bitmap* pPicture = NULL;
    IStream* pStream = NULL;
    void* pMemory = NULL;
    if (FindImageResource(nID, "PNG", &pStream, pMemory)) {
        // Decoded once into a bitmap of its own, so the resource's copy can go.
        Gdiplus::Bitmap* pDecoded = Gdiplus::Bitmap::FromStream(pStream);
        // GDI+ may read from the stream for as long as the decoded bitmap lives. The pixels are
        // therefore drawn into a separate bitmap, and the cleanup below goes in order: bitmap,
        // stream, memory.
        if (pDecoded && pDecoded->GetLastStatus() == Gdiplus::Ok) {
            int w = (int)pDecoded->GetWidth(), h = (int)pDecoded->GetHeight();
            pPicture = new Gdiplus::Bitmap(w, h, PixelFormat32bppPARGB);
            if (pPicture && pPicture->GetLastStatus() == Gdiplus::Ok) {
                Gdiplus::Graphics g(pPicture);
                g.DrawImage(pDecoded, 0, 0, w, h);
            } else {
                delete pPicture;
                pPicture = NULL;
            }
        }
        delete pDecoded;
        pStream->Release();
        GlobalUnlock((HGLOBAL)pMemory);
        GlobalFree((HGLOBAL)pMemory);
    }
    if (!pPicture) Log(__LINE__, "picture missing", "", nID);
    m_pictures[nID] = pPicture;
    return pPicture;
}

void CConnStatusWidget::DrawImage(int nID, int x, int y)
{
    Gdiplus::Bitmap* pPicture = Picture(nID);
    if (!pPicture || !m_base.Bits()) return;
    // Pending GDI output must reach the pixels before GDI+ draws on the same memory.
    GdiFlush();
    // Wraps the pixels of m_base without copying, four bytes each, so GDI+ draws straight into the
    // buffer. The buffer must not be created anew while the canvas exists.
    Gdiplus::Bitmap canvas(m_base.Width(), m_base.Height(), m_base.Width() * 4, PixelFormat32bppPARGB,
                           reinterpret_cast<BYTE*>(m_base.Bits()));
    Gdiplus::Graphics g(&canvas);
    // Size given in pixels; without it GDI+ would scale the picture by its stored resolution.
    g.DrawImage(pPicture, x, y, (int)pPicture->GetWidth(), (int)pPicture->GetHeight());
}

void CConnStatusWidget::DrawTextAt(const CString& text, int left, int top, int right, int bottom)
{
    RECT rc = {left, top, right, bottom};
    // Flags 0 put the text at the top left and clip it to the rectangle. The font, colour and
    // background mode are those DrawTexts has set.
    DrawTextA(m_base.GetDC(), text, -1, &rc, 0);
    m_drawnTexts.push_back(text);
}

BOOL CConnStatusWidget::PrepareBuffers()
{
    const int cy = m_bExpanded ? CONNW_HEIGHT_EXPANDED : CONNW_HEIGHT_COLLAPSED;
    // m_base and m_frame share one size and are replaced only when the height changes with the
    // expanded state. The strip keeps its size and is created once.
    if (m_base.Width() != CONNW_WIDTH || m_base.Height() != cy) {
        if (!m_base.Create(CONNW_WIDTH, cy) || !m_frame.Create(CONNW_WIDTH, cy)) return FALSE;
    }
    if (!m_strip.Bits() &&
        !m_strip.Create(kTickerStrip.right - kTickerStrip.left, kTickerStrip.bottom - kTickerStrip.top))
        return FALSE;
    return TRUE;
}

void CConnStatusWidget::Render()
{
    // Callers may come before the window exists or after it is gone; the state they set is drawn
    // with the next Render.
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    const int cy = m_bExpanded ? CONNW_HEIGHT_EXPANDED : CONNW_HEIGHT_COLLAPSED;
    RECT rcWindow;
    GetWindowRect(&rcWindow);
    // The picture decides the window's size. This applies after creation with another rectangle
    // and after a click on the expand button.
    if (rcWindow.right - rcWindow.left != CONNW_WIDTH || rcWindow.bottom - rcWindow.top != cy)
        SetWindowPos(NULL, 0, 0, CONNW_WIDTH, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!PrepareBuffers()) return;

    m_drawnTexts.clear();
    // Later steps draw over earlier ones: the empty picture, then the background, the texts and
    // the buttons.
    m_base.Clear();
    DrawBackground();
    DrawTexts();
    DrawButtons();
    // m_base stays free of the note, so DrawTicker can restore the strip's background from it on
    // each step without a full Render.
    CopyPixels(m_base, {0, 0, m_base.Width(), m_base.Height()}, m_frame, 0, 0);
    m_bFrameReady = TRUE;
    DrawTicker();
    Present(NULL);
}

void CConnStatusWidget::Present(const RECT* prcDirty)
{
    RECT rcWindow;
    GetWindowRect(&rcWindow);
    POINT pt = {rcWindow.left, rcWindow.top};
    // After the close fade the alpha stays 0, so a late Render does not make the widget visible
    // again.
    m_pPresenter->Present(m_hWnd, m_frame, pt, m_bFadedOut ? 0 : (BYTE)m_nTrancy, prcDirty);
}

void CConnStatusWidget::DrawBackground()
{
    // Starts 21 pixels down. The rows above stay transparent except for the menu and close
    // buttons.
    DrawImage(m_bExpanded ? 4001 : 4002, 0, 21);
}

void CConnStatusWidget::DrawSignal()
{
    int nID = CConnStatusText::SignalImageId(m_nSignal);
    if (nID) DrawImage(nID, 13, 57);
}

void CConnStatusWidget::DrawTexts()
{
    // Drawn by GDI+, so it is done before the block of GDI text begins.
    DrawSignal();
    HDC hDC = m_base.GetDC();
    m_base.BeginGdi();
    {
        CSelectGuard font(hDC, (HFONT)m_font);
        SetBkMode(hDC, TRANSPARENT);
        // Without a network the five usage lines are left out, though their figures are kept.
        if (m_nNetworkState) {
            SetTextColor(hDC, kUsageInk);
            DrawTextAt(CConnStatusText::PlanNameText(m_strProdCd, m_strProdName), 171, 59, 371, 74);
            DrawTextAt(CConnStatusText::PlanVolumeText(m_strProdCd, m_nBasicPacketVol), 218, 74, 418, 89);
            DrawTextAt(CConnStatusText::VolumeText(m_nPacketTotalVol), 240, 88, 440, 103);
            DrawTextAt(CConnStatusText::FeeText(m_nBasicPacketRate, m_nPacketTotalRate, m_nContTotalRate), 159, 102,
                       359, 117);
            DrawTextAt(CConnStatusText::InfoFeeText(m_nContTotalRate), 159, 115, 359, 130);
        }
        // These lines lie in the lower part, which only the expanded picture has.
        if (m_bExpanded) {
            SetTextColor(hDC, kConnectionInk);
            if (m_dwConnected) {
                DrawTextAt("Tarvo NAVREL 접속중", 75, 157, 205, 170);
            } else {
                m_strRxRate = "0bps";
                m_strTxRate = "0bps";
                DrawTextAt("Tarvo NAVREL 접속안됨", 75, 157, 205, 170);
            }
            // Without a manager object there is no tick count, and the time shows as 00 : 00 : 00.
            DWORD s = m_pXcsm ? CConnStatusText::ConnectedSeconds(m_pXcsm->m_dwXcmTickCount, GetTickCount()) : 0;
            DrawTextAt(CConnStatusText::ConnectedTimeText(s), 75, 173, 159, 186);
            DrawTextAt(m_strRxRate, 75, 188, 159, 201);
            DrawTextAt(m_strTxRate, 75, 203, 159, 216);
        }
    }
    m_base.EndGdi();
}

void CConnStatusWidget::DrawButtons()
{
    if (m_bExpanded) {
        // The drawing positions here and below equal the left and top of the matching zones in
        // HitZone. Moving a button means changing both places.
        DrawImage(m_nHover == CONNW_HOVER_EXPAND ? 4004 : 4003, 272, 128);
        DrawImage(m_nHover == CONNW_HOVER_START ? 4010 : 4009, 195, 165);
    } else {
        DrawImage(m_nHover == CONNW_HOVER_EXPAND ? 4007 : 4006, 272, 128);
    }
    // The menu and close buttons are seen only while the mouse is over the widget.
    if (m_nHover != CONNW_HOVER_OUTSIDE) {
        DrawImage(m_nHover == CONNW_HOVER_MENU ? 4040 : 4039, 245, 0);
        DrawImage(m_nHover == CONNW_HOVER_CLOSE ? 4037 : 4036, 279, 0);
    }
}

// The note in its strip: the strip's part of the picture, the note over it
// at m_nTickerX, into the handed-over picture. Only these pixels change per frame.
void CConnStatusWidget::DrawTicker()
{
    if (!m_strip.Bits() || !m_frame.Bits()) return;
    // Restores the background under the note; otherwise each step would draw over the last one and
    // smear.
    CopyPixels(m_base, kTickerStrip, m_strip, 0, 0);
    HDC hDC = m_strip.GetDC();
    int x = m_nTickerX;
    // A lower limit for the offset, whatever the note measures.
    if (x < -700) x = 0;
    m_strip.BeginGdi();
    {
        CSelectGuard font(hDC, (HFONT)m_font);
        SetBkMode(hDC, TRANSPARENT);
        SetTextColor(hDC, kNoteInk);
        if (m_nNoteWidth < 0) {
            // The note and its font never change: measured once.
            SIZE size = {0, 0};
            GetTextExtentPoint32A(hDC, kNote, (int)strlen(kNote), &size);
            m_nNoteWidth = size.cx;
        }
        RECT rc = {x, 5, x + m_nNoteWidth, 30};
        DrawTextA(hDC, kNote, -1, &rc, DT_SINGLELINE | DT_VCENTER);
        // Once the note's right end has passed the left edge, it starts again on the right. With a
        // width of 400, x = -400 gives 0 and stays; the next step, -402, gives -2 and sets x to
        // 138.
        if (x + m_nNoteWidth < 0) x = kTickerRestart;
    }
    m_strip.EndGdi();
    // Stored back so that the restart takes effect; the next tick then draws the note at 136.
    m_nTickerX = x;
    CopyPixels(m_strip, {0, 0, m_strip.Width(), m_strip.Height()}, m_frame, kTickerStrip.left, kTickerStrip.top);
}
