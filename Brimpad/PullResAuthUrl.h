// The address of the portal's authentication page.
#pragma once
#include "BrimpadResponse.h"

class CPullResAuthUrl : public CBrimpadResponse {
public:
    explicit CPullResAuthUrl(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_AUTH_URL) {}

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CString m_strUrl;
};
