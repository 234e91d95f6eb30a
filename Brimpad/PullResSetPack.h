// The pack selection's result: the base class's fields alone.
#pragma once
#include "BrimpadResponse.h"

class CPullResSetPack : public CBrimpadResponse {
public:
    explicit CPullResSetPack(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_SET_PACK) {}

    BOOL ParseBody(IXMLDOMNode*) override { return TRUE; }
};
