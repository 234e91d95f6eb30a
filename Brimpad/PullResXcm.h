// The rate plan and its usage for one month.
#pragma once
#include "BrimpadResponse.h"

// Gathers one content node's usage numbers and texts; numbers start at 0 and texts empty, so an
// element absent from the reply cannot be told from a zero or empty one.
class CPullResXcm : public CBrimpadResponse {
public:
    explicit CPullResXcm(int nTransactionID);

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;
    CString GetProdName() const { return m_strProdName; }
    CString GetProdCd() const { return m_strProdCd; }

    int m_nBasicPacketVol;
    int m_nBasicPacketRate;
    int m_nPacketTotalVol;
    int m_nPacketTotalUsed;
    int m_nPacketTotalRate;
    int m_nContTotalUsed;
    int m_nContTotalRate;
    CString m_strUsageDate;
    CString m_strProdName;
    CString m_strProdCd;
};
