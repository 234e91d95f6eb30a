// Start-up of Netfold.dll: while it is loaded its resources are part of the
// host's resource chain; it refuses to load when it cannot join it.
#include "NetfoldDefs.h"

#include <new>

namespace {

AFX_EXTENSION_MODULE g_netfoldModule = {};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_netfoldModule, hInstance)) return FALSE;
        if (!new (std::nothrow) CDynLinkLibrary(g_netfoldModule)) return FALSE;
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_netfoldModule);
    }
    return TRUE;
}
