// CAppBar: docks a window to a screen edge as an application bar. It talks to
// the shell (through IAppBarShell), keeps the rectangle the shell gave the
// bar, claims and releases the shell's auto-hide slot of its edge, and slides
// an auto-hidden bar off its edge and back.
#pragma once
#include "AppBarShell.h"
#include "WindowAnimator.h"

// The shell's callback message for the bar; the bar does not handle it.
#define WM_APPBAR_NOTIFY (WM_USER + 1010)

// Timers of the bar window: the hide check of a shown auto-hide bar and the
// show check that a hit test over the slid-out strip starts.
#define APPBAR_TIMER_HIDE 1
#define APPBAR_TIMER_SHOW 2
#define APPBAR_HIDE_CHECK_MS 500
#define APPBAR_SHOW_CHECK_MS 50
// What stays on the screen of a slid-out bar.
#define APPBAR_STRIP 2

struct APPBAR_STATE {
    BOOL bAutoHide;
    BOOL bHidden;
    UINT uEdge;   // ABE_LEFT 0, ABE_TOP 1, ABE_RIGHT 2, ABE_BOTTOM 3
    int nWidth;   // thickness docked left or right
    int nHeight;  // thickness docked top or bottom
};

class CAppBar {
public:
    // pShell: the shell to talk to; it outlives the bar.
    explicit CAppBar(HWND hWnd, IAppBarShell* pShell = CShellAppBar::Instance());
    virtual ~CAppBar();

    // FALSE when the state block could not be allocated.
    BOOL HasState() const { return m_pState != nullptr; }
    BOOL GetState(APPBAR_STATE* pState) const;
    BOOL SetState(const APPBAR_STATE& state);

    BOOL Register();
    BOOL Unregister();
    BOOL IsRegistered() const { return m_bRegistered; }

    // Proposes r (in and out) to the shell and applies the thickness.
    void QueryPos(RECT* pRect);
    // Fixes r with the shell for the edge and, with bMove, moves the window there.
    void SetPos(UINT uEdge, RECT* pRect, BOOL bMove);
    // Docks at the edge, starting from the whole screen.
    BOOL Dock(UINT uEdge);
    // The rectangle a dock at the edge would give now, without docking.
    BOOL ProposeDock(UINT uEdge, RECT* pRect);
    BOOL SetShellAutoHide(BOOL bOn);
    // The window holding the shell's auto-hide slot of the edge, or NULL.
    HWND GetAutoHideBar(UINT uEdge);

    void SlideOut();
    void SlideIn();
    void StartHideCheck();
    void StartShowCheck();
    void PlaceBehindTaskbar();
    void NotifyShell(DWORD dwMessage);

    const RECT& GetBarRect() const { return m_rcBar; }
    IAppBarShell* Shell() const { return m_pShell; }
    CWindowAnimator& Animator() { return m_animator; }

    // Where a slid-out bar of that edge goes: a 2-pixel strip stays on the
    // screen; a bottom bar keeps its bottom and shrinks to the strip.
    static RECT SlideTarget(UINT uEdge, const RECT& rcBar);
    // Thickness of 25 dialog units each way from the dialog base units
    // (low word: character width, high word: character height).
    static void ThicknessFromBaseUnits(LONG lBaseUnits, int* pnWidth, int* pnHeight);

private:
    CAppBar(const CAppBar&) = delete;
    CAppBar& operator=(const CAppBar&) = delete;

    BOOL ClaimShellAutoHide();
    BOOL ReleaseShellAutoHide();
    void InitData(APPBARDATA* pData) const;

    RECT m_rcBar;
    int m_nSavedHeight;
    int m_nSavedWidth;
    BOOL m_bRegistered;
    HWND m_hWnd;
    APPBAR_STATE* m_pState;
    IAppBarShell* m_pShell;
    CWindowAnimator m_animator;
    // The bar holds a reservation of the shell at this edge (ABM_SETPOS while
    // registered), so the work area already leaves out m_rcBar.
    BOOL m_bReserved;
    UINT m_uReservedEdge;
};
