// The IODs of one channel, as the media widget lists them.
#pragma once
#include "BrimpadResponse.h"

class CPullIodItem {
public:
    CPullIodItem() : m_nId(0), m_nCode(0) {}

    int m_nId;
    int m_nCode;
    CString m_strTitle;
    CString m_strType;
    CString m_strExplain;
};

class CPullResNewListIod : public CBrimpadResponse {
public:
    explicit CPullResNewListIod(int nTransactionID);
    ~CPullResNewListIod() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CPtrArray m_arrItems;  // CPullIodItem
};
