/*
 * Sorts the child nodes of a content entry into text members, one node per call. Unknown names are
 * ignored, a repeated name overwrites the earlier text, and sizes and times stay unconverted text.
 */
#include "PullResNewDetailContent.h"

CPullResNewDetailContent::CPullResNewDetailContent(int nTransactionID)
    : CPullContentDetail(nTransactionID, PULL_KIND_NEW_DETAIL_CONTENT, TRUE)
{
}

void CPullResNewDetailContent::ReadContentChild(const CBrimpadNode& c)
{
    if (c.NameIs(L"DownPath"))
        m_strDownPath = c.Text();
    else if (c.NameIs(L"Title"))
        m_strTitle = c.Text();
    else if (c.NameIs(L"Contents"))
        m_strContents = c.Text();
    else if (c.NameIs(L"Url"))
        m_strUrl = c.Text();
    else if (c.NameIs(L"FileSize"))
        m_strFileSize = c.Text();
    else if (c.NameIs(L"RunningTime"))
        m_strRunningTime = c.Text();
}
