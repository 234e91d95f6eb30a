// CPopupMessageDlg: the launcher's skinned message dialog. ShowMessageBox
// shows it modally in the middle of the screen; ShowTrayNotifier shows it as
// a modeless, topmost notifier that can unroll out of the notification area
// above the notifiers already there, close itself after six seconds and
// carry a clickable text. Every message of the launcher to the user goes
// through these two functions.
#pragma once
#include "Wcl.h"

#include "HButtonEx.h"
#include "HHyperlink.h"
#include "LoginDialogsRes.h"

// The captions of the launcher's messages to the user.
#define LAUNCHER_CAPTION "Tarvo NAVREL Launcher"
#define LAUNCHER_UPDATE_CAPTION "Tarvo NAVREL Launcher 업그레이드"

// The bar's command that a notifier's link posts to its target.
#define IDM_LAUNCHER_UPDATE 32798
// Posted to the link target by OK in POPUP_LINK_UPDATE_ON_OK: start the update.
#define IDM_LAUNCHER_START_UPDATE 32799

#define POPUP_TIMER_CLOSE 1
#define POPUP_AUTOCLOSE_MS 6000

// Link modes: OK starts the update, or the text posts IDM_LAUNCHER_UPDATE.
#define POPUP_LINK_NONE (-1)
#define POPUP_LINK_UPDATE_ON_OK 1
#define POPUP_LINK_POST_UPDATE 2

// Notifiers that have unrolled and not yet rolled down in this process; the
// next one stacks above them.
extern int g_nNotifierCount;

class CPopupMessageDlg : public CDialog {
public:
    enum { IDD = IDD_POPUP_MESSAGE };

    CPopupMessageDlg(UINT uType, LPCSTR pszCaption, LPCSTR pszText, CWnd* pParent = nullptr);
    ~CPopupMessageDlg() override;

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Unrolls the notifier above the ones shown (TRUE) or rolls it down.
    void SlideNotifier(BOOL bShow);

    // Where the notifier number nIndex (0 for the first) of that size ends up
    // in the work area: flush right, stacked upward from the bottom.
    static CRect NotifierRect(const RECT& rcWork, int cx, int cy, int nIndex);
    // The picture of the icon for a message type, 0 for none.
    static int IconImageFor(UINT uType);
    // A modeless dialog made with new: deleted when its window is destroyed.
    void MarkSelfDeleting() { m_bAutoDelete = TRUE; }

    CHHyperlink m_link;
    CHButtonEx* m_pCloseButton;
    CHButtonEx* m_pOkButton;
    CHButtonEx* m_pCancelButton;
    UINT m_uType;
    CString m_strCaption;
    CString m_strText;
    BOOL m_bAnimated;
    BOOL m_bAutoClose;
    BOOL m_bModal;
    HWND m_hLinkTarget;
    int m_nLinkMode;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    // OK with link mode 1: the launcher's updater in update mode.
    virtual void StartUpdate();

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTestCaption(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnButton(UINT nID);
    afx_msg void OnLinkClicked();
    afx_msg void OnEnterKey();
    afx_msg void OnEscapeKey();
    DECLARE_MESSAGE_MAP()

private:
    CPopupMessageDlg(const CPopupMessageDlg&) = delete;
    CPopupMessageDlg& operator=(const CPopupMessageDlg&) = delete;

    void CreateButtons();
    CHButtonEx* MakeButton(UINT nID, const RECT& rc, BOOL bVisible, UINT nNormal, UINT nDown, UINT nOver);
    void Close(int nResult);
    BOOL HasIcon() const { return (m_uType & 0xF0) != 0; }

    BOOL m_bAutoDelete;  // made by ShowTrayNotifier: deleted with its window
    BOOL m_bClosing;
    BOOL m_bCounted;  // this notifier is part of g_nNotifierCount
};

// The longest text a box draws, in bytes; a longer one is cut at a character
// boundary (a portal failure text can be of any length).
#define POPUP_MAX_TEXT 256
CString CutShownText(LPCSTR pszText, int nMaxBytes = POPUP_MAX_TEXT);

// Messages from other processes (manager events, portal replies, container
// reports) can ask for a box at any rate: one box per cause (caption and
// text) is open at a time, and modal boxes nest at most this deep. A request
// beyond that is folded into the box already open.
#define POPUP_MAX_NESTED_BOXES 4

// Open boxes and notifiers for that caption and text (1 or 0), or all of them
// for a NULL caption. ForgetOpenBox is the box's own destructor's business.
int CountOpenBoxes(LPCSTR pszCaption = nullptr, LPCSTR pszText = nullptr);
void ForgetOpenBox(CPopupMessageDlg* pBox);

// Modal; IDOK for OK or Yes, IDCANCEL for Cancel, No or the close button.
// IDCANCEL at once, without a box, when the request was folded.
int ShowMessageBox(LPCSTR pszCaption, LPCSTR pszText, UINT uType = 0, BOOL bAnimate = FALSE, BOOL bAutoClose = FALSE,
                   int nSpare = 0, int nLinkMode = POPUP_LINK_NONE, HWND hLinkTarget = nullptr);
// Modeless; the notifier (which deletes itself when its window goes), the
// one already open for the same caption and text, or NULL when it could not
// be created.
CPopupMessageDlg* ShowTrayNotifier(LPCSTR pszCaption, LPCSTR pszText, UINT uType = 0, BOOL bAnimate = FALSE,
                                   BOOL bAutoClose = FALSE, int nSpare = 0, int nLinkMode = POPUP_LINK_NONE,
                                   HWND hLinkTarget = nullptr);
