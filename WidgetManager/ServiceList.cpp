/*
 * Keeps the services as heap items, each with an optional button, and maps service names to images
 * and launch routes. Add and AddByName build their items through MakeItem; RemoveById and
 * RemoveAll take them apart through DeleteItem. The button id ties an item to the panel's
 * commands: LowestFreeId looks for one through FindById, so an id stays taken just as long as its
 * item is in the list. LoadFromSettings and Save carry only the texts, so buttons and ids are made
 * anew at each load.
 */
#include "ServiceList.h"

#include "HButtonEx.h"
#include "LauncherSettings.h"

#include <string.h>

#include <new>

namespace {

struct KnownService {
    LPCSTR pszName;
    int nImage;
};

// Table order is the index GetServiceImageId returns.
const KnownService kKnown[] = {
    {"Deskreach", SERVICE_IMAGE_DESKREACH},
    {"Slatewall", SERVICE_IMAGE_SLATEWALL},
    {"Glimmo", SERVICE_IMAGE_GLIMMO},
    {"Homenook", SERVICE_IMAGE_HOMENOOK},
};

// NULL becomes an empty text. lstrcpynA copies at most 1023 characters here and adds the closing
// zero, so longer text is cut and pszDest must hold SERVICE_TEXT_SIZE bytes.
void CopyText(char* pszDest, LPCSTR pszSrc)
{
    lstrcpynA(pszDest, pszSrc ? pszSrc : "", SERVICE_TEXT_SIZE);
}

}  // namespace

CServiceList* CServiceList::s_pInstance = NULL;

CServiceList* CServiceList::GetInstance(CWnd* pParent, int nFirstId)
{
    // Parent and id count only for the call that creates the list; once it exists they are
    // ignored.
    if (s_pInstance == NULL && pParent != NULL && nFirstId != -1)
        s_pInstance = new (std::nothrow) CServiceList(pParent, nFirstId);
    return s_pInstance;
}

CServiceList::CServiceList(CWnd* pParent, int nFirstId) : m_pParent(pParent), m_nNextID(nFirstId), m_nFirstID(nFirstId)
{
}

CServiceList::~CServiceList()
{
    RemoveAll();
    // Lets a later GetInstance with a parent build a new list instead of handing out the deleted
    // one.
    if (s_pInstance == this) s_pInstance = NULL;
}

int CServiceList::LowestFreeId() const
{
    // Ids of removed items are used again: with 3001 and 3003 taken the result is 3002. Both ends
    // count, which gives 101 ids; 0 means that all are taken.
    for (int nId = m_nFirstID; nId <= SERVICE_LAST_ID; ++nId) {
        if (FindById(nId) == NULL) return nId;
    }
    return 0;
}

SERVICE_ITEM* CServiceList::MakeItem(LPCSTR pszName, LPCSTR pszPath, LPCSTR pszUrl, int nImageID, BOOL bKeyed)
{
    // The parentheses zero the item, so each early return below leaves pButton NULL and nControlID
    // 0, which the other methods read as having no button.
    SERVICE_ITEM* pItem = new (std::nothrow) SERVICE_ITEM();
    if (pItem == NULL) return NULL;
    CopyText(pItem->szName, pszName);
    CopyText(pItem->szPath, pszPath);
    CopyText(pItem->szUrl, pszUrl);
    pItem->nImageID = nImageID;

    int nId = LowestFreeId();
    if (nId == 0 || m_pParent == NULL || m_pParent->GetSafeHwnd() == NULL) return pItem;
    CHButtonEx* pButton = new (std::nothrow) CHButtonEx();
    if (pButton == NULL) return pItem;
    if (!pButton->CreateButton(CRect(0, 0, 0, 0), m_pParent, (UINT)nId, WS_CHILD | WS_VISIBLE)) {
        delete pButton;
        return pItem;
    }
    pButton->SetToolTip(pItem->szName);
    if (bKeyed) pButton->SetTranseparent(RGB(255, 0, 255), TRUE, TRUE);
    pItem->pButton = pButton;
    // Set only once the button exists, so a failed creation uses up no id.
    pItem->nControlID = nId;
    return pItem;
}

int CServiceList::Add(LPCSTR pszName, LPCSTR pszPath, LPCSTR pszUrl, int nImageID)
{
    SERVICE_ITEM* pItem = MakeItem(pszName, pszPath, pszUrl, nImageID, FALSE);
    if (pItem) m_list.AddTail(pItem);
    m_nNextID = LowestFreeId();
    return GetCount();
}

int CServiceList::AddByName(LPCSTR pszName)
{
    CString strPath, strUrl;
    if (!CLauncherSettings::LookupAppInfo(pszName, strPath, strUrl)) return GetCount();
    int nImage = 0;
    GetServiceImageId(pszName, &nImage);
    SERVICE_ITEM* pItem = MakeItem(pszName, strPath, strUrl, nImage, TRUE);
    if (pItem) m_list.AddTail(pItem);
    m_nNextID = LowestFreeId();
    return GetCount();
}

void CServiceList::DeleteItem(SERVICE_ITEM* pItem)
{
    // The window is destroyed before its C++ object, and the item goes last because it holds the
    // pointer to it.
    if (pItem->pButton) {
        if (pItem->pButton->GetSafeHwnd()) pItem->pButton->DestroyWindow();
        delete pItem->pButton;
    }
    delete pItem;
}

void CServiceList::RemoveById(int nId)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        // GetNext moves pos on to the following item, so the position RemoveAt needs is saved
        // first.
        POSITION cur = pos;
        SERVICE_ITEM* pItem = (SERVICE_ITEM*)m_list.GetNext(pos);
        if (pItem->nControlID == nId) {
            m_list.RemoveAt(cur);
            DeleteItem(pItem);
            break;
        }
    }
    m_nNextID = LowestFreeId();
}

void CServiceList::RemoveAll()
{
    while (!m_list.IsEmpty()) DeleteItem((SERVICE_ITEM*)m_list.RemoveHead());
    m_nNextID = m_nFirstID;
}

SERVICE_ITEM* CServiceList::FindById(int nId) const
{
    if (nId == 0) return NULL;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        SERVICE_ITEM* pItem = (SERVICE_ITEM*)m_list.GetNext(pos);
        if (pItem->nControlID == nId) return pItem;
    }
    return NULL;
}

SERVICE_ITEM* CServiceList::GetFirst() const
{
    return m_list.IsEmpty() ? NULL : (SERVICE_ITEM*)m_list.GetHead();
}

SERVICE_ITEM* CServiceList::GetNext(int nId) const
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        SERVICE_ITEM* pItem = (SERVICE_ITEM*)m_list.GetNext(pos);
        // pos already stands on the following item here, and is NULL after the last one.
        if (pItem->nControlID == nId) return pos ? (SERVICE_ITEM*)m_list.GetAt(pos) : NULL;
    }
    return NULL;
}

void CServiceList::GetItems(std::vector<SERVICE_ITEM*>* pItems) const
{
    pItems->clear();
    for (POSITION pos = m_list.GetHeadPosition(); pos;) pItems->push_back((SERVICE_ITEM*)m_list.GetNext(pos));
}

BOOL CServiceList::IsInList(LPCSTR pszName) const
{
    if (pszName == NULL) return FALSE;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        SERVICE_ITEM* pItem = (SERVICE_ITEM*)m_list.GetNext(pos);
        if (lstrcmpiA(pItem->szName, pszName) == 0) return TRUE;
    }
    return FALSE;
}

BOOL CServiceList::LoadFromSettings()
{
    CString strName, strPath, strUrl;
    // Index -1 asks for the number of entries; the entries themselves are numbered from 1 to n.
    int n = CLauncherSettings::ReadAppEntry(-1, strName, strPath, strUrl);
    if (n < 0) return FALSE;
    for (int i = 1; i <= n; ++i) {
        strPath.Empty();
        strUrl.Empty();
        CLauncherSettings::ReadAppEntry(i, strName, strPath, strUrl);
        int nImage = 0;
        GetServiceImageId(strName, &nImage);
        Add(strName, strPath, strUrl, nImage);
    }
    return TRUE;
}

void CServiceList::Save() const
{
    if (m_list.IsEmpty()) {
        CLauncherSettings::WriteAppEntry(0, "", "", "");
        return;
    }
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        SERVICE_ITEM* pItem = (SERVICE_ITEM*)m_list.GetNext(pos);
        CLauncherSettings::WriteAppEntry(++n, pItem->szName, pItem->szPath, pItem->szUrl);
    }
}

int CServiceList::GetServiceImageId(LPCSTR pszName, int* pImage)
{
    if (pszName == NULL) return -1;
    for (int i = 0; i < (int)(sizeof(kKnown) / sizeof(kKnown[0])); ++i) {
        if (strstr(pszName, kKnown[i].pszName) != NULL) {
            if (pImage) *pImage = kKnown[i].nImage;
            return i;
        }
    }
    return -1;
}

// A name holding both Glimmo and Deskreach takes the browser route here, while GetServiceImageId
// returns index 0 and the Deskreach image for it, because the two check in different orders.
ServiceRoute CServiceList::GetLaunchRoute(LPCSTR pszName)
{
    if (pszName == NULL) return SERVICE_ROUTE_SHELL;
    // The order decides for a name that contains two table names.
    if (strstr(pszName, "Glimmo")) return SERVICE_ROUTE_BROWSER;
    if (strstr(pszName, "Deskreach")) return SERVICE_ROUTE_REMOTE_CONTROL;
    if (strstr(pszName, "Slatewall")) return SERVICE_ROUTE_BROWSER;
    if (strstr(pszName, "Homenook")) return SERVICE_ROUTE_PERSONAL_WEB;
    return SERVICE_ROUTE_SHELL;
}

BOOL CServiceList::IsLowScreenHidden(LPCSTR pszName)
{
    // The spelling with a space counts here too, although the image table and GetLaunchRoute do
    // not know it.
    return pszName != NULL && (strstr(pszName, "Glimmo") != NULL || strstr(pszName, "Glim Mo") != NULL);
}
