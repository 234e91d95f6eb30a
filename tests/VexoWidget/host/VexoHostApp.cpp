// vexo_host.exe: a host of the widget library for its tests, doing what the
// container program does with it. Command line, as the launcher starts the
// container:
//     vexo name:<widget name>/id:<GUID text>/myid:<user id>
//     vexo setting:<state file>/myid:<user id>
// Environment: VEXO_HOST_REPORT (file for the report lines), VEXO_HOST_STATE
// (where the state is written at the launcher's closing broadcast),
// VEXO_HOST_TEST_WIDGET (a library of this folder that gives a table row a
// widget class), NAVREL_FATAL_LOG (every fatal exception is written there,
// also the ones the platform swallows in a window procedure).
// Exit codes: 0 after the widget closed, 2 library not usable, 3 no such
// widget, 4 window not created, 5 bad command line.
#include "ContainerWnd.h"
#include "FatalException.h"
#include "HostReport.h"

#include <memory>
#include <vector>

namespace {

char g_szFatalLog[MAX_PATH];

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    if (!info || !info->ExceptionRecord || !testsupport::IsFatalExceptionCode(info->ExceptionRecord->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    HANDLE hFile = CreateFileA(g_szFatalLog, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE) {
        char szLine[96];
        int n = _snprintf(szLine, sizeof(szLine), "fatal exception 0x%08lX at %p\r\n",
                          info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
        DWORD dwWritten = 0;
        if (n > 0) WriteFile(hFile, szLine, (DWORD)n, &dwWritten, NULL);
        CloseHandle(hFile);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

CString Env(LPCSTR pszName)
{
    char szValue[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(pszName, szValue, sizeof(szValue));
    return (n > 0 && n < sizeof(szValue)) ? CString(szValue) : CString();
}

CString OwnFolder()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szPath, sizeof(szPath));
    char* pSlash = strrchr(szPath, '\\');
    if (pSlash) pSlash[1] = '\0';
    return CString(szPath);
}

// The value after "key:" up to the next '/', or empty.
CString Field(const CString& strLine, LPCSTR pszKey)
{
    const char* p = strstr(strLine, pszKey);
    if (!p) return CString();
    p += strlen(pszKey);
    const char* pEnd = strchr(p, '/');
    return pEnd ? CString(p, (int)(pEnd - p)) : CString(p);
}

// A state file: the record, then the bytes of the widget's block.
BOOL ReadState(const CString& strPath, _WIDGET_STATE_INFO_& info, std::vector<BYTE>& extra)
{
    HANDLE hFile = CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    DWORD dwSize = GetFileSize(hFile, NULL);
    std::vector<BYTE> bytes(dwSize == INVALID_FILE_SIZE ? 0 : dwSize);
    DWORD dwRead = 0;
    BOOL bOK = !bytes.empty() && ReadFile(hFile, bytes.data(), dwSize, &dwRead, NULL) && dwRead == dwSize;
    CloseHandle(hFile);
    if (!bOK || dwSize < sizeof(info)) return FALSE;
    memcpy(&info, bytes.data(), sizeof(info));
    info.szName[sizeof(info.szName) - 1] = '\0';
    info.szID[sizeof(info.szID) - 1] = '\0';
    info.szVersion[sizeof(info.szVersion) - 1] = '\0';
    info.pExtra = NULL;
    if (info.nExtraSize > 0 && (DWORD)info.nExtraSize == dwSize - sizeof(info)) {
        extra.assign(bytes.begin() + sizeof(info), bytes.end());
    } else {
        info.nExtraSize = 0;
    }
    return TRUE;
}

}  // namespace

class CVexoHostApp : public CWinApp {
public:
    CVexoHostApp() : m_nExit(0), m_hTestWidget(NULL) {}

    BOOL InitInstance() override
    {
        m_nExit = Start();
        return m_nExit == 0;
    }

    int ExitInstance() override
    {
        m_pMainWnd = NULL;
        // The widget goes before its container and before the library.
        m_pWidget.reset();
        if (m_pContainer) m_pContainer->DestroyWindow();
        m_pContainer.reset();
        if (m_hTestWidget) FreeLibrary(m_hTestWidget);
        m_library.reset();
        CWinApp::ExitInstance();
        CHostReport::Line("exit %d", m_nExit);
        return m_nExit;
    }

private:
    struct CWidgetDeleter {
        void operator()(CAbsWidget* p) const { delete p; }
    };

    int Start()
    {
        CString strLine(m_lpCmdLine ? m_lpCmdLine : "");
        CString strName = Field(strLine, "name:");
        CString strID = Field(strLine, "id:");
        CString strUser = Field(strLine, "myid:");
        CString strSetting = Field(strLine, "setting:");
        if (strName.IsEmpty() && strID.IsEmpty() && strSetting.IsEmpty()) {
            CHostReport::Line("bad command line");
            return 5;
        }

        _WIDGET_STATE_INFO_ info = {};
        std::vector<BYTE> extra;
        BOOL bRestore = !strSetting.IsEmpty();
        if (bRestore) {
            if (!ReadState(strSetting, info, extra)) {
                CHostReport::Line("unknown widget: cannot read %s", (LPCSTR)strSetting);
                return 3;
            }
            strName = info.szName;
            strID = info.szID;
        }

        CString strPath = OwnFolder() + "VexoWidget.dll";
        m_library.reset(new CWidgetLibrary);
        if (!m_library->Load(strPath)) {
            CHostReport::Line("library not usable: %s", (LPCSTR)m_library->m_strError);
            return 2;
        }
        CHostReport::Line("library %s", (LPCSTR)strPath);
        CString strTestWidget = Env("VEXO_HOST_TEST_WIDGET");
        if (!strTestWidget.IsEmpty()) m_hTestWidget = LoadLibraryA(OwnFolder() + strTestWidget);

        m_pWidget.reset(m_library->Create(strID, strName));
        if (!m_pWidget) {
            CHostReport::Line("unknown widget %s %s: the library has no class for it", (LPCSTR)strName,
                              (LPCSTR)strID);
            return 3;
        }
        m_library->SetID(m_pWidget.get(), strUser);

        m_pContainer.reset(new CContainerWnd(*m_library, Env("VEXO_HOST_STATE")));
        if (!m_pContainer->CreateContainer()) {
            CHostReport::Line("container window not created");
            return 4;
        }
        m_pContainer->SetWidget(m_pWidget.get());
        if (!m_pWidget->CreateWidget(m_pContainer->m_hWnd, WS_EX_TOOLWINDOW, 0, -1, -1, NULL)) {
            CHostReport::Line("widget window not created");
            return 4;
        }
        if (bRestore) {
            info.pExtra = extra.empty() ? NULL : extra.data();
            m_library->LoadSetting(m_pWidget.get(), &info);
        }
        m_pMainWnd = m_pWidget.get();
        CHostReport::Line("widget %s window %p container %p", (LPCSTR)m_pWidget->GetWidgetName(),
                          (void*)m_pWidget->m_hWnd, (void*)m_pContainer->m_hWnd);
        return 0;
    }

    int m_nExit;
    HMODULE m_hTestWidget;
    std::unique_ptr<CWidgetLibrary> m_library;
    std::unique_ptr<CContainerWnd> m_pContainer;
    std::unique_ptr<CAbsWidget, CWidgetDeleter> m_pWidget;
};

CVexoHostApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    DWORD n = GetEnvironmentVariableA("NAVREL_FATAL_LOG", g_szFatalLog, sizeof(g_szFatalLog));
    if (n > 0 && n < sizeof(g_szFatalLog)) AddVectoredExceptionHandler(1, OnException);
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
