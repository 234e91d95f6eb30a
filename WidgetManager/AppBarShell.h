// What the application bar asks of the shell: its application-bar messages,
// the work area and the taskbar window. The real shell answers by default; a
// test hands the bar a shell of its own (the platform it runs on may never
// shrink the work area nor report an auto-hide bar).
#pragma once
#include "Wcl.h"

class IAppBarShell {
public:
    virtual ~IAppBarShell() {}

    virtual UINT_PTR AppBarMessage(DWORD dwMessage, APPBARDATA* pData) = 0;
    virtual BOOL GetWorkArea(RECT* prc) = 0;
    // The window the bar sits behind when it slides away; NULL when none.
    virtual HWND GetTaskbarWindow() = 0;
};

class CShellAppBar : public IAppBarShell {
public:
    // The one real shell, shared by every bar of the process (it holds nothing).
    static IAppBarShell* Instance();

    UINT_PTR AppBarMessage(DWORD dwMessage, APPBARDATA* pData) override;
    BOOL GetWorkArea(RECT* prc) override;
    HWND GetTaskbarWindow() override;
};
