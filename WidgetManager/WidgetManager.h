// CWidgetManager: the launcher's registry of running widgets. Each widget
// runs in a container process of its own, which reports to the launcher bar
// when its widget starts and ends; the bar hands those records to this
// registry, which gives them menu ids, answers questions about them, drives
// their windows, tells the containers the login state and the running count,
// restarts the widgets saved in ExecutingWidgets and empties that folder when
// the launcher ends. One object per process, owned by the launcher bar.
//
// The bar's part: GetInstance in OnInitDialog; HideTaskbarButtons every
// 100 ms on its monitor thread and EndTaskbarThread as that thread's last
// call; delete after the monitor thread was joined. Its report handler
// checks AcceptContainerReport (with IsContainerWindow of the sender), then
// Add, Remove or CloseByName, and after started and ended reports
// NotifyWidgetCountToWidgets with the strip's running count of that name.
// SetLoginState: with the notify flag SendSettingCommand first, then always
// BroadcastLoginState with the logged-in flag. Its menus: BuildRunningMenu.
#pragma once
#include "Wcl.h"
#include "WclOwners.h"
#include "ContainerProtocol.h"
#include "TaskbarTabs.h"

// Menu ids of the running widgets: handed out upward from the first; once
// the upward ids are used up, the lowest one that no record holds.
#define RUNNING_MENU_FIRST_ID 3001
#define RUNNING_MENU_LAST_ID 3101
#define RUNNING_MENU_EMPTY_TEXT "비어있음"

// A widget that keeps its event for ever must not stop the writer: after
// this long the write is skipped and the broadcast still goes out.
#define WIDGET_EVENT_POLL_MS 500
#define WIDGET_EVENT_WAIT_LIMIT_MS 3000
// A container that does not take its running count in this time is skipped.
#define WIDGET_COUNT_SEND_TIMEOUT_MS 2000

class CWidgetManager {
public:
    // The registry, created on first use.
    static CWidgetManager* GetInstance();
    // The registry when one exists, else NULL (creates nothing).
    static CWidgetManager* GetExisting();

    CWidgetManager();
    ~CWidgetManager();

    // Seams, set before first use: the program folder (with its trailing
    // backslash; default the application's) and the taskbar object's maker.
    void SetAppDir(LPCSTR pszAppDir) { m_strAppDir = pszAppDir; }
    const CString& GetAppDir() const { return m_strAppDir; }
    void SetTaskbarTabsFactory(TaskbarTabsFactory pfn) { m_pfnTaskbarTabs = pfn; }

    // The record is the registry's from now on; returns the number of records.
    int Add(RUNNING_WIDGET_INFO* pInfo);
    // Frees the first record with the same widget id; the argument stays the caller's.
    void Remove(const RUNNING_WIDGET_INFO* pInfo);
    void RemoveAll(BOOL bNotify);

    void CloseByName(LPCSTR pszName);
    BOOL ActivateByName(LPCSTR pszName, BOOL bActivate);
    int ActivateAll(BOOL bActivate);
    BOOL ShowByMenuId(int nMenuId, BOOL bShow);
    int ShowAll(BOOL bShow);
    BOOL OpenWidgetSettings(int nMenuId);
    int RefreshXcmWidgets();

    int CountByName(LPCSTR pszName) const;
    int CountLoginWidgets() const;
    int GetCount() const { return (int)m_list.GetCount(); }
    // The record with that menu id, or NULL; stays the registry's.
    const RUNNING_WIDGET_INFO* FindByMenuId(int nMenuId) const;

    BOOL BuildRunningMenu(CMenu* pMenu, BOOL bSeparator) const;

    // 0 when no widget is busy with the shared memory; 1 when one still was
    // at the bound.
    int WaitWidgetEvents();
    BOOL BroadcastLoginState(BOOL bLoggedIn);
    int NotifyWidgetCountToWidgets(HWND hBarWnd, int nCount, LPCSTR pszName);
    int SendSettingCommand();

    // On the bar's monitor thread; the thread calls EndTaskbarThread before
    // it ends, so the taskbar object goes in the apartment that made it.
    void HideTaskbarButtons();
    void EndTaskbarThread();

    void EmptyExecutingFolder();

    UINT GetManagerMsg() const { return m_uManagerMsg; }

    // The menu id a new record gets, given how many were handed out before
    // and the ids the records hold now.
    static int NextMenuId(int nNextIndex, const CDWordArray& held);

private:
    CWidgetManager(const CWidgetManager&) = delete;
    CWidgetManager& operator=(const CWidgetManager&) = delete;

    LRESULT Broadcast(WPARAM wParam, LPARAM lParam, BOOL bPause);
    // Writes the text from offset 0 into the shared block (kept open from
    // then on); FALSE when the block cannot be had.
    BOOL WriteSharedText(LPCSTR pszText);
    static BOOL SameName(LPCSTR a, LPCSTR b);

    static CWidgetManager* s_pInstance;

    CList<RUNNING_WIDGET_INFO*, RUNNING_WIDGET_INFO*> m_list;
    UINT m_uManagerMsg;
    int m_nNextMenuIndex;
    CCriticalSection m_csList;
    CScopedHandle m_hSharedMem;
    CString m_strAppDir;
    TaskbarTabsFactory m_pfnTaskbarTabs;
    // Made and used by the monitor thread only.
    ITaskbarTabs* m_pTaskbarTabs;
    BOOL m_bTaskbarTried;
    DWORD m_dwTaskbarThread;
};

// Whether the bar accepts a container's report: only while it is not
// closing, only from a window of a process that runs the container program
// of the launcher's folder, and only with exactly a record (started, ended)
// or 1 to 1024 bytes (close by name).
BOOL AcceptContainerReport(ULONG_PTR dwKind, DWORD cbData, BOOL bSenderIsContainer, BOOL bClosing);
// Whether hSender belongs to a process that runs "%sPerchbox.exe" of pszAppDir.
BOOL IsContainerWindow(HWND hSender, LPCSTR pszAppDir);
