// CWidgetManagerApp: the application object of the launcher program. It lets
// only one launcher run (a second start hands over to the running one),
// prepares the process, passes the gate that other programs of the
// installation hold while they change the launcher's settings, and creates
// the hidden main window, which carries out the rest of the start-up.
#pragma once
#include "Wcl.h"

#include "UpdateCheck.h"

class CMainDlg;

#define LAUNCHER_EVENT_NAME "LAUNCHER_EVENT"
#define LAUNCHER_VERSION_EVENT_NAME "LAUNCHER_VERSION_EVENT"
#define REGISTRY_SETTING_EVENT_NAME "Registry_Setting_Event"

// The gate's holder is another program; a launcher that never starts is
// worse than one that reads settings being changed, so the wait is bounded.
#define REGISTRY_GATE_TIMEOUT_MS 30000

class CWidgetManagerApp : public CWinApp {
public:
    CWidgetManagerApp();
    ~CWidgetManagerApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Registers the main window's class, a copy of the dialog class under
    // "TARVOZEMA:WIDGETMANAGER", for the module.
    static BOOL RegisterMainWindowClass(HINSTANCE hInstance);
    // Waits at the settings gate; FALSE when the wait ran out.
    static BOOL PassRegistryGate(DWORD dwTimeoutMs);
    // The running executable's folder with its trailing backslash.
    static CString ComputeAppDir();
    // Seam for a test build: the main window's online test (the platform's
    // by default), set before the application starts.
    void SetOnlineCheck(CUpdateCheck::OnlineCheck pfn) { m_pfnOnline = pfn; }

    CMainDlg* m_pMainDlg;
    CString m_strAppDir;

private:
    CWidgetManagerApp(const CWidgetManagerApp&) = delete;
    CWidgetManagerApp& operator=(const CWidgetManagerApp&) = delete;

    void HandOverToRunningLauncher();

    // Held for the life of the first instance; NULL in a refused second one.
    HANDLE m_hLauncherEvent;
    HANDLE m_hVersionEvent;
    BOOL m_bOleInitialized;
    CUpdateCheck::OnlineCheck m_pfnOnline;
};
