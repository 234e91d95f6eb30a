// CQuickRunList: the files, programs and shortcuts the user dropped on the
// bar's quick-run panel, one small button each, in display order. Kept in
// the settings list Manager\Exec as the paths of their launcher-owned copies
// or shortcuts in the program folder's QuickRun. One list per process: the
// panel creates it with itself as the maker of the items, and deletes it
// (which saves it) when its window goes.
#pragma once
#include "Wcl.h"

#include <vector>

class CHButtonEx;
class CImageList;
class CQuickRunPanelDlg;

#define QUICKRUN_TEXT_SIZE 1024
// Command ids of the quick-run buttons; the panel's command range.
#define QUICKRUN_FIRST_ID 1001
#define QUICKRUN_LAST_ID 1101

struct QUICKRUN_ITEM {
    char szPath[QUICKRUN_TEXT_SIZE];    // what is launched and saved: our copy or shortcut
    char szTarget[QUICKRUN_TEXT_SIZE];  // the shortcut's target, else szPath
    char szTitle[QUICKRUN_TEXT_SIZE];   // the file name without its extension
    int nIconIndex;                     // in the system small-icon list
    CHButtonEx* pButton;                // NULL when it could not be made
    int nControlID;
    BOOL bShown;  // placed by the last layout
};

class CQuickRunList {
public:
    // The process's list; made with that panel, first id and image list
    // when there is none and a panel is given, else NULL when there is none.
    static CQuickRunList* GetInstance(CQuickRunPanelDlg* pPanel = NULL, int nFirstId = QUICKRUN_FIRST_ID,
                                      CImageList* pImageList = NULL);
    static CQuickRunList* PeekInstance() { return s_pInstance; }

    // Saves the list, then removes every item and its button.
    virtual ~CQuickRunList();
    CQuickRunList(const CQuickRunList&) = delete;
    CQuickRunList& operator=(const CQuickRunList&) = delete;

    // Makes an item for the path through the panel (bAddFile: copy or
    // shortcut it into QuickRun first). The number of items, or -1 when no
    // item was made.
    int Add(LPCSTR pszPath, BOOL bAddFile);
    // bDeleteFile also deletes the entry's file, but only a file inside
    // QuickRun: the user's own files are never ours to delete.
    void RemoveById(int nId, BOOL bDeleteFile);
    void RemoveAll();

    QUICKRUN_ITEM* FindById(int nId) const;
    QUICKRUN_ITEM* GetFirst() const;
    QUICKRUN_ITEM* GetNext(int nId) const;
    int GetCount() const { return (int)m_list.GetCount(); }
    // Every item in display order, also those without a button.
    void GetItems(std::vector<QUICKRUN_ITEM*>* pItems) const;

    BOOL LoadFromSettings();
    void SaveToSettings() const;

    // The launcher's QuickRun folder with a trailing backslash ("" when the
    // settings store cannot be had).
    static CString QuickRunFolder();
    // Whether the path names a file inside the folder (both made full and
    // compared without regard to case; "..\" cannot climb out).
    static BOOL IsInsideFolder(LPCSTR pszPath, LPCSTR pszFolder);

    CQuickRunPanelDlg* m_pPanel;
    // The id the next item gets: the lowest free one in the panel's range,
    // so deleting and dropping files never runs the panel out of ids.
    int m_nNextID;
    CImageList* m_pImageList;

private:
    CQuickRunList(CQuickRunPanelDlg* pPanel, int nFirstId, CImageList* pImageList);
    static void DeleteItem(QUICKRUN_ITEM* pItem);
    int LowestFreeId() const;

    int m_nFirstID;
    CPtrList m_list;
    static CQuickRunList* s_pInstance;
};
