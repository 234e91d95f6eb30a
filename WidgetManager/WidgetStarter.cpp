#include "WidgetStarter.h"

#include "ContainerProtocol.h"
#include "LoginState.h"
#include "MainDlg.h"
#include "TellholdClient.h"
#include "WclOwners.h"
#include "WidgetManagerApp.h"

#include <new>

namespace {

enum LoginWaitEnd { LOGIN_WAIT_SIGNALLED, LOGIN_WAIT_TIMED_OUT, LOGIN_WAIT_QUIT, LOGIN_WAIT_NO_EVENT };

CString LauncherAppDir()
{
    CWidgetManagerApp* pApp = dynamic_cast<CWidgetManagerApp*>(AfxGetApp());
    if (pApp && !pApp->m_strAppDir.IsEmpty()) return pApp->m_strAppDir;
    return CWidgetManagerApp::ComputeAppDir();
}

// Hands every queued message on as the application's loop would. FALSE when
// WM_QUIT came: it is posted again for the outer loop, and the wait ends.
BOOL PumpQueued()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            return FALSE;
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return TRUE;
}

// Asks for the login and waits, pumping, until "LOGIN_EVENT" is set, the
// bound passes or the program is told to quit. The flags stay valid (the
// caller holds a reference); their owner may be gone when this returns.
LoginWaitEnd WaitForLogin(CWidgetStartFlags* pFlags, CWidgetStarter::LoginStarter pfnStartLogin)
{
    pFlags->m_bLoginWaiting = TRUE;
    CScopedHandle hEvent(CreateEventA(NULL, FALSE, FALSE, WIDGET_LOGIN_EVENT_NAME));
    if (!hEvent.IsValid()) {
        pFlags->m_bLoginWaiting = FALSE;
        return LOGIN_WAIT_NO_EVENT;
    }
    if (pfnStartLogin) pfnStartLogin(TRUE);
    const DWORD dwStart = GetTickCount();
    LoginWaitEnd end = LOGIN_WAIT_TIMED_OUT;
    for (;;) {
        HANDLE h = hEvent.Get();
        const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, WIDGET_LOGIN_WAIT_MS, QS_ALLINPUT);
        // The strip's other buttons stay usable during the wait.
        pFlags->m_bStarting = FALSE;
        if (r == WAIT_OBJECT_0) {
            end = LOGIN_WAIT_SIGNALLED;
            break;
        }
        if (!PumpQueued()) {
            end = LOGIN_WAIT_QUIT;
            break;
        }
        Sleep(1);
        const DWORD dwElapsed = GetTickCount() - dwStart;
        if (dwElapsed >= WIDGET_LOGIN_WAIT_MS) {
            CString strText;
            strText.Format("Time: %d", (int)dwElapsed);
            CTellholdClient::Log("ExcuteWidget", "WidgetManager\\WidgetStarter", __LINE__, strText, "", 0);
            break;
        }
    }
    pFlags->m_bLoginWaiting = FALSE;
    return end;
}

}  // namespace

CWidgetStartFlags* CWidgetStartFlags::Create()
{
    return new (std::nothrow) CWidgetStartFlags();
}

CWidgetStarter::CWidgetStarter(LPCSTR pszAppDir, LoginStarter pfnStartLogin)
    : m_strAppDir(pszAppDir && *pszAppDir ? CString(pszAppDir) : LauncherAppDir()),
      m_pfnStartLogin(pfnStartLogin ? pfnStartLogin : StartLauncherLogin)
{
}

BOOL CWidgetStarter::StartLauncherLogin(BOOL bRequired)
{
    CWidgetManagerApp* pApp = dynamic_cast<CWidgetManagerApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pMainDlg) return FALSE;
    return pApp->m_pMainDlg->StartLogin(bRequired);
}

BOOL CWidgetStarter::FormatRunCommand(CString& strCmd, LPCSTR pszName, LPCSTR pszIdentifier, LPCSTR pszUserId)
{
    strCmd.Empty();
    if (!pszName || !*pszName || !IsSafeCommandField(pszName) || !IsSafeCommandField(pszIdentifier)) return FALSE;
    LPCSTR pszId = IsSafeCommandField(pszUserId) && pszUserId ? pszUserId : "";
    strCmd.Format(CONTAINER_CMD_RUN, pszName, pszIdentifier ? pszIdentifier : "", pszId);
    return TRUE;
}

BOOL CWidgetStarter::StartContainer(LPCSTR pszAppDir, LPCSTR pszCmdLine)
{
    CString strProgram;
    strProgram.Format("%s" CONTAINER_PROGRAM_NAME, pszAppDir ? pszAppDir : "");
    CString strCmd(pszCmdLine);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    static_assert(sizeof(STARTUPINFOA) == 68, "the start-up record of a 32-bit program");
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(strProgram, strCmd.GetBuffer(strCmd.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, NULL, &si,
                        &pi)) {
        strCmd.ReleaseBuffer();
        CTellholdClient::Log("ExcuteWidget", "WidgetManager\\WidgetStarter", __LINE__, "CreateProcess failed", "",
                             (int)GetLastError());
        return FALSE;
    }
    strCmd.ReleaseBuffer();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

BOOL CWidgetStarter::ExcuteWidget(CWidgetStartFlags* pFlags, LPCSTR pszName, LPCSTR pszIdentifier, BOOL bNeedLogin,
                                  LPCSTR pszUserId)
{
    if (!pFlags) return FALSE;
    pFlags->AddRef();
    CComPtr<CWidgetStartFlags> hold(pFlags);

    // Copies: the caller's texts and this object may go during the wait.
    const CString strAppDir = m_strAppDir;
    const LoginStarter pfnStartLogin = m_pfnStartLogin;
    const CString strName(pszName);
    const CString strIdentifier(pszIdentifier);
    CString strUserId(pszUserId);

    CString strCmd;
    if (!FormatRunCommand(strCmd, strName, strIdentifier, strUserId)) {
        pFlags->m_bStarting = FALSE;
        return FALSE;
    }

    if (bNeedLogin && !g_bLoggedIn) {
        if (pFlags->m_bLoginWaiting) {
            pFlags->m_bStarting = FALSE;
            return FALSE;
        }
        const LoginWaitEnd end = WaitForLogin(pFlags, pfnStartLogin);
        // The program is ending, or the strip that asked is gone: nothing starts.
        if (end == LOGIN_WAIT_QUIT || !pFlags->IsOwnerAlive()) return FALSE;
        if (!g_bLoggedIn) {
            pFlags->m_bStarting = FALSE;
            return FALSE;
        }
        strUserId = GetPortalUserId();
        FormatRunCommand(strCmd, strName, strIdentifier, strUserId);
    }

    if (!StartContainer(strAppDir, strCmd)) {
        // Left set, the flag would keep the strip from starting anything.
        pFlags->m_bStarting = FALSE;
        return FALSE;
    }
    return TRUE;
}
