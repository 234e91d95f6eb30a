// What the hidden main window needs of the launcher bar: create it, destroy
// it, and tell it about the bar mode, the login state, the signal level, the
// connection, the status line and whether its widget strip is starting. The bar window itself implements this; a
// test gives the main window a factory of its own.
#pragma once
#include "Wcl.h"

// The bar's own commands that cross the process boundary or end the program.
#define IDM_LAUNCHER_OPEN 32791
#define IDM_LAUNCHER_EXIT 32795

// The bar's title: a second instance finds the running launcher by it.
#define LAUNCHER_BAR_TITLE "Navrel Launcher"

class ILauncherBar {
public:
    virtual ~ILauncherBar() {}

    // Creates the bar's window without a parent; FALSE when it cannot be made.
    virtual BOOL CreateBar() = 0;
    // The window, or NULL when there is none (not yet, or no more).
    virtual HWND GetBarHwnd() const = 0;
    // Runs the bar's own shut-down and destroys its window.
    virtual void DestroyBar() = 0;

    virtual void SetBarMode(int nMode, BOOL bAtCursor) = 0;
    virtual void SetLoginState(int nState, BOOL bNotify) = 0;
    virtual void SetRssiLevel(int nLevel, BOOL bStore) = 0;
    virtual void SetNetworkState(DWORD dwTick) = 0;
    virtual void SetStatusText(CString strText) = 0;
    // FALSE: the widget buttons react again although a start is under way.
    virtual void SetStripStarting(BOOL bStarting) = 0;
};

class CMainDlg;
// Makes a new bar object (not yet created) for the main window it reports
// to and asks; NULL when memory runs out.
typedef ILauncherBar* (*LauncherBarFactory)(CMainDlg* pMain);
