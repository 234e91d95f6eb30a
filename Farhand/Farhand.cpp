#include "Farhand.h"

#include <shellapi.h>
#include <string.h>

namespace {

// The folder and the program path both live in buffers of this size.
const DWORD kPathChars = 260;
// What the value is read into; a longer value is not a folder we can use.
const DWORD kValueBytes = 1000;

// A text value of HKEY_LOCAL_MACHINE into pszDest (kPathChars). The value is
// ended at the length the registry returns, so a value stored without its
// zero cannot run on into whatever follows it; anything but text, and text
// that does not fit, gives FALSE.
BOOL ReadRegistryString(LPCSTR pszSubKey, LPCSTR pszName, char* pszDest)
{
    pszDest[0] = '\0';
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszSubKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;

    BYTE* pBuffer = (BYTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kValueBytes + 1);
    BOOL bOk = FALSE;
    if (pBuffer) {
        DWORD dwType = REG_NONE;
        DWORD cb = kValueBytes;
        LONG rc = RegQueryValueExA(hKey, pszName, NULL, &dwType, pBuffer, &cb);
        if (rc == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ) && cb <= kValueBytes) {
            pBuffer[cb] = '\0';
            char* pszText = (char*)pBuffer;
            if (dwType == REG_EXPAND_SZ) {
                DWORD n = ExpandEnvironmentStringsA(pszText, pszDest, kPathChars);
                bOk = n > 0 && n <= kPathChars;
            } else {
                size_t len = strlen(pszText);
                if (len < kPathChars) {
                    memcpy(pszDest, pszText, len + 1);
                    bOk = TRUE;
                }
            }
        }
        HeapFree(GetProcessHeap(), 0, pBuffer);
    }
    if (RegCloseKey(hKey) != ERROR_SUCCESS) bOk = FALSE;
    if (!bOk) pszDest[0] = '\0';
    return bOk;
}

// folder + "\DeskreachAgent.exe" into pszPath (kPathChars); one trailing
// backslash of the folder is the installer's and is dropped.
BOOL MakeProgramPath(const char* pszFolder, char* pszPath)
{
    size_t len = strlen(pszFolder);
    if (len > 0 && pszFolder[len - 1] == '\\') --len;
    if (len == 0) return FALSE;
    static const char kTail[] = "\\" DESKREACH_PROGRAM;
    if (len + sizeof(kTail) > kPathChars) return FALSE;
    memcpy(pszPath, pszFolder, len);
    memcpy(pszPath + len, kTail, sizeof(kTail));
    return TRUE;
}

BOOL IsFile(const char* pszPath)
{
    DWORD dwAttr = GetFileAttributesA(pszPath);
    return dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

extern "C" int __cdecl ExecuteDeskreach()
{
    char szFolder[kPathChars];
    if (!ReadRegistryString(DESKREACH_KEY, DESKREACH_VALUE, szFolder)) return DESKREACH_NOT_INSTALLED;
    char szProgram[kPathChars];
    // No agent where the installer said: the launcher offers the download.
    if (!MakeProgramPath(szFolder, szProgram) || !IsFile(szProgram)) return DESKREACH_NOT_INSTALLED;

    SHELLEXECUTEINFOA sei = {};
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpVerb = "open";
    sei.lpFile = szProgram;
    sei.lpParameters = "-u";
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&sei)) return DESKREACH_START_FAILED;
    if (sei.hProcess) CloseHandle(sei.hProcess);
    return DESKREACH_STARTED;
}

// The library's start-up: nothing to set up beyond not being told of threads.
BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(hInstance);
    return TRUE;
}
