#include "LauncherDlg.h"

#include "BrowserStarter.h"
#include "BufferedPaint.h"
#include "ConfirmedSettings.h"
#include "ImageResource.h"
#include "LauncherRes.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "MainDlg.h"
#include "Pictova.h"
#include "PopupMessageDlg.h"
#include "PortalClient.h"
#include "PortalPageOpener.h"
#include "QuickRunList.h"
#include "ServiceList.h"
#include "SystemLookup.h"
#include "TellholdClient.h"
#include "UpdateCheck.h"
#include "WidgetManager.h"

#include <shellapi.h>
#include <string.h>

#include <limits.h>

#include <algorithm>
#include <new>

namespace {

const char kSource[] = "WidgetManager\\LauncherDlg";
const COLORREF kKey = RGB(255, 0, 255);
const DWORD kMonitorPeriodMs = 100;
// The monitor thread asks for the update check at most this often while it
// has not started (offline, say), so a refused check is not asked 10 times a second.
const int kUpdateAskEvery = 50;
// The client rectangle's part where a press works the buttons, not a drag.
const RECT kNoDragHorz = {13, 0, 91, 56};
const RECT kNoDragVert = {0, 13, 56, 64};
// Fixed part of the bar along it.
const int kFixedHorz = 305;
const int kFixedVert = 235;
// Where the panels start along the bar, and their distance from its sides.
const int kPanelStartHorz = 279;
const int kPanelStartVert = 224;
const int kPanelInset = 4;
// The panels' lengths when the settings hold none.
const int kServiceWidth = 140;
const int kServiceHeight = 132;
const int kStripWidth = 200;
const int kStripHeight = 176;
const int kQuickRunWidth = 140;
const int kQuickRunHeight = 114;
// Where the floating status window is made, hidden.
const int kFloatingX = 200;
const int kFloatingY = 200;
// A docked bar makes its hidden floating window once it has shown itself:
// timer messages come after the first paint.
const UINT_PTR kFloatingLaterTimer = 1001;
// The bar menu's panel zones reach this far beyond a panel along the bar.
const int kMenuZoneSlack = 4;
// The connection-status widget, started by the signal button.
const char kXcmWidgetName[] = "XCM위젯";

const UINT g_nTraceMenuMsg = RegisterWindowMessageA(LAUNCHER_TRACE_MENU_MSG_NAME);

// Image ids by image-set index (left, right, top, bottom).
const int kBackground = 1001;
const int kSeparator = 1009;
const int kHead = 1017;
const int kTail = 1021;
const int kPortal = 1049;
const int kSignalBase[4] = {1053, 1061, 1069, 1077};

// Button image triples (normal, down, over) by edge nibble 1-4.
struct ImageTriple {
    UINT nNormal, nDown, nOver;
};
const ImageTriple kMenuImages[4] = {{1025, 1026, 1027}, {1031, 1032, 1033}, {1028, 1029, 1030}, {1034, 1035, 1036}};
const ImageTriple kHideImages[4] = {{1037, 1038, 1039}, {1043, 1044, 1045}, {1040, 1041, 1042}, {1046, 1047, 1048}};
const ImageTriple kBrowserImages[4] = {{1097, 1099, 1098}, {1103, 1105, 1104}, {1100, 1102, 1101}, {1106, 1108, 1107}};
const ImageTriple kXcmImages[4] = {{1085, 1087, 1086}, {1091, 1093, 1092}, {1088, 1090, 1089}, {1094, 1096, 1095}};

const char kUpdateItem[] = "Tarvo NAVREL Launcher 업데이트";
const char kLoginItem[] = "로그인";
const char kFloatItem[] = "플로팅 형태로 보기";

// Positions in the bar menu.
const int kMenuServices = 0;
const int kMenuWidgets = 1;
const int kMenuBarForm = 4;
const int kMenuFloat = 5;
const int kMenuWidgetSettings = 11;
const int kMenuLogout = 14;

void SetTriple(CHButtonEx* pButton, const ImageTriple& t)
{
    if (pButton && pButton->GetSafeHwnd()) pButton->SetImage(t.nNormal, t.nDown, t.nOver, 0);
}

DWORD ProcessOfWindow(HWND hWnd)
{
    DWORD pid = 0;
    if (hWnd && ::IsWindow(hWnd)) ::GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

RECT XYWH(int x, int y, int w, int h)
{
    RECT rc = {x, y, x + w, y + h};
    return rc;
}

// A panel's stored length, or its own when the settings hold none (0).
int StoredLength(DWORD nStored, int nDefault)
{
    return nStored ? (int)nStored : nDefault;
}

// A child the bar made with new: its window goes, then the object.
template <class T>
void DestroyChild(T*& pChild)
{
    if (!pChild) return;
    if (pChild->GetSafeHwnd()) pChild->DestroyWindow();
    delete pChild;
    pChild = nullptr;
}

}  // namespace

const UINT CLauncherDlg::s_nButtonIds[6] = {IDC_BAR_BROWSER, IDC_BAR_MENU,       IDC_BAR_HIDE,
                                            IDC_BAR_XCM,     IDC_BAR_XCM_WIDGET, IDC_BAR_PORTAL};

BEGIN_MESSAGE_MAP(CLauncherDlg, CAppBarDlg)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_TIMER()
    ON_WM_SETTINGCHANGE()
    ON_WM_CLOSE()
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_CONTAINER_REPORT, OnPerchbox)
    ON_REGISTERED_MESSAGE(g_nTraceMenuMsg, OnTraceMenu)
END_MESSAGE_MAP()

CLauncherDlg::CLauncherDlg(CMainDlg* pMain)
    : CAppBarDlg(IDD),
      m_pBrowserButton(nullptr),
      m_pMenuButton(nullptr),
      m_pHideButton(nullptr),
      m_pXcmButton(nullptr),
      m_pSignalButton(nullptr),
      m_pPortalButton(nullptr),
      m_pFloatingWnd(nullptr),
      m_bMonitorRun(FALSE),
      m_hMonitorThread(nullptr),
      m_pBackdrop(nullptr),
      m_bTrayMenu(FALSE),
      m_pWidgetStrip(nullptr),
      m_nBarMode(0x11),
      m_pServicePanel(nullptr),
      m_pQuickRunPanel(nullptr),
      m_pWidgetManager(nullptr),
      m_bClosing(FALSE),
      m_nRssiLevel(-2),
      m_pMain(pMain),
      m_bInLayout(FALSE),
      m_nLayoutLook(-1),
      m_bCreationLayoutCurrent(FALSE),
      m_hMainWnd(nullptr),
      m_hMonitorStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_dwNetworkTick(0)
{
}

CLauncherDlg::~CLauncherDlg()
{
    if (m_hWnd) DestroyWindow();
    StopMonitorThread();
    if (m_hMonitorStop) CloseHandle(m_hMonitorStop);
}

ILauncherBar* CLauncherDlg::Create(CMainDlg* pMain)
{
    return new (std::nothrow) CLauncherDlg(pMain);
}

// ---- ILauncherBar ------------------------------------------------------------

BOOL CLauncherDlg::CreateBar()
{
    if (m_hWnd) return TRUE;
    if (!CAppBarDlg::Create(IDD, nullptr)) return FALSE;
    m_trace.Record("CreateBar");
    return TRUE;
}

void CLauncherDlg::DestroyBar()
{
    if (!m_hWnd) return;
    DestroyWindow();
    m_trace.Record("DestroyBar");
}

void CLauncherDlg::SetBarMode(int nMode, BOOL bAtCursor)
{
    CString s;
    s.Format("SetBarMode %d %d", nMode, bAtCursor);
    m_trace.Record(s);
    ApplyBarMode(nMode, bAtCursor);
}

void CLauncherDlg::SetLoginState(int nState, BOOL bNotify)
{
    CString s;
    s.Format("SetLoginState %d %d", nState, bNotify);
    m_trace.Record(s);
    if (bNotify && m_pWidgetManager) m_pWidgetManager->SendSettingCommand();
    // The main window's status says more than the flag (logged in with or
    // without the manager); without a main window the flag is all there is.
    const int nStatus = m_pMain ? GetLoginStatus() : nState;
    if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) m_pFloatingWnd->SetLoggedIn(nStatus);
    if (m_pWidgetManager) m_pWidgetManager->BroadcastLoginState(nStatus != 0);
}

void CLauncherDlg::SetRssiLevel(int nLevel, BOOL bStore)
{
    CString s;
    s.Format("SetRssiLevel %d %d", nLevel, bStore);
    m_trace.Record(s);
    ApplyRssiLevel(nLevel, bStore);
}

void CLauncherDlg::SetNetworkState(DWORD dwTick)
{
    CString s;
    s.Format("SetNetworkState %lu", (unsigned long)dwTick);
    m_trace.Record(s);
    m_dwNetworkTick = dwTick;
    if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) m_pFloatingWnd->SetConnected(dwTick);
}

void CLauncherDlg::SetStatusText(CString strText)
{
    CString s;
    s.Format("SetStatusText %s", (LPCSTR)strText);
    m_trace.Record(s);
    m_strStatus = strText;
    if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) m_pFloatingWnd->SetStatusText(strText);
}

void CLauncherDlg::SetStripStarting(BOOL bStarting)
{
    CString s;
    s.Format("SetStripStarting %d", bStarting);
    m_trace.Record(s);
    if (m_pWidgetStrip) m_pWidgetStrip->SetStripStarting(bStarting);
}

// ---- Creation and destruction -----------------------------------------------

BOOL CLauncherDlg::OnInitDialog()
{
    CAppBarDlg::OnInitDialog();
    HCURSOR hOld = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The template's title finds the bar; the bar itself shows no caption or frame.
    ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    SetTransparency(100);
    SetWindowText(LAUNCHER_BAR_TITLE);

    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) m_nBarMode = pSettings->m_nDeskBar;
    ApplyBarMode((int)m_nBarMode, FALSE);

    m_pWidgetManager = CWidgetManager::GetInstance();
    CreateBarChildren();
    ApplyLayout();
    m_bCreationLayoutCurrent = m_pMenuButton != nullptr;

    m_hMainWnd = m_pMain ? m_pMain->GetSafeHwnd() : nullptr;
    if (m_hMonitorStop) ResetEvent(m_hMonitorStop);
    m_bMonitorRun = TRUE;
    m_hMonitorThread = CreateThread(nullptr, 0, LauncherMonitorThread, this, 0, nullptr);
    if (!m_hMonitorThread) m_bMonitorRun = FALSE;

    SetTimer(ID_BAR_START_TIMER, 1500, nullptr);
    ::SetCursor(hOld);
    return TRUE;
}

CHButtonEx* CLauncherDlg::MakeButton(UINT nID)
{
    CHButtonEx* pButton = new (std::nothrow) CHButtonEx();
    if (!pButton) return nullptr;
    const RECT rcEmpty = {0, 0, 0, 0};
    if (!pButton->CreateButton(rcEmpty, this, nID, WS_CHILD | WS_VISIBLE)) {
        delete pButton;
        return nullptr;
    }
    return pButton;
}

void CLauncherDlg::CreateServicePanel()
{
    CString strAppDir = m_pWidgetManager ? m_pWidgetManager->GetAppDir() : CString();
    m_pServicePanel = new (std::nothrow) CServicePanelDlg(this, strAppDir, this);
    if (!m_pServicePanel) return;
    if (!m_pServicePanel->CreatePanel(this)) {
        delete m_pServicePanel;
        m_pServicePanel = nullptr;
        return;
    }
    // Creation sized it after its template; its lengths are the stored ones.
    const CLauncherSettings* pSettings = CLauncherSettings::Instance();
    m_pServicePanel->m_nWidth = StoredLength(pSettings ? pSettings->m_nAppWidth : 0, kServiceWidth);
    m_pServicePanel->m_nHeight = StoredLength(pSettings ? pSettings->m_nAppHeight : 0, kServiceHeight);
}

void CLauncherDlg::CreateWidgetStrip()
{
    // The strip's buttons start containers from the launcher's own folder
    // and log in through the main window.
    m_pWidgetStrip = new (std::nothrow) CWidgetLauncherDlg(this, CWidgetStarter(), this);
    if (!m_pWidgetStrip) return;
    if (!m_pWidgetStrip->CreateStrip(this)) {
        delete m_pWidgetStrip;
        m_pWidgetStrip = nullptr;
        return;
    }
    const CLauncherSettings* pSettings = CLauncherSettings::Instance();
    m_pWidgetStrip->m_nWidth = StoredLength(pSettings ? pSettings->m_nWidgetWidth : 0, kStripWidth);
    m_pWidgetStrip->m_nHeight = StoredLength(pSettings ? pSettings->m_nWidgetHeight : 0, kStripHeight);
}

void CLauncherDlg::CreateQuickRunPanel()
{
    m_pQuickRunPanel = new (std::nothrow) CQuickRunPanelDlg(this, this);
    if (!m_pQuickRunPanel) return;
    if (!m_pQuickRunPanel->CreatePanel(this)) {
        delete m_pQuickRunPanel;
        m_pQuickRunPanel = nullptr;
        return;
    }
    const CLauncherSettings* pSettings = CLauncherSettings::Instance();
    m_pQuickRunPanel->m_nWidth = StoredLength(pSettings ? pSettings->m_nExecWidth : 0, kQuickRunWidth);
    m_pQuickRunPanel->m_nHeight = StoredLength(pSettings ? pSettings->m_nExecHeight : 0, kQuickRunHeight);
}

void CLauncherDlg::CreateFloatingWnd()
{
    // Made once, by whichever comes first: the timer set at start-up or a use.
    if (m_pFloatingWnd || !m_hWnd) return;
    KillTimer(kFloatingLaterTimer);
    m_pFloatingWnd = new (std::nothrow) CFloatingWnd();
    if (!m_pFloatingWnd) return;
    if (!m_pFloatingWnd->Create(kFloatingX, kFloatingY, this)) {
        delete m_pFloatingWnd;
        m_pFloatingWnd = nullptr;
        return;
    }
    // What the bar already knows; later changes are pushed as they come.
    m_pFloatingWnd->SetConnectionState(m_nRssiLevel);
    m_pFloatingWnd->SetConnected(m_dwNetworkTick);
    if (!m_strStatus.IsEmpty()) m_pFloatingWnd->SetStatusText(m_strStatus);
    // A login that came before the window starts its usage requests now.
    const int nStatus = m_pMain ? GetLoginStatus() : 0;
    if (nStatus != 0) m_pFloatingWnd->SetLoggedIn(nStatus);
}

void CLauncherDlg::CreateBarChildren()
{
    // A child that cannot be made stays NULL and the bar works without it.
    m_nLayoutLook = -1;  // new buttons have no pictures yet
    CreateServicePanel();
    CreateWidgetStrip();
    CreateQuickRunPanel();
    HINSTANCE hIconInst = AfxFindResourceHandle(MAKEINTRESOURCEA(TRAY_ICON_ID), (LPCSTR)RT_GROUP_ICON);
    // Shared: the system keeps it for the module's life, nothing to destroy.
    HICON hIcon = (HICON)LoadImageA(hIconInst, MAKEINTRESOURCEA(TRAY_ICON_ID), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    // A refused icon is retried by the tray object itself.
    m_tray.Create(m_hWnd, this, WM_TRAY_NOTIFY, TRAY_TIP_TEXT, hIcon, TRAY_MENU_ID);

    m_pBrowserButton = MakeButton(IDC_BAR_BROWSER);
    if (m_pBrowserButton) {
        m_pBrowserButton->SetUserOverMsg(TRUE);
        m_pBrowserButton->SetImage(1097, 1099, 1098, 0);
        m_pBrowserButton->SetTranseparent(kKey, TRUE, TRUE);
        m_pBrowserButton->SetToolTip("인터넷 익스플로어를 실행합니다.");
    }
    m_pMenuButton = MakeButton(IDC_BAR_MENU);
    m_pHideButton = MakeButton(IDC_BAR_HIDE);
    if (m_pHideButton) m_pHideButton->SetImage(1037, 1038, 1039, 0);
    m_pXcmButton = MakeButton(IDC_BAR_XCM);
    if (m_pXcmButton) {
        m_pXcmButton->SetImage(1085, 1087, 1086, 0);
        m_pXcmButton->SetToolTip("XCM을 실행합니다.");
        m_pXcmButton->SetTranseparent(kKey, TRUE, TRUE);
    }
    m_pSignalButton = MakeButton(IDC_BAR_XCM_WIDGET);
    if (m_pSignalButton) {
        m_pSignalButton->SetImage(1053, 1053, 1053, 1053);
        m_pSignalButton->SetToolTip("XCM위젯을 실행합니다.");
    }
    m_pPortalButton = MakeButton(IDC_BAR_PORTAL);
    if (m_pPortalButton) m_pPortalButton->SetImage(1049, 1049, 1049, 1049);
    // The floating window stands in for a floating bar; a docked bar needs it
    // only later, and its pictures and GDI+ need not hold up the bar.
    if (IsFloating())
        CreateFloatingWnd();
    else
        SetTimer(kFloatingLaterTimer, USER_TIMER_MINIMUM, nullptr);
}

CFloatingWnd* CLauncherDlg::GetFloatingWnd()
{
    if (m_pMenuButton) CreateFloatingWnd();
    return m_pFloatingWnd;
}

void CLauncherDlg::DestroyButton(CHButtonEx*& pButton)
{
    DestroyChild(pButton);
}

void CLauncherDlg::StopMonitorThread()
{
    m_bMonitorRun = FALSE;
    if (!m_hMonitorThread) return;
    if (m_hMonitorStop) SetEvent(m_hMonitorStop);
    WaitForSingleObject(m_hMonitorThread, INFINITE);
    CloseHandle(m_hMonitorThread);
    m_hMonitorThread = nullptr;
}

BOOL CLauncherDlg::DestroyWindow()
{
    StopMonitorThread();
    SavePanelSizes();
    m_bClosing = TRUE;
    // The floating window's threads read the panels' lists and the
    // registry: it goes first, and they end with it.
    DestroyChild(m_pFloatingWnd);
    // The strip's list holds the registry: the panels go before it.
    DestroyChild(m_pWidgetStrip);
    DestroyChild(m_pServicePanel);
    DestroyChild(m_pQuickRunPanel);
    CWidgetBackdropDlg::Destroy(m_pBackdrop);
    // Its end empties ExecutingWidgets, then tells the widgets the launcher
    // is closing: what they save then is what the next start restarts.
    delete m_pWidgetManager;
    m_pWidgetManager = nullptr;
    DestroyButton(m_pBrowserButton);
    DestroyButton(m_pMenuButton);
    DestroyButton(m_pHideButton);
    DestroyButton(m_pXcmButton);
    DestroyButton(m_pSignalButton);
    DestroyButton(m_pPortalButton);
    // No click on the icon may reach a bar without its window.
    m_tray.RemoveIcon();
    FreeReports();
    return CAppBarDlg::DestroyWindow();
}

DWORD WINAPI CLauncherDlg::LauncherMonitorThread(LPVOID pParam)
{
    return static_cast<CLauncherDlg*>(pParam)->RunMonitor();
}

DWORD CLauncherDlg::RunMonitor()
{
    // Touches no window of the bar: the update check runs on the main
    // window's thread, which the request is posted to. The registry was made
    // before this thread and goes only after it was joined.
    CWidgetManager* pWidgets = m_pWidgetManager;
    int nAskIn = 0;
    while (m_bMonitorRun) {
        if (!g_bUpdateCheckStarted && m_hMainWnd) {
            if (nAskIn <= 0) {
                ::PostMessageA(m_hMainWnd, WM_BAR_UPDATE_CHECK, 0, 0);
                nAskIn = kUpdateAskEvery;
            }
            --nAskIn;
        }
        if (pWidgets) pWidgets->HideTaskbarButtons();
        if (!m_hMonitorStop) {
            Sleep(kMonitorPeriodMs);
        } else if (WaitForSingleObject(m_hMonitorStop, kMonitorPeriodMs) == WAIT_OBJECT_0) {
            break;
        }
    }
    // The taskbar object goes in the apartment of the thread that made it.
    if (pWidgets) pWidgets->EndTaskbarThread();
    return 0;
}

// ---- Mode ---------------------------------------------------------------------

void CLauncherDlg::ApplyBarMode(int nMode, BOOL bAtCursor)
{
    if (!m_pAppBar) CreateAppBar();
    if (!m_pAppBar) return;
    DWORD dwMode = nMode == -1 ? m_nBarMode : (DWORD)nMode;
    int nResult = -1;
    // The stored mode applied again right after creation, docked: the bar is
    // docked as it was, and unless that moved it, laid out as it is.
    const BOOL bCreationMode = m_bCreationLayoutCurrent && nMode == -1 && !bAtCursor &&
                               (dwMode & BAR_EDGE_MASK) && (dwMode & BAR_AUTOHIDE_MASK) != BAR_AUTOHIDE_ON;
    if (!bCreationMode) m_bCreationLayoutCurrent = FALSE;
    const DWORD dwWasFloating = IsWindowVisible() ? (m_nBarMode & BAR_FLOAT_MASK) : 0;

    if (dwMode & BAR_EDGE_MASK) {
        m_nBarMode = (m_nBarMode & 0xF0F0) | (dwMode & BAR_EDGE_MASK);
        if ((m_nBarMode & BAR_AUTOHIDE_MASK) == BAR_AUTOHIDE_OFF && !m_pAppBar->IsRegistered()) m_pAppBar->Register();
        nResult = DockAt((int)(dwMode & BAR_EDGE_MASK) - 1);
        if (!nResult) {
            dwMode = (dwMode & ~BAR_AUTOHIDE_MASK) | BAR_AUTOHIDE_OFF;
            m_nBarMode = (m_nBarMode & ~BAR_AUTOHIDE_MASK) | BAR_AUTOHIDE_OFF;
            if (!m_pAppBar->IsRegistered()) m_pAppBar->Register();
        }
        if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) m_pFloatingWnd->ShowWindow(SW_HIDE);
        ShowWindow(SW_SHOW);
    } else {
        KillTimer(APPBAR_TIMER_HIDE);
        KillTimer(APPBAR_TIMER_SHOW);
    }

    if (dwMode & BAR_AUTOHIDE_MASK) {
        m_nBarMode = (m_nBarMode & ~BAR_AUTOHIDE_MASK) | (dwMode & BAR_AUTOHIDE_MASK);
        if ((dwMode & BAR_AUTOHIDE_MASK) == BAR_AUTOHIDE_ON) {
            nResult = SetAutoHideMode(TRUE);
            const BOOL bEdgeDiffers = (dwMode & BAR_EDGE_MASK) != (m_nBarMode & BAR_EDGE_MASK);
            if ((!m_bAutoHide && nResult == 0) || (bEdgeDiffers && nResult == 0)) {
                m_nBarMode = (m_nBarMode & ~BAR_AUTOHIDE_MASK) | BAR_AUTOHIDE_OFF;
                if (!m_pAppBar->IsRegistered()) m_pAppBar->Register();
            }
        } else {
            SetAutoHideMode(FALSE);
        }
    }

    if (dwMode & BAR_FLOAT_MASK) {
        m_nBarMode = (m_nBarMode & 0xF0F0) | (dwMode & BAR_FLOAT_MASK);
        // Before the bar's children exist, the bar floats itself until they do.
        if (m_pMenuButton) CreateFloatingWnd();
        if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) {
            ShowWindow(SW_HIDE);
            if (bAtCursor) {
                POINT pt = {0, 0};
                ::GetCursorPos(&pt);
                m_pFloatingWnd->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
            } else {
                m_pFloatingWnd->ShowWindow(SW_SHOW);
            }
        } else {
            // Without its floating window the bar floats itself: shown,
            // reserving nothing, moved by its caption.
            if (bAtCursor || dwWasFloating != (dwMode & BAR_FLOAT_MASK)) PlaceFloatingBar(bAtCursor);
            ShowWindow(SW_SHOW);
        }
        if (m_pAppBar->IsRegistered()) m_pAppBar->Unregister();
    }

    if (dwMode & BAR_TOPMOST_MASK) {
        m_nBarMode = (m_nBarMode & 0x0FFF) | (dwMode & BAR_TOPMOST_MASK);
        if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd())
            m_pFloatingWnd->SetWindowPos((dwMode & BAR_TOPMOST_MASK) == BAR_TOPMOST_ON ? &wndTopMost : &wndNoTopMost,
                                         0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    if (IsDocked() && (m_nBarMode & BAR_AUTOHIDE_MASK) && nResult == 0)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) pSettings->m_nDeskBar = m_nBarMode;
    // A move or resize on the way has laid the bar out and cleared the flag.
    const BOOL bStillCurrent = bCreationMode && m_bCreationLayoutCurrent;
    m_bCreationLayoutCurrent = FALSE;
    if (bStillCurrent) return;
    ApplyLayout();
}

void CLauncherDlg::PlaceFloatingBar(BOOL bAtCursor)
{
    APPBAR_STATE state = {};
    if (m_pAppBar) m_pAppBar->GetState(&state);
    const BOOL bHorizontal = (m_nBarMode & BAR_FLOAT_MASK) != BAR_FLOAT_VERT;
    const int cx = bHorizontal ? BAR_MIN_LENGTH : state.nWidth;
    const int cy = bHorizontal ? state.nHeight : BAR_MIN_LENGTH;
    POINT pt = {200, 200};
    if (bAtCursor) ::GetCursorPos(&pt);
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    if (pt.x + cx > cxScreen) pt.x = cxScreen - cx;
    if (pt.y + cy > cyScreen) pt.y = cyScreen - cy;
    if (pt.x < 0) pt.x = 0;
    if (pt.y < 0) pt.y = 0;
    SetWindowPos(nullptr, pt.x, pt.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CLauncherDlg::IsHorizontal() const
{
    const DWORD dwEdge = m_nBarMode & BAR_EDGE_MASK;
    return dwEdge == BAR_EDGE_TOP || dwEdge == BAR_EDGE_BOTTOM ||
           (dwEdge == 0 && (m_nBarMode & BAR_FLOAT_MASK) == BAR_FLOAT_HORZ);
}

int CLauncherDlg::GetEdgeIndex(BOOL bRaw) const
{
    const int nEdge = (int)(m_nBarMode & BAR_EDGE_MASK);
    if (bRaw) return nEdge;
    switch (nEdge) {
    case BAR_EDGE_RIGHT:
        return 1;
    case BAR_EDGE_TOP:
        return 2;
    case BAR_EDGE_BOTTOM:
        return 3;
    default:
        return 0;
    }
}

int CLauncherDlg::SignalImageId(int nIndex, int nLevel)
{
    if (nIndex < 0 || nIndex > 3) nIndex = 0;
    return kSignalBase[nIndex] + nLevel + 2;
}

void CLauncherDlg::ApplyRssiLevel(int nLevel, BOOL bStore)
{
    if (!m_pSignalButton || !m_pSignalButton->GetSafeHwnd()) return;
    if (bStore) m_nRssiLevel = nLevel;
    const UINT nId = (UINT)SignalImageId(GetEdgeIndex(FALSE), m_nRssiLevel);
    m_pSignalButton->SetImage(nId, nId, nId, nId);
    // Only a new level: a layout's refresh must not wipe a status line the
    // floating window shows in place of the level.
    if (bStore && m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) m_pFloatingWnd->SetConnectionState(m_nRssiLevel);
}

// ---- Layout -------------------------------------------------------------------

void CLauncherDlg::ButtonRects(BOOL bHorizontal, BOOL bDockedLeft, int nEnd, RECT rcOut[6])
{
    if (bHorizontal) {
        rcOut[0] = XYWH(229, 6, 42, 42);        // browser
        rcOut[1] = XYWH(33, 30, 72, 18);        // menu
        rcOut[2] = XYWH(nEnd - 20, 3, 16, 16);  // hide
        rcOut[3] = XYWH(183, 6, 42, 42);        // connection manager
        rcOut[4] = XYWH(135, 7, 34, 38);        // signal
        rcOut[5] = XYWH(18, 5, 102, 23);        // portal
        return;
    }
    rcOut[0] = XYWH(4, 177, 42, 42);
    rcOut[1] = XYWH(1, 16, 31, 18);
    rcOut[2] = XYWH(32, 17, 16, 16);
    rcOut[3] = XYWH(4, 134, 42, 42);
    rcOut[4] = XYWH(4, 86, 42, 42);
    rcOut[5] = XYWH(bDockedLeft ? 0 : 4, 38, 44, 43);
}

BAR_PANEL_LENGTHS CLauncherDlg::PanelLengths(BOOL bVertical, int nLength, int nService, int nStrip)
{
    const int nServiceMin = bVertical ? BAR_SERVICE_MIN_V : BAR_SERVICE_MIN_H;
    const int nStripMin = bVertical ? BAR_STRIP_MIN_V : BAR_STRIP_MIN_H;
    const int nQuickMin = bVertical ? BAR_QUICKRUN_MIN_V : BAR_QUICKRUN_MIN_H;
    BAR_PANEL_LENGTHS l;
    l.nService = nService < nServiceMin ? nServiceMin : nService;
    l.nStrip = nStrip < nStripMin ? nStripMin : nStrip;
    l.nQuickRun = nLength - l.nService - l.nStrip - (bVertical ? kFixedVert : kFixedHorz);
    if (l.nQuickRun < nQuickMin) {
        int nDeficit = nQuickMin - l.nQuickRun;
        int nFromStrip = l.nStrip - nStripMin;
        if (nFromStrip > nDeficit) nFromStrip = nDeficit;
        l.nStrip -= nFromStrip;
        nDeficit -= nFromStrip;
        // What the strip cannot give comes from the services, even below their minimum.
        l.nService -= nDeficit;
        l.nQuickRun = nQuickMin;
    }
    return l;
}

int CLauncherDlg::SplitLengths(int nKind, BOOL bVertical, int nAmount, int* pnStrip, int nQuickRun)
{
    const int nStripMin = bVertical ? BAR_STRIP_MIN_V : BAR_STRIP_MIN_H;
    const int nQuickMin = bVertical ? BAR_QUICKRUN_MIN_V : BAR_QUICKRUN_MIN_H;
    switch (nKind) {
    case 1: {
        if (!pnStrip) return 0;
        const int nSurplus = *pnStrip - nStripMin;
        if (nAmount > 0 && nAmount >= nSurplus) {
            *pnStrip = nStripMin;
            return nSurplus > 0 ? nSurplus : 0;
        }
        *pnStrip -= nAmount;
        return nAmount;
    }
    case 2:
    case 3: {
        int nLength = 0;
        if (nKind == 2) {
            if (nQuickRun < 0) return nAmount;
            nLength = nQuickRun - nQuickMin;
        } else {
            if (!pnStrip) return nAmount;
            nLength = *pnStrip - nStripMin;
        }
        if (nAmount >= nLength) return nLength > 0 ? nLength : 0;
        return nAmount;
    }
    default:
        return nAmount;
    }
}

int CLauncherDlg::SplitPanelLengths(int nKind, BOOL bVertical, int nAmount)
{
    const BOOL bStrip = m_pWidgetStrip && m_pWidgetStrip->GetSafeHwnd();
    const BOOL bQuickRun = m_pQuickRunPanel && m_pQuickRunPanel->GetSafeHwnd();
    int nStrip = 0;
    if (bStrip) nStrip = bVertical ? m_pWidgetStrip->m_nHeight : m_pWidgetStrip->m_nWidth;
    const int nQuickRun = bQuickRun ? (bVertical ? m_pQuickRunPanel->m_nHeight : m_pQuickRunPanel->m_nWidth) : -1;
    const int nGranted = SplitLengths(nKind, bVertical, nAmount, bStrip ? &nStrip : nullptr, nQuickRun);
    // Kind 1 takes its grant from the strip for real.
    if (bStrip) (bVertical ? m_pWidgetStrip->m_nHeight : m_pWidgetStrip->m_nWidth) = nStrip;
    return nGranted;
}

BOOL CLauncherDlg::IsInPanelZone(const RECT& rcPanel, BOOL bHorizontal, POINT pt)
{
    RECT rc = rcPanel;
    if (bHorizontal)
        InflateRect(&rc, kMenuZoneSlack, 0);
    else
        InflateRect(&rc, 0, kMenuZoneSlack);
    return PtInRect(&rc, pt);
}

int CLauncherDlg::PlacePanel(CWnd* pPanel, BOOL bHorizontal, int nStart, int nLength, int nThickness)
{
    if (!pPanel || !pPanel->GetSafeHwnd()) return nStart;
    if (bHorizontal)
        pPanel->SetWindowPos(nullptr, nStart, kPanelInset, nLength, nThickness,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else
        pPanel->SetWindowPos(nullptr, kPanelInset, nStart, nThickness, nLength,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Where it really ends: the window may have refused the length.
    CRect rc;
    pPanel->GetWindowRect(&rc);
    ScreenToClient(&rc);
    return bHorizontal ? rc.right : rc.bottom;
}

void CLauncherDlg::PlacePanels(const CRect& rcClient, BOOL bHorizontal, int nLength)
{
    const BOOL bVertical = !bHorizontal;
    const BOOL bService = m_pServicePanel && m_pServicePanel->GetSafeHwnd();
    const BOOL bStrip = m_pWidgetStrip && m_pWidgetStrip->GetSafeHwnd();
    const BOOL bQuickRun = m_pQuickRunPanel && m_pQuickRunPanel->GetSafeHwnd();
    const int nService = bService ? (bHorizontal ? m_pServicePanel->m_nWidth : m_pServicePanel->m_nHeight) : 0;
    const int nStrip = bStrip ? (bHorizontal ? m_pWidgetStrip->m_nWidth : m_pWidgetStrip->m_nHeight) : 0;
    BAR_PANEL_LENGTHS lengths = PanelLengths(bVertical, nLength, nService, nStrip);
    // The split needs both neighbours of the quick-run panel; with one
    // missing each keeps its own length.
    if (!bStrip || !bQuickRun) lengths = PanelLengths(bVertical, INT_MAX / 2, nService, nStrip);

    const int nThickness = (bHorizontal ? rcClient.Height() : rcClient.Width()) - 2 * kPanelInset;
    int nAt = bHorizontal ? kPanelStartHorz : kPanelStartVert;
    nAt = PlacePanel(m_pServicePanel, bHorizontal, nAt, lengths.nService, nThickness);
    nAt = PlacePanel(m_pWidgetStrip, bHorizontal, nAt, lengths.nStrip, nThickness);
    if (!bQuickRun) return;
    PlacePanel(m_pQuickRunPanel, bHorizontal, nAt, lengths.nQuickRun, nThickness);
    SavePanelSizes();
}

void CLauncherDlg::ApplyLayout()
{
    if (!m_pMenuButton || !m_pMenuButton->GetSafeHwnd()) return;
    // Placing a panel sizes it, and a panel whose size changed asks the bar
    // to lay out: that inner request is this very layout.
    if (m_bInLayout) return;
    m_bInLayout = TRUE;
    m_bCreationLayoutCurrent = FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    RECT rcWork = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m_pAppBar) m_pAppBar->Shell()->GetWorkArea(&rcWork);

    const int nIndex = GetEdgeIndex(FALSE);
    ApplyRssiLevel(-1, FALSE);
    const int nEdge = GetEdgeIndex(TRUE);
    // Loading the pictures and cutting the buttons' shapes from them is most
    // of a layout's cost, and they change only with the edge.
    const int nLook = nEdge * 16 + nIndex;
    if (nLook != m_nLayoutLook) {
        m_nLayoutLook = nLook;
        if (m_pPortalButton && m_pPortalButton->GetSafeHwnd())
            m_pPortalButton->SetImage(kPortal + nIndex, kPortal + nIndex, kPortal + nIndex, kPortal + nIndex);
        // Magenta is the skin's transparent colour on every button.
        for (UINT nID : s_nButtonIds) {
            CHButtonEx* pButton = GetButton(nID);
            if (pButton && pButton->GetSafeHwnd()) pButton->SetTranseparent(kKey, TRUE, TRUE);
        }
        if (nEdge >= BAR_EDGE_LEFT && nEdge <= BAR_EDGE_BOTTOM) {
            SetTriple(m_pMenuButton, kMenuImages[nEdge - 1]);
            SetTriple(m_pHideButton, kHideImages[nEdge - 1]);
            SetTriple(m_pBrowserButton, kBrowserImages[nEdge - 1]);
            SetTriple(m_pXcmButton, kXcmImages[nEdge - 1]);
            if (m_pBrowserButton) m_pBrowserButton->SetTranseparent(kKey, TRUE, TRUE);
            if (m_pXcmButton) m_pXcmButton->SetTranseparent(kKey, TRUE, TRUE);
        }
    }
    // The panels are drawn once placed, below, not where they are now.
    Invalidate(TRUE);

    const BOOL bHorizontal = IsHorizontal();
    // A docked bar reaches to the work area's end; a floating one to its own.
    int nEnd = bHorizontal ? rcClient.right : rcClient.bottom;
    if (IsDocked()) nEnd = bHorizontal ? rcWork.right : rcWork.bottom;
    RECT rcButtons[6];
    ButtonRects(bHorizontal, nEdge == BAR_EDGE_LEFT, nEnd, rcButtons);
    CHButtonEx* pButtons[6] = {m_pBrowserButton, m_pMenuButton,   m_pHideButton,
                               m_pXcmButton,     m_pSignalButton, m_pPortalButton};
    for (int i = 0; i < 6; ++i) {
        if (!pButtons[i] || !pButtons[i]->GetSafeHwnd()) continue;
        const RECT& rc = rcButtons[i];
        pButtons[i]->SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlacePanels(rcClient, bHorizontal, nEnd - (bHorizontal ? rcClient.left : rcClient.top));
    if (m_pMenuButton) m_pMenuButton->Invalidate(TRUE);
    if (m_pHideButton) m_pHideButton->Invalidate(TRUE);
    CBarPanelDlg* pPanels[3] = {m_pServicePanel, m_pWidgetStrip, m_pQuickRunPanel};
    for (CBarPanelDlg* pPanel : pPanels)
        if (pPanel && pPanel->GetSafeHwnd()) pPanel->Invalidate(TRUE);
    for (CBarPanelDlg* pPanel : pPanels)
        if (pPanel && pPanel->GetSafeHwnd()) pPanel->RecalcLayout();
    m_bInLayout = FALSE;
}

void CLauncherDlg::SavePanelSizes()
{
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (!pSettings) return;
    if (m_pServicePanel) {
        pSettings->m_nAppWidth = (DWORD)m_pServicePanel->m_nWidth;
        pSettings->m_nAppHeight = (DWORD)m_pServicePanel->m_nHeight;
    }
    if (m_pWidgetStrip) {
        pSettings->m_nWidgetWidth = (DWORD)m_pWidgetStrip->m_nWidth;
        pSettings->m_nWidgetHeight = (DWORD)m_pWidgetStrip->m_nHeight;
    }
    if (m_pQuickRunPanel) {
        pSettings->m_nExecWidth = (DWORD)m_pQuickRunPanel->m_nWidth;
        pSettings->m_nExecHeight = (DWORD)m_pQuickRunPanel->m_nHeight;
    }
    pSettings->m_nDeskBar = m_nBarMode;
    pSettings->SaveBarLayout();
}

// ---- Painting -----------------------------------------------------------------

BOOL CLauncherDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint handler covers the whole client area
}

void CLauncherDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int nIndex = GetEdgeIndex(FALSE);
    CImageResource background(kBackground + nIndex);
    if (!background.Get()) return;
    CBufferedPaint buffer(dc.m_hDC, rc);
    HDC hDC = buffer.Get();
    if (!hDC) return;
    DrawImageWithHBITMAP(hDC, background.Get(), rc, PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
    CImageResource head(kHead + nIndex);
    CImageResource separator(kSeparator + nIndex);
    CImageResource tail(kTail + nIndex);
    DrawImageWithHBITMAP(hDC, head.Get(), CRect(0, 0, 0, 0), kKey, PICTOVA_MODE_NATURAL);
    BITMAP bmTail = {};
    if (tail.Get()) GetObject(tail.Get(), sizeof(bmTail), &bmTail);
    if (IsHorizontal()) {
        for (int x : {126, 176, 276})
            DrawImageWithHBITMAP(hDC, separator.Get(), CRect(x, 0, 0, 0), kKey, PICTOVA_MODE_NATURAL);
        DrawImageWithHBITMAP(hDC, tail.Get(), CRect(rc.right - bmTail.bmWidth, 0, 0, 0), kKey, PICTOVA_MODE_NATURAL);
    } else {
        for (int y : {84, 129, 221})
            DrawImageWithHBITMAP(hDC, separator.Get(), CRect(0, y, 0, 0), kKey, PICTOVA_MODE_NATURAL);
        DrawImageWithHBITMAP(hDC, tail.Get(), CRect(0, rc.bottom - bmTail.bmHeight, 0, 0), kKey, PICTOVA_MODE_NATURAL);
    }
}

// ---- Menu ---------------------------------------------------------------------

HMENU CLauncherDlg::MakeBarMenu(POINT ptCursor, UINT* puAlign)
{
    if (!m_pAppBar) return nullptr;
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_LAUNCHER_MENU), (LPCSTR)RT_MENU);
    HMENU hMenu = LoadMenuA(hInst, MAKEINTRESOURCEA(IDR_LAUNCHER_MENU));
    if (!hMenu) return nullptr;
    HMENU hPopup = GetSubMenu(hMenu, 0);
    // Detach the bar popup so it outlives the menu bar it came in.
    RemoveMenu(hMenu, 0, MF_BYPOSITION);
    DestroyMenu(hMenu);
    if (!hPopup) return nullptr;

    const int nEdge = GetEdgeIndex(TRUE);
    HMENU hBarForm = GetSubMenu(hPopup, kMenuBarForm);
    if (hBarForm) {
        const struct {
            int nEdge;
            UINT nID;
        } checks[] = {{BAR_EDGE_RIGHT, IDM_LAUNCHER_DOCK_RIGHT},
                      {BAR_EDGE_LEFT, IDM_LAUNCHER_DOCK_LEFT},
                      {BAR_EDGE_TOP, IDM_LAUNCHER_DOCK_TOP},
                      {BAR_EDGE_BOTTOM, IDM_LAUNCHER_DOCK_BOTTOM}};
        for (const auto& c : checks)
            CheckMenuItem(hBarForm, c.nID, MF_BYCOMMAND | (nEdge == c.nEdge ? MF_CHECKED : MF_UNCHECKED));
        EnableMenuItem(hBarForm, IDM_LAUNCHER_AUTOHIDE, MF_BYCOMMAND | (nEdge ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(hBarForm, IDM_LAUNCHER_AUTOHIDE,
                      MF_BYCOMMAND | ((m_nBarMode & BAR_AUTOHIDE_MASK) == BAR_AUTOHIDE_ON ? MF_CHECKED : MF_UNCHECKED));
    }
    HMENU hWidgetSettings = GetSubMenu(hPopup, kMenuWidgetSettings);
    if (hWidgetSettings) {
        DeleteMenu(hWidgetSettings, 0, MF_BYPOSITION);
        FillWidgetMenu(TRAY_FILL_RUNNING_WIDGETS, hWidgetSettings, FALSE);
    }

    if (!g_bLoggedIn) ModifyMenuA(hPopup, kMenuLogout, MF_BYPOSITION | MF_STRING, IDM_LAUNCHER_LOGIN, kLoginItem);

    // Over a panel the other panel's management item goes; the floating
    // item moves up then.
    int nFloatPos = kMenuFloat;
    if (m_pServicePanel && m_pServicePanel->GetSafeHwnd() && m_pServicePanel->IsInMenuZone(ptCursor)) {
        DeleteMenu(hPopup, kMenuWidgets, MF_BYPOSITION);
        --nFloatPos;
    } else if (m_pWidgetStrip && m_pWidgetStrip->GetSafeHwnd()) {
        CRect rcStrip;
        m_pWidgetStrip->GetWindowRect(&rcStrip);
        if (IsInPanelZone(rcStrip, IsHorizontal(), ptCursor)) {
            DeleteMenu(hPopup, kMenuServices, MF_BYPOSITION);
            --nFloatPos;
        }
    }

    DeleteMenu(hPopup, nFloatPos, MF_BYPOSITION);
    InsertMenuA(hPopup, nFloatPos, MF_BYPOSITION | MF_STRING | (IsFloating() ? MF_CHECKED : MF_UNCHECKED),
                IDM_LAUNCHER_FLOAT_HORZ, kFloatItem);

    if (m_pMain && m_pMain->GetUpdateDecision() == UPDATE_DECISION_OFFERED) {
        InsertMenuA(hPopup, 0, MF_BYPOSITION | MF_STRING, IDM_LAUNCHER_UPDATE, kUpdateItem);
        InsertMenuA(hPopup, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }

    APPBAR_STATE state = {};
    m_pAppBar->GetState(&state);
    UINT uAlign = 0;
    switch (state.uEdge) {
    case ABE_LEFT:
    case ABE_TOP:
        uAlign = TPM_LEFTALIGN;
        break;
    case ABE_RIGHT:
        uAlign = TPM_RIGHTALIGN;
        break;
    case ABE_BOTTOM:
        uAlign = TPM_BOTTOMALIGN;
        break;
    default:
        DestroyMenu(hPopup);
        return nullptr;
    }
    if (puAlign) *puAlign = uAlign;
    return hPopup;
}

void CLauncherDlg::BuildPopupMenu()
{
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    UINT uAlign = 0;
    HMENU hMenu = MakeBarMenu(pt, &uAlign);
    if (!hMenu) return;
    SetForegroundWindow();
    m_trace.Record("BarMenuTracked");
    TrackPopupMenu(hMenu, uAlign | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    PostMessage(WM_NULL, 0, 0);
    DestroyMenu(hMenu);
}

CHButtonEx* CLauncherDlg::GetButton(UINT nID) const
{
    CHButtonEx* pButtons[6] = {m_pBrowserButton, m_pMenuButton,   m_pHideButton,
                               m_pXcmButton,     m_pSignalButton, m_pPortalButton};
    for (int i = 0; i < 6; ++i)
        if (s_nButtonIds[i] == nID) return pButtons[i];
    return nullptr;
}

// ---- Commands -----------------------------------------------------------------

BOOL CLauncherDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID >= 32771 && nID <= 32790) {
        OnBarMenuCommand(nID);
        return TRUE;
    }
    if (nID >= 32791 && nID <= 32800) {
        OnTrayCommand(nID);
        return TRUE;
    }
    if (nID >= 2001 && nID <= 3101) {
        OnWidgetMenuCommand(nID);
        return TRUE;
    }
    if (nID >= 1001 && nID <= 1050) {
        OnBarButton(nID);
        return TRUE;
    }
    // A bar never ends like a dialog.
    if (nID == IDOK || nID == IDCANCEL) return TRUE;
    return CAppBarDlg::OnCommand(wParam, lParam);
}

void CLauncherDlg::OnBarMenuCommand(UINT nID)
{
    const BOOL bAtCursor = m_bDropped;
    m_bDropped = FALSE;
    switch (nID) {
    case IDM_LAUNCHER_DOCK_RIGHT:
        ApplyBarMode(BAR_EDGE_RIGHT, bAtCursor);
        break;
    case IDM_LAUNCHER_DOCK_LEFT:
        ApplyBarMode(BAR_EDGE_LEFT, bAtCursor);
        break;
    case IDM_LAUNCHER_DOCK_TOP:
        ApplyBarMode(BAR_EDGE_TOP, bAtCursor);
        break;
    case IDM_LAUNCHER_DOCK_BOTTOM:
        ApplyBarMode(BAR_EDGE_BOTTOM, bAtCursor);
        break;
    case IDM_LAUNCHER_AUTOHIDE:
        ApplyBarMode((m_nBarMode & BAR_AUTOHIDE_MASK) == BAR_AUTOHIDE_ON ? BAR_AUTOHIDE_OFF : BAR_AUTOHIDE_ON, FALSE);
        break;
    case IDM_LAUNCHER_FLOAT_HORZ:
        ApplyBarMode(BAR_FLOAT_HORZ, bAtCursor);
        break;
    case IDM_LAUNCHER_FLOAT_VERT:
        ApplyBarMode(BAR_FLOAT_VERT, bAtCursor);
        break;
    case IDM_LAUNCHER_TOPMOST:
        ApplyBarMode((m_nBarMode & BAR_TOPMOST_MASK) == BAR_TOPMOST_ON ? BAR_TOPMOST_OFF : BAR_TOPMOST_ON, FALSE);
        break;
    case IDM_LAUNCHER_SERVICES:
        // The floating window's service page is refreshed after a change once it exists.
        if (m_pServicePanel && m_pServicePanel->GetSafeHwnd()) m_pServicePanel->OpenManageDialog();
        break;
    case IDM_LAUNCHER_WIDGETS:
        // On a change the floating window's widget page is refreshed here
        // once the management dialog reports one.
        if (m_pWidgetStrip && m_pWidgetStrip->GetSafeHwnd()) m_pWidgetStrip->OpenManageDialog();
        break;
    case IDM_LAUNCHER_QUICKRUN_ADD:
        // On a change the floating window's quick-run page is refreshed here
        // once the editor reports one.
        if (m_pQuickRunPanel && m_pQuickRunPanel->GetSafeHwnd()) m_pQuickRunPanel->OpenEditor();
        break;
    case IDM_LAUNCHER_REFRESH:
        // A panel changed its list (a delete, a drag-out): while the bar
        // floats, the floating window's open page is reloaded here.
        if (IsFloating() && m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) {
            m_pFloatingWnd->ReloadListPage(1);
            m_pFloatingWnd->SetFocus();
        }
        break;
    case IDM_LAUNCHER_LOGOUT:
        if (m_pMain) m_pMain->Logout();
        break;
    case IDM_LAUNCHER_LOGIN:
        if (m_pMain) m_pMain->StartLogin(TRUE);
        break;
    case IDM_LAUNCHER_CLOSE:
        PostMessage(WM_COMMAND, IDC_BAR_HIDE, 0);
        break;
    case IDM_LAUNCHER_SETTINGS:
        OnSettingsCommand();
        break;
    default:
        break;  // the guide joins with its dialog
    }
}

void CLauncherDlg::OnTrayCommand(UINT nID)
{
    switch (nID) {
    case IDM_LAUNCHER_OPEN:
        OnOpen();
        break;
    case IDM_LAUNCHER_HIDE:
        PostMessage(WM_COMMAND, IDC_BAR_HIDE, 0);
        break;
    case IDM_LAUNCHER_SHOW_WIDGETS:
        OnShowWidgets(TRUE);
        break;
    case IDM_LAUNCHER_HIDE_WIDGETS:
        OnShowWidgets(FALSE);
        break;
    case IDM_LAUNCHER_EXIT:
        m_trace.Record("Exit");
        PostQuitMessage(0);
        break;
    case IDM_LAUNCHER_UPDATE:
        OnUpdateCommand();
        break;
    case IDM_LAUNCHER_START_UPDATE:
        // The question's Yes; like the question, only while an update waits.
        if (IsUpdateOffered() && m_pMain) m_pMain->VersionUpdate(1);
        break;
    case IDM_LAUNCHER_BACKDROP:
        CWidgetBackdropDlg::Show(this, m_pBackdrop);
        break;
    default:
        break;
    }
}

void CLauncherDlg::OnShowWidgets(BOOL bShow)
{
    const int nShown = m_pWidgetManager ? m_pWidgetManager->ShowAll(bShow) : 0;
    if (nShown > 0) return;
    ShowMessageBox(LAUNCHER_MESSAGE_CAPTION, LAUNCHER_NO_WIDGET_TEXT, 0x40);
}

void CLauncherDlg::OnUpdateCommand()
{
    // The menus offer the item, and the notifier's link posts it, only while
    // an update waits; a post from anywhere else asks nothing.
    if (!IsUpdateOffered()) return;
    m_trace.Record("UpdateQuestion");
    ShowTrayNotifier(LAUNCHER_UPDATE_CAPTION, LAUNCHER_UPDATE_QUESTION, 4, FALSE, FALSE, 0, POPUP_LINK_UPDATE_ON_OK,
                     m_hWnd);
}

void CLauncherDlg::OnWidgetMenuCommand(UINT nID)
{
    if (nID >= WIDGET_BUTTON_FIRST_ID && nID <= WIDGET_BUTTON_LAST_ID) {
        // The strip starts or activates that widget.
        if (m_pWidgetStrip && m_pWidgetStrip->GetSafeHwnd()) m_pWidgetStrip->PostMessage(WM_COMMAND, nID, 0);
        return;
    }
    if (nID < RUNNING_MENU_FIRST_ID || nID > RUNNING_MENU_LAST_ID || !m_pWidgetManager) return;
    if (m_bTrayMenu)
        m_pWidgetManager->ShowByMenuId((int)nID, TRUE);
    else
        m_pWidgetManager->OpenWidgetSettings((int)nID);
}

void CLauncherDlg::CloseWidgetsByName(LPCSTR pszName)
{
    if (m_pWidgetManager) m_pWidgetManager->CloseByName(pszName);
}

BOOL CLauncherDlg::IsBackdropShown()
{
    return m_pBackdrop != nullptr;
}

void CLauncherDlg::RouteCommand(int nKind, int nCommandID, BOOL bLaunch)
{
    CWnd* pPanel = nullptr;
    switch (nKind) {
    case FLOAT_KIND_SERVICE:
        pPanel = m_pServicePanel;
        break;
    case FLOAT_KIND_WIDGET:
        pPanel = m_pWidgetStrip;
        break;
    case FLOAT_KIND_QUICKRUN:
        pPanel = m_pQuickRunPanel;
        break;
    default:
        return;
    }
    if (!pPanel || !pPanel->GetSafeHwnd()) return;
    if (bLaunch)
        pPanel->PostMessage(WM_COMMAND, (WPARAM)nCommandID, 0);
    else
        pPanel->PostMessage(WM_SKINBUTTON_RCLICK, (WPARAM)nCommandID, 0);
}

HIMAGELIST CLauncherDlg::GetQuickRunImages() const
{
    return m_pQuickRunPanel && m_pQuickRunPanel->GetSafeHwnd() ? (HIMAGELIST)m_pQuickRunPanel->m_imageList : nullptr;
}

int CLauncherDlg::GetLoginStatus() const
{
    CString strId;
    int nStatus = 0;
    if (m_pMain) m_pMain->GetLoginStatus(strId, nStatus);
    return nStatus;
}

LPCSTR CLauncherDlg::ShellExecuteErrorText(int nResult)
{
    switch (nResult) {
    case 0:
        return "프로그램을 실행할 수 없습니다. 시스템 메모리가 부족합니다.";
    case ERROR_FILE_NOT_FOUND:
        return "실행 파일을 찾을 수 없습니다. 설치 후 다시 이용해 주십시요.";
    case ERROR_PATH_NOT_FOUND:
        return "프로그램을 실행할 수 없습니다. 실행 파일 경로를 찾을 수 없습니다.";
    case ERROR_BAD_FORMAT:
        return "프로그램을 실행할 수 없습니다. 올바르지 않은 실행 파일입니다.";
    case SE_ERR_DLLNOTFOUND:
        return "프로그램을 실행할 수 없습니다. 프로그램에 필요한 DLL을 찾을 수 없습니다.";
    default:
        return "프로그램을 실행할 수 없습니다. 알 수 없는 시스템 에러입니다.";
    }
}

void CLauncherDlg::StartConnectionManager()
{
    CString strPath;
    CLauncherSettings::GetConnectionManagerPath(strPath);
    if (strPath.IsEmpty()) {
        ShowMessageBox(LAUNCHER_MESSAGE_CAPTION, LAUNCHER_NO_MANAGER_TEXT, 0);
        return;
    }
    const INT_PTR nResult = (INT_PTR)ShellExecuteA(m_hWnd, "open", strPath, nullptr, nullptr, SW_SHOW);
    if (nResult > 32) return;
    ShowMessageBox(LAUNCHER_MESSAGE_CAPTION, ShellExecuteErrorText((int)nResult), 0);
}

// ---- Tray icon ----------------------------------------------------------------

void CLauncherDlg::FillWidgetMenu(int nKind, HMENU hMenu, int nArg)
{
    if (!hMenu) return;
    if (nKind == TRAY_FILL_ALL_WIDGETS) {
        if (m_pWidgetStrip && m_pWidgetStrip->GetSafeHwnd())
            m_pWidgetStrip->FillWidgetMenu(CMenu::FromHandle(hMenu), TRAY_FILL_ALL_WIDGETS);
        return;
    }
    if (nKind != TRAY_FILL_RUNNING_WIDGETS || !m_pWidgetManager) return;
    m_pWidgetManager->BuildRunningMenu(CMenu::FromHandle(hMenu), nArg ? TRUE : FALSE);
}

BOOL CLauncherDlg::IsUpdateOffered() const
{
    return m_pMain && m_pMain->GetUpdateDecision() == UPDATE_DECISION_OFFERED;
}

HMENU CLauncherDlg::MakeTrayMenu()
{
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_LAUNCHER_MENU), (LPCSTR)RT_MENU);
    HMENU hMenu = LoadMenuA(hInst, MAKEINTRESOURCEA(IDR_LAUNCHER_MENU));
    if (!hMenu) return nullptr;
    HMENU hTray = GetSubMenu(hMenu, 1);
    RemoveMenu(hMenu, 1, MF_BYPOSITION);
    DestroyMenu(hMenu);
    if (hTray) CSystemTray::BuildTrayMenu(hTray, m_tray.m_bBarVisible, this);
    return hTray;
}

LRESULT CLauncherDlg::OnTraceMenu(WPARAM wParam, LPARAM lParam)
{
    if (!CBarTrace::IsFileEnabled()) return 0;
    HMENU hMenu = nullptr;
    if (wParam == 0) {
        const POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        hMenu = MakeBarMenu(pt, nullptr);
    } else {
        hMenu = MakeTrayMenu();
    }
    CString strLine = wParam == 0 ? "BarMenu " : "TrayMenu ";
    strLine += hMenu ? CBarTrace::DescribeMenu(hMenu) : CString("(none)");
    m_trace.Record(strLine);
    if (hMenu) DestroyMenu(hMenu);
    return 1;
}

// ---- Container reports ----------------------------------------------------------

BOOL CLauncherDlg::PostReport(ULONG_PTR nKind, BYTE* pBlock)
{
    PENDING_REPORT report = {nKind, pBlock};
    m_reports.push_back(report);
    if (PostMessage(WM_CONTAINER_REPORT, (WPARAM)nKind, (LPARAM)pBlock)) return TRUE;
    m_reports.pop_back();
    delete[] pBlock;
    return FALSE;
}

BYTE* CLauncherDlg::TakeReport(ULONG_PTR nKind, LPARAM lParam)
{
    for (size_t i = 0; i < m_reports.size(); ++i) {
        if ((LPARAM)m_reports[i].pBlock != lParam || m_reports[i].nKind != nKind) continue;
        BYTE* pBlock = m_reports[i].pBlock;
        m_reports.erase(m_reports.begin() + (std::ptrdiff_t)i);
        return pBlock;
    }
    return nullptr;
}

void CLauncherDlg::FreeReports()
{
    for (const PENDING_REPORT& report : m_reports) delete[] report.pBlock;
    m_reports.clear();
}

BOOL CLauncherDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pcds)
{
    CTellholdClient::Log("OnCopyData", kSource, __LINE__, "report", "", pcds ? (int)pcds->dwData : -1);
    if (m_bClosing || !pcds || !pcds->lpData || !m_pWidgetManager) return FALSE;
    // The cheap checks first; the sender's program only for a report of a
    // known kind and size.
    if (!AcceptContainerReport(pcds->dwData, pcds->cbData, TRUE, m_bClosing)) return FALSE;
    const HWND hSender = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!IsContainerWindow(hSender, m_pWidgetManager->GetAppDir())) return FALSE;

    const BOOL bName = pcds->dwData == CONTAINER_REPORT_CLOSE_NAME;
    const size_t nSize = bName ? CONTAINER_CLOSE_NAME_MAX : sizeof(RUNNING_WIDGET_INFO);
    if (pcds->dwData == CONTAINER_REPORT_STARTED) {
        // The registry later closes, shows and sends to the record's windows:
        // they must be the sending container's own.
        const RUNNING_WIDGET_INFO* pIn = static_cast<const RUNNING_WIDGET_INFO*>(pcds->lpData);
        const DWORD dwSender = ProcessOfWindow(hSender);
        if (ProcessOfWindow(WidgetWindowOf(*pIn)) != dwSender || ProcessOfWindow(ContainerWindowOf(*pIn)) != dwSender)
            return FALSE;
    }
    BYTE* pBlock = new (std::nothrow) BYTE[nSize]();
    if (!pBlock) return FALSE;
    if (bName) {
        // At most 1023 bytes: the block always ends in a zero.
        memcpy(pBlock, pcds->lpData, std::min<size_t>(pcds->cbData, nSize - 1));
    } else {
        memcpy(pBlock, pcds->lpData, nSize);
        reinterpret_cast<RUNNING_WIDGET_INFO*>(pBlock)->szWidgetName[RUNNING_WIDGET_NAME_SIZE - 1] = '\0';
        CTellholdClient::Log("OnCopyData", kSource, __LINE__, "record",
                             reinterpret_cast<RUNNING_WIDGET_INFO*>(pBlock)->szWidgetName,
                             reinterpret_cast<RUNNING_WIDGET_INFO*>(pBlock)->nWidgetID);
    }
    return PostReport(pcds->dwData, pBlock);
}

int CLauncherDlg::RunningCountOf(LPCSTR pszName) const
{
    return m_pWidgetManager ? m_pWidgetManager->CountByName(pszName) : -1;
}

int CLauncherDlg::CountReport(int nKind, LPCSTR pszName)
{
    // The strip counts the reports of the names it shows (an ended report
    // of an id nobody knows lowers it too); a name it does not show has
    // only the registry's count.
    const int nStrip = m_pWidgetStrip ? m_pWidgetStrip->SetPerchboxInfo(nKind, pszName) : -1;
    return nStrip >= 0 ? nStrip : RunningCountOf(pszName);
}

LRESULT CLauncherDlg::OnPerchbox(WPARAM wParam, LPARAM lParam)
{
    // The same number as a skinned button's click, and anyone may post it:
    // only a block this bar made and still holds is followed.
    BYTE* pBlock = TakeReport((ULONG_PTR)wParam, lParam);
    if (!pBlock) return 0;
    CTellholdClient::Log("OnPerchbox", kSource, __LINE__, "kind", "", (int)wParam);
    if (!m_pWidgetManager) {
        delete[] pBlock;
        return 0;
    }
    CString strName;
    int nCount = -1;
    switch (wParam) {
    case CONTAINER_REPORT_STARTED: {
        RUNNING_WIDGET_INFO* pInfo = new (std::nothrow) RUNNING_WIDGET_INFO;
        if (pInfo) memcpy(pInfo, pBlock, sizeof(*pInfo));
        delete[] pBlock;
        if (!pInfo) return 0;
        strName = pInfo->szWidgetName;
        m_pWidgetManager->Add(pInfo);
        nCount = CountReport(CONTAINER_REPORT_STARTED, strName);
        m_pWidgetManager->BroadcastLoginState(GetLoginStatus() != 0);
        if (strName.CompareNoCase(kXcmWidgetName) == 0) RequestXcmUsage();
        break;
    }
    case CONTAINER_REPORT_ENDED: {
        const RUNNING_WIDGET_INFO* pInfo = reinterpret_cast<const RUNNING_WIDGET_INFO*>(pBlock);
        strName = pInfo->szWidgetName;
        m_pWidgetManager->Remove(pInfo);
        delete[] pBlock;
        nCount = CountReport(CONTAINER_REPORT_ENDED, strName);
        break;
    }
    case CONTAINER_REPORT_CLOSE_NAME:
        CloseWidgetsByName(reinterpret_cast<LPCSTR>(pBlock));
        delete[] pBlock;
        break;
    default:
        delete[] pBlock;
        break;
    }
    if (!strName.IsEmpty() && nCount >= 0) m_pWidgetManager->NotifyWidgetCountToWidgets(m_hWnd, nCount, strName);
    return 0;
}

void CLauncherDlg::OnOpen()
{
    m_trace.Record("Open");
    if (!IsDocked() && m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd())
        m_pFloatingWnd->SetForegroundWindow();
    else
        SetForegroundWindow();
    ApplyBarMode(-1, FALSE);
    m_tray.m_bBarVisible = TRUE;
}

void CLauncherDlg::OnHideBar()
{
    if (m_pAppBar && m_pAppBar->IsRegistered()) m_pAppBar->Unregister();
    ShowWindow(SW_HIDE);
    if (m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd()) m_pFloatingWnd->ShowWindow(SW_HIDE);
    m_tray.m_bBarVisible = FALSE;
}

void CLauncherDlg::OnBarButton(UINT nID)
{
    switch (nID) {
    case IDC_BAR_MENU:
        m_bTrayMenu = FALSE;
        BuildPopupMenu();
        break;
    case IDC_BAR_XCM:
        StartConnectionManager();
        break;
    case IDC_BAR_XCM_WIDGET:
        OnXcmWidgetButton();
        break;
    case IDC_BAR_SHOW_WIDGETS:
        PostMessage(WM_COMMAND, IDM_LAUNCHER_SHOW_WIDGETS, 0);
        break;
    case IDC_BAR_HIDE_WIDGETS:
        PostMessage(WM_COMMAND, IDM_LAUNCHER_HIDE_WIDGETS, 0);
        break;
    case IDC_BAR_BROWSER:
        OnBrowserButton();
        break;
    case IDC_BAR_HIDE:
        OnHideBar();
        break;
    case IDC_BAR_PORTAL:
        CPortalPageOpener().Open();
        break;
    default:
        break;
    }
}

void CLauncherDlg::OnXcmWidgetButton()
{
    if (!m_pWidgetStrip || !m_pWidgetStrip->GetSafeHwnd()) return;
    const int nID = m_pWidgetStrip->GetButtonIdByName(kXcmWidgetName);
    // Not on the strip: nothing to start.
    if (nID < WIDGET_BUTTON_FIRST_ID || nID > WIDGET_BUTTON_LAST_ID) return;
    m_pWidgetStrip->PostMessage(WM_COMMAND, (WPARAM)nID, 0);
}

void CLauncherDlg::OnBrowserButton()
{
    CBrowserStarter::Start();
}

void CLauncherDlg::OnSettingsCommand()
{
    // The settings dialog is not part of this build yet, so nothing is
    // confirmed; once it is, its OK ends here.
    const INT_PTR nResult = IDCANCEL;
    if (nResult != IDOK) return;
    CConfirmedSettings::Apply(this, CLauncherSettings::Instance());
}

void CLauncherDlg::RequestXcmUsage()
{
    // Another connection-status widget wants the plan's usage: the floating
    // window takes the reply, so without it nobody would read one.
    CreateFloatingWnd();
    if (!m_pFloatingWnd || !m_pFloatingWnd->GetSafeHwnd()) return;
    const BOOL bStarted = CPortalClient().RequestXcmUsage(m_pFloatingWnd->GetSafeHwnd());
    CTellholdClient::Log("CFloatingWnd", kSource, __LINE__, "RequestXCM:%d", "", bStarted ? 1 : 0);
}

const CServiceList* CLauncherDlg::GetServiceList() const { return CServiceList::PeekInstance(); }

const CWidgetButtonList* CLauncherDlg::GetWidgetButtonList() const { return CWidgetButtonList::PeekInstance(); }

const CQuickRunList* CLauncherDlg::GetQuickRunList() const { return CQuickRunList::PeekInstance(); }

CWnd* CLauncherDlg::GetBackdropFloatingWnd() { return GetFloatingWnd(); }

CWnd* CLauncherDlg::RouteBackdropClick(int x, int y, int* pnItem)
{
    GetFloatingWnd();
    return CWidgetBackdropDlg::RouteClick(x, y, pnItem, m_pWidgetStrip, m_pFloatingWnd);
}

void CLauncherDlg::OnClose()
{
    // Closing the bar ends the launcher, as the exit command does.
    OnTrayCommand(IDM_LAUNCHER_EXIT);
}

// ---- Messages -----------------------------------------------------------------

BOOL CLauncherDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return CAppBarDlg::PreTranslateMessage(pMsg);
    switch (pMsg->message) {
    case WM_KEYDOWN:
        if (pMsg->wParam == VK_RETURN) return FALSE;
        if (pMsg->wParam == VK_ESCAPE) return TRUE;
        break;
    case WM_NCLBUTTONDOWN:
        SetFocus();
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: {
        // The bar and its own children only: a panel's buttons open their
        // item's context menu, and a panel hands on a click on its
        // background as the bar's own message.
        const BOOL bBarOrChild = pMsg->hwnd == m_hWnd || ::GetParent(pMsg->hwnd) == m_hWnd;
        const int nCtrl = ::GetDlgCtrlID(pMsg->hwnd);
        const BOOL bOwnButton = pMsg->hwnd != m_hWnd && (nCtrl == IDC_BAR_MENU || nCtrl == IDC_BAR_XCM_WIDGET ||
                                                         nCtrl == IDC_BAR_XCM || nCtrl == IDC_BAR_PORTAL);
        if (bBarOrChild && !bOwnButton) {
            m_bTrayMenu = FALSE;
            BuildPopupMenu();
        }
        break;
    }
    default:
        break;
    }
    return CAppBarDlg::PreTranslateMessage(pMsg);
}

BOOL CLauncherDlg::IsNoDragPoint(CPoint point) const
{
    const RECT& rc = IsHorizontal() ? kNoDragHorz : kNoDragVert;
    return PtInRect(&rc, point);
}

void CLauncherDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsDocked())
        CAppBarDlg::OnMouseMove(nFlags, point);
    else
        Default();
}

void CLauncherDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsDocked() && !IsNoDragPoint(point))
        CAppBarDlg::OnLButtonDown(nFlags, point);
    else
        Default();
}

void CLauncherDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsDocked())
        CAppBarDlg::OnLButtonUp(nFlags, point);
    else
        Default();
}

void CLauncherDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (IsDocked())
        CAppBarDlg::OnActivate(nState, pWndOther, bMinimized);
    else
        Default();
}

void CLauncherDlg::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    if (IsDocked())
        CAppBarDlg::OnActivateApp(bActive, dwThreadID);
    else
        Default();
}

LRESULT CLauncherDlg::OnNcHitTest(CPoint point)
{
    const DWORD dwFloat = m_nBarMode & BAR_FLOAT_MASK;
    if (!IsDocked() && (dwFloat == BAR_FLOAT_HORZ || dwFloat == BAR_FLOAT_VERT)) {
        CPoint pt = point;
        ScreenToClient(&pt);
        CRect rc;
        GetClientRect(&rc);
        if (dwFloat == BAR_FLOAT_HORZ) return pt.x >= rc.right - 3 ? HTRIGHT : HTCAPTION;
        return pt.y >= rc.bottom - 3 ? HTBOTTOM : HTCAPTION;
    }
    if (IsDocked()) return CAppBarDlg::OnNcHitTest(point);
    return CHDialog::OnNcHitTest(point);
}

void CLauncherDlg::OnSize(UINT nType, int cx, int cy)
{
    CAppBarDlg::OnSize(nType, cx, cy);
    // The service panel follows the bar's size while the other panels are missing.
    if (m_pMenuButton && (m_pQuickRunPanel || m_pServicePanel)) ApplyLayout();
}

void CLauncherDlg::OnSizing(UINT fwSide, LPRECT pRect)
{
    CAppBarDlg::OnSizing(fwSide, pRect);
    if (IsHorizontal()) {
        if (pRect->right - pRect->left < BAR_MIN_LENGTH) pRect->right = pRect->left + BAR_MIN_LENGTH;
    } else if (pRect->bottom - pRect->top < BAR_MIN_LENGTH) {
        pRect->bottom = pRect->top + BAR_MIN_LENGTH;
    }
}

void CLauncherDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ID_BAR_START_TIMER) {
        CLauncherSettings* pSettings = CLauncherSettings::Instance();
        if (pSettings && pSettings->m_bHide) PostMessage(WM_COMMAND, IDC_BAR_HIDE, 0);
        KillTimer(ID_BAR_START_TIMER);
    }
    if (nIDEvent == kFloatingLaterTimer) {
        CreateFloatingWnd();
        return;
    }
    CAppBarDlg::OnTimer(nIDEvent);
}

void CLauncherDlg::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    // Docking changes the work area, which announces itself with this very
    // message: dock again only when the bar's rectangle would change.
    if (IsDocked() && m_pAppBar && IsWindowVisible()) {
        RECT rcNow = m_pAppBar->GetBarRect();
        RECT rcWould = {};
        if (m_pAppBar->ProposeDock((UINT)(GetEdgeIndex(TRUE) - 1), &rcWould) && !EqualRect(&rcNow, &rcWould))
            ApplyBarMode(-1, FALSE);
    }
    // The panel decides itself whether the screen is low; on a low screen
    // the floating window leaves some service rows out.
    if (m_pServicePanel && m_pServicePanel->GetSafeHwnd()) m_pServicePanel->OnHostSettingChange();
    if (GetSystemMetrics(SM_CYSCREEN) < SERVICE_LOW_SCREEN && m_pFloatingWnd && m_pFloatingWnd->GetSafeHwnd())
        m_pFloatingWnd->Compose();
    CAppBarDlg::OnSettingChange(uFlags, lpszSection);
}
