// CBarPanelDlg: what the launcher bar's three panels (services, widget strip,
// quick run) have in common. Each is a child dialog along the bar that asks
// its host for the bar's orientation and edge, hands presses on its
// background to the host so the bar can be dragged and its menu opened, paints
// the edge's background picture, keeps its length along the bar while the user
// drags its edge, and offers the buttons that did not fit in the icon strip of
// a "more" button. The panels keep their own lists, layouts and commands.
#pragma once
#include "Wcl.h"

#include "HDialog.h"

class CHButtonEx;
class CSkinIconStrip;
class CSkinPopupMenu;

// What a panel needs from the window that hosts it (the launcher bar).
class IBarPanelHost {
public:
    virtual ~IBarPanelHost() {}
    // The host's window: presses and right clicks on the panel's background
    // and the panel's bar commands are posted to it.
    virtual CWnd* GetHostWnd() = 0;
    // TRUE when docked at the top or bottom or floating horizontally.
    virtual BOOL IsHorizontal() = 0;
    // raw TRUE: the edge nibble (0 floating, 1 left, 2 top, 3 right, 4 bottom);
    // FALSE: the image set (0 left or floating, 1 right, 2 top, 3 bottom).
    virtual int GetEdgeIndex(BOOL bRaw) = 0;
    // Space the panel may take from its neighbours (the bar's panel kinds).
    virtual int SplitPanelLengths(int nKind, BOOL bVertical, int nAmount) = 0;
    // The host lays its panels out again after a panel changed its size.
    virtual void ApplyLayout() = 0;
};

class CBarPanelDlg : public CHDialog {
public:
    // Edge nibble to the offset of a panel button's images from its base image.
    static int ImageOffsetForEdge(int nEdge);
    // Edge nibble to the first image of the more button; 0 when floating,
    // where the images stay as they are.
    static int MoreImageForEdge(int nEdge);

    // Places the panel's buttons for its size and the bar's edge.
    virtual void RecalcLayout() = 0;

protected:
    // Which of the background's mouse messages go to the host.
    enum ForwardFlags {
        FORWARD_PRESSES = 0,              // caption presses, presses and right clicks
        FORWARD_ANY_NC_PRESS = 1 << 0,    // every non-client press, not only the caption's
        FORWARD_MOVES = 1 << 1,           // moves too
        FORWARD_EVEN_WITHOUT_HOST = 1 << 2  // consumed also when there is no host window
    };

    CBarPanelDlg(UINT nIDTemplate, IBarPanelHost* pHost, CWnd* pParent);

    BOOL HostHorizontal() const;
    int HostEdge(BOOL bRaw) const;
    // The host's window, or NULL when it has none.
    CWnd* HostWnd() const;
    // A bar command, posted to the host.
    void PostToHost(UINT nCommand) const;

    // TRUE when the message was handed to the host (and is consumed).
    BOOL ForwardMouseToHost(const MSG* pMsg, UINT nFlags);

    // The edge's background stretched over the client area, then the overlay
    // (0: none) at its own size with the magenta key.
    void PaintBackground(int nBackground, int nOverlay);

    // The more button, hidden, with the left edge's images; NULL when it
    // could not be created.
    CHButtonEx* CreateMoreButton(UINT nID);
    // Hides the more button and gives it the edge's images.
    static void ResetMoreButton(CHButtonEx* pMore, int nEdge);
    static void DestroyButton(CHButtonEx*& pButton);
    // A panel button with its base image: normal, pressed, hover pictures.
    static void SetButtonImages(CHButtonEx* pButton, int nImage);
    static void AddStripIcon(CSkinIconStrip* pStrip, int nControlID, LPCSTR pszText, int nImage);

    // The length along the bar follows a size the host did not make itself,
    // and the host lays its panels out again; the host's own sizing of the
    // panel needs no second round.
    void TrackLength(int cx, int cy, int nMinWidth, int nMinHeight, int* pnWidth, int* pnHeight);
    // Hit test: the last nGrip pixels along the bar size the panel; else the
    // client area when the bar is docked, the caption when it floats.
    LRESULT PanelHitTest(CPoint point, int nGrip);

    // The icon strip of the more button on that background picture, filled by
    // FillMoreStrip and opened at the window rectangle grown along and across
    // the bar. The strip when it opened, else NULL.
    CSkinIconStrip* OpenIconStrip(int nBackground, int nGrowAlong, int nGrowAcross);
    virtual void FillMoreStrip(CSkinIconStrip* pStrip) = 0;

    // A context menu with the panel menus' pictures, and its opening at the
    // cursor, owned by the panel (a menu that never got a window is deleted).
    static CSkinPopupMenu* NewContextMenu();
    void OpenContextMenu(CSkinPopupMenu* pMenu, int nWidth);

private:
    IBarPanelHost* m_pHost;
    BOOL m_bInSize;
};
