// CAppBarDlg: the skinned dialog base of a bar that docks to a screen edge.
// It owns the CAppBar, runs the auto-hide checks and the drag to another
// edge. It decides no mode itself: a drop arrives at the bar as one of the
// dock or float commands below, and the bar calls back in.
#pragma once
#include "AppBar.h"
#include "HDialog.h"
#include "WclImageList.h"

// Commands that a drop posts to the bar (and its menu sends).
#define IDM_LAUNCHER_DOCK_RIGHT 32771
#define IDM_LAUNCHER_DOCK_LEFT 32772
#define IDM_LAUNCHER_DOCK_TOP 32773
#define IDM_LAUNCHER_DOCK_BOTTOM 32774
#define IDM_LAUNCHER_FLOAT_HORZ 32776

// Drop targets (the shell's edge numbers, then floating) and drag images.
#define APPBAR_DROP_FLOAT 4
#define APPBAR_IMAGE_HORZ 0
#define APPBAR_IMAGE_VERT 1
#define APPBAR_IMAGE_FLOAT 2

class CAppBarDlg : public CHDialog {
public:
    CAppBarDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CAppBarDlg() override;

    // The shell the bar is to talk to (before CreateAppBar); the real one by default.
    void SetShell(IAppBarShell* pShell) { m_pShell = pShell; }

    BOOL CreateAppBar();
    BOOL DockAt(int nEdge);
    BOOL SetAutoHideMode(BOOL bOn);
    BOOL IsOtherAutoHideBarOn(int nEdge);
    CAppBar* GetAppBar() const { return m_pAppBar; }

    // The drop target for a screen point on a cx x cy screen, and its
    // rectangle for a docked target (prcDrop may be NULL).
    static int DropTargetAt(POINT ptScreen, int cx, int cy, int nWidth, int nHeight, RECT* prcDrop);
    // The command a drop on the target posts.
    static UINT DropCommand(int nTarget);
    // The drag image kind that shows the target.
    static int DragImageFor(int nTarget);
    // Of a hit-test result only the bar's inner edge stays; the rest is client.
    static LRESULT InnerEdgeHit(UINT uEdge, LRESULT nHit);

protected:
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()

    void OnHideCheck();
    void OnShowCheck();
    void BeginDragImage(int nKind);
    void EndDragImage();
    BOOL IsAutoHideActive() const;

    int m_nDropEdge;
    int m_nDragImage;
    CAppBar* m_pAppBar;
    BOOL m_bAutoHide;
    BOOL m_bDropped;
    BOOL m_bDragging;
    BOOL m_bMoved;
    CRect m_rcDrop;
    CPoint m_ptDragStart;

private:
    IAppBarShell* m_pShell;
    CImageList m_dragImages;
    BOOL m_bDragImageShown;
    BOOL m_bSwitchingImage;  // the drag gives up the capture only to take it again
};
