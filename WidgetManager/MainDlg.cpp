#include "MainDlg.h"

#include <mbstring.h>
#include <string.h>

#include <new>

#include <wininet.h>

#include "LauncherSettings.h"
#include "LoginDlg.h"
#include "PopupMessageDlg.h"
#include "PortalClient.h"
#include "StandInBar.h"
#include "Pictova.h"
#include "BitmapToRegion.h"
#include "TellholdClient.h"
#include "XCSMManager.h"
#include "XCSMRelay.h"

#ifndef WM_HTTP_COMPLETE
#define WM_HTTP_COMPLETE (WM_APP + 1)
#endif

namespace {

const UINT s_nVersionMessage = RegisterWindowMessageA(UPDATER_VERSION_MESSAGE);

const char kLauncherEvent[] = "LAUNCHER_EVENT";
const char kVersionEvent[] = "LAUNCHER_VERSION_EVENT";
const char kLoginEvent[] = LOGIN_EVENT_NAME;
const char kCaption[] = LAUNCHER_CAPTION;
const char kUpdateCaption[] = LAUNCHER_UPDATE_CAPTION;
const char kUpdateStartupText[] = "Tarvo NAVREL Launcher가 서비스 개선을\n 위한 업그레이드를 진행합니다.";
const char kUpdateOfferedText[] = "Tarvo NAVREL Launcher가\n 업데이트 되었습니다.";

// Deleted at shut-down; they belong to the installation, not to the launcher.
const char* const kAuxiliaryPrograms[] = {
    "C:\\Program Files\\Tarvo Navrel\\NAVREL Launcher\\XCSMLocalUpdate.exe",
    "C:\\Program Files\\Tarvo-Navrel\\NAVREL Launcher\\XCSMLocalUpdate.exe",
    "C:\\Program Files\\Tarvo Navrel\\NAVREL Launcher\\Wipecart.exe",
    "C:\\Program Files\\Tarvo-Navrel\\Navrel Launcher\\Wipecart.exe",
};

const int kShapeImage = 1191;
const int kLogoImage = 1212;

HWND FindManager()
{
    return FindWindowA(XCSM_WINDOW_CLASS, nullptr);
}

CString ModuleFolder()
{
    char path[1024] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path) - 1);
    if (n == 0 || n >= sizeof(path) - 1) return CString();
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    return CString(path);
}

// Owns a GDI object selected into a DC and puts the old one back.
class CKeepSelected {
public:
    CKeepSelected(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(hObject ? SelectObject(hDC, hObject) : nullptr) {}
    ~CKeepSelected()
    {
        if (m_hOld) SelectObject(m_hDC, m_hOld);
    }
    CKeepSelected(const CKeepSelected&) = delete;
    CKeepSelected& operator=(const CKeepSelected&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

}  // namespace

void SetNamedEvent(LPCSTR pszName)
{
    HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, pszName);
    if (!hEvent) return;
    SetEvent(hEvent);
    CloseHandle(hEvent);
}

BEGIN_MESSAGE_MAP(CMainDlg, CHDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
    ON_COMMAND(ID_START_LAUNCHER, OnStartLauncher)
    ON_MESSAGE(WM_REQUEST_LOGIN, OnRequestLogin)
    ON_MESSAGE(WM_START_LOGIN_THREAD, OnStartLoginThread)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestCaption)
    ON_MESSAGE(WM_COPYDATA, OnXcsmCopyData)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_HTTP_COMPLETE, OnLoginResponse)
    ON_REGISTERED_MESSAGE(s_nVersionMessage, OnProcessRegisterMessage)
    ON_MESSAGE(WM_XCSM_EVENT, OnXcsmEvent)
END_MESSAGE_MAP()

CMainDlg::CMainDlg(CWnd* pParent)
    : CHDialog(IDD, pParent),
      m_pXcsm(nullptr),
      m_nUpdateDecision(UPDATE_DECISION_NONE),
      m_bStartupCheck(FALSE),
      m_bStartupLogin(FALSE),
      m_bLoginRequired(FALSE),
      m_hIcon(nullptr),
      m_pBar(nullptr),
      m_bClosing(FALSE),
      m_bLoginDialogOpen(FALSE),
      m_pRelay(nullptr),
      m_pUpdate(nullptr),
      m_pfnCreateBar(CStandInBar::Create),
      m_pfnOnline(nullptr),
      m_bComInitialized(FALSE),
      m_hLoginThread(nullptr),
      m_hLoginStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_bLoginAttempt(FALSE),
      m_dwLoginAttemptStart(0)
{
    m_strCmdLine = GetCommandLineA();
    m_strAppDir = ModuleFolder();
}

CMainDlg::~CMainDlg()
{
    JoinCleanupThread();
    StopLoginThread();
    delete m_pUpdate;
    m_pUpdate = nullptr;
    delete m_pXcsm;
    m_pXcsm = nullptr;
    delete m_pRelay;
    m_pRelay = nullptr;
    if (m_pBar) {
        m_pBar->DestroyBar();
        delete m_pBar;
        m_pBar = nullptr;
    }
    if (m_hLoginStop) CloseHandle(m_hLoginStop);
}

void CMainDlg::Log(int nLine, LPCSTR pszTag, int nNumber)
{
    CTellholdClient::Log("WidgetManager", "WidgetManager\\MainDlg", nLine, pszTag, "", nNumber);
}

BOOL CMainDlg::IsOnline() const
{
    if (m_pfnOnline) return m_pfnOnline();
    DWORD dwFlags = 0;
    return InternetGetConnectedState(&dwFlags, 0);
}

BOOL CMainDlg::HasBarWindow() const
{
    return m_pBar && m_pBar->GetBarHwnd() && ::IsWindow(m_pBar->GetBarHwnd());
}

void CMainDlg::OnOK()
{
    // The window is never shown: Enter or a stray IDOK must not end it.
}

void CMainDlg::OnCancel()
{
    // Nor Escape, nor WM_CLOSE from outside: the launcher ends through its bar.
}

BOOL CMainDlg::OnInitDialog()
{
    CHDialog::OnInitDialog();

    RunCleanupProgram();

    HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE);
    char szAbout[256] = {};
    if (hSysMenu && WclLoadString(IDS_ABOUTBOX, szAbout, sizeof(szAbout)) > 0) {
        AppendMenuA(hSysMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(hSysMenu, MF_STRING, IDM_ABOUTBOX, szAbout);
    }

    HINSTANCE hIconModule = AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_MAINFRAME), (LPCSTR)RT_GROUP_ICON);
    m_hIcon = LoadIconA(hIconModule ? hIconModule : AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_bComInitialized = SUCCEEDED(CoInitialize(nullptr));
    SetWindowText(MAIN_DLG_TITLE);
    ModifyStyleEx(WS_EX_APPWINDOW, 0);

    m_pXcsm = new (std::nothrow) CXCSMManager(m_hWnd);
    m_pRelay = new (std::nothrow) CXCSMRelay(m_hWnd);

    ApplyShape();

    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) {
        pSettings->MigrateShortcuts();
        pSettings->Load();
        CLauncherSettings::MigrateAppEntries();
    }

    // A running updater holds its gate; the file can be replaced only after it.
    if (CUpdateCheck::WaitForUpdaterGate(UPDATER_GATE_TIMEOUT_MS)) {
        CUpdateCheck::ReplaceUpdater(m_strAppDir);
    } else {
        Log(__LINE__, "VERSION_ALIVE_dlfgs - timed out", 0);
    }

    m_pUpdate = new (std::nothrow) CUpdateCheck(m_hWnd, m_strAppDir, ID_START_LAUNCHER);
    if (m_pUpdate && m_pfnOnline) m_pUpdate->SetOnlineCheck(m_pfnOnline);

    LPCSTR pszCmd = m_strCmdLine;
    if (strstr(pszCmd, "res:-1") || strstr(pszCmd, "res:1") || strstr(pszCmd, "res:0")) {
        g_bUpdateCheckStarted = TRUE;
        PostMessage(WM_COMMAND, ID_START_LAUNCHER, 0);
    } else {
        m_bStartupCheck = TRUE;
        if (!CheckAndStartUpdate(1)) PostMessage(WM_COMMAND, ID_START_LAUNCHER, 0);
    }
    return TRUE;
}

// Creating a process costs the calling thread tens of milliseconds under
// load, and nothing waits for the clean-up program or its result; so it is
// started from a thread of its own and the bar does not wait for it.
void CMainDlg::RunCleanupProgram()
{
    m_cleanupThread.Reset(CreateThread(nullptr, 0, ProcCleanupThread, nullptr, 0, nullptr));
    if (!m_cleanupThread.IsValid()) StartCleanupProgram();
}

DWORD WINAPI CMainDlg::ProcCleanupThread(LPVOID)
{
    StartCleanupProgram();
    return 0;
}

void CMainDlg::JoinCleanupThread()
{
    if (!m_cleanupThread.IsValid()) return;
    WaitForSingleObject(m_cleanupThread.Get(), INFINITE);
    m_cleanupThread.Reset();
}

void CMainDlg::StartCleanupProgram()
{
    char szCmd[MAX_PATH + 3];
    wsprintfA(szCmd, "\"%s\"", WIPECART_PATH);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof(pi));
    if (CreateProcessA(WIPECART_PATH, szCmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void CMainDlg::ApplyShape()
{
    HBITMAP hBitmap = LoadImageResource(kShapeImage);
    if (!hBitmap) return;
    BITMAP bm;
    if (GetObjectA(hBitmap, sizeof(bm), &bm)) {
        SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        HRGN hRgn = BitmapToRegion(hBitmap, RGB(255, 0, 255));
        if (hRgn && !SetWindowRgn(hRgn, TRUE)) DeleteObject(hRgn);
    }
    DeleteObject(hBitmap);
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        // The about box joins with the guide dialogs.
        Log(__LINE__, "IDM_ABOUTBOX", 0);
        return;
    }
    CHDialog::OnSysCommand(nID, lParam);
}

void CMainDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    if (!hDC) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (IsIconic()) {
        int cx = GetSystemMetrics(SM_CXICON);
        int cy = GetSystemMetrics(SM_CYICON);
        DrawIcon(hDC, (rc.right - cx + 1) / 2, (rc.bottom - cy + 1) / 2, m_hIcon);
        ::EndPaint(m_hWnd, &ps);
        return;
    }
    HDC hMem = CreateCompatibleDC(hDC);
    HBITMAP hBuffer = hMem ? CreateCompatibleBitmap(hDC, rc.right, rc.bottom) : nullptr;
    if (hMem && hBuffer) {
        CKeepSelected keepBuffer(hMem, hBuffer);
        FillRect(hMem, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
        HBITMAP hBack = LoadImageResource(kShapeImage);
        DrawImageWithHBITMAP(hMem, hBack, CRect(rc), PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
        if (hBack) DeleteObject(hBack);
        HBITMAP hLogo = LoadImageResource(kLogoImage);
        DrawImageWithHBITMAP(hMem, hLogo, CRect(9, 34, 82, 107), PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
        if (hLogo) DeleteObject(hLogo);
        HFONT hFont = CreateFontA(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "굴림");
        {
            CKeepSelected keepFont(hMem, hFont);
            SetBkMode(hMem, TRANSPARENT);
            SetTextColor(hMem, RGB(0, 0, 0));
            RECT rcTitle = {8, 7, 150, 30};
            DrawTextA(hMem, kCaption, -1, &rcTitle, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (hFont) DeleteObject(hFont);
        BitBlt(hDC, 0, 0, rc.right, rc.bottom, hMem, 0, 0, SRCCOPY);
    }
    if (hBuffer) DeleteObject(hBuffer);
    if (hMem) DeleteDC(hMem);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CMainDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return (LRESULT)m_hIcon;
}

LRESULT CMainDlg::OnNcHitTestCaption(WPARAM, LPARAM)
{
    return HTCAPTION;
}

BOOL CMainDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    return TRUE;
}

void CMainDlg::OnStartLauncher()
{
    ShowWindow(SW_HIDE);
    HCURSOR hOld = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (m_pBar) {
        ::SetCursor(hOld);
        return;
    }
    m_pBar = m_pfnCreateBar ? m_pfnCreateBar() : nullptr;
    if (!m_pBar || !m_pBar->CreateBar()) {
        delete m_pBar;
        m_pBar = nullptr;
        ::SetCursor(hOld);
        return;
    }
    m_pBar->SetBarMode(-1, FALSE);
    m_pBar->SetLoginState(g_bLoggedIn, TRUE);

    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) {
        pSettings->Load();
        // The first-run guide joins with the guide dialogs.
        if (pSettings->m_bFirst) Log(__LINE__, "First", (int)pSettings->m_bFirst);
    }

    m_bStartupLogin = TRUE;
    if (ProbeExecutingWidgets(1)) {
        StartLogin(TRUE);
    } else {
        StartLogin(FALSE);
        m_bStartupLogin = FALSE;
    }
    ::SetCursor(hOld);
}

BOOL CMainDlg::DestroyWindow()
{
    m_bClosing = TRUE;

    HANDLE hVersion = OpenEventA(EVENT_MODIFY_STATE, FALSE, kVersionEvent);
    if (hVersion) {
        SetEvent(hVersion);
        CloseHandle(hVersion);
    }

    // The worker threads use the client and post to this window: both end first.
    delete m_pUpdate;
    m_pUpdate = nullptr;
    StopLoginThread();

    if (m_pXcsm) {
        HWND hManager = FindManager();
        if (hManager) m_pXcsm->XCSM_UnRegisterApp(hManager);
        delete m_pXcsm;
        m_pXcsm = nullptr;
    }
    if (m_pBar) {
        m_pBar->DestroyBar();
        delete m_pBar;
        m_pBar = nullptr;
    }
    if (m_bComInitialized) {
        CoUninitialize();
        m_bComInitialized = FALSE;
    }
    JoinCleanupThread();
    for (LPCSTR pszPath : kAuxiliaryPrograms) DeleteFileA(pszPath);
    return CHDialog::DestroyWindow();
}

const char* CMainDlg::GetXcsmNetworkErrorText() const
{
    return m_pXcsm ? m_pXcsm->m_szNetworkError : "";
}

LRESULT CMainDlg::OnXcsmCopyData(WPARAM wParam, LPARAM lParam)
{
    if (m_pRelay) m_pRelay->OnCopyData((HWND)wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam), m_bClosing);
    return TRUE;
}

LRESULT CMainDlg::OnXcsmEvent(WPARAM wParam, LPARAM lParam)
{
    CString strTag;
    switch ((int)wParam) {
    case XCSM_EVENT_DATA:
        CXCSMRelay::OnDataEvent(m_pXcsm, lParam);
        break;
    case XCSM_EVENT_RSSI:
        strTag.Format("CHANGE_RSSI:%d", (int)lParam);
        Log(__LINE__, strTag, (int)lParam);
        if (m_pXcsm && HasBarWindow()) m_pBar->SetRssiLevel(m_pXcsm->m_nRSSI, TRUE);
        break;
    case XCSM_EVENT_NETWORK:
    case XCSM_EVENT_NETWORK_CHANGED:
        strTag.Format("CHANGE_NETWORKSTATE:%d", (int)lParam);
        Log(__LINE__, strTag, (int)lParam);
        OnNetworkEvent(lParam);
        break;
    case XCSM_EVENT_AUTH:
        strTag.Format("CHANGE_AUTH:%d", (int)lParam);
        Log(__LINE__, strTag, (int)lParam);
        OnAuthEvent(lParam);
        break;
    case XCSM_EVENT_NETCHANGE:
        strTag.Format("REQUEST_CHANGE_NETWORKSTATE:%d", (int)lParam);
        Log(__LINE__, strTag, (int)lParam);
        OnNetChangeEvent(lParam);
        break;
    case XCSM_EVENT_TICKCOUNT:
        if (m_pBar) m_pBar->SetNetworkState((DWORD)lParam);
        break;
    case XCSM_EVENT_REREGISTER:
        OnReregisterEvent();
        break;
    default:
        // Kind 4 is a text sent during the client's call; 8 and others are not ours.
        break;
    }
    return 0;
}

void CMainDlg::OnNetworkEvent(LPARAM lParam)
{
    if (lParam != 0) {
        HWND hManager = FindManager();
        if (!hManager || !m_pXcsm) return;
        m_pXcsm->XCSM_RequestTickCount(hManager);
        m_pXcsm->XCSM_RequestRSSI(hManager);
        if (m_bLoginRequired) {
            m_pXcsm->XCSM_RequestAuth(hManager);
        } else if (!g_bLoggedIn && ProbeExecutingWidgets(2) > 0) {
            m_bLoginRequired = TRUE;
            m_pXcsm->XCSM_RequestAuth(hManager);
        }
        return;
    }
    HWND hManager = FindManager();
    if (m_pXcsm && hManager) m_pXcsm->XCSM_RequestRSSI(hManager);
    PostMessage(WM_XCSM_EVENT, XCSM_EVENT_TICKCOUNT, 0);
    Logout();
    if (m_bLoginRequired && m_pXcsm) {
        hManager = FindManager();
        if (hManager) m_pXcsm->XCSM_ChangeNetworkState(hManager);
    }
}

void CMainDlg::OnAuthEvent(LPARAM lParam)
{
    switch ((int)lParam) {
    case -1:
        EndLoginAttempt();
        m_bStartupLogin = FALSE;
        m_bLoginDialogOpen = FALSE;
        break;
    case 1:
        if (!m_bLoginRequired) break;
        ClearLoginState();
        if (m_pBar) m_pBar->SetLoginState(0, FALSE);
        PostMessage(WM_REQUEST_LOGIN, 0, 1);
        m_bLoginRequired = FALSE;
        break;
    case 2:
        ClearLoginState();
        if (m_pBar) m_pBar->SetLoginState(0, FALSE);
        m_bLoginRequired = FALSE;
        EndLoginAttempt();
        break;
    default:
        break;
    }
}

void CMainDlg::OnNetChangeEvent(LPARAM lParam)
{
    if (lParam != 0) return;
    if (m_pBar && m_pXcsm) m_pBar->SetStatusText(GetXcsmNetworkErrorText());
    m_bLoginRequired = FALSE;
    DisplayLoginWindow();
}

void CMainDlg::OnReregisterEvent()
{
    m_bLoginRequired = FALSE;
    m_bStartupLogin = FALSE;
    HWND hManager = FindManager();
    if (!hManager || !m_pXcsm) return;
    m_pXcsm->XCSM_RegisterApp(hManager);
    m_pXcsm->XCSM_RequestNetworkState(hManager);
    m_pXcsm->XCSM_RequestRSSI(hManager);
}

void CMainDlg::ClearLoginState()
{
    ClearPortalLogin();
}

// Self-update ---------------------------------------------------------------

BOOL CMainDlg::CheckAndStartUpdate(int nMode)
{
    m_bStartupCheck = nMode;
    if (!m_pUpdate) {
        g_bUpdateCheckStarted = FALSE;
        return FALSE;
    }
    return m_pUpdate->CheckAndStartUpdate(nMode);
}

BOOL CMainDlg::VersionUpdate(int nMode)
{
    if (m_pUpdate) m_pUpdate->VersionUpdate(nMode);
    return TRUE;
}

int CMainDlg::GetUpdateDecision() const
{
    return m_nUpdateDecision;
}

LRESULT CMainDlg::OnProcessRegisterMessage(WPARAM wParam, LPARAM lParam)
{
    int nCode = (int)wParam;
    CString strTag;
    strTag.Format("WParam : %d", nCode);
    CTellholdClient::Log("OnProcessRegisterMessage", "WidgetManager\\MainDlg", __LINE__, strTag, "", nCode);
    if (!m_pUpdate || !m_pUpdate->IsAnswerExpected()) return 0;
    switch (nCode) {
    case 0:
        m_pUpdate->CompleteAnswer(UPDATE_DECISION_NONE);
        PostQuitMessage(0);
        break;
    case -1:
    case -2:
    case -3:
    case -4:
        m_pUpdate->CompleteAnswer(UPDATE_DECISION_NONE);
        break;
    case -5:
        m_pUpdate->CompleteAnswer((int)lParam);
        break;
    default:
        if (m_pUpdate->IsStartupCheck()) {
            // The check's thread waits for the user, however long the message stays up.
            m_pUpdate->BeginAnswer();
            ShowMessageBox(kUpdateCaption, kUpdateStartupText);
            if (m_pUpdate) m_pUpdate->CompleteAnswer(UPDATE_DECISION_NOW);
        } else {
            ShowTrayNotifier(kUpdateCaption, kUpdateOfferedText, 7, TRUE, TRUE, 0, POPUP_LINK_POST_UPDATE,
                             HasBarWindow() ? m_pBar->GetBarHwnd() : nullptr);
            m_pUpdate->CompleteAnswer(UPDATE_DECISION_OFFERED);
        }
        break;
    }
    if (m_pUpdate) m_nUpdateDecision = m_pUpdate->GetDecision();
    return 0;
}

// Login flow ----------------------------------------------------------------

namespace {

// The flow's own lines, with a number filled into the tag where it has a
// place for one. Never an id, a password or a cookie.
void LogLogin(int nLine, LPCSTR pszTag, int nNumber)
{
    CString strTag;
    if (strstr(pszTag, "%d")) {
        strTag.Format(pszTag, nNumber);
    } else {
        strTag = pszTag;
    }
    CTellholdClient::Log("MainDlg", "WidgetManager\\MainDlg", nLine, strTag, "", nNumber);
}

}  // namespace

void CMainDlg::BeginLoginAttempt()
{
    // A set left over from an earlier attempt, which nobody waited for, must
    // not end this one before it started.
    HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, kLoginEvent);
    if (hEvent) {
        ResetEvent(hEvent);
        CloseHandle(hEvent);
    }
    m_bLoginAttempt = TRUE;
    m_dwLoginAttemptStart = GetTickCount();
}

// Every end of an attempt comes here, before anything modal is shown, so a
// waiting widget start goes on at once.
void CMainDlg::EndLoginAttempt()
{
    m_bLoginAttempt = FALSE;
    SetNamedEvent(kLoginEvent);
}

BOOL CMainDlg::StartLogin(BOOL bRequired)
{
    if (m_bLoginAttempt && GetTickCount() - m_dwLoginAttemptStart < LOGIN_ATTEMPT_LIMIT_MS) {
        // Joins the running attempt; its end sets the event for both.
        if (bRequired) m_bLoginRequired = TRUE;
        LogLogin(__LINE__, "StartLogin: joins the running attempt", bRequired);
        return TRUE;
    }
    m_bLoginAttempt = FALSE;
    if (!bRequired && !IsOnline()) {
        EndLoginAttempt();
        const BOOL bQuiet = m_bStartupLogin;
        m_bStartupLogin = FALSE;
        m_bLoginRequired = FALSE;
        PostMessage(WM_START_LOGIN_THREAD, 0, 0);
        if (!bQuiet) {
            char szText[256] = {};
            WclLoadString(IDS_CONNECT_FAILED, szText, sizeof(szText));
            ShowMessageBox(kCaption, szText);
        }
        return FALSE;
    }
    if (bRequired) BeginLoginAttempt();
    m_bLoginRequired = bRequired;
    PostMessage(WM_START_LOGIN_THREAD, 0, 0);
    return TRUE;
}

LRESULT CMainDlg::OnStartLoginThread(WPARAM, LPARAM)
{
    if (m_bClosing) return 0;
    if (!m_pXcsm) m_pXcsm = new (std::nothrow) CXCSMManager(m_hWnd);
    if (m_hLoginThread) {
        // One registration at a time: a running one reads m_bLoginRequired
        // when it ends, so a later request is served by it.
        if (WaitForSingleObject(m_hLoginThread, 0) == WAIT_TIMEOUT) return 0;
        CloseHandle(m_hLoginThread);
        m_hLoginThread = nullptr;
    }
    if (m_hLoginStop) ResetEvent(m_hLoginStop);
    m_hLoginThread = CreateThread(nullptr, 0, ProcLoginThread, this, 0, nullptr);
    if (!m_hLoginThread && m_bLoginRequired) PostMessage(WM_REQUEST_LOGIN, 0, 0);
    return 0;
}

DWORD WINAPI CMainDlg::ProcLoginThread(LPVOID pParam)
{
    return static_cast<CMainDlg*>(pParam)->RunLoginThread();
}

DWORD CMainDlg::RunLoginThread()
{
    HWND hManager = nullptr;
    HANDLE hEvent = nullptr;
    if (m_pXcsm) {
        hManager = FindManager();
        hEvent = OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, kLauncherEvent);
        if (hEvent) ResetEvent(hEvent);
    }
    BOOL bRegistered = FALSE;
    BOOL bStopping = FALSE;
    if (m_pXcsm && hManager) {
        DWORD dwSent = GetTickCount();
        m_pXcsm->XCSM_RegisterApp(hManager);
        CTellholdClient::Log("MainDlg", "WidgetManager\\MainDlg", __LINE__, "등록 요청후 Waiting...", "", 0);
        DWORD dwElapsed = GetTickCount() - dwSent;
        DWORD dwLeft = dwElapsed < LOGIN_REGISTER_TIMEOUT_MS ? LOGIN_REGISTER_TIMEOUT_MS - dwElapsed : 0;
        if (hEvent) {
            HANDLE handles[2] = {hEvent, m_hLoginStop};
            DWORD dwWait = WaitForMultipleObjects(m_hLoginStop ? 2 : 1, handles, FALSE, dwLeft);
            if (dwWait == WAIT_OBJECT_0 + 1) {
                bStopping = TRUE;
            } else if (dwWait == WAIT_OBJECT_0 && (m_pXcsm->m_dwState & XCSM_STATE_REGISTERED)) {
                m_pXcsm->XCSM_RequestNetworkState(hManager);
                m_pXcsm->XCSM_RequestRSSI(hManager);
                bRegistered = TRUE;
            }
        }
    }
    if (!bRegistered && !bStopping && m_bLoginRequired) ::PostMessageA(m_hWnd, WM_REQUEST_LOGIN, 0, 0);
    if (hEvent) {
        SetEvent(hEvent);
        CloseHandle(hEvent);
    }
    CTellholdClient::Log("MainDlg", "WidgetManager\\MainDlg", __LINE__, "ExitThread", "", 0);
    return 0;
}

void CMainDlg::StopLoginThread()
{
    if (!m_hLoginThread) return;
    if (m_hLoginStop) SetEvent(m_hLoginStop);
    // Bounded: the thread's only other wait is a request to the manager,
    // which the client bounds itself.
    WaitForSingleObject(m_hLoginThread, INFINITE);
    CloseHandle(m_hLoginThread);
    m_hLoginThread = nullptr;
}

LRESULT CMainDlg::OnRequestLogin(WPARAM, LPARAM lParam)
{
    if (m_bClosing) return 0;
    if (lParam != 0 && m_pXcsm && m_pXcsm->m_szMCookie[0]) {
        CPortalClient client;
        if (!client.RequestCookieLogin(m_hWnd, PORTAL_COOKIE_ACCOUNT, "", m_pXcsm->m_szMCookie)) {
            // No reply will come to end the attempt.
            LogLogin(__LINE__, "RequestCookieLogin: not sent", 0);
            m_bStartupLogin = FALSE;
            EndLoginAttempt();
        }
        return 0;
    }
    DisplayLoginWindow();
    return 0;
}

BOOL CMainDlg::SendLogin(LPCSTR pszId, LPCSTR pszPassword)
{
    CPortalClient client;
    if (client.RequestLogin(m_hWnd, pszId, pszPassword)) return TRUE;
    LogLogin(__LINE__, "RequestLogin: not sent", 0);
    m_bStartupLogin = FALSE;
    EndLoginAttempt();
    return FALSE;
}

int CMainDlg::DisplayLoginWindow()
{
    LogLogin(__LINE__, "DisplayLoginWindow-1", 0);
    // The widget buttons must react while the login window is up.
    if (m_pBar) m_pBar->SetStripStarting(FALSE);
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) pSettings->Load();
    if (!pSettings || pSettings->m_bOnlyNavrel) {
        // Without the manager's cookie there is no login in this mode; the
        // attempt still ends, so a waiting widget start does not wait for nothing.
        m_bStartupLogin = FALSE;
        Logout();
        EndLoginAttempt();
        return 0;
    }
    if (pSettings->m_bAutoLogin && pSettings->m_szId[0] && pSettings->m_szPassword[0]) {
        SendLogin(pSettings->m_szId, pSettings->m_szPassword);
        return 1;
    }
    LogLogin(__LINE__, "DisplayLoginWindow:%d", m_bLoginDialogOpen);
    if (m_bLoginDialogOpen) {
        SetNamedEvent(kLoginEvent);
        return 1;
    }
    m_bLoginDialogOpen = TRUE;
    {
        CLoginDlg dlg(this);
        LogLogin(__LINE__, "CLoginDlg dlg(this);:%d", m_bLoginDialogOpen);
        const INT_PTR nResult = dlg.DoModal();
        LogLogin(__LINE__, "DisplayLoginWindow-2", (int)nResult);
        if (nResult == IDOK && !dlg.m_strId.IsEmpty() && !dlg.m_strPassword.IsEmpty()) {
            SendLogin(dlg.m_strId, dlg.m_strPassword);
        } else {
            m_bStartupLogin = FALSE;
            EndLoginAttempt();
        }
    }
    m_bLoginDialogOpen = FALSE;
    LogLogin(__LINE__, "DisplayLoginWindow:%d - 3", m_bLoginDialogOpen);
    return 0;
}

LRESULT CMainDlg::OnLoginResponse(WPARAM wParam, LPARAM lParam)
{
    CString strFailure;
    char szConnectFailed[256] = {};
    WclLoadString(IDS_CONNECT_FAILED, szConnectFailed, sizeof(szConnectFailed));
    if (wParam != 0 && lParam != 0) {
        CString strId;
        CString strText;
        CPortalClient client;
        if (client.ReadLoginReply(reinterpret_cast<char*>(lParam), (int)wParam, strId, strText)) {
            RecordPortalLogin(strId);
        } else {
            ClearPortalLogin();
            strFailure = strText.IsEmpty() ? CString(szConnectFailed) : strText;
        }
    } else {
        // A transport failure: lParam is the error code, nothing to free.
        strFailure = szConnectFailed;
    }
    ShowWindow(SW_HIDE);
    const BOOL bStartup = m_bStartupLogin;
    m_bStartupLogin = FALSE;
    if (m_pBar) m_pBar->SetLoginState(g_bLoggedIn, bStartup);
    EndLoginAttempt();
    if (!strFailure.IsEmpty() && !g_bLoggedIn) ShowMessageBox(kCaption, strFailure);
    return 0;
}

void CMainDlg::Logout()
{
    ClearPortalLogin();
    if (m_pXcsm) {
        m_pXcsm->ClearAuthInfo();
        if (m_pBar) m_pBar->SetLoginState(FALSE, FALSE);
    }
}

void CMainDlg::GetLoginStatus(CString& strId, int& nStatus)
{
    strId = GetPortalUserId();
    nStatus = 0;
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (!pSettings || !g_bLoggedIn || strId.IsEmpty()) return;
    CMainDlg* pMain = dynamic_cast<CMainDlg*>(AfxGetMainWnd());
    const BOOL bAuthenticated =
        pMain && pMain->m_pXcsm && (pMain->m_pXcsm->m_dwState & XCSM_STATE_AUTHENTICATED) != 0;
    if (pSettings->m_bOnlyNavrel) {
        nStatus = bAuthenticated ? 1 : 0;
    } else {
        nStatus = bAuthenticated ? 1 : 2;
    }
}

int CMainDlg::ProbeExecutingWidgets(int nMode)
{
    if (nMode != 1) {
        // Mode 2 counts the running widgets that need a login; the
        // running-widget registry joins with the bar's panels.
        return 0;
    }
    CString strPattern;
    strPattern.Format("%sExecutingWidgets\\*.*", (LPCSTR)m_strAppDir);
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return 0;
    static const char* const kConnectionWidgets[] = {"XCM위젯", "날씨위젯", "X-Media위젯"};
    int nFound = 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        for (LPCSTR pszName : kConnectionWidgets) {
            if (_mbsstr(reinterpret_cast<const unsigned char*>(fd.cFileName),
                        reinterpret_cast<const unsigned char*>(pszName))) {
                nFound = 1;
                break;
            }
        }
    } while (!nFound && FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return nFound;
}
