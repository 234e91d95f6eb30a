#include "LoginFlow.h"

#include <string.h>

#include <new>

#include <wininet.h>

#include "HttpRequest.h"
#include "LauncherRes.h"
#include "LauncherSettings.h"
#include "LoginDlg.h"
#include "LoginState.h"
#include "MainDlg.h"
#include "PopupMessageDlg.h"
#include "PortalClient.h"
#include "TellholdClient.h"
#include "XCSMManager.h"

namespace {

const char kLauncherEvent[] = "LAUNCHER_EVENT";
const char kLoginEvent[] = LOGIN_EVENT_NAME;
const char kCaption[] = LAUNCHER_CAPTION;

HWND FindManager()
{
    return FindWindowA(XCSM_WINDOW_CLASS, nullptr);
}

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

void SetNamedEvent(LPCSTR pszName)
{
    HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, pszName);
    if (!hEvent) return;
    SetEvent(hEvent);
    CloseHandle(hEvent);
}

CLoginFlow::CLoginFlow(CWnd* pOwner)
    : m_bStartupLogin(FALSE),
      m_bLoginRequired(FALSE),
      m_bLoginDialogOpen(FALSE),
      m_pOwner(pOwner),
      m_hOwner(nullptr),
      m_pXcsm(nullptr),
      m_pBar(nullptr),
      m_pfnOnline(nullptr),
      m_bClosing(FALSE),
      m_hLoginThread(nullptr),
      m_hLoginStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_bStartPending(FALSE),
      m_bLoginAttempt(FALSE),
      m_dwLoginAttemptStart(0),
      m_bAuthPending(FALSE),
      m_dwAuthTimeout(LOGIN_AUTH_TIMEOUT_MS),
      m_nLoginReplies(0)
{
}

HWND CLoginFlow::OwnerHwnd() const
{
    return m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
}

CLoginFlow::~CLoginFlow()
{
    StopLoginThread();
    if (m_hLoginStop) CloseHandle(m_hLoginStop);
}

BOOL CLoginFlow::IsOnline() const
{
    if (m_pfnOnline) return m_pfnOnline();
    DWORD dwFlags = 0;
    return InternetGetConnectedState(&dwFlags, 0);
}

void CLoginFlow::BeginLoginAttempt()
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
void CLoginFlow::EndLoginAttempt()
{
    m_bLoginAttempt = FALSE;
    SetNamedEvent(kLoginEvent);
}

BOOL CLoginFlow::StartLogin(BOOL bRequired)
{
    if (m_bLoginAttempt && GetTickCount() - m_dwLoginAttemptStart < LOGIN_ATTEMPT_LIMIT_MS) {
        // Joins the running attempt, which was a required one; its end sets
        // the event for both. Its flag is left as it is: set again after the
        // authentication consumed it, the next connection would log the
        // user out and in again.
        LogLogin(__LINE__, "StartLogin: joins the running attempt", bRequired);
        return TRUE;
    }
    m_bLoginAttempt = FALSE;
    if (!bRequired && !IsOnline()) {
        EndLoginAttempt();
        const BOOL bQuiet = m_bStartupLogin;
        m_bStartupLogin = FALSE;
        m_bLoginRequired = FALSE;
        ::PostMessageA(OwnerHwnd(), WM_START_LOGIN_THREAD, 0, 0);
        if (!bQuiet) {
            char szText[256] = {};
            WclLoadString(IDS_CONNECT_FAILED, szText, sizeof(szText));
            ShowMessageBox(kCaption, szText);
        }
        return FALSE;
    }
    if (bRequired) BeginLoginAttempt();
    m_bLoginRequired = bRequired;
    ::PostMessageA(OwnerHwnd(), WM_START_LOGIN_THREAD, 0, 0);
    return TRUE;
}

LRESULT CLoginFlow::OnStartLoginThread(WPARAM wParam, LPARAM lParam)
{
    if (wParam == LOGIN_THREAD_ENDED) {
        // Only the end of the thread we started counts; it posts just before
        // it returns, so its handle is signalled at once.
        if (!m_hLoginThread || WaitForSingleObject(m_hLoginThread, 1000) != WAIT_OBJECT_0) return 0;
        CloseHandle(m_hLoginThread);
        m_hLoginThread = nullptr;
        const BOOL bPending = m_bStartPending;
        m_bStartPending = FALSE;
        if (m_bClosing) return 0;
        if (lParam == 0) {
            // No manager, no answer in time, or not registered: the login
            // goes on without it.
            if (m_bLoginRequired) ::PostMessageA(OwnerHwnd(), WM_REQUEST_LOGIN, 0, 0);
            return 0;
        }
        // A required start that came while this registration ran may have
        // come after its connection event: register again for it.
        if (bPending && m_bLoginRequired && !m_bAuthPending) StartThread();
        return 0;
    }
    if (m_bClosing) return 0;
    if (m_hLoginThread) {
        // One registration at a time: a required start meanwhile is served
        // when the running one has ended.
        if (WaitForSingleObject(m_hLoginThread, 0) == WAIT_TIMEOUT) {
            if (m_bLoginRequired) m_bStartPending = TRUE;
            return 0;
        }
        CloseHandle(m_hLoginThread);
        m_hLoginThread = nullptr;
    }
    StartThread();
    return 0;
}

void CLoginFlow::StartThread()
{
    // The thread posts to the window as it is now; it never reads m_pOwner.
    m_hOwner = OwnerHwnd();
    if (m_hLoginStop) ResetEvent(m_hLoginStop);
    m_hLoginThread = CreateThread(nullptr, 0, ProcLoginThread, this, 0, nullptr);
    if (!m_hLoginThread && m_bLoginRequired) ::PostMessageA(OwnerHwnd(), WM_REQUEST_LOGIN, 0, 0);
}

DWORD WINAPI CLoginFlow::ProcLoginThread(LPVOID pParam)
{
    return static_cast<CLoginFlow*>(pParam)->RunLoginThread();
}

DWORD CLoginFlow::RunLoginThread()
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
    if (hEvent) {
        SetEvent(hEvent);
        CloseHandle(hEvent);
    }
    if (!bStopping) ::PostMessageA(m_hOwner, WM_START_LOGIN_THREAD, LOGIN_THREAD_ENDED, bRegistered ? 1 : 0);
    CTellholdClient::Log("MainDlg", "WidgetManager\\MainDlg", __LINE__, "ExitThread", "", 0);
    return 0;
}

void CLoginFlow::StopLoginThread()
{
    if (!m_hLoginThread) return;
    if (m_hLoginStop) SetEvent(m_hLoginStop);
    // Bounded: the thread's only other wait is a request to the manager,
    // which the client bounds itself.
    WaitForSingleObject(m_hLoginThread, INFINITE);
    CloseHandle(m_hLoginThread);
    m_hLoginThread = nullptr;
}

void CLoginFlow::CancelAuthWait()
{
    if (!m_bAuthPending) return;
    m_bAuthPending = FALSE;
    if (OwnerHwnd()) ::KillTimer(OwnerHwnd(), LOGIN_AUTH_TIMER);
}

void CLoginFlow::OnConnected(HWND hManager, BOOL bLoginWidgets)
{
    if (!m_bLoginRequired && !bLoginWidgets) return;
    if (!hManager || !m_pXcsm) {
        // Nobody to ask for the authentication: the login goes on as when
        // the registration finds no manager.
        if (m_bLoginRequired) {
            m_bLoginRequired = FALSE;
            ::PostMessageA(OwnerHwnd(), WM_REQUEST_LOGIN, 0, 0);
        }
        return;
    }
    m_bLoginRequired = TRUE;
    m_pXcsm->XCSM_RequestAuth(hManager);
    // The answer ends the attempt; a manager that never gives it must not
    // hold every later required login back.
    m_bAuthPending = TRUE;
    if (OwnerHwnd()) ::SetTimer(OwnerHwnd(), LOGIN_AUTH_TIMER, m_dwAuthTimeout, nullptr);
}

void CLoginFlow::OnDisconnected(HWND hManager)
{
    Logout();
    if (m_bLoginRequired && m_pXcsm && hManager) m_pXcsm->XCSM_ChangeNetworkState(hManager);
}

BOOL CLoginFlow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != LOGIN_AUTH_TIMER) return FALSE;
    if (OwnerHwnd()) ::KillTimer(OwnerHwnd(), LOGIN_AUTH_TIMER);
    if (!m_bAuthPending) return TRUE;
    m_bAuthPending = FALSE;
    LogLogin(__LINE__, "GETAUTH: no answer", (int)m_dwAuthTimeout);
    m_bLoginRequired = FALSE;
    m_bStartupLogin = FALSE;
    EndLoginAttempt();
    return TRUE;
}

void CLoginFlow::OnAuthResult(int nResult)
{
    CancelAuthWait();
    switch (nResult) {
    case -1:
        EndLoginAttempt();
        m_bStartupLogin = FALSE;
        m_bLoginDialogOpen = FALSE;
        break;
    case 1:
        if (!m_bLoginRequired) break;
        ClearPortalLogin();
        if (m_pBar) m_pBar->SetLoginState(0, FALSE);
        ::PostMessageA(OwnerHwnd(), WM_REQUEST_LOGIN, 0, 1);
        m_bLoginRequired = FALSE;
        break;
    case 2:
        ClearPortalLogin();
        if (m_pBar) m_pBar->SetLoginState(0, FALSE);
        m_bLoginRequired = FALSE;
        EndLoginAttempt();
        break;
    default:
        break;
    }
}

void CLoginFlow::OnNetChangeFailed()
{
    CancelAuthWait();
    m_bLoginRequired = FALSE;
    DisplayLoginWindow();
}

void CLoginFlow::OnReregister()
{
    CancelAuthWait();
    m_bLoginRequired = FALSE;
    m_bStartupLogin = FALSE;
    // The manager forgot us: nothing of the running attempt will answer.
    if (m_bLoginAttempt) EndLoginAttempt();
}

LRESULT CLoginFlow::OnRequestLogin(WPARAM, LPARAM lParam)
{
    if (m_bClosing) return 0;
    if (lParam != 0 && m_pXcsm && m_pXcsm->m_szMCookie[0]) {
        CPortalClient client;
        if (client.RequestCookieLogin(OwnerHwnd(), PORTAL_COOKIE_ACCOUNT, "", m_pXcsm->m_szMCookie)) {
            ++m_nLoginReplies;
        } else {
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

BOOL CLoginFlow::SendLogin(LPCSTR pszId, LPCSTR pszPassword)
{
    CPortalClient client;
    if (client.RequestLogin(OwnerHwnd(), pszId, pszPassword)) {
        ++m_nLoginReplies;
        return TRUE;
    }
    LogLogin(__LINE__, "RequestLogin: not sent", 0);
    m_bStartupLogin = FALSE;
    EndLoginAttempt();
    return FALSE;
}

int CLoginFlow::DisplayLoginWindow()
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
        CLoginDlg dlg(m_pOwner);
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

LRESULT CLoginFlow::OnLoginResponse(WPARAM wParam, LPARAM lParam)
{
    // Anyone can post this message: only the answer to a request of ours
    // counts, and only a buffer the request library posted here is ours.
    if (m_nLoginReplies <= 0) {
        LogLogin(__LINE__, "WM_HTTP_COMPLETE: no request outstanding", 0);
        return 0;
    }
    if (wParam != 0 && !CHttpRequest::TakeReply(OwnerHwnd(), wParam, lParam)) {
        LogLogin(__LINE__, "WM_HTTP_COMPLETE: not a reply of ours", 0);
        return 0;
    }
    --m_nLoginReplies;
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
    if (OwnerHwnd()) ::ShowWindow(OwnerHwnd(), SW_HIDE);
    const BOOL bStartup = m_bStartupLogin;
    m_bStartupLogin = FALSE;
    if (m_pBar) m_pBar->SetLoginState(g_bLoggedIn, bStartup);
    EndLoginAttempt();
    if (!strFailure.IsEmpty() && !g_bLoggedIn) ShowMessageBox(kCaption, strFailure);
    return 0;
}

void CLoginFlow::Logout()
{
    ClearPortalLogin();
    if (m_pXcsm) {
        m_pXcsm->ClearAuthInfo();
        if (m_pBar) m_pBar->SetLoginState(FALSE, FALSE);
    }
}

void CLoginFlow::GetLoginStatus(const CXCSMManager* pClient, CString& strId, int& nStatus)
{
    strId = GetPortalUserId();
    nStatus = 0;
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (!pSettings || !g_bLoggedIn || strId.IsEmpty()) return;
    const BOOL bAuthenticated = pClient && (pClient->m_dwState & XCSM_STATE_AUTHENTICATED) != 0;
    if (pSettings->m_bOnlyNavrel) {
        nStatus = bAuthenticated ? 1 : 0;
    } else {
        nStatus = bAuthenticated ? 1 : 2;
    }
}
