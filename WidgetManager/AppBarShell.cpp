/*
 * Passes the bar's requests straight through to the Windows shell, using one shared object that
 * holds no state and is created on first use.
 */
#include "AppBarShell.h"

IAppBarShell* CShellAppBar::Instance()
{
    static CShellAppBar s_shell;
    return &s_shell;
}

UINT_PTR CShellAppBar::AppBarMessage(DWORD dwMessage, APPBARDATA* pData)
{
    return SHAppBarMessage(dwMessage, pData);
}

BOOL CShellAppBar::GetWorkArea(RECT* prc)
{
    return SystemParametersInfoA(SPI_GETWORKAREA, 0, prc, 0);
}

HWND CShellAppBar::GetTaskbarWindow()
{
    return FindWindowA("Shell_TrayWnd", nullptr);
}
