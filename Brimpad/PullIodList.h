// The reading that the two IOD-list replies share: one item per IOD element,
// in document order, with its id, code, title, type and one more text whose
// element name differs between the two lists.
#pragma once
#include "BrimpadResponse.h"

#include <new>

template <class TItem>
BOOL ReadIodList(IXMLDOMNode* pBpadBody, LPCWSTR pwszThirdText, CString TItem::*pThirdText, CPtrArray& items)
{
    CBrimpadNodeList iods;
    if (!CBrimpadNode(pBpadBody).SelectAll(BRIMPAD_PATH_IOD, iods)) return FALSE;
    for (long i = 0; i < iods.Count(); ++i) {
        CBrimpadNode iod = iods.Item(i);
        TItem* pItem = new (std::nothrow) TItem;
        if (!pItem) continue;
        pItem->m_nId = iod.AttributeInt(L"id", 0);
        pItem->m_nCode = iod.AttributeInt(L"code", 0);
        CBrimpadNodeList children;
        iod.Children(children);
        for (long j = 0; j < children.Count(); ++j) {
            CBrimpadNode c = children.Item(j);
            if (c.NameIs(L"IodTitle"))
                pItem->m_strTitle = c.Text();
            else if (c.NameIs(L"IodType"))
                pItem->m_strType = c.Text();
            else if (c.NameIs(pwszThirdText))
                pItem->*pThirdText = c.Text();
        }
        items.Add(pItem);
    }
    return TRUE;
}
