/*
 * Brings the launcher process up and takes it down again. InitInstance uses a named event to find
 * out whether another launcher runs already; if so, it forwards an open command to that one and
 * ends. Otherwise it registers the window class, waits at the settings gate and gives the main
 * dialog its folder, command line and online check before the dialog's window is created.
 * ExitInstance signals the launcher event, then removes the window before it closes OLE, and the
 * destructor closes the event handles last.
 */
#include "WidgetManagerApp.h"

#include <ole2.h>
#include <string.h>

#include "LauncherBar.h"
#include "LauncherSettings.h"
#include "MainDlg.h"
#include "PopupMessageDlg.h"
#include "TellholdClient.h"

CWidgetManagerApp::CWidgetManagerApp()
    : CWinApp(nullptr),
      m_pMainDlg(nullptr),
      m_hLauncherEvent(nullptr),
      m_hVersionEvent(nullptr),
      m_bOleInitialized(FALSE),
      m_pfnOnline(nullptr)
{
}

CWidgetManagerApp::~CWidgetManagerApp()
{
    if (m_hVersionEvent) CloseHandle(m_hVersionEvent);
    if (m_hLauncherEvent) CloseHandle(m_hLauncherEvent);
}

BOOL CWidgetManagerApp::RegisterMainWindowClass(HINSTANCE hInstance)
{
    WNDCLASSA wc;
    // The class may be registered already; a repeated call then succeeds without a second
    // RegisterClassA, which would fail.
    if (GetClassInfoA(hInstance, MAIN_DLG_CLASS, &wc)) return TRUE;
    if (!GetClassInfoA(hInstance, "#32770", &wc)) return FALSE;
    // The copy keeps the dialog procedure and extra window bytes of "#32770", which a dialog
    // window needs; the owning module and the name are replaced.
    wc.hInstance = hInstance;
    wc.lpszClassName = MAIN_DLG_CLASS;
    return RegisterClassA(&wc) != 0;
}

BOOL CWidgetManagerApp::PassRegistryGate(DWORD dwTimeoutMs)
{
    // Auto-reset and created signalled: if nobody holds the gate, the wait passes at once. For an
    // existing event the initial state is ignored, so a holder's closed gate stays closed.
    HANDLE hGate = CreateEventA(nullptr, FALSE, TRUE, REGISTRY_SETTING_EVENT_NAME);
    if (!hGate) return TRUE;
    // Passing consumes the signal; the holder sets it again when it is done.
    DWORD dwWait = WaitForSingleObject(hGate, dwTimeoutMs);
    CloseHandle(hGate);
    return dwWait == WAIT_OBJECT_0;
}

CString CWidgetManagerApp::ComputeAppDir()
{
    char szPath[1024] = {};
    DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof(szPath) - 1);
    // A result of 1023, the size passed, means the path may have been cut, so it is refused like a
    // failure.
    if (n == 0 || n >= sizeof(szPath) - 1) return CString();
    char* pSlash = strrchr(szPath, '\\');
    // Cuts behind the last backslash: "C:\App\x.exe" becomes "C:\App\".
    if (pSlash) pSlash[1] = '\0';
    return CString(szPath);
}

void CWidgetManagerApp::HandOverToRunningLauncher()
{
    HWND hBar = FindWindowA(nullptr, LAUNCHER_BAR_TITLE);
    if (!hBar) return;
    PostMessageA(hBar, WM_COMMAND, IDM_LAUNCHER_OPEN, 0);
    SetForegroundWindow(hBar);
}

BOOL CWidgetManagerApp::InitInstance()
{
    // ActiveX containment comes with the browser objects' hosting; nothing
    // to switch on in this layer.

    HANDLE hLauncher = CreateEventA(nullptr, FALSE, FALSE, LAUNCHER_EVENT_NAME);
    // The error code must be read directly after CreateEventA, before another call can replace it.
    if (hLauncher && GetLastError() == ERROR_ALREADY_EXISTS) {
        HandOverToRunningLauncher();
        CloseHandle(hLauncher);
        return FALSE;
    }
    m_hLauncherEvent = hLauncher;

    m_hVersionEvent = CreateEventA(nullptr, FALSE, FALSE, LAUNCHER_VERSION_EVENT_NAME);

    RegisterMainWindowClass(AfxGetInstanceHandle());

    m_bOleInitialized = SUCCEEDED(OleInitialize(nullptr));
    if (!m_bOleInitialized) ShowMessageBox(LAUNCHER_CAPTION, "Error");

    if (!PassRegistryGate(REGISTRY_GATE_TIMEOUT_MS)) {
        CTellholdClient::Log("WidgetManager", "WidgetManager\\WidgetManagerApp", __LINE__,
                             "Registry_Setting_Event - timed out", "", REGISTRY_GATE_TIMEOUT_MS);
    }

    m_strAppDir = ComputeAppDir();

    m_pMainDlg = new (std::nothrow) CMainDlg(nullptr);
    if (!m_pMainDlg) return FALSE;
    m_pMainDlg->SetAppDir(m_strAppDir);
    if (m_lpCmdLine) m_pMainDlg->SetCommandLine(m_lpCmdLine);
    if (m_pfnOnline) m_pMainDlg->SetOnlineCheck(m_pfnOnline);
    m_pMainDlg->StartOnlineProbe();
    if (!m_pMainDlg->Create(CMainDlg::IDD, nullptr)) {
        delete m_pMainDlg;
        m_pMainDlg = nullptr;
        return FALSE;
    }
    m_pMainWnd = m_pMainDlg;
    m_pMainDlg->ModifyStyleEx(WS_EX_APPWINDOW, 0);
    m_pMainDlg->ShowWindow(SW_HIDE);
    return TRUE;
}

int CWidgetManagerApp::ExitInstance()
{
    // Only the instance that made "LAUNCHER_EVENT" may set it: it is also the
    // running launcher's answer signal, and a refused second start must not
    // wake that launcher's login thread.
    if (m_hLauncherEvent) {
        HANDLE hLauncher = OpenEventA(EVENT_MODIFY_STATE, FALSE, LAUNCHER_EVENT_NAME);
        if (hLauncher) {
            SetEvent(hLauncher);
            CloseHandle(hLauncher);
        }
    }
    if (m_pMainDlg) {
        // The window goes before its C++ object, because destroying it still sends messages to
        // that object.
        if (m_pMainDlg->m_hWnd && ::IsWindow(m_pMainDlg->m_hWnd)) m_pMainDlg->DestroyWindow();
        delete m_pMainDlg;
        m_pMainDlg = nullptr;
    }
    m_pMainWnd = nullptr;
    CLauncherSettings::DeleteInstance();
    if (m_bOleInitialized) {
        OleUninitialize();
        m_bOleInitialized = FALSE;
    }
    return CWinApp::ExitInstance();
}
