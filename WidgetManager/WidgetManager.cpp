/*
 * Tracks running widgets as owned records in m_list, and acts on them mostly by walking that list
 * and posting or sending window messages to other processes. Add stores a record under a fresh
 * menu id, the menu calls find it again by that id, and Remove or RemoveAll frees it. Login
 * changes go through the named shared block first and a broadcast second, so that the text is in
 * place when the message arrives. The monitor thread shares the list through HideTaskbarButtons,
 * so changes to the list and that walk take m_csList. The other walks take no lock and belong on
 * the thread that adds and removes records.
 */
#include "WidgetManager.h"

#include "LauncherBar.h"
#include "LoginState.h"
#include "TaskbarTabs.h"
#include "TellholdClient.h"
#include "WidgetManagerApp.h"
#include "WidgetStarter.h"
#include "XCSMRelay.h"

#include <mbstring.h>
#include <new>
#include <string.h>

namespace {

const char kSource[] = "WidgetManager\\WidgetManager";

// The containers find the bar by the title they were built with.
constexpr bool SameText(const char* a, const char* b)
{
    // Compares while compiling, one character per recursion step, and succeeds only when both
    // texts reach their terminating zero together: "ab" against "abc" fails at the zero against
    // 'c'.
    return *a == *b && (*a == '\0' || SameText(a + 1, b + 1));
}
static_assert(SameText(LAUNCHER_BAR_TITLE, "Navrel Launcher"), "the containers look for this title");

CString DefaultAppDir()
{
    // The cast gives NULL when there is no application object or it is of another class; the
    // folder is then computed, as it is while m_strAppDir is still empty.
    CWidgetManagerApp* pApp = dynamic_cast<CWidgetManagerApp*>(AfxGetApp());
    if (pApp && !pApp->m_strAppDir.IsEmpty()) return pApp->m_strAppDir;
    return CWidgetManagerApp::ComputeAppDir();
}

CString FullPath(LPCSTR psz)
{
    char buf[MAX_PATH + 1] = {};
    DWORD n = GetFullPathNameA(psz, MAX_PATH, buf, NULL);
    // For a buffer that is too small the call returns the size it needs, so a result of MAX_PATH
    // or more is a failure too; the text then comes back unchanged.
    if (n == 0 || n >= MAX_PATH) return CString(psz);
    return CString(buf);
}

}  // namespace

CWidgetManager* CWidgetManager::s_pInstance = nullptr;

CWidgetManager* CWidgetManager::GetInstance()
{
    // NULL is possible here when memory runs out.
    if (!s_pInstance) s_pInstance = new (std::nothrow) CWidgetManager();
    return s_pInstance;
}

CWidgetManager* CWidgetManager::GetExisting()
{
    return s_pInstance;
}

// RegisterWindowMessage gives every process that registers the same name the same number, which
// lets one broadcast be recognised across processes. The taskbar object is not made here but on
// the first HideTaskbarButtons, because it belongs to the thread that makes it.
CWidgetManager::CWidgetManager()
    : m_uManagerMsg(RegisterWindowMessageA(MANAGER_WIDGET_MSG_NAME)),
      m_nNextMenuIndex(0),
      m_strAppDir(DefaultAppDir()),
      m_pfnTaskbarTabs(CreateShellTaskbarTabs),
      m_pTaskbarTabs(nullptr),
      m_bTaskbarTried(FALSE),
      m_dwTaskbarThread(0)
{
}

CWidgetManager::~CWidgetManager()
{
    // The folder goes first: what the containers save when they hear that
    // the launcher is closing is what the next start restarts.
    EmptyExecutingFolder();
    RemoveAll(TRUE);
    // The monitor thread releases its object itself (EndTaskbarThread). One
    // it left behind belongs to an apartment that ended with that thread:
    // released from here it would leave this thread's own apartment.
    if (m_pTaskbarTabs && m_dwTaskbarThread == GetCurrentThreadId()) delete m_pTaskbarTabs;
    m_pTaskbarTabs = nullptr;
    // The constructor is public, so an object made without GetInstance must not clear the pointer
    // to the shared one.
    if (s_pInstance == this) s_pInstance = nullptr;
}

int CWidgetManager::NextMenuId(int nNextIndex, const CDWordArray& held)
{
    const int nUpward = RUNNING_MENU_FIRST_ID + nNextIndex;
    // Index 0 gives 3001 and index 100 gives 3101. Index 101 would give 3102, so from there on the
    // search below takes the lowest id not held, for example 3005 when only that record has gone.
    // With all 101 ids held the search runs on to 3102.
    if (nNextIndex >= 0 && nUpward <= RUNNING_MENU_LAST_ID) return nUpward;
    for (int id = RUNNING_MENU_FIRST_ID;; ++id) {
        BOOL bHeld = FALSE;
        for (INT_PTR i = 0; i < held.GetSize() && !bHeld; ++i) bHeld = ((int)held[i] == id);
        if (!bHeld) return id;
    }
}

int CWidgetManager::Add(RUNNING_WIDGET_INFO* pInfo)
{
    // A NULL record changes nothing; the caller gets the present count.
    if (!pInfo) return GetCount();
    CDWordArray held;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) held.Add((DWORD)m_list.GetNext(pos)->nMenuID);
    // The container's name may come without its terminating zero.
    pInfo->szWidgetName[RUNNING_WIDGET_NAME_SIZE - 1] = '\0';
    CCriticalSectionLock lock(m_csList);
    pInfo->nMenuID = NextMenuId(m_nNextMenuIndex, held);
    m_list.AddTail(pInfo);
    // The counter never goes back when a record is removed, so the id of an ended widget is not
    // given out again until the upward range is used up.
    ++m_nNextMenuIndex;
    return GetCount();
}

void CWidgetManager::Remove(const RUNNING_WIDGET_INFO* pInfo)
{
    if (!pInfo) return;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the position of the record just read is kept for RemoveAt.
        POSITION cur = pos;
        RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        if (p->nWidgetID != pInfo->nWidgetID) continue;
        CCriticalSectionLock lock(m_csList);
        m_list.RemoveAt(cur);
        delete p;
        return;
    }
}

void CWidgetManager::RemoveAll(BOOL bNotify)
{
    // Broadcast posts, so this does not wait for the containers to react before the records are
    // freed.
    if (bNotify) Broadcast(MANAGER_MSG_CLOSING, 0, FALSE);
    CCriticalSectionLock lock(m_csList);
    while (!m_list.IsEmpty()) delete m_list.RemoveHead();
}

BOOL CWidgetManager::SameName(LPCSTR a, LPCSTR b)
{
    if (!a || !b) return FALSE;
    // The multibyte comparison keeps the second byte of a double-byte character from being taken
    // for a letter and case-folded. A NULL name matches nothing, not even another NULL.
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

void CWidgetManager::CloseByName(LPCSTR pszName)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        // Reaches every record of that name. The close is only posted, and the record stays in the
        // list until Remove is called for it.
        if (SameName(p->szWidgetName, pszName)) PostMessageA(WidgetWindowOf(*p), WM_CLOSE, 0, 0);
    }
}

BOOL CWidgetManager::ActivateByName(LPCSTR pszName, BOOL bActivate)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        if (!SameName(p->szWidgetName, pszName)) continue;
        // With bActivate FALSE this is a pure query: it tells whether the name is running and
        // touches no window. Only the first match is brought forward.
        if (bActivate) {
            HWND hWnd = WidgetWindowOf(*p);
            ShowWindow(hWnd, SW_SHOW);
            SetForegroundWindow(hWnd);
            SetActiveWindow(hWnd);
        }
        return TRUE;
    }
    return FALSE;
}

int CWidgetManager::ActivateAll(BOOL bActivate)
{
    if (bActivate) {
        for (POSITION pos = m_list.GetHeadPosition(); pos;) {
            HWND hWnd = WidgetWindowOf(*m_list.GetNext(pos));
            ShowWindow(hWnd, SW_SHOW);
            SetActiveWindow(hWnd);
            SetForegroundWindow(hWnd);
            Sleep(1);
        }
    }
    return GetCount();
}

BOOL CWidgetManager::ShowByMenuId(int nMenuId, BOOL bShow)
{
    const RUNNING_WIDGET_INFO* p = FindByMenuId(nMenuId);
    if (!p) return FALSE;
    HWND hWnd = WidgetWindowOf(*p);
    if (bShow) {
        ShowWindow(hWnd, SW_SHOW);
        SetActiveWindow(hWnd);
        SetForegroundWindow(hWnd);
        Sleep(1);
    } else {
        ShowWindow(hWnd, SW_HIDE);
    }
    return TRUE;
}

int CWidgetManager::ShowAll(BOOL bShow)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        HWND hWnd = WidgetWindowOf(*m_list.GetNext(pos));
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        SetForegroundWindow(hWnd);
    }
    return GetCount();
}

BOOL CWidgetManager::OpenWidgetSettings(int nMenuId)
{
    const RUNNING_WIDGET_INFO* p = FindByMenuId(nMenuId);
    if (!p) return FALSE;
    // TRUE means that the record was found and the command posted to its window, not that the
    // settings have opened.
    PostMessageA(WidgetWindowOf(*p), WM_COMMAND, ID_WIDGET_ENV, 0);
    return TRUE;
}

int CWidgetManager::RefreshXcmWidgets()
{
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        // Looks for the name anywhere in the widget's name and, unlike SameName, respects case.
        if (!strstr(p->szWidgetName, XCM_WIDGET_NAME)) continue;
        PostMessageA(WidgetWindowOf(*p), WM_COMMAND, ID_XCM_REFRESH_USAGE, 0);
        ++n;
    }
    return n;
}

int CWidgetManager::CountByName(LPCSTR pszName) const
{
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        if (SameName(m_list.GetNext(pos)->szWidgetName, pszName)) ++n;
    return n;
}

int CWidgetManager::CountLoginWidgets() const
{
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        if (m_list.GetNext(pos)->bNeedLogin) ++n;
    return n;
}

const RUNNING_WIDGET_INFO* CWidgetManager::FindByMenuId(int nMenuId) const
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        if (p->nMenuID == nMenuId) return p;
    }
    return nullptr;
}

BOOL CWidgetManager::BuildRunningMenu(CMenu* pMenu, BOOL bSeparator) const
{
    if (!pMenu || !pMenu->GetSafeHmenu()) return FALSE;
    if (m_list.IsEmpty()) {
        // Id 0 belongs to no record, since menu ids start at 3001. The return value FALSE tells
        // the caller that the menu lists no widget.
        pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, 0, RUNNING_MENU_EMPTY_TEXT);
        if (bSeparator) pMenu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
        return FALSE;
    }
    UINT nPos = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos; ++nPos) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        pMenu->InsertMenu(nPos, MF_BYPOSITION | MF_STRING, (UINT_PTR)p->nMenuID, p->szWidgetName);
    }
    // nPos has counted the entries, so with three widgets at positions 0 to 2 the separator goes
    // in at 3, ahead of whatever the menu held before.
    if (bSeparator) pMenu->InsertMenu(nPos, MF_BYPOSITION | MF_SEPARATOR);
    return TRUE;
}

int CWidgetManager::WaitWidgetEvents()
{
    // Taken once for the whole list, so the limit of 3000 ms covers all widgets together and not
    // each one.
    const DWORD dwStart = GetTickCount();
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        char szName[64];
        wsprintfA(szName, WIDGET_EVENT_FORMAT, (int)p->nWidgetID);
        for (;;) {
            CScopedHandle hEvent(CreateEventA(NULL, FALSE, FALSE, szName));
            // The event's mere existence marks the widget as busy; its signal state is never
            // looked at.
            const BOOL bBusy = hEvent.IsValid() && GetLastError() == ERROR_ALREADY_EXISTS;
            // The handle must be closed before the next try, or this process would itself keep the
            // event alive and find it busy for ever.
            hEvent.Reset();
            if (!bBusy) break;
            if (GetTickCount() - dwStart >= WIDGET_EVENT_WAIT_LIMIT_MS) {
                CTellholdClient::Log("WaitWidgetEvents", kSource, __LINE__, "busy widget", "", (int)p->nWidgetID);
                return 1;
            }
            Sleep(WIDGET_EVENT_POLL_MS);
        }
    }
    return 0;
}

BOOL CWidgetManager::WriteSharedText(LPCSTR pszText)
{
    // The handle stays open in the member because a named block disappears with its last handle
    // and view.
    if (!m_hSharedMem.IsValid())
        m_hSharedMem.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, WIDGET_SHARED_MEM_SIZE,
                                              WIDGET_SHARED_MEM_NAME));
    if (!m_hSharedMem.IsValid()) return FALSE;
    char* pView = static_cast<char*>(MapViewOfFile(m_hSharedMem.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!pView) return FALSE;
    // The whole block: a shorter id must not leave the end of a longer one.
    memset(pView, 0, WIDGET_SHARED_MEM_SIZE);
    if (pszText) {
        size_t n = strlen(pszText) + 1;
        // Only n - 1 bytes are copied, so the last byte keeps the zero from memset. A text of 5
        // characters gives n = 6 and copies 5; one that is too long is cut to
        // WIDGET_SHARED_MEM_SIZE - 1.
        if (n > WIDGET_SHARED_MEM_SIZE) n = WIDGET_SHARED_MEM_SIZE;
        memcpy(pView, pszText, n - 1);
    }
    UnmapViewOfFile(pView);
    return TRUE;
}

BOOL CWidgetManager::BroadcastLoginState(BOOL bLoggedIn)
{
    if (bLoggedIn) {
        if (WaitWidgetEvents() == 0) WriteSharedText(GetPortalUserId());
    } else if (m_hSharedMem.IsValid()) {
        // Nobody reads the block while logged out; the previous user's id
        // does not stay in it for whoever opens it next.
        if (WaitWidgetEvents() == 0) WriteSharedText("");
    }
    // The result tells whether the message was posted; it says nothing about containers having
    // handled it, nor about the shared text having been written.
    return Broadcast(MANAGER_MSG_LOGIN_STATE, bLoggedIn ? 1 : 0, TRUE) > 0;
}

LRESULT CWidgetManager::Broadcast(WPARAM wParam, LPARAM lParam, BOOL bPause)
{
    DWORD dwRecipients = BSM_APPLICATIONS;
    LRESULT r = BroadcastSystemMessageA(BSF_POSTMESSAGE, &dwRecipients, m_uManagerMsg, wParam, lParam);
    if (bPause) Sleep(10);
    return r;
}

int CWidgetManager::NotifyWidgetCountToWidgets(HWND hBarWnd, int nCount, LPCSTR pszName)
{
    // A fixed 32-bit value gives sender and receiver the same size, whatever their own int is.
    // WM_COPYDATA has to be sent, not posted, as this local must outlive the receiver's reading.
    INT32 nValue = nCount;
    int nSent = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        const RUNNING_WIDGET_INFO* p = m_list.GetNext(pos);
        if (!SameName(p->szWidgetName, pszName)) continue;
        COPYDATASTRUCT cds = {};
        cds.dwData = LAUNCHER_COPYDATA_WIDGET_COUNT;
        cds.cbData = sizeof(nValue);
        cds.lpData = &nValue;
        DWORD_PTR dwResult = 0;
        // A hung container costs its own count, not the launcher's thread.
        if (SendMessageTimeoutA(ContainerWindowOf(*p), WM_COPYDATA, (WPARAM)hBarWnd, (LPARAM)&cds,
                                SMTO_NORMAL | SMTO_ABORTIFHUNG, WIDGET_COUNT_SEND_TIMEOUT_MS, &dwResult))
            ++nSent;
    }
    return nSent;
}

int CWidgetManager::SendSettingCommand()
{
    CString strPattern;
    strPattern.Format("%s" EXECUTING_WIDGETS_FOLDER "\\*.*", (LPCSTR)m_strAppDir);
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) return 0;
    CString strUserId = g_bLoggedIn ? GetPortalUserId() : CString();
    // A user id that fails the check is blanked and the widgets still start; a file name that
    // fails it skips that widget alone.
    if (!IsSafeCommandField(strUserId)) strUserId.Empty();
    int nStarted = 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!fd.cFileName[0] || !IsSafeCommandField(fd.cFileName)) continue;
        CString strCmd;
        strCmd.Format(CONTAINER_CMD_SETTING, fd.cFileName, (LPCSTR)strUserId);
        if (CWidgetStarter::StartContainer(m_strAppDir, strCmd)) ++nStarted;
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return nStarted;
}

void CWidgetManager::HideTaskbarButtons()
{
    if (!m_pTaskbarTabs) {
        // The factory gets one try per thread. Without the flag a failed creation would be
        // repeated on every periodic call; EndTaskbarThread clears it again.
        if (m_bTaskbarTried || !m_pfnTaskbarTabs) return;
        m_bTaskbarTried = TRUE;
        m_dwTaskbarThread = GetCurrentThreadId();
        m_pTaskbarTabs = m_pfnTaskbarTabs();
        if (!m_pTaskbarTabs) return;
    }
    CCriticalSectionLock lock(m_csList);
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        HWND hWnd = WidgetWindowOf(*m_list.GetNext(pos));
        // A record can outlive its window, as it goes only when Remove is called.
        if (IsWindow(hWnd)) m_pTaskbarTabs->DeleteTab(hWnd);
    }
}

void CWidgetManager::EndTaskbarThread()
{
    delete m_pTaskbarTabs;
    m_pTaskbarTabs = nullptr;
    m_bTaskbarTried = FALSE;
}

void CWidgetManager::EmptyExecutingFolder()
{
    CString strFolder;
    strFolder.Format("%s" EXECUTING_WIDGETS_FOLDER, (LPCSTR)m_strAppDir);
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(strFolder + "\\*.*", &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            DeleteFileA(strFolder + "\\" + fd.cFileName);
        } while (FindNextFileA(hFind, &fd));
        FindClose(hFind);
    }
    // Succeeds only on an empty folder, so a subfolder or a file that could not be deleted keeps
    // it. The search handle is closed first because an open one would hold the folder.
    RemoveDirectoryA(strFolder);
}

BOOL AcceptContainerReport(ULONG_PTR dwKind, DWORD cbData, BOOL bSenderIsContainer, BOOL bClosing)
{
    if (bClosing || !bSenderIsContainer) return FALSE;
    switch (dwKind) {
    case CONTAINER_REPORT_STARTED:
    case CONTAINER_REPORT_ENDED:
        // The size must match exactly so that the data can be read as one whole record.
        return cbData == sizeof(RUNNING_WIDGET_INFO);
    case CONTAINER_REPORT_CLOSE_NAME:
        return cbData >= 1 && cbData <= CONTAINER_CLOSE_NAME_MAX;
    default:
        return FALSE;
    }
}

BOOL IsContainerWindow(HWND hSender, LPCSTR pszAppDir)
{
    if (!hSender || !IsWindow(hSender) || !pszAppDir) return FALSE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hSender, &pid);
    if (!pid) return FALSE;
    CString strImage = CXCSMRelay::ProcessImagePath(pid);
    if (strImage.IsEmpty()) return FALSE;
    // Both paths go through FullPath, so relative parts such as ".." do not make the same file
    // look different.
    CString strExpected = FullPath(CString(pszAppDir) + CONTAINER_PROGRAM_NAME);
    return _mbsicmp(reinterpret_cast<const unsigned char*>((LPCSTR)FullPath(strImage)),
                    reinterpret_cast<const unsigned char*>((LPCSTR)strExpected)) == 0;
}
