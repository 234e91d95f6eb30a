// The skinned dialog base: a dialog with a flat background colour, an
// optional overall transparency, and moving by its client area on request.
#pragma once
#include "Loomkit2Defs.h"

class LOOMKIT2_API CHDialog : public CDialog {
public:
    CHDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CHDialog() override;

    // The background is painted in that colour.
    void SetBkColor(COLORREF crBack);
    COLORREF GetBkColor() const { return m_crBack; }
    // Opacity in percent: 100 is opaque, 0 invisible.
    void SetTransparency(UINT nPercent);
    UINT GetTransparency() const { return m_nTransparency; }
    // TRUE: a press anywhere on the background moves the window.
    void SetMoveByClient(BOOL bMove) { m_bMoveByClient = bMove; }
    // Gives the window the size of the background picture and the shape of
    // its pixels that are not crKey. The caller keeps the bitmap. FALSE when
    // there is no window or picture, or no shape could be made.
    BOOL ShapeFromImage(HBITMAP hBackground, COLORREF crKey = LOOMKIT2_KEY_COLOUR);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ApplyTransparency();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    COLORREF m_crBack;
    HBRUSH m_hbrBack;
    UINT m_nTransparency;
    BOOL m_bMoveByClient;
};
