// The exchange itself, shared by the synchronous request and the worker
// thread: one internet session, one connection, one request, one reply read
// into a buffer of the announced size plus a terminating zero. Not exported.
#pragma once
#include "NetfoldDefs.h"

class CHttpExchange {
public:
    CHttpExchange(LPCSTR pszVerb, LPCSTR pszServer, LPCSTR pszObjName, LPCSTR pszHeader, const BYTE* pData,
                  DWORD dwDataLen, UINT nTimeout, WORD wPort);
    CHttpExchange(const CHttpExchange&) = delete;
    CHttpExchange& operator=(const CHttpExchange&) = delete;

    // Progress messages go to this window; NULL (the default) posts none.
    void SetProgressWindow(HWND hWnd) { m_hProgressWnd = hWnd; }

    // TRUE: *ppBuffer holds the reply (new[], *pdwRead bytes, possibly 0,
    // plus a zero). FALSE: *pdwError holds the error, no buffer.
    BOOL Run(BYTE** ppBuffer, DWORD* pdwRead, DWORD* pdwError);

    // The decimal value of a length header's text. FALSE when the text
    // announces a negative length; values beyond 32 bits give 0xFFFFFFFF.
    static BOOL ParseLengthText(LPCSTR pszText, DWORD* pdwLength);

private:
    BOOL QueryLength(void* hRequest, DWORD* pdwLength);
    void PostProgress(DWORD dwRead, DWORD dwLength);

    LPCSTR m_pszVerb;
    LPCSTR m_pszServer;
    LPCSTR m_pszObjName;
    LPCSTR m_pszHeader;
    const BYTE* m_pData;
    DWORD m_dwDataLen;
    UINT m_nTimeout;
    WORD m_wPort;
    HWND m_hProgressWnd;
};
