/*
 * Ties C++ objects to Win32 windows and brings each window's messages to its object. During
 * creation a thread-local CBT hook stores the object pointer in a window property and installs
 * WclWndProc; SubclassWindow does the same for an existing window. WclWndProc looks the object up
 * and calls WindowProc, which tries reflection to child controls and the message maps before
 * falling back to the window's former procedure. At WM_NCDESTROY the links are undone, and
 * PostNcDestroy runs last. Much of the rest forwards to the Win32 function of the same name,
 * turning returned handles into objects where they have one.
 */
#include "WclWnd.h"
#include "WclOwners.h"
#include "WclApp.h"
#include "WclModule.h"

#include <new>

#include <list>
#include <string>

namespace {

// The link from a window to its object, and the procedure it had before
// this layer's, live in the window itself.
const char kObjectProp[] = "Wcl.Object";
const char kSuperProp[] = "Wcl.Super";

// Per-thread state. WclWndProc keeps the message being handled in current, where Default and
// ReflectLastMsg read it; the other fields serve HookWindowCreate and its counterpart.
struct ThreadState {
    MSG current;
    CWnd* pending;  // the object of the next window this thread creates
    HHOOK hook;
    int hookDepth;
};
thread_local ThreadState t_state;

HINSTANCE WclInstance()
{
    HMODULE h = nullptr;
    // Looks up the module that contains the address of kObjectProp, which is the program or
    // library this code is linked into. The reference count is left alone, so no FreeLibrary is
    // owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       kObjectProp, &h);
    return h;
}

// The object property holds a raw pointer, which means nothing in another process, so such windows
// are turned away before it is read. A dead handle fails here too.
bool IsOwnProcessWindow(HWND hWnd)
{
    DWORD pid = 0;
    return hWnd && GetWindowThreadProcessId(hWnd, &pid) && pid == GetCurrentProcessId();
}

// The system may create input method windows on its own while a thread makes a window; the hook
// must not give them the waiting object.
bool IsImeWindow(HWND hWnd)
{
    char cls[32] = "";
    GetClassNameA(hWnd, cls, sizeof(cls));
    return lstrcmpiA(cls, "IME") == 0 || lstrcmpiA(cls, "MSCTFIME UI") == 0;
}

// Names are added but not removed, and a list does not move its elements, so a returned c_str
// stays good while more classes are registered.
struct ClassNames {
    CCriticalSection lock;
    std::list<std::string> names;  // stable storage for the returned names
};

ClassNames& Classes()
{
    // Built on first use, so a static initialiser elsewhere may already register a class.
    static ClassNames classes;
    return classes;
}

}  // namespace

// Private members the hook and window procedure set.
struct WclWndAccess {
    // The property leads from window to object and m_hWnd leads back. The property owns nothing,
    // so the object has to unlink before it goes.
    static void Link(CWnd* pWnd, HWND hWnd)
    {
        SetPropA(hWnd, kObjectProp, pWnd);
        pWnd->m_hWnd = hWnd;
    }
    static void Route(CWnd* pWnd, HWND hWnd)
    {
        WNDPROC current = (WNDPROC)GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
        // The window can already be routed when an earlier object was detached. The former
        // procedure then comes from the property; storing WclWndProc as its own predecessor would
        // make it call itself without end.
        if (current == &CWnd::WclWndProc) {
            pWnd->m_pfnSuper = (WNDPROC)(UINT_PTR)GetPropA(hWnd, kSuperProp);
            return;
        }
        SetPropA(hWnd, kSuperProp, (HANDLE)(UINT_PTR)current);
        pWnd->m_pfnSuper = current;
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&CWnd::WclWndProc);
    }
    static void Unroute(CWnd* pWnd, HWND hWnd)
    {
        WNDPROC super = (WNDPROC)(UINT_PTR)GetPropA(hWnd, kSuperProp);
        // The old procedure goes back only while ours is the outermost. If someone subclassed the
        // window later, their chain still calls WclWndProc, so the property stays and tells it
        // where to pass messages on.
        if (super && (WNDPROC)GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == &CWnd::WclWndProc) {
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)super);
            RemovePropA(hWnd, kSuperProp);
        }
        pWnd->m_pfnSuper = nullptr;
    }
    static void Unlink(CWnd* pWnd, HWND hWnd)
    {
        // Removes the property only when it names this object, so another object's link is left
        // alone.
        if (GetPropA(hWnd, kObjectProp) == pWnd) RemovePropA(hWnd, kObjectProp);
        pWnd->m_hWnd = nullptr;
    }
    static WNDPROC Super(CWnd* pWnd) { return pWnd->m_pfnSuper; }

    static LRESULT CALLBACK CbtHook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        ThreadState& t = t_state;
        // The hook runs before WM_NCCREATE and WM_CREATE, so the object already receives those.
        if (nCode == HCBT_CREATEWND && t.pending && !IsImeWindow((HWND)wParam)) {
            CWnd* pWnd = t.pending;
            // Cleared first, so that windows created from the calls below or from WM_CREATE do not
            // get the same object.
            t.pending = nullptr;
            HWND hWnd = (HWND)wParam;
            Link(pWnd, hWnd);
            pWnd->PreSubclassWindow();
            Route(pWnd, hWnd);
        }
        return CallNextHookEx(t.hook, nCode, wParam, lParam);
    }
};

// ---- CCmdTarget ------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // An entry without a function ends the table, and a map without a base getter ends the chain;
    // DispatchMapMessage relies on both.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// For these messages a map entry must also match the notification code and the control ID.
static bool IsCommandKind(UINT message)
{
    return message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
           message == WM_REFLECT_BASE + WM_NOTIFY;
}

// Searches the object's own map first and then those of its bases, so a derived entry wins. A
// handler that returns FALSE lets the search go on to later entries.
BOOL CCmdTarget::DispatchMapMessage(UINT message, UINT nCode, UINT nID, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT dummy = 0;
    if (!pResult) pResult = &dummy;
    const bool command = IsCommandKind(message);
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->pnRegistered) {
                // Registered messages get their number at run time, so the entry points at a
                // variable; 0 there means there is no number to match yet.
                if (*e->pnRegistered == 0 || *e->pnRegistered != message) continue;
            } else if (e->nMessage != message) {
                continue;
            }
            // An entry covers a range of IDs: with nID 100 and nLastID 105 it takes 103 but not
            // 106, provided the code matches too.
            if (command && (e->nCode != nCode || nID < e->nID || nID > e->nLastID)) continue;
            // The object may be gone once the handler returns: nothing here touches it.
            if (e->pfn(this, wParam, lParam, pResult)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The ID and code are given apart from wParam, because OnCommand may have changed the code.
    return DispatchMapMessage(WM_COMMAND, (UINT)nCode, nID, wParam, lParam, pResult);
}

// ---- CWnd: link, creation, destruction -----------------------------------

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr)
{
}

// Wraps one of the special insert-after values that SetWindowPos takes. No property is set, so the
// destructor finds no link and leaves the value alone.
CWnd::CWnd(HWND hWndSentinel) : m_hWnd(hWndSentinel), m_pfnSuper(nullptr)
{
}

CWnd::~CWnd()
{
    HWND h = m_hWnd;
    // An object that merely shows a handle, like the one in CWndArg or the constants above, is not
    // in the property and must not destroy the window.
    if (!h || GetPropA(h, kObjectProp) != this) return;
    // Windows lets a window be destroyed only by the thread that created it.
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
        // The derived part is already gone, so calls made from here resolve to CWnd's own
        // versions. The PostNcDestroy that runs is the empty one, which does not delete the object
        // a second time.
        CWnd::DestroyWindow();
    }
    // Destruction failed or was not ours to do (another thread's window):
    // make sure no message reaches this object any more.
    if (m_hWnd) {
        WclWndAccess::Unroute(this, m_hWnd);
        WclWndAccess::Unlink(this, m_hWnd);
    }
}

HWND CWnd::GetSafeHwnd() const
{
    return this ? m_hWnd : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!IsOwnProcessWindow(hWnd)) return nullptr;
    return (CWnd*)GetPropA(hWnd, kObjectProp);
}

// Creates no temporary object: a window without a CWnd gives NULL, so callers have to test the
// result.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return FromHandlePermanent(hWnd);
}

// Links without changing the window procedure, so messages do not reach the object yet;
// SubclassWindow adds that step. A window has at most one object and an object at most one window.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd || !IsOwnProcessWindow(hWndNew)) return FALSE;
    if (GetPropA(hWndNew, kObjectProp)) return FALSE;  // already some object's
    WclWndAccess::Link(this, hWndNew);
    return TRUE;
}

// A routed window keeps WclWndProc after this. Finding no object, it passes messages to the former
// procedure from the property.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) WclWndAccess::Unlink(this, h);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd)) return FALSE;
    // Runs with m_hWnd set but before messages are routed here, the same order as in the creation
    // hook.
    PreSubclassWindow();
    WclWndAccess::Route(this, hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd) return FALSE;
    HWND h = ::GetDlgItem(pParent->m_hWnd, (int)nID);
    return h && SubclassWindow(h);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd) return nullptr;
    // Gives the window its former procedure back before the link goes; the window itself lives on.
    WclWndAccess::Unroute(this, m_hWnd);
    return Detach();
}

// Each call needs a matching UnhookWindowCreate. Creations may nest, for example when a WM_CREATE
// handler makes child windows; they share one hook, and by then the outer object has already been
// taken from pending.
void CWnd::HookWindowCreate(CWnd* pWnd)
{
    ThreadState& t = t_state;
    if (!t.hook) {
        t.hook = SetWindowsHookExA(WH_CBT, &WclWndAccess::CbtHook, nullptr, GetCurrentThreadId());
    }
    ++t.hookDepth;
    t.pending = pWnd;
}

BOOL CWnd::UnhookWindowCreate()
{
    ThreadState& t = t_state;
    // TRUE when the hook gave the object to a window.
    BOOL consumed = t.pending == nullptr;
    // If creation failed before the hook ran, the object is still waiting, and the next window on
    // this thread would pick it up.
    t.pending = nullptr;
    if (--t.hookDepth <= 0) {
        t.hookDepth = 0;
        if (t.hook) UnhookWindowsHookEx(t.hook);
        t.hook = nullptr;
    }
    return consumed;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    char name[96];
    // The name spells out all four arguments, so the same request finds the same class and
    // different ones cannot collide. Style 8 starts the name with "Wcl:8:".
    wsprintfA(name, "Wcl:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    ClassNames& c = Classes();
    // Held across both search and registration, so two threads asking for the same class do not
    // register it twice.
    CCriticalSectionLock lock(c.lock);
    for (const std::string& n : c.names) {
        if (n == name) return n.c_str();
    }
    WNDCLASSA wc = {};
    // Global, so that windows of any module (each passing its own instance) find it.
    wc.style = nClassStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = WclInstance();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    // A class that already exists under this name was asked for with the same arguments, so it
    // counts as success.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    c.names.push_back(name);
    return c.names.back().c_str();
}

LPCSTR WclDefaultWndClass()
{
    // Registered once and then reused. CS_DBLCLKS is needed for double-click messages, and a
    // system colour serves as a class brush when given as its index plus one.
    static LPCSTR s_name = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return s_name;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Runs before CreateWindowExA, so an override may still change the fields; returning FALSE
    // there cancels the creation.
    if (!cs.lpszClass) cs.lpszClass = WclDefaultWndClass();
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}
void CWnd::PostNcDestroy()
{
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID lpParam)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The corners become a position and a size: {10, 20, 110, 70} turns into 10, 20 and 100 by 50.
    // For a child window the menu argument carries the control ID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already has a window is refused, as its link would be overwritten.
    if (m_hWnd) return FALSE;
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window means no WM_NCDESTROY, so the final call is made here; an override that
        // deletes the object then works for a refused creation too.
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate(this);
    HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Has to run whether or not a window came back, and works on thread state alone, as the object
    // may be gone by now.
    UnhookWindowCreate();
    // A window that failed in WM_CREATE has been destroyed (and this object
    // unlinked, maybe deleted) already.
    return h != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    if (!h) return FALSE;
    // A routed window unlinks itself at WM_NCDESTROY, where a self-deleting
    // object is gone: only a window that is merely attached is unlinked here.
    const bool routed = GetPropA(h, kSuperProp) != nullptr;
    BOOL ok = ::DestroyWindow(h);
    if (ok && !routed) m_hWnd = nullptr;
    return ok;
}

// ---- CWnd: messages ------------------------------------------------------

LRESULT CALLBACK CWnd::WclWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = (CWnd*)GetPropA(hWnd, kObjectProp);
    // The window has outlived its object or was detached from it. The former procedure is read
    // before WM_NCDESTROY removes the property, so this last message still reaches it.
    if (!pWnd) {
        WNDPROC super = (WNDPROC)(UINT_PTR)GetPropA(hWnd, kSuperProp);
        if (message == WM_NCDESTROY) RemovePropA(hWnd, kSuperProp);
        return super ? CallWindowProcA(super, hWnd, message, wParam, lParam)
                     : ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    ThreadState& t = t_state;
    // A handler may cause further messages on the same thread. If a WM_SIZE handler sets a window
    // text, the nested message overwrites current; restoring it lets a later Default still pass on
    // WM_SIZE.
    const MSG saved = t.current;
    t.current.hwnd = hWnd;
    t.current.message = message;
    t.current.wParam = wParam;
    t.current.lParam = lParam;
    LRESULT result;
    // The order matters: the object sees the message while still linked, the former procedure
    // frees its own state, then both links go. After PostNcDestroy the object must not be touched.
    if (message == WM_NCDESTROY) {
        pWnd->WindowProc(message, wParam, lParam);
        WNDPROC super = WclWndAccess::Super(pWnd);
        result = super ? CallWindowProcA(super, hWnd, message, wParam, lParam)
                       : ::DefWindowProcA(hWnd, message, wParam, lParam);
        WclWndAccess::Unroute(pWnd, hWnd);
        WclWndAccess::Unlink(pWnd, hWnd);
        pWnd->PostNcDestroy();  // may delete the object
    } else {
        result = pWnd->WindowProc(message, wParam, lParam);
    }
    t.current = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // DefWindowProc runs only when no handler took the message.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WclWndProc hands WM_NCDESTROY on itself once the object has seen it; a
    // second one would make a control free its state twice.
    if (message == WM_NCDESTROY) return 0;
    // The stored value may be a handle that stands for a procedure rather than its address, so it
    // goes through CallWindowProcA and is not called directly.
    if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Passes on the message as it arrived; values a handler changed in its own parameters have no
// effect. It makes sense only while a message is being handled.
LRESULT CWnd::Default()
{
    const MSG& m = t_state.current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Points into thread storage that the next message overwrites, so copy what must last longer.
const MSG* CWnd::GetCurrentMessage()
{
    return &t_state.current;
}

// Returns TRUE when the message was handled. Commands and notifications have routes of their own;
// colour, owner-draw and scroll messages are offered to the child control first and then to this
// window's map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        return lParam && OnNotify(wParam, lParam, pResult);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (ReflectChildNotify(message, wParam, lParam, pResult)) return TRUE;
        break;
    default:
        break;
    }
    return DispatchMapMessage(message, 0, 0, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // An accelerator with wParam 0x00010065 and lParam 0 gives ID 101 and code 1; the code is then
    // set to 0, so a menu entry's handler matches it as well.
    UINT nID = LOWORD(wParam);
    UINT nCode = HIWORD(wParam);
    LRESULT result = 0;
    if (lParam) {
        if (ReflectChildNotify(WM_COMMAND, wParam, lParam, &result)) return TRUE;
    } else {
        nCode = 0;  // menus and accelerators are both plain commands
    }
    return OnCmdMsg(nID, (int)nCode, wParam, lParam, &result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* nm = (NMHDR*)lParam;
    if (!nm) return FALSE;
    // The child's own handler has precedence; the parent's map is searched when the child does not
    // take the notification.
    if (ReflectChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    return DispatchMapMessage(WM_NOTIFY, nm->code, (UINT)nm->idFrom, wParam, lParam, pResult);
}

// Finds the control a message is about and offers it the message. FALSE means the parent should
// handle it itself.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hChild = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        hChild = (HWND)lParam;
        break;
    case WM_NOTIFY:
        hChild = lParam ? ((NMHDR*)lParam)->hwndFrom : nullptr;
        break;
    case WM_DRAWITEM: {
        auto* d = (LPDRAWITEMSTRUCT)lParam;
        // For a menu, hwndItem holds a menu handle and not a window, so there is no child to ask.
        if (d && d->CtlType != ODT_MENU) hChild = d->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        auto* m = (LPMEASUREITEMSTRUCT)lParam;
        // This structure has no window handle, just the control ID, so the child is looked up by
        // it.
        if (m && m->CtlType != ODT_MENU) hChild = ::GetDlgItem(m_hWnd, (int)m->CtlID);
        break;
    }
    case WM_COMPAREITEM:
        hChild = lParam ? ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem : nullptr;
        break;
    case WM_DELETEITEM:
        hChild = lParam ? ((LPDELETEITEMSTRUCT)lParam)->hwndItem : nullptr;
        break;
    default:
        return FALSE;
    }
    // Standard scroll bars come with a null lParam and end here, and a window never reflects a
    // message to itself.
    if (!hChild || hChild == m_hWnd) return FALSE;
    CWnd* pChild = FromHandlePermanent(hChild);
    if (!pChild) return FALSE;
    LRESULT dummy = 0;
    return pChild->OnChildNotify(message, wParam, lParam, pResult ? pResult : &dummy);
}

// Runs on the child. Adding WM_REFLECT_BASE keeps messages passed down by the parent apart from
// those sent to the child itself, so both can have entries in one map.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        return DispatchMapMessage(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), LOWORD(wParam), wParam, lParam,
                                  pResult);
    case WM_NOTIFY: {
        NMHDR* nm = (NMHDR*)lParam;
        // The code and ID come from the NMHDR, so lParam must not be null; ReflectChildNotify has
        // already read the sender from it.
        return DispatchMapMessage(WM_REFLECT_BASE + WM_NOTIFY, nm->code, (UINT)nm->idFrom, wParam, lParam, pResult);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // One reflected entry serves every kind; the kind travels in lParam.
        return DispatchMapMessage(WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, wParam,
                                  (LPARAM)(message - WM_CTLCOLORMSGBOX), pResult);
    default:
        return DispatchMapMessage(WM_REFLECT_BASE + message, 0, 0, wParam, lParam, pResult);
    }
}

// Passes the message this thread is handling to a child as a reflected one, taking the parameters
// from current.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (!pChild) return FALSE;
    const MSG& m = t_state.current;
    LRESULT dummy = 0;
    return pChild->OnChildNotify(m.message, m.wParam, m.lParam, pResult ? pResult : &dummy);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    if (!pMsg) return FALSE;
    // Walks from the target window upward and stops after hWndStop, which still gets its turn.
    // Windows without an object are skipped. GetParent gives the owner of a popup, so the walk can
    // leave a dialog for its owner unless stopped.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (h == hWndStop) break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendNotifyMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

// ---- CWnd: text, state, geometry -------------------------------------------

void CWnd::SetWindowText(LPCSTR lpszString)
{
    ::SetWindowTextA(m_hWnd, lpszString);
}
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    if (n <= 0) {
        rString.Empty();
        return;
    }
    // The count includes the terminator, hence n + 1. The reported length may exceed the real one,
    // so the number of bytes copied sets the final length.
    int got = ::GetWindowTextA(m_hWnd, rString.GetBuffer(n + 1), n + 1);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
}
int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}
// The window uses the font without owning it, so the font must outlive that use.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const
{
    return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return (HICON)::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
}
BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindow() const
{
    return m_hWnd && ::IsWindow(m_hWnd);
}
BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd);
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID)
{
    return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    // A NULL rectangle leaves the window where it is.
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // NULL becomes HWND_TOP, so it raises the window unless nFlags contains SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}
// A RECT is two points in memory, hence the count of 2. Mapping both in one call also keeps left
// and right in order when a window is mirrored.
void CWnd::ScreenToClient(LPRECT r) const
{
    ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)r, 2);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPRECT r) const
{
    ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)r, 2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    RECT area;
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred on its parent, even when another window was passed in.
    if (GetStyle() & WS_CHILD) hCenter = ::GetParent(m_hWnd);
    // A hidden or minimised window gives no useful place to centre on, so the work area of the
    // primary screen is used.
    if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter)) {
        ::GetWindowRect(hCenter, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    int w = self.right - self.left, h = self.bottom - self.top;
    // For an area from 0, 0 to 1000, 800 and a window of 200 by 100 this gives 400, 350.
    POINT pt = {(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
    // The point is in screen coordinates, but a child is placed relative to its parent's client
    // area.
    if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &pt);
    ::SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// When this succeeds the system owns hRgn, and the caller must not use or delete it any more.
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}
int CWnd::GetWindowRgn(HRGN hRgn) const
{
    return ::GetWindowRgn(m_hWnd, hRgn);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
// Without a region the whole client area is invalidated.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn ? (HRGN)pRgn->m_hObject : nullptr, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect)
{
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? (HRGN)prgnUpdate->m_hObject : nullptr, flags);
}

namespace {
// A CDC that gives its handle back with ReleaseDC. It remembers the window it came from, so the
// release does not depend on the CWnd.
class WindowOwnedDC : public CDC {
public:
    WindowOwnedDC(HWND hWnd, HDC hDC) : m_hOwner(hWnd) { m_hDC = hDC; }
    ~WindowOwnedDC() override
    {
        if (m_hDC) ::ReleaseDC(m_hOwner, m_hDC);
        // Cleared so that the base destructor, which runs next, finds no handle.
        m_hDC = nullptr;
    }
    HWND m_hOwner;
};
}  // namespace

// The caller owns the result and hands it to ReleaseDC, which deletes it. NULL means that no DC or
// no memory was available.
CDC* CWnd::GetDC()
{
    HDC h = ::GetDC(m_hWnd);
    if (!h) return nullptr;
    CDC* pDC = new (std::nothrow) WindowOwnedDC(m_hWnd, h);
    // With no object to own it, the DC has to be returned here.
    if (!pDC) ::ReleaseDC(m_hWnd, h);
    return pDC;
}

CDC* CWnd::GetWindowDC()
{
    HDC h = ::GetWindowDC(m_hWnd);
    if (!h) return nullptr;
    CDC* pDC = new (std::nothrow) WindowOwnedDC(m_hWnd, h);
    if (!pDC) ::ReleaseDC(m_hWnd, h);
    return pDC;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC) return 0;
    // The override on the derived destructor shows that the base one is virtual, so deleting
    // through CDC reaches ReleaseDC above.
    delete pDC;  // gives the DC back
    return 1;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, (TIMERPROC)lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

// ---- CWnd: relations, styles, input ---------------------------------------

CWnd* CWnd::GetParent() const
{
    return FromHandlePermanent(::GetParent(m_hWnd));
}
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandlePermanent(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetOwner() const
{
    HWND h = ::GetWindow(m_hWnd, GW_OWNER);
    // A child window has no owner, so its parent is returned instead.
    return FromHandlePermanent(h ? h : ::GetParent(m_hWnd));
}
// For a top-level window this index sets the owner, not the parent.
void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)(pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr));
}
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return FromHandlePermanent(h);
}

// Finds a window fit to own a dialog: starts at hParent or else the main window, climbs out of
// child windows and ends at the last active popup. With a dialog already open over the frame, that
// dialog is chosen.
HWND CWnd::GetSafeOwner_(HWND hParent)
{
    HWND h = hParent;
    if (!h) {
        CWnd* pMain = AfxGetMainWnd();
        h = pMain ? pMain->m_hWnd : nullptr;
    }
    while (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    if (h) {
        HWND popup = ::GetLastActivePopup(h);
        if (popup) h = popup;
    }
    return h;
}

CWnd* CWnd::GetSafeOwner(CWnd* pParent) const
{
    return FromHandlePermanent(GetSafeOwner_(pParent ? pParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetTopWindow() const
{
    return FromHandlePermanent(::GetTopWindow(m_hWnd));
}
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandlePermanent(::GetWindow(m_hWnd, nCmd));
}
// The search covers the whole desktop, but a match in another process comes back as NULL, just
// like no match.
CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName)
{
    return FromHandlePermanent(::FindWindowA(lpszClassName, lpszWindowName));
}
CWnd* CWnd::GetForegroundWindow()
{
    return FromHandlePermanent(::GetForegroundWindow());
}
CWnd* CWnd::GetActiveWindow()
{
    return FromHandlePermanent(::GetActiveWindow());
}
CWnd* CWnd::GetDesktopWindow()
{
    return FromHandlePermanent(::GetDesktopWindow());
}

DWORD CWnd::GetStyle() const
{
    return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE);
}
DWORD CWnd::GetExStyle() const
{
    return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE);
}

static BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = (DWORD)::GetWindowLongA(hWnd, nIndex);
    // Bits are removed first and then added, so one named in both ends up set: 5 without 4 and
    // with 2 gives 3.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    // FALSE means nothing changed, and then no SetWindowPos follows either.
    if (style == newStyle) return FALSE;
    ::SetWindowLongA(hWnd, nIndex, (LONG)newStyle);
    // Some style changes show only after SetWindowPos with SWP_FRAMECHANGED; the caller asks for
    // that through nFlags.
    if (nFlags) {
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    }
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::SetCapture()
{
    return FromHandlePermanent(::SetCapture(m_hWnd));
}
BOOL CWnd::ReleaseCapture()
{
    return ::ReleaseCapture();
}
CWnd* CWnd::GetCapture()
{
    return FromHandlePermanent(::GetCapture());
}
CWnd* CWnd::SetFocus()
{
    return FromHandlePermanent(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandlePermanent(::GetFocus());
}
BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}
BOOL CWnd::BringWindowToTop()
{
    return ::BringWindowToTop(m_hWnd);
}
CWnd* CWnd::SetActiveWindow()
{
    return FromHandlePermanent(::SetActiveWindow(m_hWnd));
}
void CWnd::DragAcceptFiles(BOOL bAccept)
{
    // Switches one extended style bit, on which the window's receipt of WM_DROPFILES depends.
    ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

// ---- CWnd: dialog items ------------------------------------------------------

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandlePermanent(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    if (phWnd) *phWnd = ::GetDlgItem(m_hWnd, nID);
}
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString)
{
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}
int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    return (int)::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND h = ::GetDlgItem(m_hWnd, nID);
    // Emptied before the checks, so a missing control or an empty text leaves no old content
    // behind.
    rString.Empty();
    if (!h) return 0;
    int n = ::GetWindowTextLengthA(h);
    if (n <= 0) return 0;
    int got = ::GetWindowTextA(h, rString.GetBuffer(n + 1), n + 1);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

// ---- CWnd: base handlers ---------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Like the handlers below, this ignores its parameters and passes on the current message. A
    // derived handler that calls its base version gets the former procedure's behaviour.
    return (int)Default();
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
}  // the window procedure passes WM_NCDESTROY on itself
void CWnd::OnPaint()
{
    // If an override has already painted with BeginPaint and EndPaint, the update region is empty
    // and this call finds nothing left to draw.
    Default();
}
void CWnd::OnNcPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return (BOOL)Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnClose()
{
    // The default action destroys the window before returning, so an object that deletes itself
    // may be gone afterwards.
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return (BOOL)Default();
}
void CWnd::OnMouseLeave()
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return (BOOL)Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // The default answer is a brush that belongs to the system; do not delete it.
    return (HBRUSH)Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*)
{
    return (BOOL)Default();
}
void CWnd::OnDropFiles(HDROP)
{
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    // The default procedure sends WM_SIZE and WM_MOVE from here, so an override that skips this
    // call also silences OnSize and OnMove.
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    // Moving, sizing, minimising and closing from the system menu happen in the default procedure;
    // an override has to pass on the commands it does not handle.
    Default();
}
BOOL CWnd::OnQueryEndSession()
{
    return (BOOL)Default();
}
void CWnd::OnEndSession(BOOL)
{
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT)
{
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnDisplayChange(UINT, int, int)
{
    Default();
}
void CWnd::OnSettingChange(UINT, LPCSTR)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    // The default procedure offers the message to the parent, so a control without its own menu
    // lets the parent show one.
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnSizing(UINT, LPRECT)
{
    Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcMButtonUp(UINT, CPoint)
{
    Default();
}

// ---- CWndArg ---------------------------------------------------------------

CWndArg::CWndArg(HWND hWnd) : m_pWnd(nullptr)
{
    if (!hWnd) return;
    // Prefers the window's real object. For other windows m_temp stands in, so the pointer is good
    // only as long as this CWndArg; a null handle gives a null pointer.
    m_pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!m_pWnd) {
        m_temp.m_hWnd = hWnd;  // shows the handle, never linked
        m_pWnd = &m_temp;
    }
}

CWndArg::~CWndArg()
{
    // The handle was borrowed, so it is taken out before m_temp's destructor looks at it.
    m_temp.m_hWnd = nullptr;
}
