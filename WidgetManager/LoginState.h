// The launcher's process-wide login state: the portal user id of the last
// successful login and the logged-in flag. Only the login flow writes them;
// the bar, the floating window, the running-widget registry, the widget
// strip and the usage request read them. The user-interface thread writes,
// the floating window's refresh thread reads, so the id is copied under a
// lock by the functions below; code on the user-interface thread may also
// read the two variables directly.
#pragma once
#include "Wcl.h"

#define PORTAL_USER_ID_SIZE 100

extern char g_szPortalUserId[PORTAL_USER_ID_SIZE];
extern BOOL g_bLoggedIn;

// Copies at most nMaxBytes bytes of the text and a terminating zero into the
// buffer (which holds nMaxBytes + 1), never ending on the first byte of a
// double-byte character; returns the bytes copied.
int CopyTextWhole(char* pszDest, int nMaxBytes, LPCSTR pszSource);

// A successful login: the id (cut to 99 bytes as above) and the flag.
void RecordPortalLogin(LPCSTR pszUserId);
// Nobody logged in (logout, a failed reply): empty id, flag cleared.
void ClearPortalLogin();
// The id as it is now, taken under the lock.
CString GetPortalUserId();
