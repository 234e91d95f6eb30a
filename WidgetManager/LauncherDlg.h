// CLauncherDlg: the launcher bar. Docked, it is an application bar at one
// screen edge (CAppBarDlg); floating, it hides itself and the floating status
// window stands in for it. It keeps its mode word, lays out and paints its
// own six buttons and its three panels (services, widget strip, quick-run)
// by edge, builds the bar menu, owns the running-widget registry and the
// tray icon, takes the containers' reports and runs the monitor thread. A
// child that could not be made stays NULL and every use checks it.
#pragma once
#include "AppBarDlg.h"
#include "BarTrace.h"
#include "FloatingWnd.h"
#include "HButtonEx.h"
#include "LauncherBar.h"
#include "PopupMessageDlg.h"
#include "QuickRunPanelDlg.h"
#include "ServicePanelDlg.h"
#include "SystemTray.h"
#include "WidgetBackdropDlg.h"
#include "WidgetLauncherDlg.h"

#include <vector>

class CMainDlg;
class CWidgetManager;
class CFloatingWnd;
class CWidgetBackdropDlg;
class CWidgetLauncherDlg;
class CServicePanelDlg;
class CQuickRunPanelDlg;

// The bar's mode word ("DeskBar"): four nibbles, 0 leaves an aspect as it is.
#define BAR_EDGE_MASK 0x000F
#define BAR_AUTOHIDE_MASK 0x00F0
#define BAR_FLOAT_MASK 0x0F00
#define BAR_TOPMOST_MASK 0xF000
#define BAR_EDGE_LEFT 1
#define BAR_EDGE_TOP 2
#define BAR_EDGE_RIGHT 3
#define BAR_EDGE_BOTTOM 4
#define BAR_AUTOHIDE_ON 0x10
#define BAR_AUTOHIDE_OFF 0x20
#define BAR_FLOAT_HORZ 0x100
#define BAR_FLOAT_VERT 0x200
#define BAR_TOPMOST_ON 0x1000
#define BAR_TOPMOST_OFF 0x2000

// Messages to the bar (WM_TRAY_NOTIFY is the tray icon's, in SystemTray.h).
#define WM_CONTAINER_REPORT (WM_USER + 1001)
// To the main window: the monitor thread asks for the update check, which
// belongs to the user-interface thread.
#define WM_BAR_UPDATE_CHECK (WM_USER + 1006)

#define ID_BAR_START_TIMER 1000

// The bar's buttons.
#define IDC_BAR_MENU 1001
#define IDC_BAR_XCM 1002
#define IDC_BAR_XCM_WIDGET 1003
#define IDC_BAR_SHOW_WIDGETS 1004
#define IDC_BAR_HIDE_WIDGETS 1005
#define IDC_BAR_PORTAL 1006
#define IDC_BAR_BROWSER 1007
#define IDC_BAR_HIDE 1050

// Bar menu commands this bar handles itself (the dock and float commands of
// a drop are in AppBarDlg.h).
#define IDM_LAUNCHER_AUTOHIDE 32775
#define IDM_LAUNCHER_FLOAT_VERT 32777
#define IDM_LAUNCHER_TOPMOST 32778
#define IDM_LAUNCHER_SETTINGS 32780
#define IDM_LAUNCHER_SERVICES 32782
#define IDM_LAUNCHER_WIDGETS 32783
#define IDM_LAUNCHER_QUICKRUN_ADD 32784
#define IDM_LAUNCHER_LOGOUT 32785
#define IDM_LAUNCHER_LOGIN 32786
#define IDM_LAUNCHER_CLOSE 32790
// Tray commands (open and exit are in LauncherBar.h, the update in
// PopupMessageDlg.h).
#define IDM_LAUNCHER_HIDE 32792
#define IDM_LAUNCHER_SHOW_WIDGETS 32793
#define IDM_LAUNCHER_HIDE_WIDGETS 32794

// Texts of the bar's messages to the user.
#define LAUNCHER_MESSAGE_CAPTION "Tarvo NAVREL Launcher"
#define LAUNCHER_NO_WIDGET_TEXT "실행중인 위젯이 없습니다."
#define LAUNCHER_UPDATE_CAPTION "Tarvo NAVREL Launcher 업그레이드"
#define LAUNCHER_UPDATE_QUESTION "Tarvo NAVREL Launcher가 업데이트 되었습니다. 업데이트하시겠습니까?"
#define LAUNCHER_NO_MANAGER_TEXT "XCM 경로를 찾을 수 없습니다. 설치 후 다시 이용해 주십시요."

// A test in another process asks the bar (only while NAVREL_BAR_TRACE names
// a file) to build its bar menu (wParam 0, at the point in lParam, screen
// x and y as two shorts) or its tray menu (wParam 1) without showing it, and
// to write it to the trace.
#define LAUNCHER_TRACE_MENU_MSG_NAME "Navrel_Bar_Trace_Menu"

// Minimum panel lengths along the bar and the fixed part of the bar.
#define BAR_SERVICE_MIN_H 70
#define BAR_SERVICE_MIN_V 66
#define BAR_STRIP_MIN_H 100
#define BAR_STRIP_MIN_V 88
#define BAR_QUICKRUN_MIN_H 70
#define BAR_QUICKRUN_MIN_V 57
#define BAR_MIN_LENGTH 750

// Lengths of the three panels along the bar.
struct BAR_PANEL_LENGTHS {
    int nService;
    int nStrip;
    int nQuickRun;
};

class CLauncherDlg : public CAppBarDlg,
                     public ILauncherBar,
                     public IServicePanelHost,
                     public IWidgetStripHost,
                     public ITrayOwner,
                     public IFloatingOwner,
                     public IWidgetBackdropOwner {
public:
    enum { IDD = 103 };

    // pMain: the hidden main window (update decision, update check), or NULL.
    explicit CLauncherDlg(CMainDlg* pMain = nullptr);
    ~CLauncherDlg() override;

    // The main window's factory: a bar that knows the application's main window.
    static ILauncherBar* Create(CMainDlg* pMain);

    // ILauncherBar: each call is also written to the bar's trace.
    BOOL CreateBar() override;
    HWND GetBarHwnd() const override { return m_hWnd; }
    void DestroyBar() override;
    void SetBarMode(int nMode, BOOL bAtCursor) override;
    void SetLoginState(int nState, BOOL bNotify) override;
    void SetRssiLevel(int nLevel, BOOL bStore) override;
    void SetNetworkState(DWORD dwTick) override;
    void SetStatusText(CString strText) override;
    void SetStripStarting(BOOL bStarting) override;

    // IServicePanelHost and IWidgetStripHost (the quick-run panel uses the first).
    CWnd* GetHostWnd() override { return this; }
    BOOL IsHorizontal() override { return static_cast<const CLauncherDlg*>(this)->IsHorizontal(); }
    int GetEdgeIndex(BOOL bRaw) override { return static_cast<const CLauncherDlg*>(this)->GetEdgeIndex(bRaw); }
    int SplitPanelLengths(int nKind, BOOL bVertical, int nAmount) override;
    void ApplyLayout() override;
    CWidgetManager* GetWidgetRegistry() override { return m_pWidgetManager; }
    BOOL IsBackdropShown() override;
    // Asks the registry to close every running widget of that name.
    void CloseWidgetsByName(LPCSTR pszName) override;

    // IFloatingOwner.
    HWND GetBarWindow() const override { return m_hWnd; }
    // Hands a command to the panel of that kind (FLOAT_KIND_...): launch
    // posts it as WM_COMMAND, else the panel opens that item's context menu.
    void RouteCommand(int nKind, int nCommandID, BOOL bLaunch) override;
    HIMAGELIST GetQuickRunImages() const override;
    int GetLoginStatus() const override;
    const CServiceList* GetServiceList() const override;
    const CWidgetButtonList* GetWidgetButtonList() const override;
    const CQuickRunList* GetQuickRunList() const override;
    CWidgetManager* GetWidgetRegistry() const override { return m_pWidgetManager; }

    // IWidgetBackdropOwner (the host window and the registry are the panels').
    CWnd* GetBackdropFloatingWnd() override;
    CWnd* RouteBackdropClick(int x, int y, int* pnItem) override;
    void OnBackdropClosed(CWidgetBackdropDlg*) override { m_pBackdrop = nullptr; }

    // ITrayOwner.
    void FillWidgetMenu(int nKind, HMENU hMenu, int nArg) override;
    BOOL IsUpdateOffered() const override;
    void OnTrayMenuShown() override { m_bTrayMenu = TRUE; }
    void OnTrayOpen() override { SetBarMode(-1, FALSE); }

    BOOL IsHorizontal() const;
    BOOL IsDocked() const { return (m_nBarMode & BAR_EDGE_MASK) != 0; }
    BOOL IsFloating() const { return (m_nBarMode & BAR_FLOAT_MASK) != 0; }
    int GetEdgeIndex(BOOL bRaw) const;
    DWORD GetBarMode() const { return m_nBarMode; }
    void SavePanelSizes();
    void BuildPopupMenu();
    // The tray popup as the icon would show it now; the caller destroys it.
    HMENU MakeTrayMenu();
    CServicePanelDlg* GetServicePanel() const { return m_pServicePanel; }
    CWidgetLauncherDlg* GetWidgetStrip() const { return m_pWidgetStrip; }
    CQuickRunPanelDlg* GetQuickRunPanel() const { return m_pQuickRunPanel; }
    CFloatingWnd* GetFloatingWnd();  // made on first need while the bar is docked
    CWidgetManager* GetWidgetManager() const { return m_pWidgetManager; }
    CSystemTray& Tray() { return m_tray; }
    BOOL IsTrayMenu() const { return m_bTrayMenu; }
    // Report blocks posted to the bar and not yet taken.
    int PendingReports() const { return (int)m_reports.size(); }
    // The bar menu as it would be shown at that cursor position, and the
    // alignment to track it with; NULL when no menu is shown. The caller
    // destroys the menu.
    HMENU MakeBarMenu(POINT ptCursor, UINT* puAlign);
    const CStringArray& Calls() const { return m_trace.Calls(); }
    CHButtonEx* GetButton(UINT nID) const;

    // Pure layout rules.
    // Button rectangles (x, y, width, height as RECT left, top, right, bottom)
    // in creation order 1007, 1001, 1050, 1002, 1003, 1006.
    static void ButtonRects(BOOL bHorizontal, BOOL bDockedLeft, int nEnd, RECT rcOut[6]);
    static int SignalImageId(int nIndex, int nLevel);
    // The lengths the three panels get on a bar of length nLength.
    static BAR_PANEL_LENGTHS PanelLengths(BOOL bVertical, int nLength, int nService, int nStrip);
    // SplitPanelLengths on given lengths (a missing panel: pnLength NULL).
    static int SplitLengths(int nKind, BOOL bVertical, int nAmount, int* pnStrip, int nQuickRun);
    // Whether a screen point lies in a panel's window rectangle widened by
    // 4 pixels at both ends along the bar (the bar menu's panel zones).
    static BOOL IsInPanelZone(const RECT& rcPanel, BOOL bHorizontal, POINT pt);
    // What the user is told when ShellExecute gave nResult (32 or less).
    static LPCSTR ShellExecuteErrorText(int nResult);

    static const UINT s_nButtonIds[6];

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnClose();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg LRESULT OnPerchbox(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTraceMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void ApplyBarMode(int nMode, BOOL bAtCursor);
    void ApplyRssiLevel(int nLevel, BOOL bStore);
    void OnBarMenuCommand(UINT nID);
    void OnTrayCommand(UINT nID);
    void OnWidgetMenuCommand(UINT nID);
    void OnBarButton(UINT nID);
    void OnShowWidgets(BOOL bShow);
    void OnUpdateCommand();
    void StartConnectionManager();
    void CreateServicePanel();
    void CreateWidgetStrip();
    void CreateQuickRunPanel();
    void CreateFloatingWnd();
    // The three panels along the bar of length nLength; the sizes are saved
    // after the quick-run panel is placed.
    void PlacePanels(const CRect& rcClient, BOOL bHorizontal, int nLength);
    // Places one panel from nStart and returns where it ends (its start
    // when there is no panel: a missing panel takes no room).
    int PlacePanel(CWnd* pPanel, BOOL bHorizontal, int nStart, int nLength, int nThickness);
    void OnBrowserButton();
    void OnSettingsCommand();
    void RequestXcmUsage();
    void OnXcmWidgetButton();
    // The registry's count of running widgets of that name.
    int RunningCountOf(LPCSTR pszName) const;
    // A started (1) or ended (2) report counted: the new count that the
    // containers of the name are told, or -1 for none.
    int CountReport(int nKind, LPCSTR pszName);
    // The report blocks: each one posted to the bar is recorded here, and the
    // handler follows or frees only a block that Take hands back.
    BOOL PostReport(ULONG_PTR nKind, BYTE* pBlock);
    BYTE* TakeReport(ULONG_PTR nKind, LPARAM lParam);
    void FreeReports();
    void OnOpen();
    void OnHideBar();
    void CreateBarChildren();
    CHButtonEx* MakeButton(UINT nID);
    void DestroyButton(CHButtonEx*& pButton);
    void StopMonitorThread();
    void PlaceFloatingBar(BOOL bAtCursor);
    BOOL IsNoDragPoint(CPoint point) const;
    static DWORD WINAPI LauncherMonitorThread(LPVOID pParam);
    DWORD RunMonitor();

    CHButtonEx* m_pBrowserButton;
    CHButtonEx* m_pMenuButton;
    CHButtonEx* m_pHideButton;
    CHButtonEx* m_pXcmButton;
    CHButtonEx* m_pSignalButton;
    CHButtonEx* m_pPortalButton;
    CFloatingWnd* m_pFloatingWnd;
    volatile BOOL m_bMonitorRun;
    HANDLE m_hMonitorThread;
    CWidgetBackdropDlg* m_pBackdrop;
    BOOL m_bTrayMenu;
    CWidgetLauncherDlg* m_pWidgetStrip;
    DWORD m_nBarMode;
    CServicePanelDlg* m_pServicePanel;
    CQuickRunPanelDlg* m_pQuickRunPanel;
    CSystemTray m_tray;
    CWidgetManager* m_pWidgetManager;
    BOOL m_bClosing;
    int m_nRssiLevel;

private:
    CMainDlg* m_pMain;
    BOOL m_bInLayout;  // a panel's size change during the bar's own layout asks for none
    int m_nLayoutLook; // the edge the buttons' pictures were last chosen for; -1 before any
    // Set when creation has laid the bar out, cleared by any later layout.
    BOOL m_bCreationLayoutCurrent;
    HWND m_hMainWnd;  // where the monitor thread posts; read by that thread
    HANDLE m_hMonitorStop;
    CBarTrace m_trace;
    DWORD m_dwNetworkTick;
    CString m_strStatus;
    struct PENDING_REPORT {
        ULONG_PTR nKind;
        BYTE* pBlock;
    };
    std::vector<PENDING_REPORT> m_reports;
};
