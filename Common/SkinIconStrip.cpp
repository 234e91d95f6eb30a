/*
 * Shows a popup row or column of image buttons on top of the self-deleting window of
 * CSkinPopupMenu. Entries are added first; Create then places the window by its anchor, makes the
 * buttons and resizes the strip to fit them. A button's command is posted on to the owner's window
 * and the strip destroys itself. A right click is passed on as well, but sets m_bKeepOpen so that
 * the next loss of focus leaves the strip open.
 */
#include "SkinIconStrip.h"

#include "Pictova.h"
#include "WindowShape.h"

#include <new>

namespace {

const COLORREF kStripBackground = RGB(192, 192, 192);

}  // namespace

// WM_KILLFOCUS is not listed, so the base class handles it and closes the strip unless m_bKeepOpen
// is set. Button IDs above 10000 fall outside the command range and do not reach OnButtonCommand.
BEGIN_MESSAGE_MAP(CSkinIconStrip, CSkinPopupMenu)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_NCHITTEST()
    ON_COMMAND_RANGE(0, 10000, OnButtonCommand)
    ON_MESSAGE(WM_SKINBUTTON_RCLICK, OnSkinButtonRClick)
END_MESSAGE_MAP()

CSkinIconStrip::CSkinIconStrip(HBITMAP hbmBackground)
    : CSkinPopupMenu(), m_hbmBackground(hbmBackground), m_nDirection(0)
{
}

CSkinIconStrip::~CSkinIconStrip()
{
    if (m_hbmBackground) ::DeleteObject(m_hbmBackground);
    m_hbmBackground = NULL;
    for (int i = 0; i < GetItemCount(); i++) {
        CSkinMenuItem* pItem = GetItem(i);
        if (pItem == NULL) continue;
        // The button goes before its entry: the entry's destructor frees the images handed to the
        // button but does not delete m_pButton.
        if (pItem->m_pButton) {
            if (::IsWindow(pItem->m_pButton->GetSafeHwnd())) pItem->m_pButton->DestroyWindow();
            delete pItem->m_pButton;
            pItem->m_pButton = NULL;
        }
        delete pItem;
    }
    // The base must not delete the entries a second time.
    m_arrItems.RemoveAll();
}

int CSkinIconStrip::AddIconItem(UINT nID, LPCSTR lpszText, HBITMAP hbmImage1, HBITMAP hbmImage2, HBITMAP hbmImage3,
                                HBITMAP hbmImage4)
{
    CSkinMenuItem* pItem = new (std::nothrow) CSkinMenuItem;
    HBITMAP images[4] = {hbmImage1, hbmImage2, hbmImage3, hbmImage4};
    // The images belong to the strip from the call on, so they are freed even when no entry can be
    // made.
    if (pItem == NULL) {
        for (HBITMAP hbm : images)
            if (hbm) ::DeleteObject(hbm);
        return -1;
    }
    pItem->m_nID = nID;
    pItem->m_strText = lpszText ? lpszText : "";
    for (int i = 0; i < 4; i++) pItem->m_hbmImage[i] = images[i];
    return (int)m_arrItems.Add(pItem);
}

// The strip starts at the anchor's own size. Directions 0 and 1 put it below the anchor, or above
// when it would pass the bottom of the work area: an anchor from y 700 to 740 with a bottom of 768
// gives 740 + 40 = 780, so y becomes 660. Direction 2 goes to the right, or left when there is no
// room; other values cover the anchor.
CRect CSkinIconStrip::PlaceStrip(const RECT& rcAnchor, int nDirection, const RECT& rcWork)
{
    const int l = rcAnchor.left, t = rcAnchor.top, r = rcAnchor.right, b = rcAnchor.bottom;
    const int w = r - l, h = b - t;
    int x, y;
    switch (nDirection) {
    case 0:
        x = l;
        y = (b + h > rcWork.bottom) ? t - h : b;
        break;
    case 1:
        x = r - w;
        y = (b + h > rcWork.bottom) ? t - h : b;
        break;
    case 2:
        x = (r + w > rcWork.right) ? l - w : r;
        y = b - h;
        break;
    default:
        x = l;
        y = t;
        break;
    }
    return CRect(x, y, x + w, y + h);
}

BOOL CSkinIconStrip::Create(RECT rcAnchor, CWnd* pOwner, int nDirection)
{
    m_pOwner = pOwner;
    m_hWndOwner = pOwner ? pOwner->GetSafeHwnd() : NULL;
    if (!CreateMenuWindow()) return FALSE;
    // Must be set before CreateButtons, which asks IsHorizontal for the layout. Entries added
    // after that call get no button.
    m_nDirection = nDirection;
    RECT rcWork;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0))
        ::SetRect(&rcWork, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect rc = PlaceStrip(rcAnchor, nDirection, rcWork);
    SetWindowPos(&wndTopMost, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    CreateButtons();
    return TRUE;
}

void CSkinIconStrip::CreateButtons()
{
    if (m_hWnd == NULL) return;
    const int n = GetItemCount();
    CRect rcClient;
    BOOL bFitted = FALSE;
    int nNext = 0;  // right (row) or bottom (column) edge of the next button
    for (int i = 0; i < n; i++) {
        CSkinMenuItem* pItem = GetItem(i);
        if (pItem == NULL) continue;
        CHButtonEx* pButton = new (std::nothrow) CHButtonEx;
        if (pButton == NULL) continue;
        if (!pButton->CreateButton(CRect(0, 0, 0, 0), this, pItem->m_nID, WS_CHILD | WS_VISIBLE)) {
            delete pButton;
            continue;
        }
        pItem->m_pButton = pButton;
        // The second and third images change places between the entry's order and SetImage's.
        pButton->SetImage(pItem->m_hbmImage[0], pItem->m_hbmImage[2], pItem->m_hbmImage[1], pItem->m_hbmImage[3]);
        pButton->SetToolTip(pItem->m_strText);
        pButton->SetTranseparent(SKINMENU_KEY_COLOUR, TRUE, TRUE);
        const SIZE size = BitmapSize(pItem->m_hbmImage[0]);

        if (!bFitted) {
            // Fitted to all entries once the first button gives the size.
            CRect rcWindow;
            GetWindowRect(&rcWindow);
            // The right or bottom edge stays put and the opposite one moves. Three buttons 20 wide
            // need (20 + 2) * 3 + 6 = 72. Laid out backwards, the first spans 48 to 68, the next
            // 26 to 46 and the last 4 to 24, leaving 4 pixels at either end.
            if (IsHorizontal())
                rcWindow.left = rcWindow.right - ((size.cx + 2) * n + 6);
            else
                rcWindow.top = rcWindow.bottom - ((size.cy + 2) * n + 6);
            SetWindowPos(&wndTopMost, rcWindow.left, rcWindow.top, rcWindow.Width(), rcWindow.Height(), SWP_NOACTIVATE);
            m_nWidth = rcWindow.Width();
            m_nHeight = rcWindow.Height();
            GetClientRect(&rcClient);
            if (IsHorizontal())
                rcClient.DeflateRect(2, 0);
            else
                rcClient.DeflateRect(0, 2);
            nNext = IsHorizontal() ? rcClient.right : rcClient.bottom;
            bFitted = TRUE;
        }
        if (IsHorizontal()) {
            const int right = nNext - 2;
            const int top = rcClient.top + (rcClient.Height() - size.cy) / 2;
            pButton->MoveWindow(right - size.cx, top, size.cx, size.cy, TRUE);
            nNext = right - size.cx;
        } else {
            const int bottom = nNext - 2;
            const int left = rcClient.left + (rcClient.Width() - size.cx) / 2;
            pButton->MoveWindow(left, bottom - size.cy, size.cx, size.cy, TRUE);
            nNext = bottom - size.cy;
        }
    }
}

void CSkinIconStrip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kStripBackground);
    if (m_hbmBackground) {
        rc.DeflateRect(2, 2);
        DrawImageWithHBITMAP(&dc, m_hbmBackground, rc, PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
    }
}

void CSkinIconStrip::OnMouseMove(UINT nFlags, CPoint point)
{
    // Holding the focus is what makes a later click elsewhere raise WM_KILLFOCUS. The base version
    // is bypassed, as the strip has no rows to highlight.
    SetFocus();
    CWnd::OnMouseMove(nFlags, point);
}

void CSkinIconStrip::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    DestroyWindow();
}

void CSkinIconStrip::OnButtonCommand(UINT nID)
{
    // Posting comes first: DestroyWindow ends in delete this, after which m_hWndOwner must not be
    // read.
    if (m_hWndOwner && ::IsWindow(m_hWndOwner)) ::PostMessageA(m_hWndOwner, WM_COMMAND, nID, 0);
    DestroyWindow();
}

LRESULT CSkinIconStrip::OnSkinButtonRClick(WPARAM wParam, LPARAM lParam)
{
    if (m_hWndOwner && ::IsWindow(m_hWndOwner)) {
        // The owner's own context menu takes the focus next; survive that once.
        m_bKeepOpen = TRUE;
        ::PostMessageA(m_hWndOwner, WM_SKINBUTTON_RCLICK, wParam, lParam);
    }
    return 0;
}
