/*
 * Keeps the strip's widgets in a linked list of heap items, each owning its image button, and
 * carries the names to and from the settings. Loading feeds the stored names one by one through
 * Add, which refuses duplicates, takes the lowest free command id and makes the button. Lookups
 * walk the list from its head, by id or by name. The registry has to be set before items are
 * added, because Add reads the running count once, on entry.
 */
#include "WidgetButtonList.h"

#include "HButtonEx.h"
#include "LauncherSettings.h"
#include "WidgetManager.h"
#include "WidgetSummarry.h"

#include <new>

namespace {

void CopyText(char* pszDest, LPCSTR pszSrc)
{
    // lstrcpynA counts the terminator, so a longer text is cut to 255 characters and stays
    // terminated.
    lstrcpynA(pszDest, pszSrc ? pszSrc : "", WIDGET_BUTTON_TEXT_SIZE);
}

}  // namespace

CWidgetButtonList* CWidgetButtonList::s_pInstance = NULL;

CWidgetButtonList* CWidgetButtonList::GetInstance(CWnd* pParent, int nFirstId)
{
    // Later calls get the existing list whatever they pass, so the first parent and first id stay
    // in force until that list is deleted.
    if (s_pInstance == NULL && pParent != NULL && nFirstId != -1)
        s_pInstance = new (std::nothrow) CWidgetButtonList(pParent, nFirstId);
    return s_pInstance;
}

CWidgetButtonList::CWidgetButtonList(CWnd* pParent, int nFirstId)
    : m_pParent(pParent), m_nNextID(nFirstId), m_nFirstID(nFirstId), m_pRegistry(NULL)
{
}

CWidgetButtonList::~CWidgetButtonList()
{
    // Saving must come before RemoveAll: an emptied list would be written as an empty one and the
    // user's choice lost.
    SaveToSettings();
    RemoveAll();
    if (s_pInstance == this) s_pInstance = NULL;
}

int CWidgetButtonList::LowestFreeId() const
{
    // With 2001 and 2003 taken this gives 2002. A result of 0 means the range is used up, and Add
    // then keeps the item without a button.
    for (int nId = m_nFirstID; nId <= WIDGET_BUTTON_LAST_ID; ++nId) {
        if (FindById(nId) == NULL) return nId;
    }
    return 0;
}

int CWidgetButtonList::CountRunning(LPCSTR pszName) const
{
    return m_pRegistry ? m_pRegistry->CountByName(pszName) : 0;
}

int CWidgetButtonList::Add(LPCSTR pszName, LPCSTR pszWidgetID)
{
    if (pszName == NULL || IsInList(pszName)) return -1;
    WIDGET_BUTTON_ITEM* pItem = new (std::nothrow) WIDGET_BUTTON_ITEM();
    if (pItem == NULL) return GetCount();
    CopyText(pItem->szName, pszName);
    CopyText(pItem->szWidgetID, pszWidgetID);
    pItem->nRunning = CountRunning(pItem->szName);

    const int nId = LowestFreeId();
    CHButtonEx* pButton = NULL;
    if (nId != 0 && m_pParent && m_pParent->GetSafeHwnd()) pButton = new (std::nothrow) CHButtonEx();
    // The button starts with an empty rectangle; the strip's layout gives it its place. An item
    // that gets no button keeps id 0 from the zeroed allocation.
    if (pButton && pButton->CreateButton(CRect(0, 0, 0, 0), m_pParent, (UINT)nId, WS_CHILD | WS_VISIBLE)) {
        CWidgetSummarry::GetWidgetImageResorceID(pItem->szName, pItem->nImageID);
        pButton->SetToolTip(pItem->szName);
        pItem->pButton = pButton;
        pItem->nControlID = nId;
        // The table's own flag: a name outside the table needs no login.
        pItem->bNeedLogin = CWidgetSummarry::GetWidgetLoginState(CString(pItem->szName));
    } else {
        delete pButton;
    }
    m_list.AddTail(pItem);
    m_nNextID = LowestFreeId();
    return GetCount();
}

void CWidgetButtonList::DeleteItem(WIDGET_BUTTON_ITEM* pItem)
{
    if (pItem->pButton) {
        if (pItem->pButton->GetSafeHwnd()) pItem->pButton->DestroyWindow();
        delete pItem->pButton;
    }
    delete pItem;
}

void CWidgetButtonList::RemoveById(int nId)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the item's own position is kept for RemoveAt.
        POSITION cur = pos;
        WIDGET_BUTTON_ITEM* pItem = (WIDGET_BUTTON_ITEM*)m_list.GetNext(pos);
        if (pItem->nControlID == nId) {
            m_list.RemoveAt(cur);
            DeleteItem(pItem);
            break;
        }
    }
    m_nNextID = LowestFreeId();
}

void CWidgetButtonList::RemoveAll()
{
    while (!m_list.IsEmpty()) DeleteItem((WIDGET_BUTTON_ITEM*)m_list.RemoveHead());
    m_nNextID = m_nFirstID;
}

WIDGET_BUTTON_ITEM* CWidgetButtonList::FindById(int nId) const
{
    // Items without a button share id 0, so it identifies none of them.
    if (nId == 0) return NULL;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        WIDGET_BUTTON_ITEM* pItem = (WIDGET_BUTTON_ITEM*)m_list.GetNext(pos);
        if (pItem->nControlID == nId) return pItem;
    }
    return NULL;
}

WIDGET_BUTTON_ITEM* CWidgetButtonList::FindByName(LPCSTR pszName) const
{
    if (pszName == NULL) return NULL;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        WIDGET_BUTTON_ITEM* pItem = (WIDGET_BUTTON_ITEM*)m_list.GetNext(pos);
        if (lstrcmpiA(pItem->szName, pszName) == 0) return pItem;
    }
    return NULL;
}

BOOL CWidgetButtonList::IsInList(LPCSTR pszName) const
{
    return FindByName(pszName) != NULL;
}

int CWidgetButtonList::GetIdByName(LPCSTR pszName) const
{
    WIDGET_BUTTON_ITEM* pItem = FindByName(pszName);
    return pItem ? pItem->nControlID : 0;
}

WIDGET_BUTTON_ITEM* CWidgetButtonList::GetFirst() const
{
    return m_list.IsEmpty() ? NULL : (WIDGET_BUTTON_ITEM*)m_list.GetHead();
}

WIDGET_BUTTON_ITEM* CWidgetButtonList::GetNext(int nId) const
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        WIDGET_BUTTON_ITEM* pItem = (WIDGET_BUTTON_ITEM*)m_list.GetNext(pos);
        // pos already stands on the item after the match, and is NULL when the match was the tail.
        if (pItem->nControlID == nId) return pos ? (WIDGET_BUTTON_ITEM*)m_list.GetAt(pos) : NULL;
    }
    return NULL;
}

void CWidgetButtonList::GetItems(std::vector<WIDGET_BUTTON_ITEM*>* pItems) const
{
    pItems->clear();
    for (POSITION pos = m_list.GetHeadPosition(); pos;) pItems->push_back((WIDGET_BUTTON_ITEM*)m_list.GetNext(pos));
}

BOOL CWidgetButtonList::LoadFromSettings()
{
    CString strName;
    const int n = CLauncherSettings::ReadWidgetEntry(-1, strName);
    // A negative count means there is no stored list. A count of 0 returns TRUE with nothing
    // added, so the strip does not refill a list the user emptied.
    if (n < 0) return FALSE;
    for (int i = 1; i <= n; ++i) {
        strName.Empty();
        CLauncherSettings::ReadWidgetEntry(i, strName);
        Add(strName, "");
    }
    return TRUE;
}

void CWidgetButtonList::SaveToSettings() const
{
    if (m_list.IsEmpty()) {
        CLauncherSettings::WriteWidgetEntry(0, "");
        return;
    }
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        WIDGET_BUTTON_ITEM* pItem = (WIDGET_BUTTON_ITEM*)m_list.GetNext(pos);
        // Entries are numbered from 1 in display order, as LoadFromSettings reads them back.
        CLauncherSettings::WriteWidgetEntry(++n, pItem->szName);
    }
}
