// The adult check's result: the base class's fields alone.
#pragma once
#include "BrimpadResponse.h"

class CPullResAdultAuth : public CBrimpadResponse {
public:
    explicit CPullResAdultAuth(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_ADULT_AUTH) {}

    BOOL ParseBody(IXMLDOMNode*) override { return TRUE; }
};
