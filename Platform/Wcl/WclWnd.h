// Windows as objects: CCmdTarget, CWnd and the message maps.
//
// A window is linked to its object through a property of the window itself,
// so any module finds the object of any window of this process. The link is
// made before WM_NCCREATE for windows created through Create/CreateEx (and
// for dialogs created by CDialog) and cleared at WM_NCDESTROY, after which
// the object's virtual PostNcDestroy runs (self-deleting windows delete
// themselves there).
//
// Message maps:
//   class CMyWnd : public CWnd { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_PAINT()
//       ON_BN_CLICKED(IDC_GO, OnGo)
//   END_MESSAGE_MAP()
// Each entry calls the handler through a typed thunk, so the compiler checks
// the handler's signature. Dispatch walks from the most derived map to the
// base maps; an unhandled message goes to Default().
#pragma once
#include "WclDefs.h"
#include "WclGeom.h"
#include "WclString.h"
#include "WclGdi.h"
#include <shellapi.h>
#include <commctrl.h>

#ifndef afx_msg
#define afx_msg
#endif

class CCmdTarget;
class CWnd;
class CDataExchange;
class CScrollBar;

// Handles one message for the object; TRUE when it did, with *pResult set.
typedef BOOL (*WCL_MSG_THUNK)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;             // window message; WM_COMMAND/WM_NOTIFY for commands
    UINT nCode;                // notification code (commands and notifications)
    UINT nID;                  // first control or command id
    UINT nLastID;              // last id of the range
    const UINT* pnRegistered;  // for registered messages: the variable holding the id
    WCL_MSG_THUNK pfn;         // NULL ends the map
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected messages reach the control's own map as WM_REFLECT_BASE + msg.
#define WM_REFLECT_BASE 0xBC00

class WCL_API CCmdTarget : public CObject {
public:
    CCmdTarget() {}
    ~CCmdTarget() override {}

    // Runs the first entry of the map chain that takes the message; TRUE when one did.
    BOOL DispatchMapMessage(UINT message, UINT nCode, UINT nID, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Runs the command entry (ON_COMMAND, ON_CONTROL, ON_NOTIFY...) for id and code.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
    const AFX_MSGMAP* theClass::GetMessageMap() const \
    {                                                 \
        return GetThisMessageMap();                   \
    }                                                 \
    const AFX_MSGMAP* theClass::GetThisMessageMap()   \
    {                                                 \
        typedef theClass ThisClass;                   \
        typedef baseClass TheBaseClass;               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    {                                                                                             \
        0, 0, 0, 0, nullptr, nullptr                                                              \
    }                                                                                             \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

// Thunk bodies. T is the map's class; w, l the message parameters; r the result.
#define WCL_ENTRY(msg, body)                                                                        \
    {(UINT)(msg), 0, 0, 0, nullptr, [](CCmdTarget* t_, WPARAM w_, LPARAM l_, LRESULT* r_) -> BOOL { \
         ThisClass* p_ = static_cast<ThisClass*>(t_);                                               \
         (void)p_;                                                                                  \
         (void)w_;                                                                                  \
         (void)l_;                                                                                  \
         (void)r_;                                                                                  \
         body;                                                                                      \
         return TRUE;                                                                               \
     }},

// Non-owning CDC for a handle given to a handler.
class WCL_API CDCArg {
public:
    explicit CDCArg(HDC hDC) { m_dc.m_hDC = hDC; }
    ~CDCArg() { m_dc.m_hDC = nullptr; }
    CDCArg(const CDCArg&) = delete;
    CDCArg& operator=(const CDCArg&) = delete;
    CDC* Get() { return &m_dc; }

private:
    CDC m_dc;
};

#define WCL_PT(lp) CPoint((short)LOWORD(lp), (short)HIWORD(lp))

#define ON_WM_CREATE() WCL_ENTRY(WM_CREATE, *r_ = (LRESULT)p_->OnCreate((LPCREATESTRUCT)l_))
#define ON_WM_DESTROY() WCL_ENTRY(WM_DESTROY, p_->OnDestroy())
#define ON_WM_NCDESTROY() WCL_ENTRY(WM_NCDESTROY, p_->OnNcDestroy())
#define ON_WM_PAINT() WCL_ENTRY(WM_PAINT, p_->OnPaint())
#define ON_WM_NCPAINT() WCL_ENTRY(WM_NCPAINT, p_->OnNcPaint())
#define ON_WM_ERASEBKGND() WCL_ENTRY(WM_ERASEBKGND, CDCArg dc_((HDC)w_); *r_ = (LRESULT)p_->OnEraseBkgnd(dc_.Get()))
#define ON_WM_TIMER() WCL_ENTRY(WM_TIMER, p_->OnTimer((UINT_PTR)w_))
#define ON_WM_SIZE() WCL_ENTRY(WM_SIZE, p_->OnSize((UINT)w_, (short)LOWORD(l_), (short)HIWORD(l_)))
#define ON_WM_MOVE() WCL_ENTRY(WM_MOVE, p_->OnMove((short)LOWORD(l_), (short)HIWORD(l_)))
#define ON_WM_CLOSE() WCL_ENTRY(WM_CLOSE, p_->OnClose())
#define ON_WM_LBUTTONDOWN() WCL_ENTRY(WM_LBUTTONDOWN, p_->OnLButtonDown((UINT)w_, WCL_PT(l_)))
#define ON_WM_LBUTTONUP() WCL_ENTRY(WM_LBUTTONUP, p_->OnLButtonUp((UINT)w_, WCL_PT(l_)))
#define ON_WM_LBUTTONDBLCLK() WCL_ENTRY(WM_LBUTTONDBLCLK, p_->OnLButtonDblClk((UINT)w_, WCL_PT(l_)))
#define ON_WM_RBUTTONDOWN() WCL_ENTRY(WM_RBUTTONDOWN, p_->OnRButtonDown((UINT)w_, WCL_PT(l_)))
#define ON_WM_RBUTTONUP() WCL_ENTRY(WM_RBUTTONUP, p_->OnRButtonUp((UINT)w_, WCL_PT(l_)))
#define ON_WM_RBUTTONDBLCLK() WCL_ENTRY(WM_RBUTTONDBLCLK, p_->OnRButtonDblClk((UINT)w_, WCL_PT(l_)))
#define ON_WM_MOUSEMOVE() WCL_ENTRY(WM_MOUSEMOVE, p_->OnMouseMove((UINT)w_, WCL_PT(l_)))
#define ON_WM_MOUSEWHEEL() \
    WCL_ENTRY(WM_MOUSEWHEEL, *r_ = (LRESULT)p_->OnMouseWheel((UINT)LOWORD(w_), (short)HIWORD(w_), WCL_PT(l_)))
#define ON_WM_MOUSELEAVE() WCL_ENTRY(WM_MOUSELEAVE, p_->OnMouseLeave())
#define ON_WM_SETCURSOR() \
    WCL_ENTRY(WM_SETCURSOR, CWndArg a_((HWND)w_); *r_ = (LRESULT)p_->OnSetCursor(a_.Get(), LOWORD(l_), HIWORD(l_)))
#define ON_WM_NCHITTEST() WCL_ENTRY(WM_NCHITTEST, *r_ = (LRESULT)p_->OnNcHitTest(WCL_PT(l_)))
#define ON_WM_NCLBUTTONDOWN() WCL_ENTRY(WM_NCLBUTTONDOWN, p_->OnNcLButtonDown((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCLBUTTONDBLCLK() WCL_ENTRY(WM_NCLBUTTONDBLCLK, p_->OnNcLButtonDblClk((UINT)w_, WCL_PT(l_)))
#define WCL_CTLCOLOR_ENTRY(msg, kind) \
    WCL_ENTRY(msg, CDCArg dc_((HDC)w_); CWndArg a_((HWND)l_); *r_ = (LRESULT)p_->OnCtlColor(dc_.Get(), a_.Get(), kind))
#define ON_WM_CTLCOLOR()                                         \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX)       \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)           \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)     \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLORBTN, CTLCOLOR_BTN)             \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLORDLG, CTLCOLOR_DLG)             \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
    WCL_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
#define ON_WM_KEYDOWN() WCL_ENTRY(WM_KEYDOWN, p_->OnKeyDown((UINT)w_, LOWORD(l_), HIWORD(l_)))
#define ON_WM_KEYUP() WCL_ENTRY(WM_KEYUP, p_->OnKeyUp((UINT)w_, LOWORD(l_), HIWORD(l_)))
#define ON_WM_CHAR() WCL_ENTRY(WM_CHAR, p_->OnChar((UINT)w_, LOWORD(l_), HIWORD(l_)))
#define ON_WM_SHOWWINDOW() WCL_ENTRY(WM_SHOWWINDOW, p_->OnShowWindow((BOOL)w_, (UINT)l_))
#define ON_WM_ACTIVATE() \
    WCL_ENTRY(WM_ACTIVATE, CWndArg a_((HWND)l_); p_->OnActivate(LOWORD(w_), a_.Get(), (BOOL)HIWORD(w_)))
#define ON_WM_ACTIVATEAPP() WCL_ENTRY(WM_ACTIVATEAPP, p_->OnActivateApp((BOOL)w_, (DWORD)l_))
#define ON_WM_KILLFOCUS() WCL_ENTRY(WM_KILLFOCUS, CWndArg a_((HWND)w_); p_->OnKillFocus(a_.Get()))
#define ON_WM_SETFOCUS() WCL_ENTRY(WM_SETFOCUS, CWndArg a_((HWND)w_); p_->OnSetFocus(a_.Get()))
#define ON_WM_COPYDATA() \
    WCL_ENTRY(WM_COPYDATA, CWndArg a_((HWND)w_); *r_ = (LRESULT)p_->OnCopyData(a_.Get(), (PCOPYDATASTRUCT)l_))
#define ON_WM_DROPFILES() WCL_ENTRY(WM_DROPFILES, p_->OnDropFiles((HDROP)w_))
#define ON_WM_WINDOWPOSCHANGING() WCL_ENTRY(WM_WINDOWPOSCHANGING, p_->OnWindowPosChanging((WINDOWPOS*)l_))
#define ON_WM_WINDOWPOSCHANGED() WCL_ENTRY(WM_WINDOWPOSCHANGED, p_->OnWindowPosChanged((WINDOWPOS*)l_))
#define ON_WM_GETMINMAXINFO() WCL_ENTRY(WM_GETMINMAXINFO, p_->OnGetMinMaxInfo((MINMAXINFO*)l_))
#define ON_WM_SYSCOMMAND() WCL_ENTRY(WM_SYSCOMMAND, p_->OnSysCommand((UINT)w_, l_))
#define ON_WM_QUERYENDSESSION() WCL_ENTRY(WM_QUERYENDSESSION, *r_ = (LRESULT)p_->OnQueryEndSession())
#define ON_WM_ENDSESSION() WCL_ENTRY(WM_ENDSESSION, p_->OnEndSession((BOOL)w_))
#define ON_WM_DRAWITEM() WCL_ENTRY(WM_DRAWITEM, p_->OnDrawItem((int)w_, (LPDRAWITEMSTRUCT)l_); *r_ = TRUE)
#define ON_WM_MEASUREITEM() WCL_ENTRY(WM_MEASUREITEM, p_->OnMeasureItem((int)w_, (LPMEASUREITEMSTRUCT)l_); *r_ = TRUE)
#define ON_WM_HSCROLL() \
    WCL_ENTRY(WM_HSCROLL, CWndArg a_((HWND)l_); p_->OnHScroll(LOWORD(w_), (short)HIWORD(w_), (CScrollBar*)a_.Get()))
#define ON_WM_VSCROLL() \
    WCL_ENTRY(WM_VSCROLL, CWndArg a_((HWND)l_); p_->OnVScroll(LOWORD(w_), (short)HIWORD(w_), (CScrollBar*)a_.Get()))
#define ON_WM_CAPTURECHANGED() WCL_ENTRY(WM_CAPTURECHANGED, CWndArg a_((HWND)l_); p_->OnCaptureChanged(a_.Get()))
#define ON_WM_DISPLAYCHANGE() WCL_ENTRY(WM_DISPLAYCHANGE, p_->OnDisplayChange((UINT)w_, LOWORD(l_), HIWORD(l_)))
#define ON_WM_SETTINGCHANGE() WCL_ENTRY(WM_SETTINGCHANGE, p_->OnSettingChange((UINT)w_, (LPCSTR)l_))
#define ON_WM_CONTEXTMENU() WCL_ENTRY(WM_CONTEXTMENU, CWndArg a_((HWND)w_); p_->OnContextMenu(a_.Get(), WCL_PT(l_)))
#define ON_WM_ENABLE() WCL_ENTRY(WM_ENABLE, p_->OnEnable((BOOL)w_))
#define ON_WM_SIZING() WCL_ENTRY(WM_SIZING, p_->OnSizing((UINT)w_, (LPRECT)l_); *r_ = TRUE)
#define ON_WM_NCMOUSEMOVE() WCL_ENTRY(WM_NCMOUSEMOVE, p_->OnNcMouseMove((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCLBUTTONUP() WCL_ENTRY(WM_NCLBUTTONUP, p_->OnNcLButtonUp((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCRBUTTONDOWN() WCL_ENTRY(WM_NCRBUTTONDOWN, p_->OnNcRButtonDown((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCRBUTTONUP() WCL_ENTRY(WM_NCRBUTTONUP, p_->OnNcRButtonUp((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCRBUTTONDBLCLK() WCL_ENTRY(WM_NCRBUTTONDBLCLK, p_->OnNcRButtonDblClk((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCMBUTTONDOWN() WCL_ENTRY(WM_NCMBUTTONDOWN, p_->OnNcMButtonDown((UINT)w_, WCL_PT(l_)))
#define ON_WM_NCMBUTTONUP() WCL_ENTRY(WM_NCMBUTTONUP, p_->OnNcMButtonUp((UINT)w_, WCL_PT(l_)))

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) WCL_ENTRY(message, *r_ = p_->memberFxn(w_, l_))
// nMessageVariable: a UINT holding a RegisterWindowMessage id
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                            \
    {0, 0, 0, 0, &(nMessageVariable), [](CCmdTarget* t_, WPARAM w_, LPARAM l_, LRESULT* r_) -> BOOL { \
         *r_ = static_cast<ThisClass*>(t_)->memberFxn(w_, l_);                                        \
         return TRUE;                                                                                 \
     }},

#define WCL_CMD_ENTRY(msg, code, id1, id2, body)                     \
    {(UINT)(msg),                                                    \
     (UINT)(code),                                                   \
     (UINT)(id1),                                                    \
     (UINT)(id2),                                                    \
     nullptr,                                                        \
     [](CCmdTarget* t_, WPARAM w_, LPARAM l_, LRESULT* r_) -> BOOL { \
         ThisClass* p_ = static_cast<ThisClass*>(t_);                \
         (void)p_;                                                   \
         (void)w_;                                                   \
         (void)l_;                                                   \
         (void)r_;                                                   \
         body;                                                       \
         return TRUE;                                                \
     }},

// void memberFxn(): a menu or accelerator command, or a button's click.
#define ON_COMMAND(id, memberFxn) WCL_CMD_ENTRY(WM_COMMAND, 0, id, id, p_->memberFxn())
// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(id1, id2, memberFxn) WCL_CMD_ENTRY(WM_COMMAND, 0, id1, id2, p_->memberFxn((UINT)LOWORD(w_)))
// void memberFxn()
#define ON_CONTROL(wNotifyCode, id, memberFxn) WCL_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, id, p_->memberFxn())
#define ON_CONTROL_RANGE(wNotifyCode, id1, id2, memberFxn) \
    WCL_CMD_ENTRY(WM_COMMAND, wNotifyCode, id1, id2, p_->memberFxn((UINT)LOWORD(w_)))
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    WCL_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id, *r_ = 0; p_->memberFxn((NMHDR*)l_, r_))
#define ON_NOTIFY_RANGE(wNotifyCode, id1, id2, memberFxn) \
    WCL_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id1, id2, *r_ = 0; p_->memberFxn((UINT)((NMHDR*)l_)->idFrom, (NMHDR*)l_, r_))

// Reflected to the control itself (its parent forwarded the message).
// void memberFxn()
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    WCL_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0xFFFF, p_->memberFxn())
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    WCL_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0xFFFFFFFF, *r_ = 0; p_->memberFxn((NMHDR*)l_, r_))
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a NULL brush lets the parent answer.
#define ON_WM_CTLCOLOR_REFLECT()                                                 \
    {WM_REFLECT_BASE + WM_CTLCOLORSTATIC,                                        \
     0xFFFFFFFF,                                                                 \
     0,                                                                          \
     0,                                                                          \
     nullptr,                                                                    \
     [](CCmdTarget* t_, WPARAM w_, LPARAM l_, LRESULT* r_) -> BOOL {             \
         CDCArg dc_((HDC)w_);                                                    \
         HBRUSH b_ = static_cast<ThisClass*>(t_)->CtlColor(dc_.Get(), (UINT)l_); \
         *r_ = (LRESULT)b_;                                                      \
         return b_ != nullptr;                                                   \
     }},

class WCL_API CWnd : public CCmdTarget {
public:
    CWnd();
    // Destroys the window when it still exists and is linked to this object.
    ~CWnd() override;

    // Window handle
    HWND m_hWnd;
    operator HWND() const { return m_hWnd; }
    // Safe on a NULL pointer, as callers rely on.
    HWND GetSafeHwnd() const;
    bool operator==(const CWnd& wnd) const { return m_hWnd == wnd.m_hWnd; }
    bool operator!=(const CWnd& wnd) const { return m_hWnd != wnd.m_hWnd; }

    // The object linked to a window of this process, or NULL (also for a
    // window of another process, whose link would point into foreign memory).
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Links this object to the window without routing its messages here.
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Routes the window's messages through this object's map.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Insert-after values for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Creation. A NULL class name uses the layer's default window class.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // Message handling
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A message the parent forwarded to this control; TRUE stops the parent's own handling.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Sends a child's message (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, owner-draw,
    // scroll) to the child's object first; TRUE when the child took it.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Offers the message to PreTranslateMessage of its window and its parents
    // up to hWndStop (inclusive); TRUE when one of them took it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The message being handled on this thread.
    static const MSG* GetCurrentMessage();
    // Passes the current message on to the previous window procedure.
    LRESULT Default();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

    // Data exchange with the child controls (see CDataExchange).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Text, font, state
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;  // a non-owning wrapper of the window's font, or NULL
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindow() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL IsChild(const CWnd* pWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);

    // Geometry
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The system owns the region from a successful call on: do not delete it
    // (Detach it from its CRgn first).
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    int GetWindowRgn(HRGN hRgn) const;

    // Painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // A DC for the client area; give it back with ReleaseDC.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

    // Timers
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Relations. These return the linked object or NULL.
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CWnd* GetSafeOwner(CWnd* pParent = nullptr) const;
    static HWND GetSafeOwner_(HWND hParent);
    CWnd* GetTopWindow() const;
    CWnd* GetWindow(UINT nCmd) const;
    static CWnd* FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName);
    static CWnd* GetForegroundWindow();
    static CWnd* GetActiveWindow();
    static CWnd* GetDesktopWindow();

    // Styles
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // Input
    CWnd* SetCapture();
    static BOOL ReleaseCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL SetForegroundWindow();
    BOOL BringWindowToTop();
    CWnd* SetActiveWindow();
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Dialog items. GetDlgItem returns the linked object of the item or NULL;
    // the second form gives the handle.
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Base handlers: each passes the message on to Default().
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnClose();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonUp(UINT nHitTest, CPoint point);

    // Window procedure of every window this layer routes.
    static LRESULT CALLBACK WclWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    explicit CWnd(HWND hWndSentinel);  // the wndTop-like constants
    // Links the object of the next window this thread creates (see CreateEx).
    static void HookWindowCreate(CWnd* pWnd);
    static BOOL UnhookWindowCreate();

    WNDPROC m_pfnSuper;  // the procedure the window had before this layer's

private:
    friend struct WclWndAccess;
};

// Non-owning wrapper for a window handle given to a handler (may be a window
// of another module or process); never NULL when the handle is not.
class WCL_API CWndArg {
public:
    explicit CWndArg(HWND hWnd);
    ~CWndArg();
    CWndArg(const CWndArg&) = delete;
    CWndArg& operator=(const CWndArg&) = delete;
    CWnd* Get() const { return m_pWnd; }

private:
    CWnd* m_pWnd;
    CWnd m_temp;
};

// Registers (once) a window class with DefWindowProc as its procedure and
// returns its name, valid for the life of the process.
WCL_API LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                   HICON hIcon = nullptr);
// The class that CWnd::Create uses when given no class name.
WCL_API LPCSTR WclDefaultWndClass();
