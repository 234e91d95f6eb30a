// Start-up of the widget library: an extension library of the window-class
// layer, so its menus, dialogs and strings are found from the host. GDI+ is
// not started here (it must not be, under the loader lock): the widgets
// start it (CGdiplusSession).
#include "VexoWidgetDefs.h"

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
