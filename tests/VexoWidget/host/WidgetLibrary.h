// VexoWidget.dll bound at run time, the way the container binds it: loaded
// by full path from the host's own folder, each member the host calls looked
// up by its exported name and checked before anything is created. Virtual
// members (CreateWidget, SetNetworkState, the destructor) go through the
// object's own table and need no look-up.
#pragma once
#include "AbsWidget.h"

class CWidgetLibrary {
public:
    CWidgetLibrary();
    ~CWidgetLibrary();  // unloads the library; delete every widget first
    CWidgetLibrary(const CWidgetLibrary&) = delete;
    CWidgetLibrary& operator=(const CWidgetLibrary&) = delete;

    // FALSE with the reason in m_strError.
    BOOL Load(const CString& strPath);
    // By GUID text, else by name; NULL when the library has no such widget.
    CAbsWidget* Create(const CString& strID, const CString& strName);
    void SetID(CAbsWidget* pWidget, const CString& strID);
    void SetWidgetCount(CAbsWidget* pWidget, int nCount);
    void SaveSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo);
    void LoadSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo);

    HMODULE m_hModule;
    CString m_strError;

private:
    typedef CAbsWidget* (*PFN_CREATE)(CString&);
    typedef void(__attribute__((thiscall)) * PFN_SET_ID)(CAbsWidget*, CString);
    typedef void(__attribute__((thiscall)) * PFN_SET_COUNT)(CAbsWidget*, int);
    typedef void(__attribute__((thiscall)) * PFN_RECORD)(CAbsWidget*, _WIDGET_STATE_INFO_*);

    template <class T>
    BOOL Bind(T& pfn, LPCSTR pszExport);

    PFN_CREATE m_pfnCreateFromID;
    PFN_CREATE m_pfnCreateFromName;
    PFN_SET_ID m_pfnSetID;
    PFN_SET_COUNT m_pfnSetWidgetCount;
    PFN_RECORD m_pfnSaveSetting;
    PFN_RECORD m_pfnLoadSetting;
};
