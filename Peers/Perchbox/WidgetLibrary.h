// VexoWidget.dll bound at run time: loaded by full path from the container's
// own folder, each member the container calls looked up by its exported name
// and checked before anything is created. Virtual members (CreateWidget,
// SetNetworkState, the destructor) go through the object's own table and need
// no look-up. The container links neither the widget library nor the window
// class layer, so it also starts where neither is installed; the layer's
// text class and message-loop walk are bound from the layer the widget
// library brought in.
#pragma once
#include "AbsWidget.h"

#include <string>

class CWidgetLibrary {
public:
    CWidgetLibrary();
    ~CWidgetLibrary();  // unloads the library; delete every widget first
    CWidgetLibrary(const CWidgetLibrary&) = delete;
    CWidgetLibrary& operator=(const CWidgetLibrary&) = delete;

    // FALSE with the reason in Error().
    BOOL Load(const std::string& path);
    // A library of the same folder that the widget library's tests load
    // beside it (a name, no path); FALSE when it cannot be loaded.
    BOOL LoadCompanion(const std::string& folder, const std::string& file);
    const std::string& Error() const { return m_error; }

    // By GUID text, else by name; NULL when the library has no such widget
    // or its class is not built yet.
    CAbsWidget* Create(const char* pszID, const char* pszName);
    // Whether the widget table has a row of that GUID text or name.
    BOOL IsKnown(const char* pszID, const char* pszName);
    void SetID(CAbsWidget* pWidget, const char* pszID);
    void SetWidgetCount(CAbsWidget* pWidget, int nCount);
    void SaveSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo);
    void LoadSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo);
    // The class library's pre-translation of one message for the windows
    // from pMsg's window up to hWndStop; TRUE when one of them took it.
    BOOL PreTranslate(HWND hWndStop, MSG* pMsg);

private:
    // A CString of the layer, made and ended by the layer's own members.
    class CBoundText {
    public:
        CBoundText(CWidgetLibrary& library, const char* psz);
        ~CBoundText();
        CBoundText(const CBoundText&) = delete;
        CBoundText& operator=(const CBoundText&) = delete;
        CString* Get() { return reinterpret_cast<CString*>(&m_pchData); }

    private:
        CWidgetLibrary& m_library;
        void* m_pchData;
    };

    // A CString passed by value goes as the address of the caller's copy,
    // which the caller ends after the call.
    typedef CAbsWidget* (*PFN_CREATE)(CString*);
    typedef int (*PFN_FIND)(CString*);
    typedef void(__attribute__((thiscall)) * PFN_SET_ID)(CAbsWidget*, CString*);
    typedef void(__attribute__((thiscall)) * PFN_SET_COUNT)(CAbsWidget*, int);
    typedef void(__attribute__((thiscall)) * PFN_RECORD)(CAbsWidget*, _WIDGET_STATE_INFO_*);
    typedef void(__attribute__((thiscall)) * PFN_TEXT_MAKE)(void*, const char*);
    typedef void(__attribute__((thiscall)) * PFN_TEXT_END)(void*);
    typedef BOOL (*PFN_WALK)(HWND, MSG*);

    template <class T>
    BOOL Bind(HMODULE hModule, T& pfn, const char* pszExport);
    void Unload();

    HMODULE m_hModule;
    HMODULE m_hCompanion;
    std::string m_error;
    PFN_CREATE m_pfnCreateFromID;
    PFN_CREATE m_pfnCreateFromName;
    PFN_FIND m_pfnFindByName;
    PFN_FIND m_pfnFindByID;
    PFN_SET_ID m_pfnSetID;
    PFN_SET_COUNT m_pfnSetWidgetCount;
    PFN_RECORD m_pfnSaveSetting;
    PFN_RECORD m_pfnLoadSetting;
    PFN_TEXT_MAKE m_pfnTextMake;
    PFN_TEXT_END m_pfnTextEnd;
    PFN_WALK m_pfnWalk;
};
