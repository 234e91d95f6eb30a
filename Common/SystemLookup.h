// Look-ups of the computer that the portal requests and the web-page
// commands need: the installed browser's path and the adapters' MAC and IP.
#pragma once
#include "Wcl.h"

#include <iphlpapi.h>

// The full path of iexplore.exe from the browser's setup key, in one
// process-wide buffer that each call overwrites; NULL when it is unknown.
const char* FindInternetExplorer();

// mac = the last adapter's address ("00-11-22-33-44-55"), ip = the last
// address, over all adapters, that is not 0.0.0.0. Both stay as they are when
// the adapter list cannot be read.
void GetLocalMacIp(CString* mac, CString* ip);

// The same over a given adapter list (GetAdaptersInfo's layout).
void GetMacIpFromAdapters(const IP_ADAPTER_INFO* adapters, CString* mac, CString* ip);
