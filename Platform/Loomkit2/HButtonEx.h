// The skinned image button: four looks (normal, down, over, disabled), a key
// colour that is not drawn, a tool tip, and click, right-click and drag-out
// notifications to the parent.
#pragma once
#include "Loomkit2Defs.h"

class LOOMKIT2_API CHButtonEx : public CWnd {
public:
    // Which picture the button shows.
    enum Look { LOOK_NORMAL = 0, LOOK_DOWN = 1, LOOK_OVER = 2, LOOK_DISABLED = 3 };

    CHButtonEx();
    ~CHButtonEx() override;

    using CWnd::Create;
    // A child image button with that id; nStyle is the window style.
    virtual BOOL CreateButton(const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nStyle = WS_CHILD | WS_VISIBLE);
    virtual BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The caller keeps these bitmaps and frees them after the button (unless
    // m_bTakeImages); the button takes the size of the first.
    void SetImage(HBITMAP hNormal, HBITMAP hDown, HBITMAP hOver, HBITMAP hDisabled = NULL);
    // The same from resource ids (0: none). nSource 1 takes them from the image
    // library, 0 from the resource chain; the button owns what it loads. The
    // ids it already shows are not loaded again (a layout repeats them).
    void SetImage(UINT nNormal, UINT nDown, UINT nOver, UINT nDisabled, int nSource = 1);
    // crKey is not drawn when bUseKey; bShape also cuts the window to the
    // normal picture's other pixels, so the parent shows through.
    void SetTranseparent(COLORREF crKey, BOOL bUseKey, BOOL bShape);
    void SetToolTip(LPCSTR lpszText);
    // A check-style button stays pressed once clicked, until SetCheckBtn(FALSE).
    void EnableCheckBtn(BOOL bEnable);
    void SetCheckBtn(BOOL bChecked);
    BOOL GetCheckBtn() const { return m_bChecked; }
    // Tells the parent when the pointer enters and leaves (WM_SKINBUTTON_OVER).
    void SetUserOverMsg(BOOL bEnable);

    // TRUE: the button takes the bitmaps given to SetImage from then on and
    // deletes them when they are replaced or the button goes, so a caller
    // that makes fresh pictures for every layout need not keep them. FALSE
    // (the default): the caller keeps and frees them.
    BOOL m_bTakeImages;

    Look GetLook() const;
    HWND GetToolTipWnd() const { return m_hToolTip; }
    const CString& GetToolTipText() const { return m_strToolTip; }

protected:
    // The bitmap for a look, falling back to the normal picture.
    virtual HBITMAP ImageFor(Look look) const;
    // Tells the parent of a click: WM_COMMAND here.
    virtual void NotifyClick();
    virtual void Draw(HDC hDC);
    void NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) const;
    void SetImages(const HBITMAP* phImages, int nCount, BOOL bOwned);
    void ApplyShape();
    void FitToImage();

    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

    enum { kImageCount = 5 };
    HBITMAP m_hImages[kImageCount];  // normal, down, over, disabled, checked
    BOOL m_bOwnImages;
    COLORREF m_crKey;
    BOOL m_bUseKey;
    BOOL m_bShape;
    BOOL m_bHover;
    BOOL m_bPressed;  // left button went down here and is still held
    BOOL m_bCheckStyle;
    BOOL m_bChecked;
    BOOL m_bOverMsg;
    BOOL m_bNotifyRClick;
    BOOL m_bNotifyDragOut;
    HWND m_hToolTip;
    CString m_strToolTip;

private:
    UINT m_nImageIDs[4];  // what SetImage by ids loaded; all 0 after any other SetImage
    int m_nImageSource;

    // Deletes the owned pictures (each handle once) except those in keep.
    void FreeImages(const HBITMAP* phKeep = NULL);
    void AddToolTip();
};
