/*
 * Runs the bar's widget strip: it lays out one button per listed widget, starts or activates
 * widgets on a click, and offers a context menu and an overflow strip for the rest. OnInitDialog
 * makes the fixed buttons, then the list, then the first layout; each resize lays out again.
 * RecalcLayout gathers the live state, ComputeLayout does the arithmetic, and the resulting bShown
 * flags decide what the overflow menu and icon strip list. Clicks and menu choices arrive as
 * WM_COMMAND, and work that belongs to the bar is passed on to the host. The start flags are
 * reference counted because a start can outlive the strip.
 */
#include "WidgetLauncherDlg.h"

#include "HButtonEx.h"
#include "ImageResource.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "SkinIconStrip.h"
#include "SkinPopupMenu.h"
#include "TellholdClient.h"
#include "WidgetManager.h"
#include "WidgetSummarry.h"

#include <new>

namespace {

// A 42 pixel button leaves a gap of 8 to the next one at the horizontal pitch and of 6 at the
// vertical pitch.
const int kButtonSize = 42;
const int kPitchAlong = 50;  // horizontal pitch, and the room test of both
const int kPitchDown = 48;   // vertical pitch
const int kButtonStart = 9;
const int kEdgeGap = 4;
const int kMenuWidth = 200;

// First images of the strip buttons by edge (left, top, right, bottom).
const int kMoreImages[] = {1109, 1115, 1112, 1118};
// Each number begins a run of three pictures, which SetStripImages takes as n, n+1 and n+2: 1121
// to 1123 for the left edge, 1127 to 1129 for the top.
const int kShowImages[] = {1121, 1127, 1124, 1130};
const int kHideImages[] = {1133, 1139, 1136, 1142};
const int kStripBackground = 1005;
const int kStripOverlay = 1013;

const char kShowTip[] = "위젯 전체보기";
const char kHideTip[] = "위젯 숨기기";

// The table column of an edge nibble; -1 floating (images stay as they are).
int EdgeColumn(int nEdge)
{
    // The columns follow the order of the image tables, so a change of order there has to be made
    // here too.
    switch (nEdge) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return -1;
    }
}

void SetStripImages(CHButtonEx* pButton, int nFirst)
{
    if (pButton == NULL || pButton->GetSafeHwnd() == NULL) return;
    pButton->SetImage(nFirst, nFirst + 1, nFirst + 2, 0, 1);
    // The pictures' rounded corners are magenta, like the widget buttons'.
    pButton->SetTranseparent(RGB(255, 0, 255), TRUE, TRUE);
}

RECT MakeRect(int x, int y, int cx, int cy)
{
    RECT rc = {x, y, x + cx, y + cy};
    return rc;
}

}  // namespace

// The second command range carries both the context menu's entries and the strip's own More, Show
// and Hide buttons, so all these ids must lie between IDC_WIDGET_RUN and IDC_WIDGET_HIDE to reach
// OnStripMenuCommand.
BEGIN_MESSAGE_MAP(CWidgetLauncherDlg, CBarPanelDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZING, OnSizing)
    ON_WM_NCHITTEST()
    ON_COMMAND_RANGE(WIDGET_BUTTON_FIRST_ID, WIDGET_BUTTON_LAST_ID, OnWidgetButton)
    ON_COMMAND_RANGE(IDC_WIDGET_RUN, IDC_WIDGET_HIDE, OnStripMenuCommand)
    ON_MESSAGE(WM_SKINBUTTON_RCLICK, OnSkinButtonRClick)
END_MESSAGE_MAP()

CWidgetLauncherDlg::CWidgetLauncherDlg(IWidgetStripHost* pHost, const CWidgetStarter& starter, CWnd* pParent)
    : CBarPanelDlg(IDD, pHost, pParent),
      m_pStartFlags(CWidgetStartFlags::Create()),
      m_pIconStrip(NULL),
      m_pBar(pHost),
      m_pButtonList(NULL),
      m_pMoreButton(NULL),
      m_pShowButton(NULL),
      m_pHideButton(NULL),
      m_nMenuWidgetID(-1),
      m_nHeight(WIDGET_STRIP_MIN_HEIGHT),
      m_nWidth(WIDGET_STRIP_MIN_WIDTH),
      m_starter(starter)
{
}

CWidgetLauncherDlg::~CWidgetLauncherDlg()
{
    // The window has to go while this class is still whole: its DestroyWindow override saves the
    // list and frees the buttons, and a base destructor could no longer reach it.
    if (GetSafeHwnd()) DestroyWindow();
    if (m_pStartFlags) {
        // A start still waiting for its login must not touch this strip.
        m_pStartFlags->OwnerGone();
        // This gives up the strip's own reference. A start still in progress holds another, so it
        // can go on reading the flags.
        m_pStartFlags->Release();
        m_pStartFlags = NULL;
    }
}

BOOL CWidgetLauncherDlg::CreateStrip(CWnd* pParent)
{
    return CDialog::Create(IDD, pParent);
}

// Makes one fixed button with an empty rectangle, which RecalcLayout later fills in. Returns NULL
// when the object or its window cannot be made; the layout skips such a button.
CHButtonEx* CWidgetLauncherDlg::MakeStripButton(UINT nID, int nImage, LPCSTR pszTip)
{
    CHButtonEx* pButton = new (std::nothrow) CHButtonEx();
    if (pButton == NULL) return NULL;
    if (!pButton->CreateButton(CRect(0, 0, 0, 0), this, nID, WS_CHILD | WS_VISIBLE)) {
        delete pButton;
        return NULL;
    }
    SetStripImages(pButton, nImage);
    if (pszTip) pButton->SetToolTip(pszTip);
    return pButton;
}

BOOL CWidgetLauncherDlg::OnInitDialog()
{
    CHDialog::OnInitDialog();

    // The left edge's pictures serve as a start; RecalcLayout swaps them once the bar is docked at
    // another edge, and a floating bar keeps them.
    m_pMoreButton = MakeStripButton(IDC_WIDGET_MORE, kMoreImages[0], NULL);
    if (m_pMoreButton) m_pMoreButton->ShowWindow(SW_HIDE);
    m_pShowButton = MakeStripButton(IDC_WIDGET_SHOW, kShowImages[0], kShowTip);
    m_pHideButton = MakeStripButton(IDC_WIDGET_HIDE, kHideImages[0], kHideTip);

    m_pButtonList = CWidgetButtonList::GetInstance(this, WIDGET_BUTTON_FIRST_ID);
    if (m_pButtonList) {
        // Set before loading, because Add asks the registry for the running count as each item
        // comes in.
        m_pButtonList->SetRegistry(m_pBar ? m_pBar->GetWidgetRegistry() : NULL);
        // The table's widgets are the default for a first run. A stored but empty list returns
        // TRUE and stays empty.
        if (!m_pButtonList->LoadFromSettings()) AddTableWidgets();
    }
    RecalcLayout();
    return TRUE;
}

void CWidgetLauncherDlg::AddTableWidgets()
{
    const int n = CWidgetSummarry::GetWidgetCount();
    for (int i = 0; i < n; ++i) m_pButtonList->Add(CWidgetSummarry::GetWidgetName(i), CWidgetSummarry::GetWidgetID(i));
}

BOOL CWidgetLauncherDlg::DestroyWindow()
{
    // Only the list this strip made: another strip's list is not ours.
    if (m_pButtonList && m_pButtonList->m_pParent == this) delete m_pButtonList;
    // With the pointer cleared, a late size message makes RecalcLayout return at once, and a
    // second call of this method does not delete the list again.
    m_pButtonList = NULL;
    DestroyButton(m_pMoreButton);
    DestroyButton(m_pShowButton);
    DestroyButton(m_pHideButton);
    m_pIconStrip = NULL;
    return CHDialog::DestroyWindow();
}

BOOL CWidgetLauncherDlg::PreTranslateMessage(MSG* pMsg)
{
    // Presses, right clicks and moves on the background belong to the bar,
    // so the bar can be dragged and its menu opened over the strip.
    if (ForwardMouseToHost(pMsg, FORWARD_MOVES)) return TRUE;
    return CHDialog::PreTranslateMessage(pMsg);
}

// Pure arithmetic on a client rectangle that starts at 0,0, with no window touched. Example for a
// horizontal strip 400 wide, with Show and More both 20 wide: the room is 400 - 24 = 376. Seven
// buttons need 350, and the last ends at 9 + 300 + 42 = 351, so all fit. Eight need 400, so More
// takes 20 and the room falls to 356; the eighth would end at 401 and is left out.
void CWidgetLauncherDlg::ComputeLayout(const RECT& rcClient, BOOL bHorizontal, SIZE szShow, int nMoreImage,
                                       const std::vector<BOOL>& hasButton, WIDGET_STRIP_LAYOUT* pLayout)
{
    const int l = rcClient.left, t = rcClient.top, r = rcClient.right, b = rcClient.bottom;
    const int w = szShow.cx, h = szShow.cy;
    const int nNeeded = kPitchAlong * (int)hasButton.size();
    int nRoom;
    if (bHorizontal) {
        // On a horizontal strip Show and Hide are stacked at the right end, Show on top; on a
        // vertical one they stand side by side at the bottom. More lies just before them.
        pLayout->rcShow = MakeRect(r - (w + kEdgeGap), t, w, h);
        pLayout->rcHide = MakeRect(r - (w + kEdgeGap), b - h, w, h);
        pLayout->rcMore = MakeRect(r - nMoreImage - (w + kEdgeGap), t, nMoreImage, b - t);
        nRoom = r - (w + kEdgeGap) - l;
        // Room for More is given up just when the buttons are too many, so a strip that holds them
        // all loses no space to it.
        if (nRoom < nNeeded) nRoom -= nMoreImage;
    } else {
        pLayout->rcShow = MakeRect(l, b - (h + kEdgeGap), w, h);
        pLayout->rcHide = MakeRect(r - w, b - (h + kEdgeGap), w, h);
        pLayout->rcMore = MakeRect(l, b - (h + kEdgeGap) - nMoreImage, r - l, nMoreImage);
        nRoom = b - (h + kEdgeGap) - t;
        if (nRoom < nNeeded) nRoom -= nMoreImage;
    }
    pLayout->bMoreShown = FALSE;
    pLayout->slots.assign(hasButton.size(), WIDGET_SLOT());

    int k = 0;
    for (size_t i = 0; i < hasButton.size(); ++i) {
        WIDGET_SLOT& slot = pLayout->slots[i];
        SetRectEmpty(&slot.rc);
        if (!hasButton[i]) {
            slot.state = WIDGET_SLOT::NO_BUTTON;
            // Skipping the step of k lets the next real button take this place, so no hole is left
            // in the row.
            continue;
        }
        int nFar;
        if (bHorizontal) {
            const int x = kButtonStart + kPitchAlong * k;
            slot.rc = MakeRect(x, (b - t - kButtonSize) / 2, kButtonSize, kButtonSize);
            nFar = x + kButtonSize;
        } else {
            const int y = kButtonStart + kPitchDown * k;
            slot.rc = MakeRect((r - l - kButtonSize) / 2, y, kButtonSize, kButtonSize);
            nFar = y + kButtonSize;
        }
        if (nFar <= nRoom) {
            slot.state = WIDGET_SLOT::PLACED;
        } else {
            slot.state = WIDGET_SLOT::NOT_FITTED;
            SetRectEmpty(&slot.rc);
            pLayout->bMoreShown = TRUE;
        }
        // k moves on for a button that did not fit as well. Those after it then lie further out
        // and fail too, which keeps the shown buttons an unbroken run from the start of the list.
        ++k;
    }
}

void CWidgetLauncherDlg::RecalcLayout()
{
    // Size messages can arrive while the dialog is being created, before OnInitDialog has made the
    // list.
    if (GetSafeHwnd() == NULL || m_pButtonList == NULL) return;
    const BOOL bHorizontal = HostHorizontal();
    const int nEdge = HostEdge(TRUE);
    const int nColumn = EdgeColumn(nEdge);
    const int nOffset = ImageOffsetForEdge(nEdge);

    if (m_pMoreButton) m_pMoreButton->ShowWindow(SW_HIDE);
    // A floating bar has no column, so the buttons keep the pictures of the edge they were last
    // set for.
    if (nColumn >= 0) {
        SetStripImages(m_pMoreButton, kMoreImages[nColumn]);
        SetStripImages(m_pShowButton, kShowImages[nColumn]);
        SetStripImages(m_pHideButton, kHideImages[nColumn]);
    }
    // The size is measured on the top picture for a horizontal strip and on the left one for a
    // vertical strip, whatever the actual edge.
    const SIZE szShow = CImageResource::SizeOf(bHorizontal ? kShowImages[1] : kShowImages[0]);
    const SIZE szMore = CImageResource::SizeOf(bHorizontal ? kMoreImages[1] : kMoreImages[0]);

    std::vector<WIDGET_BUTTON_ITEM*> items;
    m_pButtonList->GetItems(&items);
    // Built in the order of items, so that layout.slots[i] belongs to items[i] below.
    std::vector<BOOL> hasButton;
    for (WIDGET_BUTTON_ITEM* p : items) hasButton.push_back(p->pButton && p->pButton->GetSafeHwnd());
    CRect rcClient;
    GetClientRect(&rcClient);
    WIDGET_STRIP_LAYOUT layout;
    ComputeLayout(rcClient, bHorizontal, szShow, bHorizontal ? szMore.cx : szMore.cy, hasButton, &layout);

    // Collects the moves so that the buttons change place together; the 3 are Show, Hide and More.
    // DeferWindowPos may return a different handle, so it is taken over after each call. NULL
    // means failure: nothing more is added and EndDeferWindowPos is not called.
    HDWP hdwp = BeginDeferWindowPos((int)items.size() + 3);
    const UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    for (size_t i = 0; i < items.size() && hdwp; ++i) {
        WIDGET_BUTTON_ITEM* pItem = items[i];
        const WIDGET_SLOT& slot = layout.slots[i];
        if (slot.state == WIDGET_SLOT::NO_BUTTON) continue;
        const RECT& rc = slot.rc;
        if (slot.state == WIDGET_SLOT::PLACED) {
            SetButtonImages(pItem->pButton, pItem->nImageID + nOffset);
            pItem->bShown = TRUE;
            hdwp = DeferWindowPos(hdwp, pItem->pButton->GetSafeHwnd(), NULL, rc.left, rc.top, rc.right - rc.left,
                                  rc.bottom - rc.top, kFlags | SWP_SHOWWINDOW);
        } else {
            // This flag puts the widget into the overflow menu and icon strip, where it can still
            // be reached.
            pItem->bShown = FALSE;
            hdwp = DeferWindowPos(hdwp, pItem->pButton->GetSafeHwnd(), NULL, 0, 0, 0, 0, kFlags | SWP_HIDEWINDOW);
        }
    }
    struct Placed {
        CHButtonEx* pButton;
        const RECT* pRect;
        UINT uShow;
    };
    // A flag of 0 leaves a button's visibility as it is; More alone is shown or hidden by the
    // layout.
    const Placed strip[] = {
        {m_pShowButton, &layout.rcShow, 0},
        {m_pHideButton, &layout.rcHide, 0},
        {m_pMoreButton, &layout.rcMore, layout.bMoreShown ? (UINT)SWP_SHOWWINDOW : (UINT)SWP_HIDEWINDOW},
    };
    for (const Placed& p : strip) {
        if (!hdwp || !p.pButton || !p.pButton->GetSafeHwnd()) continue;
        const RECT& rc = *p.pRect;
        hdwp = DeferWindowPos(hdwp, p.pButton->GetSafeHwnd(), NULL, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, kFlags | p.uShow);
    }
    if (hdwp) EndDeferWindowPos(hdwp);
}

void CWidgetLauncherDlg::OnPaint()
{
    const int i = HostEdge(FALSE);
    PaintBackground(kStripBackground + i, kStripOverlay + i);
}

LRESULT CWidgetLauncherDlg::OnNcHitTest(CPoint point)
{
    return PanelHitTest(point, 3);
}

void CWidgetLauncherDlg::OnSize(UINT nType, int cx, int cy)
{
    CHDialog::OnSize(nType, cx, cy);
    // The lengths kept here are the stored ones that OnSizing measures growth against.
    TrackLength(cx, cy, WIDGET_STRIP_MIN_WIDTH, WIDGET_STRIP_MIN_HEIGHT, &m_nWidth, &m_nHeight);
    RecalcLayout();
}

// Limits a drag to what the bar can give. With a stored length of 300, a minimum below 280 and a
// request of 340, the host is asked for 40; if it grants 25 the result is 325, and if it grants
// nothing, or there is no host, 300. A request of 280 is a shrink and passes without asking.
int CWidgetLauncherDlg::SizingLength(int nRequested, int nStored, BOOL bHorizontal, IWidgetStripHost* pHost)
{
    const int nMin = bHorizontal ? WIDGET_STRIP_MIN_WIDTH : WIDGET_STRIP_MIN_HEIGHT;
    if (nRequested < nMin) nRequested = nMin;
    const int nGrowth = nRequested - nStored;
    if (nGrowth <= 0) return nRequested;
    const int nGranted = pHost ? pHost->SplitPanelLengths(2, !bHorizontal, nGrowth) : 0;
    return nStored + (nGranted > 0 ? nGranted : 0);
}

LRESULT CWidgetLauncherDlg::OnSizing(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    // The system reads this rectangle back after the message, so changing it limits the drag. The
    // left or top side stays put and the far side is moved.
    RECT* pRect = (RECT*)lParam;
    if (pRect) {
        if (HostHorizontal())
            pRect->right = pRect->left + SizingLength(pRect->right - pRect->left, m_nWidth, TRUE, m_pBar);
        else
            pRect->bottom = pRect->top + SizingLength(pRect->bottom - pRect->top, m_nHeight, FALSE, m_pBar);
    }
    Default();
    return TRUE;
}

BOOL CWidgetLauncherDlg::IsStarting() const
{
    return m_pStartFlags ? m_pStartFlags->m_bStarting : FALSE;
}

BOOL CWidgetLauncherDlg::IsLoginWaiting() const
{
    return m_pStartFlags ? m_pStartFlags->m_bLoginWaiting : FALSE;
}

void CWidgetLauncherDlg::SetStripStarting(BOOL bStarting)
{
    if (m_pStartFlags) m_pStartFlags->m_bStarting = bStarting;
}

// Starts the widget when none of its instances runs and no start is under way; otherwise brings
// the running ones forward. An id that is no longer listed clears the starting flag and does
// nothing else.
void CWidgetLauncherDlg::OnWidgetButton(UINT nID)
{
    WIDGET_BUTTON_ITEM* pItem = m_pButtonList ? m_pButtonList->FindById((int)nID) : NULL;
    if (pItem == NULL || m_pStartFlags == NULL) {
        SetStripStarting(FALSE);
        return;
    }
    if (pItem->nRunning == 0 && !m_pStartFlags->m_bStarting) {
        // Set before the call, so that a second click handled in the nested loop does not start
        // the widget again.
        m_pStartFlags->m_bStarting = TRUE;
        // The start may wait for a login in a nested loop, during which this
        // strip may go: only the flags, held here, are looked at afterwards.
        CWidgetStartFlags* pFlags = m_pStartFlags;
        pFlags->AddRef();
        m_starter.ExcuteWidget(pFlags, pItem->szName, pItem->szWidgetID, pItem->bNeedLogin, GetPortalUserId());
        // Read before Release, which may free the flags. When the strip has gone, no member may be
        // touched after this point, hence the early return.
        const BOOL bAlive = pFlags->IsOwnerAlive();
        pFlags->Release();
        if (!bAlive) return;
    } else {
        CWidgetManager* pRegistry = m_pBar ? m_pBar->GetWidgetRegistry() : NULL;
        if (pRegistry) pRegistry->ActivateByName(pItem->szName, TRUE);
    }
    // The new or activated widget has to come in front of the veil again; the bar does that when
    // it gets this command.
    if (m_pBar && m_pBar->IsBackdropShown()) PostToHost(IDM_LAUNCHER_BACKDROP);
}

// Takes a report that a widget started (nKind 1) or ended (any other value) and keeps its running
// count, which stops at 0. Returns the new count, or -1 for a name not on the strip.
int CWidgetLauncherDlg::SetPerchboxInfo(int nKind, LPCSTR pszName)
{
    WIDGET_BUTTON_ITEM* pItem = m_pButtonList ? m_pButtonList->FindByName(pszName) : NULL;
    CTellholdClient::Log("SetPerchboxInfo", __FILE__, __LINE__, pszName ? pszName : "",
                         nKind == 1 ? "started" : "ended", pItem ? pItem->nRunning : -1);
    if (pItem == NULL) return -1;
    if (nKind == 1)
        ++pItem->nRunning;
    else if (pItem->nRunning > 0)
        --pItem->nRunning;
    SetStripStarting(FALSE);
    if (pItem->pButton && pItem->pButton->GetSafeHwnd()) {
        CString strText;
        // The count shows in the button's text: a widget named Clock with two instances reads
        // Clock(2).
        strText.Format("%s(%d)", pItem->szName, pItem->nRunning);
        pItem->pButton->SetWindowText(strText);
    }
    return pItem->nRunning;
}

// Lists the widgets in strip order, or with bAll FALSE just those the last layout did not place.
// Each entry carries the button's own command id, so choosing it acts like a click on the button.
void CWidgetLauncherDlg::BuildWidgetMenu(CMenu* pMenu, BOOL bAll)
{
    if (pMenu == NULL || m_pButtonList == NULL) return;
    std::vector<WIDGET_BUTTON_ITEM*> items;
    m_pButtonList->GetItems(&items);
    UINT nPos = 0;
    for (WIDGET_BUTTON_ITEM* p : items) {
        if (!bAll && p->bShown) continue;
        pMenu->InsertMenu(nPos++, MF_BYPOSITION | MF_STRING, (UINT_PTR)p->nControlID, p->szName);
    }
}

void CWidgetLauncherDlg::FillIconStrip(CSkinIconStrip* pStrip, BOOL bAll)
{
    if (pStrip == NULL || m_pButtonList == NULL) return;
    // Overflow icons use the same edge offset as the buttons, so both show the same look of a
    // widget.
    const int nOffset = ImageOffsetForEdge(HostEdge(TRUE));
    std::vector<WIDGET_BUTTON_ITEM*> items;
    m_pButtonList->GetItems(&items);
    for (WIDGET_BUTTON_ITEM* p : items) {
        if (!bAll && p->bShown) continue;
        AddStripIcon(pStrip, p->nControlID, p->szName, p->nImageID + nOffset);
    }
}

BOOL CWidgetLauncherDlg::OpenManageDialog()
{
    Invalidate();
    return FALSE;
}

int CWidgetLauncherDlg::GetButtonIdByName(LPCSTR pszName) const
{
    // -1 means there is no list; 0 means the name is not listed or its item has no button.
    return m_pButtonList ? m_pButtonList->GetIdByName(pszName) : -1;
}

// Finds the widget button under a screen point. *pnId is written on a hit and left alone
// otherwise, so a caller's preset value survives a miss.
CHButtonEx* CWidgetLauncherDlg::HitTestButton(int x, int y, int* pnId) const
{
    if (m_pButtonList == NULL) return NULL;
    const POINT pt = {x, y};
    std::vector<WIDGET_BUTTON_ITEM*> items;
    m_pButtonList->GetItems(&items);
    for (WIDGET_BUTTON_ITEM* p : items) {
        HWND hButton = p->pButton ? p->pButton->GetSafeHwnd() : NULL;
        // Buttons that did not fit are hidden and must not catch clicks.
        if (hButton == NULL || !::IsWindowVisible(hButton)) continue;
        RECT rc;
        ::GetWindowRect(hButton, &rc);
        if (!PtInRect(&rc, pt)) continue;
        if (pnId) *pnId = p->nControlID;
        return p->pButton;
    }
    return NULL;
}

BOOL CWidgetLauncherDlg::IsInMenuZone(POINT ptScreen)
{
    if (GetSafeHwnd() == NULL) return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    return rc.PtInRect(ptScreen);
}

// Builds the run, remove and close entries. The close entry depends on the count: with 0 running
// it is disabled, with 1 it closes that one, and from 2 on its text speaks of closing the group.
void CWidgetLauncherDlg::MenuEntries(const WIDGET_BUTTON_ITEM& item, std::vector<MENU_ENTRY>* pEntries)
{
    pEntries->clear();
    MENU_ENTRY entry;
    entry.nID = IDC_WIDGET_RUN;
    entry.strText.Format("%s 실행하기", item.szName);
    entry.bEnabled = TRUE;
    pEntries->push_back(entry);
    entry.nID = IDC_WIDGET_REMOVE;
    entry.strText.Format("%s 제거하기", item.szName);
    // The entry is reused, so bEnabled is still TRUE from the run entry.
    pEntries->push_back(entry);
    entry.nID = IDC_WIDGET_CLOSE;
    if (item.nRunning < 2) {
        entry.strText.Format("%s 종료하기", item.szName);
        entry.bEnabled = item.nRunning == 1;
    } else {
        entry.strText.Format("%s 그룹 종료하기", item.szName);
        entry.bEnabled = TRUE;
    }
    pEntries->push_back(entry);
}

LRESULT CWidgetLauncherDlg::OnSkinButtonRClick(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    const int nId = (int)wParam;
    if (nId == IDC_WIDGET_MORE) return 0;
    CSkinPopupMenu* pMenu = NewContextMenu();
    if (pMenu == NULL) return 0;
    // The menu's commands carry just their own ids, so the widget they are meant for is remembered
    // here for OnStripMenuCommand.
    m_nMenuWidgetID = nId;
    WIDGET_BUTTON_ITEM* pItem = m_pButtonList ? m_pButtonList->FindById(nId) : NULL;
    if (pItem) {
        std::vector<MENU_ENTRY> entries;
        MenuEntries(*pItem, &entries);
        for (const MENU_ENTRY& e : entries) pMenu->AddItem(e.nID, e.strText, FALSE, FALSE, e.bEnabled, 0);
    }
    OpenContextMenu(pMenu, kMenuWidth);
    return 0;
}

void CWidgetLauncherDlg::OpenMoreStrip()
{
    CSkinIconStrip* pStrip = OpenIconStrip(kStripBackground + HostEdge(FALSE), 4, 4);
    // When no new strip opens, the earlier pointer is kept.
    if (pStrip) m_pIconStrip = pStrip;
}

void CWidgetLauncherDlg::OnStripMenuCommand(UINT nID)
{
    // Looked up again by id, since the item may have been removed while the menu was open; pItem
    // is then NULL and running or closing does nothing.
    WIDGET_BUTTON_ITEM* pItem = m_pButtonList ? m_pButtonList->FindById(m_nMenuWidgetID) : NULL;
    switch (nID) {
    case IDC_WIDGET_RUN:
        // Posting the button's own command sends the choice through OnWidgetButton, with the same
        // start and activate rules as a click.
        if (pItem) PostMessage(WM_COMMAND, (WPARAM)pItem->nControlID, 0);
        SetFocus();
        break;
    case IDC_WIDGET_REMOVE:
        // This frees the item pItem points to, so it must not be used afterwards. The new layout
        // closes the gap, and the bar is then told to refresh.
        if (m_pButtonList) m_pButtonList->RemoveById(m_nMenuWidgetID);
        RecalcLayout();
        SetFocus();
        PostToHost(IDM_LAUNCHER_REFRESH);
        break;
    case IDC_WIDGET_CLOSE:
        if (pItem && m_pBar) {
            // A copy: closing may change the list's reports under it.
            CString strName = pItem->szName;
            m_pBar->CloseWidgetsByName(strName);
        }
        SetFocus();
        break;
    case IDC_WIDGET_MORE:
        OpenMoreStrip();
        break;
    case IDC_WIDGET_SHOW:
        PostToHost(IDC_BAR_SHOW_WIDGETS);
        break;
    case IDC_WIDGET_HIDE:
        PostToHost(IDC_BAR_HIDE_WIDGETS);
        break;
    default:
        break;
    }
}
