// CLoginFlow: the road from a working connection to a login at the portal.
// It registers with the connection manager on a thread of its own, asks the
// manager for the subscriber's authentication when a login is required,
// sends the portal login (with the manager's cookie, the saved account or
// the one typed into the login dialog) and records the outcome in the
// process-wide login state. Each end of a required attempt sets the named
// event "LOGIN_EVENT", which a waiting widget start watches.
//
// The hidden main window owns one flow, hands it the window that receives
// the flow's messages, the manager's client and the bar, and forwards to it
// WM_START_LOGIN_THREAD, WM_REQUEST_LOGIN, WM_HTTP_COMPLETE, WM_TIMER and
// the login-related manager events. Everything runs on the user-interface
// thread except the registration thread.
//
// Threads and the manager's client (CXCSMManager):
// - m_dwState is written on the user-interface thread, where the manager's
//   answers are dispatched. The registration thread reads it only after
//   "LAUNCHER_EVENT" is set, which the client does on the user-interface
//   thread once it has handled the registration answer.
// - m_szMCookie is cleared by the registration thread (XCSM_RegisterApp
//   clears the cookies before it sends) and written and read on the
//   user-interface thread (authentication answers; the cookie login).
// - The registration thread reads no flag of this class: it posts its
//   outcome, and the user-interface thread decides what follows.
#pragma once
#include "Wcl.h"

#include "LauncherBar.h"

class CXCSMManager;

#define LOGIN_EVENT_NAME "LOGIN_EVENT"
// The registration thread waits this long for the manager's answer.
#define LOGIN_REGISTER_TIMEOUT_MS 7000
// A required login that has not ended after this long no longer holds back
// a new one (it may wait on a dialog the user left open).
#define LOGIN_ATTEMPT_LIMIT_MS 30000
// The manager's answer to an authentication request ends an attempt; one
// that never comes ends it after this long.
#define LOGIN_AUTH_TIMEOUT_MS 10000
#define LOGIN_AUTH_TIMER 0x4C41

// wParam of WM_START_LOGIN_THREAD that the registration thread posts when it
// ends; lParam is 1 when the manager confirmed the registration.
#define LOGIN_THREAD_ENDED 0x4C54

// Opens or creates the named auto-reset event, sets it and closes it.
void SetNamedEvent(LPCSTR pszName);

class CLoginFlow {
public:
    typedef BOOL (*OnlineCheck)();

    // pOwner receives the flow's posted messages and parents its dialogs.
    explicit CLoginFlow(CWnd* pOwner);
    ~CLoginFlow();
    CLoginFlow(const CLoginFlow&) = delete;
    CLoginFlow& operator=(const CLoginFlow&) = delete;

    // What the flow uses, set (and cleared) by its owner.
    void SetClient(CXCSMManager* pClient) { m_pXcsm = pClient; }
    void SetBar(ILauncherBar* pBar) { m_pBar = pBar; }
    void SetOnlineCheck(OnlineCheck pfn) { m_pfnOnline = pfn; }
    void SetAuthTimeout(DWORD dwMs) { m_dwAuthTimeout = dwMs; }
    void SetClosing() { m_bClosing = TRUE; }

    BOOL StartLogin(BOOL bRequired);
    int DisplayLoginWindow();
    void Logout();
    // Ends the registration thread and waits for it; before the client goes.
    void StopLoginThread();

    // Handlers of the owner's messages.
    LRESULT OnStartLoginThread(WPARAM wParam, LPARAM lParam);
    LRESULT OnRequestLogin(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoginResponse(WPARAM wParam, LPARAM lParam);
    // TRUE when the timer was the flow's.
    BOOL OnTimer(UINT_PTR nIDEvent);

    // The manager's events, as far as they concern a login. OnConnected asks
    // for the authentication when a login is required; bLoginWidgets: a
    // running widget needs a login.
    void OnConnected(HWND hManager, BOOL bLoginWidgets);
    void OnDisconnected(HWND hManager);
    void OnAuthResult(int nResult);
    void OnNetChangeFailed();
    void OnReregister();

    // The portal user id and 0, 1 or 2 (see CMainDlg::GetLoginStatus) for
    // that client (NULL: none).
    static void GetLoginStatus(const CXCSMManager* pClient, CString& strId, int& nStatus);

    BOOL IsLoginAttemptRunning() const { return m_bLoginAttempt; }
    BOOL IsAuthPending() const { return m_bAuthPending; }

    BOOL m_bStartupLogin;
    BOOL m_bLoginRequired;
    BOOL m_bLoginDialogOpen;

private:
    void BeginLoginAttempt();
    void EndLoginAttempt();
    void StartThread();
    void CancelAuthWait();
    BOOL SendLogin(LPCSTR pszId, LPCSTR pszPassword);
    BOOL IsOnline() const;
    HWND OwnerHwnd() const;
    static DWORD WINAPI ProcLoginThread(LPVOID pParam);
    DWORD RunLoginThread();

    CWnd* m_pOwner;
    HWND m_hOwner;  // the owner's window as the registration thread saw it at its start
    CXCSMManager* m_pXcsm;
    ILauncherBar* m_pBar;
    OnlineCheck m_pfnOnline;
    BOOL m_bClosing;
    HANDLE m_hLoginThread;
    HANDLE m_hLoginStop;
    // A required start came while a registration ran: one more follows it.
    BOOL m_bStartPending;
    // A required login runs from StartLogin until its end sets LOGIN_EVENT;
    // a second start meanwhile joins it instead of racing it on the event.
    BOOL m_bLoginAttempt;
    DWORD m_dwLoginAttemptStart;
    // The authentication request is out and its answer has not come.
    BOOL m_bAuthPending;
    DWORD m_dwAuthTimeout;
    // Portal requests whose WM_HTTP_COMPLETE has not come yet.
    int m_nLoginReplies;
};
