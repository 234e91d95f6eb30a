// What the content-detail replies share: one Content entry of an IOD with its
// neighbours' ids. Each reply reads its own children of Content; the adult
// flag is read only by the replies that carry one (it stays FALSE otherwise).
#pragma once
#include "BrimpadResponse.h"

class CPullContentDetail : public CBrimpadResponse {
public:
    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    BOOL m_bAdult;
    int m_nContentId;
    int m_nPrevId;
    int m_nNextId;
    int m_nContentType;
    CString m_strIodTitle;

protected:
    CPullContentDetail(int nTransactionID, int nKind, BOOL bReadsAdult);
    // One child of Content other than ContentType and AdultYn.
    virtual void ReadContentChild(const CBrimpadNode& child) = 0;

private:
    BOOL m_bReadsAdult;
};
