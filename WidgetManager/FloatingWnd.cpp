/*
 * Composes a layered status window off-screen and hands the finished buffer to the system. The bar
 * pushes state in through the setters, a clock thread moves the connected time on, and a refresh
 * thread asks for usage figures that come back as a window message. These change members under
 * m_csDraw and then call Compose, which takes the same lock and draws everything anew from those
 * members. The mouse is mapped onto fixed zones, tabs and rows; clicks become commands posted or
 * routed to the bar. Threads are joined from the user-interface thread, which must not hold
 * m_csDraw at that moment.
 */
#include "FloatingWnd.h"
#include "ContainerProtocol.h"
#include "HttpRequest.h"
#include "MainDlg.h"
#include "Pawtrap.h"
#include "Pictova.h"
#include "PortalClient.h"
#include "QuickRunList.h"
#include "ServiceList.h"
#include "TellholdClient.h"
#include "WclImageList.h"
#include "WidgetButtonList.h"
#include "WidgetManager.h"

#include <stdio.h>
#include <string.h>

namespace {

// Image ids of the window.
const int kBackground = 5001;
const int kPageBackground = 5002;
const int kSignalNone = 5030;
const int kSignalBase = 5032;
const int kLinkNone = 5038;
const int kLinkUp = 5039;
const int kLinkDown = 5040;
const int kRowHover = 5043;
const int kRowPressed = 5044;
const int kArrowHoverBack = 5045;
const int kArrowPressedBack = 5046;
const int kLoggedOut = 5047;

const int kRowImageOffset = 13;  // + 13, + 14, + 15: the looks of a row

const char kClockEventName[] = "XCMTimeThread";
const char kRefreshEventName[] = "XCMRefreshThread";

const int kDefaultWidth = 410;
const int kDefaultHeight = 180;

// The button zones in the order a point is looked up.
struct FLOAT_ZONE {
    RECT rc;
    int nHover;
    int nPressed;
    int nImageHover;  // 0: drawn by the page (the arrows)
    int nImagePressed;
};

// These index kZones, so the table order must keep to them. kZonePrev also serves HitTest as a
// bound: the four zones before it count as hits there, the arrows do not.
enum { kZonePrev = 4, kZoneNext = 5, kZoneCount = 6 };

// Rectangles are in client coordinates, and a picture is drawn at the left and top of its
// rectangle. Moving a zone here therefore moves its click area and its picture together.
const FLOAT_ZONE kZones[kZoneCount] = {
    {{159, 7, 212, 28}, FLOAT_ZONE_MENU_HOVER, FLOAT_ZONE_MENU_PRESSED, 5004, 5005},
    {{368, 37, 388, 57}, FLOAT_ZONE_HIDE_A_HOVER, FLOAT_ZONE_HIDE_A_PRESSED, 5007, 5008},
    {{368, 60, 388, 80}, FLOAT_ZONE_HIDE_B_HOVER, FLOAT_ZONE_HIDE_B_PRESSED, 5010, 5011},
    {{162, 42, 198, 77}, FLOAT_ZONE_XCM_HOVER, FLOAT_ZONE_XCM_PRESSED, 5013, 5014},
    {{160, 117, 173, 142}, FLOAT_ZONE_PREV_HOVER, FLOAT_ZONE_PREV_PRESSED, 0, 0},
    {{325, 117, 338, 142}, FLOAT_ZONE_NEXT_HOVER, FLOAT_ZONE_NEXT_PRESSED, 0, 0},
};

const RECT kPortalArea = {284, 10, 358, 25};

// The tabs in the order services, widgets, quick-run (FLOAT_KIND_...).
struct FLOAT_TAB {
    RECT rc;
    // Tabs sit at bits 4, 8 and 12.
    int nShift;  // of its nibble in m_nTabState
    int nImageHover;
    int nImageOpen;
};

// The index is the FLOAT_KIND_ value: OpenTab returns it, ReloadListPage switches on it and
// HitTestForBackdrop indexes with it. Reordering the tabs means changing the kinds as well.
const FLOAT_TAB kTabs[3] = {
    {{165, 93, 222, 114}, 4, 5016, 5017},
    {{228, 93, 285, 114}, 8, 5019, 5020},
    {{291, 93, 348, 114}, 12, 5022, 5023},
};

const POINT kSignalAt = {18, 13};
const POINT kLinkAt = {26, 108};
const POINT kLoggedOutAt = {201, 39};
const POINT kPageAt = {123, 103};
const RECT kUsageRect = {220, 45, 436, 65};
const RECT kPlanRect = {220, 61, 436, 81};
const RECT kTimeRect = {49, 127, 124, 142};
// COLORREF holds blue in the high byte and red in the low one: 0xFFBE9A is red 9A, green BE, blue
// FF, a light blue.
const COLORREF kUsageColour = 0xFFBE9A;
const COLORREF kPlanColour = 0xBAE491;
const COLORREF kTimeColour = 0x80FBFF;

// PtInRect leaves out the right and bottom edges, so {159, 7, 212, 28} covers x 159 to 211 and y 7
// to 27. An empty rectangle contains no point, which is how a row without a place stays
// unclickable.
BOOL Contains(const RECT& rc, int x, int y)
{
    POINT pt = {x, y};
    return ::PtInRect(&rc, pt);
}

// For example 0x0120 gives 2 at shift 4 and 1 at shift 8.
int Nibble(DWORD dwTabs, int nShift)
{
    return (int)((dwTabs >> nShift) & 0xF);
}

// Clears the four bits, then sets them: 0x0120 with 3 at shift 8 becomes 0x0320. n is not masked,
// so it must lie in 0 to 15 or it would spill into the next tab.
DWORD WithNibble(DWORD dwTabs, int nShift, int n)
{
    return (dwTabs & ~((DWORD)0xF << nShift)) | ((DWORD)n << nShift);
}

// A manual-reset event of that name, not signalled, whether or not someone
// else had made it before (a thread of an earlier window may have left it
// set).
HANDLE MakeWakeEvent(LPCSTR pszName)
{
    HANDLE hEvent = ::CreateEventA(NULL, TRUE, FALSE, pszName);
    if (hEvent) ::ResetEvent(hEvent);
    return hEvent;
}

// Joins a thread from the user-interface thread. The thread may be inside a
// composition whose call into the system sends to this thread's window, so
// sent messages are handled while waiting; posted ones stay queued.
void JoinThread(HANDLE hThread)
{
    // The caller must not hold m_csDraw: the clock thread needs that lock for its last
    // composition, and the wait has no time limit.
    for (;;) {
        const DWORD dw = ::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE);
        // WAIT_OBJECT_0 + 1 means a sent message is waiting; any other result, the thread's end or
        // a failed wait, finishes the join.
        if (dw != WAIT_OBJECT_0 + 1) return;
        // Peeking is what delivers the sent messages, even with PM_NOREMOVE; nothing is taken from
        // the queue.
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void LogUsageRequest(int nLine, BOOL bStarted)
{
    CTellholdClient::Log("CFloatingWnd", "WidgetManager\\FloatingWnd", nLine, "RequestXCM:%d", "", bStarted ? 1 : 0);
}

}  // namespace

// Zero until RegisterHookMessage runs; Create calls that before the window exists.
UINT CFloatingWnd::s_nHookMessage = 0;

// OnNcHitTest answers HTCAPTION for every point, so the mouse handlers are the non-client ones;
// client mouse messages would not arrive.
BEGIN_MESSAGE_MAP(CFloatingWnd, CWnd)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCRBUTTONUP()
    ON_REGISTERED_MESSAGE(CFloatingWnd::s_nHookMessage, OnHookLButtonUp)
    ON_MESSAGE(WM_HTTP_COMPLETE, OnUsageReply)
    ON_MESSAGE(WM_FLOAT_REFRESH_WIDGETS, OnRefreshWidgets)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CFloatingWnd::CFloatingWnd()
    : m_bClockRun(FALSE),
      m_bRefreshRun(FALSE),
      m_pBar(NULL),
      m_nHotZone(FLOAT_ZONE_NONE),
      m_nTabState(FLOAT_TABS_INITIAL),
      m_nRssiLevel(-2),
      m_dwConnectTick(0),
      m_nLimitKB(0),
      m_nUsedKB(0),
      m_nFee(0),
      m_nPage(1),
      m_nPageCount(1),
      m_bHasPrev(FALSE),
      m_bHasNext(FALSE),
      m_bRetryUsage(FALSE),
      m_hClockThread(NULL),
      m_hRefreshThread(NULL),
      m_nLoginStatus(0),
      m_hQuickRunImages(NULL),
      m_pWatcher(NULL),
      m_nComposeCount(0),
      m_bHooked(FALSE),
      m_bEverShown(FALSE),
      m_bOnScreen(FALSE)
{
    // A row with an empty name is an unused one, so zeroed rows draw nothing and cannot be hit.
    memset(m_rows, 0, sizeof(m_rows));
    // Kept when Create cannot read the size of the background picture.
    m_size.cx = kDefaultWidth;
    m_size.cy = kDefaultHeight;
    m_ptPressOrigin.x = m_ptPressOrigin.y = 0;
}

CFloatingWnd::~CFloatingWnd()
{
    // Deleted without DestroyWindow: no thread may outlive what it reads.
    StopClockThread();
    StopRefreshThread();
}

// The system gives the same id for the same string, so whoever registers PAWTRAP_LBUTTONUP_MSG
// sends the number this window listens for. A failed registration leaves 0 and is tried again at
// the next call.
UINT CFloatingWnd::RegisterHookMessage()
{
    if (s_nHookMessage == 0) s_nHookMessage = ::RegisterWindowMessageA(PAWTRAP_LBUTTONUP_MSG);
    return s_nHookMessage;
}

// Makes the window hidden and draws nothing yet; OnShown does the first composition. Returns FALSE
// when the window cannot be made. pBar may be NULL: its uses here are guarded, and the window then
// starts as logged out.
BOOL CFloatingWnd::Create(int x, int y, IFloatingOwner* pBar)
{
    RegisterHookMessage();
    // The size from the picture's header: decoding it here would cost a
    // 410 x 180 bitmap for a window that may never show.
    SIZE size;
    if (GetImageResourceSize(kBackground, &size)) m_size = size;
    m_pBar = pBar;
    // The login state as it is now; from here on the bar pushes changes.
    m_nLoginStatus = pBar ? pBar->GetLoginStatus() : 0;
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "돋움");

    LPCSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CreateEx(WS_EX_LAYERED, pszClass, "Tarvo NAVREL Launcher ", WS_POPUP, x, y, m_size.cx, m_size.cy, NULL, NULL))
        return FALSE;
    // Adds the style that gives this ownerless popup a taskbar button while it is visible.
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    // Composed when first shown: a bar that stays docked never pays for
    // GDI+, the pictures and the 32-bit buffer of a window nobody sees.
    return TRUE;
}

// NULL ends the watching. m_bEverShown stays set afterwards, so a hidden window goes on composing.
void CFloatingWnd::SetComposeWatcher(IFloatingComposeWatcher* pWatcher)
{
    CCriticalSectionLock lock(m_csDraw);
    m_pWatcher = pWatcher;
    // Whoever watches sees a hidden window's compositions as a shown one has.
    if (pWatcher) m_bEverShown = TRUE;
}

// Level -2 stands for no signal state at all. From -1 up the level picks the picture by offset and
// allows the connected time to be drawn, see ComposeStatus.
void CFloatingWnd::SetConnectionState(int nLevel)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        m_nRssiLevel = nLevel;
    }
    Compose();
}

void CFloatingWnd::SetStatusText(CString strText)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        // Besides changing the signal picture, -2 hides the connected time even while a connect
        // tick is set.
        m_nRssiLevel = -2;
        m_strStatus = strText;
    }
    Compose();
}

// 0 is logged out, anything else logged in. Logging out clears the figures under the lock, so no
// composition shows half of them, and ends the refresh thread. Logging in starts that thread with
// one retry in hand; a further non-zero state while it runs only redraws.
void CFloatingWnd::SetLoggedIn(int nState)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        m_nLoginStatus = nState;
        if (nState == 0) {
            m_strPlanName.Empty();
            m_nLimitKB = m_nUsedKB = m_nFee = 0;
        }
    }
    if (nState == 0) {
        m_bRetryUsage = FALSE;
        // Done with the lock released, since this waits for a thread.
        StopRefreshThread();
    }
    Compose();
    if (nState != 0 && !m_bRefreshRun) {
        m_bRetryUsage = TRUE;
        StartRefreshThread();
    }
}

// dwTick is the GetTickCount value at the moment of connecting, or 0 for disconnected. With 0 and
// a running clock no Compose is called here: the stopped thread composes once more on its way out,
// and the join waits for that.
void CFloatingWnd::SetConnected(DWORD dwTick)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        m_dwConnectTick = dwTick;
    }
    if (dwTick >= 1) {
        // Only a window on screen has a clock (a thread costs about a
        // megabyte under Wine); showing the window starts it.
        if (m_bOnScreen && !m_bClockRun) StartClockThread();
        // The new state shows at once; the clock's beats then move the time on.
        Compose();
        return;
    }
    // The clock's last composition takes the time away at once.
    if (m_hClockThread)
        StopClockThread();
    else
        Compose();
}

// ---------------------------------------------------------------------------
// Threads

void CFloatingWnd::StartClockThread()
{
    // A thread told to stop but not yet gone would keep running beside the
    // new one once the flag is set again.
    StopClockThread();
    // The thread composes into the window, so without one there is nothing to start.
    if (!m_hWnd) return;
    // The event must exist before the thread, which copies the handle as its first step.
    m_hClockEvent.Reset(MakeWakeEvent(kClockEventName));
    if (!m_hClockEvent.IsValid()) return;
    // Set before the thread is created; otherwise it could find the flag still FALSE and leave at
    // once.
    m_bClockRun = TRUE;
    m_hClockThread = ::CreateThread(NULL, 0, XcmTimeThreadProc, this, 0, NULL);
    if (!m_hClockThread) {
        m_bClockRun = FALSE;
        m_hClockEvent.Reset();
    }
}

// Clears the flag, then signals. The event is manual-reset and stays set, so a thread busy
// composing still finds the stop at its next wait. Call it from the user-interface thread and
// without m_csDraw held; calling it with no thread running only clears the flag.
void CFloatingWnd::StopClockThread()
{
    m_bClockRun = FALSE;
    if (!m_hClockThread) return;
    ::SetEvent(m_hClockEvent.Get());
    JoinThread(m_hClockThread);
    ::CloseHandle(m_hClockThread);
    m_hClockThread = NULL;
    // Only after the join, because the thread waits on this very handle.
    m_hClockEvent.Reset();
}

// Follows the same order as StartClockThread: end the old thread, make the event, set the flag,
// create the thread, and undo flag and event if that fails.
void CFloatingWnd::StartRefreshThread()
{
    StopRefreshThread();
    if (!m_hWnd) return;
    m_hRefreshEvent.Reset(MakeWakeEvent(kRefreshEventName));
    if (!m_hRefreshEvent.IsValid()) return;
    m_bRefreshRun = TRUE;
    m_hRefreshThread = ::CreateThread(NULL, 0, XcmRefreshThreadProc, this, 0, NULL);
    if (!m_hRefreshThread) {
        m_bRefreshRun = FALSE;
        m_hRefreshEvent.Reset();
    }
}

void CFloatingWnd::StopRefreshThread()
{
    m_bRefreshRun = FALSE;
    if (!m_hRefreshThread) return;
    ::SetEvent(m_hRefreshEvent.Get());
    JoinThread(m_hRefreshThread);
    ::CloseHandle(m_hRefreshThread);
    m_hRefreshThread = NULL;
    m_hRefreshEvent.Reset();
}

// Composes and then sleeps for FLOAT_CLOCK_MS, until the event is set or the flag falls.
DWORD WINAPI CFloatingWnd::XcmTimeThreadProc(LPVOID pParam)
{
    CFloatingWnd* pThis = static_cast<CFloatingWnd*>(pParam);
    const HANDLE hEvent = pThis->m_hClockEvent.Get();
    while (pThis->m_bClockRun) {
        if (::IsWindowVisible(pThis->m_hWnd)) pThis->Compose();
        // Anything but a timeout ends the loop: the signal to stop, and a failed wait too, which
        // would otherwise spin.
        if (::WaitForSingleObject(hEvent, FLOAT_CLOCK_MS) != WAIT_TIMEOUT) break;
    }
    // Runs whether or not the window is visible. SetConnected(0) counts on it to take the time off
    // the picture.
    pThis->Compose();
    return 0;
}

// Asks at once and then after each FLOAT_REFRESH_MS. It never touches the usage members itself:
// the reply goes to the window and is handled by OnUsageReply.
DWORD WINAPI CFloatingWnd::XcmRefreshThreadProc(LPVOID pParam)
{
    CFloatingWnd* pThis = static_cast<CFloatingWnd*>(pParam);
    const HANDLE hEvent = pThis->m_hRefreshEvent.Get();
    while (pThis->m_bRefreshRun) {
        pThis->RequestUsage();
        // The widget strip and the registry belong to the user-interface thread.
        ::PostMessageA(pThis->m_hWnd, WM_FLOAT_REFRESH_WIDGETS, 0, 0);
        if (::WaitForSingleObject(hEvent, FLOAT_REFRESH_MS) != WAIT_TIMEOUT) break;
    }
    return 0;
}

// Called on the refresh thread and, for a retry, on the user-interface thread. The client is a
// local and only m_hWnd is read, so the two callers need no lock.
void CFloatingWnd::RequestUsage()
{
    CPortalClient client;
    const BOOL bStarted = client.RequestXcmUsage(m_hWnd);
    LogUsageRequest(__LINE__, bStarted);
}

// The second half of a refresh beat, moved to the user-interface thread by a posted message. It
// does nothing unless the strip holds a widget named XCM_WIDGET_NAME.
LRESULT CFloatingWnd::OnRefreshWidgets(WPARAM, LPARAM)
{
    if (!m_pBar) return 0;
    const CWidgetButtonList* pList = m_pBar->GetWidgetButtonList();
    if (!pList || !pList->IsInList(XCM_WIDGET_NAME)) return 0;
    CWidgetManager* pRegistry = m_pBar->GetWidgetRegistry();
    if (pRegistry) pRegistry->RefreshXcmWidgets();
    return 0;
}

LRESULT CFloatingWnd::OnUsageReply(WPARAM wParam, LPARAM lParam)
{
    // A failed request carries an error code, and anything not posted by the
    // request library is no buffer of ours.
    if (wParam == 0 || !CHttpRequest::TakeReply(m_hWnd, wParam, lParam)) return 0;
    DWORD dwLimit, dwUsed, dwFee;
    CString strName, strCode;
    {
        // The reply is read into copies that begin with the present values. Parsing then runs with
        // the lock free, and a reply that cannot be read leaves the members untouched.
        CCriticalSectionLock lock(m_csDraw);
        dwLimit = (DWORD)m_nLimitKB;
        dwUsed = (DWORD)m_nUsedKB;
        dwFee = (DWORD)m_nFee;
        strName = m_strPlanName;
        strCode = m_strPlanCode;
    }
    if (!CPortalClient::ReadUsageReply(reinterpret_cast<char*>(lParam), (int)wParam, dwLimit, dwUsed, dwFee, strName,
                                       strCode))
        return 0;
    {
        CCriticalSectionLock lock(m_csDraw);
        // A reply that was under way at a logout must not bring back what
        // the logout cleared.
        if (m_nLoginStatus == 0) return 0;
        m_nLimitKB = (int)dwLimit;
        m_nUsedKB = (int)dwUsed;
        m_nFee = (int)dwFee;
        m_strPlanName = strName;
        m_strPlanCode = strCode;
    }
    // A reply lacking the name or the code is stored but not drawn here. It uses up the one retry
    // instead, if that is still left.
    if (!strName.IsEmpty() && !strCode.IsEmpty()) {
        Compose();
        return 0;
    }
    if (NeedsUsageRetry(strName, strCode, m_bRetryUsage)) {
        // Cleared before asking again, so a second incomplete reply cannot start an endless chain
        // of requests. SetLoggedIn sets it anew when it starts the refresh thread.
        m_bRetryUsage = FALSE;
        RequestUsage();
    }
    return 0;
}

// Takes the limit before the used amount, whereas FormatUsageTexts takes the used amount first;
// both are plain ints, so the compiler will not catch a swap.
void CFloatingWnd::SetUsage(int nLimitKB, int nUsedKB, int nFee, CString strPlanName, CString strPlanCode)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        m_nLimitKB = nLimitKB;
        m_nUsedKB = nUsedKB;
        m_nFee = nFee;
        m_strPlanName = strPlanName;
        m_strPlanCode = strPlanCode;
    }
    Compose();
}

void CFloatingWnd::SetPage(const FLOAT_ROW rows[FLOAT_ROW_COUNT], BOOL bHasPrev, BOOL bHasNext)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        memcpy(m_rows, rows, sizeof(m_rows));
        // A caller's name may fill its array to the end; ComposeRows searches these names as C
        // strings.
        for (int i = 0; i < FLOAT_ROW_COUNT; ++i) m_rows[i].szName[sizeof(m_rows[i].szName) - 1] = '\0';
        m_bHasPrev = bHasPrev;
        m_bHasNext = bHasNext;
    }
    Compose();
}

// Fills the rows for the open tab while holding the lock, so the clock thread cannot draw a
// half-filled page. The loaders below rely on being called this way and take no lock themselves.
// With no tab open it returns FALSE without drawing, though m_nPage is already changed.
BOOL CFloatingWnd::ReloadListPage(int nPage)
{
    {
        CCriticalSectionLock lock(m_csDraw);
        m_nPage = nPage;
        switch (OpenTab(m_nTabState)) {
        case FLOAT_KIND_SERVICE:
            LoadServicePage();
            break;
        case FLOAT_KIND_WIDGET:
            LoadWidgetPage();
            break;
        case FLOAT_KIND_QUICKRUN:
            LoadQuickRunPage();
            break;
        default:
            return FALSE;
        }
    }
    Compose();
    return TRUE;
}

// For when the list of that kind has changed. A closed tab needs nothing, as its list is read when
// it is opened; an open one goes back to page 1, since the old page number may no longer exist.
void CFloatingWnd::RefreshListPage(int nKind)
{
    if (nKind < FLOAT_KIND_SERVICE || nKind > FLOAT_KIND_QUICKRUN) return;
    if (OpenTab(m_nTabState) == nKind) ReloadListPage(1);
}

// The order matters. The hook goes first, then the threads are joined while the window still
// exists for their last compositions, and the replies are freed once no more can be posted.
BOOL CFloatingWnd::DestroyWindow()
{
    if (m_bHooked && m_hWnd) {
        clearMyHook(m_hWnd);
        m_bHooked = FALSE;
    }
    StopClockThread();
    StopRefreshThread();
    // Kept because m_hWnd may no longer hold the handle after the window is destroyed, and
    // FreeReplies needs it.
    const HWND hWnd = m_hWnd;
    const BOOL bDestroyed = CWnd::DestroyWindow();
    // Replies posted but never handled died with the queue; from now on a
    // post to the window fails and the request library frees the reply.
    if (hWnd) CHttpRequest::FreeReplies(hWnd);
    return bDestroyed;
}

// ---------------------------------------------------------------------------
// Pages

void CFloatingWnd::ComputePaging(int nCount, int nPage, int* pnFirst, int* pnLast)
{
    // Finds the 1-based, inclusive range of items on a page and which arrows it shows. With no
    // items the range is left as the caller set it, so it must come in as 0, 0.
    m_bHasPrev = FALSE;
    m_bHasNext = FALSE;
    if (nCount <= 0) return;
    // Up to ten items fit on two pages of five. Seven give (7 + 4) / 5 = 2 pages, the second
    // holding 6 to 7. The first page always reports 5 as its last, even for three items; FillRows
    // stops at the end of the list. A page outside the range gets 0, 0 and so no rows.
    if (nCount <= 10) {
        m_nPageCount = (nCount + 4) / 5;
        if (nPage == 1) {
            *pnFirst = 1;
            *pnLast = 5;
            m_bHasNext = m_nPageCount == 2;
        } else if (nPage == m_nPageCount) {
            m_bHasPrev = TRUE;
            *pnFirst = 6;
            *pnLast = nCount;
        } else {
            *pnFirst = *pnLast = 0;
        }
        return;
    }
    // Longer lists hold five items on the first page, four on middle ones, which show both arrows,
    // and up to five on the last. Twelve items give 2 + (2 + 3) / 4 = 3 pages: 1 to 5, 6 to 9 and
    // 10 to 12. Fourteen still give three, the last holding 10 to 14; fifteen need a fourth.
    m_nPageCount = 2 + (nCount - 10 + 3) / 4;
    if (nPage == 1) {
        m_bHasNext = TRUE;
        *pnFirst = 1;
        *pnLast = 5;
    } else if (nPage == m_nPageCount) {
        m_bHasPrev = TRUE;
        *pnFirst = 4 * nPage - 2;
        *pnLast = nCount;
    } else {
        m_bHasPrev = m_bHasNext = TRUE;
        *pnFirst = 4 * nPage - 2;
        *pnLast = 4 * nPage + 1;
    }
}

// Only a previous arrow pushes the rows aside; with just a next arrow they start at the plain
// position.
int CFloatingWnd::FirstRowX(BOOL bHasPrev, BOOL bHasNext)
{
    if (bHasPrev && bHasNext) return FLOAT_ROW_X_BETWEEN;
    if (bHasPrev) return FLOAT_ROW_X_AFTER_PREV;
    return FLOAT_ROW_X;
}

// Expects m_rows zeroed by the loader: it writes only the rows of this page, and the rest must
// stay empty. It places the rows from left to right, each one as wide as its picture.
void CFloatingWnd::FillRows(const std::vector<PAGE_ITEM>& items, int nKind)
{
    int nFirst = 0, nLast = 0;
    ComputePaging((int)items.size(), m_nPage, &nFirst, &nLast);
    int x = FirstRowX(m_bHasPrev, m_bHasNext);
    SIZE quickRunCell = {0, 0};
    // Quick-run icons come from an image list, not from picture resources, so the hover picture's
    // size serves as the cell for each of them.
    if (nKind == FLOAT_KIND_QUICKRUN && !m_images.GetSize(kRowHover, &quickRunCell))
        quickRunCell.cx = quickRunCell.cy = 0;
    int nRow = 0;
    // i counts from 1 to match ComputePaging, hence items[i - 1].
    for (int i = 1; i <= (int)items.size() && i <= nLast && nRow < FLOAT_ROW_COUNT; ++i) {
        if (i < nFirst) continue;
        const PAGE_ITEM& item = items[i - 1];
        FLOAT_ROW& row = m_rows[nRow++];
        lstrcpynA(row.szName, item.pszName ? item.pszName : "", sizeof(row.szName));
        row.nCommandID = item.nCommandID;
        row.nKind = nKind;
        SIZE size = quickRunCell;
        if (nKind == FLOAT_KIND_QUICKRUN) {
            row.nImage = item.nImage;
        } else {
            // An item whose image id is 100 uses picture 113 at rest, 114 under the mouse and 115
            // pressed.
            row.nImage = item.nImage + kRowImageOffset;
            row.nImageHover = item.nImage + kRowImageOffset + 1;
            row.nImagePressed = item.nImage + kRowImageOffset + 2;
            if (!m_images.GetSize(row.nImage, &size)) size.cx = size.cy = 0;
        }
        // A picture that cannot be had leaves its row without a place.
        if (size.cx <= 0 || size.cy <= 0) continue;
        ::SetRect(&row.rcHot, x, FLOAT_ROW_TOP, x + size.cx, FLOAT_ROW_TOP + size.cy);
        x += size.cx;
    }
}

void CFloatingWnd::LoadServicePage()
{
    // Cleared before the list is asked for, so a missing bar or list leaves an empty page instead
    // of the previous tab's rows. It also drops the hover and pressed states.
    memset(m_rows, 0, sizeof(m_rows));
    const CServiceList* pList = m_pBar ? m_pBar->GetServiceList() : NULL;
    if (!pList) return;
    std::vector<SERVICE_ITEM*> services;
    pList->GetItems(&services);
    std::vector<PAGE_ITEM> items;
    // The page items only point at the names in the list; FillRows copies those it needs before
    // this returns.
    for (const SERVICE_ITEM* p : services) items.push_back({p->szName, p->nControlID, p->nImageID});
    FillRows(items, FLOAT_KIND_SERVICE);
}

void CFloatingWnd::LoadWidgetPage()
{
    memset(m_rows, 0, sizeof(m_rows));
    const CWidgetButtonList* pList = m_pBar ? m_pBar->GetWidgetButtonList() : NULL;
    if (!pList) return;
    std::vector<WIDGET_BUTTON_ITEM*> widgets;
    pList->GetItems(&widgets);
    std::vector<PAGE_ITEM> items;
    for (const WIDGET_BUTTON_ITEM* p : widgets) items.push_back({p->szName, p->nControlID, p->nImageID});
    FillRows(items, FLOAT_KIND_WIDGET);
}

void CFloatingWnd::LoadQuickRunPage()
{
    memset(m_rows, 0, sizeof(m_rows));
    // The icons are drawn by the clock thread too, which must not ask the bar.
    m_hQuickRunImages = m_pBar ? m_pBar->GetQuickRunImages() : NULL;
    const CQuickRunList* pList = m_pBar ? m_pBar->GetQuickRunList() : NULL;
    if (!pList) return;
    std::vector<QUICKRUN_ITEM*> entries;
    pList->GetItems(&entries);
    std::vector<PAGE_ITEM> items;
    // Here the third value is an index into the quick-run image list, not a picture id, and
    // FillRows stores it without the offset.
    for (const QUICKRUN_ITEM* p : entries) items.push_back({p->szTarget, p->nControlID, p->nIconIndex});
    FillRows(items, FLOAT_KIND_QUICKRUN);
}

// ---------------------------------------------------------------------------
// Pure rules

void CFloatingWnd::FormatUsageTexts(LPCSTR pszPlanCode, LPCSTR pszPlanName, int nUsedKB, int nLimitKB, int nFee,
                                    CString& strUsage, CString& strPlan)
{
    // The backslash of these formats shows as the won sign in code page 949.
    const BOOL bFree = _stricmp(pszPlanCode, "0Q41") == 0;
    // The free plan counts as unlimited too, so its usage never shows a limit. Codes are compared
    // without regard to case.
    const BOOL bUnlimited = bFree || _stricmp(pszPlanCode, "0Q58") == 0;
    if (bUnlimited) {
        // The used amount changes to megabytes at 1024 KB: 1023 shows as 1023KB, 1536 as 1.5MB.
        if (nUsedKB < 1024)
            strUsage.Format("%dKB/무제한", nUsedKB);
        else
            strUsage.Format("%.1fMB/무제한", nUsedKB / 1024.0);
    } else if (nUsedKB < 1024) {
        // The limit is in megabytes whatever the used amount: 512 of 10240 gives 512KB/10.0MB.
        strUsage.Format("%dKB/%.1fMB", nUsedKB, nLimitKB / 1024.0);
    } else {
        strUsage.Format("%.1fMB/%.1fMB", nUsedKB / 1024.0, nLimitKB / 1024.0);
    }
    // The free plan has a fixed name here; the name passed in is used for the other codes, 0Q58
    // included.
    if (bFree)
        strPlan.Format("Tarvo NAVREL Free(\\%d)", nFee);
    else
        strPlan.Format("%s(\\%d)", pszPlanName, nFee);
}

// 3725 seconds give "01 : 02 : 05". Hours are not folded into days: 360000 seconds give "100 : 00
// : 00".
CString CFloatingWnd::FormatConnectedTime(DWORD dwSeconds)
{
    CString str;
    str.Format("%02d : %02d : %02d", (int)(dwSeconds / 3600), (int)((dwSeconds % 3600) / 60), (int)(dwSeconds % 60));
    return str;
}

// True when a retry is left and the name or the code is NULL or empty; one of them missing is
// enough.
BOOL CFloatingWnd::NeedsUsageRetry(LPCSTR pszPlanName, LPCSTR pszPlanCode, BOOL bRetryLeft)
{
    if (!bRetryLeft) return FALSE;
    return !pszPlanName || !pszPlanName[0] || !pszPlanCode || !pszPlanCode[0];
}

// Returns 0 to 2, or -1 when no tab is open. UpdateHotState and HitTestForBackdrop keep at most
// one tab open; were there more, the last would win.
int CFloatingWnd::OpenTab(DWORD dwTabState)
{
    int nOpen = -1;
    for (int i = 0; i < 3; ++i) {
        if (Nibble(dwTabState, kTabs[i].nShift) == FLOAT_TAB_OPEN) nOpen = i;
    }
    return nOpen;
}

// ---------------------------------------------------------------------------
// Composing

void CFloatingWnd::Compose()
{
    // Held until the buffer has been handed over, because the clock thread and the user-interface
    // thread both compose into the same buffer.
    CCriticalSectionLock lock(m_csDraw);
    // Setters may be called before Create or while the window has never been shown. They just
    // store their state, and the first show draws it.
    if (!m_hWnd || !m_bEverShown) return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The buffer is made anew only when the window's size differs from it.
    if (m_buffer.Width() != rcWindow.Width() || m_buffer.Height() != rcWindow.Height()) {
        if (!m_buffer.Create(rcWindow.Width(), rcWindow.Height())) return;
    } else {
        m_buffer.Clear();
    }
    ++m_nComposeCount;

    m_images.Begin(m_buffer);
    // Drawn from back to front: the background must come first, as later pictures and texts lie
    // over it.
    DrawImage(kBackground, 0, 0);
    ComposeStatus();
    ComposeButtons();
    ComposeTabsAndPage();
    // Unbinds GDI+ before anyone reads the pixels, both the watcher and the update below.
    m_images.End();

    if (m_pWatcher) m_pWatcher->OnComposed(m_buffer);
    POINT ptDst = {rcWindow.left, rcWindow.top};
    m_buffer.Update(m_hWnd, &ptDst, 255);
}

// The watcher hears only of pictures that were really drawn; a missing one is passed over without
// a report.
void CFloatingWnd::DrawImage(int nID, int x, int y)
{
    if (m_images.Draw(nID, x, y) && m_pWatcher) m_pWatcher->OnImageDrawn(nID, x, y);
}

// Valid only between m_images.Begin and End, as it ends that binding and opens it again for the
// pictures that follow.
void CFloatingWnd::DrawText(LPCSTR pszText, const RECT& rc, COLORREF cr)
{
    // GDI writes colour and leaves alpha 0, which the per-pixel blend would
    // show as nothing: the buffer makes what GDI wrote opaque afterwards.
    // The pictures drawn so far go into the pixels first.
    m_images.End();
    m_buffer.BeginGdi();
    HDC hDC = m_buffer.GetDC();
    HGDIOBJ hOldFont = ::SelectObject(hDC, (HFONT)m_font);
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, cr);
    // DrawTextA takes a rectangle it may write to, so it gets a copy and the watcher below sees
    // the original.
    RECT rcText = rc;
    ::DrawTextA(hDC, pszText, -1, &rcText, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(hDC, hOldFont);
    m_buffer.EndGdi();
    m_images.Begin(m_buffer);
    if (m_pWatcher) m_pWatcher->OnTextDrawn(pszText, rc, cr);
}

void CFloatingWnd::ComposeStatus()
{
    // Level 0 shows picture 5032 and level 3 shows 5035; -1 falls on 5031, just below the base.
    // Only -2 is set apart, and it also takes the neutral link picture whatever the tick says.
    DrawImage(m_nRssiLevel == -2 ? kSignalNone : kSignalBase + m_nRssiLevel, kSignalAt.x, kSignalAt.y);
    int nLink = kLinkNone;
    if (m_nRssiLevel != -2) nLink = m_dwConnectTick > 0 ? kLinkUp : kLinkDown;
    DrawImage(nLink, kLinkAt.x, kLinkAt.y);
    if (m_nLoginStatus == 0) DrawImage(kLoggedOut, kLoggedOutAt.x, kLoggedOutAt.y);

    // After a login the texts stay away until a plan name has arrived, so no zero figures appear
    // meanwhile.
    if (m_nLoginStatus != 0 && !m_strPlanName.IsEmpty()) {
        CString strUsage, strPlan;
        FormatUsageTexts(m_strPlanCode, m_strPlanName, m_nUsedKB, m_nLimitKB, m_nFee, strUsage, strPlan);
        DrawText(strUsage, kUsageRect, kUsageColour);
        DrawText(strPlan, kPlanRect, kPlanColour);
    }
    if (m_nRssiLevel >= -1 && m_dwConnectTick > 0) {
        // Unsigned subtraction stays right when the tick count wraps after about 49.7 days:
        // connected 1000 ms before the wrap and read 1000 ms after it gives 2000 ms, 2 seconds.
        const DWORD dwSeconds = (::GetTickCount() - m_dwConnectTick) / 1000;
        DrawText(FormatConnectedTime(dwSeconds), kTimeRect, kTimeColour);
    }
}

// At most one zone is hot, so at most one picture is drawn here. A zone at rest gets none and
// shows the background.
void CFloatingWnd::ComposeButtons()
{
    for (int i = 0; i < kZoneCount; ++i) {
        const FLOAT_ZONE& zone = kZones[i];
        if (zone.nImageHover == 0) continue;
        if (m_nHotZone == zone.nHover)
            DrawImage(zone.nImageHover, zone.rc.left, zone.rc.top);
        else if (m_nHotZone == zone.nPressed)
            DrawImage(zone.nImagePressed, zone.rc.left, zone.rc.top);
    }
}

void CFloatingWnd::ComposeTabsAndPage()
{
    for (int i = 0; i < 3; ++i) {
        const int n = Nibble(m_nTabState, kTabs[i].nShift);
        if (n == FLOAT_TAB_HOVER)
            DrawImage(kTabs[i].nImageHover, kTabs[i].rc.left, kTabs[i].rc.top);
        else if (n == FLOAT_TAB_OPEN)
            DrawImage(kTabs[i].nImageOpen, kTabs[i].rc.left, kTabs[i].rc.top);
    }
    // Without an open tab neither the page, its arrows nor its rows are drawn.
    const int nOpen = OpenTab(m_nTabState);
    if (nOpen < 0) return;
    DrawImage(kPageBackground, kPageAt.x, kPageAt.y);

    struct ARROW {
        BOOL bShown;
        int nZone;
        int nHoverCode, nPressedCode;
        int nNormal, nHover, nPressed;
    };
    const ARROW arrows[2] = {
        {m_bHasPrev, kZonePrev, FLOAT_ZONE_PREV_HOVER, FLOAT_ZONE_PREV_PRESSED, 5024, 5025, 5026},
        {m_bHasNext, kZoneNext, FLOAT_ZONE_NEXT_HOVER, FLOAT_ZONE_NEXT_PRESSED, 5027, 5028, 5029},
    };
    for (int i = 0; i < 2; ++i) {
        const ARROW& a = arrows[i];
        if (!a.bShown) continue;
        // Taken from the zone table, so an arrow is drawn where it can be clicked.
        const POINT at = {kZones[a.nZone].rc.left, kZones[a.nZone].rc.top};
        int nImage = a.nNormal;
        if (m_nHotZone == a.nHoverCode) {
            // The backing goes down before the arrow picture, which would otherwise be covered.
            DrawImage(kArrowHoverBack, at.x, at.y);
            nImage = a.nHover;
        } else if (m_nHotZone == a.nPressedCode) {
            DrawImage(kArrowPressedBack, at.x, at.y);
            nImage = a.nPressed;
        }
        DrawImage(nImage, at.x, at.y);
    }
    ComposeRows(nOpen);
}

void CFloatingWnd::ComposeRows(int nOpenTab)
{
    // On a small screen the service's wide pictures would cover the page.
    const BOOL bSmallScreen = ::GetSystemMetrics(SM_CYSCREEN) < 600;
    for (int i = 0; i < FLOAT_ROW_COUNT; ++i) {
        const FLOAT_ROW& row = m_rows[i];
        if (row.szName[0] == '\0') continue;
        if (bSmallScreen && nOpenTab == FLOAT_KIND_SERVICE &&
            (strstr(row.szName, "Glimmo") || strstr(row.szName, "Glim Mo")))
            continue;
        const int x = row.rcHot.left, y = row.rcHot.top;
        int nHighlight = 0;
        if (row.nState == 1)
            nHighlight = kRowHover;
        else if (row.nState == 2)
            nHighlight = kRowPressed;
        // The cell in which a quick-run icon of 16 x 16 is centred when no highlight is drawn.
        // With 32 x 27 the icon lands 8 to the right and 5 down, (27 - 16) / 2 rounded down.
        SIZE cell = {32, 27};
        if (nHighlight) {
            DrawImage(nHighlight, x, y);
            SIZE size;
            if (m_images.GetSize(nHighlight, &size)) cell = size;
        }
        if (nOpenTab != FLOAT_KIND_QUICKRUN) {
            // Row states are 0 at rest, 1 under the mouse and 2 pressed, as UpdateHotState writes
            // them.
            const int nImage = row.nState == 2 ? row.nImagePressed : (row.nState == 1 ? row.nImageHover : row.nImage);
            DrawImage(nImage, x, y);
            continue;
        }
        const HIMAGELIST hIcons = m_hQuickRunImages;
        if (!hIcons) continue;
        // The image list draws with GDI, so the pictures must be unbound and bound again around
        // it, as in DrawText.
        m_images.End();
        m_buffer.BeginGdi();
        ::ImageList_Draw(hIcons, row.nImage, m_buffer.GetDC(), x + (cell.cx - 16) / 2, y + (cell.cy - 16) / 2,
                         ILD_TRANSPARENT | ILD_BLEND25);
        m_buffer.EndGdi();
        m_images.Begin(m_buffer);
    }
}

// ---------------------------------------------------------------------------
// The mouse

BOOL CFloatingWnd::UpdateHotState(int nMode, int x, int y)
{
    // nMode is 1 for the mouse passing over and 2 for a press, x and y are client coordinates. It
    // updates zones, tabs and rows together and returns whether any of them changed; drawing is
    // left to the caller.
    CCriticalSectionLock lock(m_csDraw);
    BOOL bChanged = FALSE;

    int nZone = FLOAT_ZONE_NONE;
    for (int i = 0; i < kZoneCount; ++i) {
        // An arrow that is not shown must not react, which also keeps the page number in range
        // when OnNcLButtonDown steps it.
        if ((i == kZonePrev && !m_bHasPrev) || (i == kZoneNext && !m_bHasNext)) continue;
        if (Contains(kZones[i].rc, x, y)) {
            nZone = nMode == 1 ? kZones[i].nHover : kZones[i].nPressed;
            break;
        }
    }
    if (nZone != m_nHotZone) {
        m_nHotZone = nZone;
        bChanged = TRUE;
    }

    // Works on a copy, so the comparison at the end sees the net change. Each turn reads its
    // nibble from the copy as well: a later tab closed by an earlier one being opened is then no
    // longer taken for open.
    DWORD dwTabs = m_nTabState;
    for (int i = 0; i < 3; ++i) {
        const int nShift = kTabs[i].nShift;
        const int n = Nibble(dwTabs, nShift);
        int nNew;
        // Passing over an open tab leaves it open. A press toggles: a closed tab opens, and an
        // open one closes to the hover look because the mouse is still on it.
        if (Contains(kTabs[i].rc, x, y)) {
            if (n != FLOAT_TAB_OPEN)
                nNew = nMode == 1 ? FLOAT_TAB_HOVER : FLOAT_TAB_OPEN;
            else
                nNew = nMode == 1 ? FLOAT_TAB_OPEN : FLOAT_TAB_HOVER;
            if (nNew == FLOAT_TAB_OPEN) {
                // One open tab at a time.
                for (int j = 0; j < 3; ++j) {
                    if (j != i) dwTabs = WithNibble(dwTabs, kTabs[j].nShift, 0);
                }
            }
        } else {
            // Leaving a tab ends its hover look but does not close it.
            nNew = n == FLOAT_TAB_OPEN ? FLOAT_TAB_OPEN : FLOAT_TAB_NORMAL;
        }
        dwTabs = WithNibble(dwTabs, nShift, nNew);
    }
    if (dwTabs != m_nTabState) {
        m_nTabState = dwTabs;
        bChanged = TRUE;
    }

    for (int i = 0; i < FLOAT_ROW_COUNT; ++i) {
        const int nState = Contains(m_rows[i].rcHot, x, y) ? nMode : 0;
        if (nState != m_rows[i].nState) {
            m_rows[i].nState = nState;
            bChanged = TRUE;
        }
    }
    return bChanged;
}

// Takes client coordinates. *pnRow is written only when a row is hit, so the caller must preset it
// to tell a row from a zone or tab.
BOOL CFloatingWnd::HitTest(int x, int y, int* pnRow) const
{
    // The arrows and the portal area do not count.
    for (int i = 0; i < kZonePrev; ++i) {
        if (Contains(kZones[i].rc, x, y)) return TRUE;
    }
    for (int i = 0; i < 3; ++i) {
        if (Contains(kTabs[i].rc, x, y)) return TRUE;
    }
    for (int i = 0; i < FLOAT_ROW_COUNT; ++i) {
        if (m_rows[i].szName[0] != '\0' && Contains(m_rows[i].rcHot, x, y)) {
            if (pnRow) *pnRow = i;
            return TRUE;
        }
    }
    return FALSE;
}

// Takes screen coordinates. Over the widget tab it returns this window with value 1; over a widget
// row, the bar's window with the row's command id; elsewhere NULL. It is no plain query: pointing
// at a closed widget tab opens it and loads its first page, so that a later call can find a row
// there.
CWnd* CFloatingWnd::HitTestForBackdrop(int x, int y, int* pnValue)
{
    POINT pt = {x, y};
    if (m_hWnd) ScreenToClient(&pt);
    const FLOAT_TAB& widgets = kTabs[FLOAT_KIND_WIDGET];
    if (Contains(widgets.rc, pt.x, pt.y)) {
        BOOL bOpened = FALSE;
        {
            CCriticalSectionLock lock(m_csDraw);
            if (Nibble(m_nTabState, widgets.nShift) != FLOAT_TAB_OPEN) {
                // Starting from 0 closes the other tabs in the same step.
                m_nTabState = WithNibble(0, widgets.nShift, FLOAT_TAB_OPEN);
                bOpened = TRUE;
            }
        }
        if (bOpened) ReloadListPage(1);
        if (pnValue) *pnValue = 1;
        return this;
    }
    if (Nibble(m_nTabState, widgets.nShift) != FLOAT_TAB_OPEN) return NULL;
    for (int i = 0; i < FLOAT_ROW_COUNT; ++i) {
        if (m_rows[i].szName[0] != '\0' && Contains(m_rows[i].rcHot, pt.x, pt.y)) {
            if (pnValue) *pnValue = m_rows[i].nCommandID;
            return m_pBar ? CWnd::FromHandle(m_pBar->GetBarWindow()) : NULL;
        }
    }
    return NULL;
}

// Posted, not sent, so the bar acts after the mouse handler here has returned. Without a bar the
// command is dropped.
void CFloatingWnd::PostToBar(UINT nID) const
{
    if (m_pBar && m_pBar->GetBarWindow()) ::PostMessageA(m_pBar->GetBarWindow(), WM_COMMAND, nID, 0);
}

LRESULT CFloatingWnd::OnNcHitTest(CPoint)
{
    // The whole window drags like a caption; the mouse reaches it only as
    // non-client messages.
    return HTCAPTION;
}

void CFloatingWnd::OnNcLButtonDown(UINT, CPoint point)
{
    CPoint pt = point;
    // Converted before the move loop: the point stays relative to the window, so a drag does not
    // change which control was pressed.
    ScreenToClient(&pt);
    CRect rcStart;
    GetWindowRect(&rcStart);
    // OnHookLButtonUp compares this with the position at release to tell a click from a drag.
    m_ptPressOrigin = rcStart.TopLeft();
    // The hook must be in place before Default, whose move loop takes the button's release for
    // itself.
    m_bHooked = setMyHook(m_hWnd);

    // The system's move loop: returns when the button is released.
    Default();

    // No change means no zone, tab or row took the press. The portal area has no look of its own,
    // so it is tested here.
    if (!UpdateHotState(2, pt.x, pt.y)) {
        if (Contains(kPortalArea, pt.x, pt.y)) PostToBar(FLOAT_CMD_PORTAL);
        return;
    }
    Compose();
    switch (m_nHotZone) {
    case FLOAT_ZONE_MENU_PRESSED:
        PostToBar(FLOAT_CMD_MENU);
        return;
    case FLOAT_ZONE_HIDE_A_PRESSED:
    case FLOAT_ZONE_HIDE_B_PRESSED:
        PostToBar(FLOAT_CMD_HIDE);
        return;
    case FLOAT_ZONE_XCM_PRESSED:
        PostToBar(FLOAT_CMD_XCM);
        return;
    case FLOAT_ZONE_PREV_PRESSED:
        ReloadListPage(m_nPage - 1);
        return;
    case FLOAT_ZONE_NEXT_PRESSED:
        ReloadListPage(m_nPage + 1);
        return;
    default:
        break;
    }
    // Rows come after the zones. TRUE marks a left click to the bar; OnNcRButtonUp passes FALSE
    // for the same row.
    for (int i = 0; i < FLOAT_ROW_COUNT; ++i) {
        if (m_rows[i].nState == 2) {
            if (m_pBar) m_pBar->RouteCommand(m_rows[i].nKind, m_rows[i].nCommandID, TRUE);
            return;
        }
    }
    // Reached when neither a zone nor a row was pressed, as after a press that opened a tab; its
    // list is loaded here for the first time. A press that closed the tab loads nothing.
    if (OpenTab(m_nTabState) >= 0) ReloadListPage(1);
}

void CFloatingWnd::OnNcMouseMove(UINT, CPoint point)
{
    CPoint pt = point;
    ScreenToClient(&pt);
    // The mouse moves far more often than the look changes, so only a change costs a composition.
    if (UpdateHotState(1, pt.x, pt.y)) Compose();
    Default();
}

void CFloatingWnd::OnNcRButtonDown(UINT, CPoint)
{
    // Not passed on: the default handling of a right press on a caption may
    // track the button itself and eat the release this window acts on.
}

void CFloatingWnd::OnNcRButtonUp(UINT, CPoint point)
{
    CPoint pt = point;
    ScreenToClient(&pt);
    // Stays -1 when a zone or tab is hit. HitTest is then TRUE, so the right click neither opens
    // the menu nor routes a command.
    int nRow = -1;
    if (!HitTest(pt.x, pt.y, &nRow)) {
        PostToBar(FLOAT_CMD_MENU);
        return;
    }
    if (nRow >= 0 && m_pBar) m_pBar->RouteCommand(m_rows[nRow].nKind, m_rows[nRow].nCommandID, FALSE);
}

LRESULT CFloatingWnd::OnHookLButtonUp(WPARAM, LPARAM)
{
    POINT ptCursor;
    ::GetCursorPos(&ptCursor);
    RECT rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // Removed before the test for a click, so that the early return cannot leave the hook in
    // place.
    if (m_bHooked) {
        clearMyHook(m_hWnd);
        m_bHooked = FALSE;
    }
    // A click without a move is no drag: near an edge it must not dock.
    CRect rcNow;
    GetWindowRect(&rcNow);
    if (rcNow.left == m_ptPressOrigin.x && rcNow.top == m_ptPressOrigin.y) return 0;

    // The first match wins, so a corner docks to the left or right side before the top or bottom.
    // It is the cursor that counts, not the window's edge.
    if (ptCursor.x < FLOAT_DOCK_DISTANCE)
        PostToBar(FLOAT_CMD_DOCK_LEFT);
    else if (ptCursor.x > rcWork.right - FLOAT_DOCK_DISTANCE)
        PostToBar(FLOAT_CMD_DOCK_RIGHT);
    else if (ptCursor.y < FLOAT_DOCK_DISTANCE)
        PostToBar(FLOAT_CMD_DOCK_TOP);
    else if (ptCursor.y > rcWork.bottom - FLOAT_DOCK_DISTANCE)
        PostToBar(FLOAT_CMD_DOCK_BOTTOM);
    return 0;
}

void CFloatingWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // Before the window is on screen, so it shows composed.
    if (bShow)
        OnShown();
    else
        OnHidden();
}

void CFloatingWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    // SetWindowPos shows and hides without WM_SHOWWINDOW.
    if (lpwndpos->flags & SWP_SHOWWINDOW)
        OnShown();
    else if (lpwndpos->flags & SWP_HIDEWINDOW)
        OnHidden();
}

void CFloatingWnd::OnShown()
{
    // One show can arrive through both WM_SHOWWINDOW and the position change; the flag makes the
    // second call do nothing.
    if (m_bOnScreen) return;
    m_bOnScreen = TRUE;
    {
        CCriticalSectionLock lock(m_csDraw);
        // Must be set before Compose, which returns at once while it is FALSE.
        m_bEverShown = TRUE;
    }
    // Whatever the bar pushed while hidden, and the time now.
    Compose();
    if (m_dwConnectTick >= 1 && !m_bClockRun) StartClockThread();
}

// Stops only the clock. The refresh thread goes on while hidden, so the figures are current at the
// next show.
void CFloatingWnd::OnHidden()
{
    if (!m_bOnScreen) return;
    m_bOnScreen = FALSE;
    // The tick stays; the next show starts the clock again.
    if (m_hClockThread) StopClockThread();
}

// Covers a window destroyed by some way other than DestroyWindow; the flag keeps the hook from
// being removed twice.
void CFloatingWnd::OnDestroy()
{
    if (m_bHooked) {
        clearMyHook(m_hWnd);
        m_bHooked = FALSE;
    }
    CWnd::OnDestroy();
}

BOOL CFloatingWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        // FALSE lets Enter go on to the window without the base class seeing it; TRUE on Escape
        // drops that key here.
        if (pMsg->wParam == VK_RETURN) return FALSE;
        if (pMsg->wParam == VK_ESCAPE) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}
