// Dialogs from dialog templates (found through the resource chain, so a
// template may sit in any loaded module), modal or modeless, and the data
// exchange between a dialog's members and its controls.
#pragma once
#include "WclWnd.h"

class WCL_API CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modal: returns the EndDialog code, or -1 when the template is missing
    // or the dialog could not be created. While it runs, the thread's windows
    // get their PreTranslateMessage from the dialog's own loop.
    virtual INT_PTR DoModal();
    // Modeless: TRUE when the dialog window exists.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr, HINSTANCE hInst = nullptr);

    // Ends a modal dialog with the code; hides a modeless one (its owner
    // destroys it), as the usual behaviour is.
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    BOOL IsModal() const { return m_bModal; }

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK WclDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The template's bytes and module, or FALSE.
    BOOL FindTemplate(LPCSTR lpszName, LPCDLGTEMPLATEA* ppTemplate, HINSTANCE* phInst) const;
    BOOL m_bModal;

    DECLARE_MESSAGE_MAP()
};

// Direction and target of a data exchange; Fail() stops it (no exception).
class WCL_API CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    HWND PrepareCtrl(int nIDC);  // the control's handle, or NULL (and the exchange fails)
    HWND PrepareEditCtrl(int nIDC);
    void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
    BOOL m_bFailed;
    HWND m_hWndLastControl;
};

WCL_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
WCL_API void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
WCL_API void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
WCL_API void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
WCL_API void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
// Check boxes: BST_UNCHECKED/BST_CHECKED/BST_INDETERMINATE.
WCL_API void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button of a group that starts at nIDC, -1 for none.
WCL_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
WCL_API void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
WCL_API void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Subclasses the control object onto the dialog item (once).
WCL_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
WCL_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
