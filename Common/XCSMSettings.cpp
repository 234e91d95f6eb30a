#include "XCSMSettings.h"

#include <new>

BOOL XcsmReadSettingText(LPCSTR keyPath, LPCSTR valueName, int maxLen, CString* out)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, valueName, NULL, &type, NULL, &size);
    BOOL ok = FALSE;
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) && size > 0 &&
        size <= (DWORD)maxLen + 2) {
        BYTE* data = new (std::nothrow) BYTE[size + 1];
        if (data) {
            DWORD got = size;
            if (RegQueryValueExA(key, valueName, NULL, &type, data, &got) == ERROR_SUCCESS && got <= size) {
                DWORD len = 0;
                while (len < got && data[len] != 0) ++len;
                if (len > 0 && len <= (DWORD)maxLen) {
                    *out = CString(reinterpret_cast<LPCSTR>(data), (int)len);
                    ok = TRUE;
                }
            }
            delete[] data;
        }
    }
    RegCloseKey(key);
    return ok;
}

CString XcsmManagerProgramPath()
{
    CString path;
    if (!XcsmReadSettingText(XCSM_APPINFO_KEY, "path", MAX_PATH, &path)) path = XCSM_DEFAULT_MANAGER_PATH;
    return path;
}
