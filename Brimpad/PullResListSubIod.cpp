#include "PullResListSubIod.h"

#include <new>

CPullResListSubIod::CPullResListSubIod(int nTransactionID)
    : CBrimpadResponse(nTransactionID, PULL_KIND_LIST_SUBIOD)
{
}

CPullResListSubIod::~CPullResListSubIod()
{
    DeleteItems<CPullSubIodItem>(m_arrItems);
}

BOOL CPullResListSubIod::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNodeList iods;
    if (!CBrimpadNode(pBpadBody).SelectAll(BRIMPAD_PATH_IOD, iods)) return FALSE;
    for (long i = 0; i < iods.Count(); ++i) {
        CBrimpadNode iod = iods.Item(i);
        CPullSubIodItem* pItem = new (std::nothrow) CPullSubIodItem;
        if (!pItem) continue;
        pItem->m_nId = iod.AttributeInt(L"id", 0);
        pItem->m_nCode = iod.AttributeInt(L"code", 0);
        CBrimpadNodeList children;
        iod.Children(children);
        for (long j = 0; j < children.Count(); ++j) {
            CBrimpadNode c = children.Item(j);
            if (c.NameIs(L"IodTitle")) pItem->m_strTitle = c.Text();
            else if (c.NameIs(L"IodType")) pItem->m_strType = c.Text();
            else if (c.NameIs(L"IodDisplay")) pItem->m_strDisplay = c.Text();
        }
        m_arrItems.Add(pItem);
    }
    return TRUE;
}
