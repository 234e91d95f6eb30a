/*
 * Adds title and contents to the shared detail parsing. It passes FALSE for the adult flag, so an
 * AdultYn element arrives here and is ignored.
 */
#include "PullResDetailGameContent.h"

CPullResDetailGameContent::CPullResDetailGameContent(int nTransactionID)
    : CPullContentDetail(nTransactionID, PULL_KIND_DETAIL_GAME_CONTENT, FALSE)
{
}

void CPullResDetailGameContent::ReadContentChild(const CBrimpadNode& c)
{
    if (c.NameIs(L"Title"))
        m_strTitle = c.Text();
    else if (c.NameIs(L"Contents"))
        m_strContents = c.Text();
}
