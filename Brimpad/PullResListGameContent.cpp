/*
 * Turns the XML body into an IOD title and a list of game entries. ParseBody looks up one IOD node
 * and walks its children once, adding a heap item for each accepted entry; the destructor releases
 * those items.
 */
#include "PullResListGameContent.h"

#include <new>

CPullResListGameContent::CPullResListGameContent(int nTransactionID)
    : CBrimpadResponse(nTransactionID, PULL_KIND_LIST_GAME_CONTENT)
{
}

CPullResListGameContent::~CPullResListGameContent()
{
    DeleteItems<CPullGameItem>(m_arrItems);
}

BOOL CPullResListGameContent::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode iod = CBrimpadNode(pBpadBody).SelectSingle(BRIMPAD_PATH_IOD);
    if (iod.IsNull()) return FALSE;
    CBrimpadNodeList children;
    iod.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode child = children.Item(i);
        if (child.NameIs(L"IodTitle")) {
            m_strIodTitle = child.Text();
        } else if (child.NameIs(L"Content")) {
            // A game entry is kept only when its first node is its Contents.
            CBrimpadNode first = child.FirstChild();
            if (!first.NameIs(L"Contents")) continue;
            CPullGameItem* pItem = new (std::nothrow) CPullGameItem;
            // A failed allocation drops this entry alone and the walk goes on.
            if (!pItem) continue;
            pItem->m_nId = child.AttributeInt(L"id", 0);
            pItem->m_nPrevId = child.AttributeInt(L"prev", 0);
            pItem->m_nNextId = child.AttributeInt(L"next", 0);
            pItem->m_strContents = first.Text();
            m_arrItems.Add(pItem);
        }
    }
    // An IOD without entries still succeeds with an empty list; only a missing IOD gives FALSE.
    return TRUE;
}
