// The sub-IODs of a channel.
#pragma once
#include "BrimpadResponse.h"

// Holds one sub-IOD, whose public members let ReadIodList fill it through a member pointer; the
// response below owns the records in its array.
class CPullSubIodItem {
public:
    CPullSubIodItem() : m_nId(0), m_nCode(0) {}

    int m_nId;
    int m_nCode;
    CString m_strTitle;
    CString m_strType;
    CString m_strDisplay;
};

class CPullResListSubIod : public CBrimpadResponse {
public:
    explicit CPullResListSubIod(int nTransactionID);
    ~CPullResListSubIod() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CPtrArray m_arrItems;  // CPullSubIodItem
};
