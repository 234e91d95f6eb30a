/*
 * Runs a child window that paints itself from bitmaps and turns mouse input into messages posted
 * to its parent. The mouse handlers change the hover, pressed and checked flags and invalidate;
 * the next paint goes through GetLook and ImageFor to pick the picture. Both SetImage forms end in
 * SetImages, which settles bitmap ownership, resizes the window and recuts its shape. Pictures,
 * key colour and tip may be set before the window exists, because Create applies them again.
 */
#include "HButtonEx.h"

#include "Pictova.h"
#include "BitmapToRegion.h"
#include "WindowShape.h"

#include <commctrl.h>
#include <string.h>

BEGIN_MESSAGE_MAP(CHButtonEx, CWnd)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CHButtonEx::CHButtonEx()
    : m_bTakeImages(FALSE),
      m_bOwnImages(FALSE),
      m_crKey(LOOMKIT2_KEY_COLOUR),
      m_bUseKey(FALSE),
      m_bShape(FALSE),
      m_bHover(FALSE),
      m_bPressed(FALSE),
      m_bCheckStyle(FALSE),
      m_bChecked(FALSE),
      m_bOverMsg(FALSE),
      m_bNotifyRClick(TRUE),
      m_bNotifyDragOut(TRUE),
      m_hToolTip(NULL),
      m_nImageSource(0)
{
    for (int i = 0; i < kImageCount; i++) m_hImages[i] = NULL;
    for (int i = 0; i < 4; i++) m_nImageIDs[i] = 0;
}

CHButtonEx::~CHButtonEx()
{
    // The window goes first: OnDestroy still runs for this class and takes the tool tip down, and
    // no paint can then use a deleted bitmap.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    FreeImages();
}

BOOL CHButtonEx::CreateButton(const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nStyle)
{
    return Create("", nStyle, rect, pParentWnd, nID);
}

// WS_CHILD is added here but WS_VISIBLE is not, so dwStyle must carry it for the button to show at
// once.
BOOL CHButtonEx::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // No double-click style: a quick second click is a second click.
    LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
    if (!CWnd::Create(lpszClass, lpszText ? lpszText : "", dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    // Looks and tip given before the window existed.
    FitToImage();
    // The setters skip their window work while m_hWnd is NULL, so size, region and tip are all
    // made up for here.
    ApplyShape();
    AddToolTip();
    return TRUE;
}

// Empties every slot, but deletes handles only when they are owned. With pictures {A, A, B} and
// phKeep holding B, A is deleted at i = 0, skipped at i = 1 because slot 0 had it, and B survives
// for the new set.
void CHButtonEx::FreeImages(const HBITMAP* phKeep)
{
    if (m_bOwnImages) {
        for (int i = 0; i < kImageCount; i++) {
            HBITMAP hImage = m_hImages[i];
            BOOL bDelete = hImage != NULL;
            for (int j = 0; bDelete && j < i; j++) bDelete = m_hImages[j] != hImage;  // deleted already
            for (int j = 0; bDelete && phKeep && j < kImageCount; j++) bDelete = phKeep[j] != hImage;
            if (bDelete) ::DeleteObject(hImage);
        }
    }
    for (int i = 0; i < kImageCount; i++) m_hImages[i] = NULL;
    m_bOwnImages = FALSE;
}

void CHButtonEx::SetImages(const HBITMAP* phImages, int nCount, BOOL bOwned)
{
    // Slots beyond nCount stay NULL, so a call with four pictures also drops an earlier checked
    // one.
    HBITMAP next[kImageCount] = {NULL, NULL, NULL, NULL, NULL};
    for (int i = 0; i < nCount && i < kImageCount; i++) next[i] = phImages[i];
    // A picture given again is kept, not deleted under the new owner.
    FreeImages(next);
    // Zeroed ids stop SetImage by ids from mistaking bitmaps set by handle for its own; that
    // method writes its ids back after this call.
    for (int i = 0; i < 4; i++) m_nImageIDs[i] = 0;
    for (int i = 0; i < kImageCount; i++) m_hImages[i] = next[i];
    m_bOwnImages = bOwned;
    FitToImage();
    ApplyShape();
    if (m_hWnd) Invalidate(FALSE);
}

void CHButtonEx::SetImage(HBITMAP hNormal, HBITMAP hDown, HBITMAP hOver, HBITMAP hDisabled)
{
    HBITMAP images[4] = {hNormal, hDown, hOver, hDisabled};
    SetImages(images, 4, m_bTakeImages);
}

void CHButtonEx::SetImage(UINT nNormal, UINT nDown, UINT nOver, UINT nDisabled, int nSource)
{
    UINT ids[4] = {nNormal, nDown, nOver, nDisabled};
    // The early return needs owned pictures, the same source and all four ids equal. A change of
    // one id reloads all four.
    if (m_bOwnImages && m_nImageSource == nSource && memcmp(ids, m_nImageIDs, sizeof(ids)) == 0) return;
    HBITMAP images[4] = {NULL, NULL, NULL, NULL};
    for (int i = 0; i < 4; i++) {
        if (ids[i] == 0) continue;
        if (nSource == 0) {
            CBitmap bitmap;
            if (bitmap.LoadBitmap(ids[i])) images[i] = (HBITMAP)bitmap.Detach();
        } else {
            images[i] = LoadImageResource((int)ids[i]);
        }
    }
    // What was loaded here is owned whatever m_bTakeImages says, since no caller holds these
    // handles.
    SetImages(images, 4, TRUE);
    if (images[0] == NULL) return;  // nothing to keep: a later call tries again
    memcpy(m_nImageIDs, ids, sizeof(ids));
    m_nImageSource = nSource;
}

void CHButtonEx::FitToImage()
{
    // Only the normal picture sets the size; without it, or before the window exists, the size
    // stays as it is.
    SIZE size = BitmapSize(m_hImages[LOOK_NORMAL]);
    if (m_hWnd && size.cx > 0 && size.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHButtonEx::ApplyShape()
{
    if (m_hWnd == nullptr) return;
    HRGN hRgn = nullptr;
    if (m_bShape && m_hImages[LOOK_NORMAL]) hRgn = BitmapToRegion(m_hImages[LOOK_NORMAL], m_crKey);
    // The window owns the region once set; nullptr removes a previous shape.
    if (SetWindowRgn(hRgn, TRUE) == 0 && hRgn) ::DeleteObject(hRgn);
}

void CHButtonEx::SetTranseparent(COLORREF crKey, BOOL bUseKey, BOOL bShape)
{
    // The same again changes nothing; the shape follows new pictures anyway.
    if ((crKey & 0x00FFFFFF) == m_crKey && bUseKey == m_bUseKey && bShape == m_bShape) return;
    // The high byte is dropped both here and in the test above, so 0x01FF00FF and 0x00FF00FF count
    // as the same key and do not rebuild the region.
    m_crKey = crKey & 0x00FFFFFF;
    m_bUseKey = bUseKey;
    m_bShape = bShape;
    ApplyShape();
    if (m_hWnd) Invalidate(FALSE);
}

void CHButtonEx::SetToolTip(LPCSTR lpszText)
{
    m_strToolTip = lpszText ? lpszText : "";
    if (m_hWnd) AddToolTip();
}

void CHButtonEx::AddToolTip()
{
    // The tip window is made on the first text that is not empty. Later calls, with an empty text
    // too, only replace the text of the existing tool.
    if (m_hToolTip == NULL) {
        if (m_strToolTip.IsEmpty()) return;
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_hToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, NULL,
                                       ::GetModuleHandleA(NULL), NULL);
        if (m_hToolTip == NULL) return;
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        // TTF_IDISHWND makes uId a window handle, so the whole button is the tool. TTF_SUBCLASS
        // lets the tip watch the button's mouse messages, so nothing has to be relayed to it.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = (UINT_PTR)m_hWnd;
        ti.lpszText = (LPSTR)(LPCSTR)m_strToolTip;
        ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
        return;
    }
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = m_hWnd;
    ti.uId = (UINT_PTR)m_hWnd;
    ti.lpszText = (LPSTR)(LPCSTR)m_strToolTip;
    ::SendMessageA(m_hToolTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

void CHButtonEx::EnableCheckBtn(BOOL bEnable)
{
    m_bCheckStyle = bEnable;
}

void CHButtonEx::SetCheckBtn(BOOL bChecked)
{
    if (m_bChecked == bChecked) return;
    m_bChecked = bChecked;
    if (m_hWnd) Invalidate(FALSE);
}

void CHButtonEx::SetUserOverMsg(BOOL bEnable)
{
    m_bOverMsg = bEnable;
}

// The order of the tests is the priority: disabled beats checked, checked beats hover. A button
// held with the pointer outside (pressed, not hovering) shows LOOK_OVER, and goes back to
// LOOK_DOWN when the pointer returns.
CHButtonEx::Look CHButtonEx::GetLook() const
{
    if (m_hWnd && !::IsWindowEnabled(m_hWnd)) return LOOK_DISABLED;
    if (m_bChecked || (m_bPressed && m_bHover)) return LOOK_DOWN;
    if (m_bHover || m_bPressed) return LOOK_OVER;
    return LOOK_NORMAL;
}

HBITMAP CHButtonEx::ImageFor(Look look) const
{
    HBITMAP hImage = m_hImages[look];
    return hImage ? hImage : m_hImages[LOOK_NORMAL];
}

void CHButtonEx::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Posted, so a parent that destroys this button in its handler does not
    // pull the object away under the handler that is still running here.
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent) ::PostMessageA(hParent, message, wParam, lParam);
}

void CHButtonEx::NotifyClick()
{
    // Has the form of a standard button's notification, so the parent can handle it with
    // ON_BN_CLICKED.
    NotifyParent(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
}

void CHButtonEx::OnDestroy()
{
    if (m_hToolTip) {
        ::DestroyWindow(m_hToolTip);
        // With the handle cleared, AddToolTip builds a new tip if the button is created again.
        m_hToolTip = NULL;
    }
    CWnd::OnDestroy();
}

void CHButtonEx::Draw(HDC hDC)
{
    CRect rc;
    GetClientRect(&rc);
    // NULL here means that the normal picture is missing as well, since ImageFor falls back to it.
    HBITMAP hImage = ImageFor(GetLook());
    if (hImage == NULL) {
        // No picture: a plain face with the window text, so the button is never invisible.
        ::FillRect(hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DrawEdge(hDC, &rc, GetLook() == LOOK_DOWN ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        CString strText;
        GetWindowText(strText);
        ::SetBkMode(hDC, TRANSPARENT);
        HGDIOBJ hOld = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
        ::DrawTextA(hDC, strText, strText.GetLength(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(hDC, hOld);
        return;
    }
    DrawImageWithHBITMAP(hDC, hImage, rc, m_bUseKey ? (DWORD)m_crKey : PICTOVA_NO_KEY, PICTOVA_MODE_NATURAL);
}

void CHButtonEx::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    if (hDC) {
        Draw(hDC);
        ::EndPaint(m_hWnd, &ps);
    }
}

BOOL CHButtonEx::OnEraseBkgnd(CDC*)
{
    // Under key pixels the parent's drawing stays.
    return TRUE;
}

void CHButtonEx::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    const BOOL bInside = rc.PtInRect(point);
    // Moves outside the client area arrive here because OnLButtonDown took the capture. With
    // m_bNotifyDragOut FALSE the press survives leaving, and the code below only updates the hover
    // state.
    if (m_bPressed && !bInside && m_bNotifyDragOut) {
        // The pointer left while the button was held: a drag, not a click.
        m_bPressed = FALSE;
        m_bHover = FALSE;
        ::ReleaseCapture();
        Invalidate(FALSE);
        NotifyParent(WM_SKINBUTTON_DRAGOUT, (WPARAM)GetDlgCtrlID(), (LPARAM)m_hWnd);
        return;
    }
    // Only a crossing of the edge repaints and notifies; moves within the button cost nothing.
    if (bInside != m_bHover) {
        m_bHover = bInside;
        if (bInside) {
            // A leave request is used up by one WM_MOUSELEAVE, so it is made again on each entry.
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
        Invalidate(FALSE);
        if (m_bOverMsg) NotifyParent(WM_SKINBUTTON_OVER, (WPARAM)GetDlgCtrlID(), bInside ? 1 : 0);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CHButtonEx::OnMouseLeave()
{
    // While the button is held, OnMouseMove tracks the hover state through the capture, so a leave
    // is ignored.
    if (m_bHover && !m_bPressed) {
        m_bHover = FALSE;
        Invalidate(FALSE);
        if (m_bOverMsg) NotifyParent(WM_SKINBUTTON_OVER, (WPARAM)GetDlgCtrlID(), 0);
    }
    CWnd::OnMouseLeave();
}

void CHButtonEx::OnLButtonDown(UINT, CPoint)
{
    if (!IsWindowEnabled()) return;
    m_bPressed = TRUE;
    m_bHover = TRUE;
    // Brings the release here even when it happens outside the window; OnLButtonUp relies on that
    // to end the press.
    SetCapture();
    Invalidate(FALSE);
}

void CHButtonEx::OnLButtonUp(UINT, CPoint point)
{
    // A release counts only if the press is still alive: a drag-out, a lost capture or disabling
    // has already cleared the flag.
    if (!m_bPressed) return;
    m_bPressed = FALSE;
    ::ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    // Letting go outside cancels the click: no notification and no change to the check state.
    if (!rc.PtInRect(point)) {
        m_bHover = FALSE;
        Invalidate(FALSE);
        return;
    }
    // Set, not toggled, so a second click leaves it checked and still notifies. It comes before
    // NotifyClick, so the parent finds GetCheckBtn already TRUE.
    if (m_bCheckStyle) m_bChecked = TRUE;
    Invalidate(FALSE);
    NotifyClick();
}

void CHButtonEx::OnRButtonUp(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (m_bNotifyRClick && IsWindowEnabled() && rc.PtInRect(point))
        NotifyParent(WM_SKINBUTTON_RCLICK, (WPARAM)GetDlgCtrlID(), (LPARAM)m_hWnd);
    CWnd::OnRButtonUp(nFlags, point);
}

void CHButtonEx::OnCaptureChanged(CWnd* pWnd)
{
    // Something else took the capture in mid-press, so the press is dropped and the later release
    // is no click.
    if (m_bPressed) {
        m_bPressed = FALSE;
        Invalidate(FALSE);
    }
    CWnd::OnCaptureChanged(pWnd);
}

void CHButtonEx::OnEnable(BOOL bEnable)
{
    // Disabling ends a press in progress; otherwise a release after it could still report a click.
    if (!bEnable) {
        m_bPressed = FALSE;
        m_bHover = FALSE;
    }
    Invalidate(FALSE);
    CWnd::OnEnable(bEnable);
}
