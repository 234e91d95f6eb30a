/*
 * Adds the download path, the texts and the sales data to the shared detail parsing, with the
 * adult flag read by the base class. Product id and price are kept as text, unconverted.
 */
#include "PullResDetailSearchContent.h"

CPullResDetailSearchContent::CPullResDetailSearchContent(int nTransactionID)
    : CPullContentDetail(nTransactionID, PULL_KIND_DETAIL_SEARCH_CONTENT, TRUE)
{
}

void CPullResDetailSearchContent::ReadContentChild(const CBrimpadNode& c)
{
    if (c.NameIs(L"DownPath"))
        m_strDownPath = c.Text();
    else if (c.NameIs(L"Title"))
        m_strTitle = c.Text();
    else if (c.NameIs(L"Contents"))
        m_strContents = c.Text();
    else if (c.NameIs(L"CmsProductId"))
        m_strCmsProductId = c.Text();
    else if (c.NameIs(L"CmsPriceAmt"))
        m_strCmsPriceAmt = c.Text();
}
