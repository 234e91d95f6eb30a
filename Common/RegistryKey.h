// CRegistryKey: owner of one open registry key. The caller constructs it on
// the stack, opens or creates a subkey, reads or writes values and lets the
// destructor close the key. Every operation keeps the system's result and
// reports success as a BOOL, so a caller can fall back to its defaults.
//
// The widget library builds a shorter variant (NAVREL_WIDGET_LIBRARY): no
// DWORD writes, no deletion, and SetValue always writes a multi-string.
#pragma once
#include "Wcl.h"

class CRegistryKey {
public:
    explicit CRegistryKey(HKEY hKey = NULL);
    virtual ~CRegistryKey();

    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    BOOL Create(HKEY hRoot, LPCSTR pszSubKey);
    // Full access by default; a caller that only reads passes KEY_READ, so a
    // user who may not write the key still gets its values.
    BOOL Open(HKEY hRoot, LPCSTR pszSubKey, REGSAM samDesired = KEY_ALL_ACCESS);
    void Close();

#ifndef NAVREL_WIDGET_LIBRARY
    BOOL SetDword(LPCSTR pszName, DWORD dwValue);
    // Returns the system's code and leaves the recorded fields alone.
    LONG SetDwordRaw(LPCSTR pszName, DWORD dwValue);
    BOOL SetValue(LPCSTR pszName, const BYTE* pData, DWORD dwSize, DWORD dwType);
    BOOL DeleteValue(LPCSTR pszName);
#else
    BOOL SetValue(LPCSTR pszName, const BYTE* pData, DWORD dwSize);
#endif

    // Fails for anything but a 4-byte REG_DWORD; *pdwValue is then untouched.
    BOOL QueryDword(LPCSTR pszName, DWORD* pdwValue);
    // Raw read of at most dwSize bytes; the data is not terminated.
    BOOL QueryValue(LPCSTR pszName, BYTE* pBuffer, DWORD dwSize);

    // Texts of this suite's keys: a multi-string holding exactly the text's
    // bytes, without a terminating zero.
    BOOL SetText(LPCSTR pszName, LPCSTR pszText);
    // Reads a text value (REG_SZ, REG_EXPAND_SZ unexpanded, REG_MULTI_SZ) into
    // a buffer of dwBufferSize bytes, at most dwBufferSize - 1 of them, and
    // ends it at the returned length and at the first NUL (a zero the
    // platform stored after a text that fills the buffer is no overflow).
    // On any failure
    // (missing, wrong type, too long) the buffer holds the empty text.
    BOOL QueryText(LPCSTR pszName, LPSTR pszBuffer, DWORD dwBufferSize);

    LONG m_lResult;      // result of the last recorded operation
    DWORD m_dwType;      // type of the last value written or read
    DWORD m_dwSize;      // byte count of the last value written or read
    HKEY m_hKey;         // owned; NULL when none is open
    LPCSTR m_pszSubKey;  // subkey of the last Open; not owned

private:
    void Record(LONG lResult, DWORD dwType, DWORD dwSize);
};
