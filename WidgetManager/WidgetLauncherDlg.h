// CWidgetLauncherDlg: the middle panel of the launcher bar, one image button
// per widget the user keeps there. A click starts the widget in a container
// or brings its running instance to the front; a right click offers run,
// remove and close. Buttons that do not fit go into the icon strip of the
// "more" button 104; 105 and 106 show and hide every running widget.
//
// The strip is a child dialog (template 130) that any window can host: the
// host passes itself in as an IWidgetStripHost. What the launcher bar must do
// with it:
//   creation   m_pWidgetStrip = new CWidgetLauncherDlg(bar, CWidgetStarter(), bar);
//              m_pWidgetStrip->CreateStrip(bar) after the registry exists;
//              then m_nWidth = "WidgetWidth" or 200, m_nHeight =
//              "WidgetHeight" or 176 before the first ApplyLayout;
//   layout     ApplyLayout places the strip as panel 2 with m_nWidth /
//              m_nHeight (horizontal / vertical) and then calls its
//              RecalcLayout; edge or mode changes call RecalcLayout too;
//              SavePanelSizes writes m_nWidth / m_nHeight back;
//   sizing     SplitPanelLengths(2, vertical, growth) answers the strip's
//              OnSizing through the host (the strip's own surplus is the
//              bar's pnStrip for kinds 1 and 3);
//   backdrop   the widget backdrop asks HitTestButton(screen x, y, &id)
//              which widget button lies under a dropped point;
//   reports    the WM_CONTAINER_REPORT handler calls SetPerchboxInfo(1 or 2,
//              name) and hands the result (when >= 0) to
//              NotifyWidgetCountToWidgets;
//   menus      tray and bar menus: FillWidgetMenu(menu, 0) inserts every
//              widget (BuildWidgetMenu(menu, TRUE)); the bar menu leaves out
//              "서비스 관리" when IsInMenuZone(cursor) is TRUE;
//   commands   "위젯 관리" calls OpenManageDialog; the XCM widget button
//              posts GetButtonIdByName("XCM위젯") to the strip as WM_COMMAND;
//              the floating window's routed clicks are WM_COMMAND ids;
//   login      ILauncherBar::SetStripStarting(FALSE) calls the strip's
//              SetStripStarting(FALSE);
//   shut-down  DestroyWindow saves and deletes the button list; the strip
//              goes before the registry it was given.
#pragma once
#include "Wcl.h"

#include "BarPanelDlg.h"
#include "WidgetButtonList.h"
#include "WidgetStarter.h"
#include "WidgetStripRes.h"

#include <vector>

class CHButtonEx;
class CSkinIconStrip;
class CWidgetManager;

// The strip's own command ids (context menu 101-103, buttons 104-106).
#define IDC_WIDGET_RUN 101
#define IDC_WIDGET_REMOVE 102
#define IDC_WIDGET_CLOSE 103
#define IDC_WIDGET_MORE 104
#define IDC_WIDGET_SHOW 105
#define IDC_WIDGET_HIDE 106

// Bar commands the strip posts.
#define IDC_BAR_SHOW_WIDGETS 1004
#define IDC_BAR_HIDE_WIDGETS 1005
#ifndef IDM_LAUNCHER_REFRESH
#define IDM_LAUNCHER_REFRESH 32787
#endif
#define IDM_LAUNCHER_BACKDROP 32800

// The strip's shortest lengths along the bar.
#define WIDGET_STRIP_MIN_WIDTH 100
#define WIDGET_STRIP_MIN_HEIGHT 88

// What the strip needs from the window that hosts it (the launcher bar).
// Its space from the neighbours is the bar's kind 2.
class IWidgetStripHost : public IBarPanelHost {
public:
    // The running-widget registry; NULL when there is none.
    virtual CWidgetManager* GetWidgetRegistry() = 0;
    // Whether the widget backdrop is shown (a click then closes it).
    virtual BOOL IsBackdropShown() = 0;
    // Closes every running widget of that name.
    virtual void CloseWidgetsByName(LPCSTR pszName) = 0;
};

// One widget button's place after a layout.
struct WIDGET_SLOT {
    enum State {
        NO_BUTTON,  // the item has no button: skipped
        PLACED,     // placed and shown
        NOT_FITTED  // hidden; offered by the more button
    };
    State state;
    RECT rc;
};

struct WIDGET_STRIP_LAYOUT {
    RECT rcShow;  // button 105
    RECT rcHide;  // button 106
    RECT rcMore;  // button 104
    BOOL bMoreShown;
    std::vector<WIDGET_SLOT> slots;
};

class CWidgetLauncherDlg : public CBarPanelDlg {
public:
    enum { IDD = IDD_WIDGET_STRIP };

    // starter: the program folder and login of the containers it starts.
    CWidgetLauncherDlg(IWidgetStripHost* pHost, const CWidgetStarter& starter, CWnd* pParent = NULL);
    ~CWidgetLauncherDlg() override;

    // Creates the strip as a child of pParent.
    BOOL CreateStrip(CWnd* pParent);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Places the strip's buttons for the current size and edge.
    void RecalcLayout() override;

    // The bar's report handler: kind 1 started, any other ended. The new
    // running count, or -1 (and nothing changed) for a name not on the strip.
    int SetPerchboxInfo(int nKind, LPCSTR pszName);
    // Menu entries from position 0: every widget (bAll) or only those that
    // did not fit.
    void BuildWidgetMenu(CMenu* pMenu, BOOL bAll);
    // The bar's tray and bar menus: kind 0 is every widget.
    void FillWidgetMenu(CMenu* pMenu, int nKind) { BuildWidgetMenu(pMenu, nKind == 0); }
    void FillIconStrip(CSkinIconStrip* pStrip, BOOL bAll);
    // The widget management dialog is not there yet: FALSE.
    BOOL OpenManageDialog();
    // 0 when no item has the name, -1 when there is no list.
    int GetButtonIdByName(LPCSTR pszName) const;
    // The widget button whose window holds the screen point, its id in *pnId.
    CHButtonEx* HitTestButton(int x, int y, int* pnId) const;
    // Whether a point (screen) is over the strip for the bar's context menu.
    BOOL IsInMenuZone(POINT ptScreen);
    // The login flow's word: FALSE lets the buttons start widgets again.
    void SetStripStarting(BOOL bStarting);
    BOOL IsStarting() const;
    BOOL IsLoginWaiting() const;

    // The layout arithmetic: client rectangle, orientation, the size of
    // button 105's image, the more button image's width (horizontal) or
    // height (vertical) and, per item, whether it has a button.
    static void ComputeLayout(const RECT& rcClient, BOOL bHorizontal, SIZE szShow, int nMoreImage,
                              const std::vector<BOOL>& hasButton, WIDGET_STRIP_LAYOUT* pLayout);
    // The strip's length while the user drags its edge: at least its
    // minimum, and beyond the stored length only what the host grants.
    static int SizingLength(int nRequested, int nStored, BOOL bHorizontal, IWidgetStripHost* pHost);
    // The context menu's entries for an item: texts, and whether enabled.
    struct MENU_ENTRY {
        UINT nID;
        CString strText;
        BOOL bEnabled;
    };
    static void MenuEntries(const WIDGET_BUTTON_ITEM& item, std::vector<MENU_ENTRY>* pEntries);

    CWidgetStartFlags* m_pStartFlags;  // m_bLoginWaiting, m_bStarting; shared with a start under way
    CSkinIconStrip* m_pIconStrip;      // last opened; it deletes itself with its window
    IWidgetStripHost* m_pBar;
    CWidgetButtonList* m_pButtonList;
    CHButtonEx* m_pMoreButton;
    CHButtonEx* m_pShowButton;
    CHButtonEx* m_pHideButton;
    int m_nMenuWidgetID;
    int m_nHeight;
    int m_nWidth;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSizing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnWidgetButton(UINT nID);
    afx_msg void OnStripMenuCommand(UINT nID);
    afx_msg LRESULT OnSkinButtonRClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillMoreStrip(CSkinIconStrip* pStrip) override { FillIconStrip(pStrip, FALSE); }
    CHButtonEx* MakeStripButton(UINT nID, int nImage, LPCSTR pszTip);
    void AddTableWidgets();
    void OpenMoreStrip();

    CWidgetStarter m_starter;
};
