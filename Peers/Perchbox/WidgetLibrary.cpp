/*
 * Loads the widget library at run time and turns its decorated C++ exports into typed function
 * pointers, through which the other methods call it. Load has to succeed before Create, IsKnown,
 * PreTranslate and the setting calls, because they use the pointers without testing them. Text
 * goes across as a CBoundText, which builds and ends a CString with the layer's own functions
 * around a single call. Unload releases the modules, after which the pointers must not be used.
 */
#include "WidgetLibrary.h"

#include <stdio.h>

namespace {

// The window class layer, as the widget library imports it.
const char kLayerModule[] = "Wcl.dll";

}  // namespace

CWidgetLibrary::CWidgetLibrary()
    : m_hModule(NULL),
      m_hCompanion(NULL),
      m_pfnCreateFromID(NULL),
      m_pfnCreateFromName(NULL),
      m_pfnFindByName(NULL),
      m_pfnFindByID(NULL),
      m_pfnSetID(NULL),
      m_pfnSetWidgetCount(NULL),
      m_pfnSaveSetting(NULL),
      m_pfnLoadSetting(NULL),
      m_pfnTextMake(NULL),
      m_pfnTextEnd(NULL),
      m_pfnWalk(NULL)
{
}

CWidgetLibrary::~CWidgetLibrary()
{
    Unload();
}

void CWidgetLibrary::Unload()
{
    // The companion puts back what it changed in the library, so it goes first.
    if (m_hCompanion) FreeLibrary(m_hCompanion);
    // Clearing both handles lets Unload run twice, once from a failed Load and again from the
    // destructor.
    m_hCompanion = NULL;
    if (m_hModule) FreeLibrary(m_hModule);
    m_hModule = NULL;
}

template <class T>
BOOL CWidgetLibrary::Bind(HMODULE hModule, T& pfn, const char* pszExport)
{
    // A null module, as when the layer is not in the process, is reported as a missing export.
    FARPROC pfnFound = hModule ? GetProcAddress(hModule, pszExport) : NULL;
    // Through the generic function type, which any function pointer converts to.
    pfn = reinterpret_cast<T>(reinterpret_cast<void (*)(void)>(pfnFound));
    if (!pfn) m_error = std::string("missing export ") + pszExport;
    return pfn != NULL;
}

BOOL CWidgetLibrary::Load(const std::string& path)
{
    // The library's own imports are looked for beside it, not in the
    // working folder.
    m_hModule = LoadLibraryExA(path.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_hModule) {
        char reason[64];
        _snprintf(reason, sizeof(reason), " (%lu)", GetLastError());
        reason[sizeof(reason) - 1] = '\0';
        m_error = "cannot load " + path + reason;
        return FALSE;
    }
    // The names are this toolchain's; a library of another compiler has
    // other names, and the container then refuses it here.
    HMODULE hLayer = GetModuleHandleA(kLayerModule);
    // The chain stops at the first failure, so m_error names the first export not found. The
    // layer's handle comes from GetModuleHandleA, which adds no reference; the widget library
    // keeps the layer loaded.
    BOOL bOK = Bind(m_hModule, m_pfnCreateFromID, "_ZN10CAbsWidget20CreateInstanceFromIDER7CString") &&
               Bind(m_hModule, m_pfnCreateFromName, "_ZN10CAbsWidget22CreateInstanceFromNameER7CString") &&
               Bind(m_hModule, m_pfnFindByName, "_ZN15CWidgetSummarry15FindWidgetIndexE7CString") &&
               Bind(m_hModule, m_pfnFindByID, "_ZN15CWidgetSummarry19FindWidgetIndexByIDE7CString") &&
               Bind(m_hModule, m_pfnSetID, "_ZN10CAbsWidget5SetIDE7CString") &&
               Bind(m_hModule, m_pfnSetWidgetCount, "_ZN10CAbsWidget14SetWidgetCountEi") &&
               Bind(m_hModule, m_pfnSaveSetting, "_ZN10CAbsWidget11SaveSettingEP19_WIDGET_STATE_INFO_") &&
               Bind(m_hModule, m_pfnLoadSetting, "_ZN10CAbsWidget11LoadSettingEP19_WIDGET_STATE_INFO_") &&
               Bind(hLayer, m_pfnTextMake, "_ZN7CStringC1EPKc") && Bind(hLayer, m_pfnTextEnd, "_ZN7CStringD1Ev") &&
               Bind(hLayer, m_pfnWalk, "_ZN4CWnd20WalkPreTranslateTreeEP6HWND__P6tagMSG");
    // A partly bound library is not kept; m_error survives the unload for the caller to read.
    if (!bOK) Unload();
    return bOK;
}

BOOL CWidgetLibrary::LoadCompanion(const std::string& folder, const std::string& file)
{
    // Only a bare file name is accepted: "..\x.dll" or "c:x.dll" is refused. The folder must end
    // with its separator, as the two texts are simply joined.
    if (!m_hModule || file.empty() || file.find_first_of("\\/:") != std::string::npos) return FALSE;
    m_hCompanion = LoadLibraryExA((folder + file).c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    return m_hCompanion != NULL;
}

CWidgetLibrary::CBoundText::CBoundText(CWidgetLibrary& library, const char* psz) : m_library(library), m_pchData(NULL)
{
    // m_pchData is the storage of the CString itself, so its address is passed as the object to
    // construct. Null text becomes an empty string.
    m_library.m_pfnTextMake(&m_pchData, psz ? psz : "");
}

CWidgetLibrary::CBoundText::~CBoundText()
{
    m_library.m_pfnTextEnd(&m_pchData);
}

CAbsWidget* CWidgetLibrary::Create(const char* pszID, const char* pszName)
{
    CAbsWidget* pWidget = NULL;
    // The ID goes first and the name is tried only if that gives no widget. A null or empty key is
    // skipped, and each text ends with its own block.
    if (pszID && *pszID) {
        CBoundText id(*this, pszID);
        pWidget = m_pfnCreateFromID(id.Get());
    }
    if (!pWidget && pszName && *pszName) {
        CBoundText name(*this, pszName);
        pWidget = m_pfnCreateFromName(name.Get());
    }
    return pWidget;
}

BOOL CWidgetLibrary::IsKnown(const char* pszID, const char* pszName)
{
    if (pszID && *pszID) {
        CBoundText id(*this, pszID);
        // The result is a row index, so 0 is a valid find and only a negative value means absent.
        if (m_pfnFindByID(id.Get()) >= 0) return TRUE;
    }
    if (pszName && *pszName) {
        CBoundText name(*this, pszName);
        if (m_pfnFindByName(name.Get()) >= 0) return TRUE;
    }
    return FALSE;
}

void CWidgetLibrary::SetID(CAbsWidget* pWidget, const char* pszID)
{
    CBoundText id(*this, pszID);
    m_pfnSetID(pWidget, id.Get());
}

void CWidgetLibrary::SetWidgetCount(CAbsWidget* pWidget, int nCount)
{
    m_pfnSetWidgetCount(pWidget, nCount);
}
void CWidgetLibrary::SaveSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo)
{
    m_pfnSaveSetting(pWidget, pInfo);
}
void CWidgetLibrary::LoadSetting(CAbsWidget* pWidget, _WIDGET_STATE_INFO_* pInfo)
{
    m_pfnLoadSetting(pWidget, pInfo);
}

BOOL CWidgetLibrary::PreTranslate(HWND hWndStop, MSG* pMsg)
{
    return m_pfnWalk(hWndStop, pMsg);
}
