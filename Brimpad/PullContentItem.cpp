/*
 * Fills one list entry from its Content element. The id comes from the attribute and the rest from
 * the children, matched by name in whatever order they appear.
 */
#include "PullContentItem.h"

CPullContentItem::CPullContentItem() : m_nId(0), m_bAdult(FALSE), m_nContentType(0)
{
}

CPullContentItem::~CPullContentItem()
{
}

// An entry without children keeps its id and its defaults. Unknown names are skipped, and so are
// Url and RunningTime when bWithUrl is FALSE. A ContentType of "02" is stored as 2.
void CPullContentItem::Read(const CBrimpadNode& content, BOOL bWithUrl)
{
    m_nId = content.AttributeInt(L"id", m_nId);
    CBrimpadNodeList children;
    if (!content.Children(children)) return;
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"AdultYn"))
            m_bAdult = IsYes(c.Text());
        else if (c.NameIs(L"ContentType"))
            m_nContentType = ParseContentType(c.Text());
        else if (c.NameIs(L"Title"))
            m_strTitle = c.Text();
        else if (c.NameIs(L"Contents"))
            m_strContents = c.Text();
        else if (c.NameIs(L"DownPath"))
            m_strDownPath = c.Text();
        else if (c.NameIs(L"UpdateDate"))
            m_strUpdateDate = c.Text();
        else if (bWithUrl && c.NameIs(L"Url"))
            m_strUrl = c.Text();
        else if (bWithUrl && c.NameIs(L"RunningTime"))
            m_strRunningTime = c.Text();
    }
}
