// CServiceList: the services the user keeps on the bar's service panel, one
// image button each, in display order. Kept in the settings list
// Launcher\App; each service's program path and address come from its
// AppInfo key. One list per process: the panel creates it with itself as the
// parent of the buttons, saves and deletes it when its window goes; others
// only read it.
#pragma once
#include "Wcl.h"

#include <vector>

class CHButtonEx;

#define SERVICE_TEXT_SIZE 1024
// Command ids of the service buttons; the panel's command range.
#define SERVICE_FIRST_ID 3001
#define SERVICE_LAST_ID 3101

// Base images of the known services (b+1 .. b+15: the button looks by edge).
#define SERVICE_IMAGE_DESKREACH 1521
#define SERVICE_IMAGE_SLATEWALL 1501
#define SERVICE_IMAGE_GLIMMO 1541
#define SERVICE_IMAGE_HOMENOOK 1561

struct SERVICE_ITEM {
    char szName[SERVICE_TEXT_SIZE];
    char szPath[SERVICE_TEXT_SIZE];  // program path, or a web service's address
    char szUrl[SERVICE_TEXT_SIZE];   // download or web address
    int nControlID;                  // 0 when the button could not be made
    CHButtonEx* pButton;
    BOOL bShown;  // placed by the last layout (or kept off a low screen on purpose)
    int nImageID;
};

// How a service is started, by the first table name its name contains.
enum ServiceRoute {
    SERVICE_ROUTE_BROWSER,         // its path is a web address
    SERVICE_ROUTE_REMOTE_CONTROL,  // through the bridge library
    SERVICE_ROUTE_PERSONAL_WEB,    // its installed program, or the download
    SERVICE_ROUTE_SHELL            // anything else: the shell opens its path
};

class CServiceList {
public:
    // The process's list; made with that parent and first id when there is
    // none and a parent and an id other than -1 are given, else NULL.
    static CServiceList* GetInstance(CWnd* pParent = NULL, int nFirstId = -1);
    static CServiceList* PeekInstance() { return s_pInstance; }

    virtual ~CServiceList();
    CServiceList(const CServiceList&) = delete;
    CServiceList& operator=(const CServiceList&) = delete;

    // A new item with its button; an item whose button cannot be made is
    // kept without one. Returns the number of items.
    int Add(LPCSTR pszName, LPCSTR pszPath, LPCSTR pszUrl, int nImageID);
    // The same for a name the settings store knows a path and address for;
    // an unknown name adds nothing.
    int AddByName(LPCSTR pszName);
    void RemoveById(int nId);
    void RemoveAll();

    SERVICE_ITEM* FindById(int nId) const;
    SERVICE_ITEM* GetFirst() const;
    SERVICE_ITEM* GetNext(int nId) const;
    BOOL IsInList(LPCSTR pszName) const;
    int GetCount() const { return (int)m_list.GetCount(); }
    // Every item in display order, also those without a button (id 0),
    // which a walk by id cannot pass.
    void GetItems(std::vector<SERVICE_ITEM*>* pItems) const;

    // FALSE when the settings list does not exist yet.
    BOOL LoadFromSettings();
    void Save() const;

    // Index 0-3 of the first known service the name contains (case counts),
    // with *pImage set to its base image; -1 and *pImage untouched otherwise.
    static int GetServiceImageId(LPCSTR pszName, int* pImage);
    static ServiceRoute GetLaunchRoute(LPCSTR pszName);
    // A UCC video service, kept off screens lower than 600 pixels.
    static BOOL IsLowScreenHidden(LPCSTR pszName);

    CWnd* m_pParent;
    // The id the next button gets: the lowest free one, so removing and
    // adding services never runs the panel out of its id range.
    int m_nNextID;

private:
    CServiceList(CWnd* pParent, int nFirstId);
    SERVICE_ITEM* MakeItem(LPCSTR pszName, LPCSTR pszPath, LPCSTR pszUrl, int nImageID, BOOL bKeyed);
    void DeleteItem(SERVICE_ITEM* pItem);
    int LowestFreeId() const;

    int m_nFirstID;
    CPtrList m_list;
    static CServiceList* s_pInstance;
};
