// One entry of a search result in full, with its sales data.
#pragma once
#include "PullContentDetail.h"

class CPullResDetailSearchContent : public CPullContentDetail {
public:
    explicit CPullResDetailSearchContent(int nTransactionID);

    CString m_strDownPath;
    CString m_strTitle;
    CString m_strContents;
    CString m_strCmsProductId;
    CString m_strCmsPriceAmt;

protected:
    void ReadContentChild(const CBrimpadNode& child) override;
};
