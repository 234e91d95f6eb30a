/*
 * Runs the launcher's hidden main window, which owns the manager's client, the relay, the update
 * check, the login flow and the bar, and passes messages on to them. OnInitDialog builds the
 * helpers and checks for an update; unless that check takes over, a posted ID_START_LAUNCHER
 * creates the bar and begins the login. The updater's answer comes back as a registered message
 * and is turned into a decision for the check. DestroyWindow sets m_bClosing first and then takes
 * the parts down in a fixed order, since some of them run threads that use the others.
 */
#include "MainDlg.h"

#include <mbstring.h>
#include <string.h>

#include <new>

#include <wininet.h>

#include "LauncherSettings.h"
#include "LoginDlg.h"
#include "PopupMessageDlg.h"
#include "PortalClient.h"
#include "LauncherDlg.h"
#include "StandInBar.h"
#include "Pictova.h"
#include "SkinFace.h"
#include "TellholdClient.h"
#include "XCSMManager.h"
#include "XCSMRelay.h"
#include "WidgetManager.h"

#include "HttpRequest.h"

namespace {

// Windows gives every process that registers the same text the same number, so the updater can
// reach this window without a shared constant.
const UINT s_nVersionMessage = RegisterWindowMessageA(UPDATER_VERSION_MESSAGE);

const char kVersionEvent[] = "LAUNCHER_VERSION_EVENT";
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

// Searched anew for each use, because a kept handle would go stale when the manager restarts. NULL
// when no window of that class exists.
HWND FindManager()
{
    return FindWindowA(XCSM_WINDOW_CLASS, nullptr);
}

CString ModuleFolder()
{
    char path[1024] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path) - 1);
    // The call is given 1023 bytes and returns 1023 when it had to cut the path, so that value
    // counts as a failure like 0.
    if (n == 0 || n >= sizeof(path) - 1) return CString();
    char* slash = strrchr(path, '\\');
    // The backslash stays, so callers append a name directly.
    if (slash) slash[1] = '\0';
    return CString(path);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainDlg, CHDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
    ON_COMMAND(ID_START_LAUNCHER, OnStartLauncher)
    ON_MESSAGE(WM_FINISH_MAIN_WINDOW, OnFinishMainWindow)
    ON_MESSAGE(WM_REQUEST_LOGIN, OnRequestLogin)
    ON_MESSAGE(WM_START_LOGIN_THREAD, OnStartLoginThread)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestCaption)
    ON_MESSAGE(WM_COPYDATA, OnXcsmCopyData)
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_HTTP_COMPLETE, OnLoginResponse)
    ON_REGISTERED_MESSAGE(s_nVersionMessage, OnProcessRegisterMessage)
    ON_MESSAGE(WM_XCSM_EVENT, OnXcsmEvent)
    ON_MESSAGE(WM_BAR_UPDATE_CHECK, OnBarUpdateCheck)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CMainDlg::CMainDlg(CWnd* pParent)
    : CHDialog(IDD, pParent),
      m_pXcsm(nullptr),
      m_nUpdateDecision(UPDATE_DECISION_NONE),
      m_bStartupCheck(FALSE),
      m_hIcon(nullptr),
      m_pBar(nullptr),
      m_bClosing(FALSE),
      m_pRelay(nullptr),
      m_pUpdate(nullptr),
      m_pfnCreateBar(CLauncherDlg::Create),
      m_pfnOnline(nullptr),
      m_bComInitialized(FALSE),
      m_login(this),
      m_bCleanupStarted(FALSE)
{
    m_strCmdLine = GetCommandLineA();
    m_strAppDir = ModuleFolder();
}

// After DestroyWindow little but the relay is left to free here, as the other pointers are null by
// then. The login thread is still ended before the client it uses is deleted.
CMainDlg::~CMainDlg()
{
    JoinCleanupThread();
    m_login.StopLoginThread();
    m_login.SetClient(nullptr);
    m_login.SetBar(nullptr);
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
}

void CMainDlg::Log(int nLine, LPCSTR pszTag, int nNumber)
{
    CTellholdClient::Log("WidgetManager", "WidgetManager\\MainDlg", nLine, pszTag, "", nNumber);
}

// Tests the window as well as the object, since the object can exist without a live window.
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

    HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE);
    char szAbout[256] = {};
    if (hSysMenu && WclLoadString(IDS_ABOUTBOX, szAbout, sizeof(szAbout)) > 0) {
        AppendMenuA(hSysMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(hSysMenu, MF_STRING, IDM_ABOUTBOX, szAbout);
    }

    // Only a successful CoInitialize may be paired with CoUninitialize. S_FALSE, for COM already
    // initialised on this thread, counts as success and needs the pairing too.
    m_bComInitialized = SUCCEEDED(CoInitialize(nullptr));
    SetWindowText(MAIN_DLG_TITLE);
    ModifyStyleEx(WS_EX_APPWINDOW, 0);

    // The nothrow form gives NULL when memory runs out, so m_pXcsm, m_pRelay and m_pUpdate are
    // tested before they are used.
    m_pXcsm = new (std::nothrow) CXCSMManager(m_hWnd);
    m_login.SetClient(m_pXcsm);
    m_pRelay = new (std::nothrow) CXCSMRelay(m_hWnd);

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

    if (IsStartedByUpdater()) {
        // Keeps OnBarUpdateCheck from asking for another check after the updater has just reported
        // its result on the command line.
        g_bUpdateCheckStarted = TRUE;
        // Posted, not called, so that OnInitDialog ends before the bar is created.
        PostMessage(WM_COMMAND, ID_START_LAUNCHER, 0);
    } else {
        m_bStartupCheck = TRUE;
        // The answer has to be handed over before CheckAndStartUpdate runs, or the check could not
        // use it.
        if (m_pUpdate && m_onlineProbe.IsStarted()) m_pUpdate->SetNextOnlineAnswer(m_onlineProbe.TakeAnswer());
        // On FALSE the bar is started from here. On TRUE the start is left to the update check,
        // which was given this window and ID_START_LAUNCHER.
        if (!CheckAndStartUpdate(1)) PostMessage(WM_COMMAND, ID_START_LAUNCHER, 0);
    }
    // Nobody sees this window, so its icons and shape need not hold up the
    // bar: they come after the start command, or while the updater answers.
    PostMessage(WM_FINISH_MAIN_WINDOW, 0, 0);
    return TRUE;
}

// A plain substring search over the whole command line: "res:1" is also found in "res:12", but not
// in "res:-1", where the minus sign breaks the match, so that mark has a search of its own.
BOOL CMainDlg::IsStartedByUpdater() const
{
    LPCSTR pszCmd = m_strCmdLine;
    return strstr(pszCmd, "res:-1") || strstr(pszCmd, "res:1") || strstr(pszCmd, "res:0");
}

// Of use only when called before OnInitDialog, which takes the answer if the probe is started by
// then. A start by the updater makes no start-up check, so it needs no probe.
void CMainDlg::StartOnlineProbe()
{
    if (IsStartedByUpdater()) return;
    m_onlineProbe.Start(m_pfnOnline ? m_pfnOnline : CUpdateCheck::DefaultOnlineCheck());
}

LRESULT CMainDlg::OnFinishMainWindow(WPARAM, LPARAM)
{
    ApplyIcons();
    ApplyShape();
    return 0;
}

void CMainDlg::ApplyIcons()
{
    // The icon may sit in a resource module other than the program itself; the program's own
    // instance is the fallback. The search is for a group icon because that is the resource type
    // LoadIcon takes.
    HINSTANCE hIconModule = AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_MAINFRAME), (LPCSTR)RT_GROUP_ICON);
    m_hIcon = LoadIconA(hIconModule ? hIconModule : AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
}

// A started process costs Wine's server and the machine tens of
// milliseconds that the bar or the updater would wait for, and nothing
// waits for the clean-up program: it starts once the bar is up, or once the
// updater has taken over and no bar comes.
void CMainDlg::RunCleanupProgramOnce()
{
    // The start of the bar and the updater's answer both lead here, and the flag lets only the
    // first through. While closing, no new thread may start that the shut-down would have to wait
    // for.
    if (m_bCleanupStarted || m_bClosing) return;
    m_bCleanupStarted = TRUE;
    RunCleanupProgram();
}

// Creating a process costs the calling thread tens of milliseconds under
// load, and nothing waits for the clean-up program or its result; so it is
// started from a thread of its own and the bar does not wait for it.
void CMainDlg::RunCleanupProgram()
{
    // The thread gets no pointer to the dialog: StartCleanupProgram is static and touches no
    // member, so nothing is shared.
    m_cleanupThread.Reset(CreateThread(nullptr, 0, ProcCleanupThread, nullptr, 0, nullptr));
    // Without a thread the program is started on this one, which is slower but still gets it
    // started.
    if (!m_cleanupThread.IsValid()) StartCleanupProgram();
}

DWORD WINAPI CMainDlg::ProcCleanupThread(LPVOID)
{
    StartCleanupProgram();
    return 0;
}

// The wait has no time limit, yet it covers only the starting of the program, not its run. A
// second call, from the destructor after DestroyWindow, finds no valid handle and returns.
void CMainDlg::JoinCleanupThread()
{
    if (!m_cleanupThread.IsValid()) return;
    WaitForSingleObject(m_cleanupThread.Get(), INFINITE);
    m_cleanupThread.Reset();
}

void CMainDlg::StartCleanupProgram()
{
    // Room for a path of MAX_PATH characters, two quotes and the terminating zero: 260 + 2 + 1 =
    // 263. The quotes keep a path with spaces together as one argument.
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
        // Closing the handles does not end the process; it only gives up the means to watch it,
        // which nobody needs.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void CMainDlg::ApplyShape()
{
    CSkinFace(kShapeImage).ShapeWindow(m_hWnd);
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of nID itself, so they are masked off before the comparison,
    // and IDM_ABOUTBOX must have them clear to match.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        // The about box joins with the guide dialogs.
        Log(__LINE__, "IDM_ABOUTBOX", 0);
        return;
    }
    CHDialog::OnSysCommand(nID, lParam);
}

void CMainDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        int cx = GetSystemMetrics(SM_CXICON);
        int cy = GetSystemMetrics(SM_CYICON);
        // Centres the icon, with + 1 rounding an odd remainder up: a client area 37 wide and an
        // icon 32 wide give (37 - 32 + 1) / 2 = 3.
        DrawIcon(dc.m_hDC, (rc.right - cx + 1) / 2, (rc.bottom - cy + 1) / 2, m_hIcon);
        return;
    }
    CSkinFace face(kShapeImage);
    face.SetPicture(kLogoImage, CRect(9, 34, 82, 107), PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
    face.SetTitle(kCaption, CRect(8, 7, 150, 30));
    face.Paint(this);
}

LRESULT CMainDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return (LRESULT)m_hIcon;
}

LRESULT CMainDlg::OnNcHitTestCaption(WPARAM, LPARAM)
{
    // The whole window counts as title bar, so Windows would let it be dragged by any point.
    return HTCAPTION;
}

BOOL CMainDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // TRUE ends the handling of the message; the default would put the class cursor back.
    return TRUE;
}

void CMainDlg::OnStartLauncher()
{
    ShowWindow(SW_HIDE);
    HCURSOR hOld = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The start command may arrive again; a bar that is already there is left as it is, and no
    // second login begins.
    if (m_pBar) {
        ::SetCursor(hOld);
        return;
    }
    m_pBar = m_pfnCreateBar ? m_pfnCreateBar(this) : nullptr;
    if (!m_pBar || !m_pBar->CreateBar()) {
        // A bar object that could not create its window is deleted again, and deleting NULL is
        // harmless. With m_pBar back at NULL a later start command can try anew.
        delete m_pBar;
        m_pBar = nullptr;
        RunCleanupProgramOnce();
        ::SetCursor(hOld);
        return;
    }
    // The flow learns of the bar only after CreateBar succeeded, so it holds no pointer to one
    // deleted above.
    m_login.SetBar(m_pBar);
    m_pBar->SetBarMode(-1, FALSE);
    m_pBar->SetLoginState(g_bLoggedIn, TRUE);
    RunCleanupProgramOnce();

    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) {
        pSettings->Load();
        // The first-run guide joins with the guide dialogs.
        if (pSettings->m_bFirst) Log(__LINE__, "First", (int)pSettings->m_bFirst);
    }

    // Set before StartLogin so that the flow sees it from the first step. A required login ends
    // later, so the flag stays set on that path; otherwise it is cleared as soon as StartLogin
    // returns.
    m_login.m_bStartupLogin = TRUE;
    if (ProbeExecutingWidgets(1)) {
        StartLogin(TRUE);
    } else {
        StartLogin(FALSE);
        m_login.m_bStartupLogin = FALSE;
    }
    ::SetCursor(hOld);
}

BOOL CMainDlg::DestroyWindow()
{
    // Comes first, because handlers that still run during the shut-down read it and then start no
    // clean-up program, update check or new client.
    m_bClosing = TRUE;

    // The event is opened, not created, so nothing happens when nobody has made it.
    HANDLE hVersion = OpenEventA(EVENT_MODIFY_STATE, FALSE, kVersionEvent);
    if (hVersion) {
        SetEvent(hVersion);
        CloseHandle(hVersion);
    }

    // The registration thread uses the client: it ends first, and the
    // manager hears of the end while the bar is still up. The bar goes
    // before the update check, which its monitor thread uses; the client
    // goes last.
    m_login.SetClosing();
    m_login.StopLoginThread();
    HWND hManager = m_pXcsm ? FindManager() : nullptr;
    if (hManager) m_pXcsm->XCSM_UnRegisterApp(hManager);
    // The flow gives up its pointer before the bar is deleted, and likewise for the client below.
    m_login.SetBar(nullptr);
    if (m_pBar) {
        m_pBar->DestroyBar();
        delete m_pBar;
        m_pBar = nullptr;
    }
    delete m_pUpdate;
    m_pUpdate = nullptr;
    m_login.SetClient(nullptr);
    delete m_pXcsm;
    m_pXcsm = nullptr;
    if (m_bComInitialized) {
        CoUninitialize();
        m_bComInitialized = FALSE;
    }
    // Joined before the deletions, so the thread starts nothing after this point.
    JoinCleanupThread();
    // The results are ignored: a path that does not exist simply fails, which is expected since
    // the list spells the folder in two ways.
    for (LPCSTR pszPath : kAuxiliaryPrograms) DeleteFileA(pszPath);
    // Saved now, because the handle is needed to find the leftover replies after the window is
    // gone.
    const HWND hWnd = m_hWnd;
    const BOOL bDestroyed = CHDialog::DestroyWindow();
    // Replies that arrived after the end are nobody's now.
    CHttpRequest::FreeReplies(hWnd);
    return bDestroyed;
}

// Hands out the client's own text, not a copy, so the pointer must not be kept beyond the client's
// life.
const char* CMainDlg::GetXcsmNetworkErrorText() const
{
    return m_pXcsm ? m_pXcsm->m_szNetworkError : "";
}

LRESULT CMainDlg::OnXcsmCopyData(WPARAM wParam, LPARAM lParam)
{
    // Windows keeps the sender's data valid only until this handler returns. The sender gets TRUE
    // whatever the relay does with it.
    if (m_pRelay) m_pRelay->OnCopyData((HWND)wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam), m_bClosing);
    return TRUE;
}

LRESULT CMainDlg::OnXcsmEvent(WPARAM wParam, LPARAM lParam)
{
    CString strTag;
    switch ((int)wParam) {
    case XCSM_EVENT_DATA:
        if (m_pRelay) m_pRelay->OnDataEvent(m_pXcsm, lParam);
        break;
    case XCSM_EVENT_RSSI:
        strTag.Format("CHANGE_RSSI:%d", (int)lParam);
        Log(__LINE__, strTag, (int)lParam);
        // The event's value is only logged; the level shown is the one the client has stored.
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

// A value other than 0 means connected. The requests to the manager need both its window and the
// client, but the login flow is told of either change even without them.
void CMainDlg::OnNetworkEvent(LPARAM lParam)
{
    HWND hManager = FindManager();
    if (lParam != 0) {
        if (hManager && m_pXcsm) {
            m_pXcsm->XCSM_RequestTickCount(hManager);
            m_pXcsm->XCSM_RequestRSSI(hManager);
        }
        // The widgets are counted only when nobody is logged in: logged out with two such widgets
        // running gives 2 > 0, so a login is needed.
        m_login.OnConnected(m_pXcsm ? hManager : nullptr, !g_bLoggedIn && ProbeExecutingWidgets(2) > 0);
        return;
    }
    if (m_pXcsm && hManager) m_pXcsm->XCSM_RequestRSSI(hManager);
    // Posted to this window, so events already in the queue are handled first and the bar's
    // network state ends at 0.
    PostMessage(WM_XCSM_EVENT, XCSM_EVENT_TICKCOUNT, 0);
    m_login.OnDisconnected(FindManager());
}

void CMainDlg::OnAuthEvent(LPARAM lParam)
{
    m_login.OnAuthResult((int)lParam);
}

void CMainDlg::OnNetChangeEvent(LPARAM lParam)
{
    // Only a failed change, value 0, is of interest here.
    if (lParam != 0) return;
    if (m_pBar && m_pXcsm) m_pBar->SetStatusText(GetXcsmNetworkErrorText());
    m_login.OnNetChangeFailed();
}

void CMainDlg::OnReregisterEvent()
{
    // The flow is told first, even when no manager window is found. After that the registration
    // goes out before the two requests that fetch the network state and signal anew.
    m_login.OnReregister();
    HWND hManager = FindManager();
    if (!hManager || !m_pXcsm) return;
    m_pXcsm->XCSM_RegisterApp(hManager);
    m_pXcsm->XCSM_RequestNetworkState(hManager);
    m_pXcsm->XCSM_RequestRSSI(hManager);
}

// Self-update ---------------------------------------------------------------

BOOL CMainDlg::CheckAndStartUpdate(int nMode)
{
    m_bStartupCheck = nMode;
    if (!m_pUpdate) {
        // Cleared so that the bar's next request is not turned away by OnBarUpdateCheck.
        g_bUpdateCheckStarted = FALSE;
        return FALSE;
    }
    return m_pUpdate->CheckAndStartUpdate(nMode);
}

BOOL CMainDlg::VersionUpdate(int nMode)
{
    return m_pUpdate ? m_pUpdate->VersionUpdate(nMode) : FALSE;
}

// The bar's monitor thread asks; the check itself stays on this thread,
// where CUpdateCheck lives and goes.
LRESULT CMainDlg::OnBarUpdateCheck(WPARAM, LPARAM)
{
    if (!m_bClosing && !g_bUpdateCheckStarted) CheckAndStartUpdate(0);
    return 0;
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
    // An answer that no check waits for is dropped, so a late or repeated one cannot change the
    // decision or end the launcher.
    if (!m_pUpdate || !m_pUpdate->IsAnswerExpected()) return 0;
    switch (nCode) {
    case 0:
        // The check gets its answer before the message loop is told to end.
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
            // Messages are still handled while the box is open, so the launcher may shut down and
            // delete m_pUpdate meanwhile; hence the new test here and the one after the switch.
            if (m_pUpdate) m_pUpdate->CompleteAnswer(UPDATE_DECISION_NOW);
        } else {
            ShowTrayNotifier(kUpdateCaption, kUpdateOfferedText, 7, TRUE, TRUE, 0, POPUP_LINK_POST_UPDATE,
                             HasBarWindow() ? m_pBar->GetBarHwnd() : nullptr);
            // Records only that the update was offered; what the user does with the notifier is
            // not read here.
            m_pUpdate->CompleteAnswer(UPDATE_DECISION_OFFERED);
        }
        break;
    }
    // The copy lets GetUpdateDecision answer after the update check has been deleted.
    if (m_pUpdate) m_nUpdateDecision = m_pUpdate->GetDecision();
    if (m_nUpdateDecision == UPDATE_DECISION_NOW) RunCleanupProgramOnce();
    return 0;
}

// Login flow ----------------------------------------------------------------

BOOL CMainDlg::StartLogin(BOOL bRequired)
{
    return m_login.StartLogin(bRequired);
}

LRESULT CMainDlg::OnStartLoginThread(WPARAM wParam, LPARAM lParam)
{
    // A client that could not be made in OnInitDialog gets another try when a login starts. The
    // registration thread reports its end through the same message and must not cause one, nor may
    // a start that comes after DestroyWindow deleted the client.
    if (wParam != LOGIN_THREAD_ENDED && !m_bClosing && !m_pXcsm) {
        m_pXcsm = new (std::nothrow) CXCSMManager(m_hWnd);
        m_login.SetClient(m_pXcsm);
    }
    return m_login.OnStartLoginThread(wParam, lParam);
}

LRESULT CMainDlg::OnRequestLogin(WPARAM wParam, LPARAM lParam)
{
    return m_login.OnRequestLogin(wParam, lParam);
}

int CMainDlg::DisplayLoginWindow()
{
    return m_login.DisplayLoginWindow();
}

LRESULT CMainDlg::OnLoginResponse(WPARAM wParam, LPARAM lParam)
{
    return m_login.OnLoginResponse(wParam, lParam);
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent)
{
    // The flow says whether the timer was its own; other timers go on to the base class.
    if (m_login.OnTimer(nIDEvent)) return;
    CHDialog::OnTimer(nIDEvent);
}

void CMainDlg::Logout()
{
    m_login.Logout();
}

void CMainDlg::GetLoginStatus(CString& strId, int& nStatus) const
{
    CLoginFlow::GetLoginStatus(m_pXcsm, strId, nStatus);
}

// Mode 1 looks for files and gives 0 or 1, as it stops at the first match; other modes give a
// count. Callers therefore only test for more than 0.
int CMainDlg::ProbeExecutingWidgets(int nMode)
{
    if (nMode != 1) {
        // Mode 2 counts the running widgets that need a login. The bar owns
        // the registry; before it made one (or after it deleted it) none runs.
        CWidgetManager* pWidgets = CWidgetManager::GetExisting();
        return pWidgets ? pWidgets->CountLoginWidgets() : 0;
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
            // The name may stand anywhere in the file name, so a file "날씨위젯.dat" matches and sets
            // nFound to 1. _mbsstr compares whole double-byte characters; a byte search could
            // match from the middle of one.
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
