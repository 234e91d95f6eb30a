/*
 * Runs the window behaviour that widgets have in common: a layered popup with caption buttons, a
 * context menu, a fade on closing and a state record that can be saved and restored. CreateWidget
 * must come first, since the menu, placement and transparency code works on the window handle.
 * Button clicks and menu choices both end up in OnWidgetCommand, which acts on the widget itself
 * or passes "new" and "close all" to the notify window. The alpha in m_nTrancy and its copy from
 * before the fade tie SetTransparent, CloseSmooth and SaveSetting together, so a widget closed by
 * fading is still saved at its visible alpha.
 */
#include "AbsWidget.h"
#include "FadeSequence.h"
#include "GdiplusSession.h"
#include "MbcsText.h"
#include "PictovaIds.h"
#include "RegistryKey.h"
#include "TellholdClient.h"
#include "VexoWidgetRes.h"
#include "WidgetSummarry.h"

#include <string.h>

#ifndef VEXO_DEFAULT_SERVER_IP
#define VEXO_DEFAULT_SERVER_IP "127.0.0.1"
#endif

namespace {

const char kManagerKey[] = "SOFTWARE\\Tarvo Navrel\\BrimWidget\\Manager";
const char kMediaWidgetName[] = "X-Media위젯";
// Pixels of exactly this colour are not drawn in the layered window, so a widget gets a
// non-rectangular shape by painting it. SetTransparent and CloseSmooth must pass the same key, or
// the cut-out areas would show during the fade.
const COLORREF kKeyColour = RGB(255, 0, 255);
// The pause after one alpha step: a fade of 100 steps holds the thread for at least 200 ms.
const DWORD kFadeStepMs = 2;
const int kMinRestoredAlpha = 30;
const int kMaxAlpha = 255;
// The right and bottom margins that keep a new widget on the work area; fixed,
// whatever the widget's size.
const int kPlaceMarginX = 300;
const int kPlaceMarginY = 150;

// The line number comes in as a parameter because __LINE__ used in here would give this helper's
// own line, not the caller's.
void Log(int nLine, LPCSTR pszTag, LPCSTR pszText, int nNumber)
{
    CTellholdClient::Log("CAbsWidget", "VexoWidget\\AbsWidget", nLine, pszTag, pszText, nNumber);
}

// Covers the primary monitor only. The full screen size is filled in first, so it remains as the
// answer if the system call fails.
RECT WorkArea()
{
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// A restored rectangle that lies on no monitor any more (a screen removed,
// a resolution lowered) is moved, keeping its size, into the nearest work area.
RECT PullOntoScreen(const RECT& rc)
{
    // A rectangle that overlaps some monitor, even by one pixel, is returned unchanged; just one
    // that touches none is moved.
    if (MonitorFromRect(&rc, MONITOR_DEFAULTTONULL)) return rc;
    RECT work = WorkArea();
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    HMONITOR hMonitor = MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST);
    if (hMonitor && GetMonitorInfoA(hMonitor, &mi)) work = mi.rcWork;
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    int x = rc.left, y = rc.top;
    // With a work area from 0 to 1920, a saved rectangle from 2000 to 2400 has cx 400 and moves to
    // x = 1520. The left and top tests come second, so a window larger than the work area keeps
    // its top left corner in view and overhangs to the right or below.
    if (x + cx > work.right) x = work.right - cx;
    if (x < work.left) x = work.left;
    if (y + cy > work.bottom) y = work.bottom - cy;
    if (y < work.top) y = work.top;
    RECT out = {x, y, x + cx, y + cy};
    return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAbsWidget, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_NCHITTEST()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_COMMAND_RANGE(ID_WIDGET_FIRST, ID_WIDGET_LAST, OnWidgetCommand)
END_MESSAGE_MAP()

CAbsWidget::CAbsWidget()
    : m_nTrancy(255),
      m_hNotifyWnd(NULL),
      m_bNoMove(FALSE),
      m_bAlwaysTop(FALSE),
      m_nWidgetCount(0),
      m_bTrackMouse(FALSE),
      m_nNetworkState(0),
      m_bMenuOpen(FALSE),
      m_bEnvOpen(FALSE),
      m_nTrancyBeforeFade(-1)
{
    // A failed start is logged and construction goes on, as a constructor has no result to return.
    if (!CGdiplusSession::AddRef()) Log(__LINE__, "GdiplusStartup failed", "", 0);
}

CAbsWidget::~CAbsWidget()
{
    // The window goes first: its children and handlers still use this object.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    CGdiplusSession::Release();
}

// ---------------------------------------------------------------- creation

BOOL CAbsWidget::CreateWidget(HWND hNotifyWnd, DWORD dwExStyle, DWORD, int x, int y, RECT* pRect)
{
    // Stored before CreateEx, because OnCreate already runs inside that call.
    m_hNotifyWnd = hNotifyWnd;
    LPCSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, NULL, NULL, NULL);
    // A negative x asks for a looked-up position. It may leave -1 in x or y, and then the
    // placement step below is skipped and the window stays where the rectangle put it.
    if (x < 0) CWidgetSummarry::GetWidgetPosition(GetWidgetName(), x, y);

    RECT rc = {0, 0, 200, 200};
    if (pRect) rc = *pRect;
    // The parent is NULL, so this is a top-level window that the notify window does not own.
    // OnCreate runs within this call, and a -1 from it makes the creation fail here.
    if (!CreateEx(dwExStyle, pszClass, "", WS_POPUP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, NULL,
                  NULL)) {
        Log(__LINE__, "CreateEx failed", GetWidgetName(), (int)GetLastError());
        return FALSE;
    }

    if (x != -1 && y != -1) {
        RECT work = WorkArea();
        // With a work area ending at 1920, an x of 1800 gives 1800 + 300 = 2100, which is too far,
        // so x becomes 1620.
        if (x + kPlaceMarginX > work.right) x = work.right - kPlaceMarginX;
        if (y + kPlaceMarginY > work.bottom) y = work.bottom - kPlaceMarginY;
        SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Comes before ShowWindow so that the first thing seen already has the right alpha and colour
    // key. A layered window stays invisible until its attributes have been set.
    SetTransparent(m_nTrancy);
    ShowWindow(SW_SHOW);
    return TRUE;
}

int CAbsWidget::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CreateCaptionButtons();
    return 0;
}

void CAbsWidget::CreateCaptionButtons()
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE;
    // One rectangle is reused and moved down by the pitch, so the buttons form a column at the
    // left edge. Their identifiers lie in the range that the message map sends to OnWidgetCommand.
    CRect rc(0, 0, WIDGET_BUTTON_WIDTH, WIDGET_BUTTON_HEIGHT);
    m_btnNew.Create("New", dwStyle | BS_PUSHBUTTON, rc, this, ID_WIDGET_NEW);

    rc.OffsetRect(0, WIDGET_BUTTON_PITCH);
    m_btnClose.Create("Close", dwStyle, rc, this, ID_WIDGET_CLOSE);
    m_btnClose.SetImage(IDB_WIDGET_CLOSE_NORMAL, IDB_WIDGET_CLOSE_DOWN, IDB_WIDGET_CLOSE_OVER, 0);
    m_btnClose.SetToolTip("닫기");

    rc.OffsetRect(0, WIDGET_BUTTON_PITCH);
    m_btnOption.Create("Option", dwStyle | BS_PUSHBUTTON, rc, this, ID_WIDGET_OPTION);

    rc.OffsetRect(0, WIDGET_BUTTON_PITCH);
    m_btnMenu.Create("Menu", dwStyle, rc, this, ID_WIDGET_MENU);
    m_btnMenu.SetImage(IDB_WIDGET_MENU_NORMAL, IDB_WIDGET_MENU_DOWN, IDB_WIDGET_MENU_OVER, 0);
    m_btnMenu.SetToolTip("메뉴");

    m_btnHide.Create("Menu", dwStyle, rc, this, ID_WIDGET_HIDE);
    m_btnHide.SetImage(IDB_WIDGET_HIDE_NORMAL, IDB_WIDGET_HIDE_DOWN, IDB_WIDGET_HIDE_OVER, 0);
    m_btnHide.SetToolTip("숨기기");
}

void CAbsWidget::OnDestroy()
{
    CWnd::OnDestroy();
}

void CAbsWidget::OnClose()
{
    // The fade has to run while the window still exists; the base handler then destroys it.
    OnButtonClose();
    CWnd::OnClose();
}

LRESULT CAbsWidget::OnNcHitTest(CPoint)
{
    // Answering HTCAPTION for the client area lets Windows drag the widget by any point of its own
    // surface. HTCLIENT turns that off when the position is locked.
    return m_bNoMove ? HTCLIENT : HTCAPTION;
}

void CAbsWidget::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
}

void CAbsWidget::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
}

// ---------------------------------------------------------------- commands

void CAbsWidget::OnWidgetCommand(UINT nID)
{
    // Reached by caption buttons, menu choices and WM_COMMAND messages from other windows alike,
    // so a handler cannot assume that the menu was used.
    m_bMenuOpen = FALSE;
    switch (nID) {
    case ID_WIDGET_NEW:
        OnButtonNew();
        break;
    case ID_WIDGET_CLOSE:
        OnButtonClose();
        break;
    case ID_WIDGET_OPTION:
        OnShowOption();
        break;
    case ID_WIDGET_MENU:
        OnPopupMenu();
        break;
    case ID_WIDGET_ALWAYSTOP:
        OnAlwaysTop();
        break;
    case ID_WIDGET_NOMOVE:
        m_bNoMove = !m_bNoMove;
        break;
    case ID_WIDGET_ENV:
        OnEnv();
        break;
    case ID_WIDGET_HIDE:
        ShowWindow(SW_HIDE);
        break;
    case ID_WIDGET_CLOSEALL:
        PostCloseAll();
        break;
    case ID_WIDGET_ABOUT:
        OnShowAbout();
        break;
    default:
        break;
    }
}

BOOL CAbsWidget::PreTranslateMessage(MSG* pMsg)
{
    // Both messages are needed: while OnNcHitTest answers HTCAPTION, a right click on the widget
    // arrives as the non-client one. MFC also offers messages of child windows here, so a right
    // click on a caption button opens the menu too.
    if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_NCRBUTTONDOWN) {
        OnPopupMenu();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CAbsWidget::OnButtonNew()
{
    // Without a notify window there is nobody to create the new widget. The send below is
    // synchronous, so this widget waits until the receiver has handled it.
    if (!m_hNotifyWnd) return;
    ::SendMessageA(m_hNotifyWnd, WM_COMMAND, ID_WIDGET_NEW, (LPARAM)m_hWnd);
}

void CAbsWidget::OnButtonClose()
{
    CloseSmooth();
    // WM_QUIT ends the thread's message loop, not just this window. The window itself is left to
    // OnClose or to the destructor.
    PostQuitMessage(0);
}

void* CAbsWidget::MakeCloseAllBuffer()
{
    // The process heap, not the C runtime's: the receiver checks the block
    // with HeapValidate before it frees it, since anyone may post this message.
    char* pBuffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, WIDGET_CLOSEALL_SIZE));
    if (!pBuffer) return NULL;
    // The copy is cut to the block size, and the zeroed allocation leaves the bytes after the name
    // at zero. The caller owns the returned block.
    MbcsCopyTruncated(pBuffer, WIDGET_CLOSEALL_SIZE, GetWidgetName());
    return pBuffer;
}

void CAbsWidget::PostCloseAll()
{
    // Checked before the allocation, so there is nothing to free on this path.
    if (!m_hNotifyWnd) return;
    void* pBuffer = MakeCloseAllBuffer();
    if (!pBuffer) return;
    // A successful post hands the block to the receiver, and it must not be touched here
    // afterwards. On failure nobody else will get it, so it is freed here.
    if (!::PostMessageA(m_hNotifyWnd, WM_WIDGET_CLOSEALL, (WPARAM)pBuffer, WIDGET_CLOSEALL_SIZE)) {
        HeapFree(GetProcessHeap(), 0, pBuffer);
        Log(__LINE__, "WM_WIDGET_CLOSEALL not posted", "", (int)GetLastError());
    }
}

BOOL CAbsWidget::OnShowAbout()
{
    // The help dialog comes with the widgets' dialogs.
    Log(__LINE__, "OnShowAbout", "no help dialog", 0);
    return 0;
}

BOOL CAbsWidget::OnShowOption()
{
    return 0;
}

void CAbsWidget::OnEnv()
{
    // Guards against a second entry while a first call is still in progress.
    if (m_bEnvOpen) return;
    m_bEnvOpen = TRUE;
    // The settings dialog comes with the widgets' dialogs; until then the
    // command from the launcher lands here and does nothing.
    Log(__LINE__, "OnEnv", "no settings dialog", 0);
    m_bEnvOpen = FALSE;
}

// ------------------------------------------------------------ context menu

CMenu* CAbsWidget::BuildPopupMenu(CMenu& menu)
{
    // The caller's CMenu owns the loaded menu, and the returned popup is valid only as long as
    // that object lives.
    if (!menu.LoadMenu(IDR_WIDGET_MENU)) return NULL;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup) return NULL;
    m_bMenuOpen = TRUE;
    // Removes the first entry of the resource; the inserts below then go in front of whatever else
    // the resource holds.
    pPopup->DeleteMenu(0, MF_BYPOSITION);

    CString strName = GetWidgetName();
    CString strAbout, strNew;
    strAbout.Format("%s이란?", (LPCSTR)strName);
    // The suffix is removed after formatting, so a widget named "MemoWidget" is shown as "Memo이란?"
    // and "새 Memo".
    strAbout.Replace("Widget", "");
    strNew.Format("새 %s", (LPCSTR)strName);
    strNew.Replace("Widget", "");

    const UINT s = MF_BYPOSITION | MF_STRING;
    const UINT sep = MF_BYPOSITION | MF_SEPARATOR;
    pPopup->InsertMenu(0, s, ID_WIDGET_ABOUT, strAbout);
    pPopup->InsertMenu(1, sep);
    pPopup->InsertMenu(2, s, ID_WIDGET_NEW, strNew);
    pPopup->InsertMenu(3, sep);
    pPopup->InsertMenu(4, s | (m_bAlwaysTop ? MF_CHECKED : 0), ID_WIDGET_ALWAYSTOP, "항상 위에");
    pPopup->InsertMenu(5, s | (m_bNoMove ? MF_CHECKED : 0), ID_WIDGET_NOMOVE, "위치 고정");
    pPopup->InsertMenu(6, s, ID_WIDGET_HIDE, "숨기기");
    pPopup->InsertMenu(7, sep);
    pPopup->InsertMenu(8, s, ID_WIDGET_ENV, "환경설정");
    pPopup->InsertMenu(9, sep);
    pPopup->InsertMenu(10, s, ID_WIDGET_CLOSE, "현재 위젯 닫기");
    // Closing all makes sense from two widgets up: a count of 0 or 1 greys the item, 2 enables it.
    // The count is whatever SetWidgetCount last stored.
    pPopup->InsertMenu(11, s | (m_nWidgetCount < 2 ? MF_GRAYED : 0), ID_WIDGET_CLOSEALL, "위젯 모두 닫기");

    // Called last, so it receives a popup whose standard items are already in place.
    ComposeofSubMenu(pPopup);
    return pPopup;
}

void CAbsWidget::OnPopupMenu()
{
    CMenu menu;
    CMenu* pPopup = BuildPopupMenu(menu);
    if (!pPopup) {
        Log(__LINE__, "menu not loaded", "", IDR_WIDGET_MENU);
        return;
    }
    POINT pt = {};
    GetCursorPos(&pt);
    // Blocks until the menu closes. The choice is not returned here but comes as a WM_COMMAND
    // message to this window, so it passes through OnWidgetCommand.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    SetActiveWindow();
}

BOOL CAbsWidget::ComposeofSubMenu(CMenu*)
{
    return TRUE;
}

// ------------------------------------------------------ look and placement

void CAbsWidget::OnAlwaysTop()
{
    // This is a toggle, not a setter. LoadSetting relies on that by storing the opposite value
    // first.
    m_bAlwaysTop = !m_bAlwaysTop;
    const UINT nFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (m_bAlwaysTop) {
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, nFlags);
    } else {
        SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, nFlags);
        SetForegroundWindow();
    }
}

void CAbsWidget::SetTransparent(int nAlpha)
{
    // The layered style has to be set first, as the attribute call fails on a window without it.
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, kKeyColour, (BYTE)nAlpha, LWA_COLORKEY | LWA_ALPHA);
    m_nTrancy = nAlpha;
    // A newly set alpha replaces the one remembered from a fade, so SaveSetting takes m_nTrancy
    // again. Values must lie in 0 to 255: the cast to BYTE would turn 256 into 0, an invisible
    // window.
    m_nTrancyBeforeFade = -1;
}

void CAbsWidget::CloseSmooth()
{
    if (m_nTrancy < 0) {
        m_nTrancy = 0;
        return;
    }
    // Kept for SaveSetting, because m_nTrancy is 0 after the loop. For a widget at 200, the record
    // still gets 200.
    m_nTrancyBeforeFade = m_nTrancy;
    CFadeSequence fade(m_nTrancy);
    int nAlpha = 0;
    // Runs on the calling thread without handling messages, so the widget does not respond until
    // the fade is over.
    while (fade.Next(nAlpha)) {
        ::SetLayeredWindowAttributes(m_hWnd, kKeyColour, (BYTE)nAlpha, LWA_COLORKEY | LWA_ALPHA);
        Sleep(kFadeStepMs);
    }
    m_nTrancy = 0;
}

void CAbsWidget::TrackMouse(DWORD dwFlags)
{
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = dwFlags;
    tme.hwndTrack = m_hWnd;
    tme.dwHoverTime = 500;
    // Windows ends a tracking request once it has delivered its message, so this must be called
    // again for the next one. The hover time of 500 ms matters only when the flags ask for hover.
    m_bTrackMouse = TrackMouseEvent(&tme);
}

// ------------------------------------------------------------------ fields

CString CAbsWidget::GetWidgetDesc()
{
    return CString();
}
void CAbsWidget::SetNetworkState(int nState)
{
    m_nNetworkState = nState;
}
int CAbsWidget::GetNetworkState()
{
    return m_nNetworkState;
}
void CAbsWidget::SetID(CString strID)
{
    m_strID = strID;
}
CString CAbsWidget::GetID()
{
    return m_strID;
}
BOOL CAbsWidget::GetAlwaysTop()
{
    return m_bAlwaysTop;
}
BOOL CAbsWidget::GetNoMove()
{
    return m_bNoMove;
}
int CAbsWidget::GetTrancy()
{
    return m_nTrancy;
}
void CAbsWidget::SetWidgetCount(int nCount)
{
    m_nWidgetCount = nCount;
}

void CAbsWidget::SaveWidgetSetting(void**, int&)
{
}
void CAbsWidget::LoadWidgetSetting(void*, int&)
{
}
BOOL CAbsWidget::AddWidgetOption(CDialog*)
{
    return 0;
}
BOOL CAbsWidget::OkWidgetOption(CDialog*)
{
    return 0;
}

// ------------------------------------------------------------ state record

void CAbsWidget::SaveSetting(_WIDGET_STATE_INFO_* pInfo)
{
    // The early returns up to the placement call leave the record untouched, so the caller's old
    // contents survive a failure.
    if (!pInfo) return;
    // Without a window there is no placement: a record with an empty
    // rectangle would restore a widget of no size.
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        Log(__LINE__, "SaveSetting without a window", GetWidgetName(), 0);
        return;
    }
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    if (!::GetWindowPlacement(m_hWnd, &wp)) {
        Log(__LINE__, "GetWindowPlacement failed", GetWidgetName(), (int)GetLastError());
        return;
    }

    pInfo->dwProcessId = GetCurrentProcessId();
    MbcsCopyTruncated(pInfo->szName, sizeof(pInfo->szName), GetWidgetName());
    MbcsCopyTruncated(pInfo->szID, sizeof(pInfo->szID), GetWidgetID());
    MbcsCopyTruncated(pInfo->szVersion, sizeof(pInfo->szVersion), GetWidgetVersion());
    // A record saved after the fade keeps the alpha the user had chosen.
    pInfo->nTrancy = m_nTrancyBeforeFade >= 0 ? m_nTrancyBeforeFade : m_nTrancy;
    pInfo->bAlwaysTop = m_bAlwaysTop;
    pInfo->bNoMove = m_bNoMove;
    pInfo->nShowCmd = wp.showCmd;
    // This is the restored rectangle, so a minimized or maximized widget is saved with its normal
    // size.
    pInfo->rcNormalPosition = wp.rcNormalPosition;
    // Cleared before the hook runs, so a SaveWidgetSetting that does nothing leaves a record that
    // LoadSetting reads as having no extra data.
    pInfo->nExtraSize = 0;
    pInfo->pExtra = NULL;
    SaveWidgetSetting(&pInfo->pExtra, pInfo->nExtraSize);
}

void CAbsWidget::LoadSetting(_WIDGET_STATE_INFO_* pInfo)
{
    if (!pInfo) return;
    // OnAlwaysTop inverts the flag, so the opposite is stored first: a saved TRUE becomes FALSE
    // here and TRUE again in the call, which also applies it to the window. The window must
    // therefore exist before a record is loaded.
    m_bAlwaysTop = !pInfo->bAlwaysTop;
    OnAlwaysTop();
    m_bNoMove = pInfo->bNoMove;

    // The media widget keeps its current alpha; the saved one is ignored for it.
    if (MbcsCompareNoCase(GetWidgetName(), kMediaWidgetName) != 0) {
        // A record of an invisible widget (an old one saved after its fade,
        // or a damaged one) must not restore a window nobody can see.
        int nAlpha = pInfo->nTrancy;
        // A saved alpha of 5 is raised to 30, and one of 300 is lowered to 255, which also keeps
        // the value within the BYTE range SetTransparent needs.
        if (nAlpha < kMinRestoredAlpha) nAlpha = kMinRestoredAlpha;
        if (nAlpha > kMaxAlpha) nAlpha = kMaxAlpha;
        SetTransparent(nAlpha);
    }

    const RECT& rcSaved = pInfo->rcNormalPosition;
    if (rcSaved.right > rcSaved.left && rcSaved.bottom > rcSaved.top) {
        RECT rc = PullOntoScreen(rcSaved);
        MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    } else {
        Log(__LINE__, "empty rectangle in the record", GetWidgetName(), 0);
    }

    if (pInfo->pExtra && pInfo->nExtraSize > 0) {
        // The hook takes the size by reference, so it gets a copy and cannot change the record.
        int nSize = pInfo->nExtraSize;
        LoadWidgetSetting(pInfo->pExtra, nSize);
    }
}

CString CAbsWidget::GetServerIP()
{
    // Zeroed so that a key that cannot be opened leaves an empty text, which selects the built-in
    // default below.
    char szServer[100] = {};
    {
        CRegistryKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, kManagerKey, KEY_READ)) {
            key.QueryText("Server", szServer, sizeof(szServer));
        }
    }
    if (!szServer[0]) return CString(VEXO_DEFAULT_SERVER_IP);
    return CString(szServer);
}
