/*
 * Shared plumbing between a launcher panel and the bar that hosts it. Questions about orientation,
 * edge and window go through small helpers that have an answer even without a host, while presses
 * and commands travel the other way as posted messages. A size change runs through TrackLength
 * into the host's layout, which may size the panel again, so a flag breaks that circle. Icon
 * strips and context menus belong to their own windows once these exist; until then the code here
 * has to delete them.
 */
#include "BarPanelDlg.h"
#include "PanelMouse.h"

#include "BufferedPaint.h"
#include "HButtonEx.h"
#include "ImageResource.h"
#include "LauncherSettings.h"
#include "SkinIconStrip.h"
#include "SkinPopupMenu.h"

#include <new>

namespace {

// First images of the more button by edge.
const int kMoreLeft = 1109;
// Each edge has three consecutive images, here 1112 to 1114, handed to SetImage as first, first +
// 1 and first + 2.
const int kMoreRight = 1112;
const int kMoreTop = 1115;
const int kMoreBottom = 1118;
const int kMenuImages = 1145;
const COLORREF kKey = RGB(255, 0, 255);

}  // namespace

CBarPanelDlg::CBarPanelDlg(UINT nIDTemplate, IBarPanelHost* pHost, CWnd* pParent)
    : CHDialog(nIDTemplate, pParent), m_pHost(pHost), m_bInSize(FALSE)
{
}

// The sets lie three apart in the order left, right, top, bottom, which is not the order of the
// edge numbers: edge 3 (right) gives 4, edge 2 (top) gives 7. Floating shares the left edge's set.
int CBarPanelDlg::ImageOffsetForEdge(int nEdge)
{
    switch (nEdge) {
    case 2:
        return 7;
    case 3:
        return 4;
    case 4:
        return 10;
    default:
        return 1;
    }
}

int CBarPanelDlg::MoreImageForEdge(int nEdge)
{
    switch (nEdge) {
    case 1:
        return kMoreLeft;
    case 2:
        return kMoreTop;
    case 3:
        return kMoreRight;
    case 4:
        return kMoreBottom;
    default:
        return 0;
    }
}

BOOL CBarPanelDlg::HostHorizontal() const
{
    return m_pHost ? m_pHost->IsHorizontal() : TRUE;
}

int CBarPanelDlg::HostEdge(BOOL bRaw) const
{
    return m_pHost ? m_pHost->GetEdgeIndex(bRaw) : 0;
}

// A host object whose window is not created yet, or is already gone, counts as no host, so callers
// need to test only for NULL.
CWnd* CBarPanelDlg::HostWnd() const
{
    CWnd* pHost = m_pHost ? m_pHost->GetHostWnd() : NULL;
    return pHost && pHost->GetSafeHwnd() ? pHost : NULL;
}

// The command is queued, so this returns before the host has acted on it; without a host window it
// is dropped.
void CBarPanelDlg::PostToHost(UINT nCommand) const
{
    CWnd* pHost = HostWnd();
    if (pHost) pHost->PostMessage(WM_COMMAND, (WPARAM)nCommand, 0);
}

BOOL CBarPanelDlg::ForwardMouseToHost(const MSG* pMsg, UINT nFlags)
{
    // Messages for the panel's child windows, such as its buttons, stay with them.
    if (pMsg->hwnd != m_hWnd) return FALSE;
    BOOL bForward = FALSE;
    switch (pMsg->message) {
    case WM_NCLBUTTONDOWN:
        // Without the flag a press on the sizing grip (HTRIGHT or HTBOTTOM from PanelHitTest)
        // stays with the panel, which Windows then sizes; with it that press goes to the host as
        // well.
        bForward = (nFlags & FORWARD_ANY_NC_PRESS) != 0 || pMsg->wParam == HTCAPTION;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        bForward = TRUE;
        break;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        bForward = (nFlags & FORWARD_MOVES) != 0;
        break;
    default:
        break;
    }
    if (!bForward) return FALSE;
    CWnd* pHost = HostWnd();
    if (pHost == NULL) return (nFlags & FORWARD_EVEN_WITHOUT_HOST) != 0;
    // Client messages carry a point relative to this panel, non-client ones a screen point, so the
    // conversion needs the message number as well as both windows.
    pHost->PostMessage(pMsg->message, pMsg->wParam,
                       PanelPointForHost(m_hWnd, pHost->GetSafeHwnd(), pMsg->message, pMsg->lParam));
    return TRUE;
}

void CBarPanelDlg::PaintBackground(int nBackground, int nOverlay)
{
    // Constructed before the buffer is tested: beginning the paint validates the update region,
    // and without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CBufferedPaint buffer(dc.GetSafeHdc(), rc);
    if (buffer.Get() == NULL) return;
    CImageResource background(nBackground);
    DrawImageWithHBITMAP(buffer.Get(), background.Get(), rc, PICTOVA_NO_KEY, PICTOVA_MODE_STRETCH);
    if (nOverlay == 0) return;
    CImageResource overlay(nOverlay);
    DrawImageWithHBITMAP(buffer.Get(), overlay.Get(), rc, kKey, PICTOVA_MODE_NATURAL);
}

CHButtonEx* CBarPanelDlg::CreateMoreButton(UINT nID)
{
    CHButtonEx* pButton = new (std::nothrow) CHButtonEx();
    if (pButton == NULL) return NULL;
    if (!pButton->CreateButton(CRect(0, 0, 0, 0), this, nID)) {
        delete pButton;
        return NULL;
    }
    pButton->SetImage(kMoreLeft, kMoreLeft + 1, kMoreLeft + 2, 0, 1);
    pButton->ShowWindow(SW_HIDE);
    return pButton;
}

// The button stays hidden afterwards, so a layout that needs it has to show it again.
void CBarPanelDlg::ResetMoreButton(CHButtonEx* pMore, int nEdge)
{
    if (pMore == NULL) return;
    pMore->ShowWindow(SW_HIDE);
    const int nMore = MoreImageForEdge(nEdge);
    if (nMore) pMore->SetImage(nMore, nMore + 1, nMore + 2, 0, 1);
}

// The window goes before its object, and the caller's pointer is cleared, so a second call does
// nothing.
void CBarPanelDlg::DestroyButton(CHButtonEx*& pButton)
{
    if (pButton == NULL) return;
    if (pButton->GetSafeHwnd()) pButton->DestroyWindow();
    delete pButton;
    pButton = NULL;
}

void CBarPanelDlg::SetButtonImages(CHButtonEx* pButton, int nImage)
{
    // The last two images are swapped on the way, unlike the more button's: base 200 is passed as
    // 200, 202, 201.
    pButton->SetImage(nImage, nImage + 2, nImage + 1, 0, 1);
    pButton->SetTranseparent(kKey, TRUE, TRUE);
}

void CBarPanelDlg::AddStripIcon(CSkinIconStrip* pStrip, int nControlID, LPCSTR pszText, int nImage)
{
    pStrip->AddIconItem((UINT)nControlID, pszText, LoadImageResource(nImage), LoadImageResource(nImage + 1),
                        LoadImageResource(nImage + 2), NULL);
}

// Only the length along the bar is stored, raised to its minimum: on a horizontal bar cx 80 with
// minimum 120 stores a width of 120 and leaves the height alone.
void CBarPanelDlg::TrackLength(int cx, int cy, int nMinWidth, int nMinHeight, int* pnWidth, int* pnHeight)
{
    if (HostWnd() == NULL || m_bInSize) return;
    if (HostHorizontal())
        *pnWidth = cx > nMinWidth ? cx : nMinWidth;
    else
        *pnHeight = cy > nMinHeight ? cy : nMinHeight;
    // ApplyLayout may resize this panel, which re-enters here before it returns. The flag makes
    // that nested call leave at once, so the layout does not recurse and the host's own size is
    // not recorded as the user's.
    m_bInSize = TRUE;
    m_pHost->ApplyLayout();
    m_bInSize = FALSE;
}

LRESULT CBarPanelDlg::PanelHitTest(CPoint point, int nGrip)
{
    if (nGrip > 0) {
        CRect rc;
        GetClientRect(&rc);
        CPoint pt = point;
        ScreenToClient(&pt);
        if (rc.PtInRect(pt)) {
            // With a client width of 200 and a grip of 4, x from 196 to 199 sizes the panel. A
            // grip of 0 switches this off.
            if (HostHorizontal() && pt.x >= rc.right - nGrip) return HTRIGHT;
            if (!HostHorizontal() && pt.y >= rc.bottom - nGrip) return HTBOTTOM;
        }
    }
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    // The low four bits of the mode word hold the edge, 0 meaning floating; without settings the
    // bar counts as docked. Either answer leads to a press that ForwardMouseToHost passes on: a
    // client press when docked, a caption press when floating.
    const BOOL bDocked = pSettings ? (pSettings->m_nDeskBar & 0x000F) != 0 : TRUE;
    return bDocked ? HTCLIENT : HTCAPTION;
}

CSkinIconStrip* CBarPanelDlg::OpenIconStrip(int nBackground, int nGrowAlong, int nGrowAcross)
{
    CSkinIconStrip* pStrip = new (std::nothrow) CSkinIconStrip(LoadImageResource(nBackground));
    if (pStrip == NULL) return NULL;
    FillMoreStrip(pStrip);
    CRect rc;
    GetWindowRect(&rc);
    const BOOL bHorizontal = HostHorizontal();
    // InflateRect takes horizontal growth first, so the two amounts change places with the
    // orientation. On a horizontal bar 10 along and 5 across adds 10 at the left and right and 5
    // above and below.
    if (bHorizontal)
        rc.InflateRect(nGrowAlong, nGrowAcross);
    else
        rc.InflateRect(nGrowAcross, nGrowAlong);
    if (pStrip->Create(rc, this, bHorizontal ? 1 : 2)) return pStrip;
    // The strip deletes itself with its window; one that never got a window
    // is ours to delete.
    if (pStrip->GetSafeHwnd() == NULL) delete pStrip;
    // NULL can also mean that a window exists although Create failed; that strip is left to delete
    // itself.
    return NULL;
}

CSkinPopupMenu* CBarPanelDlg::NewContextMenu()
{
    return new (std::nothrow)
        CSkinPopupMenu(LoadImageResource(kMenuImages), LoadImageResource(kMenuImages + 1),
                       LoadImageResource(kMenuImages + 2), LoadImageResource(kMenuImages + 3), NULL, NULL, NULL);
}

// Needs a menu that is not NULL, so the result of NewContextMenu has to be checked first. The
// caller must not use the pointer afterwards, since a failed opening may have deleted it.
void CBarPanelDlg::OpenContextMenu(CSkinPopupMenu* pMenu, int nWidth)
{
    POINT pt;
    GetCursorPos(&pt);
    // The menu deletes itself with its window; one that never got a window
    // is ours to delete.
    if (!pMenu->Create(CRect(pt.x, pt.y, pt.x + nWidth, pt.y), this, 1) && pMenu->GetSafeHwnd() == NULL) delete pMenu;
}
