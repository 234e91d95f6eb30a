/*
 * Builds the browser's path from the registry and reads MAC and IP addresses from the system's
 * adapter list. GetLocalMacIp only obtains the list, growing its buffer as needed;
 * GetMacIpFromAdapters walks it and fills the strings. The browser path lives in a shared static
 * buffer without a lock, so callers on several threads must take turns.
 */
#include "SystemLookup.h"

#include "RegistryKey.h"

#include <stdio.h>
#include <string.h>

#include <new>

namespace {

char g_szBrowserPath[260];

}  // namespace

const char* FindInternetExplorer()
{
    static const char kSuffix[] = "\\iexplore.exe";
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\IE Setup\\Setup", KEY_READ | KEY_WOW64_32KEY)) return NULL;
    char value[sizeof(g_szBrowserPath)] = {};
    if (!key.QueryText("Path", value, sizeof(value))) return NULL;
    DWORD type = key.m_dwType;

    char path[sizeof(g_szBrowserPath)] = {};
    if (type == REG_EXPAND_SZ) {
        DWORD n = ExpandEnvironmentStringsA(value, path, sizeof(path));
        // A count above the buffer size means that the expanded text did not fit.
        if (n == 0 || n > sizeof(path)) return NULL;
    } else {
        strcpy(path, value);
    }
    size_t len = strlen(path);
    // The suffix takes 14 bytes with its terminator, so the folder may have at most 246
    // characters. The shared buffer is written only after this check, so a failed call keeps the
    // earlier path.
    if (len + sizeof(kSuffix) > sizeof(g_szBrowserPath)) return NULL;
    memcpy(g_szBrowserPath, path, len);
    memcpy(g_szBrowserPath + len, kSuffix, sizeof(kSuffix));
    return g_szBrowserPath;
}

void GetMacIpFromAdapters(const IP_ADAPTER_INFO* adapters, CString* mac, CString* ip)
{
    for (const IP_ADAPTER_INFO* a = adapters; a; a = a->Next) {
        if (mac) {
            CString text;
            UINT n = a->AddressLength;
            if (n > MAX_ADAPTER_ADDRESS_LENGTH) n = MAX_ADAPTER_ADDRESS_LENGTH;
            for (UINT i = 0; i < n; ++i) {
                if (i > 0) text += '-';
                text.AppendFormat("%02x", a->Address[i]);
            }
            *mac = text;
        }
        for (const IP_ADDR_STRING* addr = &a->IpAddressList; addr; addr = addr->Next) {
            // One byte longer than the field and zeroed, so the text is terminated even when the
            // field is full.
            char text[sizeof(addr->IpAddress.String) + 1] = {};
            memcpy(text, addr->IpAddress.String, sizeof(addr->IpAddress.String));
            if (text[0] && strcmp(text, "0.0.0.0") != 0 && ip) *ip = text;
        }
    }
}

void GetLocalMacIp(CString* mac, CString* ip)
{
    // Some platforms answer a size query with 0, so a first guess is made
    // and grown while the call asks for more.
    ULONG size = 0;
    DWORD rc = GetAdaptersInfo(NULL, &size);
    if (rc != ERROR_BUFFER_OVERFLOW && rc != ERROR_SUCCESS) return;
    if (size < 16 * sizeof(IP_ADAPTER_INFO)) size = 16 * sizeof(IP_ADAPTER_INFO);
    for (int attempt = 0; attempt < 4; ++attempt) {
        BYTE* buffer = new (std::nothrow) BYTE[size];
        if (!buffer) return;
        ULONG got = size;
        rc = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer), &got);
        if (rc == ERROR_SUCCESS) GetMacIpFromAdapters(reinterpret_cast<IP_ADAPTER_INFO*>(buffer), mac, ip);
        delete[] buffer;
        // Another pass makes sense only if the call asked for more than it was given.
        if (rc != ERROR_BUFFER_OVERFLOW || got <= size) return;
        size = got;
    }
}
