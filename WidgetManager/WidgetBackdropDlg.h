// CWidgetBackdropDlg: the translucent grey veil of "위젯 모음". It covers the
// work area behind the running widgets, the bar and the floating window, and
// holds the mouse: a click on a widget button of the strip or on the floating
// window's widget page goes on to that window as a command and the veil
// stays; any other click, or any right click, takes it away.
//
// What the launcher bar does with it (CLauncherDlg implements
// IWidgetBackdropOwner; the strip already posts 32800 while it is shown):
//   command 32800        CWidgetBackdropDlg::Show(this, m_pBackdrop);
//   IsBackdropShown      m_pBackdrop != NULL
//   GetHostWnd           the bar itself (shared with the panels' hosts)
//   GetWidgetRegistry    m_pWidgetManager (shared with the strip's host)
//   GetBackdropFloatingWnd  m_pFloatingWnd
//   RouteBackdropClick   CWidgetBackdropDlg::RouteClick(x, y, pnValue,
//                                              m_pWidgetStrip, m_pFloatingWnd)
//   OnBackdropClosed     m_pBackdrop = NULL (the veil deletes itself later)
//   shut-down            CWidgetBackdropDlg::Destroy(m_pBackdrop)
#pragma once
#include "Wcl.h"

#include "WidgetBackdropRes.h"

class CFloatingWnd;
class CWidgetBackdropDlg;
class CWidgetLauncherDlg;
class CWidgetManager;

// The veil's look: magenta is the key colour of every skinned window.
#define BACKDROP_KEY_COLOUR RGB(255, 0, 255)
#define BACKDROP_ALPHA 200
#define BACKDROP_GREY RGB(0x82, 0x82, 0x82)

// Posted by the veil to itself once it has let the mouse go: it goes then,
// outside the handler of the click that ended it.
#define WM_BACKDROP_CLOSE (WM_USER + 1127)

// What the veil asks of the window that shows it (the launcher bar).
class IWidgetBackdropOwner {
public:
    // The owner's window: it takes the focus when the veil is shown.
    virtual CWnd* GetHostWnd() = 0;
    // The floating status window, kept in front of the veil; NULL when none.
    virtual CWnd* GetBackdropFloatingWnd() = 0;
    // The running widgets, brought in front of the veil; NULL when none.
    virtual CWidgetManager* GetWidgetRegistry() = 0;
    // What lies under a screen point: the window a click there is posted to
    // as WM_COMMAND *pnValue, or NULL.
    virtual CWnd* RouteBackdropClick(int x, int y, int* pnValue) = 0;
    // The veil is going: the owner forgets its pointer. Called once.
    virtual void OnBackdropClosed(CWidgetBackdropDlg* pBackdrop) = 0;

protected:
    ~IWidgetBackdropOwner() {}
};

class CWidgetBackdropDlg : public CDialog {
public:
    enum { IDD = IDD_WIDGET_BACKDROP };

    // What a mouse message on the veil does.
    enum Action {
        ACTION_PASS,   // not the veil's: normal handling
        ACTION_POST,   // post WM_COMMAND value to the target; the veil stays
        ACTION_CLOSE,  // the veil goes
    };

    explicit CWidgetBackdropDlg(IWidgetBackdropOwner* pOwner);
    ~CWidgetBackdropDlg() override;

    // The bar's command 32800: the first one creates the veil over the work
    // area (pBackdrop is set, or stays NULL when it cannot be made); each one
    // gives the owner the focus, brings the floating window and the running
    // widgets in front and captures the mouse. FALSE when no veil is shown.
    static BOOL Show(IWidgetBackdropOwner* pOwner, CWidgetBackdropDlg*& pBackdrop);
    // The owner's shut-down: destroys and deletes a veil it still holds.
    static void Destroy(CWidgetBackdropDlg*& pBackdrop);

    // Where a click at a screen point goes: a widget button of the strip
    // (its id, the strip), else whatever the floating window says (its
    // widget tab, which opens the page: 1 and the window itself; a row of the
    // open widget page: its command and the bar); else NULL.
    static CWnd* RouteClick(int x, int y, int* pnValue, CWidgetLauncherDlg* pStrip, CFloatingWnd* pFloating);
    // The rule for a mouse message, given what the click routed to.
    static Action ActionFor(UINT nMessage, BOOL bTarget, int nValue);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // TRUE once the veil has begun to go (it ignores the mouse from then on).
    BOOL IsClosing() const { return m_bClosing; }

    IWidgetBackdropOwner* m_pBar;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg LRESULT OnCloseBackdrop(WPARAM wParam, LPARAM lParam);
    void OnCancel() override;
    void OnOK() override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    // The first half of going away, at once: the owner forgets the veil, the
    // mouse is let go and the veil hidden; the window and the object go in
    // the posted WM_BACKDROP_CLOSE.
    void BeginClose();

    BOOL m_bClosing;
};
