/*
 * Guards the launcher's login state with one lock, so a reader on another thread gets a whole user
 * id and not one half overwritten.
 */
#include "LoginState.h"

#include <string.h>

#include "WclOwners.h"

namespace {

CCriticalSection& StateLock()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static CCriticalSection s_lock;
    return s_lock;
}

}  // namespace

int CopyTextWhole(char* pszDest, int nMaxBytes, LPCSTR pszSource)
{
    if (!pszDest) return 0;
    int n = 0;
    if (pszSource && nMaxBytes > 0) {
        while (pszSource[n]) {
            // A lead byte right before the terminator counts as one byte, so n cannot step past
            // the zero.
            const int nChar = (IsDBCSLeadByte((BYTE)pszSource[n]) && pszSource[n + 1]) ? 2 : 1;
            if (n + nChar > nMaxBytes) break;
            n += nChar;
        }
        memcpy(pszDest, pszSource, (size_t)n);
    }
    pszDest[n] = '\0';
    return n;
}

void RecordPortalLogin(LPCSTR pszUserId)
{
    CCriticalSectionLock hold(StateLock());
    g_szPortalUserId[0] = '\0';
    CopyTextWhole(g_szPortalUserId, PORTAL_USER_ID_SIZE - 1, pszUserId);
    g_bLoggedIn = TRUE;
}

void ClearPortalLogin()
{
    CCriticalSectionLock hold(StateLock());
    g_szPortalUserId[0] = '\0';
    g_bLoggedIn = FALSE;
}

CString GetPortalUserId()
{
    CCriticalSectionLock hold(StateLock());
    return CString(g_szPortalUserId);
}

char g_szPortalUserId[PORTAL_USER_ID_SIZE] = "";
BOOL g_bLoggedIn = FALSE;
