// The launcher's side of the updater protocol: the updater program
// "Revwatch.exe" in the program folder is started with "<pid>,<mode>" (mode 0
// check, 1 update) and answers the main window with the registered message
// "Launcher_Version_Msg". A check runs on a worker thread that waits for the
// answer and then lets the main window go on (ID_START_LAUNCHER) or starts the
// update. A newer updater downloaded as "update" replaces the program at start.
#pragma once
#include "Wcl.h"

#define UPDATER_PROGRAM "Revwatch.exe"
#define UPDATER_NEW_FILE "update"
#define UPDATER_VERSION_MESSAGE "Launcher_Version_Msg"
#define UPDATER_GATE_EVENT "VERSION_ALIVE_dlfgs"
#define UPDATER_ANSWER_EVENT "VERSION_ALIVE_dlfgs2"

// The updater is outside the launcher: neither it holding its gate nor it
// never answering may keep the launcher from starting.
#define UPDATER_GATE_TIMEOUT_MS 30000
#define UPDATER_ANSWER_TIMEOUT_MS 30000

// Update decisions.
#define UPDATE_DECISION_NONE 0
#define UPDATE_DECISION_NOW 1
#define UPDATE_DECISION_OFFERED 2

// The check has been started, or is not wanted in this process; the bar's
// monitor thread starts it later while this is FALSE.
extern volatile BOOL g_bUpdateCheckStarted;

class CUpdateCheck {
public:
    // hWnd receives the answers and, when a check ends without an update,
    // WM_COMMAND nStartCommand.
    CUpdateCheck(HWND hWnd, LPCSTR pszAppDir, UINT nStartCommand);
    ~CUpdateCheck();

    // Registered once per process, before the main window exists.
    static UINT GetVersionMessage();

    // Seam for the online test (InternetGetConnectedState by default).
    typedef BOOL (*OnlineCheck)();
    void SetOnlineCheck(OnlineCheck pfn) { m_pfnOnline = pfn; }
    static OnlineCheck DefaultOnlineCheck();
    // The online test's answer, found ahead of time, for the next check
    // only; that check then does not test again.
    void SetNextOnlineAnswer(BOOL bOnline) { m_nNextOnline = bOnline ? 1 : 0; }

    // Starts a check: nMode 1 at start-up, 0 later. FALSE when offline.
    BOOL CheckAndStartUpdate(int nMode);
    // Starts the updater with "<pid>,<nMode>"; FALSE when it did not start.
    BOOL VersionUpdate(int nMode);

    // An answer may come only from an updater that this launcher started;
    // anything else posting the message is not obeyed.
    BOOL IsAnswerExpected() const { return m_lExpected != 0; }
    // An answer has come and its handling waits on the user: the check's
    // thread waits past its time limit until CompleteAnswer.
    void BeginAnswer() { InterlockedExchange(&m_lAnswering, 1); }
    // Records the decision of one answer and lets the waiting check go on.
    void CompleteAnswer(int nDecision);

    int GetDecision() const { return m_lDecision; }
    BOOL IsStartupCheck() const { return m_bStartupCheck; }

    // Waits (bounded) at the updater's gate; FALSE when the wait ran out.
    static BOOL WaitForUpdaterGate(DWORD dwTimeoutMs);
    // Moves "update" over the updater; TRUE when it was moved, FALSE when
    // there was none or it could not be moved (the old updater stays).
    static BOOL ReplaceUpdater(LPCSTR pszAppDir);

private:
    CUpdateCheck(const CUpdateCheck&) = delete;
    CUpdateCheck& operator=(const CUpdateCheck&) = delete;

    static DWORD WINAPI ProcUpdateThread(LPVOID pParam);
    DWORD RunCheck();
    BOOL StartUpdater(int nMode);
    void StopThread();

    HWND m_hWnd;
    CString m_strAppDir;
    UINT m_nStartCommand;
    OnlineCheck m_pfnOnline;
    int m_nNextOnline;  // -1: none given
    volatile LONG m_lDecision;
    volatile LONG m_lExpected;
    volatile LONG m_lAnswering;
    BOOL m_bStartupCheck;
    HANDLE m_hThread;
    HANDLE m_hStop;
    HANDLE m_hAnswer;
};
