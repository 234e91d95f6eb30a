// The identity the portal certified.
#pragma once
#include "BrimpadResponse.h"

class CPullResSetCertificate : public CBrimpadResponse {
public:
    explicit CPullResSetCertificate(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_SET_CERTIFICATE) {}
    ~CPullResSetCertificate() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CString m_strJuminNo;  // resident registration number
    CString m_strName;
};
