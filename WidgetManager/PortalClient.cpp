/*
 * Turns login and usage calls into portal XML documents, posts them, and later decodes the
 * replies. The three request methods build their text with CBrimpadRequest and end in Send, which
 * posts it and wipes it, so the text can't be used after that call. The reply arrives at the
 * caller's window, which passes the buffer to the matching Read method. That method parses it,
 * copies out the fields and frees both the parsed reply and the buffer.
 */
#include "PortalClient.h"

#include "BrimpadParser.h"
#include "BrimpadRequest.h"
#include "BrimpadSecret.h"
#include "HttpRequest.h"
#include "LauncherSettings.h"
#include "LoginState.h"
#include "PullResLogin.h"
#include "PullResXcm.h"
#include "SystemLookup.h"

CPortalClient::CPortalClient()
{
}

CPortalClient::~CPortalClient()
{
}

CString CPortalClient::ServerAddress()
{
    // The default replaces only a missing settings object; an empty m_szServer is returned as it
    // is.
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    if (!pSettings) return CString(PORTAL_DEFAULT_SERVER);
    return CString(pSettings->m_szServer);
}

CString CPortalClient::UsageDate(const SYSTEMTIME& stUtc)
{
    CString strDate;
    // The month is padded to two digits so that the result has a fixed form: January 2025 gives
    // 202501, not 20251.
    strDate.Format("%d%02d", (int)stUtc.wYear, (int)stUtc.wMonth);
    return strDate;
}

// Posts the document and wipes the caller's copy of it, which may hold a
// password or a cookie; the worker thread sends its own copy.
BOOL CPortalClient::Send(HWND hReplyWnd, CString& strText)
{
    BOOL bStarted = FALSE;
    if (!strText.IsEmpty()) {
        CHttpRequest request;
        request.m_strObjName = PORTAL_OBJECT_NAME;
        request.m_strServer = ServerAddress();
        request.SetData((LPCSTR)strText, (unsigned long)strText.GetLength());
        request.m_hWnd = hReplyWnd;
        bStarted = request.Request(0) != 0;
        // Runs whether or not the request started, so the request object's copy goes before
        // strText is wiped.
        request.DeleteSendData();
    }
    WipeString(strText);
    return bStarted;
}

BOOL CPortalClient::RequestLogin(HWND hReplyWnd, CString strId, CString strPassword)
{
    CString strMac, strIp;
    GetLocalMacIp(&strMac, &strIp);
    CString strText;
    {
        CBrimpadRequest request(-1, strId, TERMINAL_TYPE_02, PORTAL_CONNECTION_TYPE, PORTAL_VERSION, strMac,
                                PORTAL_APP_ID, PORTAL_WIDGET_ID, strIp);
        strText = request.BuildPullReqLogin(strId, strPassword, nullptr);
    }
    // The block above has already ended the request object, so the password is wiped only after
    // its last use.
    WipeString(strPassword);
    return Send(hReplyWnd, strText);
}

BOOL CPortalClient::RequestCookieLogin(HWND hReplyWnd, CString strId, CString strPassword, CString strCookie)
{
    // The password takes no part in this login, so it is wiped before anything else happens.
    WipeString(strPassword);
    CString strMac, strIp;
    GetLocalMacIp(&strMac, &strIp);
    CString strText;
    {
        CBrimpadRequest request(-1, strId, TERMINAL_TYPE_02, PORTAL_CONNECTION_TYPE, PORTAL_VERSION, strMac,
                                PORTAL_APP_ID, PORTAL_WIDGET_ID, strIp);
        strText = request.BuildPullReqLogin(nullptr, nullptr, strCookie);
    }
    WipeString(strCookie);
    return Send(hReplyWnd, strText);
}

BOOL CPortalClient::RequestXcmUsage(HWND hReplyWnd)
{
    CString strMac, strIp;
    GetLocalMacIp(&strMac, &strIp);
    SYSTEMTIME stUtc;
    GetSystemTime(&stUtc);
    CBrimpadRequest request((int)GetTickCount(), GetPortalUserId(), TERMINAL_TYPE_02, PORTAL_CONNECTION_TYPE,
                            PORTAL_VERSION, strMac, PORTAL_APP_ID, PORTAL_WIDGET_ID, strIp);
    CString strText = request.BuildPullReqXcm(UsageDate(stUtc));
    return Send(hReplyWnd, strText);
}

BOOL CPortalClient::ReadLoginReply(char* pBuffer, int nCount, CString& strId, CString& strText)
{
    if (!pBuffer || nCount <= 0) return FALSE;
    BOOL bSuccess = FALSE;
    {
        CBrimpadParser parser;
        // pReply belongs to this method. The cast below gives NULL for a NULL reply or another
        // type, and the delete accepts NULL.
        CBrimpadResponse* pReply = parser.ParseReply(pBuffer, FALSE);
        // Only the login reply type logs in: another reply (a usage reply
        // with SuccessCode 100, say) is a failure with the generic text.
        if (dynamic_cast<CPullResLogin*>(pReply)) {
            strText = pReply->m_strSuccessText;
            strId = pReply->m_strId;
            // The text and the identifier are copied before the code is judged, so a refused login
            // still gives the caller the portal's message.
            bSuccess = pReply->m_nSuccessCode == PULL_SUCCESS;
        }
        delete pReply;
    }
    delete[] pBuffer;
    return bSuccess;
}

BOOL CPortalClient::ReadUsageReply(char* pBuffer, int nCount, DWORD& dwBasicVolume, DWORD& dwTotalVolume,
                                   DWORD& dwCharge, CString& strProductName, CString& strProductCode)
{
    if (!pBuffer || nCount < 1) return FALSE;
    {
        CBrimpadParser parser;
        CBrimpadResponse* pReply = parser.ParseReply(pBuffer, CLauncherSettings::GetDebugFlag() != 0);
        CPullResXcm* pUsage = dynamic_cast<CPullResXcm*>(pReply);
        if (pUsage) {
            dwBasicVolume = (DWORD)pUsage->m_nBasicPacketVol;
            dwTotalVolume = (DWORD)pUsage->m_nPacketTotalVol;
            // The charge is one sum of three amounts: 10000 basic, 2500 packet and 300 content
            // give 12800.
            dwCharge = (DWORD)(pUsage->m_nBasicPacketRate + pUsage->m_nPacketTotalRate + pUsage->m_nContTotalRate);
            strProductName = pUsage->m_strProdName;
            strProductCode = pUsage->m_strProdCd;
        }
        delete pReply;
    }
    delete[] pBuffer;
    return TRUE;
}
