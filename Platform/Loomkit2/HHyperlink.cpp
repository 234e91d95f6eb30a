/*
 * Draws a block of wrapped text that acts as a link: it can change colour and underline under the
 * pointer, and a click posts WM_COMMAND to the parent. The setters store text, colours and layout;
 * OnPaint reads them, breaks the text into lines with BreakLines and draws line by line. Hover and
 * clicked flags from the mouse handlers choose font and colour. Both fonts are made once in the
 * constructor and live as long as the object.
 */
#include "HHyperlink.h"

BEGIN_MESSAGE_MAP(CHHyperlink, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

namespace {

HFONT MakeFont(BOOL bUnderline)
{
    return ::CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, bUnderline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "굴림");
}

}  // namespace

CHHyperlink::CHHyperlink()
    : m_rcText(0, 0, 0, 0),
      m_nAlign(0),
      m_crBack(RGB(255, 255, 255)),
      m_crText(RGB(0, 0, 0)),
      m_crVisited(RGB(0, 0, 0)),
      m_crOver(RGB(0, 0, 255)),
      m_bOverEffect(FALSE),
      m_bHover(FALSE),
      m_bClicked(FALSE),
      m_nLineGap(0),
      m_nTop(0),
      m_nLeft(0),
      m_nCommand(0),
      m_hFont(MakeFont(FALSE)),
      m_hUnderlineFont(MakeFont(TRUE))
{
}

CHHyperlink::~CHHyperlink()
{
    // The window is destroyed only if MFC's permanent map still ties the handle to this object,
    // and before the fonts it paints with are deleted.
    if (m_hWnd && ::IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    if (m_hFont) ::DeleteObject(m_hFont);
    if (m_hUnderlineFont) ::DeleteObject(m_hUnderlineFont);
}

void CHHyperlink::SetRectWindow(CRect rect)
{
    m_rcText = rect;
    if (m_hWnd) Invalidate(FALSE);
}

void CHHyperlink::SetContentString(LPCSTR lpszText, int nFlag)
{
    m_strText = lpszText ? lpszText : "";
    m_nAlign = nFlag;
    if (m_hWnd) {
        ::SetWindowTextA(m_hWnd, m_strText);
        Invalidate(FALSE);
    }
}

void CHHyperlink::SetBkColor(COLORREF crBack)
{
    m_crBack = crBack;
    if (m_hWnd) Invalidate(FALSE);
}

void CHHyperlink::SetBeforeTextColor(COLORREF crText)
{
    m_crText = crText;
    // Both colours change together, so a clicked link looks the same as an unclicked one.
    m_crVisited = crText;
    if (m_hWnd) Invalidate(FALSE);
}

void CHHyperlink::SetOverEffect(int bEnable, COLORREF crOver)
{
    m_bOverEffect = bEnable != 0;
    m_crOver = crOver;
}

void CHHyperlink::SetLinespace(int nBetween, int nTop, int nLeft)
{
    m_nLineGap = nBetween;
    m_nTop = nTop;
    m_nLeft = nLeft;
}

void CHHyperlink::SetCustomMsg(int nCommand)
{
    m_nCommand = nCommand;
}

CRect CHHyperlink::TextRect() const
{
    CRect rc = m_rcText;
    // An empty rectangle, the initial state, means the whole client area.
    if (rc.IsRectEmpty()) GetClientRect(&rc);
    return rc;
}

// Measures with the font selected into hDC, so the caller must select it first. Each pass takes
// characters until the next would exceed nWidth, then steps back to the last space if there was
// one. If only "ab c" of "ab cd" fits, the lines are "ab" and "cd".
void CHHyperlink::BreakLines(HDC hDC, int nWidth, CStringArray& lines) const
{
    LPCSTR p = m_strText;
    while (*p) {
        LPCSTR pLineEnd = p;   // end of what fits
        LPCSTR pBreak = NULL;  // last space that fits
        LPCSTR q = p;
        while (*q && *q != '\n') {
            // Steps by whole characters of code page 949, so a two-byte character is never split
            // between lines.
            LPCSTR pNext = ::CharNextExA(949, q, 0);
            if (pNext == q) pNext = q + 1;
            SIZE size;
            ::GetTextExtentPoint32A(hDC, p, (int)(pNext - p), &size);
            // The first character of a line is accepted even if it is too wide; otherwise a narrow
            // nWidth would make no progress and loop forever.
            if (size.cx > nWidth && q > p) break;
            if (*q == ' ') pBreak = q;
            q = pNext;
            pLineEnd = q;
        }
        if (*q && *q != '\n' && pBreak && pBreak > p) pLineEnd = pBreak;  // wrap at the last space
        lines.Add(CString(p, (int)(pLineEnd - p)));
        p = pLineEnd;
        // A newline is consumed once, so two in a row give an empty line. After a wrap the spaces
        // are skipped, so the next line does not start indented.
        if (*p == '\n')
            p++;
        else
            while (*p == ' ') p++;
        if (*p == '\r') p++;
    }
}

void CHHyperlink::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    if (hDC == NULL) return;
    CRect rcClient;
    GetClientRect(&rcClient);
    HBRUSH hBrush = ::CreateSolidBrush(m_crBack);
    ::FillRect(hDC, &rcClient, hBrush);
    ::DeleteObject(hBrush);

    const BOOL bOver = m_bOverEffect && m_bHover;
    HGDIOBJ hOldFont = ::SelectObject(hDC, bOver ? m_hUnderlineFont : m_hFont);
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, bOver ? m_crOver : (m_bClicked ? m_crVisited : m_crText));
    CRect rc = TextRect();
    // Moves the left edge only, so m_nLeft also narrows the width used for wrapping and centring.
    rc.left += m_nLeft;
    rc.top += m_nTop;
    CStringArray lines;
    BreakLines(hDC, rc.Width(), lines);
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    int y = rc.top;
    for (INT_PTR i = 0; i < lines.GetSize(); i++) {
        CRect rcLine(rc.left, y, rc.right, y + tm.tmHeight);
        const CString& line = lines[i];
        ::DrawTextA(hDC, line, line.GetLength(), &rcLine,
                    (m_nAlign == 1 ? DT_CENTER : DT_LEFT) | DT_SINGLELINE | DT_NOPREFIX);
        // With a text height of 12, a gap of 4 and a start at 2, lines begin at 2, 18 and 34.
        y += tm.tmHeight + m_nLineGap;
    }
    ::SelectObject(hDC, hOldFont);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CHHyperlink::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area itself; erasing first would only add flicker.
    return TRUE;
}

void CHHyperlink::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        // One request yields one WM_MOUSELEAVE, so it is renewed on each entry, when m_bHover
        // turns TRUE.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        if (m_bOverEffect) Invalidate(FALSE);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CHHyperlink::OnMouseLeave()
{
    m_bHover = FALSE;
    if (m_bOverEffect) Invalidate(FALSE);
    CWnd::OnMouseLeave();
}

void CHHyperlink::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bClicked = TRUE;
    HWND hParent = ::GetParent(m_hWnd);
    // A command set with SetCustomMsg replaces the control id; 0 means none was set. The parent
    // sees an ordinary static control click.
    const int nID = m_nCommand ? m_nCommand : GetDlgCtrlID();
    if (hParent) ::PostMessageA(hParent, WM_COMMAND, MAKEWPARAM(nID, STN_CLICKED), (LPARAM)m_hWnd);
    Invalidate(FALSE);
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CHHyperlink::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bOverEffect) {
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT CHHyperlink::OnNcHitTest(CPoint)
{
    // A static control is transparent to the pointer; this one takes it.
    return HTCLIENT;
}
