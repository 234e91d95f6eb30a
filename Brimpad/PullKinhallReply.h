// What the four social-network replies share: one text under Content.
#pragma once
#include "BrimpadResponse.h"

class CPullKinhallReply : public CBrimpadResponse {
public:
    BOOL ParseBody(IXMLDOMNode* pBpadBody) override
    {
        return ReadSingleText(pBpadBody, BRIMPAD_PATH_CONTENT L"/Contents", m_strContents);
    }

    CString m_strContents;

protected:
    CPullKinhallReply(int nTransactionID, int nKind) : CBrimpadResponse(nTransactionID, nKind) {}
};
