// CServicePanelDlg: the first panel of the launcher bar, one image button per
// service the user keeps there. A click starts the service: its web page in
// the browser, its installed program, or the remote-control agent through
// the bridge library; a missing program makes the panel offer its download.
// Buttons that do not fit go into the icon strip of the "more" button.
//
// The panel is a child dialog (template 133) that any window can host: the
// host passes itself in as an IServicePanelHost. What the launcher bar does
// with it:
//   creation   new CServicePanelDlg(bar, app folder, bar), CreatePanel(bar),
//              then sizes it ("AppWidth" or 140, "AppHeight" or 132);
//   layout     after its own layout the bar calls RecalcLayout; it reads
//              m_nWidth / m_nHeight for its panel split and saves them;
//   sizing     the panel asks the bar's SplitPanelLengths (kind 1) through
//              the host while its edge is dragged (SizingLength);
//   settings   on WM_SETTINGCHANGE the bar calls OnHostSettingChange;
//   bar menu   "위젯 관리" is left out when IsInMenuZone(cursor);
//   commands   "서비스 관리" calls OpenManageDialog; the floating window's
//              routed clicks are WM_COMMAND ids and WM_SKINBUTTON_RCLICK;
//   shut-down  DestroyWindow saves and deletes the service list.
#pragma once
#include "Wcl.h"

#include "BarPanelDlg.h"
#include "ServiceList.h"
#include "ServicePanelRes.h"

#include <vector>

class CHButtonEx;
class CSkinIconStrip;

// The panel's own command ids (context menu 101-103, more button 104).
#define IDC_SERVICE_RUN 101
#define IDC_SERVICE_REMOVE 102
#define IDC_SERVICE_SPARE 103
#define IDC_SERVICE_MORE 104

// The bar's command that refreshes the floating window's lists.
#define IDM_LAUNCHER_REFRESH 32787

// The panel's shortest lengths along the bar, and its lengths at construction.
#define SERVICE_PANEL_MIN_WIDTH 70
#define SERVICE_PANEL_MIN_HEIGHT 66

// The screen height below which the UCC video service is kept off the bar.
#define SERVICE_LOW_SCREEN 600

// Where the two first-run services point; deployment values.
#define LAUNCHER_DESKREACH_DOWNLOAD_URL "http://download.navrel.example/deskreach/DeskreachSetup.exe"

#define SERVICE_BRIDGE_LIBRARY "Farhand.dll"

// What the panel needs from the window that hosts it (the launcher bar); the
// quick-run panel shares it. Its space from the neighbour is the bar's kind 1.
class IServicePanelHost : public IBarPanelHost {
};

// One service button's place after a layout.
struct SERVICE_SLOT {
    enum State {
        NO_BUTTON,   // the item has no button: skipped
        PLACED,      // placed and shown
        NOT_FITTED,  // placed hidden; offered by the more button
        KEPT_OFF     // UCC video on a low screen: hidden and never offered
    };
    State state;
    RECT rc;
};

struct SERVICE_LAYOUT {
    RECT rcMore;
    BOOL bMoreShown;
    std::vector<SERVICE_SLOT> slots;
};

class CServicePanelDlg : public CBarPanelDlg {
public:
    enum { IDD = IDD_SERVICE_PANEL };

    typedef BOOL (*OnlineCheck)();
    typedef int (*ScreenHeight)();

    // pszAppDir: the launcher's folder, where the bridge library lives.
    CServicePanelDlg(IServicePanelHost* pHost, LPCSTR pszAppDir, CWnd* pParent = NULL);
    ~CServicePanelDlg() override;

    // Creates the panel as a child of pParent.
    BOOL CreatePanel(CWnd* pParent);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Places the more button and the service buttons for the current size,
    // edge and screen height.
    void RecalcLayout() override;
    // The bar's "서비스 관리": the management dialog does not exist yet.
    BOOL OpenManageDialog();
    // The host's WM_SETTINGCHANGE: the screen height may have changed.
    void OnHostSettingChange();
    // Whether a point (screen) is over the panel for the host's context
    // menu: the window rectangle widened by 4 pixels at both ends along the bar.
    BOOL IsInMenuZone(POINT ptScreen);

    // The browser on one address; FALSE when nothing was started.
    BOOL OpenInBrowser(LPCSTR pszAddress);
    void RunRemoteControl(LPCSTR pszAddress);
    void RunPersonalWeb(LPCSTR pszPath, LPCSTR pszAddress);
    void FillIconStrip(CSkinIconStrip* pStrip);

    // Test seams: Wine always reports a connection, and the screen's height
    // cannot change under a test.
    void SetOnlineCheck(OnlineCheck pfn) { m_pfnOnline = pfn; }
    void SetScreenHeight(ScreenHeight pfn) { m_pfnScreenHeight = pfn; }

    // The layout arithmetic: client rectangle, orientation, the more button
    // image's width (horizontal) or height (vertical), the screen height and,
    // per item, whether it has a button and its name.
    static void ComputeLayout(const RECT& rcClient, BOOL bHorizontal, int nMoreImage, int nScreenHeight,
                              const std::vector<const SERVICE_ITEM*>& items, SERVICE_LAYOUT* pLayout);
    // The panel's length while the user drags its edge: at least its
    // minimum, and beyond the stored length only what the host grants.
    static int SizingLength(int nRequested, int nStored, BOOL bHorizontal, IServicePanelHost* pHost);
    // The panel's window rectangle widened for the host's menu test.
    static RECT MenuZone(const RECT& rcWindow, BOOL bHorizontal);
    // The command line that starts the browser on the address, or "" when
    // the address is refused (empty, or holding a quote or a control character).
    static CString BrowserCommandLine(LPCSTR pszBrowser, LPCSTR pszAddress);

    CHButtonEx* m_pMoreButton;
    IServicePanelHost* m_pBar;
    CServiceList* m_pServiceList;
    int m_nHeight;
    int m_nWidth;
    int m_nMenuServiceID;
    CString m_strAppDir;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSizing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnServiceCommand(UINT nID);
    afx_msg void OnStripCommand(UINT nID);
    afx_msg LRESULT OnSkinButtonRClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsOnline() const;
    int ScreenHeightNow() const;
    void FillMoreStrip(CSkinIconStrip* pStrip) override { FillIconStrip(pStrip); }
    // The download question; TRUE when the user accepts it.
    BOOL AskForDownload() const;
    void AddDefaultServices();
    void OpenMoreStrip();

    OnlineCheck m_pfnOnline;
    ScreenHeight m_pfnScreenHeight;
};
