// The list of packs of the catalogue.
#pragma once
#include "BrimpadResponse.h"

// Describes one pack, with id -1 until one is read; the response class below owns a heap-allocated
// record for each pack.
class CPullPackItem {
public:
    CPullPackItem() : m_nId(-1) {}

    int m_nId;
    CString m_strPackName;
    CString m_strPackExplain;
};

class CPullResListPack : public CBrimpadResponse {
public:
    explicit CPullResListPack(int nTransactionID);
    ~CPullResListPack() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CPtrArray m_arrItems;  // CPullPackItem
};
