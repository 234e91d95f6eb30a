// One game entry in full.
#pragma once
#include "PullContentDetail.h"

// Receives ids, IOD title and content type from the base class's ParseBody, and adds just two
// texts through ReadContentChild.
class CPullResDetailGameContent : public CPullContentDetail {
public:
    explicit CPullResDetailGameContent(int nTransactionID);

    CString m_strTitle;
    CString m_strContents;

protected:
    void ReadContentChild(const CBrimpadNode& child) override;
};
