// CQuickRunPanelDlg: the last panel of the launcher bar. Files, programs and
// shortcuts dropped on it become small buttons with the file's shell icon,
// each launching its file with one click. A dropped shortcut (.url, .lnk,
// .scf) is copied into the program folder's QuickRun; anything else gets a
// new shortcut there, so the bar never launches or deletes the user's own
// file. Buttons can be dragged off the bar again, opened or deleted from
// their context menu; those that do not fit go into the more button's strip.
//
// The panel is a child dialog (template 129) that any window can host
// through the IServicePanelHost it shares with the service panel (it uses
// only GetHostWnd, IsHorizontal and GetEdgeIndex). What the launcher bar
// must call:
//   start-up   InitQuickRunGlobals() once (the panel also calls it);
//   creation   m_pQuickRunPanel = new CQuickRunPanelDlg(host, bar);
//              m_pQuickRunPanel->CreatePanel(bar), then sizes it from the
//              saved lengths (m_nWidth on a horizontal bar, m_nHeight on a
//              vertical one) as the last panel;
//   layout     after its own layout the bar calls RecalcLayout; it reads
//              m_nWidth / m_nHeight for its split (kinds 2 and 3) and saves
//              them; the panel's WM_SIZE never asks the bar to lay out;
//   commands   32784 "빠른 실행에 아이콘 추가하기" calls OpenEditor; the
//              floating window's routed clicks are WM_COMMAND 1001-1101 to
//              the panel; the panel posts IDM_LAUNCHER_REFRESH (32787) to
//              the host after a delete or a drag-out;
//   mouse      presses and right clicks on the background arrive at the
//              host as the same messages, posted;
//   shut-down  DestroyWindow (saves and deletes the list), then delete.
#pragma once
#include "Wcl.h"

#include "WclImageList.h"
#include "QuickRunIcons.h"
#include "QuickRunList.h"
#include "QuickRunRes.h"
#include "ServicePanelDlg.h"

#include <objidl.h>
#include <oleidl.h>

#include <vector>

class CHButtonEx;
class CSkinIconStrip;

#define IDC_QUICKRUN_MORE 104
// The context menu's "삭제".
#define IDM_QUICKRUN_DELETE 32802

#define QUICKRUN_PANEL_MIN_WIDTH 70
#define QUICKRUN_PANEL_MIN_HEIGHT 57

// The private clipboard format of a drag that comes from the bar, and
// whether the platform is of the NT family; set by InitQuickRunGlobals.
extern UINT g_cfMultiFiler;
extern BOOL g_bIsNT;
void InitQuickRunGlobals();

// One quick-run button's place after a layout.
struct QUICKRUN_SLOT {
    enum State { NO_BUTTON, PLACED, NOT_FITTED };
    State state;
    RECT rc;  // also for a button that did not fit: it is moved there hidden
};

struct QUICKRUN_LAYOUT {
    RECT rcMore;
    BOOL bMoreShown;
    std::vector<QUICKRUN_SLOT> slots;
};

// What the panel does after the drag of a button ended.
enum QuickRunDragOutcome {
    QUICKRUN_DRAG_REMOVE,  // the file went to the target: the entry leaves the bar
    QUICKRUN_DRAG_KEEP     // nothing was taken: the entry stays
};

class CQuickRunPanelDlg : public CBarPanelDlg {
public:
    enum { IDD = IDD_QUICKRUN_PANEL };

    typedef HRESULT (*DragRunner)(IDataObject* pData, IDropSource* pSource, DWORD dwOk, DWORD* pdwEffect);
    typedef void (*BitmapObserver)(HBITMAP hBitmap, void* pContext);

    CQuickRunPanelDlg(IServicePanelHost* pHost, CWnd* pParent = NULL);
    ~CQuickRunPanelDlg() override;

    BOOL CreatePanel(CWnd* pParent);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Fills a zeroed item for the path; with bAddFile the file is first
    // copied (a shortcut) or linked (anything else) into QuickRun under a
    // free name. The id, or 0 when no item was made.
    int CreateItem(QUICKRUN_ITEM* pItem, LPCSTR pszPath, int nId, BOOL bAddFile);
    static BOOL CreateShortcut(LPCSTR pszTarget, LPCSTR pszFolder, LPCSTR pszDescription, LPCSTR pszName);
    // The shortcut's target, or "" when the path is not a readable shortcut.
    static CString GetShortcutTarget(LPCSTR pszPath);
    // A new bitmap (the caller's): the frame of that kind (0 normal, 1 over,
    // 2 down; -1 a plain 0xECECEC square) with the small icon centred on it.
    HBITMAP MakeIconBitmap(int nKind, int nIconIndex);

    void RecalcLayout() override;
    // The bar's "빠른 실행에 아이콘 추가하기": the editor does not exist yet.
    BOOL OpenEditor();
    void FillIconStrip(CSkinIconStrip* pStrip);

    // The pure rules.
    // The file name without its extension; the full stop must be in the file
    // name itself, and a name that starts with its only full stop keeps it.
    static CString TitleFromPath(LPCSTR pszPath);
    // A shortcut file that is copied rather than linked: the extension is
    // exactly ".url", ".lnk" or ".scf", all small or all capital letters.
    static BOOL IsShortcutFile(LPCSTR pszPath);
    // "folder\title.ext", or "folder\title (2).ext" and upward when taken;
    // "" when no free name is found.
    static CString FreeName(LPCSTR pszFolder, LPCSTR pszTitle, LPCSTR pszExtension);
    static void ComputeLayout(const RECT& rcClient, BOOL bHorizontal, int nMoreImage,
                              const std::vector<BOOL>& hasButton, QUICKRUN_LAYOUT* pLayout);
    // dwEffect from the drag; bPathExists: whether the entry's file is still there.
    static QuickRunDragOutcome DragOutDecision(HRESULT hrDrag, DWORD dwEffect, BOOL bIsNT, BOOL bPathExists);
    // The frame base for the edge nibble (0 floating, 1-4 left, top, right, bottom).
    static int FrameBaseForEdge(int nEdge);

    // Test seams: the OLE drag runs a modal loop only a real mouse can end,
    // and a test counts the bitmaps the layouts make.
    void SetDragRunner(DragRunner pfn) { m_pfnDrag = pfn; }
    void SetBitmapObserver(BitmapObserver pfn, void* pContext)
    {
        m_pfnBitmapMade = pfn;
        m_pBitmapContext = pContext;
    }

    CHButtonEx* m_pMoreButton;
    IServicePanelHost* m_pBar;
    CQuickRunList* m_pQuickRunList;
    CImageList m_imageList;
    int m_nHeight;
    int m_nWidth;
    int m_nMenuItemID;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnMoreButton();
    afx_msg void OnLaunch(UINT nID);
    afx_msg void OnMenuCommand();
    afx_msg LRESULT OnSkinButtonRClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSkinButtonDragOut(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillMoreStrip(CSkinIconStrip* pStrip) override { FillIconStrip(pStrip); }
    void SaveAndLayOut();
    // Puts the file into QuickRun; the new path, or "" when that failed.
    CString AddFileToQuickRun(LPCSTR pszPath, LPCSTR pszTitle);

    CQuickRunIcons m_icons;
    DragRunner m_pfnDrag;
    BitmapObserver m_pfnBitmapMade;
    void* m_pBitmapContext;
};
