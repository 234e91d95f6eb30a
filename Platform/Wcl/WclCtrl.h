// Thin objects over the system controls and menus.
#pragma once
#include "WclWnd.h"

// Holds no image of its own: pictures set here belong to the caller and must outlive their
// display.
class WCL_API CStatic : public CWnd {
public:
    virtual BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
    // Keep or delete the returned previous bitmap; dropping it can leak a GDI object.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    // Owner-drawn statics (SS_OWNERDRAW) draw here when the parent reflects WM_DRAWITEM.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Handles WM_DRAWITEM only. An override should pass on what it does not use, or DrawItem is no
    // longer called.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Covers push buttons, check boxes and radio buttons alike; the style given to Create decides
// which one it is.
class WCL_API CButton : public CWnd {
public:
    virtual BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    // Sets this button only. Other radio buttons of the group are not cleared, so clear them
    // yourself or use DDX_Radio.
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    // Takes button styles (BS_), not general window styles.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    // Owner-drawn buttons (BS_OWNERDRAW) draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Wraps single-line and multiline edits; text is read and replaced through the window text or the
// selection.
class WCL_API CEdit : public CWnd {
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    // By default the replacement cannot be undone by the user; pass TRUE to allow it.
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    void SetLimitText(UINT nMax);
    // The default 0 selects the control's largest limit and does not forbid input.
    void LimitText(int nChars = 0);
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    BOOL GetModify() const;
    // Call it with FALSE after loading or saving, so that GetModify reports only later edits.
    void SetModify(BOOL bModified = TRUE);
    void SetPasswordChar(char ch);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

// Index arguments count from 0, and most calls report failure as -1, so results should be checked
// before they are used as positions or sizes.
class WCL_API CComboBox : public CWnd {
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCSTR lpszString);
    int InsertString(int nIndex, LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // The caller's buffer must hold GetLBTextLen(nIndex) + 1 characters, since no size is passed;
    // the CString form sizes its own buffer.
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    // The value is only stored with the item. If it is a pointer, free the object yourself, for
    // instance in DeleteItem or before ResetContent.
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;
    BOOL LimitText(int nMaxChars);
    // Owner-drawn combo boxes: the parent's WM_DRAWITEM/WM_MEASUREITEM/
    // WM_COMPAREITEM/WM_DELETEITEM for this control arrive here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // A fixed-height owner-drawn box asks for its size while it is being created, so an object
    // attached later, as by DDX_Control, comes too late to answer.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Return -1, 0 or 1 as the first item sorts before, with or after the second.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // Arrives as items go away, which makes it the place to release per-item data.
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Close to CComboBox in its calls, but each one uses the list box message of the same purpose; the
// two sets of message numbers are not interchangeable.
class WCL_API CListBox : public CWnd {
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCSTR lpszItem);
    int InsertString(int nIndex, LPCSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // Writes without a size check, so the buffer needs GetTextLen(nIndex) + 1 characters.
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    // The four owner-draw virtuals have empty or neutral defaults, and OnChildNotify calls them
    // when the parent passes the control's messages back.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// For separate scroll bar controls only; the bars built into a window's frame need different API
// arguments.
class WCL_API CScrollBar : public CWnd {
public:
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
};

// A menu handle, owned: DestroyMenu when the object goes (Detach keeps it).
class WCL_API CMenu : public CObject {
public:
    // Starts without a menu; CreateMenu, CreatePopupMenu, LoadMenu or Attach supplies one.
    CMenu() : m_hMenu(nullptr) {}
    ~CMenu() override;

    static CMenu* FromHandle(HMENU hMenu);  // a non-owning wrapper from the per-thread pool
    // Takes ownership, so do not attach a menu that a window or another CMenu still owns.
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const;
    // Lends the handle for API calls; ownership stays with the object, so the handle must not be
    // used after it is gone.
    operator HMENU() const { return m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);  // through the resource chain
    // Destroys submenus too. On a wrapper from FromHandle it really destroys the menu, although
    // that wrapper's destructor would not.
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    // nFlags decides whether nPosition is a command id (MF_BYCOMMAND, the zero default) or a place
    // counted from 0 (MF_BYPOSITION).
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    int GetMenuItemCount() const;
    // Gives -1 as a UINT for an item that opens a submenu, since such an item has no command id.
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // Returns the length copied; 0 covers both a missing item and one without text.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    // x and y are screen coordinates, and pWnd is the window that receives the menu's messages.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Null means no menu. Assigning it directly skips the release of the old handle that Attach
    // performs.
    HMENU m_hMenu;
};
