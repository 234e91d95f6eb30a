/*
 * Builds a dialog's face in a fixed order: the stretched background, then an optional picture,
 * then an optional title. Paint and Print both end in Draw, so the screen and a captured picture
 * of the window come from the same steps; Print then lays the child windows on top. The setters
 * only store values, which show at the next drawing.
 */
#include "SkinFace.h"

#include "BufferedPaint.h"
#include "ImageResource.h"

CSkinFace::CSkinFace(int nBackImage)
    : m_nBackImage(nBackImage),
      m_nPicture(0),
      m_rcPicture(),
      m_dwPictureKey(PICTOVA_NO_KEY),
      m_nPictureMode(PICTOVA_MODE_NATURAL),
      m_rcTitle()
{
}

void CSkinFace::SetPicture(int nImage, const RECT& rc, DWORD dwKey, int nMode)
{
    m_nPicture = nImage;
    m_rcPicture = rc;
    m_dwPictureKey = dwKey;
    m_nPictureMode = nMode;
}

void CSkinFace::SetTitle(LPCSTR pszTitle, const RECT& rc)
{
    m_strTitle = pszTitle ? pszTitle : "";
    m_rcTitle = rc;
}

BOOL CSkinFace::ShapeWindow(HWND hWnd, COLORREF crKey) const
{
    CImageResource back(m_nBackImage);
    return ShapeWindowFromImage(hWnd, back.Get(), crKey);
}

void CSkinFace::Paint(CWnd* pWnd) const
{
    if (!pWnd || !pWnd->m_hWnd) return;
    CPaintDC dc(pWnd);
    if (!dc.m_hDC) return;
    RECT rc;
    ::GetClientRect(pWnd->m_hWnd, &rc);
    Draw(dc.m_hDC, rc);
}

void CSkinFace::Print(HWND hWnd, HDC hDC) const
{
    if (!hWnd || !hDC) return;
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    Draw(hDC, rc);
    PrintChildren(hWnd, hDC);
}

void CSkinFace::Draw(HDC hDC, const RECT& rcClient) const
{
    CBufferedPaint buffer(hDC, rcClient);
    HDC hMem = buffer.Get();
    // Without a memory DC nothing is drawn, not even straight to hDC.
    if (!hMem) return;
    {
        CImageResource back(m_nBackImage);
        DrawImageWithHBITMAP(hMem, back.Get(), CRect(rcClient), PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
    }
    if (m_nPicture) {
        CImageResource picture(m_nPicture);
        DrawImageWithHBITMAP(hMem, picture.Get(), CRect(m_rcPicture), m_dwPictureKey, m_nPictureMode);
    }
    if (m_strTitle.IsEmpty()) return;
    HFONT hFont = ::CreateFontA(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "굴림");
    {
        CSelectGuard keepFont(hMem, hFont);
        ::SetBkMode(hMem, TRANSPARENT);
        ::SetTextColor(hMem, RGB(0, 0, 0));
        RECT rcTitle = m_rcTitle;
        ::DrawTextA(hMem, m_strTitle, -1, &rcTitle, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The block above has closed, so the guard is gone before the font is deleted; GDI does not
    // delete a font still selected into a DC.
    if (hFont) ::DeleteObject(hFont);
}

void PrintChildren(HWND hParent, HDC hDC)
{
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(hChild)) continue;
        RECT rc;
        ::GetWindowRect(hChild, &rc);
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
        // The shift adds to any origin hDC already has: a child at (10, 20) in the parent draws
        // its own (0, 0) there. The old origin is put back after each child so that shifts do not
        // add up.
        POINT old;
        ::OffsetViewportOrgEx(hDC, rc.left, rc.top, &old);
        ::SendMessageA(hChild, WM_PRINT, (WPARAM)hDC, PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        ::SetViewportOrgEx(hDC, old.x, old.y, nullptr);
    }
}
