// The text control of the message popup: word-wrapped Korean text in a
// rectangle, optionally highlighted under the pointer, a click reported to
// the parent as WM_COMMAND.
#pragma once
#include "Loomkit2Defs.h"

class LOOMKIT2_API CHHyperlink : public CWnd {
public:
    CHHyperlink();
    ~CHHyperlink() override;

    // Where the text goes, in client coordinates; empty: the client area.
    void SetRectWindow(CRect rect);
    // nFlag 1 centres every line, 0 aligns the lines left.
    void SetContentString(LPCSTR lpszText, int nFlag);
    void SetBkColor(COLORREF crBack);
    // Text colour until the first click.
    void SetBeforeTextColor(COLORREF crText);
    // bEnable: the text under the pointer is drawn in crOver and underlined.
    void SetOverEffect(int bEnable, COLORREF crOver);
    // Pixels between lines, above the first line and left of every line.
    void SetLinespace(int nBetween, int nTop, int nLeft);
    // The command id a click posts to the parent; 0: the control's own id.
    void SetCustomMsg(int nCommand);

    const CString& GetContentString() const { return m_strText; }
    BOOL IsHover() const { return m_bHover; }

protected:
    // Splits the text into the lines that fit the width (breaks at spaces,
    // never inside a double-byte character).
    void BreakLines(HDC hDC, int nWidth, CStringArray& lines) const;
    CRect TextRect() const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()

    CRect m_rcText;
    CString m_strText;
    int m_nAlign;
    COLORREF m_crBack;
    COLORREF m_crText;
    COLORREF m_crVisited;
    COLORREF m_crOver;
    BOOL m_bOverEffect;
    BOOL m_bHover;
    BOOL m_bClicked;
    int m_nLineGap;
    int m_nTop;
    int m_nLeft;
    int m_nCommand;
    HFONT m_hFont;
    HFONT m_hUnderlineFont;
};
