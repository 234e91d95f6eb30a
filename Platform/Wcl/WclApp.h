// Threads, the message loop and the application object.
//
// A program's entry file holds its one CWinApp object and calls AfxWinMain
// from WinMain:
//     CMyApp theApp;
//     int WINAPI WinMain(HINSTANCE h, HINSTANCE p, LPSTR cmd, int show)
//     { return AfxWinMain(h, p, cmd, show); }
#pragma once
#include "WclWnd.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

class WCL_API CWinThread : public CCmdTarget {
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;  // closes the thread handle

    // Starts the thread (suspended when asked); FALSE when it could not.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority();
    operator HANDLE() const { return m_hThread; }

    virtual BOOL InitInstance();
    // The message loop: each message goes to PreTranslateMessage first.
    // Returns ExitInstance's value after WM_QUIT.
    virtual int Run();
    // Offers the message to the windows from its own up to the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Gets and handles one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd();

    CWnd* m_pMainWnd;
    HANDLE m_hThread;
    DWORD m_nThreadID;
    // TRUE: the object deletes itself (closing the handle) when the thread
    // ends. Set it to FALSE before the thread runs (CREATE_SUSPENDED) to wait
    // on m_hThread.
    BOOL m_bAutoDelete;
    MSG m_msgCur;

protected:
    static unsigned __stdcall ThreadEntry(void* pThis);
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    int m_nExitCode;
};

class WCL_API CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;

    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const;

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;  // the caption of AfxMessageBox
    LPCSTR m_pszExeName;

private:
    CString m_strAppName;
    CString m_strExeName;
};

// The program's application object (one made in the program wins over one
// made in a library), or NULL.
WCL_API CWinApp* AfxGetApp();
// The running thread's object (the application on the main thread), or NULL.
WCL_API CWinThread* AfxGetThread();
WCL_API CWnd* AfxGetMainWnd();
WCL_API LPCSTR AfxGetAppName();

// Starts pfn(pParam) on a new thread; NULL when it could not be started.
WCL_API CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                                   UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                   LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

// A message box owned by the main window, with the application's name as caption.
WCL_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
WCL_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Runs the application object: InitInstance, then Run (or ExitInstance when
// InitInstance says no). The process's exit code.
WCL_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
