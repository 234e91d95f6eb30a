// CPortalClient: the launcher's portal requests (login with identifier and
// password, login with the connection manager's encrypted cookie, this
// month's usage of the rate plan) and the reading of the login and usage
// replies. Each request is one asynchronous HTTP POST whose reply arrives as
// WM_HTTP_COMPLETE at the window the caller names; that window hands the
// reply buffer back here. No state is kept between calls.
//
// The portal speaks plain HTTP, as the service requires; the password and
// the cookie travel only in the request body and are never logged or shown.
#pragma once
#include "Wcl.h"

// Where the launcher's requests go on the portal server.
#define PORTAL_OBJECT_NAME "/widget/xmlhandler/PullMainFlow-Start"
// Used only when no settings store can be made at all.
#define PORTAL_DEFAULT_SERVER "portal.navrel.example"
// The account that a login with the manager's cookie names.
#define PORTAL_COOKIE_ACCOUNT "qelvorn"
#define PORTAL_APP_ID "PCGlidebar"
#define PORTAL_WIDGET_ID "0000"
#define PORTAL_CONNECTION_TYPE "02"
#define PORTAL_VERSION "1.0"

class CPortalClient {
public:
    CPortalClient();
    virtual ~CPortalClient();

    // TRUE when the request was started, FALSE when it was refused (no
    // server address, nothing to send); then no WM_HTTP_COMPLETE comes.
    BOOL RequestLogin(HWND hReplyWnd, CString strId, CString strPassword);
    // The same for the cookie login; the password is not used.
    BOOL RequestCookieLogin(HWND hReplyWnd, CString strId, CString strPassword, CString strCookie);
    BOOL RequestXcmUsage(HWND hReplyWnd);

    // Reads and frees the reply buffer (new[]); TRUE only for a login reply
    // with SuccessCode 100; strText is left empty for any other reply type.
    // A NULL buffer or a count below 1 gives FALSE and frees nothing.
    BOOL ReadLoginReply(char* pBuffer, int nCount, CString& strId, CString& strText);
    // The same for the usage reply; FALSE only for a missing buffer. The
    // outputs stay as they are when the reply is not a usage reply.
    static BOOL ReadUsageReply(char* pBuffer, int nCount, DWORD& dwBasicVolume, DWORD& dwTotalVolume, DWORD& dwCharge,
                               CString& strProductName, CString& strProductCode);

    // The usage month of a UTC time, "%d%02d" (200707).
    static CString UsageDate(const SYSTEMTIME& stUtc);

private:
    CPortalClient(const CPortalClient&) = delete;
    CPortalClient& operator=(const CPortalClient&) = delete;

    static CString ServerAddress();
    static BOOL Send(HWND hReplyWnd, CString& strText);
};
