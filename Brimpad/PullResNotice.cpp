/*
 * Converts the notice nodes of the body into owned records, one per node, with the action code
 * reduced to a small number. A notice lacking some elements is still kept with its defaults.
 */
#include "PullResNotice.h"

#include <new>
#include <string.h>

namespace {

// Only an exact match counts: "3" is found at index 2 and gives 3, while "03", "3 " and an empty
// text give 0.
int ParseActionCode(const CString& text)
{
    static const char* const kCodes[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        if (strcmp(text, kCodes[i]) == 0) return i + 1;
    }
    return 0;
}

}  // namespace

CPullResNotice::CPullResNotice(int nTransactionID) : CBrimpadResponse(nTransactionID, PULL_KIND_NOTICE)
{
}

CPullResNotice::~CPullResNotice()
{
    DeleteItems<CPullNoticeItem>(m_arrItems);
}

BOOL CPullResNotice::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNodeList notices;
    if (!CBrimpadNode(pBpadBody).SelectAll(BRIMPAD_PATH_CONTENT, notices)) return FALSE;
    for (long i = 0; i < notices.Count(); ++i) {
        CBrimpadNode notice = notices.Item(i);
        CPullNoticeItem* pItem = new (std::nothrow) CPullNoticeItem;
        // Skips this notice alone when memory runs out; the result stays TRUE.
        if (!pItem) continue;
        CBrimpadNodeList children;
        notice.Children(children);
        for (long j = 0; j < children.Count(); ++j) {
            CBrimpadNode c = children.Item(j);
            if (c.NameIs(L"ActionCode"))
                pItem->m_nActionCode = ParseActionCode(c.Text());
            else if (c.NameIs(L"Title"))
                pItem->m_strTitle = c.Text();
            else if (c.NameIs(L"Path"))
                pItem->m_strPath = c.Text();
            else if (c.NameIs(L"Parameter"))
                pItem->m_strParameter = c.Text();
            else if (c.NameIs(L"URL"))
                pItem->m_strUrl = c.Text();
        }
        m_arrItems.Add(pItem);
    }
    return TRUE;
}
