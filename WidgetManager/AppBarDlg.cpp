/*
 * Turns window messages into docking, hiding and dragging of the bar. CreateAppBar needs an
 * existing window; the handlers test m_pAppBar because messages can arrive before it is made and
 * after OnDestroy deletes it. Auto-hide uses two timers, one that slides the bar out when the user
 * works elsewhere and one that slides it in when the cursor is on the strip. A drag runs from the
 * button press through mouse moves, which pick the drop target, to the release, which posts a
 * command instead of docking directly.
 */
#include "AppBarDlg.h"

#include "LauncherRes.h"
#include "PopupMessageDlg.h"

#include <new>
#include <stdlib.h>

namespace {

const char kAutoHideFailed[] = "자동 숨기기 설정 실패";
// Pixels the cursor must travel before a press on the bar becomes a drag.
const int kDragSlop = 2;

UINT DragBitmapId(int nKind)
{
    switch (nKind) {
    case APPBAR_IMAGE_VERT:
        return IDB_DRAG_VERT_BAR;
    case APPBAR_IMAGE_FLOAT:
        return IDB_DRAG_FLOATING;
    default:
        return IDB_DRAG_HORZ_BAR;
    }
}

CPoint CursorPos()
{
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    return CPoint(pt.x, pt.y);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAppBarDlg, CHDialog)
    ON_WM_DESTROY()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_ACTIVATEAPP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CAppBarDlg::CAppBarDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CHDialog(nIDTemplate, pParentWnd),
      m_nDropEdge(ABE_TOP),
      m_nDragImage(APPBAR_IMAGE_HORZ),
      m_pAppBar(nullptr),
      m_bAutoHide(FALSE),
      m_bDropped(FALSE),
      m_bDragging(FALSE),
      m_bMoved(FALSE),
      m_rcDrop(0, 0, 0, 0),
      m_ptDragStart(0, 0),
      m_pShell(CShellAppBar::Instance()),
      m_bDragImageShown(FALSE),
      m_bSwitchingImage(FALSE)
{
}

CAppBarDlg::~CAppBarDlg()
{
    // OnDestroy normally has deleted the bar already and left NULL, which delete ignores.
    delete m_pAppBar;
    m_pAppBar = nullptr;
}

// Needs m_hWnd, so the window must exist. The bar starts with the top edge in its state but is not
// positioned here; DockAt does that. Success does not depend on the shell accepting the
// registration.
BOOL CAppBarDlg::CreateAppBar()
{
    delete m_pAppBar;
    m_pAppBar = new (std::nothrow) CAppBar(m_hWnd, m_pShell);
    if (!m_pAppBar) return FALSE;
    // No common control is needed to dock: the buttons' tooltips and the
    // drag images load the library themselves, after the bar is up.

    APPBAR_STATE state;
    ZeroMemory(&state, sizeof(state));
    state.bAutoHide = m_bAutoHide;
    state.uEdge = ABE_TOP;
    CAppBar::ThicknessFromBaseUnits(GetDialogBaseUnits(), &state.nWidth, &state.nHeight);
    if (!m_pAppBar->SetState(state)) return FALSE;
    m_pAppBar->Register();
    return TRUE;
}

BOOL CAppBarDlg::DockAt(int nEdge)
{
    if (!m_pAppBar || nEdge < ABE_LEFT || nEdge > ABE_BOTTOM) return FALSE;
    if (!m_pAppBar->Dock((UINT)nEdge)) return FALSE;
    // Updated after a successful dock, so a refused one leaves the former edge in place.
    m_nDropEdge = nEdge;
    Invalidate(TRUE);
    return TRUE;
}

// TRUE means that auto-hide has just been turned on. Turning it off, asking for the mode already
// set and failing all give FALSE. Turning it on does not claim the shell's slot yet: the next Dock
// sees bAutoHide in the state and claims it.
BOOL CAppBarDlg::SetAutoHideMode(BOOL bOn)
{
    bOn = bOn ? TRUE : FALSE;
    APPBAR_STATE state;
    if (!m_pAppBar || !m_pAppBar->GetState(&state) || bOn == m_bAutoHide) return FALSE;
    state.bAutoHide = bOn;
    if (!m_pAppBar->SetState(state)) {
        ::MessageBoxA(m_hWnd, kAutoHideFailed, LAUNCHER_CAPTION, MB_OK);
        return FALSE;
    }
    m_bAutoHide = bOn;
    if (bOn) {
        // An auto-hidden bar reserves no screen space.
        m_pAppBar->Unregister();
        return TRUE;
    }
    m_pAppBar->Register();
    // Give the shell's slot back as well: a slot kept by a bar that no longer
    // hides would refuse this bar the next time it turns auto-hide on.
    if (!m_pAppBar->SetShellAutoHide(FALSE)) m_pAppBar->Dock(state.uEdge);
    return FALSE;
}

BOOL CAppBarDlg::IsOtherAutoHideBarOn(int nEdge)
{
    if (!m_pAppBar) return FALSE;
    HWND hHolder = m_pAppBar->GetAutoHideBar((UINT)nEdge);
    // The bar's own slot does not count as taken.
    return hHolder != nullptr && hHolder != m_hWnd;
}

BOOL CAppBarDlg::IsAutoHideActive() const
{
    APPBAR_STATE state;
    return m_pAppBar && m_pAppBar->GetState(&state) && state.bAutoHide;
}

// Picks the edge whose outer seventh holds the cursor; where two such bands meet, the relatively
// nearer edge wins. On 1920 x 1080 the point (100, 60) lies in the left and top bands: 1920 * 60 =
// 115200 is more than 1080 * 100 = 108000, so the target is ABE_LEFT. A tie, such as the middle of
// the screen, gives APPBAR_DROP_FLOAT.
int CAppBarDlg::DropTargetAt(POINT pt, int cx, int cy, int nWidth, int nHeight, RECT* prcDrop)
{
    enum Zone { ZONE_LOW, ZONE_MIDDLE, ZONE_HIGH };
    Zone across = ZONE_MIDDLE, down = ZONE_MIDDLE;
    // The full screen size stands for "not near" on an axis, so a middle axis loses against one
    // whose cursor is in an outer band.
    int dx = cx, dy = cy;
    if (pt.x < cx / 7) {
        across = ZONE_LOW;
        dx = pt.x;
    } else if (pt.x > 6 * cx / 7) {
        across = ZONE_HIGH;
        dx = cx - pt.x;
    }
    if (pt.y < cy / 7) {
        down = ZONE_LOW;
        dy = pt.y;
    } else if (pt.y > 6 * (cy / 7)) {
        down = ZONE_HIGH;
        dy = cy - pt.y;
    }
    // Compare the distances relative to the screen's sides.
    const long long nearSide = (long long)cx * dy;
    const long long nearEnd = (long long)cy * dx;
    int nTarget = APPBAR_DROP_FLOAT;
    RECT rc = {0, 0, 0, 0};
    if (nearSide > nearEnd) {
        if (across == ZONE_LOW) {
            nTarget = ABE_LEFT;
            rc = {0, 0, nWidth, cy};
        } else if (across == ZONE_HIGH) {
            nTarget = ABE_RIGHT;
            rc = {cx - nWidth, 0, cx, cy};
        }
    } else if (nearSide < nearEnd) {
        if (down == ZONE_LOW) {
            nTarget = ABE_TOP;
            rc = {0, 0, cx, nHeight};
        } else if (down == ZONE_HIGH) {
            nTarget = ABE_BOTTOM;
            rc = {0, cy - nHeight, cx, cy};
        }
    }
    // For a floating target the caller's rectangle keeps its old value.
    if (prcDrop && nTarget != APPBAR_DROP_FLOAT) *prcDrop = rc;
    return nTarget;
}

UINT CAppBarDlg::DropCommand(int nTarget)
{
    switch (nTarget) {
    case ABE_LEFT:
        return IDM_LAUNCHER_DOCK_LEFT;
    case ABE_TOP:
        return IDM_LAUNCHER_DOCK_TOP;
    case ABE_RIGHT:
        return IDM_LAUNCHER_DOCK_RIGHT;
    case ABE_BOTTOM:
        return IDM_LAUNCHER_DOCK_BOTTOM;
    default:
        return IDM_LAUNCHER_FLOAT_HORZ;
    }
}

int CAppBarDlg::DragImageFor(int nTarget)
{
    switch (nTarget) {
    case ABE_LEFT:
    case ABE_RIGHT:
        return APPBAR_IMAGE_VERT;
    case ABE_TOP:
    case ABE_BOTTOM:
        return APPBAR_IMAGE_HORZ;
    default:
        return APPBAR_IMAGE_FLOAT;
    }
}

// Leaves only the border facing the desktop resizable. For a top bar HTBOTTOM passes, while
// HTCAPTION or HTLEFT becomes HTCLIENT, so a press there arrives as an ordinary client click and
// can start a drag.
LRESULT CAppBarDlg::InnerEdgeHit(UINT uEdge, LRESULT nHit)
{
    switch (uEdge) {
    case ABE_TOP:
        return nHit == HTBOTTOM ? HTBOTTOM : HTCLIENT;
    case ABE_BOTTOM:
        return nHit == HTTOP ? HTTOP : HTCLIENT;
    case ABE_LEFT:
        return nHit == HTRIGHT ? HTRIGHT : HTCLIENT;
    case ABE_RIGHT:
        return nHit == HTLEFT ? HTLEFT : HTCLIENT;
    default:
        return HTCLIENT;
    }
}

void CAppBarDlg::OnDestroy()
{
    if (m_bDragging) {
        // Cleared first because EndDragImage may release the capture, which sends
        // WM_CAPTURECHANGED at once; OnCaptureChanged would otherwise end the drag a second time.
        m_bDragging = FALSE;
        EndDragImage();
    }
    if (m_pAppBar) {
        // Done while the window handle is still valid, since the shell knows the bar by that
        // handle.
        if (m_pAppBar->IsRegistered()) m_pAppBar->Unregister();
        KillTimer(APPBAR_TIMER_HIDE);
        KillTimer(APPBAR_TIMER_SHOW);
        delete m_pAppBar;
        m_pAppBar = nullptr;
    }
    CHDialog::OnDestroy();
}

void CAppBarDlg::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CHDialog::OnWindowPosChanged(lpwndpos);
    if (m_pAppBar) m_pAppBar->NotifyShell(ABM_WINDOWPOSCHANGED);
}

void CAppBarDlg::OnSize(UINT nType, int cx, int cy)
{
    CHDialog::OnSize(nType, cx, cy);
    // While the bar is dragged or in auto-hide mode, where slides move it, these changes cause no
    // full repaint.
    if (!m_bDragging && !IsAutoHideActive()) Invalidate(TRUE);
}

void CAppBarDlg::OnMove(int x, int y)
{
    CHDialog::OnMove(x, y);
    if (!m_bDragging && !IsAutoHideActive()) Invalidate(TRUE);
}

void CAppBarDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == APPBAR_TIMER_HIDE) {
        OnHideCheck();
        return;
    }
    if (nIDEvent == APPBAR_TIMER_SHOW) {
        OnShowCheck();
        return;
    }
    CHDialog::OnTimer(nIDEvent);
}

// The bar stays out while the cursor is over it or while the foreground window belongs to its own
// thread, such as one of its dialogs. Each early return for these cases leaves the timer running,
// so the test is repeated at the next tick.
void CAppBarDlg::OnHideCheck()
{
    APPBAR_STATE state;
    if (!m_pAppBar || !m_pAppBar->GetState(&state) || !state.bAutoHide || state.bHidden) return;
    CRect rc;
    GetWindowRect(&rc);
    if (rc.PtInRect(CursorPos())) return;
    HWND hForeground = ::GetForegroundWindow();
    // Windows can report no foreground window for a moment while activation changes; the check
    // then waits for the next tick.
    if (!hForeground || hForeground == m_hWnd) return;
    if (::GetWindowThreadProcessId(hForeground, nullptr) == ::GetWindowThreadProcessId(m_hWnd, nullptr)) return;
    m_pAppBar->PlaceBehindTaskbar();
    KillTimer(APPBAR_TIMER_HIDE);
    m_pAppBar->SlideOut();
}

void CAppBarDlg::OnShowCheck()
{
    // Makes the timer a single shot; the next hit test on the hidden bar starts it again.
    KillTimer(APPBAR_TIMER_SHOW);
    APPBAR_STATE state;
    if (!m_pAppBar || !m_pAppBar->GetState(&state) || !state.bAutoHide || !state.bHidden) return;
    CRect rc;
    GetWindowRect(&rc);
    // The cursor may have merely crossed the strip, so its position is tested again before the bar
    // comes back.
    if (rc.PtInRect(CursorPos())) m_pAppBar->SlideIn();
}

LRESULT CAppBarDlg::OnNcHitTest(CPoint point)
{
    if (!m_pAppBar) return HTCLIENT;
    // Touching the slid-out strip is what brings the bar back.
    m_pAppBar->StartShowCheck();
    APPBAR_STATE state;
    m_pAppBar->GetState(&state);
    return InnerEdgeHit(state.uEdge, CWnd::OnNcHitTest(point));
}

void CAppBarDlg::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CHDialog::OnActivateApp(bActive, dwThreadID);
    if (!m_pAppBar) return;
    m_pAppBar->NotifyShell(ABM_ACTIVATE);
    m_pAppBar->PlaceBehindTaskbar();
    if (bActive) {
        m_pAppBar->SlideIn();
        // Has to follow SlideIn, which starts this very timer for an auto-hide bar. While the
        // application is active its deactivation triggers the slide instead.
        KillTimer(APPBAR_TIMER_HIDE);
    } else {
        m_pAppBar->PlaceBehindTaskbar();
        // Returns without effect for a bar that is not in auto-hide mode.
        m_pAppBar->SlideOut();
    }
}

void CAppBarDlg::BeginDragImage(int nKind)
{
    m_nDragImage = nKind;
    m_dragImages.DeleteImageList();
    m_bDragImageShown = FALSE;
    CBitmap bmp;
    BITMAP info;
    // Without its picture the drag runs without an image.
    if (bmp.LoadBitmap(DragBitmapId(nKind)) && bmp.GetBitmap(&info) &&
        m_dragImages.Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 1) &&
        m_dragImages.Add(&bmp, RGB(255, 255, 255)) >= 0 && m_dragImages.BeginDrag(0, CPoint(0, 0))) {
        const CPoint pt = CursorPos();
        // Coordinates are relative to the window given, so with the desktop window the screen
        // position of the cursor fits as it is.
        m_bDragImageShown = CImageList::DragEnter(::GetDesktopWindow(), pt);
        CImageList::DragMove(pt);
    }
    // Needed again when the picture is switched in the middle of a drag, because EndDragImage has
    // released the capture.
    SetCapture();
}

void CAppBarDlg::EndDragImage()
{
    if (m_bDragImageShown) CImageList::DragLeave(::GetDesktopWindow());
    CImageList::EndDrag();
    m_bDragImageShown = FALSE;
    m_dragImages.DeleteImageList();
    // Releasing sends WM_CAPTURECHANGED before the call returns, so callers first clear
    // m_bDragging or set m_bSwitchingImage. The test keeps the capture of another window that has
    // just taken it.
    if (GetCapture() == this) ReleaseCapture();
}

void CAppBarDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    m_bDropped = FALSE;
    m_bDragging = TRUE;
    m_bMoved = FALSE;
    // In client coordinates, like the points OnMouseMove compares with it.
    m_ptDragStart = point;
    SetCapture();
    APPBAR_STATE state;
    const BOOL bVertical =
        m_pAppBar && m_pAppBar->GetState(&state) && (state.uEdge == ABE_LEFT || state.uEdge == ABE_RIGHT);
    BeginDragImage(bVertical ? APPBAR_IMAGE_VERT : APPBAR_IMAGE_HORZ);
}

void CAppBarDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CHDialog::OnMouseMove(nFlags, point);
        return;
    }
    // A move of 1 pixel on both axes is ignored, 2 pixels on either one count. The distance is
    // measured from the press, not from the last move.
    if (abs(point.x - m_ptDragStart.x) < kDragSlop && abs(point.y - m_ptDragStart.y) < kDragSlop) return;
    m_bMoved = TRUE;
    CPoint pt = point;
    // The drop target is worked out against the whole screen, so the client point has to be
    // converted.
    ClientToScreen(&pt);
    APPBAR_STATE state;
    ZeroMemory(&state, sizeof(state));
    if (m_pAppBar) m_pAppBar->GetState(&state);
    RECT rcDrop = m_rcDrop;
    m_nDropEdge = DropTargetAt(pt, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), state.nWidth,
                               state.nHeight, &rcDrop);
    m_rcDrop = rcDrop;
    const int nKind = DragImageFor(m_nDropEdge);
    if (nKind != m_nDragImage) {
        // Tells OnCaptureChanged that the capture loss inside EndDragImage is intended; without it
        // the drag would end at the first change of picture.
        m_bSwitchingImage = TRUE;
        EndDragImage();
        BeginDragImage(nKind);
        m_bSwitchingImage = FALSE;
    }
    if (m_bDragImageShown) CImageList::DragMove(CursorPos());
}

void CAppBarDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CHDialog::OnLButtonUp(nFlags, point);
        return;
    }
    m_bDragging = FALSE;
    EndDragImage();
    // A press without enough movement posts nothing and stays a plain click. Posting lets this
    // handler finish, with the capture already released, before the command is handled.
    if (m_bMoved) PostMessage(WM_COMMAND, DropCommand(m_nDropEdge), 0);
    m_bDropped = TRUE;
}

void CAppBarDlg::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse in the middle of a drag: the drag ends
    // there, without a drop.
    if (m_bDragging && !m_bSwitchingImage && pWnd != this) {
        // With the flag cleared, a later button release goes to the base class and posts no
        // command.
        m_bDragging = FALSE;
        EndDragImage();
    }
    CHDialog::OnCaptureChanged(pWnd);
}
