/*
 * Draws a skinned message box from one background picture and runs it either modally or as a
 * modeless notifier. Both entry functions first search s_open for a box with the same caption and
 * cut text. A box is entered there before its window exists and taken out by its destructor, so
 * the list holds no pointer to a deleted box. The buttons, Enter and the close timer all end in
 * Close, which either ends the modal loop or destroys the window. A modeless box then deletes
 * itself, while a modal one is deleted by ShowMessageBox.
 */
#include "PopupMessageDlg.h"

#include <new>

#include "Pictova.h"
#include "SkinFace.h"
#include "WindowAnimator.h"

int g_nNotifierCount = 0;

namespace {

const int kBackImage = 1191;
// The window shape, the icon and the buttons all use this key, so their pictures have to agree on
// it.
const COLORREF kKey = RGB(255, 0, 255);

// The members do not follow the picture numbers: the close button has 1197 normal, 1199 down and
// 1198 over.
struct ButtonImages {
    UINT normal;
    UINT down;
    UINT over;
};
const ButtonImages kCloseImages = {1197, 1199, 1198};
const ButtonImages kOkImages = {1206, 1208, 1207};
const ButtonImages kCancelImages = {1209, 1211, 1210};
const ButtonImages kYesImages = {1200, 1202, 1201};
const ButtonImages kNoImages = {1203, 1205, 1204};

// A single button and a pair share the centre x = 130: the single one spans 106 to 154, the pair
// 73 to 187 with a gap of 18 between 121 and 139.
const RECT kCloseRect = {238, 6, 253, 21};
const RECT kSingleRect = {106, 96, 154, 112};
const RECT kLeftRect = {73, 96, 121, 112};
const RECT kRightRect = {139, 96, 187, 112};
const RECT kEmptyRect = {0, 0, 0, 0};
const RECT kIconRect = {6, 36, 79, 109};
const RECT kCaptionRect = {8, 7, 300, 30};

CSkinFace MessageFace(UINT uType, LPCSTR pszCaption)
{
    CSkinFace face(kBackImage);
    face.SetPicture(CPopupMessageDlg::IconImageFor(uType), kIconRect, kKey, PICTOVA_MODE_NATURAL);
    face.SetTitle(pszCaption, kCaptionRect);
    return face;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPopupMessageDlg, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestCaption)
    ON_WM_TIMER()
    ON_COMMAND_RANGE(IDC_DLG_CLOSE, IDC_DLG_CANCEL, OnButton)
    ON_COMMAND(IDC_POPUP_TEXT, OnLinkClicked)
    ON_COMMAND(IDOK, OnEnterKey)
    ON_COMMAND(IDCANCEL, OnEscapeKey)
END_MESSAGE_MAP()

CPopupMessageDlg::CPopupMessageDlg(UINT uType, LPCSTR pszCaption, LPCSTR pszText, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_pCloseButton(nullptr),
      m_pOkButton(nullptr),
      m_pCancelButton(nullptr),
      m_uType(uType),
      m_strCaption(pszCaption ? pszCaption : ""),
      m_strText(CutShownText(pszText)),
      m_bAnimated(FALSE),
      m_bAutoClose(FALSE),
      m_bModal(FALSE),
      m_hLinkTarget(nullptr),
      m_nLinkMode(POPUP_LINK_NONE),
      m_bAutoDelete(FALSE),
      m_bClosing(FALSE),
      m_bCounted(FALSE)
{
}

CPopupMessageDlg::~CPopupMessageDlg()
{
    // A notifier destroyed with its owner never rolled down: it leaves the stack.
    if (m_bCounted && g_nNotifierCount > 0) --g_nNotifierCount;
    m_bCounted = FALSE;
    // Also runs for a box that never got into the list; nothing is found then.
    ForgetOpenBox(this);
    // DestroyWindow nulls the buttons it has deleted, so only those still left are freed here.
    delete m_pCloseButton;
    delete m_pOkButton;
    delete m_pCancelButton;
}

void CPopupMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The text control is attached once; a later exchange finds its window set and leaves it
    // alone.
    if (!m_link.m_hWnd) DDX_Control(pDX, IDC_POPUP_TEXT, m_link);
}

BOOL CPopupMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The caption is drawn; as the window's title it also names the window
    // to the system (a message never carries a secret).
    SetWindowText(m_strCaption);

    CSkinFace(kBackImage).ShapeWindow(m_hWnd, kKey);
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // With an icon the text starts at x = 80, just right of kIconRect, which ends at 79; without
    // one it takes nearly the whole width.
    if (m_link.m_hWnd) {
        const BOOL bIcon = HasIcon();
        if (bIcon) {
            m_link.MoveWindow(80, 40, 168, 50, FALSE);
        } else {
            m_link.MoveWindow(17, 40, 228, 50, FALSE);
        }
        // Read after the move, so the text is laid out for the new size.
        CRect rcText;
        m_link.GetClientRect(&rcText);
        m_link.SetRectWindow(rcText);
        m_link.SetLinespace(2, 1, 1);
        m_link.SetContentString(m_strText, bIcon ? 0 : 1);
        m_link.SetBkColor(RGB(255, 255, 255));
        // The link mode is read here, during creation, so both entry functions set it before they
        // create the window.
        m_link.SetOverEffect(!bIcon && m_nLinkMode == POPUP_LINK_POST_UPDATE, RGB(0, 0, 255));
        m_link.SetBeforeTextColor(RGB(0, 0, 0));
    }

    CreateButtons();
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

// Returns null when the button cannot be made; the box then works without it, which is why
// DestroyWindow tests each pointer. Picture number 0 leaves the button without an image.
CHButtonEx* CPopupMessageDlg::MakeButton(UINT nID, const RECT& rc, BOOL bVisible, UINT nNormal, UINT nDown, UINT nOver)
{
    CHButtonEx* pButton = new (std::nothrow) CHButtonEx;
    if (!pButton) return nullptr;
    if (!pButton->CreateButton(rc, this, nID, WS_CHILD | (bVisible ? WS_VISIBLE : 0))) {
        delete pButton;
        return nullptr;
    }
    if (nNormal) pButton->SetImage(nNormal, nDown, nOver, 0);
    pButton->SetTranseparent(kKey, TRUE, TRUE);
    return pButton;
}

void CPopupMessageDlg::CreateButtons()
{
    m_pCloseButton =
        MakeButton(IDC_DLG_CLOSE, kCloseRect, TRUE, kCloseImages.normal, kCloseImages.down, kCloseImages.over);
    // The low four bits choose the buttons and the next four the icon: 0x24 gives 4 here, so Yes
    // and No, and 0x20 in IconImageFor, so picture 1193.
    const UINT nButtons = m_uType & 0x0F;
    switch (nButtons) {
    case 0:
        m_pOkButton = MakeButton(IDC_DLG_OK, kSingleRect, TRUE, kOkImages.normal, kOkImages.down, kOkImages.over);
        break;
    case 1:
        m_pOkButton = MakeButton(IDC_DLG_OK, kLeftRect, TRUE, kOkImages.normal, kOkImages.down, kOkImages.over);
        m_pCancelButton =
            MakeButton(IDC_DLG_CANCEL, kRightRect, TRUE, kCancelImages.normal, kCancelImages.down, kCancelImages.over);
        break;
    case 4:
        // Yes and No reuse the ids of OK and Cancel, so callers get IDOK or IDCANCEL for them, not
        // IDYES or IDNO.
        m_pOkButton = MakeButton(IDC_DLG_OK, kLeftRect, TRUE, kYesImages.normal, kYesImages.down, kYesImages.over);
        m_pCancelButton =
            MakeButton(IDC_DLG_CANCEL, kRightRect, TRUE, kNoImages.normal, kNoImages.down, kNoImages.over);
        break;
    case 2:
    case 3:
    case 5:
        // Present for the keyboard's sake but without room; an image would
        // give them their size back.
        m_pOkButton = MakeButton(IDC_DLG_OK, kEmptyRect, TRUE, 0, 0, 0);
        m_pCancelButton = MakeButton(IDC_DLG_CANCEL, kEmptyRect, TRUE, 0, 0, 0);
        break;
    default:
        m_pOkButton = MakeButton(IDC_DLG_OK, kEmptyRect, FALSE, 0, 0, 0);
        m_pCancelButton = MakeButton(IDC_DLG_CANCEL, kEmptyRect, FALSE, 0, 0, 0);
        break;
    }
}

int CPopupMessageDlg::IconImageFor(UINT uType)
{
    switch (uType & 0xF0) {
    case 0x10:
    case 0x40:
        return 1194;
    case 0x20:
        return 1193;
    case 0x30:
        return 1195;
    default:
        return 0;
    }
}

CRect CPopupMessageDlg::NotifierRect(const RECT& rcWork, int cx, int cy, int nIndex)
{
    // In a work area ending at 1920, 1040, a 260 by 120 notifier with index 1 gets left 1660, top
    // 800, right 1920, bottom 920.
    return CRect(rcWork.right - cx, rcWork.bottom - (nIndex + 1) * cy, rcWork.right, rcWork.bottom - nIndex * cy);
}

void CPopupMessageDlg::OnPaint()
{
    MessageFace(m_uType, m_strCaption).Paint(this);
}

// Pictures of the window (PrintWindow) get the same drawing.
LRESULT CPopupMessageDlg::OnPrintClient(WPARAM wParam, LPARAM)
{
    MessageFace(m_uType, m_strCaption).Print(m_hWnd, (HDC)wParam);
    return 0;
}

LRESULT CPopupMessageDlg::OnNcHitTestCaption(WPARAM, LPARAM)
{
    // The whole background counts as a title bar, so the user can drag the box, which has no
    // caption of its own.
    return HTCAPTION;
}

void CPopupMessageDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == POPUP_TIMER_CLOSE) {
        // Stopped first so that it fires once, even if closing takes a while. Going through
        // OnCancel means that a timeout does not start the update.
        KillTimer(POPUP_TIMER_CLOSE);
        OnCancel();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CPopupMessageDlg::OnButton(UINT nID)
{
    // The message map sends the whole id range here, and whatever is not OK cancels; an id added
    // inside that range would do so too.
    if (nID == IDC_DLG_OK) {
        OnOK();
    } else {
        OnCancel();
    }
}

void CPopupMessageDlg::OnLinkClicked()
{
    // The target may have closed while the notifier was up, hence the window test. The box itself
    // stays open after the click.
    if (m_nLinkMode == POPUP_LINK_POST_UPDATE && m_hLinkTarget && ::IsWindow(m_hLinkTarget))
        ::PostMessageA(m_hLinkTarget, WM_COMMAND, IDM_LAUNCHER_UPDATE, 0);
}

// The dialog manager turns Enter into IDOK and Escape into IDCANCEL: Enter
// means the OK button, Escape means nothing.
void CPopupMessageDlg::OnEnterKey()
{
    PostMessage(WM_COMMAND, IDC_DLG_OK, 0);
}

void CPopupMessageDlg::OnEscapeKey()
{
}

BOOL CPopupMessageDlg::PreTranslateMessage(MSG* pMsg)
{
    // Only keys meant for this box or its children are taken; those of other windows pass on.
    // Enter is posted rather than handled here, because closing a notifier deletes the object this
    // call is still running in.
    if (pMsg && pMsg->message == WM_KEYDOWN && m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        if (pMsg->wParam == VK_RETURN) {
            PostMessage(WM_COMMAND, IDC_DLG_OK, 0);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPopupMessageDlg::StartUpdate()
{
    // The window that asked the question starts the update; the box knows
    // nothing of who that is.
    if (m_hLinkTarget && ::IsWindow(m_hLinkTarget))
        ::PostMessageA(m_hLinkTarget, WM_COMMAND, IDM_LAUNCHER_START_UPDATE, 0);
}

void CPopupMessageDlg::OnOK()
{
    // The request goes out before Close, since a notifier may be deleted by the time Close
    // returns.
    if (m_nLinkMode == POPUP_LINK_UPDATE_ON_OK) StartUpdate();
    Close(IDOK);
}

void CPopupMessageDlg::OnCancel()
{
    Close(IDCANCEL);
}

void CPopupMessageDlg::Close(int nResult)
{
    // Only the modal loop ends here; ShowMessageBox still holds the object and deletes it after
    // DoModal.
    if (m_bModal) {
        EndDialog(nResult);
        return;
    }
    // The roll-down runs its own loop; a second close meanwhile is dropped.
    if (m_bClosing || !m_hWnd) return;
    m_bClosing = TRUE;
    KillTimer(POPUP_TIMER_CLOSE);
    if (m_bAnimated) SlideNotifier(FALSE);
    // Must stay the last step: for a notifier it ends in delete this, so no member may be touched
    // afterwards.
    DestroyWindow();
}

void CPopupMessageDlg::SlideNotifier(BOOL bShow)
{
    if (!m_hWnd) return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CWindowAnimator animator;
    if (bShow) {
        const int w = rcWindow.Width();
        const int h = rcWindow.Height();
        RECT rcWork;
        // Without a work area the whole screen serves instead.
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0)) {
            rcWork.left = rcWork.top = 0;
            rcWork.right = GetSystemMetrics(SM_CXSCREEN);
            rcWork.bottom = GetSystemMetrics(SM_CYSCREEN);
        }
        // The slot is taken before the animation, so a notifier opened meanwhile gets the next
        // one.
        const int n = g_nNotifierCount++;
        m_bCounted = TRUE;
        // Starts with no height on the lower edge of its slot and grows upward: for index 1 in a
        // work area ending at 1040, a 120 high notifier starts at 920 and its top rises to 800.
        SetWindowPos(nullptr, rcWork.right - w, rcWork.bottom - n * h, w, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        animator.Rise(m_hWnd, NotifierRect(rcWork, w, h, n));
        return;
    }
    if (m_bCounted) {
        if (g_nNotifierCount > 0) --g_nNotifierCount;
        // Cleared so that the destructor does not count this notifier down a second time.
        m_bCounted = FALSE;
    }
    animator.Rise(m_hWnd, CRect(rcWindow.left, rcWindow.bottom, rcWindow.right, rcWindow.bottom));
}

BOOL CPopupMessageDlg::DestroyWindow()
{
    if (m_pCloseButton) m_pCloseButton->DestroyWindow();
    if (m_pOkButton) m_pOkButton->DestroyWindow();
    if (m_pCancelButton) m_pCancelButton->DestroyWindow();
    delete m_pCloseButton;
    delete m_pOkButton;
    delete m_pCancelButton;
    // Nulled before the base call, because a notifier's destructor can run inside that call and
    // would otherwise delete the buttons again.
    m_pCloseButton = m_pOkButton = m_pCancelButton = nullptr;
    return CDialog::DestroyWindow();
}

void CPopupMessageDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    // m_bAutoDelete is set only on a notifier whose window was created; a modal box keeps it FALSE
    // and is left to its caller.
    if (m_bAutoDelete) delete this;
}

CString CutShownText(LPCSTR pszText, int nMaxBytes)
{
    if (!pszText) return CString();
    int nLength = 0;
    for (const char* p = pszText; *p && nLength < nMaxBytes;) {
        // A lead byte and its trail byte go together, or not at all.
        const int nChar = (IsDBCSLeadByte((BYTE)*p) && p[1]) ? 2 : 1;
        if (nLength + nChar > nMaxBytes) break;
        nLength += nChar;
        p += nChar;
    }
    return CString(pszText, nLength);
}

namespace {

// The boxes and notifiers open in this process, all on the user-interface
// thread: the registry of causes that the one-box rule checks.
struct OpenBoxes {
    // Pointers only; the list does not own the boxes.
    CPopupMessageDlg* apBoxes[64];
    int nCount;
    // Boxes whose DoModal is still running.
    int nModal;
};
OpenBoxes s_open = {{}, 0, 0};

// Compares with the text as the constructor cut it, so callers must pass theirs through
// CutShownText as well. Two texts that differ only beyond the cut count as the same cause.
CPopupMessageDlg* FindOpenBox(const CString& strCaption, const CString& strText)
{
    for (int i = 0; i < s_open.nCount; ++i) {
        CPopupMessageDlg* pBox = s_open.apBoxes[i];
        if (pBox->m_strCaption == strCaption && pBox->m_strText == strText) return pBox;
    }
    return nullptr;
}

BOOL RememberOpenBox(CPopupMessageDlg* pBox)
{
    // A full list refuses the box, and both callers then delete it without showing it.
    if (s_open.nCount >= (int)(sizeof(s_open.apBoxes) / sizeof(s_open.apBoxes[0]))) return FALSE;
    s_open.apBoxes[s_open.nCount++] = pBox;
    return TRUE;
}

}  // namespace

void ForgetOpenBox(CPopupMessageDlg* pBox)
{
    for (int i = 0; i < s_open.nCount; ++i) {
        if (s_open.apBoxes[i] != pBox) continue;
        // The last entry fills the gap, so the order is not kept: removing the first of three
        // leaves the third, then the second.
        s_open.apBoxes[i] = s_open.apBoxes[--s_open.nCount];
        return;
    }
}

int CountOpenBoxes(LPCSTR pszCaption, LPCSTR pszText)
{
    // Without a caption the text is ignored and modal boxes and notifiers are counted together.
    if (!pszCaption) return s_open.nCount;
    return FindOpenBox(pszCaption, CutShownText(pszText)) ? 1 : 0;
}

int ShowMessageBox(LPCSTR pszCaption, LPCSTR pszText, UINT uType, BOOL bAnimate, BOOL, int, int nLinkMode,
                   HWND hLinkTarget)
{
    // DoModal dispatches messages, and these can lead back here; with four boxes running, the
    // fifth request returns at once.
    if (s_open.nModal >= POPUP_MAX_NESTED_BOXES) return IDCANCEL;
    if (FindOpenBox(pszCaption ? pszCaption : "", CutShownText(pszText))) return IDCANCEL;
    CPopupMessageDlg* pDlg = new (std::nothrow) CPopupMessageDlg(uType, pszCaption, pszText);
    if (!pDlg) return -1;
    if (!RememberOpenBox(pDlg)) {
        delete pDlg;
        return IDCANCEL;
    }
    // Set before DoModal, which creates the window and so runs OnInitDialog.
    pDlg->m_hLinkTarget = hLinkTarget;
    pDlg->m_nLinkMode = nLinkMode;
    pDlg->m_bAnimated = bAnimate;
    pDlg->m_bModal = TRUE;
    ++s_open.nModal;
    const int nResult = (int)pDlg->DoModal();
    --s_open.nModal;
    delete pDlg;
    return nResult;
}

CPopupMessageDlg* ShowTrayNotifier(LPCSTR pszCaption, LPCSTR pszText, UINT uType, BOOL bAnimate, BOOL bAutoClose, int,
                                   int nLinkMode, HWND hLinkTarget)
{
    CPopupMessageDlg* pOpen = FindOpenBox(pszCaption ? pszCaption : "", CutShownText(pszText));
    // An open notifier is handed back as it is. For a modal box the caller gets null, since that
    // one belongs to ShowMessageBox.
    if (pOpen) return pOpen->m_bModal ? nullptr : pOpen;
    CPopupMessageDlg* pDlg = new (std::nothrow) CPopupMessageDlg(uType, pszCaption, pszText);
    if (!pDlg) return nullptr;
    pDlg->m_hLinkTarget = hLinkTarget;
    pDlg->m_nLinkMode = nLinkMode;
    pDlg->m_bAutoClose = bAutoClose;
    pDlg->m_bModal = FALSE;
    // Entered before creation; if either step fails, the delete takes the box out of the list
    // again through its destructor.
    if (!RememberOpenBox(pDlg) || !pDlg->Create(CPopupMessageDlg::IDD, nullptr)) {
        delete pDlg;
        return nullptr;
    }
    // Marked only after Create has succeeded, so that a failed creation is deleted once, by the
    // branch above.
    pDlg->MarkSelfDeleting();
    pDlg->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (bAnimate) {
        // Right behind the taskbar, so it seems to come out of it; behind a
        // taskbar that is not topmost itself it would lose its own topmost place.
        HWND hTray = FindWindowA("Shell_TrayWnd", nullptr);
        if (hTray && (GetWindowLongA(hTray, GWL_EXSTYLE) & WS_EX_TOPMOST))
            ::SetWindowPos(pDlg->m_hWnd, hTray, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Makes Close roll the notifier down before destroying it.
        pDlg->m_bAnimated = TRUE;
        pDlg->SlideNotifier(TRUE);
        // Started after the unrolling, so that the animation does not use up the display time.
        if (bAutoClose) pDlg->SetTimer(POPUP_TIMER_CLOSE, POPUP_AUTOCLOSE_MS);
    } else {
        pDlg->ShowWindow(SW_SHOW);
    }
    return pDlg;
}
