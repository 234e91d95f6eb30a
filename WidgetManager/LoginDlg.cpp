/*
 * Runs the modal login window: it draws a skinned face, fills two text fields and two check boxes
 * from the settings store, and hands the user's entry back to the caller through the public
 * members. Each call to LoginFace builds the same description again, so the window's shape, its
 * painting and its printed picture agree. Input travels from the controls through UpdateData into
 * the members, then through StoreChoices into the store, and only after both texts proved
 * non-empty. Buttons and brush belong to the dialog and are released by FreeControls, which may
 * run more than once.
 */
#include "LoginDlg.h"

#include <new>

#include "BrimpadSecret.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "Pictova.h"
#include "PopupMessageDlg.h"
#include "SkinFace.h"

namespace {

const int kBackImage = 1151;
const int kLogoImage = 1212;
const COLORREF kKey = RGB(255, 0, 255);
const char kCaption[] = LAUNCHER_CAPTION;

const RECT kCloseRect = {268, 6, 283, 21};
const RECT kOkRect = {95, 128, 143, 144};
const RECT kCancelRect = {154, 128, 202, 144};
const RECT kLogoRect = {6, 36, 79, 93};
const RECT kTitleRect = {8, 7, 200, 30};

// Left, top, right and bottom, whereas MoveWindow wants a size: the id field {141, 42, 269, 54}
// becomes 128 wide and 12 high.
struct ControlPlace {
    int nID;
    RECT rc;
};
const ControlPlace kPlaces[] = {
    {IDC_LOGIN_ID, {141, 42, 269, 54}},
    {IDC_LOGIN_PASSWORD, {141, 62, 269, 74}},
    {IDC_LOGIN_SAVE, {88, 84, 101, 97}},
    {IDC_LOGIN_AUTO, {88, 101, 101, 114}},
};

CSkinFace LoginFace()
{
    CSkinFace face(kBackImage);
    face.SetPicture(kLogoImage, kLogoRect, kKey, PICTOVA_MODE_STRETCH);
    face.SetTitle(LOGIN_DLG_TITLE, kTitleRect);
    return face;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestCaption)
    ON_WM_CTLCOLOR()
    ON_COMMAND_RANGE(IDC_DLG_CLOSE, IDC_DLG_CANCEL, OnButton)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_bSave(FALSE),
      m_bAutoLogin(FALSE),
      m_pCloseButton(nullptr),
      m_pOkButton(nullptr),
      m_pCancelButton(nullptr),
      m_hbrWhite(nullptr)
{
}

CLoginDlg::~CLoginDlg()
{
    // A modal dialog's window goes without DestroyWindow being called.
    FreeControls();
    WipeString(m_strPassword);
}

// Runs in both directions. The local ints turn any non-zero BOOL into BST_CHECKED on the way out;
// on the way back only BST_CHECKED counts as TRUE.
void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOGIN_ID, m_strId);
    DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_strPassword);
    int nSave = m_bSave ? BST_CHECKED : BST_UNCHECKED;
    int nAuto = m_bAutoLogin ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(pDX, IDC_LOGIN_SAVE, nSave);
    DDX_Check(pDX, IDC_LOGIN_AUTO, nAuto);
    if (pDX->m_bSaveAndValidate) {
        m_bSave = nSave == BST_CHECKED;
        m_bAutoLogin = nAuto == BST_CHECKED;
    }
}

// Returns a button the caller must delete, or nullptr when memory or the window could not be had;
// the dialog then opens without that button.
CHButtonEx* CLoginDlg::MakeButton(UINT nID, const RECT& rc, UINT nNormal, UINT nDown, UINT nOver)
{
    CHButtonEx* pButton = new (std::nothrow) CHButtonEx;
    if (!pButton) return nullptr;
    if (!pButton->CreateButton(rc, this, nID, WS_CHILD | WS_VISIBLE)) {
        delete pButton;
        return nullptr;
    }
    pButton->SetImage(nNormal, nDown, nOver, 0);
    pButton->SetTranseparent(kKey, TRUE, TRUE);
    return pButton;
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hbrWhite = CreateSolidBrush(RGB(255, 255, 255));

    LoginFace().ShapeWindow(m_hWnd, kKey);
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    m_pCloseButton = MakeButton(IDC_DLG_CLOSE, kCloseRect, 1197, 1199, 1198);
    m_pOkButton = MakeButton(IDC_DLG_OK, kOkRect, 1206, 1208, 1207);
    m_pCancelButton = MakeButton(IDC_DLG_CANCEL, kCancelRect, 1209, 1211, 1210);

    for (const ControlPlace& place : kPlaces) {
        HWND hCtrl = ::GetDlgItem(m_hWnd, place.nID);
        if (hCtrl)
            ::MoveWindow(hCtrl, place.rc.left, place.rc.top, place.rc.right - place.rc.left,
                         place.rc.bottom - place.rc.top, FALSE);
    }

    // The base class has already filled the controls from the still empty members, so the stored
    // values need the second UpdateData below. Without a store the members stay as they were.
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (pSettings) {
        pSettings->Load();
        m_strId = pSettings->m_szId;
        m_strPassword = pSettings->m_szPassword;
        m_bSave = pSettings->m_bSaving != 0;
        m_bAutoLogin = pSettings->m_bAutoLogin != 0;
    }
    UpdateData(FALSE);

    if (m_pOkButton) {
        m_pOkButton->SetFocus();
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to its own first choice.
        return FALSE;
    }
    return TRUE;
}

// Every id of the mapped range other than IDC_DLG_OK cancels, the close button included.
void CLoginDlg::OnButton(UINT nID)
{
    if (nID == IDC_DLG_OK) {
        OnOK();
    } else {
        OnCancel();
    }
}

// An empty field leaves the dialog open with the focus on it, before anything is stored.
void CLoginDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    if (m_strId.IsEmpty()) {
        ShowMessageBox(kCaption, LOGIN_TEXT_NEED_ID);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_LOGIN_ID));
        return;
    }
    if (m_strPassword.IsEmpty()) {
        ShowMessageBox(kCaption, LOGIN_TEXT_NEED_PASSWORD);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_LOGIN_PASSWORD));
        return;
    }
    StoreChoices();
    ShowWindow(SW_HIDE);
    EndDialog(IDOK);
}

// Saving chosen: the id and the password are kept (the password protected
// by the store). Not chosen: what was saved before is removed, and with it
// the automatic login, which would otherwise go on using it.
void CLoginDlg::StoreChoices()
{
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (!pSettings) return;
    if (m_bSave) {
        CopyTextWhole(pSettings->m_szId, LAUNCHER_SETTINGS_TEXT_SIZE - 1, m_strId);
        CopyTextWhole(pSettings->m_szPassword, LAUNCHER_SETTINGS_TEXT_SIZE - 1, m_strPassword);
    } else {
        // Clears the whole buffers, not just the first character. The dialog's own members keep
        // the entry, so the caller can still log in once with it.
        SecureZeroMemory(pSettings->m_szId, sizeof(pSettings->m_szId));
        SecureZeroMemory(pSettings->m_szPassword, sizeof(pSettings->m_szPassword));
        m_bAutoLogin = FALSE;
    }
    pSettings->m_bSaving = m_bSave ? 1 : 0;
    pSettings->m_bAutoLogin = m_bAutoLogin ? 1 : 0;
    pSettings->Save();
}

void CLoginDlg::OnPaint()
{
    LoginFace().Paint(this);
}

// Pictures of the window (PrintWindow) get the same drawing.
LRESULT CLoginDlg::OnPrintClient(WPARAM wParam, LPARAM)
{
    LoginFace().Print(m_hWnd, (HDC)wParam);
    return 0;
}

// Every point of the dialog's own surface counts as title bar, so the window can be dragged
// anywhere outside its child controls.
LRESULT CLoginDlg::OnNcHitTestCaption(WPARAM, LPARAM)
{
    return HTCAPTION;
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (m_hbrWhite && pDC) {
        ::SetBkMode(pDC->m_hDC, TRANSPARENT);
        // The brush stays the dialog's property; the system only borrows it for painting.
        return m_hbrWhite;
    }
    return hbr;
}

// Each handle and pointer is cleared after release, so the destructor can follow DestroyWindow
// without freeing twice. A colour request arriving after this gets the base class's brush.
void CLoginDlg::FreeControls()
{
    if (m_hbrWhite) {
        DeleteObject(m_hbrWhite);
        m_hbrWhite = nullptr;
    }
    CHButtonEx** buttons[] = {&m_pCloseButton, &m_pOkButton, &m_pCancelButton};
    for (CHButtonEx** pp : buttons) {
        if (*pp) {
            (*pp)->DestroyWindow();
            delete *pp;
            *pp = nullptr;
        }
    }
}

BOOL CLoginDlg::DestroyWindow()
{
    FreeControls();
    return CDialog::DestroyWindow();
}
