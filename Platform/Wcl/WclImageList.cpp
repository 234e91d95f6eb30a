/*
 * Wraps one common-controls image list handle, destroying it on replacement or destruction, and
 * forwards image and drag calls to the library. Methods that use the list check for a missing
 * handle first and report failure or zero. Dragging starts from a list in BeginDrag, but the
 * remaining drag calls are static because the library keeps a single current drag image.
 */
#include "WclImageList.h"

CImageList::CImageList() : m_hImageList(nullptr)
{
}

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // Attaching the handle already held must not reach DeleteImageList, which would destroy the
    // list about to be kept.
    if (hImageList == m_hImageList) return hImageList != nullptr;
    DeleteImageList();
    m_hImageList = hImageList;
    return hImageList != nullptr;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList) return FALSE;
    BOOL bOk = ImageList_Destroy(m_hImageList);
    // Cleared even if destruction failed, so the destructor or a later Create does not destroy the
    // same handle twice.
    m_hImageList = nullptr;
    return bOk;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!m_hImageList || !pbmImage) return -1;
    return ImageList_AddMasked(m_hImageList, (HBITMAP)*pbmImage, crMask);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (!m_hImageList || !pbmImage) return -1;
    // The mask is optional; the library copies the pictures, so the caller still owns both
    // bitmaps.
    return ImageList_Add(m_hImageList, (HBITMAP)*pbmImage, pbmMask ? (HBITMAP)*pbmMask : nullptr);
}

int CImageList::Add(HICON hIcon)
{
    if (!m_hImageList || !hIcon) return -1;
    return ImageList_AddIcon(m_hImageList, hIcon);
}

int CImageList::GetImageCount() const
{
    return m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0;
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return m_hImageList && ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    return m_hImageList && ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}

void PASCAL CImageList::EndDrag()
{
    ImageList_EndDrag();
}

BOOL PASCAL CImageList::DragEnter(HWND hWndLock, CPoint point)
{
    return ImageList_DragEnter(hWndLock, point.x, point.y);
}

BOOL PASCAL CImageList::DragMove(CPoint pt)
{
    return ImageList_DragMove(pt.x, pt.y);
}

// Pairs with DragEnter on the same window: it unlocks the window's updates and hides the drag
// image.
BOOL PASCAL CImageList::DragLeave(HWND hWndLock)
{
    return ImageList_DragLeave(hWndLock);
}

BOOL PASCAL CImageList::DragShowNolock(BOOL bShow)
{
    return ImageList_DragShowNolock(bShow);
}
