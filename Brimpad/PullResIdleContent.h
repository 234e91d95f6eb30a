// The content shown while the user is idle.
#pragma once
#include "PullContentDetail.h"

class CPullResIdleContent : public CPullContentDetail {
public:
    explicit CPullResIdleContent(int nTransactionID);

    CString m_strTitle;
    CString m_strDownPath;
    CString m_strContents;
    CString m_strUrl;

protected:
    void ReadContentChild(const CBrimpadNode& child) override;
};
