// CFloatingWnd: the floating status window that stands in for the launcher
// bar while the bar floats. A borderless per-pixel-alpha window drawn from
// PNG pictures: signal level, connection and its time, login, usage, and
// three tabs with a page of services, widgets or quick-run items.
//
// What the bar does with it (CLauncherDlg implements IFloatingOwner):
//   - once, while creating its children: m_pFloatingWnd = new CFloatingWnd;
//     m_pFloatingWnd->Create(200, 200, this); it stays hidden.
//   - in a floating mode (SetBarMode): hide the bar itself and
//     m_pFloatingWnd->ShowWindow(SW_SHOWNOACTIVATE); back to an edge: hide
//     the floating window and show the bar. The hide command (1050) hides it.
//   - SetRssiLevel(n)   -> m_pFloatingWnd->SetConnectionState(n)
//     SetStatusText(s)  -> m_pFloatingWnd->SetStatusText(s)
//     SetLoginState(n)  -> m_pFloatingWnd->SetLoggedIn(n)
//     SetNetworkState(t)-> m_pFloatingWnd->SetConnected(t)
//   - GetBarWindow: the bar's window; it receives WM_COMMAND 1001 (bar menu,
//     also for a right-click on empty space), 1050 (hide), 1002 (connection
//     manager), 1006 (portal page) and 32771-32774 (dock right, left, top,
//     bottom after a drag released within 50 pixels of an edge), all with
//     lParam 0, which the bar already handles.
//   - RouteCommand(kind, id, launch): CLauncherDlg::RouteCommand.
//   - the lists and the registry (GetServiceList, GetWidgetButtonList,
//     GetQuickRunList, GetWidgetRegistry): the process's own, read on the
//     user-interface thread only; the pages and the refresh's widget part
//     stay empty while they are NULL.
//   - after a management dialog changed a list: RefreshListPage(kind); for
//     32787: ReloadListPage(1).
//   - at shut-down, before the registry and the panels go:
//     m_pFloatingWnd->DestroyWindow(); delete m_pFloatingWnd.
//   - at program start: CFloatingWnd::RegisterHookMessage() (Create also
//     registers it when nobody did).
//
// Threads: the clock thread composes once a second while connected and the
// window is on screen (hiding stops it, showing starts it again); the
// refresh thread asks the portal for the usage at login and every five
// minutes and hands its widget part to the user-interface thread. Each is
// woken through its event and joined before another one of its kind starts
// and before the window goes.
#pragma once
#include "Wcl.h"
#include "WclOwners.h"
#include "LayeredBuffer.h"
#include "FloatingImages.h"

#include <vector>

class CQuickRunList;
class CServiceList;
class CWidgetButtonList;
class CWidgetManager;

#define FLOAT_ROW_COUNT 5

// The refresh thread's hand-over of its widget part to the user-interface
// thread; carries nothing.
#define WM_FLOAT_REFRESH_WIDGETS (WM_APP + 0x124)
// Where the page's first row starts: alone, after a previous arrow only, and
// between both arrows.
#define FLOAT_ROW_X 160
#define FLOAT_ROW_X_AFTER_PREV 174
#define FLOAT_ROW_X_BETWEEN 183
#define FLOAT_ROW_TOP 117
// The usage is asked again this often while someone is logged in.
#define FLOAT_REFRESH_MS 300000
#define FLOAT_CLOCK_MS 1000

// Commands to the bar.
#define FLOAT_CMD_MENU 1001
#define FLOAT_CMD_XCM 1002
#define FLOAT_CMD_PORTAL 1006
#define FLOAT_CMD_HIDE 1050
#define FLOAT_CMD_DOCK_RIGHT 32771
#define FLOAT_CMD_DOCK_LEFT 32772
#define FLOAT_CMD_DOCK_TOP 32773
#define FLOAT_CMD_DOCK_BOTTOM 32774

// A drag released this close to a screen edge docks the bar there.
#define FLOAT_DOCK_DISTANCE 50

// Zone codes of m_nHotZone.
#define FLOAT_ZONE_NONE 1
#define FLOAT_ZONE_MENU_HOVER 2
#define FLOAT_ZONE_MENU_PRESSED 3
#define FLOAT_ZONE_HIDE_A_HOVER 4
#define FLOAT_ZONE_HIDE_A_PRESSED 5
#define FLOAT_ZONE_HIDE_B_HOVER 6
#define FLOAT_ZONE_HIDE_B_PRESSED 7
#define FLOAT_ZONE_XCM_HOVER 8
#define FLOAT_ZONE_XCM_PRESSED 9
#define FLOAT_ZONE_PREV_HOVER 10
#define FLOAT_ZONE_PREV_PRESSED 11
#define FLOAT_ZONE_NEXT_HOVER 13
#define FLOAT_ZONE_NEXT_PRESSED 14

// Tab nibbles of m_nTabState.
#define FLOAT_TAB_HOVER 1
#define FLOAT_TAB_OPEN 2
#define FLOAT_TAB_NORMAL 4
#define FLOAT_TABS_INITIAL 0x4440

// Owning panel of a row.
#define FLOAT_KIND_SERVICE 0
#define FLOAT_KIND_WIDGET 1
#define FLOAT_KIND_QUICKRUN 2

// One entry of the open page.
struct FLOAT_ROW {
    char szName[1024];  // empty: unused row
    int nCommandID;
    int nImage;  // quick-run rows: icon index in the quick-run image list
    int nImageHover;
    int nImagePressed;
    int nKind;   // FLOAT_KIND_...
    int nState;  // 0 normal, 1 hover, 2 pressed
    RECT rcHot;  // client coordinates
};

// What the floating window needs of the bar.
class IFloatingOwner {
public:
    // Where the window's commands go.
    virtual HWND GetBarWindow() const = 0;
    // Hands a row's command to its panel: launch TRUE starts the item, FALSE
    // shows its context menu.
    virtual void RouteCommand(int nKind, int nCommandID, BOOL bLaunch) = 0;
    // The quick-run list's small icons, NULL while there is none.
    virtual HIMAGELIST GetQuickRunImages() const { return NULL; }
    // The login status as the main window tells it: 0 nobody, 1 logged in
    // and authenticated by the manager, 2 logged in at the portal only.
    virtual int GetLoginStatus() const = 0;
    // The bar's lists and running-widget registry, NULL while there is none.
    virtual const CServiceList* GetServiceList() const { return NULL; }
    virtual const CWidgetButtonList* GetWidgetButtonList() const { return NULL; }
    virtual const CQuickRunList* GetQuickRunList() const { return NULL; }
    virtual CWidgetManager* GetWidgetRegistry() const { return NULL; }

protected:
    ~IFloatingOwner() {}
};

// Watches each composition: which picture went where, which text into which
// rectangle, and the finished bitmap just before it goes to the system.
// Called on the composing thread with the drawing lock held.
class IFloatingComposeWatcher {
public:
    virtual void OnImageDrawn(int nID, int x, int y) = 0;
    virtual void OnTextDrawn(LPCSTR pszText, const RECT& rc, COLORREF cr) = 0;
    virtual void OnComposed(const CLayeredBuffer& buffer) = 0;

protected:
    ~IFloatingComposeWatcher() {}
};

class CFloatingWnd : public CWnd {
public:
    CFloatingWnd();
    ~CFloatingWnd() override;

    // The hook library's release message, registered once per process.
    static UINT RegisterHookMessage();

    // Creates the window hidden at (x, y). It is composed when first shown
    // and from then on; what it is told before is kept for that.
    BOOL Create(int x, int y, IFloatingOwner* pBar);
    void Compose();
    void SetConnectionState(int nLevel);
    void SetStatusText(CString strText);
    // Login state from the bar (0 nobody logged in); the user-interface
    // thread keeps this copy for the compositions of every thread.
    void SetLoggedIn(int nState);
    // The tick count when the connection came up, 0 when it is down.
    void SetConnected(DWORD dwTick);
    void SetUsage(int nLimitKB, int nUsedKB, int nFee, CString strPlanName, CString strPlanCode);
    // The rows of the open page and its arrows.
    void SetPage(const FLOAT_ROW rows[FLOAT_ROW_COUNT], BOOL bHasPrev, BOOL bHasNext);
    // Loads that page of the open tab and composes; FALSE when no tab is open.
    BOOL ReloadListPage(int nPage);
    // Reloads page 1 when the tab of that kind (FLOAT_KIND_...) is open.
    void RefreshListPage(int nKind);
    // Page count and arrows for n items on page p; the item range, numbered
    // from 1, in *pnFirst..*pnLast (both untouched for no items).
    void ComputePaging(int nCount, int nPage, int* pnFirst, int* pnLast);
    // Wakes and joins both threads, then destroys the window and frees the
    // replies posted to it that were never handled.
    BOOL DestroyWindow() override;

    // nMode 1 hover, 2 press; TRUE when the zone, a tab or a row changed.
    BOOL UpdateHotState(int nMode, int x, int y);
    // TRUE on a button zone, a tab or a row (then *pnRow is its index).
    BOOL HitTest(int x, int y, int* pnRow) const;
    // A click of the widget backdrop at a screen point: this window (the
    // widgets page opened, *pnValue 1), the bar's window object (*pnValue a
    // widget row's command, which the backdrop posts to the bar) or NULL.
    CWnd* HitTestForBackdrop(int x, int y, int* pnValue);

    // A watched window composes from then on, shown or not.
    void SetComposeWatcher(IFloatingComposeWatcher* pWatcher);

    int GetHotZone() const { return m_nHotZone; }
    DWORD GetTabState() const { return m_nTabState; }
    int GetPage() const { return m_nPage; }
    const FLOAT_ROW& GetRow(int i) const { return m_rows[i]; }
    CString GetStatusText() const { return m_strStatus; }
    // Compositions so far.
    int GetComposeCount() const { return m_nComposeCount; }
    // GDI+ has been started for the pictures (not before the first show).
    BOOL IsDrawingStarted() const { return m_images.IsStarted(); }

    // Pure rules of the status area.
    static void FormatUsageTexts(LPCSTR pszPlanCode, LPCSTR pszPlanName, int nUsedKB, int nLimitKB, int nFee,
                                 CString& strUsage, CString& strPlan);
    static CString FormatConnectedTime(DWORD dwSeconds);
    // The open tab (FLOAT_KIND_...), -1 when none.
    static int OpenTab(DWORD dwTabState);
    static int FirstRowX(BOOL bHasPrev, BOOL bHasNext);
    // A successful usage reply without a plan name or code asks once more,
    // while the refresh thread's one retry is left.
    static BOOL NeedsUsageRetry(LPCSTR pszPlanName, LPCSTR pszPlanCode, BOOL bRetryLeft);

    int GetPageCount() const { return m_nPageCount; }
    BOOL HasPrev() const { return m_bHasPrev; }
    BOOL HasNext() const { return m_bHasNext; }
    BOOL IsClockRunning() const { return m_hClockThread != NULL; }
    BOOL IsRefreshRunning() const { return m_hRefreshThread != NULL; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnHookLButtonUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUsageReply(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshWidgets(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    DECLARE_MESSAGE_MAP()

    void OnShown();
    void OnHidden();

    void PostToBar(UINT nID) const;
    void ComposeStatus();
    void ComposeButtons();
    void ComposeTabsAndPage();
    void ComposeRows(int nOpenTab);
    void DrawImage(int nID, int x, int y);
    void DrawText(LPCSTR pszText, const RECT& rc, COLORREF cr);

    static DWORD WINAPI XcmTimeThreadProc(LPVOID pParam);
    static DWORD WINAPI XcmRefreshThreadProc(LPVOID pParam);
    void StartClockThread();
    void StopClockThread();
    void StartRefreshThread();
    void StopRefreshThread();
    void RequestUsage();

    // The loaders of the three pages, under m_csDraw.
    void LoadServicePage();
    void LoadWidgetPage();
    void LoadQuickRunPage();
    // One list item as a loader hands it on: services and widgets give
    // their base image, quick-run items their icon index.
    struct PAGE_ITEM {
        LPCSTR pszName;
        int nCommandID;
        int nImage;
    };
    void FillRows(const std::vector<PAGE_ITEM>& items, int nKind);

    BOOL m_bClockRun;
    BOOL m_bRefreshRun;
    IFloatingOwner* m_pBar;
    int m_nHotZone;
    DWORD m_nTabState;
    int m_nRssiLevel;
    DWORD m_dwConnectTick;
    CString m_strStatus;
    int m_nLimitKB;
    int m_nUsedKB;
    int m_nFee;
    CString m_strPlanName;
    FLOAT_ROW m_rows[FLOAT_ROW_COUNT];
    int m_nPage;
    int m_nPageCount;
    BOOL m_bHasPrev;
    BOOL m_bHasNext;
    BOOL m_bRetryUsage;
    CString m_strPlanCode;
    HANDLE m_hClockThread;
    HANDLE m_hRefreshThread;
    CCriticalSection m_csDraw;

private:
    static UINT s_nHookMessage;

    int m_nLoginStatus;            // snapshot of the login state, under m_csDraw
    HIMAGELIST m_hQuickRunImages;  // snapshot taken with the quick-run page
    CScopedHandle m_hClockEvent;
    CScopedHandle m_hRefreshEvent;
    SIZE m_size;
    CLayeredBuffer m_buffer;
    CFloatingImages m_images;
    CFont m_font;
    IFloatingComposeWatcher* m_pWatcher;
    int m_nComposeCount;
    BOOL m_bHooked;
    BOOL m_bEverShown;  // under m_csDraw: nothing is composed before the first show (or a watcher)
    BOOL m_bOnScreen;   // shown and not hidden since; the clock runs only then
    POINT m_ptPressOrigin;  // the window's top-left when the button went down
};
