// What the content-detail replies share: one Content entry of an IOD with its
// neighbours' ids. Each reply reads its own children of Content.
#pragma once
#include "BrimpadResponse.h"

class CPullContentDetail : public CBrimpadResponse {
public:
    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    int m_nContentId;
    int m_nPrevId;
    int m_nNextId;
    int m_nContentType;
    CString m_strIodTitle;

protected:
    CPullContentDetail(int nTransactionID, int nKind);
    // One child of Content other than ContentType.
    virtual void ReadContentChild(const CBrimpadNode& child) = 0;
};
