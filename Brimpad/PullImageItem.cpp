/*
 * Collects the Url children of an image element as heap items. Other children leave no gap, and
 * the array's owner must free the items, as with DeleteItems.
 */
#include "PullImageItem.h"

#include <new>

void CPullImageItem::ReadList(const CBrimpadNode& image, CPtrArray& items)
{
    CBrimpadNodeList children;
    image.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (!c.NameIs(L"Url")) continue;
        CPullImageItem* pItem = new (std::nothrow) CPullImageItem;
        if (!pItem) continue;
        pItem->m_nState = ParseImageState(c.Get());
        pItem->m_strUrl = c.Text();
        items.Add(pItem);
    }
}
