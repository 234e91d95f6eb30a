/*
 * Loads the widget DLL at run time and forwards calls on widget objects to member functions found
 * by exported name. Load has to succeed before Create or a forwarding call, because these use the
 * function pointers without a check. The forwarders pass the widget as first argument, which the
 * thiscall pointer types hand to the member as its this. The module handle is owned here until the
 * destructor frees it, so no widget may outlive this object.
 */
#include "WidgetLibrary.h"

#include <string.h>

CWidgetLibrary::CWidgetLibrary()
    : m_hModule(NULL),
      m_pfnCreateFromID(NULL),
      m_pfnCreateFromName(NULL),
      m_pfnSetID(NULL),
      m_pfnSetWidgetCount(NULL),
      m_pfnSaveSetting(NULL),
      m_pfnLoadSetting(NULL)
{
}

CWidgetLibrary::~CWidgetLibrary()
{
    if (m_hModule) FreeLibrary(m_hModule);
}

template <class T>
BOOL CWidgetLibrary::Bind(T& pfn, LPCSTR pszExport)
{
    FARPROC pfnFound = GetProcAddress(m_hModule, pszExport);
    // Through the generic function type, which any function pointer converts to.
    pfn = reinterpret_cast<T>(reinterpret_cast<void (*)(void)>(pfnFound));
    // The && chain in Load stops at the first failure, so the text names the first missing export.
    if (!pfn) m_strError.Format("missing export %s", pszExport);
    return pfn != NULL;
}

BOOL CWidgetLibrary::Load(const CString& strPath)
{
    m_hModule = LoadLibraryA(strPath);
    if (!m_hModule) {
        m_strError.Format("cannot load %s (%lu)", (LPCSTR)strPath, GetLastError());
        return FALSE;
    }
    // The names are this toolchain's; a library of another compiler has
    // other names, and the host then refuses it here.
    BOOL bOK = Bind(m_pfnCreateFromID, "_ZN10CAbsWidget20CreateInstanceFromIDER7CString") &&
               Bind(m_pfnCreateFromName, "_ZN10CAbsWidget22CreateInstanceFromNameER7CString") &&
               Bind(m_pfnSetID, "_ZN10CAbsWidget5SetIDE7CString") &&
               Bind(m_pfnSetWidgetCount, "_ZN10CAbsWidget14SetWidgetCountEi") &&
               Bind(m_pfnSaveSetting, "_ZN10CAbsWidget11SaveSettingEP19_WIDGET_STATE_INFO_") &&
               Bind(m_pfnLoadSetting, "_ZN10CAbsWidget11LoadSettingEP19_WIDGET_STATE_INFO_");
    // One missing export rejects the whole library. The handle is cleared so that the destructor
    // does not free it again.
    if (!bOK) {
        FreeLibrary(m_hModule);
        m_hModule = NULL;
    }
    return bOK;
}

CAbsWidget* CWidgetLibrary::Create(const CString& strID, const CString& strName)
{
    // The creators take a non-const CString&, so they get local copies and the caller's strings
    // stay unchanged.
    CString id(strID), name(strName);
    // The name is tried when the id is empty or the id lookup gave NULL; with both empty the
    // result is NULL.
    CAbsWidget* pWidget = id.IsEmpty() ? NULL : m_pfnCreateFromID(id);
    if (!pWidget && !name.IsEmpty()) pWidget = m_pfnCreateFromName(name);
    return pWidget;
}

void CWidgetLibrary::SetID(CAbsWidget* pWidget, const CString& strID) { m_pfnSetID(pWidget, strID); }
void CWidgetLibrary::SetWidgetCount(CAbsWidget* pWidget, int nCount) { m_pfnSetWidgetCount(pWidget, nCount); }
void CWidgetLibrary::SaveSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo) { m_pfnSaveSetting(pWidget, pInfo); }
void CWidgetLibrary::LoadSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo) { m_pfnLoadSetting(pWidget, pInfo); }
