/*
 * Wraps the standard Windows controls and menus: nearly every method turns its arguments into one
 * window message or menu API call and hands back the raw result. The control classes add no fields
 * of their own, so counts, selections and text live in the control, and error values such as -1
 * pass through unchanged. Owner-draw requests travel the other way: OnChildNotify unpacks the
 * message and calls a virtual such as DrawItem. Menus differ in that a CMenu owns its handle and
 * destroys it, except for the wrappers that FromHandle lends from a small per-thread pool.
 */
#include "WclCtrl.h"
#include "WclModule.h"

namespace {

// The A form is named explicitly, so text goes out as ANSI whether or not UNICODE is defined. The
// call is synchronous, so pointers to locals and caller buffers need to live only until it
// returns.
LRESULT Send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0)
{
    return ::SendMessageA(h, msg, w, l);
}

// A dialog-item text of a list or combo box into a CString.
template <UINT kLenMsg, UINT kTextMsg>
void ItemText(HWND h, int nIndex, CString& rString)
{
    // Cleared first, so a bad index or an empty item leaves an empty string and not the caller's
    // old text.
    rString.Empty();
    // A bad index gives -1 here, which the next test treats like a length of 0.
    int n = (int)Send(h, kLenMsg, (WPARAM)nIndex);
    if (n <= 0) return;
    // The reported length leaves out the terminating zero, so a 5-character item needs a buffer of
    // 6.
    int got = (int)Send(h, kTextMsg, (WPARAM)nIndex, (LPARAM)rString.GetBuffer(n + 1));
    // A failed read returns -1, which must not be passed on as a length, so it is turned into 0
    // and the string ends up empty.
    rString.ReleaseBuffer(got < 0 ? 0 : got);
}

}  // namespace

// ---- CStatic ---------------------------------------------------------------

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    // The reply is the bitmap shown before. Nothing is deleted here, so the caller remains
    // responsible for both the old and the new one.
    return (HBITMAP)Send(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
}
HBITMAP CStatic::GetBitmap() const
{
    return (HBITMAP)Send(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP);
}
HICON CStatic::SetIcon(HICON hIcon)
{
    return (HICON)Send(m_hWnd, STM_SETICON, (WPARAM)hIcon);
}
HICON CStatic::GetIcon() const
{
    return (HICON)Send(m_hWnd, STM_GETICON);
}
// Draws nothing by default, so an owner-drawn static stays blank until a derived class overrides
// this.
void CStatic::DrawItem(LPDRAWITEMSTRUCT)
{
}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // The structure belongs to the sender and is valid only while the message is handled. Of the
    // two TRUEs that follow, *pResult is the reply to the message and the return value says it was
    // handled here.
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    *pResult = TRUE;
    return TRUE;
}

// ---- CButton ---------------------------------------------------------------

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// 0 is unchecked, 1 checked and 2 indeterminate, the same values DDX_Check exchanges.
int CButton::GetCheck() const
{
    return (int)Send(m_hWnd, BM_GETCHECK);
}
void CButton::SetCheck(int nCheck)
{
    Send(m_hWnd, BM_SETCHECK, (WPARAM)nCheck);
}
// Returns a bit mask that mixes check, highlight and focus state, so test it with the BST_ masks
// instead of comparing it with a check value.
UINT CButton::GetState() const
{
    return (UINT)Send(m_hWnd, BM_GETSTATE);
}
// Changes only the pressed look. The check state stays as it was and no BN_CLICKED is sent.
void CButton::SetState(BOOL bHighlight)
{
    Send(m_hWnd, BM_SETSTATE, (WPARAM)bHighlight);
}
UINT CButton::GetButtonStyle() const
{
    // The low 16 bits hold the button's own styles and the high bits the general window styles. A
    // visible child check box with a tab stop, 0x50010003, gives 0x0003 (BS_AUTOCHECKBOX).
    return (UINT)::GetWindowLongA(m_hWnd, GWL_STYLE) & 0xFFFF;
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    Send(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return (HBITMAP)Send(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
}
HBITMAP CButton::GetBitmap() const
{
    return (HBITMAP)Send(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP);
}
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // Reached only for WM_DRAWITEM; other notifications have already gone to the base class, so a
    // derived button needs to override DrawItem alone.
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    *pResult = TRUE;
    return TRUE;
}

// ---- CEdit -----------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
// Positions count from 0 and the end is exclusive: (0, -1) selects everything, and a start of -1
// drops the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    Send(m_hWnd, EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
    // EM_SETSEL moves the caret without scrolling, so a selection outside the visible part would
    // stay hidden without this second message.
    if (!bNoScroll) Send(m_hWnd, EM_SCROLLCARET);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    // The positions are taken through pointers because the packed return value has only 16 bits
    // for each, too few for text beyond 65535 characters.
    Send(m_hWnd, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    nStartChar = (int)s;
    nEndChar = (int)e;
}
// With nothing selected the text is inserted at the caret.
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    Send(m_hWnd, EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
}
// The limit applies to what the user types or pastes; text already present or set by the program
// is not cut.
void CEdit::SetLimitText(UINT nMax)
{
    Send(m_hWnd, EM_SETLIMITTEXT, nMax);
}
void CEdit::LimitText(int nChars)
{
    Send(m_hWnd, EM_LIMITTEXT, (WPARAM)nChars);
}
UINT CEdit::GetLimitText() const
{
    return (UINT)Send(m_hWnd, EM_GETLIMITTEXT);
}
// The result tells whether the change succeeded, not what the state was before.
BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return (BOOL)Send(m_hWnd, EM_SETREADONLY, bReadOnly);
}
// An empty multiline control still counts as one line.
int CEdit::GetLineCount() const
{
    return (int)Send(m_hWnd, EM_GETLINECOUNT);
}
BOOL CEdit::GetModify() const
{
    return (BOOL)Send(m_hWnd, EM_GETMODIFY);
}
void CEdit::SetModify(BOOL bModified)
{
    Send(m_hWnd, EM_SETMODIFY, bModified);
}
void CEdit::SetPasswordChar(char ch)
{
    // char may be signed, so the cast to BYTE stops sign extension: '\xB7' is passed as 0xB7 and
    // not as 0xFFFFFFB7. A zero character turns masking off.
    Send(m_hWnd, EM_SETPASSWORDCHAR, (WPARAM)(BYTE)ch);
}
// Deletes the selection without touching the clipboard, unlike Cut.
void CEdit::Clear()
{
    Send(m_hWnd, WM_CLEAR);
}
void CEdit::Copy()
{
    Send(m_hWnd, WM_COPY);
}
void CEdit::Cut()
{
    Send(m_hWnd, WM_CUT);
}
void CEdit::Paste()
{
    Send(m_hWnd, WM_PASTE);
}

// ---- CComboBox -------------------------------------------------------------

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const
{
    return (int)Send(m_hWnd, CB_GETCOUNT);
}
// Returns -1 when nothing is selected, so check it before using it as an index.
int CComboBox::GetCurSel() const
{
    return (int)Send(m_hWnd, CB_GETCURSEL);
}
// -1 clears the selection, and the reply is then -1 too, although nothing went wrong. The parent
// gets no CBN_SELCHANGE for a change made this way.
int CComboBox::SetCurSel(int nSelect)
{
    return (int)Send(m_hWnd, CB_SETCURSEL, (WPARAM)nSelect);
}
// In a sorted box the string may land anywhere, so use the returned index, not the old count, for
// a following SetItemData.
int CComboBox::AddString(LPCSTR s)
{
    return (int)Send(m_hWnd, CB_ADDSTRING, 0, (LPARAM)s);
}
// Puts the string at the given place even in a sorted box; -1 appends it.
int CComboBox::InsertString(int nIndex, LPCSTR s)
{
    return (int)Send(m_hWnd, CB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)s);
}
// Returns the number of items left. Later items move down by one, so delete several from the
// highest index to the lowest.
int CComboBox::DeleteString(UINT nIndex)
{
    return (int)Send(m_hWnd, CB_DELETESTRING, nIndex);
}
void CComboBox::ResetContent()
{
    Send(m_hWnd, CB_RESETCONTENT);
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    return (int)Send(m_hWnd, CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)lpszText);
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    ItemText<CB_GETLBTEXTLEN, CB_GETLBTEXT>(m_hWnd, nIndex, rString);
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return (int)Send(m_hWnd, CB_GETLBTEXTLEN, (WPARAM)nIndex);
}
// Matches a prefix without regard to case. The search starts after nStartAfter and wraps round to
// the top; -1 searches from the first item.
int CComboBox::FindString(int nStartAfter, LPCSTR s) const
{
    return (int)Send(m_hWnd, CB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)s);
}
// Unlike FindString, the whole item has to match: "ab" does not find "abc".
int CComboBox::FindStringExact(int nIndexStart, LPCSTR s) const
{
    return (int)Send(m_hWnd, CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)s);
}
// Searches by prefix like FindString and selects the hit; with no match the selection stays.
int CComboBox::SelectString(int nStartAfter, LPCSTR s)
{
    return (int)Send(m_hWnd, CB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)s);
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return (DWORD_PTR)Send(m_hWnd, CB_GETITEMDATA, (WPARAM)nIndex);
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR d)
{
    return (int)Send(m_hWnd, CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)d);
}
void* CComboBox::GetItemDataPtr(int nIndex) const
{
    // A bad index comes back as the pointer value -1, so a null test does not detect the error.
    return (void*)GetItemData(nIndex);
}
int CComboBox::SetItemDataPtr(int nIndex, void* p)
{
    return SetItemData(nIndex, (DWORD_PTR)p);
}
// Index -1 asks for the height of the selection field instead of a list item.
int CComboBox::GetItemHeight(int nIndex) const
{
    return (int)Send(m_hWnd, CB_GETITEMHEIGHT, (WPARAM)nIndex);
}
int CComboBox::SetItemHeight(int nIndex, UINT cy)
{
    return (int)Send(m_hWnd, CB_SETITEMHEIGHT, (WPARAM)nIndex, (LPARAM)cy);
}
void CComboBox::ShowDropDown(BOOL bShowIt)
{
    Send(m_hWnd, CB_SHOWDROPDOWN, bShowIt);
}
BOOL CComboBox::GetDroppedState() const
{
    return (BOOL)Send(m_hWnd, CB_GETDROPPEDSTATE);
}
int CComboBox::SetDroppedWidth(UINT nWidth)
{
    return (int)Send(m_hWnd, CB_SETDROPPEDWIDTH, nWidth);
}
int CComboBox::GetDroppedWidth() const
{
    return (int)Send(m_hWnd, CB_GETDROPPEDWIDTH);
}
BOOL CComboBox::LimitText(int nMaxChars)
{
    return (BOOL)Send(m_hWnd, CB_LIMITTEXT, (WPARAM)nMaxChars);
}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}
// Returning 0 calls any two items equal, so a sorted owner-drawn box without strings needs an
// override to get a meaningful order.
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT)
{
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Each owner-draw message carries a different structure in lParam, so the case chosen here
    // decides the cast.
    switch (message) {
    case WM_DRAWITEM:
        DrawItem((LPDRAWITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    // The reply is the comparison itself (-1, 0 or 1), so it must not be replaced by TRUE as in
    // the other cases, which would mean "the first item sorts later".
    case WM_COMPAREITEM:
        *pResult = CompareItem((LPCOMPAREITEMSTRUCT)lParam);
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem((LPDELETEITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

// ---- CListBox --------------------------------------------------------------

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const
{
    return (int)Send(m_hWnd, LB_GETCOUNT);
}
int CListBox::GetCurSel() const
{
    return (int)Send(m_hWnd, LB_GETCURSEL);
}
// Meant for single-selection boxes; -1 removes the selection.
int CListBox::SetCurSel(int nSelect)
{
    return (int)Send(m_hWnd, LB_SETCURSEL, (WPARAM)nSelect);
}
// With LBS_SORT the new item goes to its sorted place, and the returned index is the only direct
// sign of where.
int CListBox::AddString(LPCSTR s)
{
    return (int)Send(m_hWnd, LB_ADDSTRING, 0, (LPARAM)s);
}
int CListBox::InsertString(int nIndex, LPCSTR s)
{
    return (int)Send(m_hWnd, LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)s);
}
// Returns the count left, and the indices above the deleted one drop by one.
int CListBox::DeleteString(UINT nIndex)
{
    return (int)Send(m_hWnd, LB_DELETESTRING, nIndex);
}
void CListBox::ResetContent()
{
    Send(m_hWnd, LB_RESETCONTENT);
}
int CListBox::GetText(int nIndex, LPSTR buf) const
{
    return (int)Send(m_hWnd, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)buf);
}
void CListBox::GetText(int nIndex, CString& rString) const
{
    ItemText<LB_GETTEXTLEN, LB_GETTEXT>(m_hWnd, nIndex, rString);
}
int CListBox::GetTextLen(int nIndex) const
{
    return (int)Send(m_hWnd, LB_GETTEXTLEN, (WPARAM)nIndex);
}
// An error is also -1, so stored data of -1 cannot be told from a bad index.
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return (DWORD_PTR)Send(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex);
}
int CListBox::SetItemData(int nIndex, DWORD_PTR d)
{
    return (int)Send(m_hWnd, LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)d);
}
void* CListBox::GetItemDataPtr(int nIndex) const
{
    return (void*)GetItemData(nIndex);
}
int CListBox::SetItemDataPtr(int nIndex, void* p)
{
    return SetItemData(nIndex, (DWORD_PTR)p);
}
int CListBox::GetItemHeight(int nIndex) const
{
    return (int)Send(m_hWnd, LB_GETITEMHEIGHT, (WPARAM)nIndex);
}
int CListBox::SetItemHeight(int nIndex, UINT cy)
{
    return (int)Send(m_hWnd, LB_SETITEMHEIGHT, (WPARAM)nIndex, (LPARAM)cy);
}
int CListBox::GetTopIndex() const
{
    return (int)Send(m_hWnd, LB_GETTOPINDEX);
}
// The box scrolls only as far as its content allows, so near the end of the list the item may be
// visible without being at the top.
int CListBox::SetTopIndex(int nIndex)
{
    return (int)Send(m_hWnd, LB_SETTOPINDEX, (WPARAM)nIndex);
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR s) const
{
    return (int)Send(m_hWnd, LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)s);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}
void CListBox::DeleteItem(LPDELETEITEMSTRUCT)
{
}
// Same routing as in CComboBox: four owner-draw messages go to the virtuals, and the rest go on to
// CWnd.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem((LPDRAWITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    case WM_COMPAREITEM:
        *pResult = CompareItem((LPCOMPAREITEMSTRUCT)lParam);
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem((LPDELETEITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

// ---- CScrollBar ------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CScrollBar::GetScrollPos() const
{
    // The :: picks the API function; without it the name would resolve to this member. SB_CTL says
    // the handle is the scroll bar itself, not a window with a built-in bar.
    return ::GetScrollPos(m_hWnd, SB_CTL);
}
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    // Returns the previous position, not the new one.
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}

// ---- CMenu -----------------------------------------------------------------

namespace {
// Lets the pool keep CMenu objects without owning their menus. This destructor runs before the
// base one, so ~CMenu finds a null handle and destroys nothing.
class NonOwningMenu : public CMenu {
public:
    ~NonOwningMenu() override { m_hMenu = nullptr; }
};
}  // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

// Looks for a pooled wrapper of this handle before taking a slot, so repeated calls usually give
// the same object. The pointer is for short use only: once 16 further new handles have been
// wrapped on this thread, its slot stands for another menu.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu) return nullptr;
    enum { kSlots = 16 };
    struct Pool {
        NonOwningMenu items[kSlots];
        unsigned next = 0;
    };
    // One pool per thread, so no lock is needed; the pointers should not be kept past the thread's
    // end.
    static thread_local Pool pool;
    for (NonOwningMenu& it : pool.items) {
        if (it.m_hMenu == hMenu) return &it;
    }
    // Slots are reused in turn: the 17th new handle has next == 16, and 16 % 16 gives slot 0
    // again. Overwriting the handle destroys no menu.
    NonOwningMenu& slot = pool.items[pool.next++ % kSlots];
    slot.m_hMenu = hMenu;
    return &slot;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // A null handle is refused before anything changes, so a failed create or load leaves the
    // current menu in place.
    if (!hMenu) return FALSE;
    // The old menu is released first, except when the same handle is attached again, which would
    // otherwise destroy the menu being kept.
    if (hMenu != m_hMenu) DestroyMenu();
    m_hMenu = hMenu;
    return TRUE;
}

// Gives up ownership: the destructor will then do nothing, and the caller has to destroy the menu
// or hand it to a window.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

HMENU CMenu::GetSafeHmenu() const
{
    return this ? m_hMenu : nullptr;
}
BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::LoadMenu(UINT nIDResource)
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    // The module that holds the resource is looked up first, because the menu need not be in the
    // executable itself.
    HINSTANCE hInst = AfxFindResourceHandle(name, (LPCSTR)RT_MENU);
    return hInst && Attach(::LoadMenuA(hInst, name));
}
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu) return FALSE;
    // Detach clears the member before the API call, so a second DestroyMenu returns FALSE and
    // never frees the handle twice.
    return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR s)
{
    // With MF_POPUP the id is a submenu handle, and that submenu then belongs to this menu. Detach
    // it from its own CMenu, or it is destroyed twice.
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, s);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR s)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, s);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR s)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, s);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    // Takes a submenu item out but leaves the submenu alive, whereas DeleteMenu destroys it as
    // well.
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nID, UINT nEnable)
{
    // Returns the earlier state, or -1 as a UINT when the item does not exist.
    return ::EnableMenuItem(m_hMenu, nID, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nID, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nID, nCheck);
}
int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    rString.Empty();
    // A null buffer asks for the length only; the second call then copies with room for the zero.
    int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (n <= 0) return 0;
    int got = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(n + 1), n + 1, nFlags);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
    return rString.GetLength();
}
CMenu* CMenu::GetSubMenu(int nPos) const
{
    // The submenu stays owned by its parent; a position without a submenu gives null. The result
    // follows the pool's lifetime rules.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // With TPM_RETURNCMD the result is the chosen command id and not a plain success flag, and 0
    // then means no choice.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
