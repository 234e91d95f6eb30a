/*
 * Adds a fifth, checked picture to the image button and reports clicks as WM_SKINBUTTON_CLICK; the
 * base class keeps the state and does the painting.
 */
#include "HButton2.h"

CHButton2::CHButton2()
{
    // Only clicks reach the parent of this kind.
    m_bNotifyRClick = FALSE;
    m_bNotifyDragOut = FALSE;
}

CHButton2::~CHButton2()
{
}

void CHButton2::SetImage(HBITMAP hNormal, HBITMAP hDown, HBITMAP hOver, HBITMAP hDisabled, HBITMAP hChecked)
{
    HBITMAP images[kImageCount] = {hNormal, hDown, hOver, hDisabled, hChecked};
    SetImages(images, kImageCount, m_bTakeImages);
}

void CHButton2::SetButtonImage(HBITMAP hNormal, HBITMAP hDown, HBITMAP hOver, HBITMAP hDisabled, HBITMAP hChecked)
{
    SetImage(hNormal, hDown, hOver, hDisabled, hChecked);
}

void CHButton2::SetTranseparent(int bUseKey, COLORREF crKey)
{
    CHButtonEx::SetTranseparent(crKey, bUseKey != 0, bUseKey != 0);
}

HBITMAP CHButton2::ImageFor(Look look) const
{
    // LOOK_DOWN means held or checked alike, so m_bChecked decides. Without a checked picture the
    // base falls back to down, then normal.
    if (look == LOOK_DOWN && m_bChecked && m_hImages[4]) return m_hImages[4];
    return CHButtonEx::ImageFor(look);
}

void CHButton2::NotifyClick()
{
    NotifyParent(WM_SKINBUTTON_CLICK, (WPARAM)GetDlgCtrlID(), (LPARAM)m_hWnd);
}
