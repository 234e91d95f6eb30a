// The resource chain: the program first, then every library that joined it.
// A string, dialog or picture of any loaded module is found from any module.
#pragma once
#include "WclDefs.h"

WCL_API void WclAddResourceModule(HINSTANCE hModule);
WCL_API void WclRemoveResourceModule(HINSTANCE hModule);

// The first module of the chain that holds the resource, or NULL.
WCL_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
WCL_API HINSTANCE AfxGetResourceHandle();
WCL_API void AfxSetResourceHandle(HINSTANCE hInst);
WCL_API HINSTANCE AfxGetInstanceHandle();

// Loads a string from the first module of the chain that has it; the length
// copied, or 0.
WCL_API int WclLoadString(UINT nID, LPSTR lpBuffer, int nBufferMax);
