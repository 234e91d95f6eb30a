// Start-up of an extension library: a DLL whose resources join the host's
// resource chain while it is loaded.
//
//     static AFX_EXTENSION_MODULE s_module = {};
//     extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
//     {
//         if (dwReason == DLL_PROCESS_ATTACH) {
//             if (!AfxInitExtensionModule(s_module, hInstance)) return FALSE;  // refuse to load
//             if (!new (std::nothrow) CDynLinkLibrary(s_module)) return FALSE;
//         } else if (dwReason == DLL_PROCESS_DETACH) {
//             AfxTermExtensionModule(s_module);  // also deletes the CDynLinkLibrary
//         }
//         return TRUE;
//     }
#pragma once
#include "WclDefs.h"
#include <new>

class CDynLinkLibrary;

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    CDynLinkLibrary* pLibrary;  // the one made for this module, deleted at termination
};

// FALSE when the module handle is missing (the library must then refuse to load).
WCL_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
WCL_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// While it lives, the module's resources are part of the resource chain.
class WCL_API CDynLinkLibrary : public CObject {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;

private:
    AFX_EXTENSION_MODULE* m_pState;
};
