/*
 * Gives dialogs a flat background, window-wide opacity and optional dragging by the client area.
 * The colour is used in two ways: OnEraseBkgnd fills with it directly, while OnCtlColor hands out
 * a cached brush that this class owns. Colour and opacity can be set before the window exists;
 * OnInitDialog then applies the opacity.
 */
#include "HDialog.h"

#include "WindowShape.h"

BEGIN_MESSAGE_MAP(CHDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_NCHITTEST()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHDialog::CHDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd),
      m_crBack(::GetSysColor(COLOR_BTNFACE)),
      m_hbrBack(NULL),
      m_nTransparency(100),
      m_bMoveByClient(FALSE)
{
}

CHDialog::~CHDialog()
{
    if (m_hbrBack) ::DeleteObject(m_hbrBack);
}

void CHDialog::SetBkColor(COLORREF crBack)
{
    m_crBack = crBack;
    if (m_hbrBack) ::DeleteObject(m_hbrBack);
    // The brush must follow m_crBack, since OnCtlColor creates one only when none is cached.
    m_hbrBack = ::CreateSolidBrush(crBack);
    if (m_hWnd) Invalidate(TRUE);
}

void CHDialog::SetTransparency(UINT nPercent)
{
    m_nTransparency = nPercent > 100 ? 100 : nPercent;
    ApplyTransparency();
}

BOOL CHDialog::ShapeFromImage(HBITMAP hBackground, COLORREF crKey)
{
    return ShapeWindowFromImage(m_hWnd, hBackground, crKey);
}

void CHDialog::ApplyTransparency()
{
    if (m_hWnd == NULL) return;
    // Once layered, the window stays so: going back to 100 passes this test and sets alpha to 255.
    // At 50 percent the alpha is 50 * 255 / 100 = 127.
    if (m_nTransparency >= 100 && !(GetExStyle() & WS_EX_LAYERED)) return;  // opaque: no need to become layered
    if (!(GetExStyle() & WS_EX_LAYERED)) ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, 0, (BYTE)(m_nTransparency * 255 / 100), LWA_ALPHA);
}

BOOL CHDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyTransparency();
    return TRUE;
}

void CHDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

void CHDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

LRESULT CHDialog::OnNcHitTest(CPoint point)
{
    LRESULT nHit = CDialog::OnNcHitTest(point);
    // Reported as caption, a press on the background starts the system's own window move, and the
    // dialog gets non-client mouse messages instead of client ones.
    if (m_bMoveByClient && nHit == HTCLIENT) return HTCAPTION;
    return nHit;
}

void CHDialog::OnDestroy()
{
    CDialog::OnDestroy();
}

BOOL CHDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_crBack);
    return TRUE;
}

HBRUSH CHDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC) {
        // The system does not free a returned brush, so one is kept and reused for every request.
        if (m_hbrBack == NULL) m_hbrBack = ::CreateSolidBrush(m_crBack);
        if (nCtlColor == CTLCOLOR_STATIC) pDC->SetBkColor(m_crBack);
        return m_hbrBack;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
