/*
 * Adds its four texts to the shared detail parsing. The base class consumes ContentType and
 * AdultYn first, so neither reaches ReadContentChild.
 */
#include "PullResIdleContent.h"

CPullResIdleContent::CPullResIdleContent(int nTransactionID)
    : CPullContentDetail(nTransactionID, PULL_KIND_IDLE_CONTENT, TRUE)
{
}

void CPullResIdleContent::ReadContentChild(const CBrimpadNode& c)
{
    if (c.NameIs(L"Title"))
        m_strTitle = c.Text();
    else if (c.NameIs(L"DownPath"))
        m_strDownPath = c.Text();
    else if (c.NameIs(L"Contents"))
        m_strContents = c.Text();
    else if (c.NameIs(L"URL"))
        m_strUrl = c.Text();  // this reply spells it in capitals
}
