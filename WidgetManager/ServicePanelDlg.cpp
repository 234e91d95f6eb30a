/*
 * Runs the service panel: it lays out one button per service, starts the service whose button is
 * clicked and handles the buttons' context menu. OnInitDialog creates the more button and the
 * service list, and RecalcLayout then passes the items through ComputeLayout and moves the windows
 * to the result. The bShown flag set there decides which services FillIconStrip offers. A click
 * reaches OnServiceCommand by control id, which picks the browser, the bridge library, the
 * installed program or the shell from the service's name. DestroyWindow saves and deletes the
 * list, so the list pointer is valid only between those two ends and is checked before use
 * elsewhere.
 */
#include "ServicePanelDlg.h"

#include "BrowserStarter.h"
#include "../Farhand/Farhand.h"
#include "HButtonEx.h"
#include "ImageResource.h"
#include "LauncherSettings.h"
#include "PopupMessageDlg.h"
#include "SkinIconStrip.h"
#include "SkinPopupMenu.h"
#include "SystemLookup.h"
#include "TellholdClient.h"

#include <shellapi.h>
#include <string.h>
#include <wininet.h>

#include <new>

namespace {

// Pixels along the bar: buttons start at 6, 56, 106 and so on, with a gap of 8 between them.
const int kButtonSize = 42;
const int kButtonPitch = 50;
const int kButtonStart = 6;

// Images of the more button and the panel.
const int kMoreLeft = 1109;
const int kMoreTop = 1115;
const int kStripBackground = 1001;
const int kPanelBackground = 1005;

const char kOfflineText[] = "네트워크 접속 후 사용해 주세요";
const char kDownloadText[] = "설치와 관련된 서비스는\n무료로 제공됩니다.\n다운로드 하시겠습니까?";
const char kLoadFailedText[] = "Farhand.dll의 로드를 실패하였습니다.";
const UINT kDownloadType = MB_YESNO | MB_ICONQUESTION;  // 0x24

// Default for m_pfnOnline. TRUE means that Windows reports a connection, not that a particular
// service can be reached.
BOOL RealOnlineCheck()
{
    DWORD dwFlags = 0;
    return InternetGetConnectedState(&dwFlags, 0);
}

int RealScreenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace

BEGIN_MESSAGE_MAP(CServicePanelDlg, CBarPanelDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZING, OnSizing)
    ON_WM_NCHITTEST()
    ON_COMMAND_RANGE(SERVICE_FIRST_ID, SERVICE_LAST_ID, OnServiceCommand)
    ON_COMMAND_RANGE(IDC_SERVICE_RUN, IDC_SERVICE_MORE, OnStripCommand)
    ON_MESSAGE(WM_SKINBUTTON_RCLICK, OnSkinButtonRClick)
END_MESSAGE_MAP()

CServicePanelDlg::CServicePanelDlg(IServicePanelHost* pHost, LPCSTR pszAppDir, CWnd* pParent)
    : CBarPanelDlg(IDD, pHost, pParent),
      m_pMoreButton(NULL),
      m_pBar(pHost),
      m_pServiceList(NULL),
      m_nHeight(66),
      m_nWidth(70),
      m_nMenuServiceID(-1),
      m_strAppDir(pszAppDir ? pszAppDir : ""),
      m_pfnOnline(RealOnlineCheck),
      m_pfnScreenHeight(RealScreenHeight)
{
    // The bridge library's name is appended directly to this folder, so it must end in a
    // backslash. An empty folder stays empty, which RunRemoteControl checks for.
    if (!m_strAppDir.IsEmpty() && m_strAppDir[m_strAppDir.GetLength() - 1] != '\\') m_strAppDir += '\\';
}

CServicePanelDlg::~CServicePanelDlg()
{
    // A virtual call from a destructor runs this class's own DestroyWindow, so the list is still
    // saved when the owner deletes the panel without closing it first.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CServicePanelDlg::CreatePanel(CWnd* pParent)
{
    // OnInitDialog runs inside this call, so on success the buttons are already made and laid out
    // when it returns.
    return CDialog::Create(IDD, pParent);
}

void CServicePanelDlg::DoDataExchange(CDataExchange* pDX)
{
    CHDialog::DoDataExchange(pDX);
}

BOOL CServicePanelDlg::OnInitDialog()
{
    CHDialog::OnInitDialog();

    m_pMoreButton = CreateMoreButton(IDC_SERVICE_MORE);

    m_pServiceList = CServiceList::GetInstance(this, SERVICE_FIRST_ID);
    // Only a missing settings list brings in the defaults. A stored count of 0 counts as loaded,
    // and the panel then starts empty.
    if (m_pServiceList && !m_pServiceList->LoadFromSettings()) AddDefaultServices();
    RecalcLayout();
    return TRUE;
}

// The caller must have checked m_pServiceList. Path and address are the same text for both
// services, so a click finds the address whichever of the two fields its route reads.
void CServicePanelDlg::AddDefaultServices()
{
    m_pServiceList->Add("Deskreach", LAUNCHER_DESKREACH_DOWNLOAD_URL, LAUNCHER_DESKREACH_DOWNLOAD_URL,
                        SERVICE_IMAGE_DESKREACH);
    m_pServiceList->Add("Slatewall", LAUNCHER_SLATEWALL_PATH, LAUNCHER_SLATEWALL_PATH, SERVICE_IMAGE_SLATEWALL);
}

// The list goes while the panel's window still exists, because its buttons are children of that
// window. Clearing the pointer keeps a second call from saving or deleting the list again.
BOOL CServicePanelDlg::DestroyWindow()
{
    DestroyButton(m_pMoreButton);
    if (m_pServiceList) {
        m_pServiceList->Save();
        delete m_pServiceList;
        m_pServiceList = NULL;
    }
    return CHDialog::DestroyWindow();
}

BOOL CServicePanelDlg::PreTranslateMessage(MSG* pMsg)
{
    // Presses and right clicks on the background belong to the bar, so the
    // bar can be dragged and its menu opened over the panel.
    if (ForwardMouseToHost(pMsg, FORWARD_PRESSES)) return TRUE;
    return CHDialog::PreTranslateMessage(pMsg);
}

// Without a check function the panel counts as online.
BOOL CServicePanelDlg::IsOnline() const
{
    return m_pfnOnline ? m_pfnOnline() : TRUE;
}

int CServicePanelDlg::ScreenHeightNow() const
{
    return m_pfnScreenHeight ? m_pfnScreenHeight() : RealScreenHeight();
}

// Pure arithmetic that touches no window, so it can be run with made-up items. Slots keep the
// order and number of the items, which lets RecalcLayout match the two by index.
void CServicePanelDlg::ComputeLayout(const RECT& rcClient, BOOL bHorizontal, int nMoreImage, int nScreenHeight,
                                     const std::vector<const SERVICE_ITEM*>& items, SERVICE_LAYOUT* pLayout)
{
    const int l = rcClient.left, t = rcClient.top, r = rcClient.right, b = rcClient.bottom;
    const int n = (int)items.size();
    int nRoom;
    if (bHorizontal) {
        SetRect(&pLayout->rcMore, r - nMoreImage - 3, t, r - 3, b);
        // Space for the more button is set aside only when the length is below 50 per item. Width
        // 140 with two items gives room 137, and the buttons end at 48 and 98, so both are placed.
        // With three items and a more image 20 wide the room is 117; the third would end at 148
        // and does not fit.
        nRoom = (r - l >= kButtonPitch * n) ? r - l - 3 : r - nMoreImage - l - 3;
    } else {
        SetRect(&pLayout->rcMore, l, b - nMoreImage - 3, r, b - 3);
        nRoom = (b - t >= kButtonPitch * n) ? b - t - 3 : b - t - nMoreImage - 3;
    }
    pLayout->bMoreShown = FALSE;
    pLayout->slots.assign(items.size(), SERVICE_SLOT());

    int k = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        SERVICE_SLOT& slot = pLayout->slots[i];
        SetRectEmpty(&slot.rc);
        const SERVICE_ITEM* pItem = items[i];
        // Checked before the button, so a kept-off item may have none; RecalcLayout allows for
        // that. A height of exactly 600 still shows the service.
        if (CServiceList::IsLowScreenHidden(pItem->szName) && nScreenHeight < SERVICE_LOW_SCREEN) {
            slot.state = SERVICE_SLOT::KEPT_OFF;
            continue;
        }
        if (pItem->pButton == NULL) {
            slot.state = SERVICE_SLOT::NO_BUTTON;
            continue;
        }
        const int nStart = kButtonStart + kButtonPitch * k;
        if (bHorizontal) {
            // Centred across the bar: a height of 66 leaves 12 above the button.
            const int y = (b - t - kButtonSize) / 2;
            SetRect(&slot.rc, nStart, y, nStart + kButtonSize, y + kButtonSize);
        } else {
            const int x = (r - l - kButtonSize) / 2;
            SetRect(&slot.rc, x, nStart, x + kButtonSize, nStart + kButtonSize);
        }
        // Positions only grow, so once a button does not fit, none after it does either. It still
        // gets its rectangle, because RecalcLayout moves it there hidden.
        if (nStart + kButtonSize <= nRoom) {
            slot.state = SERVICE_SLOT::PLACED;
        } else {
            slot.state = SERVICE_SLOT::NOT_FITTED;
            pLayout->bMoreShown = TRUE;
        }
        // Counts only items that take a position; kept-off items and those without a button are
        // skipped above and leave no gap.
        ++k;
    }
}

void CServicePanelDlg::RecalcLayout()
{
    // A size message can arrive before OnInitDialog has made the list.
    if (GetSafeHwnd() == NULL || m_pServiceList == NULL) return;
    const BOOL bHorizontal = HostHorizontal();
    const int nEdge = HostEdge(TRUE);
    // Added to each service's base image number, so the same button gets the look for the edge the
    // bar is on.
    const int nOffset = ImageOffsetForEdge(nEdge);

    ResetMoreButton(m_pMoreButton, nEdge);
    SIZE szMore = CImageResource::SizeOf(bHorizontal ? kMoreTop : kMoreLeft);

    std::vector<SERVICE_ITEM*> all;
    m_pServiceList->GetItems(&all);
    std::vector<const SERVICE_ITEM*> items(all.begin(), all.end());
    CRect rcClient;
    GetClientRect(&rcClient);
    SERVICE_LAYOUT layout;
    ComputeLayout(rcClient, bHorizontal, bHorizontal ? szMore.cx : szMore.cy, ScreenHeightNow(), items, &layout);

    // All moves are collected and applied together by EndDeferWindowPos; the extra one is for the
    // more button. DeferWindowPos may return a different handle, or NULL on failure, so the result
    // is stored each time and tested before the next use.
    HDWP hdwp = BeginDeferWindowPos((int)items.size() + 1);
    const UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    for (size_t i = 0; i < items.size(); ++i) {
        SERVICE_ITEM* pItem = all[i];
        const SERVICE_SLOT& slot = layout.slots[i];
        if (slot.state == SERVICE_SLOT::NO_BUTTON) continue;
        HWND hButton = pItem->pButton ? pItem->pButton->GetSafeHwnd() : NULL;
        if (slot.state == SERVICE_SLOT::KEPT_OFF) {
            pItem->bShown = TRUE;  // never offered by the more button either
            if (hButton && hdwp) hdwp = DeferWindowPos(hdwp, hButton, NULL, 0, 0, 0, 0, kFlags | SWP_HIDEWINDOW);
            continue;
        }
        const RECT& rc = slot.rc;
        if (slot.state == SERVICE_SLOT::PLACED) {
            SetButtonImages(pItem->pButton, pItem->nImageID + nOffset);
            pItem->bShown = TRUE;
            if (hdwp)
                hdwp = DeferWindowPos(hdwp, hButton, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                                      kFlags | SWP_SHOWWINDOW);
        } else {
            // Makes FillIconStrip offer the service in the more button's strip.
            pItem->bShown = FALSE;
            if (hdwp)
                hdwp = DeferWindowPos(hdwp, hButton, NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                                      kFlags | SWP_HIDEWINDOW);
        }
    }
    if (m_pMoreButton && m_pMoreButton->GetSafeHwnd() && hdwp) {
        const RECT& rc = layout.rcMore;
        hdwp = DeferWindowPos(hdwp, m_pMoreButton->GetSafeHwnd(), NULL, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, kFlags | (layout.bMoreShown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    if (hdwp) EndDeferWindowPos(hdwp);
}

BOOL CServicePanelDlg::OpenManageDialog()
{
    Invalidate();
    return FALSE;
}

void CServicePanelDlg::OnHostSettingChange()
{
    // Also when the screen grew back to 600 pixels or more, so the UCC
    // video service comes back without waiting for another layout.
    RecalcLayout();
}

// On a horizontal bar a window from 100 to 240 gives a zone from 96 to 244, with top and bottom
// unchanged.
RECT CServicePanelDlg::MenuZone(const RECT& rcWindow, BOOL bHorizontal)
{
    RECT rc = rcWindow;
    if (bHorizontal)
        InflateRect(&rc, 4, 0);
    else
        InflateRect(&rc, 0, 4);
    return rc;
}

BOOL CServicePanelDlg::IsInMenuZone(POINT ptScreen)
{
    if (GetSafeHwnd() == NULL) return FALSE;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    RECT rc = MenuZone(rcWindow, HostHorizontal());
    return PtInRect(&rc, ptScreen);
}

// The host is asked for the difference, which is negative when the panel shrinks. Stored 140 and
// requested 180 ask for 40; if 25 are granted the result is 165. A request of 50 on a horizontal
// bar is first raised to 70. Without a host nothing is granted and the stored length stays.
int CServicePanelDlg::SizingLength(int nRequested, int nStored, BOOL bHorizontal, IServicePanelHost* pHost)
{
    const int nMin = bHorizontal ? SERVICE_PANEL_MIN_WIDTH : SERVICE_PANEL_MIN_HEIGHT;
    if (nRequested < nMin) nRequested = nMin;
    int nGranted = pHost ? pHost->SplitPanelLengths(1, !bHorizontal, nRequested - nStored) : 0;
    return nStored + nGranted;
}

void CServicePanelDlg::OnPaint()
{
    PaintBackground(kPanelBackground + HostEdge(FALSE), 0);
}

void CServicePanelDlg::OnSize(UINT nType, int cx, int cy)
{
    CHDialog::OnSize(nType, cx, cy);
    TrackLength(cx, cy, SERVICE_PANEL_MIN_WIDTH, SERVICE_PANEL_MIN_HEIGHT, &m_nWidth, &m_nHeight);
    // The room along the bar has changed, so buttons may move into or out of the more strip.
    RecalcLayout();
}

LRESULT CServicePanelDlg::OnSizing(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = Default();
    RECT* pRect = (RECT*)lParam;
    (void)wParam;
    // The drag rectangle is changed in place: left and top stay, and only the end along the bar is
    // replaced. Returning TRUE tells Windows that the message was handled.
    if (pRect == NULL) return lResult;
    if (HostHorizontal())
        pRect->right = pRect->left + SizingLength(pRect->right - pRect->left, m_nWidth, TRUE, m_pBar);
    else
        pRect->bottom = pRect->top + SizingLength(pRect->bottom - pRect->top, m_nHeight, FALSE, m_pBar);
    return TRUE;
}

LRESULT CServicePanelDlg::OnNcHitTest(CPoint point)
{
    return PanelHitTest(point, 2);
}

void CServicePanelDlg::OnServiceCommand(UINT nID)
{
    SERVICE_ITEM* pItem = m_pServiceList ? m_pServiceList->FindById((int)nID) : NULL;
    // The command range covers all 101 ids, whether or not a service has them at the moment.
    if (pItem == NULL) return;
    if (!IsOnline()) {
        ShowMessageBox(LAUNCHER_CAPTION, kOfflineText, MB_ICONINFORMATION);
        return;
    }
    // Copies: a modal question below runs a message loop that may change the list.
    CString strName = pItem->szName;
    CString strPath = pItem->szPath;
    // The remote-control item's download address is its "url"; the path of
    // a loaded item is the agent's program, which no browser should open.
    CString strDownload = pItem->szUrl[0] ? pItem->szUrl : pItem->szPath;
    switch (CServiceList::GetLaunchRoute(strName)) {
    case SERVICE_ROUTE_BROWSER:
        OpenInBrowser(strPath);
        break;
    case SERVICE_ROUTE_REMOTE_CONTROL:
        RunRemoteControl(strDownload);
        break;
    case SERVICE_ROUTE_PERSONAL_WEB: {
        // The item's own texts are not used on this route. Both are looked up under the fixed
        // name, even if the item's name is longer, and an empty path makes RunPersonalWeb ask
        // about the download.
        CString strWebPath, strWebUrl;
        CLauncherSettings::LookupAppInfo("Homenook", strWebPath, strWebUrl);
        RunPersonalWeb(strWebPath, strWebUrl);
        break;
    }
    case SERVICE_ROUTE_SHELL:
        ShellExecuteA(m_hWnd, "open", strPath, NULL, NULL, SW_SHOW);
        break;
    }
}

CString CServicePanelDlg::BrowserCommandLine(LPCSTR pszBrowser, LPCSTR pszAddress)
{
    CString strLine;
    if (pszBrowser == NULL || pszAddress == NULL || pszAddress[0] == '\0') return strLine;
    // Read as unsigned, because bytes from 0x80 up, such as those of Korean text, would be
    // negative as signed char and be refused as control characters.
    for (const unsigned char* p = (const unsigned char*)pszAddress; *p; ++p) {
        if (*p < 0x20 || *p == 0x7F || *p == '"') return strLine;
    }
    // Backslashes before the closing quote are doubled, so the quote still
    // ends the argument.
    CString strAddress = pszAddress;
    int nTrailing = 0;
    // Only the run at the very end is counted, since the Windows argument rules treat backslashes
    // specially just before a quote. An address ending in one backslash gets a second; backslashes
    // further in stay single.
    for (int i = strAddress.GetLength() - 1; i >= 0 && strAddress[i] == '\\'; --i) ++nTrailing;
    for (int i = 0; i < nTrailing; ++i) strAddress += '\\';
    strLine.Format("\"%s\" \"%s\"", pszBrowser, (LPCSTR)strAddress);
    return strLine;
}

BOOL CServicePanelDlg::OpenInBrowser(LPCSTR pszAddress)
{
    const char* pszBrowser = FindInternetExplorer();
    if (pszBrowser == NULL) return FALSE;
    CString strBrowser = pszBrowser;
    CString strLine = BrowserCommandLine(strBrowser, pszAddress);
    // An empty line means that BrowserCommandLine refused the address. The log entry says so
    // without quoting the address.
    if (strLine.IsEmpty()) {
        CTellholdClient::Log("OpenInBrowser", __FILE__, __LINE__, "refused", "address refused", 0);
        return FALSE;
    }
    return CBrowserStarter::Run(strBrowser, strLine);
}

BOOL CServicePanelDlg::AskForDownload() const
{
    return ShowMessageBox(LAUNCHER_CAPTION, kDownloadText, kDownloadType) == IDOK;
}

void CServicePanelDlg::RunRemoteControl(LPCSTR pszAddress)
{
    CString strAddress = pszAddress ? pszAddress : "";
    // By full path: a library of that name elsewhere on the search path
    // must never be the one that runs.
    CString strLibrary = m_strAppDir + SERVICE_BRIDGE_LIBRARY;
    // With no folder the bare file name would be searched for along the library path, so this
    // counts as a failed load.
    HMODULE hBridge = m_strAppDir.IsEmpty() ? NULL : LoadLibraryA(strLibrary);
    if (hBridge == NULL) {
        AfxMessageBox(kLoadFailedText);
        return;
    }
    PFN_EXECUTEDESKREACH pfnExecute = (PFN_EXECUTEDESKREACH)GetProcAddress(hBridge, "ExecuteDeskreach");
    // A library without this function counts as started, so neither the download question nor a
    // log entry follows.
    int nResult = pfnExecute ? pfnExecute() : DESKREACH_STARTED;
    // Released before the question below, so the library is not held while the message box is
    // open; pfnExecute must not be called after this.
    FreeLibrary(hBridge);
    if (nResult == DESKREACH_NOT_INSTALLED) {
        if (AskForDownload()) OpenInBrowser(strAddress);
    } else if (nResult == DESKREACH_START_FAILED) {
        CTellholdClient::Log("RunRemoteControl", __FILE__, __LINE__, "ExecuteDeskreach", "agent did not start",
                             nResult);
    }
}

void CServicePanelDlg::RunPersonalWeb(LPCSTR pszPath, LPCSTR pszAddress)
{
    // Copied before any message box opens; an empty or NULL address is replaced by the built-in
    // one.
    CString strAddress = (pszAddress && pszAddress[0]) ? pszAddress : LAUNCHER_HOMENOOK_URL;
    if (pszPath == NULL || pszPath[0] == '\0') {
        if (AskForDownload()) OpenInBrowser(strAddress);
        return;
    }
    HINSTANCE hResult = ShellExecuteA(m_hWnd, "open", pszPath, NULL, NULL, SW_SHOW);
    // ShellExecute reports success with a value above 32, so the question appears only when the
    // program could not be started.
    if ((INT_PTR)hResult <= 32 && AskForDownload()) OpenInBrowser(strAddress);
}

void CServicePanelDlg::FillIconStrip(CSkinIconStrip* pStrip)
{
    if (pStrip == NULL || m_pServiceList == NULL) return;
    const int nOffset = ImageOffsetForEdge(HostEdge(TRUE));
    std::vector<SERVICE_ITEM*> items;
    m_pServiceList->GetItems(&items);
    for (SERVICE_ITEM* p : items) {
        // bShown comes from the last RecalcLayout and is also TRUE for a service kept off a low
        // screen. An item with id 0 has no command that a click on its icon could send.
        if (p->bShown || p->nControlID == 0) continue;
        AddStripIcon(pStrip, p->nControlID, p->szName, p->nImageID + nOffset);
    }
}

void CServicePanelDlg::OpenMoreStrip()
{
    OpenIconStrip(kStripBackground + HostEdge(FALSE), 0, 4);
}

void CServicePanelDlg::OnStripCommand(UINT nID)
{
    // The menu command carries only its own id, so the service is found through the id that
    // OnSkinButtonRClick stored. It can be NULL if the service has gone since.
    SERVICE_ITEM* pItem = m_pServiceList ? m_pServiceList->FindById(m_nMenuServiceID) : NULL;
    switch (nID) {
    case IDC_SERVICE_RUN:
        // Posted, so OnServiceCommand runs after this handler has returned and takes the same path
        // as a click on the button.
        if (pItem) PostMessage(WM_COMMAND, (WPARAM)pItem->nControlID, 0);
        SetFocus();
        break;
    case IDC_SERVICE_REMOVE:
        // Deletes the item and its button, so pItem must not be used after this. The new layout
        // closes the gap and may bring a button back from the more strip.
        if (m_pServiceList) m_pServiceList->RemoveById(m_nMenuServiceID);
        RecalcLayout();
        SetFocus();
        PostToHost(IDM_LAUNCHER_REFRESH);
        break;
    case IDC_SERVICE_MORE:
        OpenMoreStrip();
        break;
    default:
        break;
    }
}

LRESULT CServicePanelDlg::OnSkinButtonRClick(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    const int nId = (int)wParam;
    // The more button stands for no service and has no context menu.
    if (nId == IDC_SERVICE_MORE) return 0;
    CSkinPopupMenu* pMenu = NewContextMenu();
    if (pMenu == NULL) return 0;
    m_nMenuServiceID = nId;
    SERVICE_ITEM* pItem = m_pServiceList ? m_pServiceList->FindById(nId) : NULL;
    // An id that is not in the list adds no run or remove entry, but the menu still opens.
    if (pItem) {
        CString strText;
        strText.Format("%s 실행하기", pItem->szName);
        pMenu->AddItem(IDC_SERVICE_RUN, strText, FALSE, FALSE, TRUE, 0);
        strText.Format("%s 제거하기", pItem->szName);
        pMenu->AddItem(IDC_SERVICE_REMOVE, strText, FALSE, FALSE, TRUE, 0);
    }
    OpenContextMenu(pMenu, 150);
    return 0;
}
