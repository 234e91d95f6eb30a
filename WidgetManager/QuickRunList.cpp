/*
 * Keeps the quick-run entries in display order and owns each item with its button. There is one
 * shared instance, made by the first GetInstance call that passes a panel. Add takes the lowest
 * free control id, lets the panel build the item and appends it; removal frees the id for reuse.
 * LoadFromSettings fills the list from numbered settings entries, and the destructor writes them
 * back before it frees the items.
 */
#include "QuickRunList.h"

#include "HButtonEx.h"
#include "LauncherSettings.h"
#include "QuickRunPanelDlg.h"

#include <string.h>

#include <new>

CQuickRunList* CQuickRunList::s_pInstance = NULL;

CQuickRunList* CQuickRunList::GetInstance(CQuickRunPanelDlg* pPanel, int nFirstId, CImageList* pImageList)
{
    // Once the instance exists the arguments are ignored. A call with a NULL panel creates nothing
    // and returns the instance, or NULL if there is none yet.
    if (s_pInstance == NULL && pPanel != NULL)
        s_pInstance = new (std::nothrow) CQuickRunList(pPanel, nFirstId, pImageList);
    return s_pInstance;
}

CQuickRunList::CQuickRunList(CQuickRunPanelDlg* pPanel, int nFirstId, CImageList* pImageList)
    : m_pPanel(pPanel), m_nNextID(nFirstId), m_pImageList(pImageList), m_nFirstID(nFirstId)
{
}

CQuickRunList::~CQuickRunList()
{
    // Must come before RemoveAll, otherwise an empty list would be saved in place of the user's
    // entries.
    SaveToSettings();
    RemoveAll();
    if (s_pInstance == this) s_pInstance = NULL;
}

int CQuickRunList::LowestFreeId() const
{
    // Gaps are filled first: if the first id is 100 and 100, 101 and 103 are in use, the result is
    // 102. Zero means that every id is taken.
    for (int nId = m_nFirstID; nId <= QUICKRUN_LAST_ID; ++nId) {
        if (FindById(nId) == NULL) return nId;
    }
    return 0;
}

int CQuickRunList::Add(LPCSTR pszPath, BOOL bAddFile)
{
    if (pszPath == NULL || pszPath[0] == '\0' || m_pPanel == NULL) return -1;
    const int nId = LowestFreeId();
    if (nId == 0) return -1;
    QUICKRUN_ITEM* pItem = new (std::nothrow) QUICKRUN_ITEM();
    if (pItem == NULL) return -1;
    // The item joins the list only after the panel has built it, so a failure needs just
    // DeleteItem, which also copes with an item that has no button.
    if (m_pPanel->CreateItem(pItem, pszPath, nId, bAddFile) == 0) {
        DeleteItem(pItem);
        return -1;
    }
    m_list.AddTail(pItem);
    // Worked out after AddTail so that the new item's id already counts as used.
    m_nNextID = LowestFreeId();
    return GetCount();
}

void CQuickRunList::DeleteItem(QUICKRUN_ITEM* pItem)
{
    if (pItem->pButton) {
        // The window goes before its C++ object. The item must already be out of the list, since
        // the pointer is dead afterwards.
        if (pItem->pButton->GetSafeHwnd()) pItem->pButton->DestroyWindow();
        delete pItem->pButton;
    }
    delete pItem;
}

BOOL CQuickRunList::IsInsideFolder(LPCSTR pszPath, LPCSTR pszFolder)
{
    if (pszPath == NULL || pszFolder == NULL || pszPath[0] == '\0' || pszFolder[0] == '\0') return FALSE;
    char szPath[MAX_PATH * 2] = {};
    char szFolder[MAX_PATH * 2] = {};
    // Full paths resolve "..", so C:\Bar\QuickRun\..\a.lnk is compared as C:\Bar\a.lnk and is not
    // inside.
    DWORD nPath = GetFullPathNameA(pszPath, sizeof(szPath), szPath, NULL);
    // One byte is held back for the backslash that may be added below.
    DWORD nFolder = GetFullPathNameA(pszFolder, sizeof(szFolder) - 1, szFolder, NULL);
    if (nPath == 0 || nPath >= sizeof(szPath) || nFolder == 0 || nFolder >= sizeof(szFolder) - 1) return FALSE;
    // The closing backslash keeps similar names apart: C:\Bar\QuickRunOld\a.lnk doesn't match
    // C:\Bar\QuickRun\, because its 16th character is O and not a backslash.
    if (szFolder[nFolder - 1] != '\\') {
        szFolder[nFolder++] = '\\';
        szFolder[nFolder] = '\0';
    }
    // Something below the folder, not the folder itself.
    if (nPath <= nFolder) return FALSE;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, szPath, (int)nFolder, szFolder, (int)nFolder) ==
           CSTR_EQUAL;
}

CString CQuickRunList::QuickRunFolder()
{
    CString strFolder;
    CLauncherSettings* pSettings = CLauncherSettings::Instance();
    // An empty result makes IsInsideFolder answer FALSE, so RemoveById deletes no file when the
    // module folder is unknown. The check also makes the last-character index below valid.
    if (pSettings == NULL || pSettings->m_szModuleDir[0] == '\0') return strFolder;
    strFolder = pSettings->m_szModuleDir;
    if (strFolder[strFolder.GetLength() - 1] != '\\') strFolder += '\\';
    strFolder += "QuickRun\\";
    return strFolder;
}

void CQuickRunList::RemoveById(int nId, BOOL bDeleteFile)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        // GetNext moves pos on to the following entry, so the current position is kept for
        // RemoveAt.
        POSITION cur = pos;
        QUICKRUN_ITEM* pItem = (QUICKRUN_ITEM*)m_list.GetNext(pos);
        if (pItem->nControlID != nId) continue;
        m_list.RemoveAt(cur);
        // The stored path may have been edited to point anywhere.
        if (bDeleteFile && IsInsideFolder(pItem->szPath, QuickRunFolder())) DeleteFileA(pItem->szPath);
        DeleteItem(pItem);
        break;
    }
    m_nNextID = LowestFreeId();
}

void CQuickRunList::RemoveAll()
{
    while (!m_list.IsEmpty()) DeleteItem((QUICKRUN_ITEM*)m_list.RemoveHead());
    m_nNextID = m_nFirstID;
}

QUICKRUN_ITEM* CQuickRunList::FindById(int nId) const
{
    if (nId == 0) return NULL;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        QUICKRUN_ITEM* pItem = (QUICKRUN_ITEM*)m_list.GetNext(pos);
        if (pItem->nControlID == nId) return pItem;
    }
    return NULL;
}

QUICKRUN_ITEM* CQuickRunList::GetFirst() const
{
    return m_list.IsEmpty() ? NULL : (QUICKRUN_ITEM*)m_list.GetHead();
}

QUICKRUN_ITEM* CQuickRunList::GetNext(int nId) const
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        QUICKRUN_ITEM* pItem = (QUICKRUN_ITEM*)m_list.GetNext(pos);
        // pos has already moved past the match, so it is the next entry, or NULL when the match
        // was the last.
        if (pItem->nControlID == nId) return pos ? (QUICKRUN_ITEM*)m_list.GetAt(pos) : NULL;
    }
    return NULL;
}

void CQuickRunList::GetItems(std::vector<QUICKRUN_ITEM*>* pItems) const
{
    // The vector receives borrowed pointers, which hold only until the items are removed.
    pItems->clear();
    for (POSITION pos = m_list.GetHeadPosition(); pos;) pItems->push_back((QUICKRUN_ITEM*)m_list.GetNext(pos));
}

BOOL CQuickRunList::LoadFromSettings()
{
    CString strPath;
    // Index -1 asks for the number of entries; the entries themselves count from 1.
    const int n = CLauncherSettings::ReadExecEntry(-1, strPath);
    for (int i = 1; i <= n; ++i) {
        // Emptied on each turn so that a read that sets nothing gives Add an empty path, which it
        // refuses, and not the previous entry again.
        strPath.Empty();
        CLauncherSettings::ReadExecEntry(i, strPath);
        Add(strPath, FALSE);
    }
    return TRUE;
}

void CQuickRunList::SaveToSettings() const
{
    if (m_list.IsEmpty()) {
        CLauncherSettings::WriteExecEntry(0, "");
        return;
    }
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        QUICKRUN_ITEM* pItem = (QUICKRUN_ITEM*)m_list.GetNext(pos);
        // Entries are renumbered from 1 in list order, whatever their control ids, which is the
        // order LoadFromSettings reads them in.
        CLauncherSettings::WriteExecEntry(++n, pItem->szPath);
    }
}
