// CAbsWidget: the base window of every desktop widget. It owns what all
// widgets share: the popup window and its placement rules, the colour-keyed
// layered transparency, the caption buttons, the widget commands 8000-8009,
// the context menu, the position lock and always-on-top state, the fade-out
// on close, the state record and the two messages back to the container.
//
// How a container hosts one widget (one per process, all on one thread):
//   1. CreateInstanceFromID (GUID text) or CreateInstanceFromName; NULL: unknown
//      or not built yet.
//   2. SetID with the user id, before CreateWidget (widgets ask the portal
//      while their window is created).
//   3. SetWidgetCount and SetNetworkState, before or after CreateWidget, and
//      again on every change.
//   4. CreateWidget(container window, extended style, 0, x, y, rect or NULL).
//   5. LoadSetting with a record kept from an earlier run.
//   6. The window-class layer's message loop until WM_QUIT, which the widget
//      posts itself when it closes.
//   7. SaveSetting while the window still exists; the caller owns the block
//      in pExtra (delete[] as BYTE*) and keeps its bytes, not the pointer.
//   Then delete the object.
#pragma once
#include "VexoWidgetDefs.h"
#include "WidgetStateInfo.h"
#include "HButtonEx.h"

class VEXO_API CAbsWidget : public CWnd {
public:
    CAbsWidget();
    ~CAbsWidget() override;

    // Own virtual operations; their order is the library's interface.
    virtual BOOL CreateWidget(HWND hNotifyWnd, DWORD dwExStyle, DWORD dwUnused, int x, int y, RECT* pRect);
    virtual CString GetWidgetID() = 0;
    virtual CString GetWidgetName() = 0;
    virtual CString GetWidgetVersion() = 0;
    virtual CString GetWidgetDesc();
    virtual BOOL GetWidgetLoginState() = 0;
    virtual BOOL OnShowAbout();
    virtual BOOL OnShowOption();
    virtual void OnPopupMenu();
    virtual void OnAlwaysTop();
    virtual void CloseSmooth();
    virtual void OnEnv();
    virtual void SetNetworkState(int nState);
    virtual BOOL ComposeofSubMenu(CMenu* pPopup);
    virtual void SaveWidgetSetting(void** ppBlock, int& nSize);
    virtual void LoadWidgetSetting(void* pBlock, int& nSize);
    virtual BOOL AddWidgetOption(CDialog* pDialog);
    virtual BOOL OkWidgetOption(CDialog* pDialog);
    virtual void SetTransparent(int nAlpha);
    virtual void OnButtonClose();
    virtual void OnButtonNew();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    void SetID(CString strID);
    CString GetID();
    int GetNetworkState();
    BOOL GetAlwaysTop();
    BOOL GetNoMove();
    int GetTrancy();
    void SetWidgetCount(int nCount);

    void SaveSetting(_WIDGET_STATE_INFO_* pInfo);
    void LoadSetting(_WIDGET_STATE_INFO_* pInfo);
    CString GetServerIP();

    // NULL for an unknown key or a widget whose class is not built yet.
    static CAbsWidget* CreateInstanceFromID(CString& strID);
    static CAbsWidget* CreateInstanceFromName(CString& strName);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnWidgetCommand(UINT nID);

protected:
    void TrackMouse(DWORD dwFlags);
    // The context menu as OnPopupMenu shows it, without tracking it: the
    // loaded menu 5008 in menu, its filled first popup returned (NULL when
    // the menu cannot be loaded).
    CMenu* BuildPopupMenu(CMenu& menu);
    // The block of the process heap posted with WM_WIDGET_CLOSEALL, or NULL.
    void* MakeCloseAllBuffer();
    void PostCloseAll();

    int m_nTrancy;
    HWND m_hNotifyWnd;
    CButton m_btnNew;
    CHButtonEx m_btnClose;
    CButton m_btnOption;
    CHButtonEx m_btnMenu;
    CHButtonEx m_btnHide;
    BOOL m_bNoMove;
    BOOL m_bAlwaysTop;
    int m_nWidgetCount;
    BOOL m_bTrackMouse;
    CString m_strID;
    int m_nNetworkState;
    BOOL m_bMenuOpen;
    BOOL m_bEnvOpen;

    DECLARE_MESSAGE_MAP()

private:
    // The alpha before the last fade, so a record saved after closing
    // restores a visible widget; -1 when no fade ran since the last
    // SetTransparent.
    int m_nTrancyBeforeFade;

    void CreateCaptionButtons();
};
