// The login result: the base class's success code, text and user id.
#pragma once
#include "BrimpadResponse.h"

class CPullResLogin : public CBrimpadResponse {
public:
    explicit CPullResLogin(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_LOGIN) {}

    BOOL ParseBody(IXMLDOMNode*) override { return FALSE; }
};
