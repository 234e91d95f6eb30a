/*
 * Reads sub-IODs through the shared ReadIodList template, telling it which element fills
 * m_strDisplay and which array receives the records.
 */
#include "PullResListSubIod.h"
#include "PullIodList.h"

CPullResListSubIod::CPullResListSubIod(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_LIST_SUBIOD)
{
}

CPullResListSubIod::~CPullResListSubIod()
{
    DeleteItems<CPullSubIodItem>(m_arrItems);
}

BOOL CPullResListSubIod::ParseBody(IXMLDOMNode* pBpadBody)
{
    return ReadIodList<CPullSubIodItem>(pBpadBody, L"IodDisplay", &CPullSubIodItem::m_strDisplay, m_arrItems);
}
