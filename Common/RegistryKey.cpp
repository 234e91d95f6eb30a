/*
 * Wraps the registry calls around one owned key handle. Create or Open must succeed before values
 * are read or written, and both close the previous key first. Most operations pass their outcome
 * through Record, so the result, type and size fields describe the latest recorded call and are
 * overwritten by the next.
 */
#include "RegistryKey.h"

#include <string.h>

// A handle passed in becomes owned: the destructor closes it.
CRegistryKey::CRegistryKey(HKEY hKey)
    : m_lResult(ERROR_SUCCESS), m_dwType(0), m_dwSize(0), m_hKey(hKey), m_pszSubKey(NULL)
{
}

CRegistryKey::~CRegistryKey()
{
    Close();
}

void CRegistryKey::Record(LONG lResult, DWORD dwType, DWORD dwSize)
{
    m_lResult = lResult;
    m_dwType = dwType;
    m_dwSize = dwSize;
}

BOOL CRegistryKey::Create(HKEY hRoot, LPCSTR pszSubKey)
{
    // The old handle must go first, because the call below overwrites m_hKey and would leak it.
    Close();
    LONG lResult =
        RegCreateKeyExA(hRoot, pszSubKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &m_hKey, NULL);
    if (lResult != ERROR_SUCCESS) m_hKey = NULL;
    Record(lResult, 0, 0);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryKey::Open(HKEY hRoot, LPCSTR pszSubKey, REGSAM samDesired)
{
    Close();
    // Only the pointer is kept, so it is valid no longer than the caller's string.
    m_pszSubKey = pszSubKey;
    LONG lResult = RegOpenKeyExA(hRoot, pszSubKey, 0, samDesired, &m_hKey);
    if (lResult != ERROR_SUCCESS) m_hKey = NULL;
    Record(lResult, 0, 0);
    return lResult == ERROR_SUCCESS;
}

void CRegistryKey::Close()
{
    if (m_hKey != NULL) {
        RegCloseKey(m_hKey);
        // Clearing the handle makes a repeated Close, such as the destructor's, do nothing.
        m_hKey = NULL;
    }
}

#ifndef NAVREL_WIDGET_LIBRARY

BOOL CRegistryKey::SetDword(LPCSTR pszName, DWORD dwValue)
{
    LONG lResult =
        RegSetValueExA(m_hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    Record(lResult, REG_DWORD, sizeof(dwValue));
    return lResult == ERROR_SUCCESS;
}

LONG CRegistryKey::SetDwordRaw(LPCSTR pszName, DWORD dwValue)
{
    return RegSetValueExA(m_hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

BOOL CRegistryKey::SetValue(LPCSTR pszName, const BYTE* pData, DWORD dwSize, DWORD dwType)
{
    LONG lResult = RegSetValueExA(m_hKey, pszName, 0, dwType, pData, dwSize);
    Record(lResult, dwType, dwSize);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryKey::DeleteValue(LPCSTR pszName)
{
    LONG lResult = RegDeleteValueA(m_hKey, pszName);
    Record(lResult, 0, 0);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryKey::SetText(LPCSTR pszName, LPCSTR pszText)
{
    const char* pszData = pszText ? pszText : "";
    // "abc" is stored as 3 bytes; a null text becomes an empty value of 0 bytes.
    return SetValue(pszName, reinterpret_cast<const BYTE*>(pszData), (DWORD)strlen(pszData), REG_MULTI_SZ);
}

#else

BOOL CRegistryKey::SetValue(LPCSTR pszName, const BYTE* pData, DWORD dwSize)
{
    LONG lResult = RegSetValueExA(m_hKey, pszName, 0, REG_MULTI_SZ, pData, dwSize);
    Record(lResult, REG_MULTI_SZ, dwSize);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryKey::SetText(LPCSTR pszName, LPCSTR pszText)
{
    const char* pszData = pszText ? pszText : "";
    return SetValue(pszName, reinterpret_cast<const BYTE*>(pszData), (DWORD)strlen(pszData));
}

#endif

BOOL CRegistryKey::QueryDword(LPCSTR pszName, DWORD* pdwValue)
{
    DWORD dwValue = 0;
    DWORD dwType = 0;
    // Goes in as the capacity, 4, and comes back as the stored size.
    DWORD dwSize = sizeof(dwValue);
    LONG lResult = RegQueryValueExA(m_hKey, pszName, NULL, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize);
    // A text or a short binary read as a number would give a value nobody
    // stored; report it as the wrong type instead.
    if (lResult == ERROR_SUCCESS && (dwType != REG_DWORD || dwSize != sizeof(dwValue)))
        lResult = ERROR_INVALID_DATATYPE;
    Record(lResult, dwType, dwSize);
    if (lResult != ERROR_SUCCESS) return FALSE;
    // A null pointer is allowed, which lets a caller test only that the DWORD exists.
    if (pdwValue) *pdwValue = dwValue;
    return TRUE;
}

BOOL CRegistryKey::QueryValue(LPCSTR pszName, BYTE* pBuffer, DWORD dwSize)
{
    DWORD dwType = 0;
    DWORD dwRead = dwSize;
    LONG lResult = RegQueryValueExA(m_hKey, pszName, NULL, &dwType, pBuffer, &dwRead);
    // When the buffer is too small, the recorded size is the size needed, so m_dwSize can exceed
    // dwSize.
    Record(lResult, dwType, dwRead);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryKey::QueryText(LPCSTR pszName, LPSTR pszBuffer, DWORD dwBufferSize)
{
    // Must come before the arithmetic below, where a size of 0 minus 1 would wrap around.
    if (pszBuffer == NULL || dwBufferSize == 0) {
        Record(ERROR_INVALID_PARAMETER, 0, 0);
        return FALSE;
    }
    memset(pszBuffer, 0, dwBufferSize);
    // The whole buffer is offered: the platform may have stored a zero after
    // a text that fills all but the last byte.
    BOOL bOk = QueryValue(pszName, reinterpret_cast<BYTE*>(pszBuffer), dwBufferSize);
    if (bOk && m_dwType != REG_SZ && m_dwType != REG_MULTI_SZ && m_dwType != REG_EXPAND_SZ) {
        m_lResult = ERROR_INVALID_DATATYPE;
        bOk = FALSE;
    }
    // With an 8-byte buffer, seven characters and a stored zero pass, while eight nonzero bytes
    // count as too long.
    if (bOk && m_dwSize >= dwBufferSize && pszBuffer[dwBufferSize - 1] != '\0') {
        m_lResult = ERROR_MORE_DATA;
        bOk = FALSE;
    }
    if (!bOk) {
        // Wipes what the query may already have copied, such as the bytes of a value of the wrong
        // type.
        memset(pszBuffer, 0, dwBufferSize);
        return FALSE;
    }
    // For an 8-byte buffer, 5 bytes read put the zero at index 5 and 8 bytes put it at index 7,
    // the last one.
    DWORD dwLength = m_dwSize < dwBufferSize - 1 ? m_dwSize : dwBufferSize - 1;
    pszBuffer[dwLength] = '\0';
    return TRUE;
}
