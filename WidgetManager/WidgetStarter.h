// CWidgetStarter: starts one container process per widget, after a login
// when the widget needs one and nobody is logged in. The wait for that login
// runs a nested message loop on the user-interface thread, during which the
// widget strip and even the bar may be destroyed: the starter therefore
// copies what it needs before the wait and, after it, touches only the flag
// holder, which it keeps a reference of.
#pragma once
#include "Wcl.h"

// The login wait's bound; the container starts as soon as the login ends well.
#define WIDGET_LOGIN_WAIT_MS 10000

// The widget strip's two flags, shared with a running start. The strip makes
// one, keeps it for its life and, when it goes, calls OwnerGone and Release;
// a start under way holds its own reference until it returns.
class CWidgetStartFlags {
public:
    static CWidgetStartFlags* Create();

    void AddRef() { InterlockedIncrement(&m_nRefs); }
    void Release()
    {
        if (InterlockedDecrement(&m_nRefs) == 0) delete this;
    }
    void OwnerGone() { m_bOwnerAlive = FALSE; }
    BOOL IsOwnerAlive() const { return m_bOwnerAlive; }

    // A login wait of an earlier start is still running.
    BOOL m_bLoginWaiting;
    // A start is under way: the strip's buttons do not start another.
    BOOL m_bStarting;

private:
    CWidgetStartFlags() : m_bLoginWaiting(FALSE), m_bStarting(FALSE), m_nRefs(1), m_bOwnerAlive(TRUE) {}
    ~CWidgetStartFlags() {}
    CWidgetStartFlags(const CWidgetStartFlags&) = delete;
    CWidgetStartFlags& operator=(const CWidgetStartFlags&) = delete;

    LONG m_nRefs;
    BOOL m_bOwnerAlive;
};

class CWidgetStarter {
public:
    // Asks for a login with the "required" flag; FALSE when it cannot be asked.
    typedef BOOL (*LoginStarter)(BOOL bRequired);

    // The program folder (with its trailing backslash) and the login starter;
    // NULL or empty take the launcher's own.
    CWidgetStarter(LPCSTR pszAppDir = nullptr, LoginStarter pfnStartLogin = nullptr);

    // Starts a container for the widget. TRUE when one was started; FALSE
    // when a login was needed and did not succeed, another login wait was
    // running, a field would break the command line, or the program could
    // not be started (m_bStarting is then cleared).
    BOOL ExcuteWidget(CWidgetStartFlags* pFlags, LPCSTR pszName, LPCSTR pszIdentifier, BOOL bNeedLogin,
                      LPCSTR pszUserId);

    // "%sPerchbox.exe" of the folder with the command line; handles closed at once.
    static BOOL StartContainer(LPCSTR pszAppDir, LPCSTR pszCmdLine);
    // The container's run command line; FALSE when the name or identifier
    // would forge a field. A user id that would is left empty.
    static BOOL FormatRunCommand(CString& strCmd, LPCSTR pszName, LPCSTR pszIdentifier, LPCSTR pszUserId);
    // The launcher's own: the hidden main window's StartLogin.
    static BOOL StartLauncherLogin(BOOL bRequired);

private:
    CString m_strAppDir;
    LoginStarter m_pfnStartLogin;
};
