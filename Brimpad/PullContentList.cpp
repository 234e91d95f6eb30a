/*
 * Reads the first IOD's attributes and turns its Content children into owned items. Slots follow
 * the positions of the IOD's children, so users of GetItem must expect NULL between entries.
 */
#include "PullContentList.h"

#include <new>

CPullContentList::CPullContentList(int nTransactionID, int nKind, BOOL bWithUrl)
    : CBrimpadResponse(nTransactionID, nKind),
      m_nIodId(0),
      m_nStartNo(0),
      m_nEndNo(0),
      m_nTotalCnt(0),
      m_bWithUrl(bWithUrl)
{
}

CPullContentList::~CPullContentList()
{
    DeleteItems<CPullContentItem>(m_arrItems);
}

// NULL stands for an index out of range as well as for an empty slot. The list keeps ownership, so
// the pointer dies with the next ParseBody or the list itself.
CPullContentItem* CPullContentList::GetItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount()) return NULL;
    return static_cast<CPullContentItem*>(m_arrItems[nIndex]);
}

BOOL CPullContentList::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode iod = CBrimpadNode(pBpadBody).SelectSingle(BRIMPAD_PATH_IOD);
    if (iod.IsNull()) return FALSE;

    m_nIodId = iod.AttributeInt(L"id", m_nIodId);
    iod.Attribute(L"code", m_strIodCode);
    m_nStartNo = iod.AttributeInt(L"startNo", m_nStartNo);
    m_nEndNo = iod.AttributeInt(L"endNo", m_nEndNo);
    m_nTotalCnt = iod.AttributeInt(L"totalCnt", m_nTotalCnt);

    CBrimpadNodeList children;
    iod.Children(children);
    long n = children.Count();
    // Old items are freed before the array is resized, which also leaves every new slot NULL. With
    // children IodTitle, Content, Content the size is 3, slot 0 stays NULL and slots 1 and 2 hold
    // items.
    DeleteItems<CPullContentItem>(m_arrItems);
    m_arrItems.SetSize(n);
    for (long i = 0; i < n; ++i) {
        CBrimpadNode child = children.Item(i);
        if (!child.NameIs(L"Content")) continue;
        CPullContentItem* pItem = new (std::nothrow) CPullContentItem;
        if (!pItem) continue;
        pItem->Read(child, m_bWithUrl);
        m_arrItems[i] = pItem;
    }
    return TRUE;
}
