// The header record of a portal request and the builders of the request
// documents. Each builder returns one line of XML in the system code page,
// or an empty text when no well-formed request can be made.
#pragma once
#include "BrimpadDefs.h"

// A fresh transaction id (never negative). The generator is seeded once per
// process, so two processes do not send the same sequence.
int MakeTransactionID();

class CBrimpadRequest {
public:
    CBrimpadRequest(int nTransactionID, LPCSTR pszId, int nTerminalType, LPCSTR pszConnectionType, LPCSTR pszVersion,
                    LPCSTR pszMacAddress, LPCSTR pszAppId, LPCSTR pszWidgetId, LPCSTR pszIp);
    ~CBrimpadRequest();
    CBrimpadRequest(const CBrimpadRequest&) = delete;
    CBrimpadRequest& operator=(const CBrimpadRequest&) = delete;

    CString GetTerminalTypeText() const;
    BOOL BuildHeader(CString& out, LPCSTR pszMsgType);

#ifndef NAVREL_WIDGET_LIBRARY
    // The password, when given, wins over the cookie. With neither, no
    // request can be completed and the result is empty.
    CString BuildPullReqLogin(LPCSTR pszId, LPCSTR pszPassword, LPCSTR pszCookie);
#endif
    CString BuildPullReqXcm(LPCSTR pszUsageDate);
    CString BuildPullReqWeather(LPCSTR pszRegionCode, int nDateCount, LPCSTR pszDate);
    CString BuildPullReqNewListIod(LPCSTR pszPackId, LPCSTR pszChannelCode);
    CString BuildPullReqNewListContent(LPCSTR pszPackId, LPCSTR pszChannelCode, LPCSTR pszIodId, LPCSTR pszIodCode,
                                       int nContentCount, int nPageNo, LPCSTR pszTargetDate);
    CString BuildPullReqNewDetailContent(LPCSTR pszPackId, LPCSTR pszChannelCode, LPCSTR pszIodId, LPCSTR pszIodCode,
                                         int nContentId);

    int m_nTransactionID;
    CString m_strId;
    int m_nTerminalType;
    CString m_strConnectionType;
    CString m_strVersion;
    CString m_strMacAddress;
    CString m_strAppId;
    CString m_strWidgetId;
    CString m_strIp;

private:
    // Header plus body, or empty when either is missing or the whole
    // document would not be well formed.
    CString Finish(LPCSTR pszMsgType, const CString& body);
};
