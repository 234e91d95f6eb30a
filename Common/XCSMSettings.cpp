#include "XCSMSettings.h"

#include "RegistryKey.h"

#include <string.h>

BOOL XcsmReadSettingText(LPCSTR keyPath, LPCSTR valueName, int maxLen, CString* out)
{
    // Room for the text, the zero the platform may add and the second zero
    // of a multi-string; anything longer does not fit and counts as missing.
    char buffer[MAX_PATH + 3];
    if (!out || maxLen <= 0 || maxLen > MAX_PATH) return FALSE;
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ | KEY_WOW64_32KEY)) return FALSE;
    if (!key.QueryText(valueName, buffer, (DWORD)maxLen + 3)) return FALSE;
    size_t len = strlen(buffer);
    if (len == 0 || len > (size_t)maxLen) return FALSE;
    *out = CString(buffer, (int)len);
    return TRUE;
}

CString XcsmManagerProgramPath()
{
    CString path;
    if (!XcsmReadSettingText(XCSM_APPINFO_KEY, "path", MAX_PATH, &path)) path = XCSM_DEFAULT_MANAGER_PATH;
    return path;
}
