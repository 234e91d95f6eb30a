// The two settings the connection-manager client reads: the service key of
// its registration and the manager's program path (which the relay uses to
// check the sender of a message).
#pragma once
#include "Wcl.h"

#define XCSM_APPINFO_KEY "SOFTWARE\\Tarvo Navrel\\AppInfo\\XCM"
#define XCSM_DEFAULT_MANAGER_PATH "C:\\Program Files\\Tarvo-Navrel\\NavrelCM\\XCM.exe"

// A text value of HKLM (32-bit view), whatever string type it was stored
// as, ended at its returned length and at its first zero; FALSE when it is
// missing, empty or longer than maxLen bytes.
BOOL XcsmReadSettingText(LPCSTR keyPath, LPCSTR valueName, int maxLen, CString* out);

// The manager's program path: AppInfo\XCM "path", or the standard place.
CString XcsmManagerProgramPath();
