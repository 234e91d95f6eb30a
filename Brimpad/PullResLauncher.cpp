/*
 * Builds the launcher's list of apps from the reply, along with a banner flag. ParseBody creates
 * one item per App element and lets the item read itself; the item in turn has
 * CPullImageItem::ReadList fill its four image lists. Ownership follows the same tree: the reply
 * frees its items, and each item frees its images.
 */
#include "PullResLauncher.h"

#include <new>
#include <string.h>

namespace {

// The result is the position in the table plus one, so "CB" at index 2 gives 3. Anything else,
// including a different letter case, gives 0.
int ParseAppType(const CString& text)
{
    static const char* const kTypes[] = {"App", "Widget", "CB", "URL", "Reg"};
    for (int i = 0; i < 5; ++i) {
        if (strcmp(text, kTypes[i]) == 0) return i + 1;
    }
    return 0;
}

}  // namespace

// The arrays hold bare pointers and would not free the images themselves.
CPullLauncherItem::~CPullLauncherItem()
{
    DeleteItems<CPullImageItem>(m_arrLauncherIcon);
    DeleteItems<CPullImageItem>(m_arrCenterImage);
    DeleteItems<CPullImageItem>(m_arrBarIcon);
    DeleteItems<CPullImageItem>(m_arrUserIcon);
}

// Texts and images treat a repeated element differently: a second Name replaces the first, while a
// second LauncherIcon appends its images to the same array. The GBIcon element fills m_arrBarIcon.
void CPullLauncherItem::Read(const CBrimpadNode& app)
{
    m_nLocation = app.AttributeInt(L"location", m_nLocation);
    app.Attribute(L"id", m_strId);
    CBrimpadNodeList children;
    app.Children(children);
    for (long i = 0; i < children.Count(); ++i) {
        CBrimpadNode c = children.Item(i);
        if (c.NameIs(L"Type"))
            m_nType = ParseAppType(c.Text());
        else if (c.NameIs(L"Name"))
            m_strName = c.Text();
        else if (c.NameIs(L"Path"))
            m_strPath = c.Text();
        else if (c.NameIs(L"Parameter"))
            m_strParameter = c.Text();
        else if (c.NameIs(L"DownloadUrl"))
            m_strDownloadUrl = c.Text();
        else if (c.NameIs(L"BGImage"))
            m_strBGImage = c.Text();
        else if (c.NameIs(L"Description"))
            m_strDescription = c.Text();
        else if (c.NameIs(L"LauncherIcon"))
            CPullImageItem::ReadList(c, m_arrLauncherIcon);
        else if (c.NameIs(L"CenterImage"))
            CPullImageItem::ReadList(c, m_arrCenterImage);
        else if (c.NameIs(L"GBIcon"))
            CPullImageItem::ReadList(c, m_arrBarIcon);
        else if (c.NameIs(L"UserIcon"))
            CPullImageItem::ReadList(c, m_arrUserIcon);
    }
}

CPullResLauncher::CPullResLauncher(int nTransactionID)
    : CBrimpadResponse(nTransactionID, PULL_KIND_LAUNCHER), m_bBanner(FALSE)
{
}

CPullResLauncher::~CPullResLauncher()
{
    DeleteItems<CPullLauncherItem>(m_arrItems);
}

BOOL CPullResLauncher::ParseBody(IXMLDOMNode* pBpadBody)
{
    CBrimpadNode body(pBpadBody);
    CBrimpadNode banner = body.SelectSingle(BRIMPAD_PATH_CONTENT L"/Banner");
    // The banner is optional: without the element the flag keeps its value, FALSE from the
    // constructor. It is read before the apps, so it can be set even when the parse returns FALSE.
    if (!banner.IsNull()) m_bBanner = IsYes(banner.Text());

    CBrimpadNodeList apps;
    if (!body.SelectAll(BRIMPAD_PATH_CONTENT L"/App", apps)) return FALSE;
    for (long i = 0; i < apps.Count(); ++i) {
        CPullLauncherItem* pItem = new (std::nothrow) CPullLauncherItem;
        // An item that cannot be allocated is left out and the rest are still read, so the array
        // has no NULL entries but may be shorter than the App list.
        if (!pItem) continue;
        pItem->Read(apps.Item(i));
        m_arrItems.Add(pItem);
    }
    return TRUE;
}
