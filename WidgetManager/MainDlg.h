// CMainDlg: the launcher's hidden main window. It finishes the start-up that
// the application object began, owns the connection-manager client and the
// launcher bar, relays the manager's messages to the client and reacts to
// the client's events, and hosts the handlers of the login flow and of the
// self-update. Its class "TARVOZEMA:WIDGETMANAGER" and title "MainDlg" let
// other programs find it.
#pragma once
#include "Wcl.h"

#include "HDialog.h"
#include "LauncherBar.h"
#include "LauncherRes.h"
#include "LoginFlow.h"
#include "LoginState.h"
#include "OnlineProbe.h"
#include "UpdateCheck.h"
#include "WclOwners.h"

class CXCSMManager;
class CXCSMRelay;

#define MAIN_DLG_CLASS "TARVOZEMA:WIDGETMANAGER"
#define MAIN_DLG_TITLE "MainDlg"

// Launcher-private messages to this window.
#define WM_REQUEST_LOGIN (WM_USER + 1002)
#define WM_START_LOGIN_THREAD (WM_USER + 1003)
#ifndef WM_XCSM_EVENT
#define WM_XCSM_EVENT (WM_USER + 1005)
#endif
// Posted to itself at the end of OnInitDialog: what the hidden window does
// for itself waits until the bar is up (or the updater is being asked).
#define WM_FINISH_MAIN_WINDOW (WM_USER + 1007)

// The standard installation's fixed paths of the auxiliary programs.
#define WIPECART_PATH "C:\\Program Files\\Tarvo Navrel\\NAVREL Launcher\\Wipecart.exe"

class CMainDlg : public CHDialog {
public:
    enum { IDD = IDD_WIDGETMANAGER_DIALOG };

    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    // Seams, set before the window is created: the bar to create, the
    // command line and program folder the start-up reads, the online test.
    void SetBarFactory(LauncherBarFactory pfn) { m_pfnCreateBar = pfn; }
    void SetCommandLine(LPCSTR pszCmdLine) { m_strCmdLine = pszCmdLine; }
    void SetAppDir(LPCSTR pszAppDir) { m_strAppDir = pszAppDir; }
    void SetOnlineCheck(CUpdateCheck::OnlineCheck pfn)
    {
        m_pfnOnline = pfn;
        m_login.SetOnlineCheck(pfn);
    }
    // Begins the online test of the start-up's update check, when this start
    // is to make one; called once the seams are set, before Create.
    void StartOnlineProbe();

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    const char* GetXcsmNetworkErrorText() const;

    // Self-update (the check's thread and the updater protocol live in CUpdateCheck).
    BOOL CheckAndStartUpdate(int nMode);
    BOOL VersionUpdate(int nMode);
    int GetUpdateDecision() const;

    // Login flow (it lives in CLoginFlow; these forward to it).
    BOOL StartLogin(BOOL bRequired);
    int DisplayLoginWindow();
    void Logout();
    int ProbeExecutingWidgets(int nMode);
    // The portal user id and 0 (not logged in), 1 (logged in and
    // authenticated by the manager) or 2 (logged in at the portal only).
    void GetLoginStatus(CString& strId, int& nStatus) const;
    BOOL IsLoginAttemptRunning() const { return m_login.IsLoginAttemptRunning(); }
    CLoginFlow& GetLoginFlow() { return m_login; }

    ILauncherBar* GetBar() const { return m_pBar; }
    CXCSMManager* GetXcsm() const { return m_pXcsm; }

    CXCSMManager* m_pXcsm;
    // The updater's last verdict as this window handled it; the check's
    // thread reads its own copy in CUpdateCheck.
    int m_nUpdateDecision;
    BOOL m_bStartupCheck;
    HICON m_hIcon;
    ILauncherBar* m_pBar;
    BOOL m_bClosing;

protected:
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStartLauncher();
    afx_msg LRESULT OnFinishMainWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRequestLogin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStartLoginThread(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBarUpdateCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTestCaption(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnXcsmCopyData(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnLoginResponse(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProcessRegisterMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnXcsmEvent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    CMainDlg(const CMainDlg&) = delete;
    CMainDlg& operator=(const CMainDlg&) = delete;

    BOOL IsStartedByUpdater() const;
    void RunCleanupProgram();
    void RunCleanupProgramOnce();
    static void StartCleanupProgram();
    static DWORD WINAPI ProcCleanupThread(LPVOID pParam);
    void JoinCleanupThread();
    void ApplyShape();
    void ApplyIcons();
    void OnNetworkEvent(LPARAM lParam);
    void OnAuthEvent(LPARAM lParam);
    void OnNetChangeEvent(LPARAM lParam);
    void OnReregisterEvent();
    BOOL HasBarWindow() const;
    static void Log(int nLine, LPCSTR pszTag, int nNumber);

    CXCSMRelay* m_pRelay;
    CUpdateCheck* m_pUpdate;
    LauncherBarFactory m_pfnCreateBar;
    CUpdateCheck::OnlineCheck m_pfnOnline;
    CString m_strCmdLine;
    CString m_strAppDir;
    BOOL m_bComInitialized;
    CLoginFlow m_login;
    // Starts the clean-up program; joined before the program file is deleted.
    CScopedHandle m_cleanupThread;
    BOOL m_bCleanupStarted;
    COnlineProbe m_onlineProbe;
};
