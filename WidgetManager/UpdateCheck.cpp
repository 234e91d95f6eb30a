#include "UpdateCheck.h"

#include <wininet.h>

#include "TellholdClient.h"

volatile BOOL g_bUpdateCheckStarted = FALSE;

namespace {

BOOL IsOnlineByWinInet()
{
    DWORD dwFlags = 0;
    return InternetGetConnectedState(&dwFlags, 0);
}

// Registered with the program's static objects, before InitInstance.
const UINT g_nVersionMessage = RegisterWindowMessageA(UPDATER_VERSION_MESSAGE);

void LogUpdate(int nLine, LPCSTR pszTag, LPCSTR pszText, int nNumber)
{
    CTellholdClient::Log("ProcUpdateThread", "WidgetManager\\UpdateCheck", nLine, pszTag, pszText, nNumber);
}

}  // namespace

CUpdateCheck::CUpdateCheck(HWND hWnd, LPCSTR pszAppDir, UINT nStartCommand)
    : m_hWnd(hWnd),
      m_strAppDir(pszAppDir),
      m_nStartCommand(nStartCommand),
      m_pfnOnline(IsOnlineByWinInet),
      m_nNextOnline(-1),
      m_lDecision(UPDATE_DECISION_NONE),
      m_lExpected(0),
      m_lAnswering(0),
      m_bStartupCheck(FALSE),
      m_hThread(nullptr),
      m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_hAnswer(nullptr)
{
}

CUpdateCheck::~CUpdateCheck()
{
    StopThread();
    if (m_hStop) CloseHandle(m_hStop);
}

CUpdateCheck::OnlineCheck CUpdateCheck::DefaultOnlineCheck()
{
    return IsOnlineByWinInet;
}

UINT CUpdateCheck::GetVersionMessage()
{
    return g_nVersionMessage;
}

void CUpdateCheck::StopThread()
{
    if (!m_hThread) return;
    if (m_hStop) SetEvent(m_hStop);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

BOOL CUpdateCheck::CheckAndStartUpdate(int nMode)
{
    m_bStartupCheck = nMode;
    const int nGiven = m_nNextOnline;
    m_nNextOnline = -1;
    const BOOL bOnline = nGiven >= 0 ? nGiven != 0 : (m_pfnOnline && m_pfnOnline());
    if (!bOnline) {
        g_bUpdateCheckStarted = FALSE;
        return FALSE;
    }
    if (!m_hWnd) return TRUE;
    g_bUpdateCheckStarted = TRUE;
    // One check at a time: a finished one's thread is collected first.
    StopThread();
    if (m_hStop) ResetEvent(m_hStop);
    InterlockedExchange(&m_lDecision, UPDATE_DECISION_NONE);
    InterlockedExchange(&m_lAnswering, 0);
    m_hThread = CreateThread(nullptr, 0, ProcUpdateThread, this, 0, nullptr);
    if (!m_hThread) {
        // Without the thread nobody would post the start command.
        PostMessageA(m_hWnd, WM_COMMAND, m_nStartCommand, 0);
    }
    return TRUE;
}

DWORD WINAPI CUpdateCheck::ProcUpdateThread(LPVOID pParam)
{
    return static_cast<CUpdateCheck*>(pParam)->RunCheck();
}

DWORD CUpdateCheck::RunCheck()
{
    m_hAnswer = CreateEventA(nullptr, FALSE, FALSE, UPDATER_ANSWER_EVENT);
    BOOL bStarted = StartUpdater(0);
    DWORD dwWait = WAIT_TIMEOUT;
    if (bStarted && m_hAnswer) {
        HANDLE handles[2] = {m_hAnswer, m_hStop};
        dwWait = WaitForMultipleObjects(m_hStop ? 2 : 1, handles, FALSE, UPDATER_ANSWER_TIMEOUT_MS);
        // The updater did answer; the user still reads its message.
        while (dwWait == WAIT_TIMEOUT && m_lAnswering)
            dwWait = WaitForMultipleObjects(m_hStop ? 2 : 1, handles, FALSE, INFINITE);
    }
    LogUpdate(__LINE__, "ProcUpdateThread-1", "", (int)dwWait);
    if (dwWait == WAIT_OBJECT_0 + 1) {
        // The main window is going away: nothing to start any more.
        InterlockedExchange(&m_lExpected, 0);
    } else if (dwWait == WAIT_OBJECT_0 && m_lDecision == UPDATE_DECISION_NOW && StartUpdater(1)) {
        // The updater takes over and ends the launcher with its last answer.
    } else {
        // Also when the update mode could not start: without the bar the
        // launcher would stay running with nothing to show for good.
        if (dwWait != WAIT_OBJECT_0) InterlockedExchange(&m_lExpected, 0);
        PostMessageA(m_hWnd, WM_COMMAND, m_nStartCommand, 0);
    }
    HANDLE hAnswer = m_hAnswer;
    m_hAnswer = nullptr;
    if (hAnswer) CloseHandle(hAnswer);
    LogUpdate(__LINE__, "ProcUpdateThread-end", "", 0);
    return 0;
}

void CUpdateCheck::CompleteAnswer(int nDecision)
{
    InterlockedExchange(&m_lDecision, nDecision);
    InterlockedExchange(&m_lAnswering, 0);
    // An update now is answered once more (the updater's quit answer).
    if (nDecision != UPDATE_DECISION_NOW) InterlockedExchange(&m_lExpected, 0);
    HANDLE hEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, UPDATER_ANSWER_EVENT);
    if (hEvent) {
        SetEvent(hEvent);
        CloseHandle(hEvent);
    }
}

BOOL CUpdateCheck::VersionUpdate(int nMode)
{
    return StartUpdater(nMode);
}

BOOL CUpdateCheck::StartUpdater(int nMode)
{
    CString strPath;
    strPath.Format("%s%s", (LPCSTR)m_strAppDir, UPDATER_PROGRAM);
    char szCmd[64];
    wsprintfA(szCmd, "%d,%d", (int)GetCurrentProcessId(), nMode);
    InterlockedExchange(&m_lExpected, 1);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof(pi));
    BOOL bOk = CreateProcessA(strPath, szCmd, nullptr, nullptr, FALSE, 0, nullptr, m_strAppDir, &si, &pi);
    if (bOk) {
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    } else {
        InterlockedExchange(&m_lExpected, 0);
    }
    LogUpdate(__LINE__, "VersionUpdate", szCmd, bOk);
    return bOk;
}

BOOL CUpdateCheck::WaitForUpdaterGate(DWORD dwTimeoutMs)
{
    HANDLE hGate = CreateEventA(nullptr, FALSE, TRUE, UPDATER_GATE_EVENT);
    if (!hGate) return TRUE;
    // Passing consumes the signal; the updater opens the gate again itself.
    DWORD dwWait = WaitForSingleObject(hGate, dwTimeoutMs);
    CloseHandle(hGate);
    return dwWait == WAIT_OBJECT_0;
}

BOOL CUpdateCheck::ReplaceUpdater(LPCSTR pszAppDir)
{
    CString strNew, strOld;
    strNew.Format("%s%s", pszAppDir, UPDATER_NEW_FILE);
    strOld.Format("%s%s", pszAppDir, UPDATER_PROGRAM);
    if (GetFileAttributesA(strNew) == INVALID_FILE_ATTRIBUTES) return FALSE;
    return MoveFileExA(strNew, strOld, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}
