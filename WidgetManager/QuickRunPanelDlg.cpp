/*
 * Turns the entries of a CQuickRunList into a row of child buttons and handles what users do with
 * them. A dropped file goes through the list's Add, which comes back to CreateItem to store a copy
 * or shortcut and make the button. Changes made by drop, delete or drag-out end in SaveAndLayOut,
 * and RecalcLayout then gives each button its place, pictures and visibility. The control id ties
 * the parts together: button, menu entry and strip entry share it, and the handlers find the item
 * by it. The system image list must be attached before the list loads, and the list must be
 * deleted while the panel still exists.
 */
#include "QuickRunPanelDlg.h"

#include "HButtonEx.h"
#include "ImageResource.h"
#include "LauncherSettings.h"
#include "QuickRunDataObject.h"
#include "QuickRunDropSource.h"
#include "SkinIconStrip.h"
#include "SkinPopupMenu.h"
#include "WclOwners.h"

#include <shellapi.h>
#include <shlobj.h>
#include <string.h>

#include <new>

UINT g_cfMultiFiler = 0;
BOOL g_bIsNT = FALSE;

void InitQuickRunGlobals()
{
    // The format id doubles as the done flag, so both the bar and the constructor may call this.
    // RegisterClipboardFormat returns 0 on failure, in which case the next call tries again.
    if (g_cfMultiFiler != 0) return;
    g_cfMultiFiler = RegisterClipboardFormatA("MultiFiler_3BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA82");
    // The top bit of GetVersion is clear on the NT family and set on Windows 95, 98 and Me.
    g_bIsNT = (GetVersion() & 0x80000000) == 0;
}

namespace {

// Button k covers 10 + 30k to 36 + 30k along the bar, which leaves 4 pixels between neighbours.
// ComputeLayout also uses the button size to centre the row across the bar.
const int kButtonSize = 26;
const int kButtonPitch = 30;
const int kButtonStart = 10;

// RecalcLayout reads only the size of these two images: the height of the first on a vertical bar,
// the width of the second on a horizontal one. That length is what the more button takes from the
// row.
const int kMoreLeft = 1109;
const int kMoreTop = 1115;
// First ids of runs of images; the index from HostEdge(FALSE) is added to pick the one for the
// bar's edge, so the images of a run must keep consecutive ids.
const int kStripBackground = 1001;
const int kPanelBackground = 1005;
const int kPanelOverlay = 1013;
const COLORREF kPlainFill = RGB(0xEC, 0xEC, 0xEC);
const COLORREF kKey = RGB(255, 0, 255);

// The largest number FreeName appends before it gives up.
const int kMaxNameNumber = 999;

// Where the file name starts (after the last backslash or slash).
LPCSTR FileNameOf(LPCSTR pszPath)
{
    LPCSTR pszName = pszPath;
    // Steps by whole characters of code page 949, so the second byte of a Korean character is
    // never tested by itself. A path that ends in a separator gives an empty name.
    for (LPCSTR p = pszPath; *p; p = CharNextExA(949, p, 0)) {
        if (*p == '\\' || *p == '/') pszName = p + 1;
    }
    return pszName;
}

// The extension's full stop in the file name, or NULL. A name that starts
// with its only full stop has none.
LPCSTR ExtensionOf(LPCSTR pszName)
{
    LPCSTR pszDot = NULL;
    for (LPCSTR p = pszName; *p; p = CharNextExA(949, p, 0)) {
        if (*p == '.') pszDot = p;
    }
    // The last full stop wins: "a.tar.gz" gives ".gz", while ".profile" gives NULL and so counts
    // as all name. Callers must pass the bare file name, or a full stop in a folder name would be
    // taken for the extension.
    return (pszDot == pszName) ? NULL : pszDot;
}

BOOL IsFolder(LPCSTR pszPath)
{
    DWORD dwAttr = GetFileAttributesA(pszPath);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
    // missing path would pass for a folder.
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL PathExists(LPCSTR pszPath)
{
    return GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}

CString WithoutTrailingBackslash(const CString& strFolder)
{
    CString str = strFolder;
    if (!str.IsEmpty() && str[str.GetLength() - 1] == '\\') str = str.Left(str.GetLength() - 1);
    return str;
}

// The default for m_pfnDrag. DoDragDrop has the system's calling convention, which on 32-bit x86
// differs from that of a plain DragRunner pointer, so it needs this wrapper.
HRESULT RealDrag(IDataObject* pData, IDropSource* pSource, DWORD dwOk, DWORD* pdwEffect)
{
    return DoDragDrop(pData, pSource, dwOk, pdwEffect);
}

}  // namespace

// The command range covers 101 ids, 1001 to 1101. An item with an id outside it would get a button
// whose click never reaches OnLaunch, so the range here and the ids the list gives out must change
// together.
BEGIN_MESSAGE_MAP(CQuickRunPanelDlg, CBarPanelDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DROPFILES()
    ON_WM_NCHITTEST()
    ON_COMMAND(IDC_QUICKRUN_MORE, OnMoreButton)
    ON_MESSAGE(WM_SKINBUTTON_RCLICK, OnSkinButtonRClick)
    ON_MESSAGE(WM_SKINBUTTON_DRAGOUT, OnSkinButtonDragOut)
    ON_COMMAND_RANGE(QUICKRUN_FIRST_ID, QUICKRUN_LAST_ID, OnLaunch)
    ON_COMMAND(IDM_QUICKRUN_DELETE, OnMenuCommand)
END_MESSAGE_MAP()

CQuickRunPanelDlg::CQuickRunPanelDlg(IServicePanelHost* pHost, CWnd* pParent)
    : CBarPanelDlg(IDD, pHost, pParent),
      m_pMoreButton(NULL),
      m_pBar(pHost),
      m_pQuickRunList(NULL),
      m_nHeight(70),
      m_nWidth(70),
      m_nMenuItemID(-1),
      m_pfnDrag(RealDrag),
      m_pfnBitmapMade(NULL),
      m_pBitmapContext(NULL)
{
    InitQuickRunGlobals();
}

CQuickRunPanelDlg::~CQuickRunPanelDlg()
{
    // This has to happen here: once a base destructor runs, the call no longer reaches this
    // class's override, and the list would be neither saved nor deleted.
    if (GetSafeHwnd()) DestroyWindow();
    // The system's list is shared by every window of the process.
    m_imageList.Detach();
}

BOOL CQuickRunPanelDlg::CreatePanel(CWnd* pParent)
{
    return CDialog::Create(IDD, pParent);
}

void CQuickRunPanelDlg::DoDataExchange(CDataExchange* pDX)
{
    CHDialog::DoDataExchange(pDX);
}

BOOL CQuickRunPanelDlg::OnInitDialog()
{
    CHDialog::OnInitDialog();
    SetBkColor(0);
    DragAcceptFiles(TRUE);

    SHFILEINFOA info = {};
    // With SHGFI_USEFILEATTRIBUTES the file need not exist; the call is made for its return value,
    // the handle of the system's small-icon list. CreateItem stores indexes into this list and
    // MakeIconBitmap draws from it.
    HIMAGELIST hSystem = (HIMAGELIST)SHGetFileInfoA("dummy.txt", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                                    SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    // Lets go of a handle left from an earlier window without destroying it, since the list
    // belongs to the system.
    m_imageList.Detach();
    if (hSystem) m_imageList.Attach(hSystem);
    m_icons.SetImageList(hSystem);

    m_pMoreButton = CreateMoreButton(IDC_QUICKRUN_MORE);

    // Loading makes items through CreateItem, which needs both the panel's window and m_icons, so
    // this follows the image list set-up. The new buttons have an empty rectangle until
    // RecalcLayout places them.
    m_pQuickRunList = CQuickRunList::GetInstance(this, QUICKRUN_FIRST_ID, &m_imageList);
    if (m_pQuickRunList) m_pQuickRunList->LoadFromSettings();
    RecalcLayout();
    return TRUE;
}

BOOL CQuickRunPanelDlg::DestroyWindow()
{
    // The list saves itself and takes its buttons with it.
    if (m_pQuickRunList) {
        // Deleted before the window goes, because the items' buttons are its children. The pointer
        // is then cleared, since RecalcLayout and the handlers take NULL to mean there is no list,
        // and a second call must not delete it again.
        delete m_pQuickRunList;
        m_pQuickRunList = NULL;
    }
    DestroyButton(m_pMoreButton);
    m_imageList.Detach();
    m_icons.SetImageList(NULL);
    return CHDialog::DestroyWindow();
}

BOOL CQuickRunPanelDlg::PreTranslateMessage(MSG* pMsg)
{
    // Presses and right clicks on the background belong to the bar, so the
    // bar can be dragged and its menu opened over the panel.
    if (ForwardMouseToHost(pMsg, FORWARD_ANY_NC_PRESS | FORWARD_EVEN_WITHOUT_HOST)) return TRUE;
    return CHDialog::PreTranslateMessage(pMsg);
}

void CQuickRunPanelDlg::SaveAndLayOut()
{
    if (m_pQuickRunList) m_pQuickRunList->SaveToSettings();
    RecalcLayout();
}

// ---------------------------------------------------------------- the rules

CString CQuickRunPanelDlg::TitleFromPath(LPCSTR pszPath)
{
    if (pszPath == NULL) return CString();
    LPCSTR pszName = FileNameOf(pszPath);
    LPCSTR pszDot = ExtensionOf(pszName);
    // "C:\a.b\read.me.txt" gives "read.me", and "C:\a.b\notes" gives "notes", because the search
    // starts after the last separator.
    return pszDot ? CString(pszName, (int)(pszDot - pszName)) : CString(pszName);
}

BOOL CQuickRunPanelDlg::IsShortcutFile(LPCSTR pszPath)
{
    if (pszPath == NULL) return FALSE;
    LPCSTR pszDot = ExtensionOf(FileNameOf(pszPath));
    if (pszDot == NULL) return FALSE;
    static const char* const kShortcuts[] = {".url", ".lnk", ".URL", ".LNK", ".scf", ".SCF"};
    for (const char* pszExt : kShortcuts) {
        // The comparison minds case, so "x.Lnk" is not treated as a shortcut here, and
        // AddFileToQuickRun makes a new shortcut to it instead of a copy.
        if (strcmp(pszDot, pszExt) == 0) return TRUE;
    }
    return FALSE;
}

CString CQuickRunPanelDlg::FreeName(LPCSTR pszFolder, LPCSTR pszTitle, LPCSTR pszExtension)
{
    CString strFolder = pszFolder ? pszFolder : "";
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '\\') strFolder += '\\';
    CString strName;
    strName.Format("%s%s%s", (LPCSTR)strFolder, pszTitle ? pszTitle : "", pszExtension ? pszExtension : "");
    // Tries the plain name first, then " (2)" up to " (999)". With a.lnk and a (2).lnk present the
    // result is a (3).lnk. The name is only found free, not reserved, so the caller still has to
    // cope with a file that appears in between.
    for (int n = 2; PathExists(strName); ++n) {
        if (n > kMaxNameNumber) return CString();
        strName.Format("%s%s (%d)%s", (LPCSTR)strFolder, pszTitle ? pszTitle : "", n, pszExtension ? pszExtension : "");
    }
    return strName;
}

// Works out the places without touching a window. If all n buttons at 26 pixels each pass the
// first test, the row may use the whole length less 6; otherwise the more button's length comes
// off too. In a client 200 wide with a 20-pixel more image, 8 buttons need 208, more than 194, so
// the room is 174: button 4 ends at 156 and is placed, button 5 would end at 186 and is not.
void CQuickRunPanelDlg::ComputeLayout(const RECT& rcClient, BOOL bHorizontal, int nMoreImage,
                                      const std::vector<BOOL>& hasButton, QUICKRUN_LAYOUT* pLayout)
{
    const int l = rcClient.left, t = rcClient.top, r = rcClient.right, b = rcClient.bottom;
    const int n = (int)hasButton.size();
    int nRoom;
    if (bHorizontal) {
        SetRect(&pLayout->rcMore, r - nMoreImage - 3, t, r - 3, b);
        nRoom = (r - l - 6 >= 26 * n) ? r - l - 6 : r - nMoreImage - l - 6;
    } else {
        SetRect(&pLayout->rcMore, l, b - nMoreImage - 3, r, b - 3);
        nRoom = (b - t - 6 >= 26 * n) ? b - t - 6 : b - t - nMoreImage - 6;
    }
    pLayout->bMoreShown = FALSE;
    pLayout->slots.assign(hasButton.size(), QUICKRUN_SLOT());
    for (int k = 0; k < n; ++k) {
        QUICKRUN_SLOT& slot = pLayout->slots[k];
        const int nStart = kButtonStart + kButtonPitch * k;
        if (bHorizontal) {
            const int y = (b - t - kButtonSize) / 2;
            SetRect(&slot.rc, nStart, y, nStart + kButtonSize, y + kButtonSize);
        } else {
            const int x = (r - l - kButtonSize) / 2;
            SetRect(&slot.rc, x, nStart, x + kButtonSize, nStart + kButtonSize);
        }
        // The slot keeps its place in the row, so slots[k] always belongs to item k and an item
        // without a button leaves a gap.
        if (!hasButton[k]) {
            slot.state = QUICKRUN_SLOT::NO_BUTTON;
            continue;
        }
        const BOOL bFits = nStart + kButtonSize <= nRoom;
        slot.state = bFits ? QUICKRUN_SLOT::PLACED : QUICKRUN_SLOT::NOT_FITTED;
        // Overwritten on every pass, yet the last button's answer is right for the row: positions
        // only grow, so if any button failed to fit, the last one did too.
        pLayout->bMoreShown = !bFits;
    }
}

// Decides by the drag's result, then its effect. A cancelled or failed drag keeps the entry
// whatever the effect says, and so does a drop that reports only a link. With no effect reported,
// the entry goes only if its file has vanished, so bPathExists must be read after the drag.
QuickRunDragOutcome CQuickRunPanelDlg::DragOutDecision(HRESULT hrDrag, DWORD dwEffect, BOOL bIsNT, BOOL bPathExists)
{
    if (hrDrag != DRAGDROP_S_DROP) return QUICKRUN_DRAG_KEEP;
    if (dwEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) return QUICKRUN_DRAG_REMOVE;
    // A target that moved the file itself reports no effect on the NT family.
    if (dwEffect == DROPEFFECT_NONE && bIsNT && !bPathExists) return QUICKRUN_DRAG_REMOVE;
    return QUICKRUN_DRAG_KEEP;
}

// Each edge has three consecutive images, to which MakeIconBitmap adds the kind: edge 3 with kind
// 2 is 1906. The bases do not rise with the edge number (edge 2 is 1907, edge 3 is 1904), so they
// cannot be calculated from it.
int CQuickRunPanelDlg::FrameBaseForEdge(int nEdge)
{
    switch (nEdge) {
    case 2:
        return 1907;
    case 3:
        return 1904;
    case 4:
        return 1910;
    default:
        return 1901;  // left, and floating
    }
}

// --------------------------------------------------------------- the shell

BOOL CQuickRunPanelDlg::CreateShortcut(LPCSTR pszTarget, LPCSTR pszFolder, LPCSTR pszDescription, LPCSTR pszName)
{
    // Declared before the interface pointers so that it is destroyed after them; COM must still be
    // up when they release their objects.
    CComApartment apartment;
    CComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutVoid())))
        return FALSE;
    link->SetPath(pszTarget);
    link->SetDescription(pszDescription ? pszDescription : "");
    CComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid()))) return FALSE;
    CString strFile;
    strFile.Format("%s\\%s.lnk", pszFolder ? pszFolder : "", pszName ? pszName : "");
    WCHAR wszFile[MAX_PATH * 2] = {};
    // IPersistFile takes a wide path. The conversion returns 0 when the path does not fit the
    // buffer, and the shortcut is then refused rather than saved under a cut-off name.
    if (MultiByteToWideChar(CP_ACP, 0, strFile, -1, wszFile, MAX_PATH * 2) == 0) return FALSE;
    // A shortcut that was not written must not become an entry.
    return SUCCEEDED(file->Save(wszFile, TRUE));
}

CString CQuickRunPanelDlg::GetShortcutTarget(LPCSTR pszPath)
{
    CString strTarget;
    if (pszPath == NULL || pszPath[0] == '\0') return strTarget;
    CComApartment apartment;
    CComPtr<IShellLinkA> link;
    if (!CQuickRunIcons::LoadShortcut(pszPath, &link)) return strTarget;
    char szTarget[MAX_PATH + 1] = {};
    // GetPath answers S_FALSE, which SUCCEEDED would accept, for a shortcut that has no file path,
    // such as one to a virtual shell folder. The result then stays empty and CreateItem uses the
    // shortcut itself as the target.
    if (link->GetPath(szTarget, MAX_PATH, NULL, SLGP_UNCPRIORITY) == S_OK) strTarget = szTarget;
    return strTarget;
}

CString CQuickRunPanelDlg::AddFileToQuickRun(LPCSTR pszPath, LPCSTR pszTitle)
{
    const CString strFolder = CQuickRunList::QuickRunFolder();
    if (strFolder.IsEmpty()) return CString();
    LPCSTR pszName = FileNameOf(pszPath);
    if (IsShortcutFile(pszPath)) {
        CString strSame = strFolder + pszName;
        char szFull[MAX_PATH * 2] = {};
        // A shortcut dropped from QuickRun itself is used as it stands; without this test it would
        // be copied beside itself as "name (2)". The folder already ends in a backslash, so the
        // name is simply appended.
        if (GetFullPathNameA(pszPath, sizeof(szFull), szFull, NULL) && lstrcmpiA(szFull, strSame) == 0)
            return strSame;  // already ours
        // A file of that name is someone else's drop: never write over it,
        // and never record a copy that did not happen.
        CString strNew = FreeName(strFolder, pszTitle, ExtensionOf(pszName));
        // TRUE makes the copy fail if a file took the name after FreeName looked, so nothing is
        // overwritten.
        if (strNew.IsEmpty() || !CopyFileA(pszPath, strNew, TRUE)) return CString();
        return strNew;
    }
    CString strNew = FreeName(strFolder, pszTitle, ".lnk");
    if (strNew.IsEmpty()) return CString();
    // CreateShortcut adds the backslash and ".lnk" itself, so it gets the pieces of strNew back.
    // If a.lnk exists when a.exe is dropped, strNew ends in "a (2).lnk", the title becomes "a
    // (2)", and the file is written at exactly the path returned here.
    CString strLinkTitle = TitleFromPath(strNew);
    if (!CreateShortcut(pszPath, WithoutTrailingBackslash(strFolder), pszName, strLinkTitle)) return CString();
    return strNew;
}

// Works out the path, target and icon first and fills the item last. It returns 0 only for a
// missing argument or a file that could not be stored. A button that cannot be made is no failure:
// the item keeps the NULL pButton it was zeroed with, and still gets its id and texts.
int CQuickRunPanelDlg::CreateItem(QUICKRUN_ITEM* pItem, LPCSTR pszPath, int nId, BOOL bAddFile)
{
    if (pItem == NULL || pszPath == NULL || pszPath[0] == '\0') return 0;
    // Taken from the path handed in, so a drop stored as "a (2).lnk" is still titled "a".
    const CString strTitle = TitleFromPath(pszPath);
    CString strPath = pszPath;
    if (bAddFile) {
        strPath = AddFileToQuickRun(pszPath, strTitle);
        if (strPath.IsEmpty()) return 0;
    }
    CString strTarget = GetShortcutTarget(strPath);
    if (strTarget.IsEmpty()) strTarget = strPath;

    // A shortcut shows what it starts, not the icon of shortcut files.
    const DWORD dwAttr = IsFolder(strTarget) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    pItem->nIconIndex = m_icons.IndexOf(strPath, strTarget, dwAttr);

    CHButtonEx* pButton = new (std::nothrow) CHButtonEx();
    if (pButton && GetSafeHwnd() && pButton->CreateButton(CRect(0, 0, 0, 0), this, (UINT)nId, WS_CHILD | WS_VISIBLE)) {
        // Every layout hands the button fresh pictures; it frees them.
        pButton->m_bTakeImages = TRUE;
        pButton->SetToolTip(strTitle);
        pButton->SetTranseparent(kKey, TRUE, TRUE);
        pItem->pButton = pButton;
    } else {
        delete pButton;
    }
    pItem->nControlID = nId;
    // Each text is cut to 1023 characters and a terminator.
    lstrcpynA(pItem->szTarget, strTarget, QUICKRUN_TEXT_SIZE);
    lstrcpynA(pItem->szPath, strPath, QUICKRUN_TEXT_SIZE);
    lstrcpynA(pItem->szTitle, strTitle, QUICKRUN_TEXT_SIZE);
    return nId;
}

HBITMAP CQuickRunPanelDlg::MakeIconBitmap(int nKind, int nIconIndex)
{
    int cxIcon = 16, cyIcon = 16;
    if ((HIMAGELIST)m_imageList) ImageList_GetIconSize(m_imageList, &cxIcon, &cyIcon);
    // Any kind outside 0 to 2, or a frame that fails to load, leaves this empty. The bitmap is
    // then only as large as the icon and is filled with the plain colour.
    CScopedGdiObject<HBITMAP> frame(
        nKind >= 0 && nKind <= 2 ? LoadImageResource(FrameBaseForEdge(HostEdge(TRUE)) + nKind) : NULL);
    SIZE size = {cxIcon, cyIcon};
    BITMAP bm = {};
    if (frame.IsValid() && GetObjectA(frame.Get(), sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }

    HDC hScreen = ::GetDC(NULL);
    // Made from the screen's DC, not the memory DC: a new memory DC holds a monochrome bitmap, and
    // a bitmap compatible with it would be monochrome too.
    HBITMAP hResult = CreateCompatibleBitmap(hScreen, size.cx, size.cy);
    CScopedMemoryDC target(CreateCompatibleDC(hScreen));
    CScopedMemoryDC source(CreateCompatibleDC(hScreen));
    ::ReleaseDC(NULL, hScreen);
    if (hResult == NULL || !target.IsValid() || !source.IsValid()) {
        if (hResult) DeleteObject(hResult);
        return NULL;
    }
    {
        // The guards live in this inner block so that the bitmap is out of the DC before it is
        // handed on; GDI does not let a bitmap be selected into two DCs at once. A 16-pixel icon
        // on a 26-pixel frame is drawn at offset 5.
        CSelectGuard selectTarget(target.Get(), hResult);
        if (frame.IsValid()) {
            CSelectGuard selectSource(source.Get(), frame.Get());
            BitBlt(target.Get(), 0, 0, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
        } else {
            CScopedGdiObject<HBRUSH> brush(CreateSolidBrush(kPlainFill));
            RECT rc = {0, 0, size.cx, size.cy};
            FillRect(target.Get(), &rc, brush.Get());
        }
        if ((HIMAGELIST)m_imageList)
            ImageList_Draw(m_imageList, nIconIndex, target.Get(), (size.cx - cxIcon) / 2, (size.cy - cyIcon) / 2,
                           ILD_TRANSPARENT);
    }
    if (m_pfnBitmapMade) m_pfnBitmapMade(hResult, m_pBitmapContext);
    return hResult;
}

// ------------------------------------------------------------------ layout

void CQuickRunPanelDlg::RecalcLayout()
{
    // WM_SIZE can arrive before OnInitDialog has made the list or after DestroyWindow has deleted
    // it.
    if (GetSafeHwnd() == NULL || m_pQuickRunList == NULL) return;
    const BOOL bHorizontal = HostHorizontal();
    const int nEdge = HostEdge(TRUE);
    ResetMoreButton(m_pMoreButton, nEdge);
    const SIZE szMore = CImageResource::SizeOf(bHorizontal ? kMoreTop : kMoreLeft);

    std::vector<QUICKRUN_ITEM*> items;
    m_pQuickRunList->GetItems(&items);
    std::vector<BOOL> hasButton;
    // Takes one entry for every item, with or without a button, to keep items and layout.slots in
    // step for the loop below.
    for (QUICKRUN_ITEM* p : items) hasButton.push_back(p->pButton != NULL && p->pButton->GetSafeHwnd() != NULL);
    CRect rcClient;
    GetClientRect(&rcClient);
    QUICKRUN_LAYOUT layout;
    ComputeLayout(rcClient, bHorizontal, bHorizontal ? szMore.cx : szMore.cy, hasButton, &layout);

    if (m_pMoreButton && m_pMoreButton->GetSafeHwnd()) {
        const RECT& rc = layout.rcMore;
        m_pMoreButton->SetWindowPos(NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                                    SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        QUICKRUN_ITEM* pItem = items[i];
        const QUICKRUN_SLOT& slot = layout.slots[i];
        if (slot.state == QUICKRUN_SLOT::NO_BUTTON) continue;
        CHButtonEx* pButton = pItem->pButton;
        const RECT& rc = slot.rc;
        pButton->SetWindowPos(NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                              SWP_NOZORDER | SWP_NOACTIVATE);
        if (slot.state == QUICKRUN_SLOT::PLACED) {
            // The pictures are made anew in each layout because the frame depends on the bar's
            // edge. SetImage takes normal, down, over, hence kinds 0, 2, 1, whereas the strip in
            // FillIconStrip takes 0, 1, 2.
            pButton->SetImage(MakeIconBitmap(0, pItem->nIconIndex), MakeIconBitmap(2, pItem->nIconIndex),
                              MakeIconBitmap(1, pItem->nIconIndex), NULL);
            pButton->SetTranseparent(kKey, TRUE, TRUE);
            pButton->ShowWindow(SW_SHOW);
            pItem->bShown = TRUE;
            pButton->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        } else {
            pButton->ShowWindow(SW_HIDE);
            pItem->bShown = FALSE;
        }
        if (m_pMoreButton && m_pMoreButton->GetSafeHwnd())
            m_pMoreButton->ShowWindow(slot.state == QUICKRUN_SLOT::PLACED ? SW_HIDE : SW_SHOW);
    }
    Invalidate();
}

// ---------------------------------------------------------------- handlers

void CQuickRunPanelDlg::OnPaint()
{
    const int nIndex = HostEdge(FALSE);
    PaintBackground(kPanelBackground + nIndex, kPanelOverlay + nIndex);
}

void CQuickRunPanelDlg::OnSize(UINT nType, int cx, int cy)
{
    CHDialog::OnSize(nType, cx, cy);
    // Only the length along the bar is remembered, and never below its minimum: a width of 40 is
    // stored as 70. The bar reads and saves these values.
    if (HostHorizontal())
        m_nWidth = cx > QUICKRUN_PANEL_MIN_WIDTH ? cx : QUICKRUN_PANEL_MIN_WIDTH;
    else
        m_nHeight = cy > QUICKRUN_PANEL_MIN_HEIGHT ? cy : QUICKRUN_PANEL_MIN_HEIGHT;
    RecalcLayout();
    Invalidate();
}

LRESULT CQuickRunPanelDlg::OnNcHitTest(CPoint point)
{
    return PanelHitTest(point, 0);
}

void CQuickRunPanelDlg::OnDropFiles(HDROP hDropInfo)
{
    const UINT nFiles = DragQueryFileA(hDropInfo, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < nFiles; ++i) {
        char szFile[MAX_PATH + 1] = {};
        if (DragQueryFileA(hDropInfo, i, szFile, sizeof(szFile)) == 0) continue;
        // Add returns the number of items, or -1 when none was made. Saving after each file means
        // that a later one that fails costs nothing already added.
        if (m_pQuickRunList && m_pQuickRunList->Add(szFile, TRUE) >= 0) SaveAndLayOut();
    }
    DragFinish(hDropInfo);
    CHDialog::OnDropFiles(hDropInfo);
}

void CQuickRunPanelDlg::OnLaunch(UINT nID)
{
    QUICKRUN_ITEM* pItem = m_pQuickRunList ? m_pQuickRunList->FindById((int)nID) : NULL;
    if (pItem == NULL) return;
    // Opens the stored copy or shortcut rather than szTarget, so that arguments and a start folder
    // kept in a shortcut still apply.
    ShellExecuteA(m_hWnd, "open", pItem->szPath, NULL, NULL, SW_SHOWNA);
}

LRESULT CQuickRunPanelDlg::OnSkinButtonRClick(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    const int nId = (int)wParam;
    if (nId < QUICKRUN_FIRST_ID || nId > QUICKRUN_LAST_ID) return 0;
    CSkinPopupMenu* pMenu = NewContextMenu();
    if (pMenu == NULL) return 0;
    // The delete command carries no item id, so the id is kept here for OnMenuCommand. The open
    // entry needs none of this: it uses the button's own id and arrives at OnLaunch like a click.
    m_nMenuItemID = nId;
    pMenu->AddItem((UINT)nId, "열기", FALSE, FALSE, TRUE, 0);
    pMenu->AddItem(IDM_QUICKRUN_DELETE, "삭제", FALSE, FALSE, TRUE, 0);
    OpenContextMenu(pMenu, 60);
    return 0;
}

void CQuickRunPanelDlg::OnMenuCommand()
{
    if (m_nMenuItemID < QUICKRUN_FIRST_ID || m_nMenuItemID > QUICKRUN_LAST_ID || m_pQuickRunList == NULL) return;
    m_pQuickRunList->RemoveById(m_nMenuItemID, TRUE);
    // Back to a value outside the id range, so a further delete command without a new menu removes
    // nothing.
    m_nMenuItemID = -1;
    SaveAndLayOut();
    PostToHost(IDM_LAUNCHER_REFRESH);
}

void CQuickRunPanelDlg::FillIconStrip(CSkinIconStrip* pStrip)
{
    if (pStrip == NULL || m_pQuickRunList == NULL) return;
    std::vector<QUICKRUN_ITEM*> items;
    m_pQuickRunList->GetItems(&items);
    for (QUICKRUN_ITEM* p : items) {
        // bShown comes from the last RecalcLayout, so the strip offers just the buttons that
        // layout hid. Each entry has its button's id, by which OnLaunch finds the item.
        if (p->bShown || p->pButton == NULL) continue;
        pStrip->AddIconItem((UINT)p->nControlID, p->szTitle, MakeIconBitmap(0, p->nIconIndex),
                            MakeIconBitmap(1, p->nIconIndex), MakeIconBitmap(2, p->nIconIndex), NULL);
    }
}

void CQuickRunPanelDlg::OnMoreButton()
{
    OpenIconStrip(kStripBackground + HostEdge(FALSE), 2, 4);
}

LRESULT CQuickRunPanelDlg::OnSkinButtonDragOut(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    const int nId = (int)wParam;
    if (nId < QUICKRUN_FIRST_ID || nId > QUICKRUN_LAST_ID || m_pQuickRunList == NULL) return 0;
    QUICKRUN_ITEM* pItem = m_pQuickRunList->FindById(nId);
    if (pItem == NULL) return 0;
    // A copy: the drag's modal loop may let the list change under us.
    const CString strPath = pItem->szPath;
    CComPtr<CQuickRunDataObject> data(CQuickRunDataObject::Create(strPath, (CLIPFORMAT)g_cfMultiFiler));
    if (data.IsNull()) return 0;
    CComPtr<CQuickRunDropSource> source(new (std::nothrow) CQuickRunDropSource());
    if (source.IsNull()) return 0;
    DWORD dwEffect = DROPEFFECT_NONE;
    const HRESULT hr = m_pfnDrag(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &dwEffect);
    const BOOL bNoEffect = hr == DRAGDROP_S_DROP && dwEffect == DROPEFFECT_NONE;
    const BOOL bTaken = hr == DRAGDROP_S_DROP && (dwEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) != 0;
    // The path is checked here, after the drag has ended, since a target that moved the file may
    // show it only by the file being gone.
    if (DragOutDecision(hr, dwEffect, g_bIsNT, PathExists(strPath)) == QUICKRUN_DRAG_REMOVE) {
        // FALSE leaves the file alone: after a copy it stays in QuickRun, and only the entry and
        // its button go.
        m_pQuickRunList->RemoveById(nId, FALSE);
        SaveAndLayOut();
        PostToHost(IDM_LAUNCHER_REFRESH);
    }
    if (bTaken || bNoEffect) {
        CImageList::DragLeave(m_hWnd);
        CImageList::EndDrag();
    }
    return 0;
}

BOOL CQuickRunPanelDlg::OpenEditor()
{
    Invalidate();
    return FALSE;
}
