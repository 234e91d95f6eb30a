// A minimal extension library: joins its resources to the host's chain
// while loaded.
#include "Wcl.h"

static AFX_EXTENSION_MODULE s_module = {};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(s_module, hInstance)) return FALSE;
        if (!new (std::nothrow) CDynLinkLibrary(s_module)) return FALSE;
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(s_module);
    }
    return TRUE;
}
