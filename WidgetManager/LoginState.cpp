#include "LoginState.h"

#include <string.h>

namespace {

class CLoginStateLock {
public:
    CLoginStateLock() { InitializeCriticalSection(&m_cs); }
    ~CLoginStateLock() { DeleteCriticalSection(&m_cs); }
    CLoginStateLock(const CLoginStateLock&) = delete;
    CLoginStateLock& operator=(const CLoginStateLock&) = delete;
    CRITICAL_SECTION* Get() { return &m_cs; }

private:
    CRITICAL_SECTION m_cs;
};

CRITICAL_SECTION* StateLock()
{
    static CLoginStateLock s_lock;
    return s_lock.Get();
}

class CHoldLock {
public:
    CHoldLock() : m_pcs(StateLock()) { EnterCriticalSection(m_pcs); }
    ~CHoldLock() { LeaveCriticalSection(m_pcs); }
    CHoldLock(const CHoldLock&) = delete;
    CHoldLock& operator=(const CHoldLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

}  // namespace

int CopyTextWhole(char* pszDest, int nMaxBytes, LPCSTR pszSource)
{
    if (!pszDest) return 0;
    int n = 0;
    if (pszSource && nMaxBytes > 0) {
        while (pszSource[n]) {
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
    CHoldLock hold;
    g_szPortalUserId[0] = '\0';
    CopyTextWhole(g_szPortalUserId, PORTAL_USER_ID_SIZE - 1, pszUserId);
    g_bLoggedIn = TRUE;
}

void ClearPortalLogin()
{
    CHoldLock hold;
    g_szPortalUserId[0] = '\0';
    g_bLoggedIn = FALSE;
}

CString GetPortalUserId()
{
    CHoldLock hold;
    return CString(g_szPortalUserId);
}

char g_szPortalUserId[PORTAL_USER_ID_SIZE] = "";
BOOL g_bLoggedIn = FALSE;
