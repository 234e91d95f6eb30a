// The subscriber information the portal holds.
#pragma once
#include "BrimpadResponse.h"

// Keeps the text of TarvoUserInfo, found directly below BpadBody, as one unparsed string;
// ParseBody returns FALSE when the element is missing.
class CPullResInfoTarvoUser : public CBrimpadResponse {
public:
    explicit CPullResInfoTarvoUser(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_INFO_TARVOUSER) {}

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override
    {
        return ReadSingleText(pBpadBody, BRIMPAD_PATH_BPADBODY L"/TarvoUserInfo", m_strUserInfo);
    }

    CString m_strUserInfo;
};
