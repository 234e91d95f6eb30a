/*
 * Reads the offered widgets into owned records, each with its texts and its own list of icon
 * images. Deletion runs in two steps: the response deletes the widgets, and each widget's
 * destructor deletes its images.
 */
#include "PullResWidgetList.h"

#include <new>

CPullWidgetItem::~CPullWidgetItem()
{
    DeleteItems<CPullImageItem>(m_arrIcon);
}

CPullResWidgetList::CPullResWidgetList(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_WIDGET_LIST)
{
}

CPullResWidgetList::~CPullResWidgetList()
{
    // The item type must be named, since deleting through a void pointer would skip the destructor
    // that frees the icons.
    DeleteItems<CPullWidgetItem>(m_arrItems);
}

BOOL CPullResWidgetList::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNodeList widgets;
    if (!CBrimpadNode(pBpadBody).SelectAll(BRIMPAD_PATH_CONTENT L"/Widget", widgets)) return FALSE;
    for (long i = 0; i < widgets.Count(); ++i) {
        CBrimpadNode widget = widgets.Item(i);
        CPullWidgetItem* pItem = new (std::nothrow) CPullWidgetItem;
        if (!pItem) continue;
        // The result is not checked, so a widget without an id is still listed.
        widget.Attribute(L"id", pItem->m_strId);
        CBrimpadNodeList children;
        widget.Children(children);
        for (long j = 0; j < children.Count(); ++j) {
            CBrimpadNode c = children.Item(j);
            if (c.NameIs(L"Module"))
                pItem->m_strModule = c.Text();
            else if (c.NameIs(L"Name"))
                pItem->m_strName = c.Text();
            else if (c.NameIs(L"Version"))
                pItem->m_strVersion = c.Text();
            else if (c.NameIs(L"ReadMe"))
                pItem->m_strReadMe = c.Text();
            else if (c.NameIs(L"Icon"))
                CPullImageItem::ReadList(c, pItem->m_arrIcon);
        }
        m_arrItems.Add(pItem);
    }
    return TRUE;
}
