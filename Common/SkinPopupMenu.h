// The self-drawn, self-deleting context menu: rows drawn from bitmaps, the
// row under the pointer highlighted, the chosen command posted to the owner.
// Create it with new, fill it, call Create and forget it: the object deletes
// itself when its window is destroyed.
#pragma once
#include "Wcl.h"
#include "Loomkit2.h"

// Key colour of icons and buttons.
#define SKINMENU_KEY_COLOUR RGB(255, 0, 255)

class CSkinMenuItem {
public:
    CSkinMenuItem();
    // The entry owns all its bitmaps.
    ~CSkinMenuItem();
    CSkinMenuItem(const CSkinMenuItem&) = delete;
    CSkinMenuItem& operator=(const CSkinMenuItem&) = delete;

    UINT m_nID;             // command posted when chosen; 0 = separator
    CString m_strText;      // the strip shows it as the button's tool tip
    BOOL m_bChecked;        // drawn with the prefix "☞"
    BOOL m_bEnabled;        // FALSE: grey, never highlighted, never chosen
    DWORD m_dwData;         // the caller's, kept and not used
    HBITMAP m_hbmIcon;      // optional icon at the left of the row
    HBITMAP m_hbmImage[4];  // the strip button's four images
    CHButtonEx* m_pButton;  // the strip button made for the entry; NULL in a menu
};

class CSkinPopupMenu : public CWnd {
public:
    // Takes the seven bitmaps (any may be NULL); only the first three, the
    // fifth and the sixth are drawn.
    CSkinPopupMenu(HBITMAP hbmTop, HBITMAP hbmBottom, HBITMAP hbmRow, HBITMAP hbmFourth, HBITMAP hbmDivider,
                   HBITMAP hbmSeparator, HBITMAP hbmSeventh);
    // The image-less base of the strip.
    CSkinPopupMenu();
    ~CSkinPopupMenu() override;

    using CWnd::Create;
    // Creates and shows the window next to the anchor (screen coordinates).
    virtual BOOL Create(RECT rcAnchor, CWnd* pOwner, int nPlacement);
    virtual void AddSeparator();
    // NULL: returns the number of entries. Else appends it (owned) and returns its index.
    virtual int AppendItem(CSkinMenuItem* pItem, BOOL bGap);
    // A menu has no icon buttons: returns 0 and adds nothing.
    virtual int AddIconItem(UINT nID, LPCSTR lpszText, HBITMAP hbmImage1, HBITMAP hbmImage2, HBITMAP hbmImage3,
                            HBITMAP hbmImage4);
    virtual int AddItem(UINT nID, LPCSTR lpszText, BOOL bChecked, BOOL bGap, BOOL bEnabled, DWORD dwData);
    // The entry owns the icon.
    virtual int AddBitmapItem(UINT nID, LPCSTR lpszText, HBITMAP hbmIcon, BOOL bChecked, BOOL bGap, BOOL bEnabled,
                              DWORD dwData);
    BOOL DestroyWindow() override;

    // Where a menu of that height goes for an anchor and placement (0, 2, 3,
    // or 1 and any other value) inside the work area.
    static CRect PlaceMenu(const RECT& rcAnchor, int nPlacement, int nMenuWidth, int nHeight, const RECT& rcWork);

    int m_nSeparatorHeight;
    int m_nItemHeight;
    POINT m_ptMouse;
    CWnd* m_pOwner;
    CPtrArray m_arrItems;
    COLORREF m_crText;
    COLORREF m_crHoverText;
    HBITMAP m_hbmTop;
    HBITMAP m_hbmBottom;
    HBITMAP m_hbmRow;
    HBITMAP m_hbmFourth;
    HBITMAP m_hbmDivider;
    HBITMAP m_hbmSeparator;
    HBITMAP m_hbmSeventh;
    int m_nWidth;
    int m_nHeight;
    BOOL m_bKeepOpen;

protected:
    void PostNcDestroy() override;
    // Registers the class and creates the hidden-size popup; FALSE on failure.
    BOOL CreateMenuWindow();
    int GetItemCount() const { return (int)m_arrItems.GetSize(); }
    CSkinMenuItem* GetItem(int i) const { return (CSkinMenuItem*)m_arrItems.GetAt(i); }
    void DrawRows(CDC* pDC);

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()

    // The owner's window as it was at Create: m_pOwner's object may be gone
    // by the time an entry is chosen.
    HWND m_hWndOwner;

private:
    void InitFields();
    static int HeightOf(HBITMAP hbm);
    static int WidthOf(HBITMAP hbm);
};
