/*
 * Runs threads and their message loops, and remembers which object stands for the process and
 * which for the current thread. An application object offers itself to s_app while it is
 * constructed; AfxWinMain later fills in its start values, binds it to the calling thread and runs
 * it. Threads made by CreateThread enter through ThreadEntry, which binds their object in t_thread
 * before running it. Run alternates idle work with PumpMessage until WM_QUIT, and the exit code
 * comes back through ExitInstance.
 */
#include "WclApp.h"
#include "WclModule.h"

#include <new>
#include <process.h>

namespace {

// The application object of the process: one made in the program wins over
// one a library made while it loaded.
struct AppState {
    CWinApp* app;
    bool appInProgram;
};
AppState s_app;

// Set by ThreadEntry and AfxWinMain for the thread they run on and cleared when they finish; null
// on threads started in other ways.
thread_local CWinThread* t_thread;

// Finds the module whose image contains p without raising its reference count, so there is nothing
// to release. For a global object that is the EXE or DLL defining it; for an address in no module,
// such as the heap, the result is null.
HMODULE ModuleOf(const void* p)
{
    HMODULE h = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, (LPCSTR)p,
                       &h);
    return h;
}

}  // namespace

// ---- CWinThread ------------------------------------------------------------

CWinThread::CWinThread()
    : m_pMainWnd(nullptr),
      m_hThread(nullptr),
      m_nThreadID(0),
      m_bAutoDelete(TRUE),
      m_msgCur(),
      m_pfnThreadProc(nullptr),
      m_pThreadParams(nullptr),
      m_nExitCode(0)
{
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread()
{
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop a thread that is still running.
    if (m_hThread) CloseHandle(m_hThread);
    m_hThread = nullptr;
    if (t_thread == this) t_thread = nullptr;
}

unsigned __stdcall CWinThread::ThreadEntry(void* pThis)
{
    CWinThread* p = static_cast<CWinThread*>(pThis);
    t_thread = p;
    UINT code;
    // A thread procedure takes precedence. Without one, InitInstance decides whether the message
    // loop runs at all.
    if (p->m_pfnThreadProc) {
        code = p->m_pfnThreadProc(p->m_pThreadParams);
    } else if (p->InitInstance()) {
        code = (UINT)p->Run();
    } else {
        code = (UINT)p->ExitInstance();
    }
    t_thread = nullptr;
    // The exit code is already in a local, because p and its members may be gone after this.
    if (p->m_bAutoDelete) delete p;
    return code;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    // One thread per object: a second call fails as long as the first handle is held, even when
    // that thread has ended.
    if (m_hThread) return FALSE;
    // Always suspended first, so the handle and id are in place before the
    // thread can run (and, auto-deleting, delete this object).
    unsigned id = 0;
    uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this, CREATE_SUSPENDED, &id);
    if (!h) return FALSE;
    m_hThread = (HANDLE)h;
    m_nThreadID = id;
    // Once resumed, an auto-deleting thread may destroy this object at any moment, so no member is
    // touched after this line.
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}
DWORD CWinThread::SuspendThread()
{
    return ::SuspendThread(m_hThread);
}
BOOL CWinThread::SetThreadPriority(int nPriority)
{
    return ::SetThreadPriority(m_hThread, nPriority);
}
int CWinThread::GetThreadPriority()
{
    return ::GetThreadPriority(m_hThread);
}

// A thread with neither a procedure nor an override of this skips Run and goes straight to
// ExitInstance.
BOOL CWinThread::InitInstance()
{
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG)
{
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMain = GetMainWnd();
    return CWnd::WalkPreTranslateTree(pMain ? pMain->m_hWnd : nullptr, pMsg);
}

BOOL CWinThread::PumpMessage()
{
    BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (got == 0) {
        // The wParam of WM_QUIT is the code given to PostQuitMessage; ExitInstance hands it on.
        m_nExitCode = (int)m_msgCur.wParam;
        return FALSE;
    }
    if (got == -1) {
        // Not the end of the thread: another process can cause this (Wine
        // fails one receive of a copy-data block of some megabytes), and
        // ending here would let it end us. No message was taken.
        char szLine[64];
        wsprintfA(szLine, "Wcl: GetMessage failed (%lu)\n", GetLastError());
        OutputDebugStringA(szLine);
        return TRUE;
    }
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    for (;;) {
        MSG peek;
        LONG idle = 0;
        // The peek leaves the message for PumpMessage. OnIdle is called with 0, 1, 2 and so on
        // while the queue stays empty and it returns TRUE; after that PumpMessage waits. The count
        // starts at 0 again after each message.
        while (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
        }
        if (!PumpMessage()) return ExitInstance();
    }
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pMainWnd) return m_pMainWnd;
    CWinApp* app = AfxGetApp();
    return (app && app != this) ? app->m_pMainWnd : nullptr;
}

// ---- CWinApp ---------------------------------------------------------------

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(ModuleOf(this)),
      m_hPrevInstance(nullptr),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(nullptr),
      m_pszExeName(nullptr)
{
    const bool inProgram = m_hInstance == GetModuleHandleA(nullptr);
    // The first object takes the slot; a later one replaces it only if it lives in the program and
    // the holder does not. A library loaded afterwards therefore cannot displace the program's
    // object.
    if (!s_app.app || (inProgram && !s_app.appInProgram)) {
        s_app.app = this;
        s_app.appInProgram = inProgram;
    }
    char path[MAX_PATH] = "";
    GetModuleFileNameA(m_hInstance, path, MAX_PATH);
    char* base = path;
    // CharNextA steps over whole double-byte characters, whose second byte can have the value of a
    // backslash. From C:\Apps\My.Tool.exe the two loops leave My.Tool, as only the last dot cuts.
    for (char* p = path; *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/') base = p + 1;
    }
    char* dot = nullptr;
    for (char* p = base; *p; p = CharNextA(p)) {
        if (*p == '.') dot = p;
    }
    if (dot) *dot = '\0';
    m_strExeName = base;
    m_strAppName = lpszAppName ? CString(lpszAppName) : m_strExeName;
    // Both pointers refer to the text of the CString members and hold only while those strings
    // stay unchanged.
    m_pszAppName = m_strAppName;
    m_pszExeName = m_strExeName;
    m_bAutoDelete = FALSE;
}

CWinApp::~CWinApp()
{
    if (s_app.app == this) {
        s_app.app = nullptr;
        s_app.appInProgram = false;
    }
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}
BOOL CWinApp::InitInstance()
{
    return TRUE;
}
int CWinApp::ExitInstance()
{
    return m_nExitCode;
}
int CWinApp::Run()
{
    return CWinThread::Run();
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const
{
    return ::LoadCursorA(nullptr, lpszCursorName);
}
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const
{
    return ::LoadIconA(nullptr, lpszIconName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    HINSTANCE hInst = AfxFindResourceHandle(name, (LPCSTR)RT_GROUP_ICON);
    return hInst ? ::LoadIconA(hInst, name) : nullptr;
}

// ---- free functions ----------------------------------------------------------

CWinApp* AfxGetApp()
{
    return s_app.app;
}

CWinThread* AfxGetThread()
{
    if (t_thread) return t_thread;
    CWinApp* app = s_app.app;
    // Covers the application's thread while t_thread is empty, as after AfxWinMain has finished.
    // Before AfxWinMain m_nThreadID is 0, which matches no running thread.
    return (app && app->m_nThreadID == GetCurrentThreadId()) ? app : nullptr;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* t = AfxGetThread();
    if (t) return t->GetMainWnd();
    return s_app.app ? s_app.app->m_pMainWnd : nullptr;
}

LPCSTR AfxGetAppName()
{
    return s_app.app ? s_app.app->m_pszAppName : "";
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pfnThreadProc) return nullptr;
    CWinThread* p = new (std::nothrow) CWinThread(pfnThreadProc, pParam);
    if (!p) return nullptr;
    // Always created suspended, so that the priority is set before the thread runs and p cannot
    // delete itself in the meantime. A caller who needs the object afterwards asks for
    // CREATE_SUSPENDED and clears m_bAutoDelete before resuming.
    if (!p->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete p;
        return nullptr;
    }
    p->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) p->ResumeThread();
    return p;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    HWND hOwner = CWnd::GetSafeOwner_(nullptr);
    return ::MessageBoxA(hOwner, lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = hInstance;
    app->m_hPrevInstance = hPrevInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    app->m_nThreadID = GetCurrentThreadId();
    t_thread = app;
    int code;
    if (!app->InitApplication() || !app->InitInstance()) {
        // A start that failed halfway may have left a main window behind; it goes before
        // ExitInstance runs.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    t_thread = nullptr;
    return code;
}
