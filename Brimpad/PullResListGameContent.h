// A list of games of one IOD.
#pragma once
#include "BrimpadResponse.h"

// Carries one game entry with its own id and those of its neighbours; the response below owns such
// entries through untyped pointers until its destructor runs.
class CPullGameItem {
public:
    CPullGameItem() : m_nId(0), m_nPrevId(0), m_nNextId(0) {}

    int m_nId;
    int m_nPrevId;
    int m_nNextId;
    CString m_strContents;
};

class CPullResListGameContent : public CBrimpadResponse {
public:
    explicit CPullResListGameContent(int nTransactionID);
    ~CPullResListGameContent() override;

    BOOL ParseBody(IXMLDOMNode* pBpadBody) override;

    CString m_strIodTitle;
    CPtrArray m_arrItems;  // CPullGameItem
};
