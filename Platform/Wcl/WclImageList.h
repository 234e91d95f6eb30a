// CImageList: an owned image list, with the drag image calls of the common
// controls. Attach takes ownership of a list (destroying one already held),
// Detach hands it back without destroying it.
#pragma once
#include "WclDefs.h"
#include "WclGdi.h"
#include <commctrl.h>

class WCL_API CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    operator HIMAGELIST() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    // Adds the bitmap's images; pixels of crMask become transparent. The
    // index of the first one, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(HICON hIcon);
    int GetImageCount() const;
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;

    // Drag image: begin with one image and its hot spot, enter over a window
    // (its coordinates are relative to the window's rectangle), move, leave.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static void PASCAL EndDrag();
    static BOOL PASCAL DragEnter(HWND hWndLock, CPoint point);
    static BOOL PASCAL DragMove(CPoint pt);
    static BOOL PASCAL DragLeave(HWND hWndLock);
    static BOOL PASCAL DragShowNolock(BOOL bShow);

private:
    HIMAGELIST m_hImageList;
};
