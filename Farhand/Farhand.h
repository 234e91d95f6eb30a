// The remote-control bridge: starts the operator's remote-control agent from
// the folder its installer recorded. The launcher loads the library by its
// full path, looks the export up by name and unloads it again.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Results of ExecuteDeskreach.
#define DESKREACH_STARTED 1
#define DESKREACH_START_FAILED 0
#define DESKREACH_NOT_INSTALLED (-1)

#define DESKREACH_KEY "SOFTWARE\\Tarvo-Navrel\\Deskreach"
#define DESKREACH_VALUE "Path"
#define DESKREACH_PROGRAM "DeskreachAgent.exe"

typedef int(__cdecl* PFN_EXECUTEDESKREACH)();

extern "C" int __cdecl ExecuteDeskreach();
