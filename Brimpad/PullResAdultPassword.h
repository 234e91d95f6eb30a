// The adult-service password the portal hands back.
#pragma once
#include "BrimpadResponse.h"

// Holds one password text taken from directly below BpadBody; the destructor overwrites it, so the
// value lives as long as the reply.
class CPullResAdultPassword : public CBrimpadResponse {
public:
    explicit CPullResAdultPassword(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_ADULT_PASSWORD) {}
    ~CPullResAdultPassword() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CString m_strAdultPassword;
};
