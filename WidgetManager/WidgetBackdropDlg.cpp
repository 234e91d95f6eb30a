#include "WidgetBackdropDlg.h"

#include "BufferedPaint.h"
#include "FloatingWnd.h"
#include "WclOwners.h"
#include "WidgetLauncherDlg.h"
#include "WidgetManager.h"

#include <new>

BEGIN_MESSAGE_MAP(CWidgetBackdropDlg, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_MESSAGE(WM_BACKDROP_CLOSE, OnCloseBackdrop)
END_MESSAGE_MAP()

// Made without a parent window: a veil owned by the bar would always lie
// above the bar, and the bar's widget buttons must stay in front of it.
CWidgetBackdropDlg::CWidgetBackdropDlg(IWidgetBackdropOwner* pOwner)
    : CDialog(IDD, NULL), m_pBar(pOwner), m_bClosing(FALSE)
{
}

CWidgetBackdropDlg::~CWidgetBackdropDlg()
{
}

namespace {

// Activation lifts a window to the top of the Z order, but not on every
// display: the windows the veil is there to show are also lifted above it
// explicitly, without taking the activation from anyone.
void KeepInFront(CWnd* pWnd)
{
    if (!pWnd->IsWindowVisible()) return;
    ::SetWindowPos(pWnd->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

BOOL CWidgetBackdropDlg::Show(IWidgetBackdropOwner* pOwner, CWidgetBackdropDlg*& pBackdrop)
{
    if (pOwner == NULL) return FALSE;
    if (pBackdrop == NULL) {
        CWidgetBackdropDlg* pNew = new (std::nothrow) CWidgetBackdropDlg(pOwner);
        if (pNew == NULL) return FALSE;
        if (!pNew->Create(IDD, NULL)) {
            delete pNew;
            return FALSE;
        }
        RECT rcWork = {};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        pNew->SetWindowPos(&CWnd::wndTop, rcWork.left, rcWork.top, rcWork.right - rcWork.left,
                           rcWork.bottom - rcWork.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        pBackdrop = pNew;
    }
    if (pBackdrop->GetSafeHwnd() == NULL) return FALSE;

    CWnd* pHost = pOwner->GetHostWnd();
    if (pHost && pHost->GetSafeHwnd()) {
        pHost->SetFocus();
        KeepInFront(pHost);
    }
    CWnd* pFloating = pOwner->GetBackdropFloatingWnd();
    if (pFloating && pFloating->GetSafeHwnd()) {
        pFloating->SetForegroundWindow();
        KeepInFront(pFloating);
    }
    CWidgetManager* pRegistry = pOwner->GetWidgetRegistry();
    if (pRegistry) pRegistry->ActivateAll(TRUE);
    pBackdrop->SetCapture();
    return TRUE;
}

void CWidgetBackdropDlg::Destroy(CWidgetBackdropDlg*& pBackdrop)
{
    CWidgetBackdropDlg* p = pBackdrop;
    pBackdrop = NULL;
    if (p == NULL) return;
    if (p->GetSafeHwnd()) p->DestroyWindow();
    delete p;
}

CWnd* CWidgetBackdropDlg::RouteClick(int x, int y, int* pnValue, CWidgetLauncherDlg* pStrip, CFloatingWnd* pFloating)
{
    if (pStrip && pStrip->GetSafeHwnd() && pStrip->HitTestButton(x, y, pnValue)) return pStrip;
    // Asked only when no strip button was hit: its widget tab opens the page.
    if (pFloating && pFloating->GetSafeHwnd()) return pFloating->HitTestForBackdrop(x, y, pnValue);
    return NULL;
}

CWidgetBackdropDlg::Action CWidgetBackdropDlg::ActionFor(UINT nMessage, BOOL bTarget, int nValue)
{
    switch (nMessage) {
    case WM_LBUTTONDOWN:
        return bTarget && nValue > 0 ? ACTION_POST : ACTION_CLOSE;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        return ACTION_CLOSE;
    default:
        return ACTION_PASS;
    }
}

BOOL CWidgetBackdropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, BACKDROP_KEY_COLOUR, BACKDROP_ALPHA, LWA_COLORKEY | LWA_ALPHA);
    SetCapture();
    return TRUE;
}

BOOL CWidgetBackdropDlg::PreTranslateMessage(MSG* pMsg)
{
    // The left button is the click handler's; a right button ends the veil
    // here, wherever it is pressed, and goes no further.
    if (pMsg->hwnd == m_hWnd && pMsg->message != WM_LBUTTONDOWN && ActionFor(pMsg->message, FALSE, 0) == ACTION_CLOSE) {
        BeginClose();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CWidgetBackdropDlg::OnLButtonDown(UINT, CPoint point)
{
    if (m_bClosing) return;
    ClientToScreen(&point);
    int nValue = -1;
    CWnd* pTarget = m_pBar ? m_pBar->RouteBackdropClick(point.x, point.y, &nValue) : NULL;
    HWND hTarget = pTarget ? pTarget->GetSafeHwnd() : NULL;
    if (ActionFor(WM_LBUTTONDOWN, hTarget != NULL, nValue) == ACTION_POST) {
        ::PostMessageA(hTarget, WM_COMMAND, (WPARAM)nValue, 0);
        return;
    }
    BeginClose();
}

void CWidgetBackdropDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CBufferedPaint buffer(dc.GetSafeHdc(), rc);
    if (buffer.Get() == NULL) return;
    CScopedGdiObject<HBRUSH> brush(::CreateSolidBrush(BACKDROP_GREY));
    ::FillRect(buffer.Get(), &rc, brush.Get());
}

void CWidgetBackdropDlg::OnCancel()
{
    // Only a click ends the veil; the dialog keys do nothing.
}

void CWidgetBackdropDlg::OnOK()
{
}

void CWidgetBackdropDlg::BeginClose()
{
    if (m_bClosing) return;
    m_bClosing = TRUE;
    if (m_pBar) m_pBar->OnBackdropClosed(this);
    m_pBar = NULL;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    // The window and this object are still inside the handler of the click
    // (or the loop's pre-translation) that ended the veil: they go in the
    // posted message, from the top of the loop.
    PostMessage(WM_BACKDROP_CLOSE, 0, 0);
}

LRESULT CWidgetBackdropDlg::OnCloseBackdrop(WPARAM, LPARAM)
{
    // Anyone on the desktop can post this message: only a close this veil
    // began itself ends it, since until then its owner holds it.
    if (!m_bClosing) return 0;
    DestroyWindow();  // PostNcDestroy deletes this object
    return 0;
}

void CWidgetBackdropDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    // A veil that closed itself belongs to nobody any more; one the owner
    // destroys is deleted by the owner.
    if (m_bClosing) delete this;
}
