/*
 * Builds one record for each pack node of the body and owns the records until the response is
 * destroyed.
 */
#include "PullResListPack.h"

#include <new>

CPullResListPack::CPullResListPack(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_LIST_PACK)
{
}

CPullResListPack::~CPullResListPack()
{
    // The array stores void pointers, so the type named here must match what ParseBody adds, or
    // the wrong destructor would run.
    DeleteItems<CPullPackItem>(m_arrItems);
}

BOOL CPullResListPack::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNodeList packs;
    if (!CBrimpadNode(pBpadBody).SelectAll(BRIMPAD_PATH_PACK, packs)) return FALSE;
    for (long i = 0; i < packs.Count(); ++i) {
        CBrimpadNode pack = packs.Item(i);
        CPullPackItem* pItem = new (std::nothrow) CPullPackItem;
        if (!pItem) continue;
        // The constructor's -1 is passed as the fallback for a missing id.
        pItem->m_nId = pack.AttributeInt(L"id", pItem->m_nId);
        CBrimpadNodeList children;
        pack.Children(children);
        for (long j = 0; j < children.Count(); ++j) {
            CBrimpadNode c = children.Item(j);
            if (c.NameIs(L"PackName"))
                pItem->m_strPackName = c.Text();
            else if (c.NameIs(L"PackExplain"))
                pItem->m_strPackExplain = c.Text();
        }
        m_arrItems.Add(pItem);
    }
    return TRUE;
}
