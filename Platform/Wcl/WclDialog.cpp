/*
 * Runs modal and modeless dialogs from templates and moves values between their controls and C++
 * variables. DoModal and CreateIndirect arm a creation hook that links the new window to the
 * object, so WM_INITDIALOG arrives through the message map and leads to OnInitDialog and
 * UpdateData. UpdateData hands one CDataExchange to DoDataExchange, and the DDX_ and DDV_ calls
 * share its direction, last control and failure flag. After a failure the remaining calls return
 * at once, and OnOK leaves the dialog open. A per-thread message hook gives modal dialogs their
 * PreTranslateMessage pass.
 */
#include "WclDialog.h"
#include "WclApp.h"
#include "WclModule.h"

#include <limits.h>
#include <stdlib.h>

// ---- CDialog -------------------------------------------------------------

namespace {

// The dialog manager runs its own loop for a modal dialog; its message
// filter is where the windows of the thread get their PreTranslateMessage,
// as they do in the application's loop. One hook serves nested dialogs, so
// no message is offered twice.
struct ModalFilterState {
    // Null while no modal dialog runs on the thread, or when the hook could not be installed.
    HHOOK hook;
    int depth;
    bool walking;  // IsDialogMessage calls the filter again from inside a walk
};
// The hook is installed for one thread, so its handle and depth are kept per thread too and need
// no lock.
thread_local ModalFilterState t_modalFilter;

LRESULT CALLBACK ModalFilterProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    ModalFilterState& f = t_modalFilter;
    // Menu and scroll bar loops call the same hook with other codes; only messages of a dialog
    // loop are walked.
    if (nCode == MSGF_DIALOGBOX && lParam && !f.walking) {
        MSG* pMsg = (MSG*)lParam;
        // A message posted to the thread has no window, so there is no tree to walk and it goes
        // straight to the next hook.
        HWND hRoot = pMsg->hwnd ? ::GetAncestor(pMsg->hwnd, GA_ROOT) : nullptr;
        if (hRoot) {
            f.walking = true;
            const BOOL taken = CWnd::WalkPreTranslateTree(hRoot, pMsg);
            f.walking = false;
            // A nonzero reply marks the message as consumed, so the dialog manager does not
            // dispatch it again.
            if (taken) return 1;
        }
    }
    return ::CallNextHookEx(f.hook, nCode, wParam, lParam);
}

// Keeps the hook installed for as long as a DoModal call is on the stack. With one dialog opened
// from another the depth goes 0, 1, 2, 1, 0, and only the first and last steps touch the hook.
class CModalFilter {
public:
    CModalFilter()
    {
        ModalFilterState& f = t_modalFilter;
        if (f.depth++ == 0)
            f.hook = ::SetWindowsHookExA(WH_MSGFILTER, &ModalFilterProc, nullptr, ::GetCurrentThreadId());
    }
    ~CModalFilter()
    {
        ModalFilterState& f = t_modalFilter;
        if (--f.depth == 0 && f.hook) {
            ::UnhookWindowsHookEx(f.hook);
            f.hook = nullptr;
        }
    }
    // A copy would lower the depth once more than it was raised and remove the hook too early.
    CModalFilter(const CModalFilter&) = delete;
    CModalFilter& operator=(const CModalFilter&) = delete;
};

}  // namespace

// Enter and Escape also arrive as IDOK and IDCANCEL commands from the dialog manager, so the
// keyboard takes the same path as the buttons.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr), m_bModal(FALSE)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)),
      m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd),
      m_bModal(FALSE)
{
}

// Only the pointer is kept, so a named template's string must stay valid until the dialog is
// created.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd), m_bModal(FALSE)
{
}

CDialog::~CDialog()
{
}

BOOL CDialog::FindTemplate(LPCSTR lpszName, LPCDLGTEMPLATEA* ppTemplate, HINSTANCE* phInst) const
{
    if (!lpszName) return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszName, (LPCSTR)RT_DIALOG);
    if (!hInst) return FALSE;
    // The outputs are written only on full success. The template is resource memory of the module,
    // so it is not freed and stays valid while that module is loaded.
    HRSRC hRes = FindResourceA(hInst, lpszName, (LPCSTR)RT_DIALOG);
    HGLOBAL hGlobal = hRes ? LoadResource(hInst, hRes) : nullptr;
    void* p = hGlobal ? LockResource(hGlobal) : nullptr;
    if (!p) return FALSE;
    *ppTemplate = (LPCDLGTEMPLATEA)p;
    *phInst = hInst;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATEA tmpl = nullptr;
    HINSTANCE hInst = nullptr;
    // -1 means the dialog did not run: the object already has a window or the template was not
    // found.
    if (m_hWnd || !FindTemplate(m_lpszTemplateName, &tmpl, &hInst)) return -1;
    HWND hOwner = GetSafeOwner_(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    m_bModal = TRUE;
    CModalFilter filter;
    // DialogBoxIndirectParam returns only when the dialog has closed, so the window must be linked
    // through the hook during creation; waiting for a returned handle would be too late.
    HookWindowCreate(this);
    INT_PTR result = ::DialogBoxIndirectParamA(hInst, tmpl, hOwner, &CDialog::WclDlgProc, (LPARAM)this);
    UnhookWindowCreate();
    m_bModal = FALSE;
    return result;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    LPCDLGTEMPLATEA tmpl = nullptr;
    HINSTANCE hInst = nullptr;
    // A null name keeps the template given to the constructor.
    if (lpszTemplateName) m_lpszTemplateName = lpszTemplateName;
    if (!FindTemplate(m_lpszTemplateName, &tmpl, &hInst)) return FALSE;
    return CreateIndirect(tmpl, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (m_hWnd || !lpDialogTemplate) return FALSE;
    // A null parent leaves the constructor's parent in force; if that has no window either, the
    // application's main window is used.
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hParent) {
        CWnd* pMain = AfxGetMainWnd();
        hParent = pMain ? pMain->m_hWnd : nullptr;
    }
    m_bModal = FALSE;
    HookWindowCreate(this);
    HWND h = ::CreateDialogIndirectParamA(hInst ? hInst : AfxGetInstanceHandle(), lpDialogTemplate, hParent,
                                          &CDialog::WclDlgProc, (LPARAM)this);
    UnhookWindowCreate();
    return h != nullptr;
}

// The dialog's window procedure is this layer's (linked at creation), so
// every message already went through the map; the dialog procedure only
// lets the dialog manager do its default work.
INT_PTR CALLBACK CDialog::WclDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // The default handling runs first, so OnInitDialog works after it. Its result becomes the
    // message reply: TRUE lets the dialog manager set the focus, FALSE keeps the focus it has set
    // itself.
    Default();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // Loads the variables into the controls, so set them before DoModal or before calling this
    // base version.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

void CDialog::OnOK()
{
    // When a field fails validation the dialog stays open, with the focus on the control that was
    // being read.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd || !pMsg) return FALSE;
    // Only keyboard messages need dialog navigation; mouse and paint messages skip it and are
    // dispatched normally.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    // TRUE means the message has already been processed, including its dispatch, so the caller
    // must not dispatch it again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // With lParam 1, wParam is the control's handle; with 0 it is a direction. The message is used
    // instead of SetFocus so that the default button is updated as well.
    if (pWndCtrl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}
void CDialog::SetDefID(UINT nID)
{
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}
// The id is in the low word; the high word holds DC_HASDEFID when there is a default button, and
// the whole value is 0 when there is none.
DWORD CDialog::GetDefID() const
{
    return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0);
}

// ---- data exchange -------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // Failure is a flag and not an exception, so variables exchanged before the failing one
    // already hold their new values.
    return !dx.m_bFailed;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_bFailed(FALSE), m_hWndLastControl(nullptr)
{
}

// A missing control fails the whole exchange, and the null result tells the DDX_ routine to stop.
// The handle is remembered for Fail and DDV_MaxChars.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = (m_pDlgWnd && m_pDlgWnd->m_hWnd) ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!h) Fail();
    m_hWndLastControl = h;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    return PrepareCtrl(nIDC);
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    // The focus moves only while saving, to show the user which entry was refused; a failed load
    // leaves it alone.
    if (m_hWndLastControl && m_bSaveAndValidate) ::SetFocus(m_hWndLastControl);
}

static CString WindowText(HWND h)
{
    CString s;
    int n = ::GetWindowTextLengthA(h);
    if (n > 0) {
        int got = ::GetWindowTextA(h, s.GetBuffer(n + 1), n + 1);
        s.ReleaseBuffer(got < 0 ? 0 : got);
    }
    return s;
}

// Whole text as a number (surrounding blanks allowed); FALSE otherwise.
static BOOL ParseNumber(const CString& text, bool bSigned, long long* pValue)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return FALSE;
    // strtoll would take "-0", and the range test would then let it through as 0, so the sign is
    // refused here.
    if (!bSigned && *p == '-') return FALSE;
    char* end = nullptr;
    // Base 10 is fixed, so "010" is 10 and not octal 8. An overflowing number is clamped to the
    // long long limits, which lie outside every range used here.
    long long v = strtoll(p, &end, 10);
    if (end == p) return FALSE;
    while (*end == ' ' || *end == '\t') ++end;
    // Text left over after the blanks makes the entry invalid: "12 " gives 12, but "12a" is
    // refused.
    if (*end) return FALSE;
    *pValue = v;
    return TRUE;
}

template <class T>
static void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, bool bSigned, long long lo, long long hi)
{
    if (!pDX || pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // The value is checked as long long before it is narrowed. For a UINT, "4294967296" is one
        // above the limit and is refused; an earlier cast would have turned it into 0.
        if (!ParseNumber(WindowText(h), bSigned, &v) || v < lo || v > hi) {
            pDX->Fail();
            return;
        }
        value = (T)v;
    } else {
        // 32 characters are ample: the longest result, "-2147483648", takes 11 and the zero.
        char buf[32];
        if (bSigned)
            wsprintfA(buf, "%ld", (long)value);
        else
            wsprintfA(buf, "%lu", (unsigned long)value);
        ::SetWindowTextA(h, buf);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (!pDX || pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(h);
    else
        ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, true, INT_MIN, INT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeNumber(pDX, nIDC, value, true, LONG_MIN, LONG_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeNumber(pDX, nIDC, value, false, 0, UINT_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    ExchangeNumber(pDX, nIDC, value, false, 0, 0xFFFFFFFFLL);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessageA(h, BM_GETCHECK, 0, 0);
    } else {
        // Values outside 0 to 2 are not check states, so 5, for example, is shown as unchecked.
        int v = (value < 0 || value > 2) ? 0 : value;
        ::SendMessageA(h, BM_SETCHECK, (WPARAM)v, 0);
    }
}

static bool IsRadio(HWND h)
{
    char cls[16] = "";
    ::GetClassNameA(h, cls, sizeof(cls));
    if (lstrcmpiA(cls, "Button") != 0) return false;
    // The button types are numbers in the low bits and not separate flags, so they are compared
    // whole after masking.
    UINT type = (UINT)::GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// nIDC names the first button of the group, and value is the zero-based place of the checked one.
// For radio buttons A, B, a label and C, a checked C gives 2, because the label is not counted.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    // Stays -1 if no button is checked. On loading, -1 matches no index, so all buttons are
    // cleared.
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The first button normally has WS_GROUP itself, so it is exempt; the next control with
        // that style ends the group, radio button or not.
        if (c != h && (::GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;  // the next group
        if (!IsRadio(c)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageA(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (!pDX || pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(h, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(h, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (!pDX || pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(h, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(h, LB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // UpdateData runs many times, but a control can be attached only once, so an object that
    // already has a window is left alone.
    if (!pDX || pDX->m_bFailed || rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (!rControl.SubclassWindow(h)) pDX->Fail();
}

// Call it right after the DDX_Text of the same field, since loading sets the typing limit on the
// last prepared control. Saving with a limit of 8 accepts 8 characters and refuses 9.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX || pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) pDX->Fail();
    } else if (pDX->m_hWndLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}
