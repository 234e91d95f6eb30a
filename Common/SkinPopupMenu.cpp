/*
 * Runs a popup menu whose rows are painted from bitmaps. Adding entries sums their heights into
 * m_nHeight; Create adds the top and bottom bands, places the window and shows it. Mouse moves
 * record the pointer and repaint, so DrawRows can highlight the row beneath it, and a button
 * release walks the same row layout to find the chosen entry. The choice is posted to the owner's
 * window as WM_COMMAND. Destroying the window, after a choice or a loss of focus, also deletes the
 * object.
 */
#include "SkinPopupMenu.h"

#include "Pictova.h"

#include <new>

namespace {

const COLORREF kDisabledText = RGB(200, 200, 200);
const int kDefaultItemHeight = 14;
const int kDefaultSeparatorHeight = 4;

}  // namespace

// An ID of 0 marks a separator, so an untouched entry is one; AddSeparator relies on that.
CSkinMenuItem::CSkinMenuItem()
    : m_nID(0), m_bChecked(FALSE), m_bEnabled(TRUE), m_dwData(0), m_hbmIcon(NULL), m_pButton(NULL)
{
    for (int i = 0; i < 4; i++) m_hbmImage[i] = NULL;
}

CSkinMenuItem::~CSkinMenuItem()
{
    if (m_hbmIcon) ::DeleteObject(m_hbmIcon);
    for (int i = 0; i < 4; i++)
        if (m_hbmImage[i]) ::DeleteObject(m_hbmImage[i]);
}

BEGIN_MESSAGE_MAP(CSkinPopupMenu, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KILLFOCUS()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

void CSkinPopupMenu::InitFields()
{
    m_nSeparatorHeight = kDefaultSeparatorHeight;
    m_nItemHeight = kDefaultItemHeight;
    // Lies outside the rows, so nothing is highlighted until the pointer first moves.
    m_ptMouse.x = -1;
    m_ptMouse.y = -1;
    m_pOwner = NULL;
    m_crText = RGB(110, 110, 110);
    m_crHoverText = RGB(226, 120, 7);
    m_hbmTop = m_hbmBottom = m_hbmRow = m_hbmFourth = NULL;
    m_hbmDivider = m_hbmSeparator = m_hbmSeventh = NULL;
    m_nWidth = 0;
    m_nHeight = 0;
    m_bKeepOpen = FALSE;
    m_hWndOwner = NULL;
}

CSkinPopupMenu::CSkinPopupMenu(HBITMAP hbmTop, HBITMAP hbmBottom, HBITMAP hbmRow, HBITMAP hbmFourth, HBITMAP hbmDivider,
                               HBITMAP hbmSeparator, HBITMAP hbmSeventh)
{
    InitFields();
    m_hbmTop = hbmTop;
    m_hbmBottom = hbmBottom;
    m_hbmRow = hbmRow;
    m_hbmFourth = hbmFourth;
    m_hbmDivider = hbmDivider;
    m_hbmSeparator = hbmSeparator;
    m_hbmSeventh = hbmSeventh;
    // Both heights must be settled before entries are added, since adding sums them into
    // m_nHeight.
    if (m_hbmSeparator) m_nSeparatorHeight = HeightOf(m_hbmSeparator);
    if (m_hbmRow) m_nItemHeight = HeightOf(m_hbmRow);
}

CSkinPopupMenu::CSkinPopupMenu()
{
    InitFields();
    m_crText = RGB(0, 0, 0);
}

CSkinPopupMenu::~CSkinPopupMenu()
{
    HBITMAP* bitmaps[] = {&m_hbmTop,     &m_hbmBottom,    &m_hbmRow,    &m_hbmFourth,
                          &m_hbmDivider, &m_hbmSeparator, &m_hbmSeventh};
    for (HBITMAP* phbm : bitmaps) {
        if (*phbm) ::DeleteObject(*phbm);
        *phbm = NULL;
    }
    for (int i = 0; i < GetItemCount(); i++) delete GetItem(i);
    m_arrItems.RemoveAll();
}

int CSkinPopupMenu::HeightOf(HBITMAP hbm)
{
    BITMAP bm;
    if (hbm == NULL || ::GetObjectA(hbm, sizeof(bm), &bm) != sizeof(bm)) return 0;
    return bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
}

int CSkinPopupMenu::WidthOf(HBITMAP hbm)
{
    BITMAP bm;
    if (hbm == NULL || ::GetObjectA(hbm, sizeof(bm), &bm) != sizeof(bm)) return 0;
    return bm.bmWidth;
}

BOOL CSkinPopupMenu::CreateMenuWindow()
{
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    // Created visible but 0 by 0, so nothing shows until Create sizes it. It has no parent window;
    // choices go to m_hWndOwner instead.
    return CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, lpszClass, NULL, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, NULL,
                          NULL);
}

// Placement 0 is a drop-down as wide as the anchor, flipped above it when the bottom does not fit.
// Placement 2 does the same but is at least 150 wide and right-aligned: an anchor from x 300 to
// 380 gives a menu from 230 to 380. Placement 3 is a side menu of nMenuWidth, its bottom level
// with the anchor's. Other values start at the anchor's top left corner and flip upwards: t = 600,
// h = 200 and B = 768 give y = 400.
CRect CSkinPopupMenu::PlaceMenu(const RECT& rcAnchor, int nPlacement, int nMenuWidth, int nHeight, const RECT& rcWork)
{
    const int l = rcAnchor.left, t = rcAnchor.top, r = rcAnchor.right, b = rcAnchor.bottom;
    const int R = rcWork.right, B = rcWork.bottom, h = nHeight;
    int w, x, y;
    switch (nPlacement) {
    case 0:
        w = r - l;
        x = l;
        y = (b + h > B) ? t - h : b;
        break;
    case 2:
        w = r - l;
        if (w < 150) w = 150;
        x = r - w;
        y = (b + h > B) ? t - h : b;
        break;
    case 3:
        w = nMenuWidth;
        x = (r + w > R) ? l - w : r;
        y = b - h;
        break;
    default:
        w = r - l;
        x = (r > R) ? l - w : l;
        y = (t + h > B) ? t - h : t;
        break;
    }
    return CRect(x, y, x + w, y + h);
}

BOOL CSkinPopupMenu::Create(RECT rcAnchor, CWnd* pOwner, int nPlacement)
{
    m_pOwner = pOwner;
    m_hWndOwner = pOwner ? pOwner->GetSafeHwnd() : NULL;
    if (!CreateMenuWindow()) return FALSE;
    if (m_hbmTop == NULL) return TRUE;  // stays without size, never seen
    // m_nHeight already holds the entries, so the bands are added to it. Create must therefore
    // follow the last entry and run once per object.
    if (m_hbmBottom) {
        m_nWidth = WidthOf(m_hbmTop);
        m_nHeight += HeightOf(m_hbmTop) + HeightOf(m_hbmBottom);
    }
    RECT rcWork;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0))
        ::SetRect(&rcWork, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CRect rc = PlaceMenu(rcAnchor, nPlacement, m_nWidth, m_nHeight, rcWork);
    // Except for placement 3 the width came from the anchor, and painting and hit testing must use
    // the width actually set.
    m_nWidth = rc.Width();
    SetWindowPos(&wndTopMost, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
    return TRUE;
}

void CSkinPopupMenu::AddSeparator()
{
    CSkinMenuItem* pItem = new (std::nothrow) CSkinMenuItem;
    if (pItem == NULL) return;
    m_arrItems.Add(pItem);
    m_nHeight += m_nSeparatorHeight;
}

int CSkinPopupMenu::AppendItem(CSkinMenuItem* pItem, BOOL bGap)
{
    if (pItem == NULL) return GetItemCount();
    // Counts a full row whatever the ID is, so separators must come from AddSeparator.
    m_nHeight += m_nItemHeight + (bGap ? 2 : 0);
    return (int)m_arrItems.Add(pItem);
}

int CSkinPopupMenu::AddIconItem(UINT, LPCSTR, HBITMAP, HBITMAP, HBITMAP, HBITMAP)
{
    return 0;
}

int CSkinPopupMenu::AddItem(UINT nID, LPCSTR lpszText, BOOL bChecked, BOOL bGap, BOOL bEnabled, DWORD dwData)
{
    return AddBitmapItem(nID, lpszText, NULL, bChecked, bGap, bEnabled, dwData);
}

int CSkinPopupMenu::AddBitmapItem(UINT nID, LPCSTR lpszText, HBITMAP hbmIcon, BOOL bChecked, BOOL bGap, BOOL bEnabled,
                                  DWORD dwData)
{
    CSkinMenuItem* pItem = new (std::nothrow) CSkinMenuItem;
    if (pItem == NULL) {
        if (hbmIcon) ::DeleteObject(hbmIcon);
        return -1;
    }
    pItem->m_nID = nID;
    pItem->m_strText = lpszText ? lpszText : "";
    pItem->m_bChecked = bChecked;
    pItem->m_bEnabled = bEnabled;
    pItem->m_dwData = dwData;
    pItem->m_hbmIcon = hbmIcon;
    return AppendItem(pItem, bGap);
}

BOOL CSkinPopupMenu::DestroyWindow()
{
    return CWnd::DestroyWindow();
}

void CSkinPopupMenu::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    // The object must come from new, and no method may touch a member once DestroyWindow has
    // returned.
    delete this;
}

// Stacks the bands and rows from the top down; OnLButtonUp repeats this arithmetic, so change both
// together. With a top band of 10, rows of 20, a divider of 2 and a separator of 4, two commands,
// a separator and a command lie at 10 to 30, 32 to 52, 54 to 58 and 58 to 78. A divider follows a
// command row unless it is the last entry, and does not follow a separator.
void CSkinPopupMenu::DrawRows(CDC* pDC)
{
    int y = 0;
    const int nTop = HeightOf(m_hbmTop);
    if (m_hbmTop) {
        DrawImageWithHBITMAP(pDC, m_hbmTop, CRect(0, 0, m_nWidth, nTop), PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
        y = nTop;
    }
    const int nDivider = HeightOf(m_hbmDivider);
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetItemCount(); i++) {
        CSkinMenuItem* pItem = GetItem(i);
        if (pItem == NULL) continue;
        if (pItem->m_nID == 0) {
            DrawImageWithHBITMAP(pDC, m_hbmSeparator, CRect(0, y, m_nWidth, y + m_nSeparatorHeight), PICTOVA_NO_KEY,
                                 PICTOVA_MODE_STRETCH);
            y += m_nSeparatorHeight;
            continue;
        }
        CRect rcRow(0, y, m_nWidth, y + m_nItemHeight);
        DrawImageWithHBITMAP(pDC, m_hbmRow, rcRow, PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
        COLORREF crText = m_crText;
        int nWeight = FW_NORMAL;
        // Disabled is tested first, so a grey row does not light up under the pointer.
        if (!pItem->m_bEnabled) {
            crText = kDisabledText;
        } else if (rcRow.PtInRect(m_ptMouse)) {
            crText = m_crHoverText;
            nWeight = FW_BOLD;
        }
        CRect rcText = rcRow;
        rcText.DeflateRect(5, 0);
        if (pItem->m_hbmIcon) {
            const int nIconHeight = HeightOf(pItem->m_hbmIcon);
            // Centres the icon: 16 high in a row of 20 starts 2 down, and a taller one starts at
            // the row's top. Text after a 16-wide icon begins at 5 + 16 + 3 = 24, without an icon
            // at 8.
            int nOffset = (rcText.Height() - nIconHeight) / 2;
            if (nOffset < 0) nOffset = 0;
            DrawImageWithHBITMAP(pDC, pItem->m_hbmIcon,
                                 CRect(rcText.left, rcText.top + nOffset, rcText.right, rcText.bottom),
                                 SKINMENU_KEY_COLOUR, PICTOVA_MODE_NATURAL);
            rcText.left += WidthOf(pItem->m_hbmIcon) + 3;
            rcText.DeflateRect(0, 1);
        } else {
            rcText.DeflateRect(3, 1);
        }
        CFont font;
        font.CreateFont(12, 0, 0, 0, nWeight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FF_SWISS, "굴림");
        CFont* pOldFont = pDC->SelectObject(&font);
        pDC->SetTextColor(crText);
        CString strText = pItem->m_bChecked ? CString("☞") + pItem->m_strText : pItem->m_strText;
        pDC->DrawText(strText, &rcText, DT_LEFT | DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
        // The old font must go back before font is destroyed at the end of this pass, as GDI
        // objects must not be deleted while selected.
        pDC->SelectObject(pOldFont);
        y += m_nItemHeight;
        if (m_hbmDivider && i != GetItemCount() - 1) {
            DrawImageWithHBITMAP(pDC, m_hbmDivider, CRect(0, y, m_nWidth, y + nDivider), PICTOVA_NO_KEY,
                                 PICTOVA_MODE_STRETCH);
            y += nDivider;
        }
    }
    if (m_hbmBottom)
        DrawImageWithHBITMAP(pDC, m_hbmBottom, CRect(0, y, m_nWidth, y + HeightOf(m_hbmBottom)), PICTOVA_NO_KEY,
                             PICTOVA_MODE_STRETCH);
}

void CSkinPopupMenu::OnPaint()
{
    CPaintDC dc(this);
    // Tested after CPaintDC is constructed, because that validates the window; otherwise WM_PAINT
    // would keep coming.
    if (m_nWidth <= 0 || m_nHeight <= 0) return;
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, m_nWidth, m_nHeight)) return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    // A new bitmap holds whatever was there; rows without an image show white.
    memDC.FillSolidRect(0, 0, m_nWidth, m_nHeight, RGB(255, 255, 255));
    DrawRows(&memDC);
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, &memDC, 0, 0, SRCCOPY);
    // bitmap is destroyed before memDC, so it has to be deselected here.
    memDC.SelectObject(pOldBitmap);
}

void CSkinPopupMenu::OnMouseMove(UINT nFlags, CPoint point)
{
    // With the focus held here, a click elsewhere reaches OnKillFocus and closes the menu. OnPaint
    // covers the whole area, so the repaint needs no erase, which would flicker.
    SetFocus();
    m_ptMouse = point;
    Invalidate(FALSE);
    CWnd::OnMouseMove(nFlags, point);
}

void CSkinPopupMenu::OnLButtonUp(UINT, CPoint point)
{
    if (point.x == -10 || point.y == -10) return;
    ::ReleaseCapture();
    const int nDivider = HeightOf(m_hbmDivider);
    const int nTop = HeightOf(m_hbmTop);
    CRect rcRow(0, nTop, m_nWidth, nTop + m_nItemHeight);
    // A point on no command row, such as a separator, a divider or a band, runs through the loop
    // to the final DestroyWindow and closes the menu without a command.
    for (int i = 0; i < GetItemCount(); i++) {
        CSkinMenuItem* pItem = GetItem(i);
        if (pItem == NULL) continue;
        if (pItem->m_nID == 0) {
            rcRow.OffsetRect(0, m_nSeparatorHeight);
            continue;
        }
        if (!rcRow.PtInRect(point)) {
            rcRow.OffsetRect(0, m_nItemHeight + nDivider);
            continue;
        }
        // A grey entry is not a choice: the menu stays open, as a system menu does.
        if (!pItem->m_bEnabled) return;
        if (m_hWndOwner && ::IsWindow(m_hWndOwner)) {
            ::PostMessageA(m_hWndOwner, WM_COMMAND, pItem->m_nID, 0);
            DestroyWindow();
        }
        return;
    }
    DestroyWindow();
}

void CSkinPopupMenu::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // The flag covers a single loss of focus and is cleared here, so the next one closes the
    // window.
    if (m_bKeepOpen) {
        m_bKeepOpen = FALSE;
        return;
    }
    ::ReleaseCapture();
    DestroyWindow();
}

LRESULT CSkinPopupMenu::OnNcHitTest(CPoint point)
{
    // Windows sends the hit test ahead of the mouse message, so the popup is activated before
    // OnMouseMove asks for the focus.
    SetActiveWindow();
    return CWnd::OnNcHitTest(point);
}
