// CLoginDlg: asks the user for the portal identifier and password when the
// login flow needs them. Modal, skinned and topmost; both fields must be
// filled, and the two check boxes (save the id and password, log in
// automatically) are kept in the settings store. The login request itself
// is sent by the login flow after the dialog closed with OK.
#pragma once
#include "Wcl.h"

#include "HButtonEx.h"
#include "LoginDialogsRes.h"

#define LOGIN_DLG_TITLE "Tarvo NAVREL Launcher 로그인"
#define LOGIN_TEXT_NEED_ID "아이디를 입력해 주세요."
#define LOGIN_TEXT_NEED_PASSWORD "비밀번호를 입력해 주세요."

class CLoginDlg : public CDialog {
public:
    enum { IDD = IDD_LOGIN_DIALOG };

    explicit CLoginDlg(CWnd* pParent = nullptr);
    ~CLoginDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    CString m_strId;
    CString m_strPassword;
    BOOL m_bSave;
    BOOL m_bAutoLogin;
    CHButtonEx* m_pCloseButton;
    CHButtonEx* m_pOkButton;
    CHButtonEx* m_pCancelButton;
    HBRUSH m_hbrWhite;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTestCaption(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    CLoginDlg(const CLoginDlg&) = delete;
    CLoginDlg& operator=(const CLoginDlg&) = delete;

    CHButtonEx* MakeButton(UINT nID, const RECT& rc, UINT nNormal, UINT nDown, UINT nOver);
    void FreeControls();
    void StoreChoices();
};
