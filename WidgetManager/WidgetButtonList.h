// CWidgetButtonList: the widgets the user keeps on the bar's widget strip,
// one image button each, in display order. Kept in the settings list
// Manager\Widget. One list per process: the strip creates it with itself as
// the parent of the buttons, saves and deletes it when its window goes; the
// floating window only reads it.
#pragma once
#include "Wcl.h"

#include <vector>

class CHButtonEx;
class CWidgetManager;

#define WIDGET_BUTTON_TEXT_SIZE 256
// Command ids of the widget buttons; the strip's command range.
#define WIDGET_BUTTON_FIRST_ID 2001
#define WIDGET_BUTTON_LAST_ID 2101

struct WIDGET_BUTTON_ITEM {
    char szName[WIDGET_BUTTON_TEXT_SIZE];
    char szWidgetID[WIDGET_BUTTON_TEXT_SIZE];  // GUID text; empty unless it came from the widget table
    int nControlID;                            // 0 when the button could not be made
    BOOL bNeedLogin;                           // the table's login flag of the name
    CHButtonEx* pButton;
    BOOL bShown;   // placed by the last layout
    int nRunning;  // running instances, never below 0
    int nImageID;  // base image; b+1 .. b+15 are its looks by edge
};

class CWidgetButtonList {
public:
    // The process's list; made with that parent and first id when there is
    // none and a parent and an id other than -1 are given, else NULL.
    static CWidgetButtonList* GetInstance(CWnd* pParent = NULL, int nFirstId = -1);
    static CWidgetButtonList* PeekInstance() { return s_pInstance; }

    // Saves the list first.
    virtual ~CWidgetButtonList();
    CWidgetButtonList(const CWidgetButtonList&) = delete;
    CWidgetButtonList& operator=(const CWidgetButtonList&) = delete;

    // Where running counts of new items come from (the bar's registry); none: 0.
    void SetRegistry(CWidgetManager* pRegistry) { m_pRegistry = pRegistry; }

    // -1 when the name is listed already (in any letter case); else the
    // number of items. An item whose button cannot be made is kept without one.
    int Add(LPCSTR pszName, LPCSTR pszWidgetID);
    void RemoveById(int nId);
    void RemoveAll();

    BOOL IsInList(LPCSTR pszName) const;
    WIDGET_BUTTON_ITEM* FindById(int nId) const;
    WIDGET_BUTTON_ITEM* FindByName(LPCSTR pszName) const;
    int GetIdByName(LPCSTR pszName) const;
    int GetCount() const { return (int)m_list.GetCount(); }
    WIDGET_BUTTON_ITEM* GetFirst() const;
    WIDGET_BUTTON_ITEM* GetNext(int nId) const;
    // Every item in display order, also those without a button (id 0),
    // which a walk by id cannot pass.
    void GetItems(std::vector<WIDGET_BUTTON_ITEM*>* pItems) const;

    // FALSE when the settings list does not exist yet.
    BOOL LoadFromSettings();
    void SaveToSettings() const;

    int CountRunning(LPCSTR pszName) const;

    CWnd* m_pParent;
    // The id the next button gets: the lowest free one of the range, so the
    // management dialog's re-adding never runs the strip out of ids.
    int m_nNextID;

private:
    CWidgetButtonList(CWnd* pParent, int nFirstId);
    void DeleteItem(WIDGET_BUTTON_ITEM* pItem);
    int LowestFreeId() const;

    int m_nFirstID;
    CWidgetManager* m_pRegistry;
    CPtrList m_list;
    static CWidgetButtonList* s_pInstance;
};
