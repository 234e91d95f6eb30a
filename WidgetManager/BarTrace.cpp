/*
 * Keeps each recorded line in memory and, if the environment gives a usable path, appends it to a
 * file as well. The file is opened and closed for every line, so another process can read a line
 * as soon as it is recorded. Turning a menu into text is separate from this and touches no
 * recorder state.
 */
#include "BarTrace.h"

#include <stdio.h>

void CBarTrace::Record(LPCSTR pszLine)
{
    m_calls.Add(pszLine);
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("NAVREL_BAR_TRACE", path, sizeof(path));
    // A result of at least the buffer size is the length needed, not a copied path, so path must
    // not be used then.
    if (n == 0 || n >= sizeof(path)) return;
    FILE* f = fopen(path, "ab");
    if (!f) return;
    fprintf(f, "%s\r\n", pszLine);
    fclose(f);
}

BOOL CBarTrace::IsFileEnabled()
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("NAVREL_BAR_TRACE", path, sizeof(path));
    return n > 0 && n < sizeof(path);
}

CString CBarTrace::DescribeMenu(HMENU hMenu)
{
    CString strOut;
    // An invalid menu gives -1, which skips the loop and returns an empty string.
    const int nCount = GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        if (i) strOut += "|";
        char szText[256] = {};
        MENUITEMINFOA mii;
        ZeroMemory(&mii, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE | MIIM_STRING;
        mii.dwTypeData = szText;
        mii.cch = sizeof(szText) - 1;
        if (!GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mii)) continue;
        if (mii.fType & MFT_SEPARATOR) {
            strOut += "-";
            continue;
        }
        if (mii.fState & MFS_CHECKED) strOut += "*";
        strOut += szText;
        if (mii.hSubMenu) {
            strOut += "[" + DescribeMenu(mii.hSubMenu) + "]";
        } else {
            CString strId;
            strId.Format("=%u", mii.wID);
            strOut += strId;
        }
    }
    return strOut;
}
