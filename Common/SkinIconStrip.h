// A row or column of skinned image buttons in a self-deleting popup: the
// items that do not fit on a panel of the launcher bar.
#pragma once
#include "SkinPopupMenu.h"

class CSkinIconStrip : public CSkinPopupMenu {
public:
    // Keeps (and owns) the background.
    explicit CSkinIconStrip(HBITMAP hbmBackground);
    ~CSkinIconStrip() override;

    using CSkinPopupMenu::Create;
    // nDirection 0 and 1 lay the buttons out in a row, 2 and others in a column.
    BOOL Create(RECT rcAnchor, CWnd* pOwner, int nDirection) override;
    // Adds an entry with the four button images (owned); returns its index.
    int AddIconItem(UINT nID, LPCSTR lpszText, HBITMAP hbmImage1, HBITMAP hbmImage2, HBITMAP hbmImage3,
                    HBITMAP hbmImage4) override;

    // Where the strip goes for an anchor and direction inside the work area.
    static CRect PlaceStrip(const RECT& rcAnchor, int nDirection, const RECT& rcWork);

    HBITMAP m_hbmBackground;
    int m_nDirection;

protected:
    void CreateButtons();
    BOOL IsHorizontal() const { return m_nDirection == 0 || m_nDirection == 1; }

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnButtonCommand(UINT nID);
    afx_msg LRESULT OnSkinButtonRClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
