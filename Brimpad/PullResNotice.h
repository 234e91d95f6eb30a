// The portal's notices.
#pragma once
#include "BrimpadResponse.h"

// Represents one notice with an action code and the texts that go with it; the response below owns
// the records and deletes them with itself.
class CPullNoticeItem {
public:
    CPullNoticeItem() : m_nActionCode(0) {}

    int m_nActionCode;  // 1 to 4, 0 for any other text
    CString m_strTitle;
    CString m_strPath;
    CString m_strParameter;
    CString m_strUrl;
};

class CPullResNotice : public CBrimpadResponse {
public:
    explicit CPullResNotice(int nTransactionID);
    ~CPullResNotice() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CPtrArray m_arrItems;  // CPullNoticeItem
};
