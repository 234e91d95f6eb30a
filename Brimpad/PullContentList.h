// What the two content-list replies share: the IOD's attributes and one slot
// per child of the IOD element (NULL where the child is not a Content).
#pragma once
#include "PullContentItem.h"

class CPullContentList : public CBrimpadResponse {
public:
    ~CPullContentList() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;
    int GetItemCount() const { return (int)m_arrItems.GetSize(); }
    CPullContentItem* GetItem(int nIndex) const;

    int m_nIodId;
    int m_nStartNo;
    int m_nEndNo;
    int m_nTotalCnt;
    CString m_strIodCode;
    CPtrArray m_arrItems;

protected:
    CPullContentList(int nTransactionID, int nKind, BOOL bWithUrl);

private:
    BOOL m_bWithUrl;
};
