/*
 * Delegates the whole walk to the ReadIodList template, choosing IodExplain as the element that
 * fills m_strExplain in each record.
 */
#include "PullResNewListIod.h"
#include "PullIodList.h"

CPullResNewListIod::CPullResNewListIod(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_NEW_LIST_IOD)
{
}

CPullResNewListIod::~CPullResNewListIod()
{
    DeleteItems<CPullIodItem>(m_arrItems);
}

BOOL CPullResNewListIod::ParseBody(IXMLDOMNode* pBpadBody)
{
    return ReadIodList<CPullIodItem>(pBpadBody, L"IodExplain", &CPullIodItem::m_strExplain, m_arrItems);
}
